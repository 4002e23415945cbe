#pragma once
// The project tables of the building and power screens (the building and
// power settings helpers, the two overview editors, the bus power overview
// and the member placement frame), read and written without moving the
// shared cursors: each operation makes a private instance of the data
// module, opens the tables it needs, posts through them (write-through
// applies every change at once) and frees the instance. The same code
// serves a local project and a home server, whose providers the private
// instance takes over. Window thread only.
//
//   auto p = structure::PrivateModule();          // throws without a project
//   structure::Open(p->cdsFloor, structure::Links::Off);
//   ... p->cdsFloor->locate("FLOORID", {id}) ...
//   structure::DeleteCurrent(*p->cdsFloor);       // throws when refused
//
// Tree items carry their row's key as text in the tag role (a building
// item its BUILDINGID, a floor item its FLOORID, a room item its ROOMID, a
// fuse box item its FUSEBOXID, a fuse item its FUSEID, a member item its
// MEMBERID, a bus power item its PWSOURCEID); a room item also carries its
// building's id in the integer tag role. Levels count from 1 at the top.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TDataModuleKVS;

namespace trv {
class DataSet;
}

namespace structure {

// A private instance of the shared data module. Throws EDatabaseError
// when there is no shared instance or no project is open.
std::unique_ptr<TDataModuleKVS> PrivateModule();

enum class Links { On, Off };
// Opens a table dataset of a private instance, with or without its
// master-detail link. Throws EDatabaseError when the dataset has no
// provider (no project open): an empty table must never stand for a
// project that could not be read.
void Open(trv::DataSet *ds, Links links = Links::On);

// Deletes the current row. The write-through applies it at once; when the
// database refuses (the change stays pending), throws EDatabaseError, so
// that a cascade stops before it removes the rows above the refused one.
void DeleteCurrent(trv::DataSet &ds);
// Appends a row filled by fill and posts it; the same refusal check.
void AppendRow(trv::DataSet &ds, const std::function<void()> &fill);
// Edits the current row, fills and posts it; the same refusal check.
void EditRow(trv::DataSet &ds, const std::function<void()> &fill);

// Appends a child row (its parent's key in keyField, the name in
// nameField) under the parent row whose keyField is parentId. False, and
// nothing added, when that parent is not there: a row under a parent that
// is gone would never show in any tree.
bool AppendChild(trv::DataSet &parent, trv::DataSet &child, const QString &keyField, const QString &parentId,
                 const QString &nameField, const QString &name);

// Locates a row by its integer key given as text; false for a text that is
// no number or a key that is not there.
bool LocateId(trv::DataSet &ds, const QString &keyField, const QString &id);
// The key of the current row as text ("" when NULL).
QString IdText(trv::DataSet &ds, const QString &keyField);
// An id as stored in an integer column: NULL for an empty text or a text
// that is no number.
QVariant IdValue(const QString &id);

// ---- tree items ----
// Empties a tree for a fill and draws it once, expanded, when the fill
// ends (also when it throws).
class TreeRefill {
public:
    explicit TreeRefill(QTreeWidget *tree);
    ~TreeRefill();
    TreeRefill(const TreeRefill &) = delete;
    TreeRefill &operator=(const TreeRefill &) = delete;

private:
    QTreeWidget *m_tree;
};
enum Role { TagRole = 0x0100 /* Qt::UserRole */, IntTagRole };
QTreeWidgetItem *AddItem(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &text, const QString &tag);
QString TagText(const QTreeWidgetItem *item);
int IntTag(const QTreeWidgetItem *item);
int Level(const QTreeWidgetItem *item);
// The item whose tag is tag at level (1, 2, 3); null when none.
QTreeWidgetItem *FindItem(QTreeWidget *tree, int level, const QString &tag);

// ---- the two trees ----
// Buildings, their floors and the floors' rooms, from an instance whose
// building tables are opened here with their links.
void FillBuildingTree(QTreeWidget *tree, TDataModuleKVS &p);
// Fuse boxes ("name(rows x modules)") with their fuses ("name(type)", or
// the name alone for an unknown type); with members, under each fuse the
// members placed on it ("group.address name, version").
void FillPowerTree(QTreeWidget *tree, TDataModuleKVS &p, bool withMembers);
// The text of a fuse item from the current rows of the fuses and types.
QString FuseText(trv::DataSet &fuse, trv::DataSet &fuseTypes);
// The FUSETYPE of the current fuse as text; "0" when empty.
QString FuseTypeOf(trv::DataSet &fuse);

// ---- clicks in the building tree ----
// What a click selects. Ids and names of the levels below the clicked one
// stay empty.
struct TBuildingPick {
    int level = 0;
    QString buildingId, building, floorId, floor, roomId, room;
};
// The log texts of a frame's clicks (each is followed by the key).
struct TBuildingClickTexts {
    QString building, buildingFloor, floor, buildingFloorRoom, floorRoom, room, level;
};
// Locates the clicked item and its ancestors in a private instance. A
// failed locate is logged with its text, any other failure under where;
// both give nothing.
std::optional<TBuildingPick> PickBuilding(const QTreeWidgetItem *item, const TBuildingClickTexts &texts,
                                          const QString &where);

// ---- clicks in the power tree ----
struct TPowerPick {
    int level = 0;
    QString fuseBoxId, fuseBox;
    QVariant nofRows, modsRow;  // as stored (may be NULL)
    QString fuseId, fuse;
    QString fuseTypeId;         // "0" when the fuse's type is empty
    QString fuseTypeName;       // "" when that type does not exist
    bool fuseTypeExists = false;
};
struct TPowerClickTexts {
    QString fuseBox, fuseBoxFuse, fuse, level;
};
std::optional<TPowerPick> PickPower(const QTreeWidgetItem *item, const TPowerClickTexts &texts, const QString &where);

// ---- the screens ----
// A warning question with Yes and No (the prompt service); true for Yes.
bool AskYes(const QString &question);
// A bold caption, grow points larger than the normal font.
QLabel *Caption(QWidget *parent, const QString &text, int grow = 0);

} // namespace structure

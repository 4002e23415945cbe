/*
 * Fills the building and power trees from the project's tables, turns a clicked item back into its
 * rows, and adds, edits or deletes single rows. The trees and the clicks depend on each other: a
 * fill stores row keys in the items, and a pick reads those keys from the item and its ancestors
 * and locates the rows again in a fresh private module. Master rows are located before their
 * details, since the linked tables follow the master's current row. Writes go through one check
 * that turns a refused change into an exception, while picks log their failures and return
 * nothing.
 */
#include "shell/StructureData.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"

#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace structure {

namespace {

// Marked as not returning, so callers can use the pointer they have just checked without another
// branch.
[[noreturn]] void refuse(const QString &message)
{
    throw trv::Error(QStringLiteral("EDatabaseError"), message);
}

// Applies of this dataset that the database refused stay in its change log.
void checkStored(trv::DataSet &ds, const char *what)
{
    if (ds.changeCount() > 0)
        refuse(ds.name() + QStringLiteral(": the database refused to ") + QLatin1String(what) + QStringLiteral(" a row"));
}

QString text(trv::DataSet &ds, const char *field)
{
    return ds.fieldByName(QLatin1String(field)).asString();
}

} // namespace

std::unique_ptr<TDataModuleKVS> PrivateModule()
{
    if (!DataModuleKVS)
        refuse(QStringLiteral("no project is open"));
    // The shared module can exist and still yield no private instance, so both cases are checked
    // and give the same message.
    std::unique_ptr<TDataModuleKVS> p = TDataModuleKVS::CreatePrivate();
    if (!p)
        refuse(QStringLiteral("no project is open"));
    return p;
}

void Open(trv::DataSet *ds, Links links)
{
    if (!ds)
        refuse(QStringLiteral("no such table"));
    // The link is cleared before the test for an open dataset, so Off also works on one that is
    // already open. On does not bring back a link that was cleared earlier.
    if (links == Links::Off)
        ds->clearMasterSource();
    if (ds->active())
        return;
    if (!ds->provider())
        refuse(ds->name() + QStringLiteral(": no project is open"));
    ds->open();
}

void DeleteCurrent(trv::DataSet &ds)
{
    // The check must follow the removal: a refusal shows only as a change still counted in the
    // dataset.
    ds.remove();
    checkStored(ds, "delete");
}

void AppendRow(trv::DataSet &ds, const std::function<void()> &fill)
{
    trv::writeRow(ds, trv::RowWrite::Append, fill);
    checkStored(ds, "store");
}

void EditRow(trv::DataSet &ds, const std::function<void()> &fill)
{
    trv::writeRow(ds, trv::RowWrite::Edit, fill);
    checkStored(ds, "change");
}

bool AppendChild(trv::DataSet &parent, trv::DataSet &child, const QString &keyField, const QString &parentId,
                 const QString &nameField, const QString &name)
{
    // Finding the parent also makes it the current row of its dataset. Nothing is written to the
    // child before this succeeds.
    if (!LocateId(parent, keyField, parentId))
        return false;
    AppendRow(child, [&] {
        // The key is set here from the text, not left to a master link. It cannot come out as
        // NULL, because LocateId has just accepted the same text by the same conversion.
        child.fieldByName(keyField).setValue(IdValue(parentId));
        child.fieldByName(nameField).setAsString(name);
    });
    return true;
}

bool LocateId(trv::DataSet &ds, const QString &keyField, const QString &id)
{
    bool ok = false;
    const int key = id.trimmed().toInt(&ok);
    // Spaces around the number are allowed: " 12 " looks for 12. For "12a", an empty text or a
    // number too large for an int, ok is false and the table is not searched.
    return ok && ds.locate(keyField, {key});
}

QString IdText(trv::DataSet &ds, const QString &keyField)
{
    return ds.fieldByName(keyField).asString();
}

QVariant IdValue(const QString &id)
{
    bool ok = false;
    const int v = id.trimmed().toInt(&ok);
    // An invalid variant stands for NULL here, so a bad text does not turn into key 0.
    return ok ? QVariant(v) : QVariant();
}

// ------------------------------------------------------------ tree items

TreeRefill::TreeRefill(QTreeWidget *tree) : m_tree(tree)
{
    // Painting stops before the tree is emptied, so the user does not see it blank while the rows
    // are read.
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
}

TreeRefill::~TreeRefill()
{
    // Expanding comes first, while painting is still off; the other way round the tree could be
    // drawn collapsed and then again expanded.
    m_tree->expandAll();
    m_tree->setUpdatesEnabled(true);
}

QTreeWidgetItem *AddItem(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &itemText, const QString &tag)
{
    // The constructor hangs the item under its parent, or at the top level of the tree, which then
    // owns it. Callers must not delete the returned pointer while the tree may still clear it.
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, itemText);
    item->setData(0, TagRole, tag);
    return item;
}

QString TagText(const QTreeWidgetItem *item)
{
    return item ? item->data(0, TagRole).toString() : QString();
}

int IntTag(const QTreeWidgetItem *item)
{
    // An item without an integer tag gives 0, just as a null item does.
    return item ? item->data(0, IntTagRole).toInt() : 0;
}

int Level(const QTreeWidgetItem *item)
{
    // Counts the item and its ancestors: a building gives 1, a room under a floor under a building
    // gives 3, and null gives 0, which both pick functions reject.
    int level = 0;
    for (const QTreeWidgetItem *i = item; i; i = i->parent())
        ++level;
    return level;
}

QTreeWidgetItem *FindItem(QTreeWidget *tree, int level, const QString &tag)
{
    // The level is compared as well because keys come from different tables: building 3 and floor
    // 3 both carry the tag "3". The first match from the top down wins.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (Level(*it) == level && TagText(*it) == tag)
            return *it;
    return nullptr;
}

// ------------------------------------------------------------ the trees

void FillBuildingTree(QTreeWidget *tree, TDataModuleKVS &p)
{
    // Made before the tables are opened, so painting is turned on again even when an open throws.
    // It must stay a named local to last until the fill ends.
    const TreeRefill refill(tree);
    trv::DataSet &b = *p.cdsBuilding;
    trv::DataSet &f = *p.cdsFloor;
    trv::DataSet &r = *p.cdsRoom;
    Open(&b);
    Open(&f);
    Open(&r);
    // The inner loops have no filter of their own. They rely on the master links: moving to a
    // building limits the floors to its own, and moving to a floor does the same for the rooms.
    for (b.first(); !b.eof(); b.next()) {
        const QString buildingId = IdText(b, QStringLiteral("BUILDINGID"));
        QTreeWidgetItem *bi = AddItem(tree, nullptr, text(b, "BUILDING"), buildingId);
        for (f.first(); !f.eof(); f.next()) {
            QTreeWidgetItem *fi = AddItem(tree, bi, text(f, "FLOOR"), IdText(f, QStringLiteral("FLOORID")));
            for (r.first(); !r.eof(); r.next()) {
                QTreeWidgetItem *ri = AddItem(tree, fi, text(r, "ROOM"), IdText(r, QStringLiteral("ROOMID")));
                // pickBuilding reads this number back when a room is clicked, to locate the
                // building first.
                ri->setData(0, IntTagRole, buildingId.toInt());
            }
        }
    }
}

QString FuseTypeOf(trv::DataSet &fuse)
{
    const QString t = text(fuse, "FUSETYPE");
    return t.isEmpty() ? QStringLiteral("0") : t;
}

QString FuseText(trv::DataSet &fuse, trv::DataSet &fuseTypes)
{
    // A fuse with an empty type is looked up as type 0. With fuse F1 and a type named B, the
    // result is F1(B); when no such type is found it is F1.
    const QVariant name = fuseTypes.lookup(QStringLiteral("FUSETYPEID"), {FuseTypeOf(fuse).toInt()},
                                           QStringLiteral("FUSETYPENL"));
    if (!name.isValid())
        return text(fuse, "FUSE");
    return text(fuse, "FUSE") + QLatin1Char('(') + name.toString() + QLatin1Char(')');
}

void FillPowerTree(QTreeWidget *tree, TDataModuleKVS &p, bool withMembers)
{
    const TreeRefill refill(tree);
    trv::DataSet &box = *p.cdsFuseBox;
    trv::DataSet &fuse = *p.cdsFuse;
    trv::DataSet &types = *p.cdsFuseType;
    trv::DataSet &m = *p.cdsMembers;
    Open(&box);
    Open(&fuse);
    Open(&types);
    if (withMembers) {
        // The handler for calculated fields is removed before the table opens, so it does not run
        // for the rows read here. It is not put back, so the module passed in stays without it.
        m.onCalcFields = nullptr;
        Open(&m);
    }
    for (box.first(); !box.eof(); box.next()) {
        QTreeWidgetItem *bi = AddItem(tree, nullptr,
                                      text(box, "FUSEBOX") + QLatin1Char('(') + text(box, "NOF_ROWS") + QLatin1Char('x')
                                          + text(box, "MODS_ROW") + QLatin1Char(')'),
                                      IdText(box, QStringLiteral("FUSEBOXID")));
        for (fuse.first(); !fuse.eof(); fuse.next()) {
            const QString fuseId = IdText(fuse, QStringLiteral("FUSEID"));
            QTreeWidgetItem *fi = AddItem(tree, bi, FuseText(fuse, types), fuseId);
            if (!withMembers)
                continue;
            // Members are matched to the fuse by comparing texts, and the member table is gone
            // through again for each fuse: 20 fuses and 300 member rows mean 6000 comparisons. The
            // test for an empty fuse id keeps members without a power source from matching.
            for (m.first(); !m.eof(); m.next())
                if (!fuseId.isEmpty() && text(m, "POWERSOURCE") == fuseId)
                    AddItem(tree, fi,
                            text(m, "GROUP") + QLatin1Char('.') + text(m, "ADDRESS") + QLatin1Char(' ') + text(m, "NAME")
                                + QStringLiteral(", ") + text(m, "VERSION"),
                            text(m, "MEMBERID"));
        }
    }
}

// ------------------------------------------------------------ clicks

namespace {

bool pickBuilding(const QTreeWidgetItem *item, const TBuildingClickTexts &t, TBuildingPick &pick)
{
    // The level is checked before a private module is made, so a click on nothing opens no tables.
    const int level = Level(item);
    if (level < 1 || level > 3) {
        trv::logInfo(t.level + QString::number(level));
        return false;
    }
    auto p = PrivateModule();
    trv::DataSet &b = *p->cdsBuilding;
    trv::DataSet &f = *p->cdsFloor;
    trv::DataSet &r = *p->cdsRoom;
    Open(&b);
    Open(&f);
    Open(&r);
    auto fail = [](const QString &prefix, const QString &key) {
        trv::logInfo(prefix + key);
        return false;
    };
    // The result is built in a local and copied to pick only at the end, so a failed locate leaves
    // pick as it was.
    TBuildingPick out;
    out.level = level;
    if (level == 1) {
        const QString id = TagText(item);
        if (!LocateId(b, QStringLiteral("BUILDINGID"), id))
            return fail(t.building, id);
    } else if (level == 2) {
        // The building must be located before the floor: the floor table is opened with its link
        // and follows the current building. Searching for the floor first would look among the
        // floors of whichever building was current.
        const QString bid = TagText(item->parent());
        if (!LocateId(b, QStringLiteral("BUILDINGID"), bid))
            return fail(t.buildingFloor, bid);
        const QString fid = TagText(item);
        if (!LocateId(f, QStringLiteral("FLOORID"), fid))
            return fail(t.floor, fid);
    } else {
        // A room takes its three keys from three places: the building from its own integer tag,
        // the floor from its parent's tag and the room from its own tag.
        const QString bid = QString::number(IntTag(item));
        if (!LocateId(b, QStringLiteral("BUILDINGID"), bid))
            return fail(t.buildingFloorRoom, bid);
        const QString fid = TagText(item->parent());
        if (!LocateId(f, QStringLiteral("FLOORID"), fid))
            return fail(t.floorRoom, fid);
        const QString rid = TagText(item);
        if (!LocateId(r, QStringLiteral("ROOMID"), rid))
            return fail(t.room, rid);
    }
    // Ids and names are read from the located rows, not from the item, so a name changed since the
    // tree was filled comes out as it is stored now.
    out.buildingId = IdText(b, QStringLiteral("BUILDINGID"));
    out.building = text(b, "BUILDING");
    if (level >= 2) {
        out.floorId = IdText(f, QStringLiteral("FLOORID"));
        out.floor = text(f, "FLOOR");
    }
    if (level == 3) {
        out.roomId = IdText(r, QStringLiteral("ROOMID"));
        out.room = text(r, "ROOM");
    }
    pick = out;
    return true;
}

bool pickPower(const QTreeWidgetItem *item, const TPowerClickTexts &t, TPowerPick &pick)
{
    const int level = Level(item);
    // A tree filled with members has them at level 3; a click on one is logged here and selects
    // nothing.
    if (level < 1 || level > 2) {
        trv::logInfo(t.level + QString::number(level));
        return false;
    }
    auto p = PrivateModule();
    trv::DataSet &box = *p->cdsFuseBox;
    trv::DataSet &fuse = *p->cdsFuse;
    trv::DataSet &types = *p->cdsFuseType;
    Open(&box);
    Open(&fuse);
    Open(&types);
    TPowerPick out;
    out.level = level;
    const QString boxId = level == 1 ? TagText(item) : TagText(item->parent());
    if (!LocateId(box, QStringLiteral("FUSEBOXID"), boxId)) {
        // The same failed search is logged with a different text, depending on whether the box
        // itself or one of its fuses was clicked.
        trv::logInfo((level == 1 ? t.fuseBox : t.fuseBoxFuse) + boxId);
        return false;
    }
    out.fuseBoxId = IdText(box, QStringLiteral("FUSEBOXID"));
    out.fuseBox = text(box, "FUSEBOX");
    out.nofRows = box.fieldByName(QStringLiteral("NOF_ROWS")).value();
    out.modsRow = box.fieldByName(QStringLiteral("MODS_ROW")).value();
    if (level == 2) {
        const QString fuseId = TagText(item);
        if (!LocateId(fuse, QStringLiteral("FUSEID"), fuseId)) {
            trv::logInfo(t.fuse + fuseId);
            return false;
        }
        out.fuseId = IdText(fuse, QStringLiteral("FUSEID"));
        out.fuse = text(fuse, "FUSE");
        out.fuseTypeId = FuseTypeOf(fuse);
        // The type may be missing without failing the pick: the fuse is still returned, with
        // fuseTypeExists false.
        const QVariant name = types.lookup(QStringLiteral("FUSETYPEID"), {out.fuseTypeId.toInt()},
                                           QStringLiteral("FUSETYPENL"));
        out.fuseTypeExists = name.isValid();
        out.fuseTypeName = name.toString();
    }
    pick = out;
    return true;
}

// A pick, or nothing when it failed (logged).
template <class Pick, class Texts, class Fn>
std::optional<Pick> guardedPick(const QTreeWidgetItem *item, const Texts &texts, const QString &where, Fn fn)
{
    try {
        Pick pick;
        // A false result and an exception both end in the empty return below. The pick function's
        // private module is a local there, so it is freed on either path.
        if (fn(item, texts, pick))
            return pick;
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
    return std::nullopt;
}

} // namespace

std::optional<TBuildingPick> PickBuilding(const QTreeWidgetItem *item, const TBuildingClickTexts &texts,
                                          const QString &where)
{
    return guardedPick<TBuildingPick>(item, texts, where, pickBuilding);
}

std::optional<TPowerPick> PickPower(const QTreeWidgetItem *item, const TPowerClickTexts &texts, const QString &where)
{
    return guardedPick<TPowerPick>(item, texts, where, pickPower);
}

// ------------------------------------------------------------ screens

bool AskYes(const QString &question)
{
    // Only Yes counts as consent; whatever else the prompt returns gives false.
    return trv::prompts().question(question, int(trv::PromptButton::Yes) | int(trv::PromptButton::No),
                                   trv::PromptKind::Warning)
        == trv::PromptButton::Yes;
}

QLabel *Caption(QWidget *parent, const QString &text, int grow)
{
    auto *l = new QLabel(text, parent);
    // The font is copied, changed and set again, as the label gives it out read-only. With a
    // normal size of 9 points, a grow of 3 makes 12.
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + grow);
    l->setFont(f);
    return l;
}

} // namespace structure

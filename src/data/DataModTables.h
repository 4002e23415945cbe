#pragma once
// The project tables as data: one entry per table with its columns, its
// key, its query order, indexes, master-detail link, counter family and the
// event handlers its client dataset is bound to. TDataModuleKVS builds and
// wires its 74 datasets from this list, TOpenDataSets opens and saves them
// by it, and the tests check it against the database schema.
#include <QList>
#include <QString>
#include <QStringList>

namespace datamod {

enum class ColType { Integer, Float, String, Blob, Timestamp, Time, Boolean };

enum class ColKind {
    Data,        // a column of the table
    Calculated,  // computed per row by the dataset's calculation handler
    Internal,    // computed, but kept with the row in memory
};

struct ColumnDef {
    QString name;          // stored case: upper case, except AQPC's "Function"
    ColType type = ColType::Integer;
    int size = 0;          // characters of a String
    bool required = false;
    ColKind kind = ColKind::Data;
    bool isCalculated() const { return kind != ColKind::Data; }
};

struct IndexDef {
    QString name;          // component name where the dataset gives one
    QString fields;        // "A;B"
    bool descending = false;
    bool caseInsensitive = false;
};

// Who counts an applied change (see TDataModuleKVS's after-apply handlers).
enum class Family {
    None,      // CONNECTEDCLIENTS: no counter moves
    Modules,   // members, action and module tables: also the cloud counter
    Building,
    Project,
    MT,        // app designer
    UpNP,      // audio players and UPnP devices: no backup due
    MState,    // bound to a handler that does nothing
};

enum class AfterInsert { None, TempKey, Floor, Room, MTExportChild, MTAct, MTSpeedAct, MTCommAct };

// After post: the plain write-through, or a module-programming hook.
enum class AfterPost {
    None, WriteThrough,
    RGBW, RGBWC, RGBWS, RGBWF, RGBWCameleon, RGBWSurprise, RGBWConfig, RGBWDMX,
    HVQ, HVQPRESET, HVQSETT,
};

enum class AfterScroll { None, ActionTest, Empty };

enum class CalcRule {
    None,
    Action,       // cdsCalcFields
    CJ8,          // cdsCJ8CalcFields: the action rule
    Input,        // cdsPQNCalcFields
    SWC,          // relay rule, offset 42
    OldLogic,     // relay rule, offset 65
    Clock,        // cdsRTCCalcFields
    Touch,        // cdsHQICalcFields
    MTAct, MTCommAct, MTSpeedAct, MTReact,
    MTBut, MTSpeedBut, MTCommBut,
    Members,      // screen rule
    NuvoPlayers, SonosPlayers,
};

enum class Reconcile { None, Default, Versie };

struct TableDef {
    QString table;         // name in the database (as stored: upper case)
    QString shortName;     // facade name: shortName + "Open" / "Save" / "Close"
    QString dataSet;       // client dataset component name, "cds" + ...
    QString keyField;      // first column, an identity; empty for DBVERSIE
    QString orderBy;       // "ORDER BY ..." or empty
    QString masterDataSet; // master client dataset, empty without a link
    QString masterFields;  // field of the master row
    QString detailFields;  // field of this table that follows it
    QList<IndexDef> indexes; // the first is the active one
    QList<ColumnDef> columns; // stored columns then calculated fields
    Family family = Family::Modules;
    AfterInsert afterInsert = AfterInsert::TempKey;
    AfterPost afterPost = AfterPost::WriteThrough;
    bool afterDelete = true;   // write-through after delete
    AfterScroll afterScroll = AfterScroll::None;
    CalcRule calc = CalcRule::None;
    Reconcile reconcile = Reconcile::Default;
    bool beforePostMTAct = false;  // cdsMTActBeforePost
    bool emptyAfterOpen = false;   // cdsMembers: bound to an empty handler
    bool keyHandledOnOpen = true;  // fdqOpen: key left out of inserts/updates
    int fetchRows = -1;            // rows per fetch of the query (-1: all)
    bool hasFacade = true;         // T+"Open"/"Save"/"Close" exist

    QList<ColumnDef> storedColumns() const;
    QList<ColumnDef> calculatedColumns() const;
    const ColumnDef *column(const QString &name) const; // case-insensitive
    QString sqlSelect() const; // "SELECT * FROM T[ ORDER BY ...]"
};

// The 74 project tables, in the order the data module creates them.
const QList<TableDef> &tables();
// By table name, short name or dataset name (case-insensitive); nullptr when unknown.
const TableDef *findTable(const QString &name);
// A dataset's name without its "cds" (cdsMembers: Members), as messages
// and lists of tables name it; other names as they are.
QString withoutCds(const QString &dataSetName);

// The facade's 66 short names in its own order.
const QStringList &facadeOrder();
// The project-wide save: tables saved before the app-designer tables, then
// the app-designer tables; MEMBERS comes last and is not in either list.
const QStringList &saveAllOrder();
const QStringList &designerSaveOrder();

// In-memory datasets without a table.
struct MemoryDataSetDef {
    QString dataSet;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes;
};
const QList<MemoryDataSetDef> &memoryDataSets();
const MemoryDataSetDef *findMemoryDataSet(const QString &name);

// Handler name -> number of (dataset, event) bindings it gets from the
// registry, e.g. "cdsAfterPostOrDelete" -> 135. Counts the clone
// cdsIncoming's after-apply binding too.
QList<QPair<QString, int>> handlerBindings();

} // namespace datamod

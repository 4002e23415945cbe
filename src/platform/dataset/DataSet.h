#pragma once
// The in-memory client dataset: rows with a cursor, fields, calculated
// fields, indexes, filters, locate, master-detail links, clones, a change
// log applied through a provider, and XML data packets.
//
//   ds.fieldByName("MEMBERID").asString();
//   ds.first(); while (!ds.eof()) { ...; ds.next(); }
//   ds.append(); ds.fieldByName("NAME").setAsString("x"); ds.post();
//   ds.locate("MemberID;ActionNr", {id, 3});
//   ds.setFilter("ActionNr >= 3 and ActionNr <= 5"); ds.setFiltered(true);
//   detail.setMasterSource(&members, "MEMBERID", "MEMBERID");
//
// Errors of use (unknown field, wrong type, bad state, required value
// missing) throw trv::Error("EDatabaseError" / "EConvertError") with a
// message that names the dataset and the field; the dataset stays as it was.
// A filter that cannot be parsed is logged and leaves the view unchanged.
#include "platform/dataset/DataProvider.h"
#include "platform/dataset/FieldDefs.h"

#include <QDateTime>
#include <QFlags>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace trv {

class DataSet;
struct DataPacket;
class FilterExpr;
struct DataSetTable;
struct DataSetRow;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

enum class LocateOption { CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

enum class IndexOption { Descending = 1, CaseInsensitive = 2 };
Q_DECLARE_FLAGS(IndexOptions, IndexOption)

enum class ReconcileAction {
    Skip,   // leave the change pending (the default)
    Abort,  // leave it pending and ask no more for this apply
    Cancel, // undo the change in the dataset
};

struct ReconcileError {
    UpdateKind kind = UpdateKind::Insert;
    QString errorClass;
    QString message;
};

// Accessor of one field of a dataset; reads and writes the dataset's active
// record (the current row, the edit buffer, or the row being calculated).
class Field {
public:
    Field(DataSet *ds, int index) : m_ds(ds), m_index(index) {}

    const QString &fieldName() const;
    FieldType dataType() const;
    FieldKind fieldKind() const;
    int size() const;
    int index() const { return m_index; }
    bool isCalculated() const;
    DataSet &dataSet() const { return *m_ds; }

    bool isNull() const;
    QVariant value() const; // invalid QVariant for NULL
    QString asString() const;    // "" for NULL
    int asInteger() const;       // 0 for NULL; throws EConvertError for text that is no number
    qint64 asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;      // non-zero numbers and "True"/"-1"/"1" are true
    QDateTime asDateTime() const;
    QDate asDate() const;
    QTime asTime() const;
    QByteArray asBytes() const;

    void setValue(const QVariant &v); // converts to the field's type
    void setAsString(const QString &v) { setValue(v); }
    void setAsInteger(int v) { setValue(v); }
    void setAsFloat(double v) { setValue(v); }
    void setAsBoolean(bool v) { setValue(v); }
    void setAsDateTime(const QDateTime &v) { setValue(v); }
    void setAsBytes(const QByteArray &v) { setValue(v); }
    void clear() { setValue(QVariant()); }

private:
    DataSet *m_ds;
    int m_index;
};

class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(const QString &name = QString(), QObject *parent = nullptr);
    ~DataSet() override;

    QString name() const { return objectName(); }

    // ---- structure ----
    // Persistent fields; open() maps fetched or loaded columns onto them by
    // name (missing ones stay NULL, extra ones are ignored). Without them the
    // provider's or the file's columns become the fields.
    void setFieldDefs(const FieldDefList &defs);
    // Adds one field; a calculated field shadows a column of the same name.
    void addField(const FieldDef &def);
    // The fields of a registered table (FieldRegistry).
    void setFieldDefsFromRegistry(const QString &table);
    const FieldDefList &fieldDefs() const;
    int fieldCount() const;
    QStringList fieldNames() const;

    // Key column used to apply changes (where-key-only); default: first data field.
    void setKeyFieldName(const QString &name) { m_keyFieldName = name; }
    QString keyFieldName() const;

    void setProvider(std::shared_ptr<DataProvider> p);
    std::shared_ptr<DataProvider> provider() const;

    // A dataset with a file name loads it on open and, when its rows were
    // changed since (or did not come from that file), saves to it on close.
    void setFileName(const QString &path) { m_fileName = path; }
    QString fileName() const { return m_fileName; }
    // Saves write each row on a line of its own (a table kept under version
    // control); otherwise all rows stand on one line, as other programs
    // write them.
    void setSaveLinePerRow(bool on) { m_saveLinePerRow = on; }

    // ---- open / close ----
    void open();                 // from the provider, else the file, else empty
    void close();                // posts an open edit, applies pending changes, saves to the file
    bool active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    void createDataSet();        // empty, from the field definitions
    void emptyDataSet();         // removes all rows (not logged)
    void refresh();              // reload, back on the row with the same key
    // Applies what is pending, then reads the rows again; when the read (or
    // the apply) fails the dataset stays open on its rows and this throws.
    void reload();

    // ---- fields ----
    Field &field(int i);
    Field &fieldByName(const QString &name); // throws for an unknown name
    Field *findField(const QString &name);
    QVariant fieldValue(const QString &name) { return fieldByName(name).value(); }
    QVariantList fieldValues(const QString &names); // "A;B"

    // ---- cursor ----
    void first();
    void last();
    void next();   // at the last row: stays there and sets eof
    void prior();  // at the first row: stays there and sets bof
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const;         // 1-based; 0 when empty
    void setRecNo(int recNo);
    DataSetState state() const { return m_state; }

    // ---- editing ----
    void append();
    void insert();            // like append; without an index the row goes before the current one
    void edit();
    void post();
    void cancel();
    void remove();            // deletes the current row
    void appendRecord(const QVariantList &values); // append + values in field order + post
    bool modified() const { return m_modified; }

    // ---- views ----
    void setIndexFieldNames(const QString &fields); // "A;B", ascending, exact case
    QString indexFieldNames() const;
    void addIndex(const QString &name, const QString &fields, IndexOptions options = {},
                  const QString &descFields = QString(), const QString &caseInsFields = QString());
    void setIndexName(const QString &name);  // empty: no index (row order)
    QString indexName() const { return m_indexName; }

    // Returns false (and logs) for a text that cannot be parsed; the view
    // and the old filter then stay as they were.
    bool setFilter(const QString &text);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    QString filterError() const { return m_filterError; }

    // Moves to the first row in the view's order whose keyFields hold
    // keyValues: a text the same characters (whatever their case with
    // CaseInsensitive, at its start with PartialKey), an empty text also
    // NULL; other values equal as the field's type compares them. Through
    // the index when it starts with the key fields (and not PartialKey).
    bool locate(const QString &keyFields, const QVariantList &keyValues, LocateOptions options = {});
    // The values of resultFields ("A;B" gives a QVariantList) of the first
    // row that matches, without moving the cursor or running any event;
    // invalid when none.
    QVariant lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultFields);

    // Detail rows are those whose detailFields equal the master's current
    // masterFields; detailFields default to masterFields. nullptr removes the link.
    void setMasterSource(DataSet *master, const QString &masterFields = QString(), const QString &detailFields = QString());
    void clearMasterSource() { setMasterSource(nullptr); }
    DataSet *masterSource() const { return m_master; }
    QString masterFields() const { return m_masterFieldNames.join(QLatin1Char(';')); }
    QString detailFields() const { return m_detailFieldNames.join(QLatin1Char(';')); }

    // A second cursor on the same rows and change log, with its own position,
    // index, filter and master link and no event handlers. reset = false
    // copies the source's index, filter and master link.
    std::unique_ptr<DataSet> clone(bool reset = false, QObject *parent = nullptr) const;
    // As clone(true), filtered by filter from the start: its rows are picked
    // in one look along the table, without first listing every row in
    // order (a large table's clone for a few rows). A filter that does not
    // parse raises EDatabaseError with filterError's text.
    std::unique_ptr<DataSet> cloneFiltered(const QString &filter, QObject *parent = nullptr) const;
    void cloneCursor(const DataSet &source, bool reset = false);
    bool isClone() const;

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_controlsOff > 0; }

    // ---- change log ----
    // Off: changes are kept in the rows only, nothing is logged to apply.
    // The setting holds across close and open.
    void setLogChanges(bool on);
    bool logChanges() const;
    int changeCount() const;
    void mergeChangeLog();     // accept every change as applied
    void cancelUpdates();      // undo every pending change
    // The pending changes in log order, as applyUpdates would send them.
    std::vector<UpdateRecord> pendingChanges() const;
    // Makes changes taken with pendingChanges pending again on the rows as
    // they are now (read again since): an insert adds its row, a change or
    // a delete goes to the row with its key. A change whose row is no
    // longer there is left out; returns how many were.
    int restorePendingChanges(const std::vector<UpdateRecord> &changes);
    // Sends the pending changes through the provider in log order; returns
    // the number of failed rows. maxErrors is kept for compatibility: a
    // failed row never blocks the others, it stays pending.
    int applyUpdates(int maxErrors = 0);
    // The changes the last applyUpdates stored, in log order, with the keys
    // the store assigned (for a handler that keeps something in step with
    // the stored rows, such as a lookup dictionary). Valid from its
    // afterApplyUpdates on until the next apply.
    const std::vector<UpdateRecord> &lastApplied() const { return m_lastApplied; }

    // ---- packets (XML) ----
    // Throws on failure; the old file stays. A file that a load refused is
    // copied aside before it is written over, and the user is told.
    void saveToFile(const QString &path = QString());
    // Throws trv::Error("EDataPacketError"), naming the file and the fields
    // (and rows) concerned, for a packet that is damaged or that cannot be
    // read whole: a column of an unknown type or without a name, a field
    // declared twice, a row value that names no field or does not parse as
    // its type, a column or value the dataset's own fields cannot keep. The
    // file is left as it is (an open dataset is closed first, unsaved).
    void loadFromFile(const QString &path = QString());
    // The same for a packet read from source elsewhere (a worker that read
    // the file ahead of need); refuses an incomplete packet as
    // loadFromFile does.
    void openPacket(DataPacket &&packet, const QString &source);
    QByteArray saveToXml();
    void loadFromXml(const QByteArray &xml);

    // ---- access by view position, without moving the cursor (grids) ----
    QVariant valueAt(int row, int field) const;
    int currentRow() const { return m_pos; } // 0-based, -1 when empty

    // ---- events ----
    using Handler = std::function<void(DataSet &)>;
    Handler afterOpen, beforeClose, afterClose;
    Handler beforeInsert, afterInsert, onNewRecord;
    Handler beforeEdit, afterEdit;
    Handler beforePost, afterPost, afterCancel;
    Handler beforeDelete, afterDelete;
    Handler afterScroll, onCalcFields, afterApplyUpdates;
    std::function<ReconcileAction(DataSet &, const ReconcileError &)> onReconcileError;
    void clearHandlers();

    // Recomputes the calculated fields of every row (after the data they
    // depend on changed, such as a lookup dictionary).
    void recalculateAll();

    // ---- internal (used by Field and the model) ----
    // Every field of the active record, calculated ones included; valid
    // until the next call on this dataset.
    const QVariant *activeValues() const;
    QVariant activeValue(int field) const;
    void setFieldValue(int field, const QVariant &v);
    [[noreturn]] void raise(const QString &message, const QString &cls = QStringLiteral("EDatabaseError")) const;

signals:
    void viewReset();
    void rowChanged(int row);
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void currentChanged(int row);
    void stateChanged();

private:
    void cloneCursor(const DataSet &source, bool reset, const QString *filter);
    friend struct DataSetTable;
    friend class Field;
    struct IndexKey {
        int field;
        bool desc;
        bool ci;
    };
    struct IndexDef {
        QString name, fields, descFields, caseInsFields;
        IndexOptions options;
    };

    void attach(std::shared_ptr<DataSetTable> t);
    // Opens on the given columns and rows (mapped onto persistent fields).
    // With a source (a file or packet name) a column the dataset does not
    // keep and a value that does not fit its field are logged; returns true
    // when something of the source was not kept. With refuseLoss such a
    // source is not opened: EDataPacketError names what would be lost.
    bool openWith(const FieldDefList &srcFields, std::vector<std::vector<QVariant>> &&rows,
                  const QString &source = QString(), bool refuseLoss = false);
    void finishOpen();
    DataSet *calcHost() const;
    bool linkActive() const;
    void detach();
    void buildFields();
    void checkActive() const;
    void checkBrowseMode();
    void setState(DataSetState s);
    int fieldIndexOrThrow(const QString &name) const;
    // The fields of a list of names ("MemberID;ActionNr"); the lists asked
    // for last are kept (a locate asks for the same one again and again).
    QList<int> fieldIndexes(const QString &names) const;
    void resolveIndex();
    void resolveFilter();
    void resolveMasterLink();
    bool lessRow(const DataSetRow *a, const DataSetRow *b) const;
    int searchView(const QString &keyFields, const QVariantList &keyValues, LocateOptions options) const;
    // The values of a search on the index's first n fields, each read once.
    struct SearchKey;
    int compareKeys(const DataSetRow *a, const SearchKey *keys, int n) const;
    // The first of rows (in the index's order) not before keys.
    int lowerBound(const std::vector<DataSetRow *> &rows, const SearchKey *keys, int n) const;
    // A row's value of a field; calculated fields are computed for it.
    QVariant rowValue(const DataSetRow *r, int field) const;
    // Every field of a row, calculated ones computed (kept while the row and
    // the table stay as they are).
    const QVariant *rowValues(const DataSetRow *r) const;
    int compareRowFields(const DataSetRow *a, const DataSetRow *b, int field, bool ci) const;
    int compareRowKey(const DataSetRow *a, int field, const QVariant &key, bool ci) const;
    bool filterMatches(const DataSetRow *r) const;
    bool passes(const DataSetRow *r) const;
    bool masterMatch(const DataSetRow *r) const;
    std::vector<QVariant> currentMasterValues() const;
    void rebuildSorted();
    int viewPositionAfterPost(const DataSetRow *r, int oldPos) const;
    void rebuildView(bool keepCurrent);
    void setCurrent(int pos);
    void syncCurrentFromRow();
    void calcRow(QVariant *values) const;
    void calcCurrent();
    void afterMove(bool fireScroll);
    void fire(const Handler &h);
    void notifyDetails(bool force);
    void masterChanged(bool force);
    void emitReset();
    void emitChanged(int row);
    void viewInsert(int pos, DataSetRow *r);
    void viewErase(int pos);
    void emitCurrent();
    void applyKeyToDetails(int keyField, const QVariant &oldKey, const QVariant &newKey);

    // Row notifications from the shared table.
    void rowAdded(DataSetRow *r);
    // old: a copy of the row as it was before (same order), or nullptr.
    void rowUpdated(DataSetRow *r, const DataSetRow *old);
    int findRow(std::vector<DataSetRow *> &vec, DataSetRow *r, const DataSetRow *old) const;
    void rowDeleted(DataSetRow *r);
    void tableReset();

    std::shared_ptr<DataSetTable> m_table;
    FieldDefList m_defs; // persistent defs (before open) and the table's after
    bool m_persistentFields = false;
    std::vector<std::unique_ptr<Field>> m_fields;
    // fieldIndexes' lists, for the fields as they are (emptied when they
    // change); the oldest is replaced.
    struct NamedFields {
        QString names;
        QList<int> fields;
    };
    mutable std::array<NamedFields, 4> m_namedFields;
    mutable size_t m_namedFieldsNext = 0;
    void forgetNamedFields();
    QString m_keyFieldName;
    QString m_fileName;
    bool m_saveLinePerRow = false;
    QString m_refusedFile;    // a load refused this file; it is kept aside before it is written over
    QString m_fileInStep;     // the file the rows hold as they are (empty: none)
    quint64 m_editsInStep = 0; // the table's edits when they were in step with it
    std::shared_ptr<DataProvider> m_provider;
    bool m_isClone = false;
    bool m_logChanges = true;
    std::vector<UpdateRecord> m_lastApplied;
    bool m_orderFromIndex = false; // the open's rows take their order from the index

    DataSetState m_state = DataSetState::Inactive;
    std::vector<QVariant> m_buf;  // edit/insert buffer
    DataSetRow *m_editRow = nullptr;
    bool m_appendMode = true;
    bool m_modified = false;
    QVariant *m_calcTarget = nullptr;

    // The current row's values with its calculated fields, computed when
    // first read after a move or a change; and the same for one other row
    // (grids, lookups, filters and indexes on calculated fields).
    struct RowCache {
        std::vector<QVariant> values;
        const DataSetRow *row = nullptr;
        quint64 stamp = 0;
    };
    mutable RowCache m_curCache, m_rowCache;
    const QVariant *cachedValues(RowCache &c, const DataSetRow *r) const;

    std::vector<DataSetRow *> m_sorted;
    bool m_sortedValid = false;
    std::vector<DataSetRow *> m_view;
    int m_pos = -1;
    DataSetRow *m_cur = nullptr;
    bool m_eof = true, m_bof = true;

    QString m_indexFieldNames;
    QString m_indexName;
    std::vector<IndexDef> m_indexDefs;
    std::vector<IndexKey> m_index;

    QString m_filterText;
    QString m_filterError;
    bool m_filtered = false;
    std::unique_ptr<FilterExpr> m_filterExpr;

    DataSet *m_master = nullptr;
    QStringList m_masterFieldNames, m_detailFieldNames;
    std::vector<int> m_masterIdx, m_detailIdx;
    bool m_rangeByIndex = false;
    std::vector<QVariant> m_masterValues;
    std::vector<DataSet *> m_details;

    int m_controlsOff = 0;
    bool m_pendingReset = false;
    int m_inHandler = 0;
};

} // namespace trv

Q_DECLARE_OPERATORS_FOR_FLAGS(trv::LocateOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(trv::IndexOptions)

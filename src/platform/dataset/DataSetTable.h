#pragma once
// Internal: the rows and change log that a dataset shares with its clones.
//
// A row is one block of memory: a small header, one tag byte per stored
// field (null, a value in its slot, or a value of another type boxed in the
// table's store), then the values in typed slots: 4 bytes for integers and
// booleans, 8 for floating-point numbers, 4 for a text (its number in the
// table's text store, where rows with the same text share one copy), a
// QVariant for dates, times and blobs. Calculated fields have no slot: they
// are computed when read. The blocks are cut from chunks of the table's
// own, in the order rows are added, so a walk over the rows reads memory in
// long runs.
#include "platform/dataset/DataProvider.h"
#include "platform/dataset/FieldDefs.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trv {

class DataSet;
class FetchSink;

enum class RowLog : quint8 { None, Inserted, Modified };

struct DataSetRow {
    double order = 0;  // position in the unindexed order
    quint32 slot = 0;  // position in DataSetTable::rows
    RowLog log = RowLog::None;
    // tags and value slots follow (see RowLayout)
};

enum class SlotKind : quint8 { None, Int, Double, Bool, Text, Variant };

// The texts of a table's rows, each held once per number however many slots
// hold that number: a text added to a field again while that field still
// holds it (the same string, as a provider hands out a repeated member id)
// gets the number it has. The two empty texts, null and not null, have
// fixed numbers. A number is free again, and its text released, when no
// slot holds it any more.
class TextStore {
public:
    explicit TextStore(int fields);
    template <class S> quint32 add(int field, S &&text);
    void release(int field, quint32 n);
    // One more slot holds text n (a number add gave and that is still held).
    void share(quint32 n)
    {
        if (n > kEmpty)
            ++m_refs[n];
    }
    const QString &text(quint32 n) const { return m_texts[n]; }
    size_t held() const { return m_texts.size() - m_free.size(); }
    size_t numbers() const { return m_texts.size(); }

    // Texts are found again by their string's storage, per field for as
    // many distinct ones as this: a field whose texts are all different has
    // no use for a longer list, and does not crowd out the fields that
    // repeat theirs.
    static constexpr size_t kShared = 1 << 16;

private:
    static constexpr quint32 kNull = 0, kEmpty = 1;
    std::deque<QString> m_texts; // a deque: a text read stays where it is while others are added
    std::vector<quint32> m_refs;
    std::vector<quint32> m_free;
    std::vector<std::unordered_map<const void *, quint32>> m_byStorage;
};

// While a table is loaded (no text is released meanwhile): a field's texts
// found again by their UTF-8 bytes, or by their characters when a provider
// hands them as strings, so that a text read again is neither decoded nor
// stored again, however many separate copies of it the provider held. Per
// field, the text of the row before is checked first (a member's run of
// lines), then the distinct texts seen, as many as the store itself shares.
class Utf8Texts {
public:
    Utf8Texts(TextStore &store, int fields) : m_store(store), m_fields(size_t(std::max(fields, 0))) {}
    // The number of the text, held once more.
    quint32 add(int field, const char *utf8, size_t bytes);
    quint32 add(int field, const QString &text);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    struct Field {
        std::string last;
        quint32 lastNumber = 0;
        bool hasLast = false;
        std::unordered_map<std::string, quint32, Hash, std::equal_to<>> seen;
        QString lastString;
        quint32 lastStringNumber = 0;
        QHash<QString, quint32> seenStrings;
    };
    TextStore &m_store;
    std::vector<Field> m_fields;
};

// Where each field of a table lives in its rows, and the reading and writing
// of values there. A value is kept exactly as given: a value of a type its
// slot does not hold natively (a qlonglong in an integer field, say) is
// boxed, and read back as the same QVariant.
class RowLayout {
public:
    enum Tag : quint8 { Null = 0, Native = 1, Boxed = 2 };
    struct Slot {
        SlotKind kind = SlotKind::None;
        quint32 offset = 0;
    };

    explicit RowLayout(const FieldDefList &defs);
    RowLayout(const RowLayout &) = delete;
    RowLayout &operator=(const RowLayout &) = delete;

    int fieldCount() const { return int(m_slots.size()); }
    size_t rowSize() const { return m_rowSize; }
    bool stored(int f) const { return m_slots[size_t(f)].kind != SlotKind::None; }
    SlotKind kind(int f) const { return m_slots[size_t(f)].kind; }

    Tag tag(const DataSetRow *r, int f) const { return Tag(tags(r)[f]); }
    bool isNull(const DataSetRow *r, int f) const { return tags(r)[f] == Null; }
    // Native values; only for a tag of Native and the slot's kind.
    int intAt(const DataSetRow *r, int f) const { return *reinterpret_cast<const int *>(at(r, f)); }
    double doubleAt(const DataSetRow *r, int f) const { return *reinterpret_cast<const double *>(at(r, f)); }
    bool boolAt(const DataSetRow *r, int f) const { return *reinterpret_cast<const bool *>(at(r, f)); }
    const QString &textAt(const DataSetRow *r, int f) const { return m_texts.text(numberAt(r, f)); }
    // A text's number in the table's store (texts with one number are one
    // text), the text of a number, and how many numbers there are.
    quint32 textNumber(const DataSetRow *r, int f) const { return numberAt(r, f); }
    const QString &text(quint32 n) const { return m_texts.text(n); }
    size_t textNumbers() const { return m_texts.numbers(); }
    // Texts held by the store (for the memory figures).
    size_t textsHeld() const { return m_texts.held(); }

    QVariant value(const DataSetRow *r, int f) const; // invalid for NULL and calculated fields
    void set(DataSetRow *r, int f, const QVariant &v);
    void set(DataSetRow *r, int f, QVariant &&v);
    // Every field in order; calculated ones come out invalid.
    void read(const DataSetRow *r, QVariant *out) const;
    std::vector<QVariant> values(const DataSetRow *r) const;
    // Stored fields from values (at least fieldCount of them).
    void write(DataSetRow *r, std::vector<QVariant> &&values);
    // Straight into a field that is NULL: an integer into an Int slot, a
    // text's number (held for the slot) into a Text slot.
    void putInt(DataSetRow *r, int f, int v)
    {
        *static_cast<int *>(at(r, f)) = v;
        tags(r)[f] = Native;
    }
    void putText(DataSetRow *r, int f, quint32 n)
    {
        *static_cast<quint32 *>(at(r, f)) = n;
        tags(r)[f] = Native;
    }
    TextStore &texts() { return m_texts; }

    void construct(void *mem) const; // a row with every value NULL
    void destroy(DataSetRow *r);

private:
    static quint8 *tags(DataSetRow *r) { return reinterpret_cast<quint8 *>(r + 1); }
    static const quint8 *tags(const DataSetRow *r) { return reinterpret_cast<const quint8 *>(r + 1); }
    void *at(DataSetRow *r, int f) const { return reinterpret_cast<char *>(r) + m_slots[size_t(f)].offset; }
    const void *at(const DataSetRow *r, int f) const { return reinterpret_cast<const char *>(r) + m_slots[size_t(f)].offset; }
    quint32 numberAt(const DataSetRow *r, int f) const { return *reinterpret_cast<const quint32 *>(at(r, f)); }
    void clearValue(DataSetRow *r, int f);
    template <class V> void store(DataSetRow *r, int f, V &&v);

    std::vector<Slot> m_slots;
    size_t m_rowSize = 0;
    TextStore m_texts;
    // Values of a type their slot does not hold natively, by number.
    std::deque<QVariant> m_boxed;
    std::vector<quint32> m_freeBoxes;
};

struct ChangeEntry {
    UpdateKind kind = UpdateKind::Insert;
    DataSetRow *row = nullptr;     // Insert, Modify: the live row
    std::vector<QVariant> old;     // Modify, Delete: the values as fetched
};

struct DataSetTable {
    FieldDefList defs;
    RowLayout layout;
    bool hasCalc = false;
    std::vector<DataSetRow *> rows;
    std::vector<ChangeEntry> log;
    bool logChanges = true;
    std::shared_ptr<DataProvider> provider;
    std::vector<DataSet *> cursors;
    DataSet *owner = nullptr;
    double nextOrder = 1;
    qint64 nextAutoInc = 1; // may pass the integer range: then no number is left
    // Above 0 while cursors are being told of a change: some of them may
    // not have taken it in yet.
    int notifying = 0;
    // Changes with every change of a row's values and with every
    // recalculation: cursors keep calculated values as long as it holds.
    quint64 stamp = 1;
    // Counts the changes of the rows (added, changed, deleted, emptied),
    // not recalculations: a dataset compares it to tell whether its rows
    // still hold what its file holds.
    quint64 edits = 0;

    explicit DataSetTable(const FieldDefList &d);
    ~DataSetTable();
    DataSetTable(const DataSetTable &) = delete;
    DataSetTable &operator=(const DataSetTable &) = delete;

    // A row with every value NULL, not yet in rows; give it back with freeRow
    // unless it is added with addNewRow.
    DataSetRow *newRow();
    void freeRow(DataSetRow *r);
    void reserve(size_t n);

    // Each operation notifies every cursor; logging follows logChanges.
    DataSetRow *addRow(std::vector<QVariant> &&values, double order, bool logIt = true);
    DataSetRow *addNewRow(DataSetRow *r, double order, bool logIt = true);
    void updateRow(DataSetRow *r, std::vector<QVariant> &&values, bool logIt = true);
    void deleteRow(DataSetRow *r, bool logIt = true);
    bool contains(const DataSetRow *r) const { return r && r->slot < rows.size() && rows[r->slot] == r; }
    int findLog(const DataSetRow *r) const;
    void clearRows();
    void resetCursors();

    // Builds the table of a dataset's open from rows handed one at a time
    // (DataSetOpen.cpp); the dataset is left as it is until it finishes.
    struct Loader;
    // Opens ds on its provider's rows, read into the new table as they come;
    // closeFirst: closes ds once they are all read (a reload), not before,
    // so a read that fails leaves it as it was. offWindowThread: see
    // trv::openOffWindowThread.
    static void openFromProvider(DataSet &ds, bool closeFirst, bool offWindowThread = false);
    // OffThreadOpen.cpp: reads ds's rows into sink on a pool thread while
    // the window thread waits, when its provider can; false when nothing
    // was read there (the rows are then to be read in place). The read
    // owns sink and afterRows (which runs there too, once every row is in
    // the sink) as long as it runs: a wait that gives it up (ds's
    // connection closed without it, the program's end) throws at once
    // (EDatabaseError) and leaves them to it. Whether ds's rows are being
    // read so.
    static bool readOffWindowThread(DataSet &ds, const FetchRequest &request, std::shared_ptr<FetchSink> sink,
                                    std::function<void()> afterRows);
    static bool beingReadOffWindowThread(const DataSet &ds);

private:
    void releaseAll();
    void addChunk(size_t rowCount);
    struct FreeChunk {
        void operator()(char *p) const { std::free(p); }
    };
    std::vector<std::unique_ptr<char, FreeChunk>> m_chunks;
    char *m_next = nullptr, *m_end = nullptr;
    std::vector<DataSetRow *> m_free;
};

// Compares two stored values of a field type; NULL sorts first.
int compareFieldValues(FieldType t, const QVariant &a, const QVariant &b, bool caseInsensitive);
// Compares two texts as QString::compare does (the sign of it).
int compareTexts(const QString &a, const QString &b, bool caseInsensitive);
// The names of a list of fields ("MemberID; ActionNr"), trimmed, empty ones left out.
QStringList splitNames(const QString &names);
// Internally calculated fields are kept with the rows: computes them for
// each row of t through calc and stores them.
void storeInternalCalc(DataSetTable &t, const std::function<void(QVariant *)> &calc);

} // namespace trv

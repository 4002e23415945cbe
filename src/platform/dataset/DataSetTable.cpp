/*
 * Keeps a dataset's rows in memory as packed blocks of typed slots and tells the cursors on a
 * table when its rows change. DataSetTable takes blocks from its free list or chunks, and
 * RowLayout writes values into them: strings go to TextStore, which counts the slots holding each
 * number, and values of an unexpected type go to a list of boxes. Utf8Texts stands in front of the
 * store during a load and reuses numbers already given. A row change updates the counters and the
 * log before the cursors hear of it, and a deleted row's block is freed after that.
 */
#include "platform/dataset/DataSetTable.h"

#include "platform/dataset/DataSet.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace trv {

quint32 Utf8Texts::add(int field, const QString &text)
{
    if (text.isEmpty())
        return m_store.add(field, text); // the two fixed numbers
    Field &f = m_fields[size_t(field)];
    // Empty texts returned above, so a null lastString means that nothing is remembered for the
    // field yet.
    if (!f.lastString.isNull() && text == f.lastString) {
        m_store.share(f.lastStringNumber);
        return f.lastStringNumber;
    }
    quint32 n;
    const auto found = f.seenStrings.constFind(text);
    if (found != f.seenStrings.constEnd()) {
        // The list keeps the number without counting as a holder, so a release in between could
        // leave that number to another text.
        n = *found;
        m_store.share(n);
    } else {
        n = m_store.add(field, text);
        if (size_t(f.seenStrings.size()) < TextStore::kShared)
            f.seenStrings.insert(m_store.text(n), n);
    }
    f.lastString = m_store.text(n);
    f.lastStringNumber = n;
    return n;
}

// ---------------------------------------------------------------- layout

namespace {

SlotKind slotKind(const FieldDef &d)
{
    // Tested before the type, so a calculated field of whatever type gets no room in the row.
    if (d.kind == FieldKind::Calculated)
        return SlotKind::None;
    switch (d.type) {
    case FieldType::Integer:
    case FieldType::AutoInc: return SlotKind::Int;
    case FieldType::Float: return SlotKind::Double;
    case FieldType::Boolean: return SlotKind::Bool;
    case FieldType::String: return SlotKind::Text;
    case FieldType::DateTime:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Blob: return SlotKind::Variant;
    }
    return SlotKind::Variant;
}

size_t slotSize(SlotKind k)
{
    switch (k) {
    case SlotKind::None: return 0;
    case SlotKind::Double: return 8;
    case SlotKind::Variant: return sizeof(QVariant);
    default: return 4; // an integer, a boolean, a text's number, or a boxed value's number
    }
}

// The QVariant type a slot holds natively.
int nativeType(SlotKind k)
{
    switch (k) {
    case SlotKind::Int: return QMetaType::Int;
    case SlotKind::Double: return QMetaType::Double;
    case SlotKind::Bool: return QMetaType::Bool;
    case SlotKind::Text: return QMetaType::QString;
    default: return QMetaType::UnknownType;
    }
}

// Rounds up to a multiple of 8: 61 becomes 68, then 64 with the low three bits cleared; 64 stays
// 64.
constexpr size_t align8(size_t n) { return (n + 7) & ~size_t(7); }

} // namespace

// ---------------------------------------------------------------- texts

TextStore::TextStore(int fields) : m_texts(2), m_refs(2, 0), m_byStorage(size_t(std::max(fields, 0))) {}

// Finds a held text by its address instead of comparing characters, so an equal text in other
// storage gets its own number. An add is undone by a release for the same field.
template <class S>
quint32 TextStore::add(int field, S &&text)
{
    if (text.isEmpty()) {
        const quint32 n = text.isNull() ? kNull : kEmpty;
        // Both fixed numbers start as null strings. The first empty text that is not null fills
        // number 1, so that it reads back as not null.
        if (n == kEmpty && m_texts[n].isNull())
            m_texts[n] = std::forward<S>(text);
        return n;
    }
    // Taken before text may be moved from: the check at the end needs it to see that the stored
    // string kept this storage.
    const void *storage = text.constData();
    auto &byStorage = m_byStorage[size_t(field)];
    const auto found = byStorage.find(storage);
    if (found != byStorage.end() && m_texts[found->second].size() == text.size()) {
        ++m_refs[found->second];
        return found->second;
    }
    quint32 n;
    if (!m_free.empty()) {
        n = m_free.back();
        m_free.pop_back();
        m_texts[n] = std::forward<S>(text);
        m_refs[n] = 1;
    } else {
        n = quint32(m_texts.size());
        m_texts.emplace_back(std::forward<S>(text));
        m_refs.push_back(1);
    }
    // Found again by its storage only while the store holds it: the
    // storage can't be reused for another text until then.
    if (found == byStorage.end() && byStorage.size() < kShared && m_texts[n].constData() == storage)
        byStorage.emplace(storage, n);
    return n;
}

void TextStore::release(int field, quint32 n)
{
    // The order of the tests matters: the fixed numbers are not counted and must not be
    // decremented. With two holders, the first release leaves 1 and returns; the second reaches 0
    // and frees the number.
    if (n <= kEmpty || --m_refs[n] > 0)
        return;
    auto &byStorage = m_byStorage[size_t(field)];
    // The entry is found through the string's own address, so it must go before the string does;
    // left behind, it could match a later text placed at that address.
    const auto it = byStorage.find(m_texts[n].constData());
    if (it != byStorage.end() && it->second == n)
        byStorage.erase(it);
    m_texts[n] = QString();
    m_free.push_back(n);
}

quint32 Utf8Texts::add(int field, const char *utf8, size_t bytes)
{
    Field &f = m_fields[size_t(field)];
    const std::string_view text(utf8, bytes);
    // last starts out empty, so without hasLast it would match an empty text before one was added.
    if (f.hasLast && text == f.last) {
        m_store.share(f.lastNumber);
        return f.lastNumber;
    }
    quint32 n;
    const auto found = f.seen.find(text);
    if (found != f.seen.end()) {
        n = found->second;
        m_store.share(n);
    } else {
        n = m_store.add(field, QString::fromUtf8(utf8, qsizetype(bytes)));
        if (f.seen.size() < TextStore::kShared)
            f.seen.emplace(text, n);
    }
    f.last.assign(text);
    f.lastNumber = n;
    f.hasLast = true;
    return n;
}

// ---------------------------------------------------------------- layout

RowLayout::RowLayout(const FieldDefList &defs) : m_texts(int(defs.size()))
{
    static_assert(sizeof(QVariant) % 8 == 0 && sizeof(DataSetRow) % 8 == 0);
    // Calculated fields get a tag too, so that a tag's index is simply the field's number.
    size_t offset = sizeof(DataSetRow) + size_t(defs.size());
    m_slots.resize(size_t(defs.size()));
    for (int i = 0; i < defs.size(); ++i)
        m_slots[size_t(i)].kind = slotKind(defs[i]);
    // Numbers first, right after the tags: a filter or a sort on them then
    // reads the start of the row only. Each size in its own run, so that
    // every slot is aligned with no gaps between them.
    const SlotKind order[] = {SlotKind::Double, SlotKind::Int, SlotKind::Bool, SlotKind::Text, SlotKind::Variant};
    for (const SlotKind kind : order) {
        const size_t size = slotSize(kind);
        const size_t align = size >= 8 ? 8 : size;
        // With a 16-byte header and an integer, a double and a text field, the tags end at 19; the
        // double goes to 24, the integer to 32, the text to 36, and the row takes 40 bytes.
        offset = (offset + align - 1) & ~(align - 1);
        for (Slot &s : m_slots) {
            if (s.kind != kind)
                continue;
            s.offset = quint32(offset);
            offset += size;
        }
    }
    // Rows lie back to back in a chunk, so a size that is no multiple of 8 would misalign the next
    // row.
    m_rowSize = align8(offset);
}

void RowLayout::construct(void *mem) const
{
    auto *r = new (mem) DataSetRow;
    // The slots stay uninitialised; a Null tag keeps value and clearValue from reading them.
    std::fill_n(tags(r), m_slots.size(), quint8(Null));
}

void RowLayout::clearValue(DataSetRow *r, int f)
{
    quint8 &t = tags(r)[f];
    if (t == Null)
        return;
    void *p = at(r, f);
    // Tested before the kind, since a boxed field's slot holds a box number whatever its kind.
    if (t == Boxed) {
        const quint32 n = *static_cast<const quint32 *>(p);
        m_boxed[n] = QVariant();
        m_freeBoxes.push_back(n);
    } else if (m_slots[size_t(f)].kind == SlotKind::Text) {
        m_texts.release(f, *static_cast<const quint32 *>(p));
    } else if (m_slots[size_t(f)].kind == SlotKind::Variant) {
        static_cast<QVariant *>(p)->~QVariant();
    }
    t = Null;
}

void RowLayout::destroy(DataSetRow *r)
{
    for (int f = 0; f < int(m_slots.size()); ++f)
        clearValue(r, f);
    r->~DataSetRow();
}

template <class V>
void RowLayout::store(DataSetRow *r, int f, V &&v)
{
    const SlotKind k = m_slots[size_t(f)].kind;
    if (k == SlotKind::None)
        return;
    // The old value goes first, so its text number or box can be reused at once. The tag then
    // stays Null until the new value is in place, so an exception on the way leaves the field
    // NULL.
    clearValue(r, f);
    // An invalid QVariant is how NULL is written. A valid one holding a null string is not NULL
    // and is stored.
    if (!v.isValid())
        return;
    void *p = at(r, f);
    quint8 &t = tags(r)[f];
    if (k == SlotKind::Variant) {
        new (p) QVariant(std::forward<V>(v));
        t = Native;
        return;
    }
    // Nothing is converted: an integer 3 given to a Double slot goes into box n, the slot holds n,
    // and value returns an integer again.
    if (v.typeId() != nativeType(k)) {
        quint32 n;
        if (!m_freeBoxes.empty()) {
            n = m_freeBoxes.back();
            m_freeBoxes.pop_back();
            m_boxed[n] = std::forward<V>(v);
        } else {
            n = quint32(m_boxed.size());
            m_boxed.emplace_back(std::forward<V>(v));
        }
        *static_cast<quint32 *>(p) = n;
        t = Boxed;
        return;
    }
    switch (k) {
    case SlotKind::Int: *static_cast<int *>(p) = *static_cast<const int *>(v.constData()); break;
    case SlotKind::Double: *static_cast<double *>(p) = *static_cast<const double *>(v.constData()); break;
    case SlotKind::Bool: *static_cast<bool *>(p) = *static_cast<const bool *>(v.constData()); break;
    case SlotKind::Text:
        if constexpr (std::is_rvalue_reference_v<V &&>)
            *static_cast<quint32 *>(p) = m_texts.add(f, std::move(*static_cast<QString *>(v.data())));
        else
            *static_cast<quint32 *>(p) = m_texts.add(f, *static_cast<const QString *>(v.constData()));
        break;
    default: break;
    }
    t = Native;
}

void RowLayout::set(DataSetRow *r, int f, const QVariant &v) { store(r, f, v); }
void RowLayout::set(DataSetRow *r, int f, QVariant &&v) { store(r, f, std::move(v)); }

QVariant RowLayout::value(const DataSetRow *r, int f) const
{
    const quint8 t = tags(r)[f];
    if (t == Null)
        return QVariant();
    const void *p = at(r, f);
    if (t == Boxed)
        return m_boxed[*static_cast<const quint32 *>(p)];
    switch (m_slots[size_t(f)].kind) {
    case SlotKind::Int: return QVariant(*static_cast<const int *>(p));
    case SlotKind::Double: return QVariant(*static_cast<const double *>(p));
    case SlotKind::Bool: return QVariant(*static_cast<const bool *>(p));
    // The returned string shares the store's characters, so setting it into the same field of
    // another row, as updateRow does, can find the same number by address.
    case SlotKind::Text: return QVariant(m_texts.text(*static_cast<const quint32 *>(p)));
    case SlotKind::Variant: return *static_cast<const QVariant *>(p);
    case SlotKind::None: break;
    }
    return QVariant();
}

void RowLayout::read(const DataSetRow *r, QVariant *out) const
{
    for (int f = 0; f < int(m_slots.size()); ++f)
        out[f] = value(r, f);
}

std::vector<QVariant> RowLayout::values(const DataSetRow *r) const
{
    std::vector<QVariant> out(m_slots.size());
    read(r, out.data());
    return out;
}

void RowLayout::write(DataSetRow *r, std::vector<QVariant> &&values)
{
    // A short list leaves the remaining fields as they are, and surplus values are ignored.
    const int n = std::min(int(values.size()), int(m_slots.size()));
    for (int f = 0; f < n; ++f)
        store(r, f, std::move(values[size_t(f)]));
}

// ---------------------------------------------------------------- table

DataSetTable::DataSetTable(const FieldDefList &d) : defs(d), layout(d)
{
    for (const FieldDef &f : defs)
        if (f.isCalculated())
            hasCalc = true;
}

DataSetTable::~DataSetTable() { releaseAll(); }

void DataSetTable::releaseAll()
{
    // Values go before the chunks, because the slots that own them lie in chunk memory. Blocks in
    // m_free were already destroyed by freeRow.
    for (DataSetRow *r : rows)
        layout.destroy(r);
    rows.clear();
    m_free.clear();
    m_chunks.clear();
    m_next = m_end = nullptr;
}

void DataSetTable::reserve(size_t n)
{
    rows.reserve(n);
    // Freed blocks count first: for 100 rows with 30 free, 70 are wanted. If the current chunk has
    // room for 20, the new one still takes 70, because addChunk moves m_next on and those 20 are
    // no longer handed out.
    const size_t want = n > m_free.size() ? n - m_free.size() : 0;
    const size_t have = m_next ? size_t(m_end - m_next) / layout.rowSize() : 0;
    if (want > have)
        addChunk(want);
}

void DataSetTable::addChunk(size_t rowCount)
{
    // The rows start on a cache line: a row of 64 bytes (the action
    // tables') is then read in one line, not two.
    constexpr size_t kLine = 64;
    const size_t bytes = rowCount * layout.rowSize() + kLine;
    auto *p = static_cast<char *>(std::malloc(bytes));
    if (!p)
        throw std::bad_alloc();
    // A large block is mapped in huge pages where it covers them whole
    // (2 MiB instead of 4 KiB at a time): the rows of a large table are
    // written once, front to back, and a million of them otherwise take
    // 16,000 page faults.
    constexpr size_t kHugePage = size_t(2) << 20;
    if (bytes >= 2 * kHugePage) {
        const auto from = (reinterpret_cast<quintptr>(p) + kHugePage - 1) & ~quintptr(kHugePage - 1);
        const auto to = (reinterpret_cast<quintptr>(p) + bytes) & ~quintptr(kHugePage - 1);
        // The result is ignored: this is a hint, and the memory works the same without it.
        if (to > from)
            madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    }
    m_chunks.emplace_back(p);
    m_next = reinterpret_cast<char *>((reinterpret_cast<quintptr>(p) + kLine - 1) & ~quintptr(kLine - 1));
    // A whole number of rows past m_next, which lets newRow test for the end with ==.
    m_end = m_next + rowCount * layout.rowSize();
}

DataSetRow *DataSetTable::newRow()
{
    void *mem;
    if (!m_free.empty()) {
        mem = m_free.back();
        m_free.pop_back();
    } else {
        // Also true before the first chunk, when both are null. A table of 100 rows asks for 64
        // more, one of 1,000 for 250, one of 2 million for 262,144.
        if (m_next == m_end) {
            // Chunks grow with the table, so a large one has few of them.
            addChunk(std::clamp<size_t>(rows.size() / 4, 64, 262144));
        }
        mem = m_next;
        m_next += layout.rowSize();
    }
    layout.construct(mem);
    return static_cast<DataSetRow *>(mem);
}

void DataSetTable::freeRow(DataSetRow *r)
{
    // Must come before the block is reused: construct overwrites the tags that tell what the slots
    // own.
    layout.destroy(r);
    m_free.push_back(r);
}

namespace {
// Counts a round of change notices on a table (see DataSetTable::notifying).
struct Notifying {
    explicit Notifying(DataSetTable &t) : table(t) { ++table.notifying; }
    // Runs also when a cursor throws, so the count does not stay above 0.
    ~Notifying() { --table.notifying; }
    DataSetTable &table;
};
} // namespace

DataSetRow *DataSetTable::addRow(std::vector<QVariant> &&values, double order, bool logIt)
{
    DataSetRow *r = newRow();
    layout.write(r, std::move(values));
    return addNewRow(r, order, logIt);
}

DataSetRow *DataSetTable::addNewRow(DataSetRow *r, double order, bool logIt)
{
    r->order = order;
    // Must equal the index push_back gives the row: contains and deleteRow rely on it.
    r->slot = quint32(rows.size());
    // With nextOrder at 2, a row at 2.5 makes it 3 and a row at 4 makes it 5; a row at 1.5 leaves
    // it alone.
    if (order >= nextOrder)
        nextOrder = std::floor(order) + 1;
    rows.push_back(r);
    ++stamp;
    ++edits;
    if (logIt && logChanges) {
        r->log = RowLog::Inserted;
        log.push_back({UpdateKind::Insert, r, {}});
    }
    // A copy, so that a change to the list of cursors during a callback does not upset the loop.
    const auto cs = cursors;
    const Notifying busy(*this);
    for (DataSet *c : cs)
        c->rowAdded(r);
    return r;
}

int DataSetTable::findLog(const DataSetRow *r) const
{
    for (int i = int(log.size()) - 1; i >= 0; --i)
        if (log[i].row == r)
            return i;
    return -1;
}

void DataSetTable::updateRow(DataSetRow *r, std::vector<QVariant> &&values, bool logIt)
{
    // The row as it was, for the change log and for the cursors to find it
    // where it was sorted.
    DataSetRow *old = newRow();
    old->order = r->order;
    old->slot = r->slot;
    old->log = r->log;
    // Going through value and set gives the copy its own text counts and boxes, so freeing it
    // leaves those of r alone.
    for (int f = 0; f < layout.fieldCount(); ++f)
        if (layout.stored(f))
            layout.set(old, f, layout.value(r, f));
    // Must come before write replaces the values. A second edit keeps the values saved by the
    // first, and an inserted row stays an insert, as its entry points at the live row.
    if (logIt && logChanges && r->log == RowLog::None) {
        log.push_back({UpdateKind::Modify, r, layout.values(r)});
        r->log = RowLog::Modified;
    }
    layout.write(r, std::move(values));
    ++stamp;
    ++edits;
    const auto cs = cursors;
    const Notifying busy(*this);
    try {
        for (DataSet *c : cs)
            c->rowUpdated(r, old);
    } catch (...) {
        // The copy lives for the round of notices only; r keeps its new values even when a cursor
        // throws.
        freeRow(old);
        throw;
    }
    freeRow(old);
}

void DataSetTable::deleteRow(DataSetRow *r, bool logIt)
{
    if (logIt && logChanges) {
        const int li = findLog(r);
        if (r->log == RowLog::Inserted && li >= 0) {
            log.erase(log.begin() + li); // never sent: nothing to undo in the store
        } else if (r->log == RowLog::Modified && li >= 0) {
            // The entry keeps the values saved before the first edit, so the delete carries those
            // and not the edited ones.
            log[li].kind = UpdateKind::Delete;
            log[li].row = nullptr;
        } else {
            log.push_back({UpdateKind::Delete, nullptr, layout.values(r)});
        }
    } else {
        // An earlier entry still points at this row even when the delete is not logged: an insert
        // is dropped, and a modify becomes a delete without a row.
        const int li = findLog(r);
        if (li >= 0) {
            if (log[li].kind == UpdateKind::Insert)
                log.erase(log.begin() + li);
            else {
                log[li].kind = UpdateKind::Delete;
                log[li].row = nullptr;
            }
        }
    }
    ++stamp;
    ++edits;
    {
        // The cursors are told while the row is still in rows with its values intact; it is taken
        // out once the round is over.
        const auto cs = cursors;
        const Notifying busy(*this);
        for (DataSet *c : cs)
            c->rowDeleted(r);
    }
    const size_t slot = r->slot;
    // The last row fills the gap, so no other row moves: deleting slot 1 of 5 puts the row from
    // slot 4 there. The sequence of rows is kept by their order field, not by this vector.
    if (slot != rows.size() - 1) {
        std::swap(rows[slot], rows.back());
        rows[slot]->slot = quint32(slot);
    }
    rows.pop_back();
    freeRow(r);
}

void DataSetTable::clearRows()
{
    // The blocks stay with the table: a cursor may still ask whether a row
    // it held is one of the table's.
    for (DataSetRow *r : rows)
        freeRow(r);
    rows.clear();
    // The entries may point at the rows just freed, so they go too; emptying the table is not
    // itself logged.
    log.clear();
    ++stamp;
    ++edits;
    // Comes last, so that the cursors find the table empty and the stamp already changed.
    resetCursors();
}

void DataSetTable::resetCursors()
{
    const auto cs = cursors;
    const Notifying busy(*this);
    for (DataSet *c : cs)
        c->tableReset();
}

} // namespace trv

// Indexes and the view they order: sorting the rows, searching them by the
// index's keys, locate and lookup.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSetTable.h"
#include "platform/dataset/Filter.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace trv {

void DataSet::resolveIndex()
{
    m_index.clear();
    if (!m_table)
        return;
    QString fields, desc, ci;
    IndexOptions opts;
    if (!m_indexName.isEmpty()) {
        auto it = std::find_if(m_indexDefs.begin(), m_indexDefs.end(),
                               [&](const IndexDef &d) { return d.name.compare(m_indexName, Qt::CaseInsensitive) == 0; });
        if (it == m_indexDefs.end())
            raise(QStringLiteral("Index '%1' not found").arg(m_indexName));
        fields = it->fields;
        desc = it->descFields;
        ci = it->caseInsFields;
        opts = it->options;
    } else {
        fields = m_indexFieldNames;
    }
    const QList<int> f = fieldIndexes(fields);
    const QList<int> d = fieldIndexes(desc);
    const QList<int> c = fieldIndexes(ci);
    for (int i : f)
        m_index.push_back({i, opts.testFlag(IndexOption::Descending) || d.contains(i),
                           opts.testFlag(IndexOption::CaseInsensitive) || c.contains(i)});
}

namespace {
// An index chosen again, or another with the same keys, orders the rows as
// they are sorted already (their upkeep on every change keeps them so): a
// table of 100,000 rows is not sorted again for it. Not so for a key on a
// calculated field, whose values may have moved without a change of the
// row: choosing the index again sorts by what they are now.
template <class Key, class Calculated>
bool sameIndex(const std::vector<Key> &a, const std::vector<Key> &b, Calculated calculated)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](const Key &x, const Key &y) {
        return x.field == y.field && x.desc == y.desc && x.ci == y.ci && !calculated(x.field);
    });
}
} // namespace

bool DataSet::lessRow(const DataSetRow *a, const DataSetRow *b) const
{
    for (const IndexKey &k : m_index) {
        const int c = compareRowFields(a, b, k.field, k.ci);
        if (c != 0)
            return k.desc ? c > 0 : c < 0;
    }
    return a->order < b->order;
}

// A key value of a search, read once: an integer or a text of a field that
// holds them in its slots is compared straight with a row's slot (as
// compareRowKey compares them); any other value through compareRowKey.
struct DataSet::SearchKey {
    enum Kind : quint8 { Other, Int, Text };
    const QVariant *value = nullptr;
    Kind kind = Other;
    int number = 0;
    const QString *text = nullptr;

    SearchKey() = default;
    SearchKey(const RowLayout &l, int field, const QVariant &v) : value(&v)
    {
        if (!l.stored(field) || !v.isValid())
            return;
        const int type = v.typeId();
        if (l.kind(field) == SlotKind::Int && type == QMetaType::Int) {
            kind = Int;
            number = *static_cast<const int *>(v.constData());
        } else if (l.kind(field) == SlotKind::Text && type == QMetaType::QString) {
            kind = Text;
            text = static_cast<const QString *>(v.constData());
        }
    }
};

int DataSet::lowerBound(const std::vector<DataSetRow *> &rows, const SearchKey *keys, int n) const
{
    // A binary search whose next rows are fetched while this one is
    // compared: in a large table each row it reads is far from the last,
    // and waiting for each in turn is most of its time.
    DataSetRow *const *base = rows.data();
    size_t count = rows.size();
    while (count > 1) {
        const size_t half = count / 2;
        __builtin_prefetch(base[half / 2]);
        __builtin_prefetch(base[half + half / 2]);
        if (compareKeys(base[half], keys, n) < 0)
            base += half;
        count -= half;
    }
    if (count == 1 && compareKeys(*base, keys, n) < 0)
        ++base;
    return int(base - rows.data());
}

int DataSet::compareKeys(const DataSetRow *a, const SearchKey *keys, int n) const
{
    const RowLayout &l = m_table->layout;
    for (int i = 0; i < n; ++i) {
        const IndexKey &k = m_index[size_t(i)];
        const SearchKey &key = keys[i];
        int c;
        if (key.kind != SearchKey::Other && l.tag(a, k.field) == RowLayout::Native) {
            if (key.kind == SearchKey::Int) {
                const int x = l.intAt(a, k.field);
                c = x < key.number ? -1 : (x > key.number ? 1 : 0);
            } else {
                c = compareTexts(l.textAt(a, k.field), *key.text, k.ci);
            }
        } else {
            c = compareRowKey(a, k.field, *key.value, k.ci);
        }
        if (c != 0)
            return k.desc ? -c : c;
    }
    return 0;
}

namespace {

// Sorts numbers by their lowest `bits` bits, a run of bits at a time.
void radixSort(std::vector<quint64> &v, int bits)
{
    constexpr int kDigit = 11;
    constexpr size_t kBuckets = size_t(1) << kDigit;
    std::vector<quint64> out(v.size());
    std::vector<size_t> at(kBuckets);
    for (int shift = 0; shift < bits; shift += kDigit) {
        std::fill(at.begin(), at.end(), 0);
        for (const quint64 x : v)
            ++at[(x >> shift) & (kBuckets - 1)];
        size_t sum = 0;
        for (size_t &a : at)
            sum += std::exchange(a, sum);
        for (const quint64 x : v)
            out[at[(x >> shift) & (kBuckets - 1)]++] = x;
        v.swap(out);
    }
}

struct RankKey {
    int field;
    bool desc, ci;
};

// Sorts many rows by index fields of whole numbers and texts through one
// number per field and row: a text's rank among the field's distinct texts
// (a text shared by many rows has one number in the table's store, so the
// distinct ones are few and are compared once), a whole number less the
// field's least. The order is the one lessRow gives (NULL first, texts
// compared as it compares them, the unindexed order last); false, with the
// rows untouched, when a field holds anything else.
//
// Where the ranks and the row's position fit one 64-bit number together
// (and the rows are in their unindexed order, as after an open) those
// numbers are sorted by their bits, else the ranks are compared.
bool sortByRanks(const RowLayout &layout, const std::vector<RankKey> &keys, std::vector<DataSetRow *> &rows)
{
    constexpr size_t kMaxKeys = 3;
    if (keys.empty() || keys.size() > kMaxKeys)
        return false;
    for (const RankKey &k : keys)
        if (layout.kind(k.field) != SlotKind::Int && layout.kind(k.field) != SlotKind::Text)
            return false;
    const size_t count = rows.size();
    // Per key: each row's rank (0: NULL), and the highest.
    std::vector<std::vector<quint64>> ranks(keys.size());
    std::vector<quint64> top(keys.size(), 0);
    for (size_t n = 0; n < keys.size(); ++n) {
        const RankKey &key = keys[n];
        const int f = key.field;
        std::vector<quint64> &rank = ranks[n];
        rank.resize(count);
        if (layout.kind(f) == SlotKind::Int) {
            qint64 least = std::numeric_limits<int>::max(), most = std::numeric_limits<int>::min();
            for (const DataSetRow *r : rows) {
                const auto tag = layout.tag(r, f);
                if (tag == RowLayout::Boxed)
                    return false;
                if (tag == RowLayout::Native) {
                    least = std::min<qint64>(least, layout.intAt(r, f));
                    most = std::max<qint64>(most, layout.intAt(r, f));
                }
            }
            for (size_t i = 0; i < count; ++i)
                rank[i] = layout.isNull(rows[i], f) ? 0 : 1 + quint64(qint64(layout.intAt(rows[i], f)) - least);
            top[n] = most >= least ? 1 + quint64(most - least) : 0;
        } else {
            // The distinct texts by their number in the store, then their ranks.
            std::vector<quint32> slotOf(layout.textNumbers(), 0); // number -> 1 + place in numbers
            std::vector<quint32> numbers;
            for (size_t i = 0; i < count; ++i) {
                const DataSetRow *r = rows[i];
                const auto tag = layout.tag(r, f);
                if (tag == RowLayout::Boxed)
                    return false;
                if (tag == RowLayout::Null) {
                    rank[i] = 0;
                    continue;
                }
                const quint32 number = layout.textNumber(r, f);
                if (!slotOf[number]) {
                    numbers.push_back(number);
                    slotOf[number] = quint32(numbers.size());
                }
                rank[i] = slotOf[number];
            }
            const Qt::CaseSensitivity cs = key.ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
            auto text = [&](quint32 place) -> const QString & { return layout.text(numbers[place]); };
            std::vector<quint32> byText(numbers.size());
            for (size_t i = 0; i < byText.size(); ++i)
                byText[i] = quint32(i);
            std::sort(byText.begin(), byText.end(), [&](quint32 a, quint32 b) { return QString::compare(text(a), text(b), cs) < 0; });
            // Texts that compare equal share a rank.
            std::vector<quint32> rankOf(numbers.size() + 1, 0);
            quint32 next = 0;
            for (size_t i = 0; i < byText.size(); ++i) {
                if (i == 0 || QString::compare(text(byText[i - 1]), text(byText[i]), cs) != 0)
                    ++next;
                rankOf[byText[i] + 1] = next;
            }
            for (quint64 &x : rank)
                x = rankOf[x];
            top[n] = next;
        }
        if (key.desc)
            for (quint64 &x : rank)
                x = top[n] - x;
    }
    int bits = std::bit_width(count);
    for (const quint64 t : top)
        bits += std::bit_width(t);
    const bool inOrder = std::is_sorted(rows.begin(), rows.end(), [](const DataSetRow *a, const DataSetRow *b) { return a->order < b->order; });
    if (bits <= 64 && inOrder) {
        std::vector<quint64> packed(count);
        for (size_t i = 0; i < count; ++i) {
            quint64 x = 0;
            for (size_t n = 0; n < keys.size(); ++n)
                x = (x << std::bit_width(top[n])) | ranks[n][i];
            packed[i] = (x << std::bit_width(count)) | i;
        }
        ranks.clear();
        radixSort(packed, bits);
        const quint64 place = (quint64(1) << std::bit_width(count)) - 1;
        std::vector<DataSetRow *> from(rows);
        for (size_t i = 0; i < count; ++i)
            rows[i] = from[packed[i] & place];
        return true;
    }
    struct Entry {
        std::array<quint64, kMaxKeys> k{};
        double order;
        DataSetRow *row;
    };
    std::vector<Entry> entries(count);
    for (size_t i = 0; i < count; ++i) {
        for (size_t n = 0; n < keys.size(); ++n)
            entries[i].k[n] = ranks[n][i];
        entries[i].order = rows[i]->order;
        entries[i].row = rows[i];
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.k != b.k)
            return a.k < b.k;
        return a.order < b.order;
    });
    for (size_t i = 0; i < count; ++i)
        rows[i] = entries[i].row;
    return true;
}

// Puts rows in their unindexed order. A table opened in an index's order
// holds its rows as the store gave them, numbered in the index's order, so
// every cursor without an index (a private cursor made for one look) sorts
// them: by their numbers alone, read once each, instead of comparing rows
// that lie all over the table's memory. Whole, distinct numbers (those of an
// open, and of rows added at the end) are placed straight where they go.
void sortByOrder(std::vector<DataSetRow *> &rows)
{
    const size_t count = rows.size();
    std::vector<std::pair<double, DataSetRow *>> keyed(count);
    double least = std::numeric_limits<double>::max(), most = std::numeric_limits<double>::lowest();
    bool whole = true;
    for (size_t i = 0; i < count; ++i) {
        const double o = rows[i]->order;
        keyed[i] = {o, rows[i]};
        least = std::min(least, o);
        most = std::max(most, o);
        whole = whole && o == std::floor(o);
    }
    if (count > 0 && whole && most - least < 2.0 * double(count)) {
        std::vector<DataSetRow *> place(size_t(most - least) + 1, nullptr);
        bool distinct = true;
        for (const auto &[o, r] : keyed) {
            DataSetRow *&at = place[size_t(o - least)];
            if (at) {
                distinct = false;
                break;
            }
            at = r;
        }
        if (distinct) {
            size_t n = 0;
            for (DataSetRow *r : place)
                if (r)
                    rows[n++] = r;
            return;
        }
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < count; ++i)
        rows[i] = keyed[i].second;
}

} // namespace

void DataSet::rebuildSorted()
{
    m_sorted.clear();
    m_sorted.reserve(m_table->rows.size());
    m_sorted.assign(m_table->rows.begin(), m_table->rows.end());
    // Rows a store read in the index's order (ORDER BY) need no sort: one
    // look along them costs far less.
    const auto less = [this](const DataSetRow *a, const DataSetRow *b) { return lessRow(a, b); };
    if (!std::is_sorted(m_sorted.begin(), m_sorted.end(), less)) {
        // Many rows sort faster by ranks than by comparing their values.
        constexpr size_t kRankFrom = 4096;
        std::vector<RankKey> keys;
        for (const IndexKey &k : m_index)
            keys.push_back({k.field, k.desc, k.ci});
        if (m_index.empty())
            sortByOrder(m_sorted);
        else if (m_sorted.size() < kRankFrom || !sortByRanks(m_table->layout, keys, m_sorted))
            std::sort(m_sorted.begin(), m_sorted.end(), less);
    }
    m_sortedValid = true;
}

void DataSet::rebuildView(bool keepCurrent)
{
    if (!m_table)
        return;
    m_masterValues = currentMasterValues();
    const bool link = linkActive() && m_masterValues.size() == m_detailIdx.size();
    const bool filterOn = m_filtered && m_filterExpr;
    // Without an index the rows' order is their order numbers: a filter's
    // few rows are picked from the table and put in that order, cheaper
    // than listing a large table's rows in order first.
    const bool pickFromTable = !m_sortedValid && m_index.empty() && filterOn && !link;
    if (!m_sortedValid && !pickFromTable)
        rebuildSorted();
    const std::vector<DataSetRow *> &walked = pickFromTable ? m_table->rows : m_sorted;
    auto lo = walked.begin(), hi = walked.end();
    bool checkLink = link;
    if (link && m_rangeByIndex) {
        const int n = int(m_detailIdx.size());
        QVarLengthArray<SearchKey, 4> keys;
        for (int i = 0; i < n; ++i)
            keys.append(SearchKey(m_table->layout, m_index[size_t(i)].field, m_masterValues[size_t(i)]));
        const SearchKey *k0 = keys.constData();
        lo = std::lower_bound(walked.begin(), walked.end(), k0,
                              [&](const DataSetRow *r, const SearchKey *k) { return compareKeys(r, k, n) < 0; });
        hi = std::upper_bound(lo, walked.end(), k0,
                              [&](const SearchKey *k, const DataSetRow *r) { return compareKeys(r, k, n) > 0; });
        checkLink = false;
    }
    DataSetRow *keep = keepCurrent ? m_cur : nullptr;
    m_view.clear();
    // A filter that reads one text field only ("ActionID = '1007919'", the
    // tiles' versions) answers alike for every row with that text: it is
    // asked once per text of the table's store, not once per row.
    const RowLayout &layout = m_table->layout;
    const int textField = filterOn ? m_filterExpr->onlyTextOf() : -1;
    const bool byText = textField >= 0 && layout.stored(textField) && layout.kind(textField) == SlotKind::Text;
    std::vector<qint8> answers; // per text number: -1 not asked yet, else 0 or 1
    qint8 nullAnswer = -1;
    if (byText)
        answers.assign(layout.textNumbers(), -1);
    const auto matches = [&](const DataSetRow *r) {
        if (!byText)
            return filterMatches(r);
        qint8 *answer = nullptr;
        switch (layout.tag(r, textField)) {
        case RowLayout::Native: answer = &answers[layout.textNumber(r, textField)]; break;
        case RowLayout::Null: answer = &nullAnswer; break;
        default: return filterMatches(r);
        }
        if (*answer < 0)
            *answer = filterMatches(r) ? 1 : 0;
        return *answer == 1;
    };
    if (!checkLink && !filterOn) {
        m_view.assign(lo, hi);
    } else {
        for (auto it = lo; it != hi; ++it) {
            // The rows ahead are fetched while this one is looked at: in
            // index order they lie anywhere in the table's memory.
            if (hi - it > 8) {
                const char *ahead = reinterpret_cast<const char *>(*(it + 8));
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
            }
            const DataSetRow *r = *it;
            if (checkLink && !masterMatch(r))
                continue;
            if (filterOn && !matches(r))
                continue;
            m_view.push_back(*it);
        }
    }
    if (pickFromTable) {
        const auto byOrder = [](const DataSetRow *a, const DataSetRow *b) { return a->order < b->order; };
        if (!std::is_sorted(m_view.begin(), m_view.end(), byOrder))
            std::sort(m_view.begin(), m_view.end(), byOrder);
    }
    int pos = m_view.empty() ? -1 : 0;
    if (keep) {
        auto it = std::find(m_view.begin(), m_view.end(), keep);
        if (it != m_view.end())
            pos = int(it - m_view.begin());
    }
    setCurrent(pos);
    if (!keep || pos < 0 || m_view[size_t(pos)] != keep) {
        m_bof = true;
        m_eof = m_view.empty();
    }
    emitReset();
}

void DataSet::setIndexFieldNames(const QString &fields)
{
    const QString oldF = m_indexFieldNames, oldN = m_indexName;
    m_indexFieldNames = fields;
    m_indexName.clear();
    if (!active())
        return;
    checkBrowseMode();
    const std::vector<IndexKey> before = m_index;
    try {
        resolveIndex();
    } catch (...) {
        m_indexFieldNames = oldF;
        m_indexName = oldN;
        resolveIndex();
        throw;
    }
    resolveMasterLink();
    if (!sameIndex(before, m_index, [this](int f) { return m_table->defs[f].isCalculated(); }))
        m_sortedValid = false;
    rebuildView(true);
    emitCurrent();
}

QString DataSet::indexFieldNames() const
{
    if (!m_indexName.isEmpty()) {
        for (const IndexDef &d : m_indexDefs)
            if (d.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
                return d.fields;
    }
    return m_indexFieldNames;
}

void DataSet::addIndex(const QString &name, const QString &fields, IndexOptions options, const QString &descFields,
                       const QString &caseInsFields)
{
    IndexDef d{name, fields, descFields, caseInsFields, options};
    auto it = std::find_if(m_indexDefs.begin(), m_indexDefs.end(),
                           [&](const IndexDef &x) { return x.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (it != m_indexDefs.end())
        *it = d;
    else
        m_indexDefs.push_back(d);
}

void DataSet::setIndexName(const QString &name)
{
    if (!name.isEmpty()) {
        auto it = std::find_if(m_indexDefs.begin(), m_indexDefs.end(),
                               [&](const IndexDef &x) { return x.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == m_indexDefs.end())
            raise(QStringLiteral("Index '%1' not found").arg(name));
    }
    m_indexName = name;
    m_indexFieldNames.clear();
    if (!active())
        return;
    checkBrowseMode();
    const std::vector<IndexKey> before = m_index;
    resolveIndex();
    resolveMasterLink();
    if (!sameIndex(before, m_index, [this](int f) { return m_table->defs[f].isCalculated(); }))
        m_sortedValid = false;
    rebuildView(true);
    emitCurrent();
}

int DataSet::searchView(const QString &keyFields, const QVariantList &keyValues, LocateOptions options) const
{
    checkActive();
    const QList<int> f = fieldIndexes(keyFields);
    if (f.isEmpty() || f.size() != keyValues.size())
        raise(QStringLiteral("locate on '%1' needs %2 value(s), got %3").arg(keyFields).arg(f.size()).arg(keyValues.size()));
    const FieldDefList &d = m_table->defs;
    const RowLayout &l = m_table->layout;
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    const bool partial = options.testFlag(LocateOption::PartialKey);
    const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QVarLengthArray<QVariant, 4> keys(f.size());
    for (int i = 0; i < f.size(); ++i) {
        const FieldDef &fd = d[f[i]];
        const QVariant &given = keyValues[i];
        if (fd.type == FieldType::String) {
            if (given.typeId() == QMetaType::QString)
                keys[i] = given;
            else if (given.isValid())
                keys[i] = QVariant(given.toString());
        } else if (!coerceValue(fd, given, keys[i])) {
            return -1; // a value that cannot be in this field matches nothing
        }
    }
    auto rowMatches = [&](const DataSetRow *r) {
        for (int i = 0; i < f.size(); ++i) {
            const int fi = f[i];
            const QVariant &key = keys[i];
            if (d[fi].type == FieldType::String && key.isValid()) {
                const QString &k = *static_cast<const QString *>(key.constData());
                // A NULL text matches an empty key.
                const bool native = l.stored(fi) && l.tag(r, fi) == RowLayout::Native && l.kind(fi) == SlotKind::Text;
                const QVariant v = native ? QVariant() : rowValue(r, fi);
                const QString other = native || !v.isValid() ? QString() : v.toString();
                const QString &s = native ? l.textAt(r, fi) : other;
                if (partial ? !s.startsWith(k, cs) : compareTexts(s, k, ci) != 0)
                    return false;
            } else if (compareRowKey(r, fi, key, ci) != 0) {
                return false;
            }
        }
        return true;
    };
    // With an index that starts with the key fields, search it.
    bool useIndex = !partial && int(m_index.size()) >= f.size();
    for (int i = 0; useIndex && i < f.size(); ++i) {
        const IndexKey &k = m_index[size_t(i)];
        if (k.field != f[i] || (d[k.field].type == FieldType::String && k.ci != ci))
            useIndex = false;
    }
    // An empty text matches NULL too, which the index keeps apart from it:
    // the index is searched for each, and the first in the view is taken.
    QVarLengthArray<int, 4> empty;
    for (int i = 0; useIndex && i < f.size(); ++i)
        if (d[f[i]].type == FieldType::String && keys[i].isValid() && static_cast<const QString *>(keys[i].constData())->isEmpty())
            empty.append(i);
    if (empty.size() > 2)
        useIndex = false;
    if (useIndex) {
        const int n = f.size();
        const QVariant null;
        int first = -1;
        for (int nulls = 0; nulls < (1 << empty.size()); ++nulls) {
            QVarLengthArray<SearchKey, 4> search;
            for (int i = 0; i < n; ++i)
                search.append(SearchKey(l, f[i], keys[i]));
            for (int e = 0; e < empty.size(); ++e)
                if (nulls & (1 << e))
                    search[empty[e]] = SearchKey(l, f[empty[e]], null);
            const int at = lowerBound(m_view, search.constData(), n);
            if (at < int(m_view.size()) && rowMatches(m_view[size_t(at)]) && (first < 0 || at < first))
                first = at;
        }
        return first;
    }
    for (size_t i = 0; i < m_view.size(); ++i)
        if (rowMatches(m_view[i]))
            return int(i);
    return -1;
}

bool DataSet::locate(const QString &keyFields, const QVariantList &keyValues, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const int found = searchView(keyFields, keyValues, options);
    if (found < 0)
        return false;
    setCurrent(found);
    m_eof = m_bof = false;
    afterMove(true);
    return true;
}

QVariant DataSet::lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultFields)
{
    checkActive();
    const QList<int> res = fieldIndexes(resultFields);
    const int found = searchView(keyFields, keyValues, {});
    if (found < 0)
        return QVariant();
    const DataSetRow *r = m_view[size_t(found)];
    if (res.size() == 1)
        return rowValue(r, res.first());
    QVariantList l;
    for (int i : res)
        l << rowValue(r, i);
    return l;
}

} // namespace trv

// Filters: parsing the filter text and matching rows against it.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSetTable.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"

#include <utility>

namespace trv {

namespace {

// A stored row as the filter reads it: numbers straight from their slots.
struct StoredRow final : FilterRow {
    using Calc = const QVariant *(*)(const DataSet &, const DataSetRow *);
    // References and the row pointer are borrowed, not owned: a StoredRow is built on the stack
    // for one matches() call and must not outlive the dataset, its layout or the row.
    const DataSet &ds;
    const RowLayout &l;
    const DataSetRow *r;
    Calc calc; // every value of the row, calculated ones computed
    StoredRow(const DataSet &d, const RowLayout &layout, const DataSetRow *row, Calc c) : ds(d), l(layout), r(row), calc(c) {}
    QVariant value(int f) const override { return l.stored(f) ? l.value(r, f) : calc(ds, r)[f]; }
    bool number(int f, double &out) const override
    {
        // Natively stored ints, doubles and bools are read without building a QVariant. Boxed
        // values, other kinds and calculated fields go through value() and filterNumber, and a
        // null gives false with out untouched.
        if (l.stored(f)) {
            switch (l.tag(r, f)) {
            case RowLayout::Null: return false;
            case RowLayout::Native:
                switch (l.kind(f)) {
                case SlotKind::Int: out = l.intAt(r, f); return true;
                case SlotKind::Double: out = l.doubleAt(r, f); return true;
                // True reads as -1, not 1, so a numeric test in a filter has to expect -1.
                case SlotKind::Bool: out = l.boolAt(r, f) ? -1 : 0; return true;
                default: break;
                }
                break;
            case RowLayout::Boxed: break;
            }
        }
        return filterNumber(value(f), out);
    }
    bool isNull(int f) const override { return l.stored(f) ? l.isNull(r, f) : !calc(ds, r)[f].isValid(); }
};

} // namespace

// Needs both m_table and m_filterExpr to be set; passes() checks the expression before it calls
// here.
bool DataSet::filterMatches(const DataSetRow *r) const
{
    const StoredRow row(*this, m_table->layout, r, [](const DataSet &ds, const DataSetRow *x) { return ds.rowValues(x); });
    return m_filterExpr->matches(row);
}

// Rebuilds the expression from m_filterText. A blank text, or one that does not parse, leaves
// m_filterExpr null, and passes() then applies no filter test.
void DataSet::resolveFilter()
{
    m_filterExpr.reset();
    m_filterError.clear();
    if (!m_table || m_filterText.trimmed().isEmpty())
        return;
    QString err;
    m_filterExpr = FilterExpr::parse(m_filterText, m_table->defs, &err);
    if (!m_filterExpr) {
        m_filterError = name() + QStringLiteral(": ") + err;
        logError(name() + QStringLiteral(".Filter"), m_filterError);
    }
}

bool DataSet::passes(const DataSetRow *r) const
{
    if (!masterMatch(r))
        return false;
    if (m_filtered && m_filterExpr && !filterMatches(r))
        return false;
    return true;
}

// On an active dataset the text is parsed into a local first, so a bad text returns false and
// leaves the previous text and expression in force. On an inactive one the text is only stored,
// unparsed, and the result is true.
bool DataSet::setFilter(const QString &text)
{
    if (active()) {
        checkBrowseMode();
        std::unique_ptr<FilterExpr> e;
        if (!text.trimmed().isEmpty()) {
            QString err;
            e = FilterExpr::parse(text, m_table->defs, &err);
            if (!e) {
                m_filterError = name() + QStringLiteral(": ") + err;
                logError(name() + QStringLiteral(".Filter"), m_filterError);
                return false;
            }
        }
        m_filterError.clear();
        m_filterText = text;
        m_filterExpr = std::move(e);
        // The expression affects the view only while filtering is switched on, so otherwise no
        // rebuild is needed.
        if (m_filtered) {
            rebuildView(false);
            afterMove(true);
        }
        return true;
    }
    m_filterText = text;
    m_filterError.clear();
    return true;
}

void DataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (!active())
        return;
    checkBrowseMode();
    rebuildView(false);
    afterMove(true);
}

} // namespace trv

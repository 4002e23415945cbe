// How a cursor hears of changes to the rows it shares with its clones, and
// how it tells the views on it (grids, lists), unless controls are off.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSetTable.h"

#include <algorithm>

namespace trv {

// Calls nest: each needs its own enableControls, and signals resume when the count is back at
// zero.
void DataSet::disableControls() { ++m_controlsOff; }

void DataSet::enableControls()
{
    if (m_controlsOff == 0)
        return;
    // However many changes were held back, the views get one full reset and the current position.
    if (--m_controlsOff == 0 && m_pendingReset) {
        m_pendingReset = false;
        emit viewReset();
        emit currentChanged(m_pos);
    }
}

void DataSet::emitReset()
{
    if (m_controlsOff > 0) {
        m_pendingReset = true;
        return;
    }
    emit viewReset();
}

void DataSet::emitChanged(int row)
{
    if (m_controlsOff > 0) {
        m_pendingReset = true;
        return;
    }
    emit rowChanged(row);
}

void DataSet::viewInsert(int pos, DataSetRow *r)
{
    // Read once, so that the two signals stay paired even if a handler of the first one switches
    // controls off or on.
    const bool quiet = m_controlsOff > 0;
    if (quiet)
        m_pendingReset = true;
    else
        emit rowsAboutToBeInserted(pos, pos);
    m_view.insert(m_view.begin() + pos, r);
    if (!quiet)
        emit rowsInserted(pos, pos);
}

void DataSet::viewErase(int pos)
{
    const bool quiet = m_controlsOff > 0;
    if (quiet)
        m_pendingReset = true;
    else
        emit rowsAboutToBeRemoved(pos, pos);
    m_view.erase(m_view.begin() + pos);
    if (!quiet)
        emit rowsRemoved(pos, pos);
}

void DataSet::emitCurrent()
{
    if (m_controlsOff > 0) {
        m_pendingReset = true;
        return;
    }
    emit currentChanged(m_pos);
}

void DataSet::rowAdded(DataSetRow *r)
{
    // m_sorted takes the row whether or not it passes the filter and the master link; m_view takes
    // only rows that pass.
    if (m_sortedValid) {
        auto it = std::upper_bound(m_sorted.begin(), m_sorted.end(), r,
                                   [this](const DataSetRow *a, const DataSetRow *b) { return lessRow(a, b); });
        m_sorted.insert(it, r);
    }
    if (!passes(r))
        return;
    auto it = std::upper_bound(m_view.begin(), m_view.end(), r,
                               [this](const DataSetRow *a, const DataSetRow *b) { return lessRow(a, b); });
    const int pos = int(it - m_view.begin());
    viewInsert(pos, r);
    if (!m_cur) {
        setCurrent(0);
        m_eof = m_bof = false;
    } else if (pos <= m_pos) {
        ++m_pos;
    }
}

// Returns the position of r in vec, or -1. With old given, r already holds its new values while
// vec is still ordered by the old ones; comparing r directly could mislead the binary search, so
// old stands in for it.
int DataSet::findRow(std::vector<DataSetRow *> &vec, DataSetRow *r, const DataSetRow *old) const
{
    if (old) {
        // Search by the values the row was sorted with (orders are unique).
        // The stand-in is compared with the rows, never itself found.
        auto it = std::lower_bound(vec.begin(), vec.end(), old, [this, r, old](const DataSetRow *a, const DataSetRow *b) {
            return lessRow(a == r ? old : a, b);
        });
        if (it != vec.end() && *it == r)
            return int(it - vec.begin());
        // Sorted by the same order: had it been there, it would be here.
        if (!m_index.empty() || vec.size() > 4096)
            return -1;
    }
    // Reached without old values, or when the search missed in a dataset with no index and at most
    // 4096 rows: a plain scan by pointer.
    auto it = std::find(vec.begin(), vec.end(), r);
    return it != vec.end() ? int(it - vec.begin()) : -1;
}

// Moves a changed row to its new place in m_sorted and m_view, adds it to or removes it from the
// view as passes() decides, then repairs the cursor.
void DataSet::rowUpdated(DataSetRow *r, const DataSetRow *oldValues)
{
    auto less = [this](const DataSetRow *a, const DataSetRow *b) { return lessRow(a, b); };
    // Only r has changed and the other rows are still in order, so comparing it with its two
    // neighbours is enough.
    auto inPlace = [&](const std::vector<DataSetRow *> &vec, int pos) {
        return (pos == 0 || less(vec[size_t(pos) - 1], r)) && (pos + 1 >= int(vec.size()) || less(r, vec[size_t(pos) + 1]));
    };
    if (m_sortedValid) {
        const int sp = findRow(m_sorted, r, oldValues);
        if (sp < 0 || !inPlace(m_sorted, sp)) {
            if (sp >= 0)
                m_sorted.erase(m_sorted.begin() + sp);
            auto it = std::upper_bound(m_sorted.begin(), m_sorted.end(), r, less);
            m_sorted.insert(it, r);
        }
    }
    // The row was in the view when it passed before the change.
    int oldPos = -1;
    // Tries the cursor's position first, which avoids a search when the current row is the one
    // changed.
    if (m_pos >= 0 && m_pos < int(m_view.size()) && m_view[size_t(m_pos)] == r)
        oldPos = m_pos;
    else
        oldPos = findRow(m_view, r, oldValues);
    const bool now = passes(r);
    int newPos = -1;
    if (oldPos >= 0 && now && inPlace(m_view, oldPos)) {
        newPos = oldPos; // still in its place
        emitChanged(oldPos);
    } else {
        // The row is taken out before its new place is searched, since upper_bound needs the
        // remaining rows in order and the position must not count the old slot.
        if (oldPos >= 0)
            viewErase(oldPos);
        if (now) {
            auto it = std::upper_bound(m_view.begin(), m_view.end(), r, less);
            newPos = int(it - m_view.begin());
            viewInsert(newPos, r);
        }
    }
    if (m_cur == r && newPos < 0) {
        // The row left this view: the next row takes its place.
        setCurrent(std::min(oldPos, int(m_view.size()) - 1));
        if (m_view.empty())
            m_eof = m_bof = true;
        notifyDetails(false);
    } else {
        // Moving another row may have shifted the current one, so its position is looked up again.
        syncCurrentFromRow();
        if (!m_cur && !m_view.empty())
            setCurrent(0);
        // The cursor may not have moved, but the linked values in its row may have changed, so the
        // details compare them again.
        if (m_cur == r)
            notifyDetails(false);
    }
}

void DataSet::rowDeleted(DataSetRow *r)
{
    if (m_sortedValid) {
        // Looks for the pointer instead of using the sort order, so the row's values play no part.
        auto it = std::find(m_sorted.begin(), m_sorted.end(), r);
        if (it != m_sorted.end())
            m_sorted.erase(it);
    }
    auto it = std::find(m_view.begin(), m_view.end(), r);
    if (it == m_view.end())
        return;
    const int pos = int(it - m_view.begin());
    viewErase(pos);
    // The row being edited is gone, so its buffer is discarded without posting.
    if (m_editRow == r) {
        m_buf.clear();
        m_editRow = nullptr;
        m_state = DataSetState::Browse;
    }
    if (m_cur == r) {
        // The next row moves up into the place; if the last of 5 rows was deleted, position 4
        // becomes 3.
        setCurrent(std::min(pos, int(m_view.size()) - 1));
        if (m_view.empty())
            m_eof = m_bof = true;
    } else if (pos < m_pos) {
        --m_pos;
    }
}

// Ends an edit whose row is no longer in the table, then rebuilds the view.
void DataSet::tableReset()
{
    if (m_editRow && !m_table->contains(m_editRow)) {
        m_buf.clear();
        m_editRow = nullptr;
        m_state = DataSetState::Browse;
    }
    // While this is false, rowAdded, rowUpdated and rowDeleted leave m_sorted alone.
    m_sortedValid = false;
    rebuildView(true);
    emitCurrent();
    notifyDetails(false);
}

} // namespace trv

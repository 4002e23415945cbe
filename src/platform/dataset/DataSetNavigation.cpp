// The cursor: the current row, moving it and the positions in the view.
#include "platform/dataset/DataSet.h"

#include <algorithm>

namespace trv {

// Keeps m_pos and m_cur in step. Only the upper end is clamped: position 7 of 5 rows becomes 4,
// and 0 in an empty view becomes -1 with a null row. It signals nothing and leaves m_bof and m_eof
// to the caller.
void DataSet::setCurrent(int pos)
{
    if (pos >= int(m_view.size()))
        pos = int(m_view.size()) - 1;
    m_pos = pos;
    m_cur = pos >= 0 ? m_view[size_t(pos)] : nullptr;
}

// Finds the current row again by pointer after the view has changed around it. If the row is gone,
// whatever now stands at the old position becomes current.
void DataSet::syncCurrentFromRow()
{
    if (!m_cur) {
        setCurrent(m_view.empty() ? -1 : std::max(0, m_pos));
        return;
    }
    if (m_pos >= 0 && m_pos < int(m_view.size()) && m_view[size_t(m_pos)] == m_cur)
        return;
    auto it = std::find(m_view.begin(), m_view.end(), m_cur);
    if (it != m_view.end())
        m_pos = int(it - m_view.begin());
    else
        setCurrent(std::max(0, m_pos));
}

// The order counts: calculated values are refreshed before views and details are told, and the
// scroll handler runs last, when the details have followed.
void DataSet::afterMove(bool fireScroll)
{
    calcCurrent();
    emitCurrent();
    notifyDetails(false);
    if (fireScroll)
        fire(afterScroll);
}

// An insert in which nothing was modified is cancelled rather than posted; an edit is posted
// either way.
void DataSet::checkBrowseMode()
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        if (m_modified || m_state == DataSetState::Edit)
            post();
        else
            cancel();
    }
}

void DataSet::first()
{
    checkActive();
    checkBrowseMode();
    setCurrent(m_view.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.empty();
    afterMove(true);
}

void DataSet::last()
{
    checkActive();
    checkBrowseMode();
    setCurrent(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
    afterMove(true);
}

// Reaching the last row does not set m_eof; only a further call does. A loop that runs until m_eof
// therefore still visits the last row.
void DataSet::next()
{
    checkActive();
    checkBrowseMode();
    if (m_pos >= 0 && m_pos + 1 < int(m_view.size())) {
        setCurrent(m_pos + 1);
        m_bof = m_eof = false;
        afterMove(true);
    } else {
        m_eof = true;
    }
}

void DataSet::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_pos > 0) {
        setCurrent(m_pos - 1);
        m_bof = m_eof = false;
        afterMove(true);
    } else {
        m_bof = true;
    }
}

int DataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty() || distance == 0)
        return 0;
    int target = m_pos + distance;
    const int lastPos = int(m_view.size()) - 1;
    m_eof = m_bof = false;
    if (target > lastPos) {
        target = lastPos;
        m_eof = true;
    }
    if (target < 0) {
        target = 0;
        m_bof = true;
    }
    // Returns the distance really moved: from position 3 of 5 rows, a distance of 4 is cut to
    // position 4, sets m_eof and returns 1.
    const int moved = target - m_pos;
    if (moved != 0) {
        setCurrent(target);
        afterMove(true);
    }
    return moved;
}

int DataSet::recordCount() const { return active() ? int(m_view.size()) : 0; }

int DataSet::recNo() const { return m_pos + 1; }

void DataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty())
        return;
    // Out-of-range numbers are clamped, so 0 selects the first record.
    setCurrent(std::clamp(recNo - 1, 0, int(m_view.size()) - 1));
    m_eof = m_bof = false;
    afterMove(true);
}

QVariant DataSet::valueAt(int row, int field) const
{
    if (row < 0 || row >= int(m_view.size()) || field < 0 || field >= fieldCount())
        return {};
    return rowValue(m_view[size_t(row)], field);
}

} // namespace trv

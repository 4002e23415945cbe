// Editing: append, insert, edit, post, cancel and delete.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSetTable.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace trv {

// Moves a dataset between browsing and changing one record. append and edit fill m_buf, field
// values are changed there, and the stored rows stay as they are until post hands the buffer to
// the table; cancel throws it away. m_editRow remembers which row is edited and is null for a new
// one, while m_appendMode tells post whether a new row goes last or before the current one. remove
// deletes the current row from the table directly.
void DataSet::append()
{
    checkActive();
    checkBrowseMode();
    fire(beforeInsert);
    m_buf.assign(size_t(m_table->defs.size()), QVariant());
    m_editRow = nullptr;
    m_appendMode = true;
    m_modified = false;
    setState(DataSetState::Insert);
    // A new detail row takes the link values of the current master. This comes before onNewRecord,
    // so the handler sees them and can replace them.
    if (linkActive()) {
        const std::vector<QVariant> mv = currentMasterValues();
        for (size_t k = 0; k < mv.size() && k < m_detailIdx.size(); ++k)
            m_buf[size_t(m_detailIdx[k])] = mv[k];
    }
    try {
        calcRow(m_buf.data());
        fire(onNewRecord);
        fire(afterInsert);
    } catch (...) {
        // A handler that throws must not leave a half-started record, so the dataset leaves Insert
        // before the error goes on.
        cancel();
        throw;
    }
    emitCurrent();
    fire(afterScroll);
}

void DataSet::insert()
{
    append();
    // append sets the flag to true, so it can only be cleared afterwards.
    m_appendMode = false;
}

// Does nothing if a record is already being changed, and starts a new one if there is no current
// row.
void DataSet::edit()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (!m_cur) {
        append();
        return;
    }
    fire(beforeEdit);
    // Copied before the state changes: in Edit, activeValues would return m_buf itself.
    m_buf.assign(activeValues(), activeValues() + m_table->defs.size());
    m_editRow = m_cur;
    m_modified = false;
    setState(DataSetState::Edit);
    fire(afterEdit);
}

// Where the row just posted stands in the view, or -1. An appended row is
// nearly always last and an edited one nearly always where it was, so those
// places are tried first; a long list then posts in constant time.
int DataSet::viewPositionAfterPost(const DataSetRow *r, int oldPos) const
{
    const int n = int(m_view.size());
    if (n == 0)
        return -1;
    if (m_view[size_t(n - 1)] == r)
        return n - 1;
    if (oldPos >= 0 && oldPos < n && m_view[size_t(oldPos)] == r)
        return oldPos;
    // An index may have moved it anywhere; search from the back, where new rows gather.
    for (int i = n - 2; i >= 0; --i)
        if (m_view[size_t(i)] == r)
            return i;
    return -1;
}

// Checks and numbers the record, stores it and finds its place in the view. An error raised before
// the buffer is moved out leaves the record open for correction, except when the edited row is
// gone.
void DataSet::post()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    fire(beforePost);
    const FieldDefList &d = m_table->defs;
    for (int i = 0; i < d.size(); ++i)
        if (d[i].required && !d[i].isCalculated() && !m_buf[size_t(i)].isValid())
            raise(QStringLiteral("Field '%1' must have a value").arg(d[i].name));
    // Another cursor on the same table may have deleted the row during the edit. There is nothing
    // left to update, so the edit is dropped first.
    if (m_state == DataSetState::Edit && !m_table->contains(m_editRow)) {
        cancel();
        raise(QStringLiteral("Record not found or changed by another user"));
    }
    for (int i = 0; i < d.size(); ++i) {
        if (d[i].type != FieldType::AutoInc)
            continue;
        if (!m_buf[size_t(i)].isValid()) {
            // The counter is wider than int, so it can pass the limit unharmed: 2147483647 is
            // still given out, and the next request is refused.
            if (m_table->nextAutoInc > std::numeric_limits<int>::max())
                raise(QStringLiteral("Field '%1' has no number left to give").arg(d[i].name));
            m_buf[size_t(i)] = int(m_table->nextAutoInc++);
        } else if (m_buf[size_t(i)].toInt() >= m_table->nextAutoInc) {
            // A number set by hand pushes the counter on. With the counter at 10, a value of 25
            // makes it 26, while 7 leaves it at 10.
            m_table->nextAutoInc = qint64(m_buf[size_t(i)].toInt()) + 1;
        }
    }
    // Calculated again, as a field may depend on the number just given.
    calcRow(m_buf.data());
    // Position and current row are saved because storing the row can move the cursor.
    const int oldPos = m_pos;
    DataSetRow *prevCur = m_cur;
    DataSetRow *r;
    std::vector<QVariant> values = std::move(m_buf);
    m_buf.clear();
    const bool wasInsert = m_state == DataSetState::Insert;
    // Browse before the table tells the cursors, so they read the stored row.
    m_state = DataSetState::Browse;
    if (wasInsert) {
        double order = m_table->nextOrder;
        // Without an index, an inserted row goes halfway between its neighbours: orders 3 and 4
        // give 3.5. Before a first row of order 4, the missing neighbour counts as 3, which gives
        // 3.5 too. With an index the key decides, so nextOrder will do.
        if (!m_appendMode && prevCur && m_index.empty()) {
            if (!m_sortedValid)
                rebuildSorted();
            auto it = std::find(m_sorted.begin(), m_sorted.end(), prevCur);
            const double before = (it != m_sorted.end() && it != m_sorted.begin()) ? (*(it - 1))->order : prevCur->order - 1;
            order = (before + prevCur->order) / 2;
        }
        r = m_table->addRow(std::move(values), order);
    } else {
        r = m_editRow;
        m_table->updateRow(r, std::move(values));
    }
    m_editRow = nullptr;
    m_modified = false;
    const int at = viewPositionAfterPost(r, oldPos);
    // The row may be missing from the view, for instance when the filter hides it. After an insert
    // the cursor then returns to the former row, after an edit to the former position.
    if (at >= 0) {
        setCurrent(at);
    } else if (wasInsert) {
        m_cur = prevCur;
        syncCurrentFromRow();
    } else {
        setCurrent(std::max(0, oldPos));
    }
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    emit stateChanged();
    emitCurrent();
    notifyDetails(false);
    fire(afterPost);
}

void DataSet::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    m_buf.clear();
    m_editRow = nullptr;
    m_modified = false;
    setState(DataSetState::Browse);
    syncCurrentFromRow();
    emitCurrent();
    fire(afterCancel);
}

// A record still being inserted is not in the table, so dropping it is a plain cancel without
// delete events. An open edit is cancelled first, then its stored row is deleted.
void DataSet::remove()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_state == DataSetState::Edit)
        cancel();
    if (!m_cur)
        raise(QStringLiteral("Cannot perform this operation on an empty dataset"));
    fire(beforeDelete);
    const int oldPos = m_pos;
    m_table->deleteRow(m_cur);
    // The next row moves up into the old position. Deleting the last of five gives min(4, 3) = 3
    // and sets m_eof; deleting the only row gives -1.
    setCurrent(std::min(oldPos, int(m_view.size()) - 1));
    m_eof = m_view.empty() || oldPos >= int(m_view.size());
    m_bof = m_view.empty();
    afterMove(false);
    fire(afterDelete);
    fire(afterScroll);
}

void DataSet::appendRecord(const QVariantList &values)
{
    append();
    try {
        // Values go by field position. A calculated field skips its value but still uses up the
        // place, and surplus values are ignored.
        for (int i = 0; i < values.size() && i < fieldCount(); ++i)
            if (!fieldDefs()[i].isCalculated())
                setFieldValue(i, values[i]);
        post();
    } catch (...) {
        // Once post has stored the row the state is Browse, so an error from afterPost finds
        // nothing to cancel and the row stays.
        cancel();
        throw;
    }
}

} // namespace trv

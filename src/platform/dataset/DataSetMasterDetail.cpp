// Master-detail links: a detail dataset shows the rows that match its
// master's current row and follows the master's moves.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSetTable.h"
#include "platform/log/Log.h"

#include <algorithm>

namespace trv {

// Turns the detail field names into field indexes; an unknown name throws.
void DataSet::resolveMasterLink()
{
    m_detailIdx.clear();
    m_rangeByIndex = false;
    if (!m_master || !m_table)
        return;
    for (const QString &n : m_detailFieldNames)
        m_detailIdx.push_back(fieldIndexOrThrow(n));
    // The range can use the index only when its leading fields are the detail fields in the same
    // order. Detail fields A, B fit an index on A, B, C, but not one on B, A.
    if (m_index.size() >= m_detailIdx.size()) {
        m_rangeByIndex = true;
        for (size_t k = 0; k < m_detailIdx.size(); ++k)
            if (m_index[k].field != m_detailIdx[k])
                m_rangeByIndex = false;
    }
}

bool DataSet::linkActive() const
{
    return m_master && m_master->active() && !m_detailIdx.empty();
}

// Gives one value for each detail field, in the order of m_detailIdx, converted to the detail
// field's type so that it can be compared with stored rows. A master field that is not found, or a
// master without values, contributes an invalid QVariant; a value that cannot be converted is kept
// as it is.
std::vector<QVariant> DataSet::currentMasterValues() const
{
    std::vector<QVariant> out;
    if (!linkActive())
        return out;
    const QVariant *mv = m_master->activeValues();
    for (size_t k = 0; k < m_detailIdx.size(); ++k) {
        const int mi = indexOfField(m_master->fieldDefs(), m_masterFieldNames.value(int(k)));
        QVariant v;
        if (mi >= 0 && mv)
            v = mv[mi];
        QVariant conv;
        if (!coerceValue(m_table->defs[m_detailIdx[k]], v, conv))
            conv = v;
        out.push_back(conv);
    }
    return out;
}

// Compares with the remembered m_masterValues, not with the master's live row. Without an active
// link, or while the number of remembered values differs from the number of links, every row
// matches.
bool DataSet::masterMatch(const DataSetRow *r) const
{
    if (!linkActive() || m_masterValues.size() != m_detailIdx.size())
        return true;
    for (size_t k = 0; k < m_detailIdx.size(); ++k)
        if (compareRowKey(r, m_detailIdx[k], m_masterValues[k], false) != 0)
            return false;
    return true;
}

void DataSet::setMasterSource(DataSet *master, const QString &masterFields, const QString &detailFields)
{
    if (master == this)
        raise(QStringLiteral("a dataset cannot be its own master"));
    if (m_master) {
        auto &v = m_master->m_details;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    m_master = master;
    m_masterFieldNames = master ? splitNames(masterFields) : QStringList();
    m_detailFieldNames = master ? splitNames(detailFields.isEmpty() ? masterFields : detailFields) : QStringList();
    // By now the old master has been left, so a mismatch ends with no link at all rather than with
    // the previous one.
    if (m_master && m_masterFieldNames.size() != m_detailFieldNames.size()) {
        m_master = nullptr;
        m_masterFieldNames.clear();
        m_detailFieldNames.clear();
        raise(QStringLiteral("master fields '%1' and detail fields '%2' differ in number").arg(masterFields, detailFields));
    }
    if (m_master)
        m_master->m_details.push_back(this);
    if (!active())
        return;
    checkBrowseMode();
    try {
        resolveMasterLink();
    } catch (...) {
        // resolveMasterLink can throw only after its check for a master, so m_master is set here.
        // The link is undone, then resolved again without a master so that the view shows unlinked
        // rows before the error goes on.
        m_master->m_details.pop_back();
        m_master = nullptr;
        m_masterFieldNames.clear();
        m_detailFieldNames.clear();
        resolveMasterLink();
        rebuildView(false);
        throw;
    }
    rebuildView(false);
    afterMove(true);
}

void DataSet::notifyDetails(bool force)
{
    // Iterates over a copy, because a handler run by masterChanged may link or unlink details and
    // so change m_details.
    const auto ds = m_details;
    for (DataSet *d : ds)
        d->masterChanged(force);
}

// Without force, nothing happens when the link values are unchanged, which spares the detail a
// rebuild and a lost position when its master merely moves between rows with equal keys.
void DataSet::masterChanged(bool force)
{
    if (!active())
        return;
    const std::vector<QVariant> now = currentMasterValues();
    if (!force && now.size() == m_masterValues.size()) {
        bool same = true;
        const FieldDefList &d = m_table->defs;
        for (size_t k = 0; k < now.size() && same; ++k) {
            // Validity is compared separately, so a null and a real value count as different
            // whatever compareFieldValues makes of them.
            if (now[k].isValid() != m_masterValues[k].isValid() ||
                compareFieldValues(d[m_detailIdx[k]].type, now[k], m_masterValues[k], false) != 0)
                same = false;
        }
        if (same)
            return;
    }
    // A pending edit belongs to the old master row, so it is settled before the rebuild. If it
    // cannot be posted, it is logged and cancelled, and the master's move goes on.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        try {
            checkBrowseMode();
        } catch (const std::exception &e) {
            logException(name() + QStringLiteral(".MasterChanged/Post"), e);
            cancel();
        }
    }
    rebuildView(false);
    // Runs inside the master's move or post: a failing handler here must not
    // leave the other cursors half updated.
    try {
        afterMove(true);
    } catch (const std::exception &e) {
        logException(name() + QStringLiteral(".MasterChanged/AfterScroll"), e);
    }
}

} // namespace trv

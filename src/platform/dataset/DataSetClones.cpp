// Clones: further cursors on the same rows and change log.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSetTable.h"

#include <algorithm>

namespace trv {

std::unique_ptr<DataSet> DataSet::clone(bool reset, QObject *parent) const
{
    auto c = std::make_unique<DataSet>(name() + QStringLiteral("Clone"), parent);
    c->cloneCursor(*this, reset);
    return c;
}

std::unique_ptr<DataSet> DataSet::cloneFiltered(const QString &filter, QObject *parent) const
{
    auto c = std::make_unique<DataSet>(name() + QStringLiteral("Clone"), parent);
    c->cloneCursor(*this, true, &filter);
    if (!c->m_filterError.isEmpty())
        c->raise(c->m_filterError);
    return c;
}

void DataSet::cloneCursor(const DataSet &source, bool reset) { cloneCursor(source, reset, nullptr); }

void DataSet::cloneCursor(const DataSet &source, bool reset, const QString *filter)
{
    if (!source.active())
        source.raise(QStringLiteral("cannot clone a closed dataset"));
    close();
    m_defs = source.m_table->defs;
    m_persistentFields = true;
    m_keyFieldName = source.m_keyFieldName;
    m_provider = source.m_table->provider;
    if (!reset) {
        m_indexDefs = source.m_indexDefs;
        m_indexName = source.m_indexName;
        m_indexFieldNames = source.m_indexFieldNames;
        m_filterText = source.m_filterText;
        m_filtered = source.m_filtered;
        if (m_master) {
            auto &v = m_master->m_details;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
        m_master = source.m_master;
        m_masterFieldNames = source.m_masterFieldNames;
        m_detailFieldNames = source.m_detailFieldNames;
        if (m_master)
            m_master->m_details.push_back(this);
    } else {
        m_indexName.clear();
        m_indexFieldNames.clear();
        m_filterText = filter ? *filter : QString();
        m_filtered = filter != nullptr;
        setMasterSource(nullptr);
    }
    attach(source.m_table);
    m_isClone = true;
    m_state = DataSetState::Browse;
    buildFields();
    resolveIndex();
    resolveFilter();
    resolveMasterLink();
    // A cursor in its source's order takes the source's sorted rows: the
    // same rows in the same order (ties go by row order in both), without
    // sorting a large table again for every cursor.
    const auto sameKey = [](const IndexKey &a, const IndexKey &b) {
        return a.field == b.field && a.desc == b.desc && a.ci == b.ci;
    };
    // A filtered cursor without an index picks its rows from the table
    // (rebuildView): it needs no list of them all.
    m_sortedValid = source.m_sortedValid && source.m_table == m_table && m_table->notifying == 0
                    && !(m_index.empty() && m_filtered && m_filterExpr)
                    && std::equal(m_index.begin(), m_index.end(), source.m_index.begin(), source.m_index.end(), sameKey);
    if (m_sortedValid)
        m_sorted = source.m_sorted;
    rebuildView(false);
    emit stateChanged();
    afterMove(true);
}

bool DataSet::isClone() const { return m_isClone; }

} // namespace trv

// The dataset's life and its handlers. The rest of the class lives in files
// named for what it does: DataSetFields, DataSetOpen, DataSetNavigation,
// DataSetSortedViews, DataSetFilter, DataSetMasterDetail, DataSetClones,
// DataSetEditing, DataSetNotifications and DataSetChangeLog.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"

#include <algorithm>

namespace trv {

// Sets up and tears down a dataset and holds the helpers its other methods share. The name lives
// in QObject's objectName, and raise puts it in front of each error message. fire runs the event
// handlers, and setState announces state changes.
DataSet::DataSet(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

DataSet::~DataSet()
{
    // Master and details hold raw pointers to each other, so both directions are cut here;
    // otherwise a surviving dataset would keep a dangling pointer.
    for (DataSet *d : m_details)
        if (d->m_master == this)
            d->m_master = nullptr;
    if (m_master) {
        auto &v = m_master->m_details;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    detach();
}

void DataSet::raise(const QString &message, const QString &cls) const
{
    // An unnamed dataset reports as "DataSet: message".
    const QString n = name().isEmpty() ? QStringLiteral("DataSet") : name();
    throw Error(cls, n + QStringLiteral(": ") + message);
}

void DataSet::clearHandlers()
{
    afterOpen = beforeClose = afterClose = nullptr;
    beforeInsert = afterInsert = onNewRecord = nullptr;
    beforeEdit = afterEdit = nullptr;
    beforePost = afterPost = afterCancel = nullptr;
    beforeDelete = afterDelete = nullptr;
    afterScroll = onCalcFields = afterApplyUpdates = nullptr;
    onReconcileError = nullptr;
}

void DataSet::fire(const Handler &h)
{
    if (!h)
        return;
    // The destructor lowers the count even when the handler throws; a handler that fires another
    // brings m_inHandler to 2.
    struct Guard {
        int &n;
        explicit Guard(int &x) : n(x) { ++n; }
        ~Guard() { --n; }
    } g(m_inHandler);
    h(*this);
}

void DataSet::checkActive() const
{
    if (!active())
        raise(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::setState(DataSetState s)
{
    if (m_state == s)
        return;
    // Stored before the signal, so directly connected slots already read the new state.
    m_state = s;
    emit stateChanged();
}

} // namespace trv

/*
 * Keeps the monitor's lines in m_lines while views see just the first m_shown of them. addLines
 * appends and schedules one flush; flush publishes the new tail in one insertion and then trims
 * the front. Row counts change between the begin and end calls, as Qt's model contract demands.
 */
#include "bus/BusMonitorModel.h"

#include <QTimer>

TBusMonitorModel::TBusMonitorModel(int keep, QObject *parent) : QAbstractListModel(parent), m_keep(std::max(0, keep))
{
    setObjectName(QStringLiteral("BusMonitorModel"));
}

int TBusMonitorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

QVariant TBusMonitorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_shown)
        return QVariant();
    // The monitor is narrow: a line's whole text shows where the pointer rests.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_lines[size_t(index.row())];
    return QVariant();
}

void TBusMonitorModel::addLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    // One pending flush serves every addLines call made before it runs.
    if (!m_flushQueued) {
        m_flushQueued = true;
        if (m_flushDelay > 0)
            QTimer::singleShot(m_flushDelay, this, &TBusMonitorModel::flush);
        else
            QMetaObject::invokeMethod(this, &TBusMonitorModel::flush, Qt::QueuedConnection);
    }
}

void TBusMonitorModel::flush()
{
    m_flushQueued = false;
    const int total = int(m_lines.size());
    if (total > m_shown) {
        beginInsertRows(QModelIndex(), m_shown, total - 1);
        m_shown = total;
        endInsertRows();
    }
    // The slack avoids a removal at each flush: with m_keep 100, 110 rows stay, while 111 lose the
    // oldest 11.
    if (m_keep > 0 && m_shown > m_keep + m_keep / 10) {
        const int drop = m_shown - m_keep;
        beginRemoveRows(QModelIndex(), 0, drop - 1);
        m_lines.erase(m_lines.begin(), m_lines.begin() + drop);
        m_shown -= drop;
        endRemoveRows();
    }
}

void TBusMonitorModel::clear()
{
    // A flush still pending stays queued and shows whatever is added after the clear.
    if (m_lines.empty())
        return;
    beginResetModel();
    m_lines.clear();
    m_lines.shrink_to_fit();
    m_shown = 0;
    endResetModel();
}

QString TBusMonitorModel::line(int row) const
{
    return row >= 0 && row < int(m_lines.size()) ? m_lines[size_t(row)] : QString();
}

#include "bus/BusMonitorModel.h"

TBusMonitorModel::TBusMonitorModel(QObject *parent) : QAbstractListModel(parent)
{
    setObjectName(QStringLiteral("BusMonitorModel"));
}

int TBusMonitorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant TBusMonitorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_lines.size()))
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_lines[size_t(index.row())];
    return QVariant();
}

void TBusMonitorModel::addLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    const int first = int(m_lines.size());
    beginInsertRows(QModelIndex(), first, first + int(lines.size()) - 1);
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    endInsertRows();
}

void TBusMonitorModel::clear()
{
    if (m_lines.empty())
        return;
    beginResetModel();
    m_lines.clear();
    m_lines.shrink_to_fit();
    endResetModel();
}

QString TBusMonitorModel::line(int row) const
{
    return row >= 0 && row < int(m_lines.size()) ? m_lines[size_t(row)] : QString();
}

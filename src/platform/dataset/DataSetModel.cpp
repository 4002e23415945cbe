/*
 * Presents a dataset's view as a Qt table, mapping each column to a field index and reading cell
 * values from the dataset on demand. The model keeps its own row count, changed only between Qt's
 * begin and end calls, which the dataset's paired signals drive. A view reset resolves the columns
 * again and rereads the count. Edits go the other way: setData moves the dataset's cursor, edits
 * and posts, and the resulting dataset signals refresh the attached views.
 */
#include "platform/dataset/DataSetModel.h"

#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

namespace trv {

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(DataSet *ds, const QStringList &columns)
{
    beginResetModel();
    // Drops every connection from the old dataset to this model; otherwise its signals would keep
    // changing m_rows.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    m_columnNames = columns;
    resolveColumns();
    m_rows = m_ds ? m_ds->recordCount() : 0;
    endResetModel();
    if (!m_ds)
        return;
    connect(m_ds, &DataSet::viewReset, this, [this] {
        beginResetModel();
        resolveColumns();
        m_rows = m_ds->recordCount();
        endResetModel();
    });
    connect(m_ds, &DataSet::rowChanged, this, [this](int row) {
        // The column test matters because with no columns the last index would be column -1, which
        // is invalid.
        if (row >= 0 && row < m_rows && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // Relies on the dataset signalling before it touches its view, as viewInsert and viewErase do:
    // Qt requires the begin call to precede the change.
    connect(m_ds, &DataSet::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(m_ds, &DataSet::rowsInserted, this, [this](int first, int last) {
        // The range is inclusive: first 3 and last 3 add one row.
        m_rows += last - first + 1;
        endInsertRows();
    });
    connect(m_ds, &DataSet::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(m_ds, &DataSet::rowsRemoved, this, [this](int first, int last) {
        m_rows -= last - first + 1;
        endRemoveRows();
    });
    connect(m_ds, &DataSet::currentChanged, this, &DataSetModel::currentRowChanged);
    // QPointer is already null when destroyed is emitted, so only the model's own count and
    // columns are left to clear.
    connect(m_ds, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rows = 0;
        m_columns.clear();
        endResetModel();
    });
}

void DataSetModel::resolveColumns()
{
    m_columns.clear();
    if (!m_ds)
        return;
    const FieldDefList &defs = m_ds->fieldDefs();
    if (m_columnNames.isEmpty()) {
        for (int i = 0; i < defs.size(); ++i)
            m_columns.push_back(i);
        return;
    }
    // Each name gets an entry even when no field is found, so the later columns keep their
    // positions; readers test for a negative field index.
    for (const QString &n : m_columnNames)
        m_columns.push_back(indexOfField(defs, n));
}

int DataSetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)] : -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int DataSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!m_ds || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int f = fieldOfColumn(index.column());
    if (f < 0)
        return {};
    const QVariant v = m_ds->valueAt(index.row(), f);
    // Only the display text is replaced; the edit role still returns the real bool.
    if (role == Qt::DisplayRole && v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v;
}

// Only captions already present in m_headers can be replaced; a section beyond that list is
// refused.
bool DataSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0
        || section >= m_headers.size())
        return false;
    m_headers[section] = value.toString();
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // Captions may be fewer than the columns: the remaining sections fall back to the field's
    // name.
    if (section < m_headers.size())
        return m_headers[section];
    const int f = fieldOfColumn(section);
    if (!m_ds || f < 0)
        return {};
    return m_ds->fieldDefs()[f].name;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const int f = fieldOfColumn(index.column());
    if (m_editable && m_ds && f >= 0 && !m_ds->fieldDefs()[f].isCalculated())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || !m_ds || role != Qt::EditRole || !index.isValid())
        return false;
    const int f = fieldOfColumn(index.column());
    if (f < 0)
        return false;
    try {
        // Record numbers start at 1, so model row 0 is record 1. This step also posts or cancels
        // an edit pending on another row, and it moves the cursor for all users of the dataset.
        m_ds->setRecNo(index.row() + 1);
        m_ds->edit();
        m_ds->field(f).setValue(value);
        m_ds->post();
        return true;
    } catch (const std::exception &e) {
        logException(QStringLiteral("DataSetModel.setData"), e);
        // A failure after edit() would leave the dataset in an editing state, so the change is
        // dropped.
        if (m_ds->state() == DataSetState::Edit || m_ds->state() == DataSetState::Insert)
            m_ds->cancel();
        return false;
    }
}

} // namespace trv

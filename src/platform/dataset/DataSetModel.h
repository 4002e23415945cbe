#pragma once
// A table model over a dataset's view (its index, filter and master range),
// for grids and lists. Follows the dataset's changes row by row; a reset
// only when the whole view changes (filter, index, master scroll, open).
#include "platform/dataset/DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace trv {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);

    // columns: field names shown, in order ("" or empty list: every field).
    void setDataSet(DataSet *ds, const QStringList &columns = {});
    DataSet *dataSet() const { return m_ds; }
    void setHeaders(const QStringList &headers) { m_headers = headers; emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }
    void setEditable(bool on) { m_editable = on; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Replaces the caption of a column given by setHeaders (a translation).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Moves the dataset to the row, edits the field and posts; failures are logged.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    int fieldOfColumn(int column) const;

signals:
    void currentRowChanged(int row);

private:
    void resolveColumns();
    QPointer<DataSet> m_ds;
    QStringList m_columnNames;
    std::vector<int> m_columns;
    QStringList m_headers;
    int m_rows = 0;
    bool m_editable = false;
};

} // namespace trv

#pragma once
// The lines of the main window's bus monitor (lbBusMonitor) as an
// append-only list model. A busy bus adds a line or three per word all day,
// so adding costs the same whatever the list holds; the view shows it with
// uniform item sizes and selects the last line once per event-loop turn
// rather than once per word (selecting forces a layout of the whole list).
#include <QAbstractListModel>
#include <QStringList>
#include <vector>

class TBusMonitorModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TBusMonitorModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The lines of one word, in one insertion.
    void addLines(const QStringList &lines);
    void clear();
    QString line(int row) const;
    int count() const { return int(m_lines.size()); }

private:
    std::vector<QString> m_lines;
};

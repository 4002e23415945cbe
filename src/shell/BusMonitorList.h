#pragma once
// The main window's bus-monitor list (lbBusMonitor): a list view on a
// TBusMonitorModel that keeps the newest `keep` lines (up to a tenth more
// before the oldest go). Rows of one height, laid out a batch at a time, an
// opaque viewport (nothing behind it is painted again), the last line
// selected once per event-loop turn. A line's whole text shows on hover.
// GUI thread.
#include "bus/BusMonitorModel.h"

#include <QListView>

class TBusMonitorList : public QListView {
    Q_OBJECT
public:
    explicit TBusMonitorList(int keep, QWidget *parent = nullptr);

    // The lines of one word; shown and scrolled to at the end of the turn.
    void addLines(const QStringList &lines);
    void addLine(const QString &line) { addLines({line}); }
    void clear();
    // Shows what was added, then selects the last line and scrolls to it.
    void selectLast();

    // Every line, those of the current turn included.
    int count() const { return m_model->count(); }
    QString line(int row) const { return m_model->line(row); }
    QStringList lines() const;
    int currentRow() const { return currentIndex().row(); }
    TBusMonitorModel *lineModel() const { return m_model; }

private:
    TBusMonitorModel *m_model;
    bool m_selectQueued = false;
};

#pragma once
// The main window's bus-monitor list (lbBusMonitor): a one-column view on a
// TBusMonitorModel that keeps the newest `keep` lines (up to a tenth more
// before the oldest go). Rows of one height; an opaque viewport that paints
// its own background (nothing behind it is painted again); new lines shown
// and scrolled to at most ten times a second, with the last line selected.
// A table view without headers and grid, rather than a list view: a list
// view lays every row out again whenever rows come or go (tens of ms at
// 20,000 lines, ten times a second), where rows of a fixed height in a
// table need no layout at all. The column is as wide as the list: a line
// longer than that is cut in its middle, its start (what happened) and its
// end (the time) in sight, never scrolled to sideways; its whole text shows
// on hover. GUI thread.
#include "bus/BusMonitorModel.h"

#include <QTableView>

class TBusMonitorList : public QTableView {
    Q_OBJECT
public:
    explicit TBusMonitorList(int keep, QWidget *parent = nullptr);

    // The lines of one word; shown and scrolled to within a tenth of a second.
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
    // The height of every line.
    int lineHeight() const;
    TBusMonitorModel *lineModel() const { return m_model; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    TBusMonitorModel *m_model;
    bool m_selectQueued = false;
};

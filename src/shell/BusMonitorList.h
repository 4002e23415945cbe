#pragma once
// The main window's bus-monitor list (lbBusMonitor): a list view on a
// TBusMonitorModel that keeps the newest `keep` lines (up to a tenth more
// before the oldest go). Rows of one height; an opaque viewport that paints
// its own background (nothing behind it is painted again); new lines shown,
// laid out and scrolled to at most ten times a second, with the last line
// selected.
// The layout is done in one pass: laid out a batch at a time, a list that
// grows every turn starts its layout again every turn and never gets to
// its end, so the newest lines could not be scrolled to. A line's whole
// text shows on hover. GUI thread.
#include "bus/BusMonitorModel.h"

#include <QListView>

class TBusMonitorList : public QListView {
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
    TBusMonitorModel *lineModel() const { return m_model; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    TBusMonitorModel *m_model;
    bool m_selectQueued = false;
};

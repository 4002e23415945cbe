#pragma once
// The lines of the main window's bus monitor (lbBusMonitor) as a list model
// over a ring of line texts. A busy bus adds a line or three per word all
// day: the lines of one event-loop turn (a slice of received words) reach
// the view in one insertion, and with a bound the oldest go a tenth of it at
// a time, in one removal, so the view changes once per showing rather
// than once per word. GUI thread.
#include <QAbstractListModel>
#include <QStringList>
#include <deque>

class TBusMonitorModel : public QAbstractListModel {
    Q_OBJECT
public:
    // keep > 0: at most keep + keep / 10 lines are shown; when there are
    // more, the oldest go down to keep. 0: no bound.
    explicit TBusMonitorModel(int keep = 0, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Adds lines at the end. They are shown (inserted into the model) at
    // the next turn of the event loop (or after the flush delay), or by
    // flush(), together with every other line added meanwhile.
    void addLines(const QStringList &lines);
    // Shows added lines at most every `ms` milliseconds of wall time rather
    // than every turn: on a busy bus the view is laid out and painted a few
    // times a second instead of after every slice of words.
    void setFlushDelay(int ms) { m_flushDelay = ms; }
    // Shows the lines added so far, then trims to the bound.
    void flush();
    void clear();
    // Every line, those not shown yet included (they come last).
    int count() const { return int(m_lines.size()); }
    QString line(int row) const;

private:
    std::deque<QString> m_lines;
    int m_shown = 0; // the first m_shown lines are the model's rows
    int m_keep = 0;
    int m_flushDelay = 0;
    bool m_flushQueued = false;
};

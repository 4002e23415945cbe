#include "shell/BusMonitorList.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace {
// How often a busy monitor shows its new lines: a few times a second reads
// as live, and each showing lays out and paints the list once.
constexpr int kShowEveryMs = 100;
} // namespace

TBusMonitorList::TBusMonitorList(int keep, QWidget *parent) : QListView(parent), m_model(new TBusMonitorModel(keep, this))
{
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setModel(m_model);
    m_model->setFlushDelay(kShowEveryMs);
}

void TBusMonitorList::paintEvent(QPaintEvent *e)
{
    {
        QPainter p(viewport());
        p.fillRect(e->rect(), viewport()->palette().brush(viewport()->backgroundRole()));
    }
    QListView::paintEvent(e);
}

void TBusMonitorList::addLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    m_model->addLines(lines);
    // With the model's own showing of these lines (selectLast shows them
    // too, whichever comes first).
    if (!m_selectQueued) {
        m_selectQueued = true;
        QTimer::singleShot(kShowEveryMs, this, &TBusMonitorList::selectLast);
    }
}

void TBusMonitorList::clear()
{
    m_model->clear();
}

void TBusMonitorList::selectLast()
{
    m_selectQueued = false;
    m_model->flush();
    const int n = m_model->rowCount();
    if (n > 0) {
        setCurrentIndex(m_model->index(n - 1));
        scrollToBottom();
    }
}

QStringList TBusMonitorList::lines() const
{
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out << line(i);
    return out;
}

#include "shell/BusMonitorList.h"

#include <QPaintEvent>
#include <QPainter>

TBusMonitorList::TBusMonitorList(int keep, QWidget *parent) : QListView(parent), m_model(new TBusMonitorModel(keep, this))
{
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setModel(m_model);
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
    // After the model's own flush of this turn, which was queued first.
    if (!m_selectQueued) {
        m_selectQueued = true;
        QMetaObject::invokeMethod(this, &TBusMonitorList::selectLast, Qt::QueuedConnection);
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

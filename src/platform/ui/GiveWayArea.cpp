/*
 * Answers size questions on behalf of one held control and sets that control's geometry by hand in
 * place(), as there is no layout here. Each change of control, mode, size or the control's own
 * hints ends in place().
 */
#include "platform/ui/GiveWayArea.h"

#include <QEvent>

#include <algorithm>

namespace trv::ui {

GiveWayArea::GiveWayArea(QWidget *parent) : QWidget(parent) {}

void GiveWayArea::setWidget(QWidget *widget)
{
    m_widget = widget;
    if (widget) {
        widget->setParent(this);
        widget->show();
    }
    updateGeometry();
    place();
}

void GiveWayArea::setGivingWay(bool giving)
{
    if (m_giving == giving)
        return;
    m_giving = giving;
    // Read before updateGeometry, after which the parent may make this holder narrower.
    m_kept = giving ? width() : 0;
    updateGeometry();
    place();
}

QSize GiveWayArea::least() const
{
    if (!m_widget || m_widget->isHidden())
        return {0, 0};
    const QSize hint = m_widget->minimumSizeHint();
    QSize size(m_widget->minimumWidth() > 0 ? m_widget->minimumWidth() : hint.width(),
               m_widget->minimumHeight() > 0 ? m_widget->minimumHeight() : hint.height());
    // A plain widget without a layout hints -1 by -1; expandedTo makes that 0.
    return size.expandedTo(QSize(0, 0)).boundedTo(m_widget->maximumSize());
}

QSize GiveWayArea::sizeHint() const
{
    if (!m_widget || m_widget->isHidden())
        return {0, 0};
    return m_widget->sizeHint().expandedTo(least()).boundedTo(m_widget->maximumSize());
}

QSize GiveWayArea::minimumSizeHint() const
{
    const QSize need = least();
    return m_giving ? QSize(1, need.height()) : need;
}

bool GiveWayArea::event(QEvent *e)
{
    // The control's least size or hint changed (a page shown, a text set):
    // a holder without a layout is told so by this event.
    if (e->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(e);
}

void GiveWayArea::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    place();
}

void GiveWayArea::place()
{
    if (!m_widget)
        return;
    // Kept 800 and least 500: a holder squeezed to 300 still lays the control out 800 wide, and
    // one widened to 900 gives it 900.
    const int width = m_giving ? std::max({this->width(), m_kept, least().width()}) : this->width();
    m_widget->setGeometry(0, 0, width, height());
}

} // namespace trv::ui

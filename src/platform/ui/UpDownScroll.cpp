#include "platform/ui/UpDownScroll.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>

namespace trv::ui {

namespace {
// The least height asked: a few lines of the contents stay in view.
constexpr int kLeastHeight = 120;
} // namespace

UpDownScroll::UpDownScroll(QWidget *parent, const QString &name) : QScrollArea(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void UpDownScroll::setContents(QWidget *contents)
{
    if (widget())
        widget()->removeEventFilter(this);
    setWidget(contents);
    if (contents)
        contents->installEventFilter(this);
    updateGeometry();
}

int UpDownScroll::contentsWidth(bool least) const
{
    const QWidget *w = widget();
    if (!w)
        return 0;
    const QSize need = least ? w->minimumSizeHint().expandedTo(w->minimumSize()) : w->sizeHint().expandedTo(w->minimumSize());
    const int around = 2 * frameWidth();
    // Room for the scroll bar up and down when the height does not suffice,
    // taken from no part of the contents.
    const int bar = verticalScrollBar()->sizeHint().width();
    return std::max(0, need.width()) + around + bar;
}

QSize UpDownScroll::sizeHint() const
{
    const QWidget *w = widget();
    if (!w)
        return QScrollArea::sizeHint();
    return QSize(contentsWidth(false), w->sizeHint().height() + 2 * frameWidth());
}

QSize UpDownScroll::minimumSizeHint() const
{
    return QSize(contentsWidth(true), kLeastHeight);
}

bool UpDownScroll::eventFilter(QObject *watched, QEvent *event)
{
    // The contents ask for other room (another page shown, a line added):
    // so does the scroll area, in the width it asks.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace trv::ui

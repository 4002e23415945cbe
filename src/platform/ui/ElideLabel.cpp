/*
 * A one-line label that cuts its text with an ellipsis when the space is too narrow and then
 * offers the whole text as its tool tip. Painting and Elided() must use the same rectangle, or
 * they would disagree.
 */
#include "platform/ui/ElideLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace trv::ui {

ElideLabel::ElideLabel(QWidget *parent, const QString &name) : QLabel(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setWordWrap(false);
    // Tests that look for cut texts know this one ends with "…" on purpose.
    setProperty("trvElided", true);
}

bool ElideLabel::Elided() const
{
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    return fontMetrics().horizontalAdvance(text()) > r.width();
}

// QLabel would ask for the full text's width; three ellipses let a layout squeeze the label.
QSize ElideLabel::minimumSizeHint() const
{
    const QSize s = QLabel::minimumSizeHint();
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, s.height());
}

void ElideLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
    // The whole text where it is cut short.
    const QString tip = shown == text() ? QString() : text();
    // Set only on a change, as painting happens often. A tip set elsewhere is overwritten here.
    if (toolTip() != tip)
        setToolTip(tip);
}

} // namespace trv::ui

/*
 * Draws a label's text with its own line breaking, so that a word too long for a line is broken as
 * well. Measuring and painting both go through layOut, so the height asked for a width belongs to
 * the same lines that are painted at it. The text is laid out anew for each question and each
 * paint; no layout is kept between them.
 */
#include "platform/ui/WrapLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace trv::ui {

WrapLabel::WrapLabel(QWidget *parent, const QString &name) : QLabel(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setTextFormat(Qt::PlainText);
    // A word-wrapped label to the layouts (height for width) and to the
    // tests that look for cut texts.
    setWordWrap(true);
}

int WrapLabel::textWidth(int width) const
{
    const QMargins m = contentsMargins();
    // A label 100 wide with side margins of 2 and a margin() of 3 leaves 100 - 2 - 2 - 6 = 90. The
    // floor of 1 keeps the line width positive.
    return std::max(1, width - m.left() - m.right() - 2 * margin());
}

int WrapLabel::frameHeight() const
{
    const QMargins m = contentsMargins();
    return m.top() + m.bottom() + 2 * margin();
}

int WrapLabel::layOut(QTextLayout &layout, int width) const
{
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFont(font());
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width comes first: it decides where the line breaks, and so its height and where the
        // next line starts.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return qCeil(y);
}

int WrapLabel::heightForWidth(int width) const
{
    QTextLayout layout(text());
    return std::max(layOut(layout, textWidth(width)), fontMetrics().height()) + frameHeight();
}

QSize WrapLabel::sizeHint() const
{
    // The width a QLabel would choose for its lines, the height ours need.
    const int width = QLabel::sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize WrapLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + m.left() + m.right() + 2 * margin();
    return {width, fontMetrics().height() + frameHeight()};
}

void WrapLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout(text());
    const int height = layOut(layout, std::max(1, r.width()));
    int top = r.top();
    // With 60 of lines in 100 of room, centred text starts 20 down and bottom text 40; otherwise
    // it starts at the top.
    if (alignment() & Qt::AlignVCenter)
        top += (r.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += r.height() - height;
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&p, QPointF(r.left(), top));
}

} // namespace trv::ui

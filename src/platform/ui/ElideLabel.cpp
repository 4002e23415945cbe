#include "platform/ui/ElideLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

namespace trv::ui {

ElideLabel::ElideLabel(QWidget *parent, const QString &name) : QLabel(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWordWrap(false);
    // Tests that look for cut texts know this one ends with "…" on purpose.
    setProperty("trvElided", true);
}

void ElideLabel::setFullText(const QString &text)
{
    m_full = text;
    setToolTip(text);
    elide();
}

QSize ElideLabel::minimumSizeHint() const
{
    const QSize s = QLabel::minimumSizeHint();
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, s.height());
}

QSize ElideLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(m_full) + m.left() + m.right() + 2 * margin(),
                 QLabel::sizeHint().height());
}

void ElideLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElideLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElideLabel::elide()
{
    const int room = contentsRect().width() - 2 * margin();
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, room));
    if (shown != text())
        QLabel::setText(shown);
}

} // namespace trv::ui

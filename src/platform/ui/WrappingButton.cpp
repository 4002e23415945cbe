/*
 * Lets the style draw the button without its text, then draws the caption over it in centred,
 * word-wrapped lines. The size answers measure the same caption with the same padding and wrap
 * flags, so the height asked for a width is that of the lines painted at it. Both size hints
 * choose a width and leave the height to heightForWidth.
 */
#include "platform/ui/WrappingButton.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace trv::ui {

namespace {
// Room between the caption and the button's edge.
constexpr int kWrapPadX = 10;
constexpr int kWrapPadY = 6;
constexpr int kWrapFlags = Qt::AlignCenter | Qt::TextWordWrap;
} // namespace

WrappingButton::WrappingButton(QWidget *parent, const QString &name, const QString &text, const QString &hint)
    : QPushButton(text, parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    if (!hint.isEmpty())
        setToolTip(hint);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Tests that look for cut captions measure this one by its lines.
    setProperty("trvWraps", true);
}

QString WrappingButton::caption() const
{
    QString t = text();
    // The caption is drawn without a mnemonic flag, so the ampersand would show as a character:
    // "&Send" becomes "Send".
    t.remove(QLatin1Char('&'));
    return t;
}

int WrappingButton::heightForWidth(int width) const
{
    const QRect lines = fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - 2 * kWrapPadX), 100000), kWrapFlags,
                                                   caption());
    return std::max(QPushButton::sizeHint().height(), lines.height() + 2 * kWrapPadY);
}

QSize WrappingButton::sizeHint() const
{
    const int width = fontMetrics().horizontalAdvance(caption()) + 2 * kWrapPadX;
    return {width, heightForWidth(width)};
}

QSize WrappingButton::minimumSizeHint() const
{
    int longest = 0;
    for (const QString &word : caption().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longest = std::max(longest, fontMetrics().horizontalAdvance(word));
    return {longest + 2 * kWrapPadX, heightForWidth(longest + 2 * kWrapPadX)};
}

void WrappingButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect().adjusted(kWrapPadX, kWrapPadY, -kWrapPadX, -kWrapPadY), kWrapFlags, caption());
}

} // namespace trv::ui

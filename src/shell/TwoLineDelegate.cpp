/*
 * Paints a list entry in two steps: the style draws the row without its content, then the icon and
 * both text lines are placed over it by hand. sizeHint reserves the height that paint divides up,
 * so the margins and the line gap in the two have to agree.
 */
#include "shell/TwoLineDelegate.h"

#include <QApplication>
#include <QPainter>

TTwoLineDelegate::TTwoLineDelegate(int detailRole, int iconSize, QObject *parent, int detailColorRole)
    : QStyledItemDelegate(parent), m_detailRole(detailRole), m_iconSize(iconSize), m_detailColorRole(detailColorRole)
{
}

QSize TTwoLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The 12 is the 6 pixel margin that paint takes off above and below. With a 32 pixel icon and
    // a font height of 16, the row is max(32, 36) + 12 = 48 high.
    return QSize(option.rect.width(), qMax(m_iconSize, option.fontMetrics.height() * 2 + 4) + 12);
}

void TTwoLineDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    const QIcon icon = opt.icon;
    // Emptied once copied: left in, the style would draw the text and icon as well, under the two
    // lines.
    opt.text.clear();
    opt.icon = QIcon();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);

    const QRect r = opt.rect.adjusted(6, 6, -6, -6);
    QRect textRect = r;
    if (!icon.isNull()) {
        const int top = r.top() + (r.height() - m_iconSize) / 2;
        icon.paint(p, QRect(r.left(), top, m_iconSize, m_iconSize));
        textRect.setLeft(r.left() + m_iconSize + 10);
    }
    const int lineHeight = opt.fontMetrics.height();
    const int top = textRect.top() + (textRect.height() - 2 * lineHeight - 2) / 2;
    const QRect first(textRect.left(), top, textRect.width(), lineHeight);
    const QRect second(textRect.left(), top + lineHeight + 2, textRect.width(), lineHeight);

    p->save();
    const bool selected = opt.state & QStyle::State_Selected;
    p->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QFont bold = opt.font;
    bold.setBold(true);
    p->setFont(bold);
    p->drawText(first, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(bold).elidedText(text, Qt::ElideRight, first.width()));
    p->setFont(opt.font);
    // A selected row keeps the highlight's text colour on both lines, since the item's own colour
    // may not be readable there.
    if (!selected) {
        const QVariant colour = m_detailColorRole >= 0 ? index.data(m_detailColorRole) : QVariant();
        p->setPen(colour.canConvert<QColor>() && colour.value<QColor>().isValid() ? colour.value<QColor>()
                                                                                  : opt.palette.color(QPalette::PlaceholderText));
    }
    p->drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                opt.fontMetrics.elidedText(index.data(m_detailRole).toString(), Qt::ElideRight, second.width()));
    p->restore();
}

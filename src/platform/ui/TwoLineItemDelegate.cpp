#include "platform/ui/TwoLineItemDelegate.h"

#include <QApplication>
#include <QPainter>

namespace trv::ui {

TwoLineItemDelegate::TwoLineItemDelegate(int itemHeight, QObject *parent)
    : QStyledItemDelegate(parent), m_height(itemHeight)
{
}

QSize TwoLineItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // No width of its own: a list lays its rows out at the view's width and
    // the texts are cut to it. The option's rectangle is the whole list's,
    // frame and vertical scroll bar included; as a row's width it made every
    // list scroll sideways by the scroll bar's width.
    return QSize(1, std::max(m_height, option.fontMetrics.height() * 2 + 6));
}

void TwoLineItemDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    const QIcon icon = opt.icon;
    opt.text.clear();
    opt.icon = QIcon();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);

    QRect r = opt.rect.adjusted(4, 3, -4, -3);
    if (!icon.isNull()) {
        const int side = m_iconSide > 0 ? m_iconSide : r.height();
        icon.paint(p, QRect(r.left(), r.top() + (r.height() - side) / 2, side, side));
        r.setLeft(r.left() + side + (m_iconSide > 0 ? 10 : 6));
    }
    const bool selected = opt.state & QStyle::State_Selected;
    p->save();
    p->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QFont bold = opt.font;
    bold.setBold(true);
    p->setFont(bold);
    // The two lines kept together, centred on the row.
    const int line = opt.fontMetrics.height();
    const int top = r.top() + std::max(0, (r.height() - 2 * line - 2) / 2);
    const QRect first(r.left(), top, r.width(), line);
    const QRect second(r.left(), top + line + 2, r.width(), line);
    p->drawText(first, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(bold).elidedText(text, Qt::ElideRight, r.width()));
    p->setFont(opt.font);
    if (!selected) {
        const QVariant colour = m_detailColorRole >= 0 ? index.data(m_detailColorRole) : QVariant();
        const bool own = colour.canConvert<QColor>() && colour.value<QColor>().isValid();
        p->setPen(own ? colour.value<QColor>() : opt.palette.color(QPalette::PlaceholderText));
    }
    p->drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                opt.fontMetrics.elidedText(index.data(m_detailRole).toString(), Qt::ElideRight, r.width()));
    p->restore();
}

} // namespace trv::ui

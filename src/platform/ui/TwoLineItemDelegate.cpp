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
    return QSize(option.rect.width(), std::max(m_height, option.fontMetrics.height() * 2 + 6));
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
        const int side = r.height();
        icon.paint(p, QRect(r.left(), r.top(), side, side));
        r.setLeft(r.left() + side + 6);
    }
    const bool selected = opt.state & QStyle::State_Selected;
    p->save();
    p->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QFont bold = opt.font;
    bold.setBold(true);
    p->setFont(bold);
    p->drawText(r, Qt::AlignLeft | Qt::AlignTop, QFontMetrics(bold).elidedText(text, Qt::ElideRight, r.width()));
    p->setFont(opt.font);
    if (!selected)
        p->setPen(opt.palette.color(QPalette::PlaceholderText));
    p->drawText(r, Qt::AlignLeft | Qt::AlignBottom,
                opt.fontMetrics.elidedText(index.data(DetailRole).toString(), Qt::ElideRight, r.width()));
    p->restore();
}

} // namespace trv::ui

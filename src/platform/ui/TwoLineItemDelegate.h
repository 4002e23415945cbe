#pragma once
// A list item drawn on two lines: its icon on the left, its text in bold on
// the first line and a detail text (the item's DetailRole) in a quieter
// colour on the second, both cut with an ellipsis to the width. Every item
// has the same height; alternating row colours come from the view.
//
//   auto *d = new trv::ui::TwoLineItemDelegate(38, list);
//   list->setItemDelegate(d);
//   item->setData(trv::ui::TwoLineItemDelegate::DetailRole, detail);
//
// Window thread only, like every widget.
#include <QStyledItemDelegate>

namespace trv::ui {

class TwoLineItemDelegate : public QStyledItemDelegate {
public:
    static constexpr int DetailRole = Qt::UserRole + 100;

    explicit TwoLineItemDelegate(int itemHeight, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_height;
};

} // namespace trv::ui

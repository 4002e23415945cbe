#pragma once
// A list item drawn on two lines: its icon on the left, its text in bold on
// the first line and a detail text (the item's DetailRole) in a quieter
// colour on the second, both cut with an ellipsis to the width. Every item
// has the same height; alternating row colours come from the view.
// A list may keep its detail in a role of its own, colour the detail line
// per item (a QColor in another role) and draw its icons at a fixed side,
// centred on the row.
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

    // The item role holding the detail text (default DetailRole).
    void setDetailRole(int role) { m_detailRole = role; }
    // An item role whose valid QColor colours the detail line (-1: none).
    void setDetailColorRole(int role) { m_detailColorRole = role; }
    // Icons drawn square at this side, centred on the row (0: the row's height).
    void setIconSide(int side) { m_iconSide = side; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_height;
    int m_detailRole = DetailRole;
    int m_detailColorRole = -1;
    int m_iconSide = 0;
};

} // namespace trv::ui

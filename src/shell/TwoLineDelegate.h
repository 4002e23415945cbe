#pragma once
// List entries drawn on two lines: the item's icon on the left, its text in
// bold and, below it, a detail line taken from a role of the item (elided
// to the width), in a colour of its own when the item holds one. Used by
// the project chooser's lists and the settings form's lists of found bus
// modules and of installer companies. Window thread only.
#include <QStyledItemDelegate>

class TTwoLineDelegate : public QStyledItemDelegate {
public:
    // detailRole: the item role that holds the detail text; iconSize: the
    // side of the square icon; detailColorRole: a role whose QColor, when
    // the item has one, colours the detail line (-1: none).
    TTwoLineDelegate(int detailRole, int iconSize, QObject *parent = nullptr, int detailColorRole = -1);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_detailRole;
    int m_iconSize;
    int m_detailColorRole;
};

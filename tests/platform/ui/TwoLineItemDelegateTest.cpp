// A list drawn by the two-line delegate cuts its texts to the list's width:
// its rows fill the visible width and it never scrolls sideways, with or
// without a vertical scroll bar, short texts or long ones, rows of one size
// or each its own.
#include "platform/ui/TwoLineItemDelegate.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

TEST(TwoLineItemDelegate, RowsFillTheVisibleWidthAndNeverScrollSideways)
{
    struct TCase {
        const char *what;
        int items;
        int textLength;
        bool uniform; // rows of one size (the longer lists)
    };
    const TCase cases[] = {
        {"a few short rows", 3, 10, false},
        {"rows enough for a vertical scroll bar", 40, 10, false},
        {"long texts and a vertical scroll bar", 40, 300, false},
        {"rows of one size with a vertical scroll bar", 40, 10, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        QListWidget list;
        list.resize(300, 200);
        list.setUniformItemSizes(c.uniform);
        list.setItemDelegate(new trv::ui::TwoLineItemDelegate(44, &list));
        for (int i = 0; i < c.items; ++i) {
            auto *item = new QListWidgetItem(QString(c.textLength, QLatin1Char('n')), &list);
            item->setData(trv::ui::TwoLineItemDelegate::DetailRole, QString(c.textLength, QLatin1Char('d')));
        }
        list.show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();

        EXPECT_EQ(list.verticalScrollBar()->isVisible(), c.items > 4);
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
        EXPECT_EQ(list.visualItemRect(list.item(0)).width(), list.viewport()->width());
        EXPECT_EQ(list.visualItemRect(list.item(0)).height(), 44);
    }
}

} // namespace

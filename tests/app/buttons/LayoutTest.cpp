// Where the designer puts its tiles in each view, and the drop's re-order
// on a list of rows.
#include "app/MTButtonLayout.h"
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

using mtlayout::TView;

// Tiles are 100 square with 12 between them and at the edges, so one step is 112 in both
// directions. On a phone position 6 is column 6 % 3 = 0 and row 6 / 3 = 2, which gives y = 12 + 2
// * 112 = 236. TabletH has eight columns, so position 7 is still in row 0 at x = 12 + 7 * 112 =
// 796 and position 8 starts row 1.
TEST(MTButtonLayout, GridViewsPlaceTilesByTheirPositionAlone)
{
    struct Case {
        const char *view;
        int position; // from 0
        QPointF at;
    };
    const Case cases[] = {
        {"Phone", 0, {12, 12}},   {"Phone", 2, {236, 12}},  {"Phone", 3, {12, 124}}, {"Phone", 6, {12, 236}},
        {"TabletV", 5, {572, 12}}, {"TabletV", 6, {12, 124}}, {"TabletH", 7, {796, 12}}, {"TabletH", 8, {12, 124}},
        {"", 3, {12, 124}},       {"Onbekend", 3, {12, 124}}, // anything else is a phone
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.view) + " " + std::to_string(c.position));
        const QRectF r = mtlayout::GridTile(mtlayout::ViewOf(QLatin1String(c.view)), c.position);
        EXPECT_EQ(r.topLeft(), c.at);
        EXPECT_EQ(r.size(), QSizeF(100, 100));
    }
    // At a scale the places and sizes shrink together.
    EXPECT_EQ(mtlayout::GridTile(TView::Phone, 3, 0.5), QRectF(6, 62, 50, 50));
}

TEST(MTButtonLayout, PreviewWidthsAndColumnsPerView)
{
    struct Case {
        TView view;
        const char *name;
        int columns, width;
    };
    // The grid widths follow from the columns as columns * 112 + 32: 3 gives 368, 6 gives 704 and
    // 8 gives 928. TC has six columns too, but expects 0 as its preview width.
    const Case cases[] = {{TView::Phone, "Phone", 3, 368},
                          {TView::TabletV, "TabletV", 6, 704},
                          {TView::TabletH, "TabletH", 8, 928},
                          {TView::TC, "TC", 6, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // ViewOf and ViewName must undo each other, so a view written by name reads back as the
        // same view.
        EXPECT_EQ(mtlayout::ViewOf(QLatin1String(c.name)), c.view);
        EXPECT_EQ(mtlayout::ViewName(c.view), QLatin1String(c.name));
        EXPECT_EQ(mtlayout::Columns(c.view), c.columns);
        EXPECT_EQ(mtlayout::PreviewWidth(c.view), c.width);
    }
}

TEST(MTButtonLayout, MonitorTilesFillSixColumnsAndFiveRowsOfTheBox)
{
    struct Case {
        QSizeF box;
        int position;
        QRectF tile;
    };
    // 1000 x 600: tiles (1000 - 45) / 6 - 2 = 157.1667 wide, (600 - 20) / 5 - 2 = 114 high.
    // 645 x 420: tiles 98 wide, 78 high.
    const double w = (1000.0 - 45) / 6 - 2;
    // A tile steps by its own size plus 5, from a first place at 5. Position 29 is column 29 % 6 =
    // 5 and row 29 / 6 = 4: x = 5 + 5 * (w + 5) = 5 * w + 30 and y = 5 + 4 * 119 = 481.
    const Case cases[] = {
        {{1000, 600}, 0, {5, 5, w, 114}},
        {{1000, 600}, 5, {5 * w + 30, 5, w, 114}},
        {{1000, 600}, 6, {5, 124, w, 114}},
        {{1000, 600}, 29, {5 * w + 30, 4 * 114 + 25, w, 114}},
        {{645, 420}, 0, {5, 5, 98, 78}},
        {{645, 420}, 7, {108, 88, 98, 78}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.box.width()) + " " + std::to_string(c.position));
        const QRectF r = mtlayout::MonitorTile(c.box, c.position);
        EXPECT_NEAR(r.x(), c.tile.x(), 1e-9);
        EXPECT_NEAR(r.y(), c.tile.y(), 1e-9);
        EXPECT_NEAR(r.width(), c.tile.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.tile.height(), 1e-9);
    }
    // Thirty tiles fill the box to within its edges.
    const QRectF last = mtlayout::MonitorTile({1000, 600}, 29);
    // The last tile ends at 6 * w + 30 = 973 across and 481 + 114 = 595 down.
    EXPECT_LE(last.right(), 1000.0);
    EXPECT_LE(last.bottom(), 600.0);
}

namespace {

// Rows A, B, C, D with INDEXER 0..3; returns the names in INDEXER order.
QString order(trv::DataSet &ds)
{
    QString out;
    // Rows are looked up by their INDEXER value, not by their place in the set. Going 20 past the
    // row count also finds a row left on a number that is too high; a number without a row adds
    // nothing.
    for (int i = 0; i < ds.recordCount() + 20; ++i)
        if (ds.locate(QStringLiteral("INDEXER"), {i}))
            out += ds.fieldByName(QStringLiteral("NAME")).asString();
    return out;
}

} // namespace

TEST(MTButtonLayout, TheDropParksShiftsAndPlacesTheDraggedRow)
{
    struct Case {
        int s, t;
        const char *after;
    };
    // Both directions are covered: 2 onto 0 moves A and B up one place, 0 onto 2 moves B and C
    // down one. A drop onto its own place still returns true and leaves ABC.
    const Case cases[] = {{2, 0, "CAB"}, {0, 2, "BCA"}, {1, 1, "ABC"}, {2, 1, "ACB"}, {0, 1, "BAC"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.s) + " onto " + std::to_string(c.t));
        trv::DataSet ds(QStringLiteral("rows"));
        ds.setFieldDefs({trv::FieldDef::string("NAME", 20), trv::FieldDef::integer("INDEXER")});
        ds.createDataSet();
        for (int i = 0; i < 3; ++i)
            ds.appendRecord({QString(QChar('A' + i)), i});
        EXPECT_TRUE(mtlayout::MoveRow(ds, c.s, c.t));
        EXPECT_EQ(order(ds), QLatin1String(c.after));
    }
    trv::DataSet ds(QStringLiteral("rows"));
    ds.setFieldDefs({trv::FieldDef::string("NAME", 20), trv::FieldDef::integer("INDEXER")});
    ds.createDataSet();
    ds.appendRecord({QStringLiteral("A"), 0});
    EXPECT_FALSE(mtlayout::MoveRow(ds, 7, 0)) << "no row at the start place: nothing moves";
    EXPECT_EQ(order(ds), QStringLiteral("A"));
}

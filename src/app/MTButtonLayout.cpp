/*
 * Turns a tile's position into a rectangle for the chosen device view, and renumbers INDEXER when
 * a tile is dropped elsewhere. The geometry functions read the column count from the kViews table,
 * except MonitorTile, which has its six columns built in.
 */
#include "app/MTButtonLayout.h"

#include "platform/dataset/DataSet.h"

namespace mtlayout {

namespace {

struct TViewRow {
    TView view;
    const char *name;
    int columns;
};
constexpr TViewRow kViews[] = {
    {TView::Phone, "Phone", 3}, {TView::TabletH, "TabletH", 8}, {TView::TabletV, "TabletV", 6}, {TView::TC, "TC", 6}};

constexpr int kPitch = 112;
constexpr int kTile = 100;

// A view without a row in the table falls back to the first row, Phone, as ViewOf does for an
// unknown name.
const TViewRow &row(TView v)
{
    for (const TViewRow &r : kViews)
        if (r.view == v)
            return r;
    return kViews[0];
}

} // namespace

TView ViewOf(const QString &view)
{
    for (const TViewRow &r : kViews)
        if (view == QLatin1String(r.name))
            return r.view;
    return TView::Phone;
}

QString ViewName(TView view)
{
    return QLatin1String(row(view).name);
}

int Columns(TView view)
{
    return row(view).columns;
}

int PreviewWidth(TView view)
{
    return view == TView::TC ? 0 : kPitch * Columns(view) + 32;
}

// Phone with i = 4: column 2, row 2, so the tile lies at (124, 124) at scale 1.
QRectF GridTile(TView view, int i, double scale)
{
    const int cols = Columns(view);
    const int c = i % cols + 1;
    const int r = i / cols + 1;
    return {(kPitch * c - kTile) * scale, (kPitch * r - kTile) * scale, kTile * scale, kTile * scale};
}

QRectF MonitorTile(const QSizeF &box, int i)
{
    const double h = (box.height() - 20) / 5 - 2;
    const double w = (box.width() - 45) / 6 - 2;
    const int c = i % 6 + 1;
    const int r = i / 6 + 1;
    return {(c - 1) * w + 5 * c, (r - 1) * h + 5 * r, w, h};
}

bool MoveRow(trv::DataSet &ds, int s, int t)
{
    const QString indexer = QStringLiteral("INDEXER");
    auto setAt = [&](int from, int to) {
        if (!ds.locate(indexer, {from}))
            return false;
        ds.edit();
        ds.fieldByName(indexer).setAsInteger(to);
        ds.post();
        return true;
    };
    // Outside 0 .. n-1, so no shifted row meets the moving one. With five rows, s = 3 and t = 1: 3
    // becomes 15, 2 becomes 3, 1 becomes 2, and 15 becomes 1.
    const int parked = ds.recordCount() + 10;
    if (!setAt(s, parked))
        return false;
    if (s > t)
        for (int i = 1; i <= s - t; ++i)
            setAt(s - i, s - i + 1);
    else
        for (int i = 1; i <= t - s; ++i)
            setAt(s + i, s + i - 1);
    setAt(parked, t);
    return true;
}

} // namespace mtlayout

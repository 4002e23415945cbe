#pragma once
// Where the app designer puts its tiles, and how a drop re-orders a list.
// The preview lays the buttons of a page out for one of four devices:
//
//   view       shown as           columns  preview width  tile
//   "Phone"    "Smartphone"          3         368        100 x 100 at pitch 112
//   "TabletV"  "Tablet (Vert.)"      6         704        100 x 100 at pitch 112
//   "TabletH"  "Tablet (Hor.)"       8         928        100 x 100 at pitch 112
//   "TC"       "Monitor"             6     the whole area 6 x 5 tiles fill the box
//
// In the grid views the tile in column c and row r (from 1) lies at
// (112 c - 100, 112 r - 100); each preview is 112 times its columns plus
// 32 wide. In "TC", with W x H the size of the scroll box, every tile is
// (W - 45) / 6 - 2 wide and (H - 20) / 5 - 2 high and lies at
// ((c - 1) width + 5 c, (r - 1) height + 5 r). A button's place follows
// from its INDEXER alone: nothing of it is stored.
//
// No widgets; the drop works on the dataset it is given (window thread).
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace trv {
class DataSet;
}

namespace mtlayout {

enum class TView { Phone, TabletH, TabletV, TC };

// "Phone", "TabletH", "TabletV" or "TC"; anything else (empty) is "Phone".
TView ViewOf(const QString &view);
QString ViewName(TView view);
int Columns(TView view);
// The preview's width in the grid views; 0 for "TC", which fills its area.
int PreviewWidth(TView view);

// The place of the tile at position i (from 0) in a grid view, at scale.
QRectF GridTile(TView view, int i, double scale = 1.0);
// The place of the tile at position i (from 0) in "TC" in a scroll box of
// size box.
QRectF MonitorTile(const QSizeF &box, int i);

// The drop: moves the row whose INDEXER is s to place t among the rows ds
// shows (numbered 0 .. n-1). That row is first parked at n + 10, the rows
// between shift one place towards s, then the parked row takes t; every
// change is posted. Returns false when no row has INDEXER s (nothing is
// changed then). Failures propagate (the caller logs them).
bool MoveRow(trv::DataSet &ds, int s, int t);

} // namespace mtlayout

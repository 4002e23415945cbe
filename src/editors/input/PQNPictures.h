#pragma once
// The pictures of the input-module editor, drawn rather than loaded: the
// five states a connection tile shows and the wiring orders of the Niko
// order page. Window thread (they paint pixmaps).
#include <QPixmap>

namespace pqn {

enum class TTilePicture { Pressed, NotPressed, LedOn, LedOff, NotDefined };
QPixmap TilePicture(TTilePicture which, int size = 48);

// The six (or four) buttons as they sit on the wall, numbered by the
// connection each is wired to: the Niko order 1 2 / 5 6 / 4 3 (four: 1 2 /
// 4 3) or the standard order 1 2 / 3 4 / 5 6.
QPixmap WiringPicture(int pins, bool niko, int width = 120);

// The order of the tiles, row by row (two a row), for the number of
// connections and the wiring; connections the module lacks are left out.
// Niko wiring: 1 2 / 5 6 / 4 3; standard: 1 2 / 3 4 / 5 6.
QList<int> TileOrder(int pins, bool niko);

} // namespace pqn

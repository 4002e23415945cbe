#pragma once
// Pictures as a web server sends them, for tests of screens that fetch
// pictures (station logos, album art, player previews).
#include <QByteArray>
#include <Qt>

namespace trv::test {

// A PNG picture of w x h pixels in one colour.
QByteArray pngBytes(int w, int h, Qt::GlobalColor colour = Qt::red);

} // namespace trv::test

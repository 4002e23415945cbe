/*
 * Paints the editor's symbols and wiring diagrams into new pixmaps with QPainter. TileOrder() is
 * the common source of the numbering: WiringPicture() writes its numbers into the boxes, and the
 * editor lays out its tiles by it, so diagram and tiles agree. Nothing is kept between calls.
 */
#include "editors/input/PQNPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace pqn {

// Filters the full order instead of keeping a list for each size: with 4 pins and Niko wiring {1,
// 2, 5, 6, 4, 3} loses 5 and 6 and leaves 1, 2, 4, 3.
QList<int> TileOrder(int pins, bool niko)
{
    const QList<int> all = niko ? QList<int>{1, 2, 5, 6, 4, 3} : QList<int>{1, 2, 3, 4, 5, 6};
    QList<int> out;
    for (int n : all)
        if (n <= pins)
            out << n;
    return out;
}

QPixmap TilePicture(TTilePicture which, int size)
{
    QPixmap pm(size, size);
    // A new pixmap holds undefined pixels, so it is filled before painting; transparent lets the
    // tile's colour show around the shape.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin keeps the 2 pixel pen inside the pixmap; size 48 leaves a shape of 42 by 42.
    const QRectF r(3, 3, size - 6, size - 6);
    switch (which) {
    case TTilePicture::Pressed:
    case TTilePicture::NotPressed: {
        // A push-button seen from the front: a frame and a rocker, pushed in
        // (dark, closed contact) or out (light, open contact).
        const bool pressed = which == TTilePicture::Pressed;
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
        p.setBrush(QColor(0xf0, 0xf0, 0xf0));
        p.drawRoundedRect(r, 6, 6);
        const QRectF rocker = r.adjusted(size * 0.18, size * 0.18, -size * 0.18, -size * 0.18);
        p.setBrush(pressed ? QColor(0x30, 0x70, 0xc0) : QColor(0xfa, 0xfa, 0xfa));
        p.drawRoundedRect(rocker, 4, 4);
        if (pressed) {
            p.setPen(QPen(Qt::white, 2));
            p.drawLine(rocker.center() - QPointF(size * 0.12, 0), rocker.center() + QPointF(size * 0.12, 0));
        }
        break;
    }
    case TTilePicture::LedOn:
    case TTilePicture::LedOff: {
        const bool on = which == TTilePicture::LedOn;
        QRadialGradient g(r.center(), r.width() / 2);
        g.setColorAt(0, on ? QColor(0xff, 0xf5, 0x90) : QColor(0x90, 0x90, 0x90));
        g.setColorAt(1, on ? QColor(0xf0, 0xa0, 0x00) : QColor(0x40, 0x40, 0x40));
        p.setPen(QPen(QColor(0x50, 0x50, 0x50), 2));
        p.setBrush(g);
        p.drawEllipse(r.adjusted(size * 0.12, size * 0.12, -size * 0.12, -size * 0.12));
        break;
    }
    case TTilePicture::NotDefined: {
        p.setPen(QPen(QColor(0x90, 0x90, 0x90), 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 6, 6);
        QFont f = p.font();
        f.setPixelSize(size / 2);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0x90, 0x90, 0x90));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
    return pm;
}

QPixmap WiringPicture(int pins, bool niko, int width)
{
    // Every count but 4 gets the six-button picture.
    const int rows = pins == 4 ? 2 : 3;
    const int cell = width / 2;
    QPixmap pm(width, cell * rows);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QList<int> order = TileOrder(pins == 4 ? 4 : 6, niko);
    QFont f = p.font();
    f.setPixelSize(cell / 3);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < order.size(); ++i) {
        // Column i % 2, row i / 2: at width 120 a cell is 60, so the fourth box (i = 3) starts at
        // 64, 64 and measures 52 by 52.
        const QRectF box((i % 2) * cell + 4, (i / 2) * cell + 4, cell - 8, cell - 8);
        p.setPen(QPen(QColor(0x50, 0x50, 0x50), 2));
        p.setBrush(niko ? QColor(0xe6, 0xf2, 0xea) : QColor(0xe8, 0xee, 0xf8));
        p.drawRoundedRect(box, 5, 5);
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter, QString::number(order[i]));
    }
    return pm;
}

} // namespace pqn

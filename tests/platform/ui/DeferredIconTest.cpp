// An icon made when first drawn or measured: nothing is read while a window
// is built, the picture is the one the maker gives, and it is made once for
// the icon and every copy of it.
#include "platform/ui/DeferredIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

QIcon redSquare()
{
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return QIcon(p);
}

} // namespace

TEST(DeferredIcon, IsMadeOnceAtItsFirstDrawingOrSizeQuestion)
{
    struct Case {
        const char *what;
        std::function<void(QIcon &)> use;
    } cases[] = {
        {"pixmap", [](QIcon &i) { (void)i.pixmap(16, 16); }},
        {"pixmap at a scale", [](QIcon &i) { (void)i.pixmap(QSize(16, 16), 2.0); }},
        {"actual size", [](QIcon &i) { (void)i.actualSize(QSize(32, 32)); }},
        {"available sizes", [](QIcon &i) { (void)i.availableSizes(); }},
        {"painted", [](QIcon &i) {
             QPixmap target(16, 16);
             QPainter p(&target);
             i.paint(&p, QRect(0, 0, 16, 16));
         }},
        {"a changed copy drawn", [](QIcon &i) {
             QIcon copy = i;
             copy.addPixmap(QPixmap(8, 8)); // the copy gets an engine of its own
             (void)copy.pixmap(16, 16);
             (void)i.pixmap(16, 16);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int made = 0;
        QIcon icon = trv::ui::deferredIcon([&made] {
            ++made;
            return redSquare();
        });
        QPushButton button;
        button.setIcon(icon);
        (void)button.sizeHint();
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(made, 0) << "made before it was drawn";
        c.use(icon);
        c.use(icon);
        EXPECT_EQ(made, 1);
    }
}

TEST(DeferredIcon, DrawsTheMadeIconsPictureAndIsNullOnlyWhenThatIs)
{
    const QIcon icon = trv::ui::deferredIcon(redSquare);
    EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(16, 16));

    QIcon empty = trv::ui::deferredIcon([] { return QIcon(); });
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.pixmap(16, 16).isNull());
    EXPECT_TRUE(empty.isNull());
}

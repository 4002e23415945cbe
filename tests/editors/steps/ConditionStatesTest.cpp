// The condition states the detectors and the wind sensor share: the icons
// that show four reported states and the AND output.
#include "editors/ConditionStates.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

// Feeds condition reports to one lamp set and checks that the low four bits drive the four tags
// and icons, and that the output lights only when all four are set. The same set goes through
// every case, so each Show must also put out what the case before lit.
TEST(ConditionLamps, FourBitsAndTheOutputHigherBitsIgnored)
{
    QWidget host;
    TConditionLamps lamps(&host, QStringLiteral("Klik op dit icoon om de voorwaarde om te keren"));
    EXPECT_TRUE(lamps.imgOn->isHidden());
    EXPECT_TRUE(lamps.imgOff->isHidden());
    EXPECT_EQ(host.findChild<QPushButton *>(QStringLiteral("imgOO3")), lamps.imgOO[2]);
    // Bit 0 is lamp 1: 0x0A has bits 1 and 3 set, so lamps 2 and 4 light and the output stays off.
    const struct {
        int bits;
        std::array<int, 4> tags;
        bool out;
    } cases[] = {
        {0x0F, {1, 1, 1, 1}, true},
        {0x07, {1, 1, 1, 0}, false},
        {0xF7, {1, 1, 1, 0}, false},
        {0xF0, {0, 0, 0, 0}, false},
        {0x1F, {1, 1, 1, 1}, true},
        {0x0A, {0, 1, 0, 1}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bits);
        lamps.Show(c.bits);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(lamps.Tag(k), c.tags[size_t(k - 1)]) << k;
            EXPECT_EQ(lamps.imgOO[size_t(k - 1)]->property("tag").toInt(), c.tags[size_t(k - 1)]) << k;
            const QPixmap shown = lamps.imgOO[size_t(k - 1)]->icon().pixmap(20, 20);
            const QPixmap want = (c.tags[size_t(k - 1)] ? lamps.imgOn : lamps.imgOff)->pixmap();
            // QImage equality also compares the pixel format, so both pictures are converted to
            // one format first.
            EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32), want.toImage().convertToFormat(QImage::Format_ARGB32)) << k;
        }
        EXPECT_EQ(lamps.OutputOn(), c.out);
        EXPECT_EQ(lamps.imgAndOut->pixmap().toImage(), (c.out ? lamps.imgOn : lamps.imgOff)->pixmap().toImage());
    }
}

// The QR code of the download address: its sizes and scaling in the
// export page's image, the encodings, and what a reader makes of the
// drawn picture (zbarimg from Debian's zbar-tools).
#include "app/AppExportPage.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using trv::qr::QrEncoding;

namespace {

// What zbarimg reads from the picture (without its line end); nullopt
// when zbarimg is not installed.
std::optional<QByteArray> decode(const QImage &img)
{
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/code.png");
    EXPECT_TRUE(img.save(file));
    QProcess p;
    p.start(zbar, {"--raw", "-q", "-Sbinary", file});
    EXPECT_TRUE(p.waitForFinished(30000));
    QByteArray out = p.readAllStandardOutput();
    return out;
}

bool allWhite(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != 0xFFFFFFFF)
                return false;
    return true;
}

const QSize kImage{272, 274};

} // namespace

TEST(ExportQRCode, TheTextNamesAddressPortAndArchive)
{
    EXPECT_EQ(ExportQRText(QStringLiteral("192.168.1.20"), QStringLiteral("8787"), QStringLiteral("UnNamed")),
              QStringLiteral("http://192.168.1.20:8787/UnNamed.zip"));
}

TEST(ExportQRCode, SizesAndScalingInThePagesImage)
{
    // Symbols of versions 2, 3 and 4 with one module of quiet zone; the
    // picture has modules of 2 * (272 div R) pixels.
    const struct {
        const char *name;
        int r, pixels;
    } cases[] = {{"Huis", 27, 27 * 20}, {"UnNamed", 31, 496}, {"Zomerhuis aan de kust bij Knokke", 35, 35 * 14}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString url = ExportQRText(QStringLiteral("127.0.0.1"), QStringLiteral("8787"), QString::fromUtf8(c.name));
        const trv::qr::QrMatrix m = trv::qr::encode(url, QrEncoding::Iso8859_1, 1);
        ASSERT_EQ(m.rows, c.r);
        ASSERT_EQ(m.cols, c.r);
        // The quiet zone is light; the finder pattern starts right inside it.
        for (int i = 0; i < m.rows; ++i) {
            EXPECT_FALSE(m.isDark(0, i) || m.isDark(i, 0) || m.isDark(m.rows - 1, i) || m.isDark(i, m.cols - 1));
        }
        EXPECT_TRUE(m.isDark(1, 1));
        const QImage img = DrawExportQRCode(m, kImage);
        EXPECT_EQ(img.size(), QSize(c.pixels, c.pixels));
        const int mod = c.pixels / c.r;
        EXPECT_EQ(img.pixel(0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(img.pixel(mod, mod), 0xFF000000u);
        EXPECT_EQ(img.pixel(2 * mod - 1, 2 * mod - 1), 0xFF000000u);

        const auto read = decode(img);
        ASSERT_TRUE(read) << "zbarimg is missing: scripts/install-deps.sh installs zbar-tools";
        EXPECT_EQ(read->trimmed(), url.toUtf8());
    }
}

TEST(ExportQRCode, EncodingsAReaderTakes)
{
    const QString url = QStringLiteral("http://10.0.0.5:8787/UnNamed.zip");
    const struct {
        QrEncoding e;
        QByteArray want;
    } cases[] = {{QrEncoding::Auto, url.toUtf8()},
                 {QrEncoding::Iso8859_1, url.toUtf8()},
                 {QrEncoding::Utf8, url.toUtf8()},
                 {QrEncoding::Utf8WithBom, "\xEF\xBB\xBF" + url.toUtf8()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.e));
        const trv::qr::QrMatrix m = trv::qr::encode(url, c.e, 1);
        ASSERT_FALSE(m.isEmpty());
        const auto read = decode(DrawExportQRCode(m, kImage));
        ASSERT_TRUE(read) << "zbarimg is missing: scripts/install-deps.sh installs zbar-tools";
        EXPECT_EQ(read->chopped(read->endsWith('\n') ? 1 : 0), c.want);
    }
}

TEST(ExportQRCode, ModesThatCannotHoldTheTextGiveNoCode)
{
    const QString url = QStringLiteral("http://10.0.0.5:8787/UnNamed.zip");
    for (QrEncoding e : {QrEncoding::Numeric, QrEncoding::Alphanumeric}) {
        QString why;
        const trv::qr::QrMatrix m = trv::qr::encode(url, e, 1, &why);
        EXPECT_TRUE(m.isEmpty());
        EXPECT_FALSE(why.isEmpty());
        const QImage img = DrawExportQRCode(m, kImage);
        EXPECT_EQ(img.size(), kImage);
        EXPECT_TRUE(allWhite(img));
    }
    // What those modes do hold.
    EXPECT_FALSE(trv::qr::encode(QStringLiteral("0123456789"), QrEncoding::Numeric, 1).isEmpty());
    EXPECT_FALSE(trv::qr::encode(QStringLiteral("HTTP://10.0.0.5:8787/A.ZIP"), QrEncoding::Alphanumeric, 1).isEmpty());
    // A character ISO-8859-1 has no byte for, and a text too long for any code.
    EXPECT_TRUE(trv::qr::encode(QStringLiteral("http://x/\u20ac.zip"), QrEncoding::Iso8859_1, 1).isEmpty());
    EXPECT_FALSE(trv::qr::encode(QStringLiteral("http://x/\u20ac.zip"), QrEncoding::Utf8, 1).isEmpty());
    EXPECT_TRUE(trv::qr::encode(QString(3000, QLatin1Char('x')), QrEncoding::Utf8, 1).isEmpty());
    EXPECT_TRUE(trv::qr::encode(QString(), QrEncoding::Auto, 1).isEmpty());
}

TEST(ExportQRCode, APortTextAsThePageReadsIt)
{
    const struct {
        const char *text;
        std::optional<quint16> port;
    } cases[] = {{"8787", 8787}, {"0", 0}, {"65535", 65535}, {"65536", std::nullopt}, {"-1", std::nullopt},
                 {"87a", std::nullopt}, {"", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(ExportPortFromText(QString::fromUtf8(c.text)), c.port) << c.text;
}

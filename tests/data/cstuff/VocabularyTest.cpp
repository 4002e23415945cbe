// Bus vocabularies and the text services of the utility module.
#include "data/TRV_CStuff.h"
#include "platform/core/DesktopTheme.h"

#include <QGuiApplication>
#include <QHostAddress>
#include <QPalette>
#include <QRegularExpression>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The word lists are members of the single instance and are read through this; the text services
// further down are static and need no instance.
ZavCStuff &stuff()
{
    return ZavCStuff::instance();
}

// Position is meaning in these lists, so the tests pin single entries by index. Sizes are asserted
// first because at() must not be given an index outside the list. The 16 function names match the
// 16 values that the high half of a byte can take.
TEST(Vocabulary, FunctionAndFlankNames)
{
    ASSERT_EQ(stuff().FunctionList.size(), 16);
    EXPECT_EQ(stuff().FunctionList.at(0), QStringLiteral("Null"));
    EXPECT_EQ(stuff().FunctionList.at(6), QStringLiteral("Timer/Direct"));
    EXPECT_EQ(stuff().FunctionList.at(13), QStringLiteral("Select"));
    EXPECT_EQ(stuff().FunctionList.at(15), QStringLiteral("Program"));
    ASSERT_EQ(stuff().OldFunctionList.size(), 16);
    EXPECT_EQ(stuff().OldFunctionList.at(9), QStringLiteral("Klok"));

    ASSERT_EQ(stuff().FlankList.size(), 11);
    EXPECT_EQ(stuff().FlankList.at(2), QStringLiteral("Indrukken en loslaten"));
    EXPECT_EQ(stuff().FlankList.at(9), QStringLiteral("Uitgang"));
    EXPECT_EQ(stuff().FlankList.at(10), QStringLiteral("Invers volgen"));
    // Legacy modules carry at 5 and 6 the names current ones carry at 9 and 10.
    ASSERT_EQ(stuff().OldFlankList.size(), 7);
    // A flank number can therefore only be read with the list of its own module generation: 5 is
    // "Uitgang" in the old list, while the current one has that name at 9. Numbers 0 to 4 mean the
    // same in both.
    EXPECT_EQ(stuff().OldFlankList.at(5), stuff().FlankList.at(9));
    EXPECT_EQ(stuff().OldFlankList.at(6), stuff().FlankList.at(10));
    EXPECT_EQ(stuff().OldFlankList.mid(0, 5), stuff().FlankList.mid(0, 5));

    // The first two entries trade places between the old and the current list, so an index must
    // not be carried over from one to the other.
    EXPECT_EQ(stuff().IfThenFlanks.at(0), stuff().IfThenFlanksOld.at(1));
    EXPECT_EQ(stuff().IfThenFlanks.at(1), stuff().IfThenFlanksOld.at(0));
    ASSERT_EQ(stuff().DOWListNL.size(), 11);
    EXPECT_EQ(stuff().DOWListNL.at(8), QStringLiteral("Ma t/m vr"));
}

// "Wasplaats" stands at both 66 and 68 and has to stay twice: dropping the repeat would move
// "Zolder" from 70 to 69 and shift the index of each picture behind it.
TEST(Vocabulary, PictureListsKeepIndexAndRepeats)
{
    ASSERT_EQ(stuff().imgToucMobList.size(), 71);
    EXPECT_EQ(stuff().imgToucMobList.at(66), QStringLiteral("Wasplaats"));
    EXPECT_EQ(stuff().imgToucMobList.at(68), QStringLiteral("Wasplaats"));
    EXPECT_EQ(stuff().imgToucMobList.at(70), QStringLiteral("Zolder"));
    ASSERT_EQ(stuff().imgHQIList.size(), 33);
    EXPECT_EQ(stuff().imgHQIList.at(17), QStringLiteral("On_Off"));
    EXPECT_EQ(stuff().imgHQIList.at(32), QStringLiteral("Zonwering uit"));
}

TEST(Vocabulary, FunctionAndGroupOfAByte)
{
    // Worked through for 0xE7, which is 231: the high half gives function 224, 224 / 16 gives
    // number 14, and the low half gives group 7. The function value keeps its place in the byte,
    // so it is a multiple of 16 from 0 to 240.
    const struct { int b, fct, nr, grp; } cases[] = {
        {0xE7, 224, 14, 7}, {0, 0, 0, 0}, {255, 240, 15, 15}, {0x10, 16, 1, 0}, {0x0F, 0, 0, 15},
        {0x1E7, 224, 14, 7}, // only the low byte counts
    };
    for (const auto &c : cases) {
        const TFunctionAndGroup fg = ZavCStuff::GetFunctionAndGroup(c.b);
        EXPECT_EQ(fg._Fct, c.fct) << c.b;
        EXPECT_EQ(fg._FctNr, c.nr) << c.b;
        EXPECT_EQ(fg._Grp, c.grp) << c.b;
    }
}

// The result is the MD5 of the text's UTF-8 bytes, written as 32 upper-case hex digits. Changing
// the encoding or the letter case would change the result for the same text.
TEST(TextServices, HashPassw)
{
    const struct { QString text; const char *md5; } cases[] = {
        {QString(), "D41D8CD98F00B204E9800998ECF8427E"},
        {QStringLiteral("abc"), "900150983CD24FB0D6963F7D28E17F72"},
        {QStringLiteral("The quick brown fox jumps over the lazy dog"), "9E107D9D372BB6826BD81D3542A419D6"},
        // UTF-8 bytes of "é" (C3 A9), not Latin-1
        {QString(QChar(0xE9)), "66DDCD97CFDEABB2F6FB8A999B4BC76F"},
    };
    // Checks the form apart from the value, so a failure tells a wrong notation from a wrong hash.
    const QRegularExpression hex32(QStringLiteral("^[0-9A-F]{32}$"));
    for (const auto &c : cases) {
        const QString h = ZavCStuff::HashPassw(c.text);
        EXPECT_TRUE(hex32.match(h).hasMatch()) << h.toStdString();
        EXPECT_EQ(h, QString::fromLatin1(c.md5));
    }
}

// The second argument chooses the set of permitted characters. A kind that is neither "FileName"
// nor "MemberName" accepts whatever it is given.
TEST(TextServices, ValidString)
{
    // File names take letters, digits, "_" and "@", but no blank, hyphen or dot. Member names take
    // those too, along with brackets, slash, "&", ":", "+" and comma; "%", "#" and a tab are
    // refused. Empty text passes for each kind, so a caller that needs a name must check for that
    // itself.
    const struct { const char *text; const char *kind; bool valid; } cases[] = {
        {"", "FileName", true},           {"", "MemberName", true},         {"", "Other", true},
        {"Project_01@home", "FileName", true},
        {"my project", "FileName", false}, {"a-b", "FileName", false},      {"a.b", "FileName", false},
        {"Lamp (keuken) 1/2", "MemberName", true},
        {"R&D: +1, a.b-c_d@e", "MemberName", true},
        {"50%", "MemberName", false},     {"a#b", "MemberName", false},     {"x\ty", "MemberName", false},
        {"anything goes %$#", "Whatever", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZavCStuff::ValidString(QString::fromLatin1(c.text), QString::fromLatin1(c.kind)), c.valid)
            << c.text << " / " << c.kind;
    // Accented and non-Latin letters are refused in names.
    EXPECT_FALSE(ZavCStuff::ValidString(QStringLiteral("Caf") + QChar(0xE9), QStringLiteral("MemberName")));
    EXPECT_FALSE(ZavCStuff::ValidString(QString(QChar(0x0416)), QStringLiteral("MemberName")));
    EXPECT_FALSE(ZavCStuff::ValidString(QString(QChar(0xE9)), QStringLiteral("FileName")));
    // The same letter that was refused twice above passes under an unknown kind.
    EXPECT_TRUE(ZavCStuff::ValidString(QString(QChar(0xE9)), QStringLiteral("x")));
}

TEST(TextServices, IsEmailValid)
{
    // The length rule counts the whole part behind "@": "bb.cc" has five characters and passes,
    // "b.cc" has four and fails. One dot in the right place is enough, so "d.e.fg" passes thanks
    // to its second dot.
    const struct { const char *mail; bool valid; } cases[] = {
        {"a@bb.cc", true},              {"jan.peeters@firma-x.be", true},
        {"a_b-c@d.e.fg", true},
        {"a@b.cc", false},              // part after "@" has four characters
        {"a@bbbb.c", false},            // only "." one character before the end
        {"@bbb.cc", false},             // nothing before "@"
        {"a b@bb.cc", false},           // blank
        {"abbb.cc", false},             // no "@"
        {"a@bbbbbb", false},            // no "."
        {"a@b@b.cc", false},            // second "@" in the domain
        {"a@bb.c+c", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZavCStuff::IsEmailValid(QString::fromLatin1(c.mail)), c.valid) << c.mail;
}

// Cuts a label into two parts and drops the separator at the cut. The eight characters only bind
// when there is no separator to cut at.
TEST(TextServices, SplitTekst2maal8)
{
    // In "a-b_c d e" the hyphen is at 1, the underscore at 3 and the first blank at 5. The cut
    // lands at 5, and the second blank at 7 does not move it. In "Bureau_1 (oud)" the bracket at 9
    // wins over the blank at 8, so the first part keeps that blank and is nine characters long.
    const struct { const char *text, *p1, *p2; } cases[] = {
        {"", "", ""},
        {"Keuken", "Keuken", ""},
        {"12345678", "12345678", ""},
        {"Eetkamer-links", "Eetkamer", "links"},
        {"Living rechts", "Living", "rechts"},
        // a later separator overrides an earlier cut
        {"a-b_c d e", "a-b_c", "d e"},
        {"Bureau_1 (oud)", "Bureau_1 ", "oud)"},
        // a separator at the first character does not count
        {"-Garage links", "-Garage", "links"},
        // no separator: the first line is filled
        {"Slaapkamer", "Slaapkam", "er"},
    };
    for (const auto &c : cases) {
        // Both parts come back through reference parameters. New strings in each round keep an
        // earlier result from passing as this one's.
        QString a, b;
        ZavCStuff::SplitTekst2maal8(QString::fromLatin1(c.text), a, b);
        EXPECT_EQ(a, QString::fromLatin1(c.p1)) << c.text;
        EXPECT_EQ(b, QString::fromLatin1(c.p2)) << c.text;
    }
}

// Each UTF-16 unit u becomes 0xFFFF - u, so a second call restores it and the length never
// changes. The euro sign 0x20AC turns into 0xDF53, which is half of a surrogate pair: the result
// need not be valid Unicode text and may not survive a trip through UTF-8.
TEST(TextServices, EnDeCryptIsItsOwnInverse)
{
    const QString samples[] = {QString(), QStringLiteral("sysdba\r\nmasterkey\r\n"),
                               QStringLiteral("Caf") + QChar(0xE9) + QChar(0x20AC)};
    for (const QString &s : samples) {
        const QString enc = ZavCStuff::EnDeCrypt(s);
        // Asserted before the loop, which indexes enc by the length of s.
        ASSERT_EQ(enc.size(), s.size());
        for (qsizetype i = 0; i < s.size(); ++i)
            EXPECT_EQ(enc.at(i).unicode(), 0xFFFF - s.at(i).unicode());
        EXPECT_EQ(ZavCStuff::EnDeCrypt(enc), s);
    }
}

TEST(TextServices, SmallHelpers)
{
    // The range is the address without its last part. Text with fewer than four parts gives an
    // empty string and not a shorter range.
    EXPECT_EQ(ZavCStuff::GetRangeFromIP(QStringLiteral("192.168.1.20")), QStringLiteral("192.168.1"));
    EXPECT_EQ(ZavCStuff::GetRangeFromIP(QStringLiteral("10.0.0.5")), QStringLiteral("10.0.0"));
    EXPECT_EQ(ZavCStuff::GetRangeFromIP(QStringLiteral("1.2.3")), QString());
    EXPECT_EQ(ZavCStuff::GetRangeFromIP(QString()), QString());

    // The address depends on the machine, so only its form is checked: it must parse as IPv4.
    const QHostAddress local(ZavCStuff::GetIP());
    EXPECT_EQ(local.protocol(), QAbstractSocket::IPv4Protocol) << ZavCStuff::GetIP().toStdString();

    const QString g = ZavCStuff::GenerateGuid();
    // 32 hex digits, 4 hyphens and 2 braces make 38, so callers get the braces as part of the
    // text.
    EXPECT_EQ(g.size(), 38);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$")).match(g).hasMatch());
    EXPECT_NE(g, ZavCStuff::GenerateGuid());
}

TEST(BuildInfo, FromProjectVersion)
{
    // The four parts come back through references. The texts are compared with these parts and not
    // with a fixed version, so raising the version does not break the test.
    quint16 a = 99, b = 99, c = 99, d = 99;
    ZavCStuff::GetBuildInfo(a, b, c, d);
    EXPECT_EQ(ZavCStuff::GetBuildInfoAsString(), QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d));
    EXPECT_EQ(ZavCStuff::GetBuildInfoAsString3(), QStringLiteral("%1.%2.%3").arg(a).arg(b).arg(c));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(ZavCStuff::GetBuildInfoAsString3()).hasMatch());
}

// The desktop's palette and theme name, put back after each test.
class DarkMode : public ::testing::Test {
protected:
    // The variable outranks the palette, so it has to be gone before a test can see the palette's
    // effect. The old value is already stored by then, because members are initialised before
    // SetUp runs.
    void SetUp() override { qunsetenv("GTK_THEME"); }
    void TearDown() override
    {
        // qgetenv() gives an empty array for an unset variable as well as an empty one, and both
        // are put back as unset.
        if (oldTheme.isEmpty())
            qunsetenv("GTK_THEME");
        else
            qputenv("GTK_THEME", oldTheme);
        QGuiApplication::setPalette(old);
    }
    static void usePalette(const QColor &window, const QColor &text)
    {
        QPalette p;
        p.setColor(QPalette::Window, window);
        p.setColor(QPalette::WindowText, text);
        QGuiApplication::setPalette(p);
    }
    const QPalette old = QGuiApplication::palette();
    const QByteArray oldTheme = qgetenv("GTK_THEME");
};

TEST_F(DarkMode, FollowsPaletteAndGtkTheme)
{
    usePalette(QColor(30, 30, 30), QColor(230, 230, 230));
    EXPECT_TRUE(ZavCStuff::DarkModeIsEnabled());
    usePalette(QColor(240, 240, 240), QColor(10, 10, 10));
    EXPECT_FALSE(ZavCStuff::DarkModeIsEnabled());
    // The palette is still the light one set above, so the answer can only come from the theme
    // name; the next step shows that a name without "dark" does not turn it on.
    qputenv("GTK_THEME", "Adwaita:dark");
    EXPECT_TRUE(ZavCStuff::DarkModeIsEnabled());
    qputenv("GTK_THEME", "Adwaita");
    EXPECT_FALSE(ZavCStuff::DarkModeIsEnabled());
}

// Once the program has put a palette of its own in place, that palette is
// no longer the desktop's: a dark style of ours must not make the desktop
// look dark (following the desktop would then stay dark for good).
TEST_F(DarkMode, ThePaletteOfOurOwnStyleDoesNotCount)
{
    usePalette(QColor(240, 240, 240), QColor(10, 10, 10));
    // From here on the light palette counts as the desktop's own. The order matters: captured
    // after the next line, the dark palette would be taken for the desktop's.
    trv::desktop::captureDesktopPalette(); // as applying our first style does
    usePalette(QColor(26, 34, 51), QColor(228, 234, 244));
    EXPECT_FALSE(ZavCStuff::DarkModeIsEnabled());
    // The desktop's own word still counts.
    qputenv("GTK_THEME", "Adwaita:dark");
    EXPECT_TRUE(ZavCStuff::DarkModeIsEnabled());
    // Removed again so that the answer falls back to "not dark", which is what makes the probe's
    // effect below visible.
    qunsetenv("GTK_THEME");
    // And a probe (tests of the style) answers instead of the desktop.
    trv::desktop::setDarkModeProbe([] { return true; });
    EXPECT_TRUE(ZavCStuff::DarkModeIsEnabled());
    // The probe is set through a free function and TearDown does not touch it, so it must be taken
    // out here or it would answer for later tests too.
    trv::desktop::setDarkModeProbe(nullptr);
    EXPECT_FALSE(ZavCStuff::DarkModeIsEnabled());
}

} // namespace

// Pictures of members and image lists, and the help addresses.
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uHelpFiles.h"
#include "platform/dataset/DataSet.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using trv::DataSet;
using trv::FieldDef;

namespace {

// A members row with the columns GetImage reads.
std::unique_ptr<DataSet> memberRow(const QString &boxDesc, int boxNr, int pins, const QString &name)
{
    // The values are matched to the field definitions by position, so both lists must keep the
    // same order. The caller owns the dataset.
    auto ds = std::make_unique<DataSet>(QStringLiteral("cdsMembers"));
    ds->setFieldDefs({FieldDef::string(QStringLiteral("BOXDESC"), 20), FieldDef::integer(QStringLiteral("BOXNR")),
                      FieldDef::integer(QStringLiteral("PINS")), FieldDef::string(QStringLiteral("NAME"), 100)});
    ds->createDataSet();
    ds->appendRecord({boxDesc, boxNr, pins, name});
    return ds;
}

// The lines of written text on a picture, as the height in pixels of each
// line's tallest letter. A line of text is three or more separate white
// marks, each lower than a quarter of the picture (or than 12 pixels: on a
// picture of 32 a letter that reads is taller than its quarter), standing on
// one line (the letters of a word); a drawing's strokes are fewer or larger.
QVector<int> textLineHeights(const QImage &picture)
{
    // Works in two passes: connected light pixels are gathered into boxes, then each box is
    // compared with the others to see how many stand at its height.
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    // A pixel counts as ink when it is more than half opaque and its darkest channel is above 128.
    // White and light grey pass; pure yellow (255, 255, 0) fails on blue.
    auto ink = [&](int x, int y) {
        const QRgb c = img.pixel(x, y);
        return qAlpha(c) > 128 && std::min({qRed(c), qGreen(c), qBlue(c)}) > 128;
    };
    // One flag per pixel, indexed row by row as y * w + x. A flag is set when the pixel is queued,
    // not when it is taken out, so no pixel is queued twice.
    QVector<bool> seen(w * h, false);
    QVector<QRect> marks;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[y0 * w + x0] || !ink(x0, y0))
                continue;
            QRect box(x0, y0, 1, 1);
            // Flood fill with a list of its own instead of recursion, so a large area cannot
            // exhaust the call stack. The order of visits does not matter, since the result is
            // just the bounding box.
            QVector<QPoint> todo{{x0, y0}};
            seen[y0 * w + x0] = true;
            while (!todo.isEmpty()) {
                const QPoint p = todo.takeLast();
                box = box.united(QRect(p, QSize(1, 1)));
                // Four neighbours, without the diagonals: shapes that touch at a corner stay
                // separate marks.
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    // The bounds must be tested first: seen and img.pixel are indexed with q and
                    // need a position inside the picture.
                    if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h || seen[q.y() * w + q.x()] || !ink(q.x(), q.y()))
                        continue;
                    seen[q.y() * w + q.x()] = true;
                    todo.append(q);
                }
            }
            // Up to a picture height of 48 the limit is 12 pixels; a picture 96 high allows 24.
            // Width is not limited. Taller shapes are dropped here and so cannot help to make up a
            // line.
            if (box.height() <= std::max(h / 4, 12))
                marks.append(box);
        }
    QVector<int> lines;
    for (const QRect &m : marks) {
        // The mark counts itself, so three on a line means two companions. The tolerance follows
        // its own height: a mark 10 high accepts centres up to 6 pixels away.
        int onLine = 0, tallest = 0;
        for (const QRect &o : marks)
            if (std::abs(o.center().y() - m.center().y()) <= m.height() / 2 + 1) {
                ++onLine;
                tallest = std::max(tallest, o.height());
            }
        // This runs once per mark, so a word of five equal letters adds five equal entries.
        // Callers may rely on whether the list is empty and on its smallest value, not on its
        // length.
        if (onLine >= 3)
            lines.append(tallest);
    }
    return lines;
}

bool showsWrittenText(const QImage &picture)
{
    return !textLineHeights(picture).isEmpty();
}

TEST(GetImage, ByTypeBoxAndPosition)
{
    struct Case {
        int type;
        const char *box;
        int nr;
        int pins;
        const char *name;
        const char *image;
    };
    // Read the rows as rules with their fallbacks. Type 1 with box SWC-4 appends position 3 to
    // give SWC-43, while 6 gives plain SWC-4. Type 3 with an empty box goes by pins, and 3 pins
    // give PQN2. Type 20 goes by name: AF at the end gives RolAf, but AF in front gives Rolluik.
    // Types 30 and 4097 give NoImage.
    const Case cases[] = {
        {1, "SWC-4", 3, 0, "", "SWC-43"},     {1, "SWC-4", 6, 0, "", "SWC-4"},    {1, "S4P6", 5, 0, "", "S4P65"},
        {1, "S4P6R", 1, 0, "", "S4P6R1"},     {1, "S4P6R", 0, 0, "", "S4P6R"},    {1, "GLQ", 1, 0, "", "SWC"},
        {2, "GLJ", 2, 0, "", "GLJ"},          {2, "GLQ", 4, 0, "", "GLQ4"},       {2, "GLQ", 5, 0, "", "GLQ"},
        {2, "", 0, 0, "", "GLW1K"},           {3, "S4P6", 5, 0, "", "S4P65"},     {3, "S4P6", 4, 0, "", "NoImage"},
        {3, "S4P6R", 5, 0, "", "S4P6R5"},     {3, "S4P6R", 1, 0, "", "NoImage"},  {3, "", 0, 4, "", "PQN4"},
        {3, "", 0, 6, "", "PQN6"},            {3, "", 0, 3, "", "PQN2"},          {21, "", 2, 0, "", "PB6X6L2"},
        {21, "", 3, 0, "", "PB6X6L"},         {32, "", 4, 0, "", "SWQ4"},         {32, "", 5, 0, "", "SWQ"},
        {321, "", 1, 0, "", "PW21"},          {322, "", 4, 0, "", "PW44"},        {323, "", 0, 0, "", "RFJ"},
        {20, "", 0, 0, "AF keuken", "Rolluik"}, {20, "", 0, 0, "Keuken AF", "RolAf"},
        {20, "", 0, 0, "Rol dicht", "RolAf"}, {20, "", 0, 0, "Rolluik op", "RolOp"}, {20, "", 0, 0, "Garage", "Rolluik"},
        {4, "", 0, 0, "", "VirtM"},           {18, "", 0, 0, "", "DMX"},          {19, "", 0, 0, "", "Link"},
        {61, "", 0, 0, "", "AKJ"},            {62, "", 0, 0, "", "AQP"},            {229, "", 0, 0, "", "P_2"},         {266, "", 0, 0, "", "SonosP"},
        {30, "", 0, 0, "", "NoImage"},        {4097, "", 0, 0, "", "NoImage"},
    };
    for (const Case &c : cases) {
        auto row = memberRow(QLatin1String(c.box), c.nr, c.pins, QString::fromUtf8(c.name));
        EXPECT_EQ(ZavPictures::GetImage(c.type, row.get()), QLatin1String(c.image))
            << c.type << " " << c.box << " " << c.nr << " " << c.name;
    }
}

TEST(GetImage, EveryNameItGivesHasAPicture)
{
    ZavPictures &p = ZavPictures::instance();
    ASSERT_GT(p.ilModules.Count(), 0);
    const char *boxes[] = {"", "SWC-4", "S4P6", "S4P6R", "GLJ", "GLQ"};
    const char *names[] = {"", "Keuken AF", "Poort OP"};
    // Tries 401 * 6 * 7 * 3 * 2 = 101052 combinations, including types and positions that have no
    // picture of their own.
    for (int type = 0; type <= 400; ++type)
        for (const char *box : boxes)
            for (int nr = 0; nr <= 6; ++nr)
                for (int pins : {2, 4, 6})
                    for (const char *name : names) {
                        auto row = memberRow(QLatin1String(box), nr, pins, QLatin1String(name));
                        const QString img = ZavPictures::GetImage(type, row.get());
                        // NoImage is itself entry 0 of ilModules, so the fallback passes; a name
                        // absent from the list stops the test.
                        ASSERT_GE(p.ilModules.IndexOfExact(img), 0) << img.toStdString();
                    }
}

TEST(ImageLists, EveryPictureCanBeRead)
{
    ZavPictures &p = ZavPictures::instance();
    for (const TImageList *l : {&p.ilModules, &p.ilIcns, &p.ilFlanks, &p.ilModGroups, &p.ilModGroupsThumbs,
                                &p.ilInstallers, &p.ilLogo, &p.ilZAV, &p.ilTouchMob, &p.ilKPD, &p.ilHQI,
                                &p.ilFamilies}) {
        // An empty list would skip the loop below and pass unchecked.
        ASSERT_GT(l->Count(), 0) << l->listName().toStdString();
        for (int i = 0; i < l->Count(); ++i)
            EXPECT_FALSE(l->Bitmap(i).isNull()) << l->listName().toStdString() << " " << l->Name(i).toStdString();
    }
    // An index just outside either end, -1 here and Count() below, must give a null image.
    EXPECT_TRUE(p.ilModules.Bitmap(-1).isNull());
    // The glyph lists hold one picture per name of the catalogue's lists.
    EXPECT_EQ(p.ilTouchMob.Count(), ZavCStuff::instance().imgToucMobList.size());
    EXPECT_EQ(p.ilHQI.Count(), ZavCStuff::instance().imgHQIList.size());
    EXPECT_TRUE(p.ilModules.Bitmap(p.ilModules.Count()).isNull());
}

// Pictures every language shows alike carry no word of one language: they
// are drawings. A module code is written text and is found as such.
TEST(ImageLists, PicturesOfEveryLanguageAreDrawings)
{
    ZavPictures &p = ZavPictures::instance();
    struct Case {
        const TImageList *list;
        const char *name;
        bool written;
    };
    // The two rows marked true check the detector itself: if it never found text, the drawings
    // would pass for nothing.
    const Case cases[] = {
        {&p.ilTiles, "VirtM", false},      {&p.ilTiles, "NuvoP", false},
        {&p.ilTiles, "SonosPlayer", false}, {&p.ilIcns, "Search", false},
        {&p.ilTouchMob, "icoon_huis_algemeen", false}, {&p.ilKPD, "House", false},
        {&p.ilFamilies, "VirtM", false},   {&p.ilFamilies, "Rolluik", false},
        {&p.ilTiles, "QAX", true},          {&p.ilModules, "SWC-41", true},
    };
    for (const Case &c : cases) {
        const int i = c.list->IndexOfExact(QLatin1String(c.name));
        // An image without pixels has no marks and would count as a drawing, so the name has to be
        // found first.
        ASSERT_GE(i, 0) << c.name;
        EXPECT_EQ(showsWrittenText(c.list->Bitmap(i)), c.written) << c.name;
    }
}

// Written text stays readable at the size a screen shows its picture: its
// letters at least 9 pixels high. The selection list draws a member's
// picture 48 pixels large, half its size; the picker's family buttons show
// theirs at the 28 pixels they are drawn at.
TEST(ImageLists, TextReadableAtTheSizeShown)
{
    ZavPictures &p = ZavPictures::instance();
    struct Case {
        const TImageList *list;
        const char *name;
        int shown;
    };
    const Case cases[] = {
        {&p.ilModules, "SWC-41", 48}, {&p.ilModules, "SWC-42", 48}, {&p.ilModules, "SWC-43", 48},
        {&p.ilModules, "SWC-44", 48}, {&p.ilModules, "S4P6R3", 48}, {&p.ilModules, "PB6X6L2", 48},
        {&p.ilFamilies, "SWC", 36},   {&p.ilFamilies, "GLW1K", 36},  {&p.ilFamilies, "SDim", 36},
        {&p.ilFamilies, "QTH", 36},   {&p.ilFamilies, "QPM", 36},    {&p.ilFamilies, "MVD", 36},
        {&p.ilFamilies, "DMX", 36},   {&p.ilFamilies, "HQI", 36},
    };
    for (const Case &c : cases) {
        const int i = c.list->IndexOfExact(QLatin1String(c.name));
        ASSERT_GE(i, 0) << c.name;
        // Measured after scaling, because smoothing blends thin strokes with their surroundings
        // and can take them below the ink threshold. At these sizes marks up to 12 pixels are
        // kept, so a line passes with a tallest letter of 9 to 12.
        const QImage shown = c.list->Bitmap(i).scaled(c.shown, c.shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QVector<int> lines = textLineHeights(shown);
        // Must come before min_element, which gives end() for an empty list; that cannot be
        // dereferenced.
        ASSERT_FALSE(lines.isEmpty()) << c.name << ": no text found";
        EXPECT_GE(*std::min_element(lines.begin(), lines.end()), 9) << c.name;
    }
}

TEST(ImageLists, LookupsByName)
{
    ZavPictures &p = ZavPictures::instance();
    const int swc = p.ilModules.IndexOfExact(QStringLiteral("SWC"));
    // Greater than 0 rather than at least 0, since the lookups below answer 0 for a name they do
    // not find.
    ASSERT_GT(swc, 0);
    EXPECT_EQ(p.FindModuleBitmap(QStringLiteral("SWC")), swc);
    EXPECT_EQ(p.FindModuleBitmap(QStringLiteral("swc")), 0); // case matters
    EXPECT_EQ(p.ilModules.Name(0), QStringLiteral("NoImage"));
    const int on = p.ilIcns.IndexOfExact(QStringLiteral("On"));
    ASSERT_GT(on, 0);
    EXPECT_EQ(p.FindIcnsBitmap(QStringLiteral("On")), on);
    EXPECT_EQ(p.FindIcnsBitmap(QStringLiteral("on")), 0);
    // The others compare lower-cased.
    const int sensors = p.ilModGroups.IndexOfExact(QStringLiteral("Sensors"));
    ASSERT_GT(sensors, 0);
    EXPECT_EQ(p.FindModuleGroupsBitmap(QStringLiteral("SENSORS")), sensors);
    EXPECT_EQ(p.FindModuleGroupsThumbsBitmap(QStringLiteral("sensors")),
              p.ilModGroupsThumbs.IndexOfExact(QStringLiteral("Sensors")));
    EXPECT_EQ(p.FindModuleGroupsBitmap(QStringLiteral("Nothing")), 0);
    EXPECT_EQ(p.FindInstallerBitmap(QStringLiteral("PRIVATE")), p.ilInstallers.IndexOfExact(QStringLiteral("Private")));
}

TEST(HelpFiles, AddressesOpened)
{
    QStringList opened;
    // Records the address in place of opening it. The lambda refers to the local list opened, so
    // it must not stay installed after this test ends.
    THelpFiles::Opener = [&](const QUrl &u) {
        opened << u.toString();
        return true;
    };
    const QString site = THelpFiles::SiteBase;
    struct Case {
        std::function<void()> call;
        QString address;
    };
    // ShowVHistory appends .pdf unless the name already ends in it, compared with case: notes.pdf
    // stays, notes.PDF becomes notes.PDF.pdf. ShowSite passes its address on unchanged.
    const Case cases[] = {
        {[] { THelpFiles::ShowHelp(QStringLiteral("PQN.html")); }, site + QStringLiteral("/Manual/Tramvelo/HTML/PQN.html")},
        {[] { THelpFiles::GetManualPDF(); }, site + QStringLiteral("/Manual/Tramvelo/PDF/Tramvelo.pdf")},
        {[] { THelpFiles::ShowSite(QStringLiteral("https://example.org/x")); }, QStringLiteral("https://example.org/x")},
        {[] { THelpFiles::ShowDataSheet(QStringLiteral("DS_QTH.pdf")); }, site + QStringLiteral("/DataSheet/DS_QTH.pdf")},
        {[] { THelpFiles::ShowVHistory(QStringLiteral("Tramvelo")); }, site + QStringLiteral("/Software/VHistory/Tramvelo.pdf")},
        {[] { THelpFiles::ShowVHistory(QStringLiteral("notes.pdf")); }, site + QStringLiteral("/Software/VHistory/notes.pdf")},
        {[] { THelpFiles::ShowVHistory(QStringLiteral("notes.PDF")); }, site + QStringLiteral("/Software/VHistory/notes.PDF.pdf")},
        {[] { THelpFiles::ShowVideo(QStringLiteral("abc123")); }, THelpFiles::VideoShortLink + QStringLiteral("abc123")},
        {[] { THelpFiles::GoToYouTubeChannel(); }, THelpFiles::VideoChannel},
        {[] { THelpFiles::GoToHomePage(); }, THelpFiles::HomePage},
    };
    for (const Case &c : cases) {
        opened.clear();
        c.call();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.first(), c.address);
    }
    THelpFiles::Opener = nullptr;
}

} // namespace

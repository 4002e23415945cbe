// The navigation tiles: which tiles a project gets, their geometry, the
// notes, the project-data check and the to-synchronise badge.
#include "platform/dataset/DataSet.h"
#include "shell/EditorDispatch.h"
#include "shell/dispatch/NavHarness.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <map>

using namespace navtest;

namespace {

class TilesFixture : public NavFixture {
protected:
    std::vector<MemberSeed> members() const override { return seed; }
    void SetUp() override {}
    void start(std::vector<MemberSeed> m)
    {
        seed = std::move(m);
        NavFixture::SetUp();
    }
    // Name -> count of the tile list.
    std::vector<std::pair<QString, int>> tiles()
    {
        std::vector<std::pair<QString, int>> r;
        trv::DataSet *l = nav->NavTiles().cdsNavigation();
        l->first();
        while (!l->eof()) {
            r.emplace_back(l->fieldByName(QStringLiteral("Name")).asString(), l->fieldByName(QStringLiteral("Count")).asInteger());
            l->next();
        }
        return r;
    }
    std::vector<MemberSeed> seed;
};

using Tiles = std::vector<std::pair<QString, int>>;

// Counts the widgets put on a widget: every drawing of the tiles puts a new
// panel on the tile page.
class ChildWidgetsAdded : public QObject {
public:
    explicit ChildWidgetsAdded(QWidget *on) { on->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(e)->child()->isWidgetType())
            ++count;
        return false;
    }
};

} // namespace

TEST(TileGeometry, Cases)
{
    struct Case {
        int count, w, h;
        int tileW, tileH, rows, font;
    };
    const Case cases[] = {
        {5, 1000, 600, 242, 242, 2, 18},  // height limit 292 capped by the width
        {4, 1400, 400, 342, 342, 1, 24},  // wide tiles: big names
        {9, 900, 600, 217, 192, 3, 12},   // narrow tiles: small names
        {3, 1000, 200, 242, 192, 1, 18},  // low panel: height below width
        {0, 1000, 600, 0, 0, 0, 18},
    };
    for (const Case &c : cases) {
        const TTileGeometry g = ComputeTileGeometry(c.count, c.w, c.h);
        SCOPED_TRACE(c.count);
        EXPECT_EQ(g.Width, c.tileW);
        EXPECT_EQ(g.Height, c.tileH);
        EXPECT_EQ(g.Rows, c.rows);
        EXPECT_EQ(g.NameFontSize, c.font);
    }
    const TTileGeometry g = ComputeTileGeometry(5, 1000, 600);
    EXPECT_EQ(g.TileRect(0), QRect(5, 5, 242, 242));
    EXPECT_EQ(g.TileRect(3), QRect(3 * 242 + 20, 5, 242, 242));
    EXPECT_EQ(g.TileRect(4), QRect(5, 242 + 10, 242, 242));
}

TEST(TileFilter, PatternsJoinedAsOneFilter)
{
    EXPECT_EQ(NavigationTileFilter({QStringLiteral("RTC*")}), QStringLiteral("Version='RTC*'"));
    EXPECT_EQ(NavigationTileFilter({QStringLiteral("MVD*"), QStringLiteral("VSN*")}),
              QStringLiteral("Version='MVD*'or Version='VSN*'"));
}

TEST_F(TilesFixture, OnlyKindsTheProjectHoldsGetATileWithTheirCounts)
{
    start({{"A", 1, 1, 1, "SWC_4"},
           {"B", 1, 2, 1, "SWC_5"},
           {"C", 1, 3, 3, "PQN_21"},
           {"D", 1, 4, 1, "PW2_1"},   // counts with the contacts
           {"E", 1, 5, 30, "HGQ_2"},  // a sensor the description does not name
           {"F", 1, 6, 3, "xPQN"}});  // the pattern matches from the start only
    nav->UpdateNavigation();
    EXPECT_EQ(tiles(), (Tiles{{QStringLiteral("Uitgangen - Contacten"), 3},
                              {QStringLiteral("Ingangen"), 1},
                              {QStringLiteral("Sensoren"), 1}}));
    // The shared members cursor is left alone.
    EXPECT_FALSE(dm->cdsMembers->filtered());
    // With the shared table closed the members are read from the database:
    // the same tiles.
    const Tiles fromShared = tiles();
    dm->cdsMembers->close();
    nav->UpdateNavigation();
    EXPECT_EQ(tiles(), fromShared);
}

TEST_F(TilesFixture, TwoKindsTwoTilesWithTheirTexts)
{
    start({{"A", 1, 1, 1, "SWC_4"}, {"C", 1, 3, 3, "PQN_21"}});
    nav->UpdateNavigation();
    EXPECT_EQ(tiles(), (Tiles{{QStringLiteral("Uitgangen - Contacten"), 1}, {QStringLiteral("Ingangen"), 1}}));
    auto t = nav->NavTiles().Tiles();
    ASSERT_EQ(t.size(), 2u);
    // Cut short with an ellipsis on a narrow tile, whole in its tooltip.
    const QString full = QStringLiteral("(1st.) SWC, SWQ, RFJ, PW2, PW4, relaiskaarten");
    const QString shown = t[0]->findChild<QLabel *>(QStringLiteral("lblCount"))->text();
    if (shown != full) {
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(full.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_TRUE(t[0]->toolTip().contains(full)) << t[0]->toolTip().toStdString();
    }
    EXPECT_EQ(t[1]->findChild<QLabel *>(QStringLiteral("lblName"))->text(), QStringLiteral("Ingangen"));
}

TEST_F(TilesFixture, FiveTilesOnA1000By600Panel)
{
    start({{"A", 1, 1, 1, "SWC_4"}, {"B", 1, 2, 2, "GLW1K_3"}, {"C", 1, 3, 9, "RTC_1"},
           {"D", 1, 4, 20, "QSX_1"}, {"E", 1, 5, 3, "PQN_21"}});
    nav->UpdateNavigation();
    nav->NavTiles().panNavigation()->parentWidget()->resize(1000, 600);
    nav->NavTiles().SetNavigation();
    auto t = nav->NavTiles().Tiles();
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(nav->NavTiles().panNavigation()->size(), QSize(1000, 600));
    const QRect expected[] = {{5, 5, 242, 242}, {252, 5, 242, 242}, {499, 5, 242, 242}, {746, 5, 242, 242},
                              {5, 252, 242, 242}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t[size_t(i)]->geometry(), expected[i]) << i;
    EXPECT_EQ(t[0]->findChild<QLabel *>(QStringLiteral("lblName"))->font().pointSize(), 18);
    EXPECT_EQ(t[0]->findChild<QLabel *>(QStringLiteral("lblCount"))->font().pointSize(), 10);
    // One strip rectangle per tile, with the tile's texts as hint.
    auto strips = nav->rectModuleSelection->findChildren<TNavTile *>();
    ASSERT_EQ(strips.size(), 5);
    EXPECT_EQ(strips[0]->toolTip(), QStringLiteral("Uitgangen - Contacten-SWC, SWQ, RFJ, PW2, PW4, relaiskaarten"));
}

// On a narrow panel a long word gets a smaller font instead of losing its
// ends, the picture leaves room for a name on two lines, and every strip
// rectangle beside the list shows its group's picture, its name the hint.
TEST_F(TilesFixture, NarrowTilesShowWholeNamesAndTheStripSaysWhatItOpens)
{
    start({{"A", 1, 1, 1, "SWC_4"}, {"M", 1, 2, 5, "MVD_31"}, {"E", 1, 5, 3, "PQN_21"}});
    nav->UpdateNavigation();
    nav->NavTiles().panNavigation()->parentWidget()->resize(560, 240);
    nav->rectModuleSelection->resize(60, 600);
    nav->NavTiles().SetNavigation();
    for (TNavTile *t : nav->NavTiles().Tiles()) {
        const auto *name = t->findChild<QLabel *>(QStringLiteral("lblName"));
        const auto *count = t->findChild<QLabel *>(QStringLiteral("lblCount"));
        const auto *picture = t->findChild<QLabel *>(QStringLiteral("imgGroup"));
        ASSERT_TRUE(name && count && picture);
        SCOPED_TRACE(name->text().toStdString());
        for (const QString &word : name->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(word), t->width() - 16) << word.toStdString();
        const int texts = QFontMetrics(count->font()).height() + name->heightForWidth(t->width() - 16);
        EXPECT_LE(picture->pixmap().height() + texts, t->height()) << "picture " << picture->pixmap().height();
    }
    const auto strips = nav->rectModuleSelection->findChildren<TNavTile *>();
    ASSERT_EQ(strips.size(), 3);
    for (const TNavTile *s : strips) {
        // The group's name and types in the hint: in the strip's width a
        // caption would read cut.
        const auto *picture = s->findChild<QLabel *>(QStringLiteral("imgStrip"));
        EXPECT_FALSE(s->toolTip().isEmpty());
        ASSERT_NE(picture, nullptr) << s->toolTip().toStdString();
        EXPECT_FALSE(picture->pixmap().isNull());
    }
}

// The pictures follow the panel's size each time the tiles are drawn again:
// smaller on a narrow panel, the same as before at a size seen before.
TEST_F(TilesFixture, PicturesFollowThePanelBothWays)
{
    start({{"A", 1, 1, 1, "SWC_4"}, {"M", 1, 2, 5, "MVD_31"}, {"E", 1, 5, 3, "PQN_21"}});
    nav->UpdateNavigation();
    const QSize sizes[] = {{1000, 600}, {560, 240}, {1000, 600}, {760, 420}, {560, 240}};
    std::map<std::pair<int, int>, std::vector<QSize>> seen;
    for (const QSize &size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        nav->NavTiles().panNavigation()->parentWidget()->resize(size);
        nav->NavTiles().SetNavigation();
        std::vector<QSize> pictures;
        for (TNavTile *t : nav->NavTiles().Tiles()) {
            const auto *picture = t->findChild<QLabel *>(QStringLiteral("imgGroup"));
            ASSERT_NE(picture, nullptr);
            const QSize p = picture->pixmap().size();
            EXPECT_LE(p.width(), t->width() - 16);
            EXPECT_LT(p.height(), t->height());
            pictures.push_back(p);
        }
        const auto key = std::make_pair(size.width(), size.height());
        if (seen.count(key)) {
            EXPECT_EQ(pictures, seen[key]) << "not the pictures drawn at this size before";
        }
        seen[key] = pictures;
    }
    EXPECT_NE(seen[std::make_pair(1000, 600)], seen[std::make_pair(560, 240)]);
}

TEST_F(TilesFixture, ClickingATileOpensTheEditorOfItsFirstMember)
{
    start({{"A", 1, 1, 1, "SWC_4"}, {"C", 1, 3, 3, "PQN_21"}, {"D", 2, 3, 3, "PQN_22"}});
    nav->UpdateNavigation();
    auto t = nav->NavTiles().Tiles();
    ASSERT_EQ(t.size(), 2u);
    nav->NavTiles().NavigationTileClick(t[1]->TagNr());
    EXPECT_TRUE(dm->cdsMembers->filtered());
    EXPECT_EQ(dm->cdsMembers->recordCount(), 2);
    EXPECT_EQ(dm->RetForm, QStringLiteral("PQN"));
    EXPECT_EQ(shown(tcMain), QStringLiteral("tiModules"));
    EXPECT_EQ(shown(nav->Dispatcher().tcModules), QStringLiteral("tiModPQN"));
}

TEST_F(TilesFixture, ToSyncBadgeShowsTheWaitingCount)
{
    start({{"A", 1, 1, 1, "SWC_4"}});
    dm->cdsToSync->open();
    nav->UpdateToSync();
    EXPECT_TRUE(nav->btnToSync->isHidden());
    for (const char *id : {"A", "B"}) {
        dm->cdsToSync->append();
        dm->cdsToSync->fieldByName(QStringLiteral("MEMBERID")).setAsString(QString::fromLatin1(id));
        dm->cdsToSync->post();
    }
    nav->UpdateToSync();
    EXPECT_FALSE(nav->btnToSync->isHidden());
    EXPECT_EQ(nav->lblbadgeToSync->text(), QStringLiteral("2"));
}

TEST(TileNotes, Cases)
{
    const std::pair<const char *, const char *> cases[] = {
        {"SonosP", "Sonos player"}, {"HGQ", "VochtDetector"}, {"ana_", "Dimmodule 5Kan"},
        {"PB6X6L", "Ingangsmodule voor Niko drukknoppen + 24VLeds"}, {"sonosp", ""}, {"XYZ", ""}, {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(TMainNavigation::GetTileNote(QString::fromLatin1(c.first)), QString::fromUtf8(c.second)) << c.first;
}

TEST_F(TilesFixture, ProjectDataCompleteness)
{
    start({{"A", 1, 1, 1, "SWC_4"}});
    trv::DataSet *p = dm->cdsProjS;
    p->open();
    struct Case {
        const char *tel, *gsm, *email, *installer;
        bool complete;
    };
    const Case cases[] = {
        {"011223344", "", "jan@example.be", "Elektro Peeters", true},  // telephone, no mobile
        {"", "0470112233", "jan@example.be", "Elektro Peeters", true},
        {"", "", "jan@example.be", "Elektro Peeters", false},           // neither
        {"011223344", "", "jan.example.be", "Elektro Peeters", false},  // not an address
        {"011223344", "", "jan@example.be", "", false},                 // no installer
    };
    for (const Case &c : cases) {
        p->emptyDataSet();
        p->append();
        const std::pair<const char *, const char *> fields[] = {
            {"UNAAM", "Jan"}, {"USTRAAT", "Kerkstraat"}, {"UNR", "1"}, {"UGEMEENTE", "Hasselt"}, {"UPC", "3500"},
            {"UTEL", c.tel}, {"UGSM", c.gsm}, {"UEMAIL", c.email}, {"INAAM", c.installer}};
        for (const auto &f : fields)
            p->fieldByName(QString::fromLatin1(f.first)).setAsString(QString::fromUtf8(f.second));
        p->post();
        EXPECT_EQ(TMainNavigation::IsDosGegComplete(), c.complete) << c.tel << "/" << c.gsm << "/" << c.email;
        // The badge follows at the next drawing.
        nav->UpdateNavigation();
        EXPECT_EQ(nav->badgeDosgeg->isHidden(), c.complete);
    }
}

// Opening a project asks for the tiles several times over (the page shown,
// the members read, the list refreshed): tiles that would come out the same
// are drawn once, and what they show changing draws them anew.
TEST_F(TilesFixture, TheSameTilesAreDrawnOnceAndAgainWhenWhatTheyShowChanges)
{
    start({{"A", 1, 1, 1, "SWC_4"}, {"C", 1, 3, 3, "PQN_21"}});
    TNavigationTiles &tiles = nav->NavTiles();
    nav->UpdateNavigation();
    QWidget *page = tiles.panNavigation()->parentWidget();
    auto addMember = [this](const char *id, int address, const char *version) {
        trv::DataSet &m = *dm->cdsMembers;
        m.append();
        m.fieldByName(QStringLiteral("MEMBERID")).setAsString(QString::fromLatin1(id));
        m.fieldByName(QStringLiteral("NAME")).setAsString(QString::fromLatin1(id));
        m.fieldByName(QStringLiteral("GROUP")).setAsInteger(1);
        m.fieldByName(QStringLiteral("ADDRESS")).setAsInteger(address);
        m.fieldByName(QStringLiteral("MEMBERTYPE")).setAsInteger(1);
        m.fieldByName(QStringLiteral("VERSION")).setAsString(QString::fromLatin1(version));
        m.post();
    };
    const struct {
        const char *what;
        std::function<void()> change;
        QString tileName; // the second tile's name after it
        int tileCount;    // the first tile's count after it
    } cases[] = {
        {"nothing", [] {}, QStringLiteral("Ingangen"), 1},
        {"a member of a kind already shown", [&] { addMember("D", 7, "SWC_4"); }, QStringLiteral("Ingangen"), 2},
        {"a member of a new kind", [&] { addMember("E", 8, "RTC_1"); }, QStringLiteral("Klokken"), 2},
        {"the panel's size", [&] { page->resize(page->width() - 100, page->height() - 50); }, QStringLiteral("Klokken"), 2},
        {"the language", [] { trv::setPromptTranslator([](const QString &t) { return t + QStringLiteral(" (en)"); }); },
         QStringLiteral("Klokken (en)"), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QPointer<QWidget> before = tiles.panNavigation();
        c.change();
        nav->UpdateNavigation();
        const QPointer<QWidget> after = tiles.panNavigation();
        EXPECT_EQ(after == before, QLatin1String(c.what) == QLatin1String("nothing"));
        // Asked again with nothing changed: the same tiles.
        nav->UpdateNavigation();
        tiles.SetNavigation();
        EXPECT_EQ(tiles.panNavigation(), after.data());
        EXPECT_EQ(tiles.panNavigation()->size(), page->size());
        const auto shown = tiles.Tiles();
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[1]->findChild<QLabel *>(QStringLiteral("lblName"))->text(), c.tileName);
        EXPECT_TRUE(shown[0]->findChild<QLabel *>(QStringLiteral("lblCount"))->text().startsWith(
            QStringLiteral("(%1st.)").arg(c.tileCount)));
        EXPECT_EQ(nav->rectModuleSelection->findChildren<TNavTile *>().size(), qsizetype(shown.size()));
        // The tiles drawn before wait for their deletion in the window, out
        // of sight and nameless: a look-up by name finds the new ones only.
        EXPECT_EQ(window->findChildren<QWidget *>(QStringLiteral("panNavigation")).size(), 1);
        EXPECT_EQ(window->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^(tile|strip)\\d+$"))).size(),
                  qsizetype(2 * shown.size()));
    }
    trv::setPromptTranslator(nullptr);
}

// While a window is laid out the tile page is resized several times in one
// event: the tiles follow once, after it, at the last size.
TEST_F(TilesFixture, ResizesOfOneEventDrawTheTilesOnceAtTheLastSize)
{
    start({{"A", 1, 1, 1, "SWC_4"}, {"C", 1, 3, 3, "PQN_21"}});
    window->show();
    nav->UpdateNavigation();
    trv::test::quiet();
    QWidget *page = nav->NavTiles().panNavigation()->parentWidget();
    ChildWidgetsAdded drawn(page);
    for (int w : {700, 720, 740})
        page->resize(w, 400);
    EXPECT_EQ(drawn.count, 0);
    trv::test::waitFor([&] { return drawn.count >= 1; }, 2000);
    EXPECT_EQ(drawn.count, 1);
    const auto t = nav->NavTiles().Tiles();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(nav->NavTiles().panNavigation()->size(), QSize(740, 400));
    const TTileGeometry g = ComputeTileGeometry(2, 740, 400);
    EXPECT_EQ(t[1]->geometry(), g.TileRect(1));
}

TEST_F(TilesFixture, RebuildingFromATilesOwnClickIsSafeAndLeavesOneSetOfTiles)
{
    start({{"A", 1, 1, 1, "SWC_4"}, {"C", 1, 3, 3, "PQN_21"}});
    nav->UpdateNavigation();
    nav->UpdateNavigation();
    EXPECT_EQ(nav->NavTiles().Tiles().size(), 2u);
    EXPECT_EQ(nav->rectModuleSelection->findChildren<TNavTile *>().size(), 2);
    // A tile whose click rebuilds the tiles (an editor that sends the user home).
    nav->NavTiles().Hooks.ActivateAFrame = [this] { nav->NavTiles().UpdateNavigation(); };
    TNavTile *t = nav->NavTiles().Tiles().at(0);
    t->resize(100, 100);
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nav->NavTiles().Tiles().size(), 2u);
    EXPECT_EQ(dm->RetForm, QStringLiteral("SWC"));
}

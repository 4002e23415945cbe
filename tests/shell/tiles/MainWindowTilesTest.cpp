// The main window with a real project: its tiles after members were added,
// and the features that need the home server refused on a local database.
#include "shell/project/ShellFixture.h"
#include "shell/MainNavigation.h"

#include <QLabel>
#include <QPushButton>

namespace {

class MainWindowTiles : public shelltest::ShellFixture {};

} // namespace

TEST_F(MainWindowTiles, LocalProjectShowsItsTilesAndRefusesServerFeatures)
{
    ASSERT_FALSE(makeRealProject(QStringLiteral("Huis")).isEmpty());
    TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Huis/"));
    start();
    ASSERT_TRUE(projectShown());
    TMainNavigation *nav = main->Navigation;
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->NavTiles().Tiles().empty()); // no members yet

    trv::DataSet &m = *DataModuleKVS->cdsMembers;
    const std::tuple<const char *, int, int, int, const char *> seed[] = {
        {"AAAAAAAA1", 1, 1, 1, "SWC_4"}, {"AAAAAAAA2", 1, 2, 1, "SWC_4"}, {"AAAAAAAA3", 2, 1, 3, "PQN_21"}};
    for (const auto &[id, g, a, t, v] : seed) {
        m.append();
        m.fieldByName(QStringLiteral("MEMBERID")).setAsString(QString::fromLatin1(id));
        m.fieldByName(QStringLiteral("NAME")).setAsString(QString::fromLatin1(id));
        m.fieldByName(QStringLiteral("GROUP")).setAsInteger(g);
        m.fieldByName(QStringLiteral("ADDRESS")).setAsInteger(a);
        m.fieldByName(QStringLiteral("MEMBERTYPE")).setAsInteger(t);
        m.fieldByName(QStringLiteral("VERSION")).setAsString(QString::fromLatin1(v));
        m.post();
    }
    main->UpdateNavigation();
    const auto tiles = nav->NavTiles().Tiles();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0]->findChild<QLabel *>(QStringLiteral("lblName"))->text(), QStringLiteral("Uitgangen - Contacten"));
    EXPECT_EQ(tiles[0]->findChild<QLabel *>(QStringLiteral("lblCount"))->text().left(6), QStringLiteral("(2st.)"));
    EXPECT_EQ(tiles[1]->findChild<QLabel *>(QStringLiteral("lblName"))->text(), QStringLiteral("Ingangen"));

    prompts->shown.clear();
    nav->btnNotifications->click();
    nav->Button1->click();
    EXPECT_EQ(prompts->shown,
              QStringList({QStringLiteral("Voor pushberichten of e-mail berichten als gevolg van een busactie heb je een HGW nodig."),
                           QStringLiteral("Voor tellers heb je een HGW nodig.")}));
    EXPECT_NE(DataModuleKVS->RetForm, QStringLiteral("Notifications"));
}

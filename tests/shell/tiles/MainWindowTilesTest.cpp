// The main window with a real project: its tiles after members were added,
// and the features that need the home server refused on a local database.
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "shell/project/ShellFixture.h"
#include "shell/BusMonitorList.h"
#include "shell/MainNavigation.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QHelpEvent>
#include <QTest>
#include <QScrollBar>
#include <QToolTip>

namespace {

class MainWindowTiles : public shelltest::ShellFixture {
protected:
    void addRelay(const char *id, int group, int address) { addMember(id, group, address, 1, "SWC_4"); }
    void addMember(const char *id, int group, int address, int type, const char *version)
    {
        trv::DataSet &m = *DataModuleKVS->cdsMembers;
        m.append();
        m.fieldByName(QStringLiteral("MEMBERID")).setAsString(QString::fromLatin1(id));
        m.fieldByName(QStringLiteral("NAME")).setAsString(QString::fromLatin1(id));
        m.fieldByName(QStringLiteral("GROUP")).setAsInteger(group);
        m.fieldByName(QStringLiteral("ADDRESS")).setAsInteger(address);
        m.fieldByName(QStringLiteral("MEMBERTYPE")).setAsInteger(type);
        m.fieldByName(QStringLiteral("VERSION")).setAsString(QString::fromLatin1(version));
        m.post();
    }
    // Texts of the shown controls that don't fit their place.
    QStringList cutTexts() const
    {
        QStringList cut;
        for (QLabel *l : main->findChildren<QLabel *>())
            if (l->isVisibleTo(main.get()) && !l->visibleRegion().isEmpty() && !l->text().isEmpty() && l->pixmap().isNull()
                && l->toolTip().isEmpty()
                && (l->wordWrap() ? l->height() < l->heightForWidth(l->width()) : l->sizeHint().width() > l->width()))
                cut << QStringLiteral("%1: %2 (%3 > %4)").arg(l->objectName(), l->text()).arg(l->sizeHint().width()).arg(l->width());
        for (QAbstractButton *b : main->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(main.get()) && !b->visibleRegion().isEmpty() && !b->text().isEmpty() && b->sizeHint().width() > b->width())
                cut << b->objectName() + QStringLiteral(": ") + b->text();
        return cut;
    }
    int shownNotAvailablePages() const
    {
        int n = 0;
        for (QLabel *l : main->findChildren<QLabel *>(QStringLiteral("lblNotAvailable")))
            n += l->isVisibleTo(main.get()) ? 1 : 0;
        return n;
    }
};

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

TEST_F(MainWindowTiles, AtTheDefaultSizeEveryTextFitsAndOnePageShowsAtATime)
{
    ASSERT_FALSE(makeRealProject(QStringLiteral("Huis")).isEmpty());
    TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Huis/"));
    start();
    ASSERT_TRUE(projectShown());
    addRelay("AAAAAAAA1", 1, 1);
    main->UpdateNavigation();
    main->resize(1024, 768);
    main->show();
    trv::test::quiet();
    EXPECT_TRUE(cutTexts().isEmpty()) << "on the home page: " << cutTexts().join(QLatin1Char('\n')).toStdString();
    // The types a tile stands for, cut short on it, are in its tooltip.
    const auto tiles = main->Navigation->NavTiles().Tiles();
    ASSERT_EQ(tiles.size(), 1u);
    QLabel *count = tiles[0]->findChild<QLabel *>(QStringLiteral("lblCount"));
    if (count->text().endsWith(QChar(0x2026))) {
        EXPECT_TRUE(tiles[0]->toolTip().contains(QStringLiteral("relaiskaarten"))) << tiles[0]->toolTip().toStdString();
    }

    // A relay's editor is not built yet: one page says so, whatever the
    // check-box toggles do.
    TMainNavigation *nav = main->Navigation;
    nav->NavTiles().NavigationTileClick(0);
    nav->NavTiles().NavigationTileClick(1);
    ASSERT_EQ(DataModuleKVS->RetForm, QStringLiteral("SWC"));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shownNotAvailablePages(), 1);
        (nav->imgCBInvisible->isVisibleTo(main.get()) ? nav->imgCBInvisible : nav->imgCBVisible)->click();
        trv::test::quiet();
    }
    EXPECT_EQ(shownNotAvailablePages(), 1);
    EXPECT_TRUE(cutTexts().isEmpty()) << "on the module page: " << cutTexts().join(QLatin1Char('\n')).toStdString();

    // The bus monitor's check box text wraps in its narrow panel; a click
    // on the text ticks it.
    QLabel *text = main->findChild<QLabel *>(QStringLiteral("cbAutoEraseText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->wordWrap());
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    ASSERT_FALSE(nav->cbAutoErase->isChecked());
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_TRUE(nav->cbAutoErase->isChecked());

    // A monitor line longer than the panel shows whole where the pointer rests.
    const QString line = QStringLiteral("Toggle 3 77 - Relais in de keuken boven het aanrecht (10:11:12)");
    main->AddBusMonitorLines({line});
    TBusMonitorList *list = main->lbBusMonitor;
    list->selectLast();
    const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
    ASSERT_EQ(last.data().toString(), line);
    ASSERT_GT(list->fontMetrics().horizontalAdvance(line), list->viewport()->width());
    const QPoint at = list->visualRect(last).center();
    QHelpEvent tip(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &tip);
    EXPECT_EQ(QToolTip::text(), line);
    // ...and in the list is cut in its middle, what happened and its time
    // in sight, with nothing to scroll to sideways.
    QCoreApplication::processEvents();
    EXPECT_LE(list->visualRect(last).right(), list->viewport()->rect().right() + 1);
    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);

    // Words turn after turn, past the lines kept: the newest line stays in
    // sight, selected, whatever the list held already.
    for (int turn = 0; turn < 30; ++turn) {
        for (int w = 0; w < 400; ++w)
            main->AddBusMonitorLines({QStringLiteral("Toggle 3 %1 - Lamp (10:11:12)").arg(turn * 400 + w)});
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(trv::test::waitFor([&] { return list->currentRow() == list->count() - 1; }, 2000));
    const QModelIndex newest = list->model()->index(list->model()->rowCount() - 1, 0);
    EXPECT_EQ(newest.data().toString(), QStringLiteral("Toggle 3 11999 - Lamp (10:11:12)"));
    EXPECT_EQ(list->currentIndex(), newest);
    const QRect shown = list->visualRect(newest);
    // Its whole height in sight, and its start (the row may be wider than
    // the list).
    const QRect view = list->viewport()->rect();
    EXPECT_TRUE(shown.isValid() && shown.top() >= view.top() && shown.bottom() <= view.bottom()
                && view.contains(QPoint(shown.left() + 1, shown.center().y())))
        << shown.x() << ',' << shown.y() << '+' << shown.height() << " in " << view.width() << 'x' << view.height();
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
}

// Home follows the members as they are stored: the count (of all members
// with a module of their own, whatever filter a screen set on the shared
// cursor) and the tiles, without
// the project being opened again.
TEST_F(MainWindowTiles, HomeCountAndTilesFollowTheMembers)
{
    ASSERT_FALSE(makeRealProject(QStringLiteral("Huis")).isEmpty());
    TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Huis/"));
    start();
    ASSERT_TRUE(projectShown());
    EXPECT_TRUE(main->lblProjectInfo->text().contains(QStringLiteral("Dit project heeft nog geen modules.")));

    addRelay("AAAAAAAA1", 1, 1);
    addRelay("AAAAAAAA2", 1, 2);
    ASSERT_TRUE(trv::test::waitFor([&] { return main->lblProjectInfo->text().contains(QStringLiteral("Aantal modules: 2")); }, 3000))
        << main->lblProjectInfo->text().toStdString();
    EXPECT_FALSE(main->lblProjectInfo->text().contains(QStringLiteral("nog geen modules")));
    EXPECT_FALSE(main->Navigation->NavTiles().Tiles().empty());

    // A screen filtered the shared cursor on one member.
    trv::DataSet &m = *DataModuleKVS->cdsMembers;
    m.setFilter(QStringLiteral("MEMBERID = 'AAAAAAAA1'"));
    m.setFiltered(true);
    addRelay("AAAAAAAA3", 1, 3);
    ASSERT_TRUE(trv::test::waitFor([&] { return main->lblProjectInfo->text().contains(QStringLiteral("Aantal modules: 3")); }, 3000))
        << main->lblProjectInfo->text().toStdString();
    m.setFiltered(false);
    ASSERT_TRUE(m.locate(QStringLiteral("MEMBERID"), {QStringLiteral("AAAAAAAA2")}));
    m.remove();
    EXPECT_TRUE(trv::test::waitFor([&] { return main->lblProjectInfo->text().contains(QStringLiteral("Aantal modules: 2")); }, 3000))
        << main->lblProjectInfo->text().toStdString();

    // Members with no module of their own are no modules: a dimmer group's
    // controls, a software member, an unknown member, the audio players.
    const struct {
        const char *id;
        int type;
        const char *version;
    } pseudo[] = {{"AAAAAAAS1", 19, "SDim"}, {"AAAAAAAS2", 19, "SDim"}, {"AAAAAAAV1", 4, "VirtM"},
                  {"AAAAAAAQ1", 25, "QMBR"}, {"AAAAAAAN1", 26, "NuVoP_01"}, {"AAAAAAAP1", 266, "SonosP"}};
    int address = 219;
    for (const auto &p : pseudo)
        addMember(p.id, 2, address++, p.type, p.version);
    addRelay("AAAAAAAA4", 1, 4);
    EXPECT_TRUE(trv::test::waitFor([&] { return main->lblProjectInfo->text().contains(QStringLiteral("Aantal modules: 3")); }, 3000))
        << main->lblProjectInfo->text().toStdString();
}

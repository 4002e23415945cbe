// The member list in the running program: its items, the filters and their
// edge cases, the selection through refills, the general details, the extra
// info and picture, and the live states from a fake home server (the state
// timer's one connection, the change number read twice, a tick while a call
// runs, a server that is down, the counter resets).
#include "data/DataMod.h"
#include "members/MemberListHarness.h"
#include "members/frQMBR.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/ElideLabel.h"
#include "members/uAddMember.h"
#include "members/uDeleteMember.h"
#include "shell/EditorDispatch.h"
#include "shell/frBaseNavigation.h"
#include "shell/udbLogin.h"
#include "data/KVD_DSConnection.h"

#include "platform/core/Clock.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QScrollBar>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <chrono>
#include <future>

using namespace memberlisttest;

namespace {

class MemberList : public MemberListHarness {};

TEST_F(MemberList, ListsEveryMemberWithItsDetailPictureAndCount)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(main->tcMain->currentWidget(), main->Navigation->Dispatcher().tiMemberList);
    EXPECT_EQ(f->Model()->ItemCount(), 11);
    EXPECT_EQ(f->lblNofMembers->text(), QStringLiteral("11 st"));
    struct Row {
        const char *id, *detail;
    };
    const Row rows[] = {{"A1", "2.17 (SWC_4 )"}, {"P1", "1.5 (PQN_21 PQN4)"}, {"SD254", "3.254 (SDim )"}};
    for (const Row &r : rows) {
        const TMemberListItem *it = item(f, QString::fromLatin1(r.id));
        ASSERT_NE(it, nullptr) << r.id;
        EXPECT_EQ(it->TheDetail, QString::fromLatin1(r.detail)) << r.id;
        EXPECT_GT(it->ImageIndex, 0) << r.id; // a module picture, not the "no picture" one
        EXPECT_EQ(it->TheVersion, TMemberListItem::TVersion::Hidden);
    }
    // Without a home server nothing shows a state.
    EXPECT_EQ(item(f, QStringLiteral("A1"))->TheOnOff, TMemberListItem::TOnOff::None);
    // The type filter offers the catalogue after "Version".
    EXPECT_EQ(f->cmbVersions->itemText(0), QStringLiteral("Version"));
    EXPECT_GT(f->cmbVersions->findText(QStringLiteral("Rolluik")), 0);
    EXPECT_EQ(f->cmbSelGroup->count(), 17);
}

// The right-hand column (on/off, version, on-time) is drawn at a row's right
// edge: a row wider than the visible list puts it under the scroll bar.
TEST_F(MemberList, RowsAreAsWideAsTheVisibleList)
{
    main->resize(1024, 600);
    main->show();
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(trv::test::waitFor([&] { return f->lvMembers->verticalScrollBar()->isVisible(); }, 5000));
    for (int row : {0, f->Model()->ItemCount() - 1})
        EXPECT_EQ(f->lvMembers->visualRect(f->lvMembers->model()->index(row, 0)).width(),
                  f->lvMembers->viewport()->width())
            << row;
}

TEST_F(MemberList, FiltersNarrowTheListAndClearEachOther)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    trv::DataSet *m = DataModuleKVS->cdsMembers;

    // A name with a quote is matched with the quote doubled.
    f->edSearchName->setText(QStringLiteral("Bob's"));
    f->FilterByName();
    EXPECT_EQ(names(f), QStringList{QStringLiteral("Bob's lamp")});
    EXPECT_EQ(m->filter(), QStringLiteral("Name LIKE '%Bob''s%'"));

    // Group 3 after a name search: the name box is cleared, only group 3 stays.
    f->cmbSelGroup->setCurrentIndex(4);
    EXPECT_TRUE(f->edSearchName->text().isEmpty());
    EXPECT_EQ(f->Model()->ItemCount(), 4);
    for (int i = 0; i < f->Model()->ItemCount(); ++i)
        EXPECT_TRUE(f->Model()->Item(i)->TheDetail.startsWith(QStringLiteral("3."))) << f->Model()->Item(i)->TheDetail.toStdString();

    // "Group" again shows every member.
    f->cmbSelGroup->setCurrentIndex(0);
    EXPECT_EQ(f->Model()->ItemCount(), 11);

    // "Rolluik" lists every relay member; the group box goes back to "Group".
    f->cmbSelGroup->setCurrentIndex(3);
    f->cmbVersions->setCurrentIndex(f->cmbVersions->findText(QStringLiteral("Rolluik")));
    EXPECT_EQ(f->cmbSelGroup->currentIndex(), 0);
    EXPECT_EQ(names(f).size(), 3);
    EXPECT_TRUE(names(f).contains(QStringLiteral("Relais keuken")));
    EXPECT_TRUE(names(f).contains(QStringLiteral("Bob's lamp")));
    EXPECT_EQ(m->filter(), QStringLiteral("Version = 'SWC*'"));

    // A type code filters by prefix.
    f->cmbVersions->setCurrentIndex(f->cmbVersions->findText(QStringLiteral("GLW1K")));
    EXPECT_EQ(names(f), QStringList{QStringLiteral("Dimmer eetkamer")});

    // The members other modules drive.
    f->btnStopFilterClick();
    EXPECT_EQ(f->Model()->ItemCount(), 11);
    EXPECT_FALSE(m->filtered());
    ASSERT_TRUE(m->locate(QStringLiteral("MEMBERID"), {QStringLiteral("A2")}));
    ASSERT_TRUE(trv::tryWriteRow(m, "test", trv::RowWrite::Edit,
                                 [&] { m->fieldByName(QStringLiteral("SELECTABLE")).setValue(101); }));
    f->mFilterSelectableClick();
    EXPECT_EQ(names(f), QStringList{QStringLiteral("Relais living")});

    // Showing the list again applies the filter its controls hold.
    f->btnStopFilterClick();
    f->cmbSelGroup->setCurrentIndex(2); // group 1
    m->setFiltered(false);
    main->Navigation->ShowMembersList();
    EXPECT_EQ(names(f).size(), 2);
}

TEST_F(MemberList, TheSelectionSurvivesARefillOrFallsToTheFirstMember)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    click(f, QStringLiteral("D1"));
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("D1"));
    EXPECT_EQ(f->RenewedElementsold, QStringLiteral("D1"));
    EXPECT_EQ(f->lblDescription->fullText(), QStringLiteral("Dimmer eetkamer"));
    EXPECT_EQ(f->lblDetails->text(), QStringLiteral("(3.10 - GLW1K_14)"));
    EXPECT_EQ(f->lblMemberTypeText->text(), QStringLiteral("Dimmodule 1 Kanaal"));

    // A refill that still lists it keeps it.
    f->cmbSelGroup->setCurrentIndex(4);
    EXPECT_EQ(selectedId(f), QStringLiteral("D1"));
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, "MEMBERID"), QStringLiteral("D1"));

    // A refill without it selects the first member and shows it.
    f->cmbSelGroup->setCurrentIndex(3); // group 2
    const QString first = f->Model()->ItemMemberID(0);
    EXPECT_EQ(selectedId(f), first);
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, first);
    EXPECT_EQ(f->RenewedElementsold, first);
    EXPECT_EQ(f->lblDescription->fullText(), item(f, first)->TheName);

    // A member deleted behind the list's back: the list stays usable.
    ASSERT_TRUE(trv::tryDeleteRow(DataModuleKVS->cdsMembers, "test"));
    f->FillMembersGrid();
    EXPECT_EQ(selectedId(f), f->Model()->ItemMemberID(0));
    EXPECT_NE(selectedId(f), first);
}

TEST_F(MemberList, ADoubleClickOpensTheMembersEditor)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    f->lvMembersDblClick(f->Model()->IndexOf(QStringLiteral("P1")));
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("PQN"));
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("P1"));
}

TEST_F(MemberList, TheDeleteButtonHandsTheSelectedMemberToTheDeleteDialog)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    for (const char *id : {"D1", "A2"}) {
        click(f, QString::fromLatin1(id));
        f->btnDeleteMember->click();
        auto *d = main->findChild<TDeleteMember *>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->DeleteMemberID, QString::fromLatin1(id));
        EXPECT_TRUE(d->isVisible());
        d->close();
    }
    EXPECT_EQ(main->findChildren<TDeleteMember *>().size(), 1); // made once, shown each time
}

TEST_F(MemberList, ExtraInfoIsWrittenThroughWithinItsLength)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    f->btnBuildingClick();
    click(f, QStringLiteral("A1"));
    EXPECT_EQ(f->edAdditionalInfoInfo->text(), QStringLiteral("Kelder links"));
    EXPECT_EQ(f->edPowerInfoInfo->text(), QStringLiteral("Automaat 3"));
    EXPECT_EQ(f->lblAdditionalInfoInfoN->text(), QStringLiteral("12"));

    f->edPowerInfoInfo->setText(QStringLiteral("Automaat 4"));
    f->edPowerInfoInfoChange();
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT POWERINFO FROM MEMBERS WHERE MEMBERID = 'A1'")).toString(),
              QStringLiteral("Automaat 4"));
    EXPECT_EQ(f->lblPowerInfoInfoN->text(), QStringLiteral("10"));

    // An over-long text: the edit keeps its first 100 characters, and so
    // does the member.
    f->edAdditionalInfoInfo->setText(QString(101, QLatin1Char('x')));
    f->edAdditionalInfoInfoChange();
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT ADDITIONALINFO FROM MEMBERS WHERE MEMBERID = 'A1'")).toString(),
              QString(100, QLatin1Char('x')));
    EXPECT_EQ(f->lblAdditionalInfoInfoN->text(), QStringLiteral("100"));

    // A member gone meanwhile: logged, nothing written to another member.
    trv::test::LogCapture log;
    ZavCStuff::instance().SelectedMember = QStringLiteral("GONE");
    f->edPowerInfoInfo->setText(QStringLiteral("Automaat 9"));
    f->edPowerInfoInfoChange();
    EXPECT_TRUE(log.contains(QStringLiteral("TframeMemberList.edPowerInfoInfoChange")));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE POWERINFO = 'Automaat 9'")).toInt(), 0);
    ZavCStuff::instance().SelectedMember = QStringLiteral("A1");

    // Showing another member fills the boxes and writes nothing.
    click(f, QStringLiteral("A2"));
    EXPECT_TRUE(f->edAdditionalInfoInfo->text().isEmpty());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT ADDITIONALINFO FROM MEMBERS WHERE MEMBERID = 'A2'")).toString(), QString());
}

TEST_F(MemberList, OwnPictureAcceptsOnlyPictures)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    click(f, QStringLiteral("A2"));
    QTemporaryDir dir;
    const QString notImage = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile t(notImage);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("this is no picture");
    }
    const QString png = dir.filePath(QStringLiteral("own.png"));
    {
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(png));
    }
    prompts->fileAnswers = {notImage};
    trv::test::LogCapture log;
    f->Button1Click();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Dit bestand is geen afbeelding.")));
    EXPECT_TRUE(log.contains(QStringLiteral("EInvalidGraphic")));
    EXPECT_TRUE(Db().scalar(QStringLiteral("SELECT IMAGE FROM MEMBERS WHERE MEMBERID = 'A2'")).isNull());

    prompts->fileAnswers = {png};
    f->Button1Click();
    EXPECT_FALSE(Db().scalar(QStringLiteral("SELECT IMAGE FROM MEMBERS WHERE MEMBERID = 'A2'")).isNull());
    EXPECT_EQ(item(f, QStringLiteral("A2"))->CustomImage.size(), QSize(20, 10));
    EXPECT_TRUE(f->imagePicture->isVisibleTo(f));
    EXPECT_FALSE(f->imgPicture->isVisibleTo(f));

    f->Button5Click();
    EXPECT_TRUE(Db().scalar(QStringLiteral("SELECT IMAGE FROM MEMBERS WHERE MEMBERID = 'A2'")).isNull());
    EXPECT_TRUE(item(f, QStringLiteral("A2"))->CustomImage.isNull());
    EXPECT_TRUE(f->imgPicture->isVisibleTo(f));
}

TEST_F(MemberList, UnknownMembersOpenTheirPageOrSaySoThereAreNone)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    f->btnUnknownMemberClick();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Er zijn geen onbekende members te verwerken")));
    EXPECT_FALSE(DataModuleKVS->cdsMembers->filtered());
    EXPECT_EQ(f->Model()->ItemCount(), 11);

    trv::DataSet *m = DataModuleKVS->cdsMembers;
    ASSERT_TRUE(trv::tryWriteRow(m, "test", trv::RowWrite::Append, [&] {
        m->fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("U1"));
        m->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("5.9:UnKnownMember"));
        m->fieldByName(QStringLiteral("VERSION")).setValue(QStringLiteral("QMBR_0"));
        m->fieldByName(QStringLiteral("MEMBERTYPE")).setValue(25);
        m->fieldByName(QStringLiteral("GROUP")).setValue(5);
        m->fieldByName(QStringLiteral("ADDRESS")).setValue(9);
    }));
    f->btnUnknownMemberClick();
    EXPECT_EQ(names(f), QStringList{QStringLiteral("5.9:UnKnownMember")});
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiQMBR);
    // The unknown-members screen stands on its page.
    EXPECT_NE(f->tiQMBR->findChild<TframeQMBR *>(), nullptr);
    EXPECT_EQ(f->tiQMBR->findChild<QLabel *>(QStringLiteral("lblNotAvailable")), nullptr);
}

TEST_F(MemberList, TheAddDialogStandsRightOfTheListOverTheRestOfTheWindow)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    auto *list = f->findChild<QWidget *>(QStringLiteral("loList"));
    ASSERT_NE(list, nullptr);
    TAddMember *d = TAddMember::OpenAddMember(main.get());
    const int least = d->minimumSizeHint().width();
    // Wide enough: right of the list over the rest of the window. Too
    // narrow: the dialog keeps its least width inside the window.
    for (const int width : {1600, 1024}) {
        d->hide();
        d->First = true;
        main->resize(width, 800);
        trv::test::quiet();
        const int listRight = list->mapToGlobal(QPoint(list->width(), 0)).x();
        const QRect w = main->geometry();
        const bool fits = w.right() + 1 - listRight >= least;
        d->show();
        const QRect g = d->geometry();
        EXPECT_EQ(g.top(), w.top()) << width;
        EXPECT_EQ(g.height(), w.height()) << width;
        EXPECT_EQ(g.right(), w.right()) << width;
        if (width == 1600) {
            ASSERT_TRUE(fits);
            EXPECT_EQ(g.left(), listRight);
        } else {
            ASSERT_FALSE(fits);
            EXPECT_EQ(g.width(), least);
            EXPECT_GT(g.left(), w.left());
        }
    }
}

TEST_F(MemberList, TheModuleSearchMenuShowsItsPageOfTheList)
{
    QAction *menu = main->findChild<QAction *>(QStringLiteral("mFindFloating"));
    ASSERT_NE(menu, nullptr);
    menu->trigger();
    TframeMemberList *f = TframeMemberList::Instance();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(main->tcMain->currentWidget(), main->Navigation->Dispatcher().tiMemberList);
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiFindModules);
    EXPECT_FALSE(f->tiFindModules->findChildren<QWidget *>().isEmpty());
}

// A project made with the wizard opens on its member list. The list is made
// ahead, from the wizard's page (it is there when the new database is
// connected, not made in the opening), and shows the new project's members,
// not those of the project before it, whether it showed those or was never
// shown.
TEST_F(MemberList, ANewProjectOpensOnAListOfItsOwnMembers)
{
    struct Case {
        const char *name;
        bool shownBefore;
    };
    const Case cases[] = {{"Nieuwbouw", false}, {"Verbouwing", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        if (k.shownBefore) {
            // The fixture's project open again, its list shown.
            main->OpenBaseNavigation();
            TframeBaseNavigation &c = *main->fBaseNavigation;
            const auto items = c.lvProjects->findItems(QStringLiteral("Huis"), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            c.lvProjects->setCurrentItem(items.first());
            c.OpenSelectedLocalProject();
            ASSERT_EQ(openList()->Model()->ItemCount(), 11);
        } else {
            ASSERT_EQ(TframeMemberList::Instance(), nullptr);
        }
        bool madeBeforeConnected = false;
        TdbLogin::ConnectHook = [&](const QString &guid) {
            madeBeforeConnected = TframeMemberList::Instance() != nullptr;
            return ZavDSConnection::instance().Connect2LocalDataBase(guid, QString(), true);
        };
        main->OpenBaseNavigation();
        TframeBaseNavigation &c = *main->fBaseNavigation;
        c.btnAddProjectClick();
        if (!k.shownBefore) {
            // While the installer types: made, and styled page by page, not shown.
            const auto styled = [](TframeMemberList *l) {
                return std::array<QWidget *, 4>{l, l->tiGeneral, l->tiParams, l->cmbSelGroup};
            };
            trv::test::waitFor(
                [&] {
                    TframeMemberList *made = TframeMemberList::Instance();
                    if (!made)
                        return false;
                    for (QWidget *w : styled(made))
                        if (!w->testAttribute(Qt::WA_WState_Polished))
                            return false;
                    return true;
                },
                3000);
            TframeMemberList *ahead = TframeMemberList::Instance();
            ASSERT_NE(ahead, nullptr);
            EXPECT_FALSE(ahead->isVisibleTo(main.get()));
            for (QWidget *w : styled(ahead))
                EXPECT_TRUE(w->testAttribute(Qt::WA_WState_Polished)) << w->objectName().toStdString();
        }
        c.edProjectName->setText(QString::fromLatin1(k.name));
        c.instnaambox->setText(QStringLiteral("Elektro Vos"));
        c.instemailbox->setText(QStringLiteral("info@vos.be"));
        // The add-member window the new project opens with, closed with
        // Escape as the installer closes it.
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget(); w && w->objectName() == QStringLiteral("AddNewMember"))
                QTest::keyClick(w, Qt::Key_Escape);
        });
        closer.start();
        ASSERT_TRUE(c.NewProject(0)) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
        closer.stop();
        TdbLogin::ConnectHook = nullptr;
        EXPECT_TRUE(madeBeforeConnected);

        TframeMemberList *f = TframeMemberList::Instance();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(main->tcMaster->currentWidget(), main->tiMain);
        EXPECT_EQ(main->tcMain->currentWidget(), main->Navigation->Dispatcher().tiMemberList);
        EXPECT_TRUE(f->isVisibleTo(main.get()));
        std::unique_ptr<trv::DataSet> all = DataModuleKVS->cdsMembers->clone(true);
        all->setFiltered(false);
        QStringList ids;
        for (all->first(); !all->eof(); all->next())
            ids << all->fieldByName(QStringLiteral("MEMBERID")).asString();
        QStringList listed;
        for (int i = 0; i < f->Model()->ItemCount(); ++i)
            listed << f->Model()->ItemMemberID(i);
        EXPECT_EQ(listed, ids);
        EXPECT_FALSE(listed.contains(QStringLiteral("A1")));
        EXPECT_EQ(f->lblNofMembers->text(), QStringLiteral("%1 st").arg(ids.size()));
        EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
    }
}

// ------------------------------------------------------------ live states

TEST_F(MemberList, StatesOnTheItemsAndTheirTimes)
{
    ASSERT_NO_FATAL_FAILURE(startHomeServer());
    bool ended = false;
    TUpdateControls::OnRefreshEnded = [&] { ended = true; };
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(trv::test::waitFor([&] { return ended; }, 10000));
    struct Case {
        const char *id;
        TMemberListItem::TOnOff onOff;
        const char *time;
    };
    const Case cases[] = {
        {"A1", TMemberListItem::TOnOff::On, "01:02:03"},  // "SET" in capitals
        {"A2", TMemberListItem::TOnOff::Off, ""},         // "00:00:00" shows nothing
        {"Q1", TMemberListItem::TOnOff::None, "22\u00B0C, C:0 (20\u00B0C)"}, // a sensor shows its value
        {"AN", TMemberListItem::TOnOff::On, ""},          // AN10V: no time
        {"D1", TMemberListItem::TOnOff::None, ""},        // no state row
    };
    for (const Case &c : cases) {
        const TMemberListItem *it = item(f, QString::fromLatin1(c.id));
        ASSERT_NE(it, nullptr) << c.id;
        EXPECT_EQ(it->TheOnOff, c.onOff) << c.id;
        EXPECT_EQ(it->PowerTime, QString::fromUtf8(c.time)) << c.id;
    }

    // A Set or Reset word of a member on the bus changes its picture at once.
    bus.inject(18, 0x32); // Set from 2.18
    ASSERT_TRUE(WaitDecoded(18, 0x32));
    EXPECT_EQ(item(f, QStringLiteral("A2"))->TheOnOff, TMemberListItem::TOnOff::On);
    bus.inject(17, 0x12); // Reset from 2.17
    ASSERT_TRUE(WaitDecoded(17, 0x12));
    EXPECT_EQ(item(f, QStringLiteral("A1"))->TheOnOff, TMemberListItem::TOnOff::Off);
    EXPECT_EQ(item(f, QStringLiteral("A2"))->TheOnOff, TMemberListItem::TOnOff::On);
}

TEST_F(MemberList, TheDetailsShowTheMembersLiveValues)
{
    ASSERT_NO_FATAL_FAILURE(startHomeServer());
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    click(f, QStringLiteral("A1"));
    ASSERT_TRUE(trv::test::waitFor([&] { return f->lblNOfSet->text() == QStringLiteral("Aantal 'Set': 7"); }, 10000));
    EXPECT_EQ(f->lblVerbruik->text(), QStringLiteral("60"));
    EXPECT_EQ(f->lblVerbruikUren->text(), QStringLiteral("Tijd 'Set' (aan): 01:02:03"));
    EXPECT_EQ(f->lblStateDateTime->text(), QStringLiteral("Meting sinds: 02-01-26 08:30:00"));
    EXPECT_TRUE(f->rectPhoto->styleSheet().contains(QStringLiteral("#e53935")));

    // A member without a state row: zero texts stay, the photo is not red.
    click(f, QStringLiteral("D1"));
    ASSERT_TRUE(trv::test::waitFor([&] { return !f->rectPhoto->styleSheet().contains(QStringLiteral("#e53935")); }, 10000));
    EXPECT_EQ(f->lblDescription->fullText(), QStringLiteral("Dimmer eetkamer"));
}

TEST_F(MemberList, WithoutAHomeServerTheDetailsShowZeros)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    click(f, QStringLiteral("A1"));
    EXPECT_EQ(f->lblVerbruik->text(), QStringLiteral("0"));
    EXPECT_EQ(f->lblVerbruikUren->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(f->lblNOfSet->text(), QStringLiteral("Aantal 'Set': 0"));
    // With a local database the activity counters are the home server's only.
    EXPECT_FALSE(f->rectVerbruik->isEnabled());
}

TEST_F(MemberList, TheStateTimerLogsInOnceAndReadsAChangedNumberTwice)
{
    ASSERT_NO_FATAL_FAILURE(startHomeServer());
    int refreshes = 0;
    TUpdateControls::OnRefreshEnded = [&] { ++refreshes; };
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(trv::test::waitFor([&] { return refreshes == 1; }, 10000)); // the fill's own refresh
    server->calls.clear();

    // First tick: -1 before, so the number counts as changed: read twice.
    server->mStateUpdateNr = 5;
    Advance(200);
    ASSERT_TRUE(trv::test::waitFor([&] { return !f->StateCallRunning() && refreshes == 2; }, 10000));
    EXPECT_EQ(f->MS_UpdateNr, 5);
    EXPECT_EQ(callers(QStringLiteral("GetMState_UpdateNr")), (QStringList{"heartbeat", "heartbeat"}));
    EXPECT_EQ(callers(QStringLiteral("GetPlatformName")), QStringList{"heartbeat"});

    // The same number: one reading, no refresh, no new login.
    server->calls.clear();
    for (int i = 0; i < 3; ++i) {
        Advance(200);
        ASSERT_TRUE(trv::test::waitFor([&] { return !f->StateCallRunning(); }, 10000));
    }
    EXPECT_EQ(callers(QStringLiteral("GetMState_UpdateNr")).size(), 3);
    EXPECT_TRUE(callers(QStringLiteral("GetPlatformName")).isEmpty());
    EXPECT_EQ(refreshes, 2);

    // A changed number: the second reading is kept.
    server->calls.clear();
    server->mStateUpdateNr = 6;
    int answered = 0;
    server->setHandler(QStringLiteral("TServerMethodsHGW"), QStringLiteral("GetMState_UpdateNr"),
                       [&](const QJsonArray &) { return QJsonArray{++answered == 1 ? 6 : 8}; });
    Advance(200);
    ASSERT_TRUE(trv::test::waitFor([&] { return !f->StateCallRunning() && refreshes == 3; }, 10000));
    EXPECT_EQ(f->MS_UpdateNr, 8);
    EXPECT_EQ(answered, 2);
}

TEST_F(MemberList, ATickWhileACallRunsDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(startHomeServer());
    std::atomic<int> calls{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TframeMemberList::ReadMStateUpdateNr = [&, released](trv::remote::RemoteConnection &) {
        ++calls;
        released.wait_for(std::chrono::seconds(5)); // never forever, also when the test fails
        return int(calls.load());
    };
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(trv::test::waitFor([] { return !UpdatingMemberListTimes.load(); }, 10000));
    Advance(200);
    ASSERT_TRUE(trv::test::waitFor([&] { return calls.load() == 1; }, 5000));
    EXPECT_TRUE(f->StateCallRunning());
    Advance(1000); // five ticks meanwhile
    // The running call holds a worker, so quiet() would wait for it: a
    // second call would have started on the pool by now.
    trv::test::settle(100);
    EXPECT_EQ(calls.load(), 1);
    release.set_value();
    ASSERT_TRUE(trv::test::waitFor([&] { return !f->StateCallRunning(); }, 5000));
    EXPECT_EQ(calls.load(), 2); // the change read once more, then done
}

TEST_F(MemberList, AHomeServerThatIsDownIsLoggedAndTheTimerGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(startHomeServer());
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(trv::test::waitFor([] { return !UpdatingMemberListTimes.load(); }, 10000));
    trv::test::LogCapture log;
    server->setFault(trv::fake::FakeRemoteServer::Fault::RefuseLogin);
    Advance(200);
    ASSERT_TRUE(trv::test::waitFor([&] { return !f->StateCallRunning(); }, 10000));
    EXPECT_TRUE(log.contains(QStringLiteral("TframeMemberList.tiUpdateTimersTimer/sqlHGW.Open")));
    EXPECT_EQ(f->MS_UpdateNr, -1);

    // Back again: the next tick logs in anew and reads.
    server->setFault(trv::fake::FakeRemoteServer::Fault::None);
    server->mStateUpdateNr = 9;
    Advance(200);
    ASSERT_TRUE(trv::test::waitFor([&] { return !f->StateCallRunning() && f->MS_UpdateNr == 9; }, 10000));
    EXPECT_TRUE(f->lvMembers->isEnabled());
}

TEST_F(MemberList, CounterResetsReachTheHomeServer)
{
    ASSERT_NO_FATAL_FAILURE(startHomeServer());
    server->knownMembers = {QStringLiteral("A1")};
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    f->btnResetAllCountersClick();
    ASSERT_TRUE(trv::test::waitFor([&] { return server->resetAllCount == 1; }, 10000));

    click(f, QStringLiteral("A1"));
    f->btnResetThisCounterClick();
    ASSERT_TRUE(trv::test::waitFor([&] { return !callers(QStringLiteral("ResetMState_ID")).isEmpty(); }, 10000));
    QJsonArray params;
    for (const auto &c : server->calls)
        if (c.method == QLatin1String("ResetMState_ID"))
            params = c.params;
    EXPECT_EQ(params, QJsonArray{QStringLiteral("A1")});

    // An answer other than "OK" is logged as "Reset".
    trv::test::LogCapture log;
    click(f, QStringLiteral("A2"));
    f->btnResetThisCounterClick();
    ASSERT_TRUE(trv::test::waitFor([&] { return log.contains(QStringLiteral("Reset")); }, 10000));
}

} // namespace

namespace {

// A shutter pair made from the tiles (partners in SCREENID, shutter type,
// parameter 4 not set by older versions) beside the list's other members.
class MemberListWithShutters : public MemberListHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        std::vector<TMemberRow> m = MemberListHarness::Members();
        m.push_back({"R1", 5, 41, 20, "SWC_4", "Rolluik keuken Op", "SCREENID = 'R2', PARAM4 = 0"});
        m.push_back({"R2", 5, 42, 20, "SWC_4", "Rolluik keuken Neer", "SCREENID = 'R1', PARAM4 = 0"});
        return m;
    }
};

// "Alles tonen" puts the types right; a shutter stays a shutter, so the list
// and the details keep its shutter picture (the list showed "SWC-41" after it).
TEST_F(MemberListWithShutters, AllesTonenKeepsShuttersAndTheirPictures)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    const int r1 = f->Model()->IndexOf(QStringLiteral("R1"));
    ASSERT_GE(r1, 0);
    const int picture = f->Model()->Item(r1)->ImageIndex;
    click(f, QStringLiteral("R1"));
    const QImage details = f->imgPicture->pixmap().toImage();
    f->edSearchName->setText(QStringLiteral("Rolluik"));
    f->FilterByName();
    EXPECT_EQ(names(f).size(), 2);
    f->btnStopFilter->click();
    for (const char *id : {"R1", "R2"})
        EXPECT_EQ(Db().scalar(QStringLiteral("SELECT MEMBERTYPE FROM MEMBERS WHERE MEMBERID = ?"), {QString::fromLatin1(id)}).toInt(), 20)
            << id;
    const int again = f->Model()->IndexOf(QStringLiteral("R1"));
    ASSERT_GE(again, 0);
    EXPECT_EQ(f->Model()->Item(again)->ImageIndex, picture);
    click(f, QStringLiteral("R1"));
    EXPECT_EQ(f->imgPicture->pixmap().toImage(), details);
}

} // namespace

// The editor dispatcher over its whole key table, with counting editors,
// and the member navigation services around it.
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "shell/EditorDispatch.h"
#include "shell/dispatch/NavHarness.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>
#include <map>

using namespace navtest;

namespace {

// What one editor class went through. The counts add up over a test, while the other fields hold
// what the editor saw at its latest set-up or activation, since that state may have changed by the
// time the test looks.
struct Counts {
    int setUps = 0;
    int activations = 0;
    QWidget *parentAtSetUp = nullptr;
    bool rfSearchAtActivation = false;
    int returnValueAtActivation = 0;
};
// Kept outside the editors, because the dispatcher makes those through the factory and the test
// holds no pointer to them. Looking up a class that never ran adds an entry of zeros, so the tests
// can read any class without asking first.
std::map<QString, Counts> g_counts;

// An editor that counts its set-up and activations.
class CountingEditor : public QWidget {
public:
    CountingEditor(const QString &cls, QWidget *owner) : QWidget(owner), m_cls(cls)
    {
        auto *l = new QVBoxLayout(this);
        auto *lbl = new QLabel(cls, this);
        // The name lets a test find this control again after it has moved from a form to its page.
        lbl->setObjectName(QStringLiteral("lblControl"));
        l->addWidget(lbl);
    }
    void setUp()
    {
        Counts &c = g_counts[m_cls];
        ++c.setUps;
        // The parent at this moment tells whether the frame was already on its page or still with
        // its first owner.
        c.parentAtSetUp = parentWidget();
    }
    void activate()
    {
        Counts &c = g_counts[m_cls];
        ++c.activations;
        // Copied during the activation, because the search return is expected to be lowered again
        // once LaunchTheEdit is done.
        c.rfSearchAtActivation = frameSearchReturn.RFSearch;
        c.returnValueAtActivation = frameSearchReturn.ReturnValue;
    }

private:
    QString m_cls;
};

void registerCounting(const QString &cls, bool form)
{
    // The factory runs later, when a key is first activated, so it holds the class name by value
    // and not by reference.
    TEditorRegistry::Register(cls, [cls, form](QWidget *owner) {
        auto *e = new CountingEditor(cls, owner);
        // The callbacks hold a bare pointer to the editor, which belongs to its owner widget; they
        // may be called no longer than that widget lives.
        TEditorInstance i{e, {}, [e] { e->activate(); }};
        // A form gets no set-up callback, so its setUps count stays 0, which is what the first
        // test expects of that kind.
        if (!form)
            i.setUp = [e] { e->setUp(); };
        return i;
    });
}

// Every editor class in the key table is replaced by a counting editor, so the dispatcher runs its
// real paths without the real editors. A test that needs another editor for a class must
// unregister the counting one first.
class DispatchTest : public NavFixture {
protected:
    void SetUp() override
    {
        g_counts.clear();
        // The editors are registered before the base SetUp builds the window, so the dispatcher
        // finds them from the start. Rows without an editor class have nothing to register.
        for (const TEditorKey &r : EditorKeyTable())
            if (!r.editorClass.isEmpty())
                registerCounting(r.editorClass, r.kind == TEditorKind::Form);
        // Registered by hand, because the member list is shown through ShowMembersList and not by
        // a key.
        registerCounting(QStringLiteral("TframeMemberList"), false);
        // The app designer's frame holds the mobile pages.
        registerCounting(QStringLiteral("TframeMTMain"), false);
        NavFixture::SetUp();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the window goes first, then the registrations it worked with. The
        // registry is shared by the whole program, so what stayed behind would reach the next
        // test.
        NavFixture::TearDown();
        for (const TEditorKey &r : EditorKeyTable())
            TEditorRegistry::Unregister(r.editorClass);
        TEditorRegistry::Unregister(QStringLiteral("TframeMemberList"));
        TEditorRegistry::Unregister(QStringLiteral("TframeMTMain"));
    }
    // The page the current key shows, through the page controls in use.
    QString currentEditorPage(const TEditorKey &r)
    {
        // A page counts when the outer control shows the page that holds the inner one. With
        // tcModules on tiModSWC but tcMain still on tiNavigation the result is empty, so a right
        // page behind a wrong one fails.
        switch (r.place) {
        case TEditorPlace::Page:
            return shown(tcMaster) == QLatin1String("tiMain") ? shown(tcMain) : QString();
        case TEditorPlace::Module:
            return shown(tcMain) == QLatin1String("tiModules") ? shown(nav->Dispatcher().tcModules) : QString();
        case TEditorPlace::IoT:
            return shown(tcMain) == QLatin1String("tiIOT") ? shown(nav->Dispatcher().tcIOT) : QString();
        case TEditorPlace::Mobile:
            return shown(tcMaster) == QLatin1String("tiTouchMob") ? shown(nav->Dispatcher().tcTouchMob()) : QString();
        }
        return {};
    }
};

} // namespace

TEST_F(DispatchTest, EveryKeyShowsItsPageSetsUpOnceAndActivatesEveryTime)
{
    // The second round tells first use from later use: a frame's set-up count must stay 1 while
    // the activations go on growing.
    for (int round = 1; round <= 2; ++round) {
        for (const TEditorKey &r : EditorKeyTable()) {
            for (const QString &key : r.keys) {
                // Start elsewhere so a page change is seen.
                tcMaster->setCurrentWidget(tiMain);
                tcMain->setCurrentWidget(tiNavigation);
                activate(key);
                SCOPED_TRACE(key.toStdString());
                EXPECT_EQ(currentEditorPage(r), r.page);
                EXPECT_EQ(nav->ThePrevRetForm(), key);
            }
            // A row without an editor class shows a page and no more, so there are no counts to
            // compare.
            if (r.editorClass.isEmpty())
                continue;
            const Counts &c = g_counts[r.editorClass];
            SCOPED_TRACE(r.editorClass.toStdString());
            // A class with two keys stands at 2 after the first round and at 4 after the second.
            // This holds as long as no two rows name the same class; a new row that reuses one
            // would break the sum.
            EXPECT_EQ(c.activations, round * r.keys.size());
            EXPECT_EQ(c.setUps, r.kind == TEditorKind::Frame ? 1 : 0);
            QWidget *page = nav->Dispatcher().page(r.page);
            ASSERT_NE(page, nullptr);
            if (r.kind == TEditorKind::Frame) {
                // The designer's own frame holds the page its key shows.
                QWidget *ed = nav->Dispatcher().editor(r.editorClass);
                ASSERT_NE(ed, nullptr);
                // Normally the page holds the editor. For a mobile key it may be the other way
                // round, because those pages lie inside the designer's frame.
                EXPECT_TRUE(page->isAncestorOf(ed) || (r.place == TEditorPlace::Mobile && ed->isAncestorOf(page)));
                // Set-up first: the frame is not on its page yet while it sets up.
                EXPECT_EQ(c.parentAtSetUp == page, r.order != TEditorOrder::SetupFirst);
            } else {
                // A form's controls move onto the page; the form stays hidden.
                EXPECT_NE(page->findChild<QLabel *>(QStringLiteral("lblControl")), nullptr);
                EXPECT_TRUE(nav->Dispatcher().editor(r.editorClass)->isHidden());
            }
        }
    }
}

TEST_F(DispatchTest, KeysThatNameNoEditorChangeNoPage)
{
    // A known page is put up first, so that a key that wrongly does something is seen against it.
    activate(QStringLiteral("SWC"));
    const int before = g_counts[QStringLiteral("TframeSWC")].activations;
    // The look-up is exact: other letter case, a space at the end and an empty key all count as
    // unknown.
    for (const char *key : {"pqn", "", "Swc", "NoSuchEditor", "SWC "}) {
        activate(QString::fromLatin1(key));
        SCOPED_TRACE(key);
        EXPECT_EQ(shown(tcMain), QStringLiteral("tiModules"));
        EXPECT_EQ(shown(nav->Dispatcher().tcModules), QStringLiteral("tiModSWC"));
        // The key is remembered even when it names no editor, so the previous key can differ from
        // the page on show.
        EXPECT_EQ(nav->ThePrevRetForm(), QString::fromLatin1(key));
    }
    EXPECT_EQ(g_counts[QStringLiteral("TframeSWC")].activations, before);
}

TEST_F(DispatchTest, UnknownKeyOnTheMemberListRefillsItsGrid)
{
    int fills = 0;
    nav->Links.FillMembersGrid = [&] { ++fills; };
    nav->ShowMembersList();
    // Showing the list fills the grid too, so the count is taken after it; the unknown key must
    // then add exactly one.
    const int afterShow = fills;
    activate(QStringLiteral("nothing"));
    EXPECT_EQ(fills, afterShow + 1);
    EXPECT_EQ(shown(tcMain), QStringLiteral("tiMemberList"));
}

TEST_F(DispatchTest, EditorNotBuiltShowsNotAvailablePage)
{
    // This takes away the editor but not the row in the key table, so the dispatcher still knows
    // which page belongs to HQI.
    TEditorRegistry::Unregister(QStringLiteral("TframeHQI"));
    activate(QStringLiteral("HQI"));
    QWidget *page = nav->Dispatcher().page(QStringLiteral("tiModHQI"));
    ASSERT_NE(page, nullptr);
    auto *lbl = page->findChild<QLabel *>(QStringLiteral("lblNotAvailable"));
    ASSERT_NE(lbl, nullptr);
    EXPECT_EQ(lbl->text(), NotAvailableText(QStringLiteral("TframeHQI")));
    EXPECT_EQ(shown(nav->Dispatcher().tcModules), QStringLiteral("tiModHQI"));
    activate(QStringLiteral("HQI")); // a second time is harmless
    // The label counts are compared because a second activation could easily put another label on
    // top of the first.
    EXPECT_EQ(page->findChildren<QLabel *>(QStringLiteral("lblNotAvailable")).size(), 1);
}

TEST_F(DispatchTest, AnEditorThatThrowsIsLoggedAndTheWindowGoesOn)
{
    // The registry refuses a class that is already registered, so the counting editor has to go
    // before the throwing one can take its place.
    TEditorRegistry::Unregister(QStringLiteral("TframeRTC"));
    TEditorRegistry::Register(QStringLiteral("TframeRTC"), [](QWidget *owner) {
        auto *w = new QWidget(owner);
        // Both steps throw, so the dispatcher has to hold out against a failure in either of them.
        return TEditorInstance{w, [] { throw trv::Error(QStringLiteral("EBoom"), QStringLiteral("set-up")); },
                               [] { throw trv::Error(QStringLiteral("EBoom"), QStringLiteral("activation")); }};
    });
    trv::test::LogCapture log;
    activate(QStringLiteral("RTC"));
    // The page shows all the same, and the next key must work as usual: the error ends in the log
    // and does not reach the caller.
    EXPECT_EQ(shown(nav->Dispatcher().tcModules), QStringLiteral("tiModRTC"));
    EXPECT_TRUE(log.contains(QStringLiteral("TMainform.ActivateAFrame/TframeRTC")));
    activate(QStringLiteral("SWC"));
    EXPECT_EQ(shown(nav->Dispatcher().tcModules), QStringLiteral("tiModSWC"));
}

TEST_F(DispatchTest, NewMemberIsSavedAndLocatedBeforeTheEditorShows)
{
    ZavCStuff::instance().SelectedMember = QStringLiteral("M2");
    // While this flag is up, the next activation saves the members and lowers it. The second
    // activation below finds it down, so the number of saves stays at 1.
    dm->MembersOpenClose = true;
    // The panel gets a height first, so that the 0 expected afterwards is a real change.
    nav->rectActions->setFixedHeight(40);
    activate(QStringLiteral("PQN"));
    EXPECT_FALSE(dm->MembersOpenClose);
    EXPECT_EQ(membersSaves, 1);
    // The data set itself must stand on M2 as well; the selected name alone does not show that the
    // record was found.
    EXPECT_EQ(dm->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("M2"));
    EXPECT_EQ(nav->SelectedMemberType, 3);
    EXPECT_EQ(nav->rectActions->height(), 0);
    activate(QStringLiteral("PQN"));
    EXPECT_EQ(membersSaves, 1);
}

// ---------------------------------------------------------------- LaunchTheEdit

TEST_F(DispatchTest, LaunchTheEditCases)
{
    dm->cdsLoopList->open();
    dm->cdsLoopList->appendRecord({QStringLiteral("S1"), QStringLiteral("M2"), 7});
    struct Case {
        const char *id;
        const char *key;       // RetForm afterwards
        const char *selected;  // SelectedMember afterwards
        const char *page;      // page shown
        bool rfSearch;         // search return seen by the editor
        int returnValue;
    };
    // Traced for S1: the loop list gives M2 and 7, so M2 becomes the selected member, StLogic the
    // key, and the editor sees a search return with 7. The other members open under their own name
    // without a search return.
    const Case cases[] = {
        {"M1", "SWC", "M1", "tiModSWC", false, 0},
        {"M2", "PQN", "M2", "tiModPQN", false, 0},
        {"V1", "VirtM", "V1", "tiModVirtM", false, 0}, // a software member no step machine uses
        {"S1", "StLogic", "M2", "tiStLogic", true, 7}, // used by step machine M2, line 7
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // A filter that hides the member does not stop the look-up.
        dm->cdsMembers->setFilter(QStringLiteral("MEMBERID='none'"));
        dm->cdsMembers->setFiltered(true);
        nav->LaunchTheEdit(QString::fromLatin1(c.id));
        EXPECT_EQ(dm->RetForm, QString::fromLatin1(c.key));
        EXPECT_EQ(ZavCStuff::instance().SelectedMember, QString::fromLatin1(c.selected));
        // The filter is set again for each row and must be gone afterwards, so the look-up lifts
        // it for good and does not restore it.
        EXPECT_FALSE(dm->cdsMembers->filtered());
        const TEditorKey *row = FindEditorKey(QString::fromLatin1(c.key));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(currentEditorPage(*row), QString::fromLatin1(c.page));
        const Counts &k = g_counts[row->editorClass];
        EXPECT_EQ(k.rfSearchAtActivation, c.rfSearch);
        // The return value has a meaning only together with a search return, so it is left alone
        // for the other rows.
        if (c.rfSearch) {
            EXPECT_EQ(k.returnValueAtActivation, c.returnValue);
        }
        // The flag lasts for one launch. If it stayed up, the next editor opened in the ordinary
        // way would take itself for the result of a search.
        EXPECT_FALSE(frameSearchReturn.RFSearch);
        // For S1 the record is that of M2, the member being edited, and not the one asked for.
        EXPECT_EQ(dm->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).asString(), QString::fromLatin1(c.selected));
    }
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(DispatchTest, LaunchTheEditOfAnUnknownMemberSaysSoAndChangesNothing)
{
    activate(QStringLiteral("SWC"));
    ZavCStuff::instance().SelectedMember = QStringLiteral("M1");
    // An unknown name and an empty one are treated alike: each gives the message once, hence two
    // equal texts below.
    for (const char *id : {"X9", ""}) {
        nav->LaunchTheEdit(QString::fromLatin1(id));
        EXPECT_EQ(dm->RetForm, QStringLiteral("SWC"));
        EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("M1"));
    }
    EXPECT_EQ(prompts->shown, QStringList({QStringLiteral("Deze actie heeft geen instelscherm"),
                                           QStringLiteral("Deze actie heeft geen instelscherm")}));
}

TEST(DisplayDetailTexts, Cases)
{
    struct Case {
        const char *id, *gr, *ad, *name, *fct, *flank, *expected;
    };
    // The name and the function are each followed by a space, also when the function is empty:
    // "Keuken" then ends in two spaces. The flank brings a space of its own, which makes three in
    // "Hal   (bij Los)". An empty id gives an empty text whatever the rest holds.
    const Case cases[] = {
        {"7", "2", "17", "Keuken", "Toggle", "", "(2.17) Keuken -> Toggle "},
        {"7", "2", "17", "Keuken", "", "", "(2.17) Keuken  "},
        {"7", "0", "5", "Gang", "Set", "Druk", "(0.5) Gang -> Set  (bij Druk)"},
        {"7", "3", "1", "Hal", "", "Los", "(3.1) Hal   (bij Los)"},
        {"", "2", "17", "Keuken", "Toggle", "Druk", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TMainNavigation::DisplayDetailTexts(QString::fromUtf8(c.id), QString::fromUtf8(c.gr),
                                                      QString::fromUtf8(c.ad), QString::fromUtf8(c.name),
                                                      QString::fromUtf8(c.fct), QString::fromUtf8(c.flank)),
                  QString::fromUtf8(c.expected))
            << c.expected;
}

// ---------------------------------------------------------------- buttons and lists

TEST_F(DispatchTest, ModuleSearchButtonFollowsTheKeyAndTheMemberList)
{
    struct Case {
        const char *key;
        bool memberList;
        bool visible;
    };
    // The member list overrules the key: PQN hides the button on another page and shows it there,
    // and so does an empty key.
    const Case cases[] = {{"SWC", false, true}, {"ana_", false, true}, {"QAD", false, true},
                          {"PQN", false, false}, {"HQI", false, false}, {"PQN", true, true}, {"", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        if (c.memberList)
            tcMain->setCurrentWidget(nav->Dispatcher().tiMemberList);
        else
            tcMain->setCurrentWidget(tiNavigation);
        // The key is set directly and not through activate(), which would change the page chosen
        // just above.
        dm->RetForm = QString::fromLatin1(c.key);
        // Disabled beforehand, so that finding it enabled proves SetModuleButtons did it.
        nav->btnChangeMember->setEnabled(false);
        nav->SetModuleButtons();
        // isHidden() asks for the button's own state; isVisible() would also be false when a
        // parent is not on screen.
        EXPECT_EQ(!nav->btnSearchMod->isHidden(), c.visible);
        EXPECT_TRUE(nav->btnChangeMember->isEnabled());
    }
}

TEST_F(DispatchTest, ShowMembersListMakesTheListOnceAndRefreshesByPage)
{
    int fills = 0;
    nav->Links.FillMembersGrid = [&] { ++fills; };
    // A filter left by another screen would hide members from the list, so showing the list must
    // take it off.
    dm->cdsMembers->setFilter(QStringLiteral("GROUP=2"));
    dm->cdsMembers->setFiltered(true);
    // Two calls, one editor: the first makes it and sets it up, both activate it, and each fills
    // the grid once.
    nav->ShowMembersList();
    nav->ShowMembersList();
    EXPECT_EQ(g_counts[QStringLiteral("TframeMemberList")].setUps, 1);
    EXPECT_EQ(g_counts[QStringLiteral("TframeMemberList")].activations, 2);
    EXPECT_FALSE(dm->cdsMembers->filtered());
    EXPECT_EQ(shown(tcMain), QStringLiteral("tiMemberList"));
    EXPECT_EQ(fills, 2);

    // After members changed: the list refills, another editor is shown again.
    nav->RefreshAfterAddDelChange();
    EXPECT_EQ(fills, 3);
    EXPECT_TRUE(dm->MembersUpdated);
    activate(QStringLiteral("SWC"));
    // Counted after the activation, so the refresh must add exactly one more.
    const int swc = g_counts[QStringLiteral("TframeSWC")].activations;
    nav->RefreshAfterAddDelChange();
    EXPECT_EQ(g_counts[QStringLiteral("TframeSWC")].activations, swc + 1);
}

TEST_F(DispatchTest, SearchWithoutASearchScreenIsReportedAndThePanelShows)
{
    trv::test::LogCapture log;
    // No search is linked yet. The call must still store the member, stop the waiting sign and
    // show the panel with its hint, and leave a line in the log.
    nav->LaunchTheSearch(QStringLiteral("M1"), false);
    EXPECT_EQ(frameSearchReturn.FindMemberID, QStringLiteral("M1"));
    EXPECT_EQ(nav->lblLoading->text(), QStringLiteral("Klik hier om een member te selecteren"));
    EXPECT_TRUE(nav->aiWaiting->isHidden());
    EXPECT_FALSE(nav->rectSearch->isHidden());
    EXPECT_TRUE(log.contains(QStringLiteral("MainForm LaunchTheSearch")));

    // Starts as false while the call passes true, so the value shows both that the link was called
    // and that the argument came through.
    bool via = false;
    nav->Links.StartSearch = [&](bool v) { via = v; };
    nav->LaunchTheSearch(QStringLiteral("M2"), true);
    EXPECT_TRUE(via);
    EXPECT_EQ(frameSearchReturn.FindMemberID, QStringLiteral("M2"));
}

TEST_F(DispatchTest, CheckBoxesShownByToggleOrByAnOffRow)
{
    trv::DataSet rows(QStringLiteral("rows"));
    rows.setFieldDefs({trv::FieldDef::string(QStringLiteral("ActionID"), 20), trv::FieldDef::integer(QStringLiteral("On_Off"))});
    rows.createDataSet();
    dm->SelDataSet = &rows;
    struct Case {
        const char *actionId;
        int onOff;
        bool toggleShows;
        bool expected;
    };
    // On_Off is 0 for off and -1 for on. An off row counts when it has an action: M1 with 0 shows
    // the boxes, an empty id with 0 does not. When the toggle shows, the row no longer matters.
    const Case cases[] = {{"M1", 0, false, true}, {"M1", -1, false, false}, {"", 0, false, false},
                          {"", -1, true, true}};
    for (const Case &c : cases) {
        rows.emptyDataSet();
        rows.appendRecord({QString::fromLatin1(c.actionId), c.onOff});
        nav->imgCBInvisible->setVisible(c.toggleShows);
        EXPECT_EQ(nav->HideShowCheckBoxes(), c.expected) << c.actionId << " " << c.onOff;
    }
    // The data module holds a bare pointer to a data set local to this test, so it must let go
    // before that data set is destroyed, which happens ahead of TearDown.
    dm->SelDataSet = nullptr;
}

TEST(SearchPanel, PinnedUnderTheBusMonitorWhenLessThan216PixelsAreFree)
{
    struct Case {
        int window, right, modules, strip;
        bool pinned;
    };
    // Free is the window less the right side, the modules, the strip and another 220: 1100 - 300 -
    // 400 - 60 - 220 = 120. The middle rows stand on either side of the limit, 215 pinned and 216
    // not.
    const Case cases[] = {
        {1100, 300, 400, 60, true},   // 120 free
        {1100, 300, 305, 60, true},   // 215 free: still pinned
        {1100, 300, 304, 60, false},  // 216 free
        {1600, 300, 400, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TMainNavigation::SearchPanelPinned(c.window, c.right, c.modules, c.strip), c.pinned) << c.window << "/" << c.modules;
}

TEST_F(DispatchTest, SearchPanelPinnedAndUnpinned)
{
    // The panel has to be showing first. Qt hides a widget that gets another parent, so the last
    // check proves that moving it also shows it again.
    nav->LaunchTheSearch(QStringLiteral("M1"), false);
    nav->PlaceSearchPanel(false);
    EXPECT_EQ(nav->rectSearch->parentWidget(), nav->loSearchUnpinned);
    EXPECT_EQ(nav->loSearchUnpinned->maximumWidth(), 215);
    nav->PlaceSearchPanel(true);
    EXPECT_EQ(nav->rectSearch->parentWidget(), tiBusMonitor);
    // A greatest width of 0 closes the empty column, so it takes no room while the panel is under
    // the bus monitor.
    EXPECT_EQ(nav->loSearchUnpinned->maximumWidth(), 0);
    EXPECT_FALSE(nav->rectSearch->isHidden());
}

TEST_F(DispatchTest, SelectionPanelOpensOnDemandOrStaysOpenWhenThereIsRoom)
{
    // The panel is 50 wide when closed and 220 when open; the width is how this test reads its
    // state.
    EXPECT_EQ(nav->rectMultiView->width(), 50);
    nav->btnMultiView->click();
    EXPECT_EQ(nav->rectMultiView->width(), 220);
    EXPECT_FALSE(nav->rectBlurr->isHidden());
    nav->btnMultiView->click();
    EXPECT_EQ(nav->rectMultiView->width(), 50);
    EXPECT_TRUE(nav->rectBlurr->isHidden());

    // The mouse over the blur layer closes the panel.
    nav->rectMultiViewOpen();
    nav->IDStayopen = true;
    QEvent enter(QEvent::Enter);
    // sendEvent delivers at once, so the results can be read on the next line without running the
    // event loop.
    QCoreApplication::sendEvent(nav->rectBlurr, &enter);
    EXPECT_EQ(nav->rectMultiView->width(), 50);
    EXPECT_FALSE(nav->IDStayopen);

    // A wide module area keeps it open, without blur or toggle.
    nav->loSelection->resize(3000, 600);
    // The handler is called directly, because a widget that is not shown gets its resize event
    // later, when it is.
    nav->loSelectionResize();
    EXPECT_TRUE(nav->MVStayopen);
    EXPECT_EQ(nav->rectMultiView->width(), 220);
    EXPECT_TRUE(nav->tbMultiView->isHidden());
    EXPECT_TRUE(nav->rectBlurr->isHidden());
    // While the panel stays open by itself the button has no effect; the click must not close it.
    nav->btnMultiView->click();
    EXPECT_EQ(nav->rectMultiView->width(), 220);
    // Narrow again: it closes and the toggle returns.
    nav->loSelection->resize(100, 600);
    nav->loSelectionResize();
    EXPECT_FALSE(nav->MVStayopen);
    EXPECT_EQ(nav->rectMultiView->width(), 50);
    EXPECT_FALSE(nav->tbMultiView->isHidden());
}

// The program's editors are registered when the registry is first used:
// once, before the first read or registration, so that the program's own
// registration of a class still comes first.
TEST(EditorRegistryOnFirstUse, FillsOnceBeforeTheFirstReadOrRegistration)
{
    const TEditorFactory factory = [](QWidget *owner) { return TEditorInstance{new QWidget(owner), {}, {}}; };
    // Each row is another way to use the registry for the first time, reading or changing it, and
    // each must set off the filling.
    const struct {
        const char *what;
        std::function<void()> use;
    } cases[] = {
        {"Find", [] { (void)TEditorRegistry::Find(QStringLiteral("TframeOne")); }},
        {"IsRegistered", [] { (void)TEditorRegistry::IsRegistered(QStringLiteral("TframeOne")); }},
        {"Classes", [] { (void)TEditorRegistry::Classes(); }},
        {"Rows", [] { (void)TEditorRegistry::Rows(); }},
        {"a key looked up", [] { (void)FindEditorKey(QStringLiteral("One")); }},
        {"another class registered", [factory] { TEditorRegistry::Register(QStringLiteral("TframeTwo"), factory); }},
        {"the same class registered", [factory] {
             // The refusal shows the order: the filling has already put TframeOne in, so this
             // registration comes second and loses.
             EXPECT_FALSE(TEditorRegistry::Register(QStringLiteral("TframeOne"), factory));
         }},
        {"another class unregistered", [] { TEditorRegistry::Unregister(QStringLiteral("TframeTwo")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a registry that has not been used yet, or the filling of the row before
        // would still count.
        TEditorRegistry::Clear();
        int filled = 0;
        TEditorRegistry::RegisterOnFirstUse([&filled, factory] {
            ++filled;
            // The filling uses the registry itself. That inner call must not start the filling
            // again, which the count of 1 below would show.
            TEditorRegistry::Register(TEditorKey{{QStringLiteral("One")}, QStringLiteral("TframeOne"), TEditorKind::Frame,
                                                 TEditorPlace::Page, QStringLiteral("tiOne")},
                                      factory);
        });
        // Handing over the filling does not run it; that waits for the first use.
        EXPECT_EQ(filled, 0);
        // Used twice, so that a filling done at every use would count 2.
        c.use();
        c.use();
        EXPECT_EQ(filled, 1);
        EXPECT_TRUE(TEditorRegistry::IsRegistered(QStringLiteral("TframeOne")));
        ASSERT_NE(FindEditorKey(QStringLiteral("One")), nullptr);
        EXPECT_EQ(filled, 1);
    }
    // A registry cleared before its first use is not filled after all.
    int filled = 0;
    TEditorRegistry::RegisterOnFirstUse([&filled] { ++filled; });
    // Clearing drops the waiting filling along with the entries, so the read below finds nothing
    // and the count stays 0.
    TEditorRegistry::Clear();
    EXPECT_FALSE(TEditorRegistry::IsRegistered(QStringLiteral("TframeOne")));
    EXPECT_EQ(filled, 0);
}

// The member navigation services, the commands and the main menu of the
// main window's navigation (see MainNavigation.h).
#include "shell/BusMonitorList.h"
#include "shell/EditorDispatch.h"
#include "shell/MainNavigation.h"
#include "shell/uOpenForms.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "bus/DSClientClassesHGW.h"
#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uFrameHelper.h"
#include "data/uHelpFiles.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/ScreenFit.h"
#include "shell/AwaitRemote.h"
#include "shell/uConfig.h"
#include "shell/uMainform.h"
#include "shell/uSplashScreen.h"
#include "platform/dataset/RowAccess.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QPointer>
#include <memory>
#include <vector>

namespace {

// The search results beside the work: their width, never less.
constexpr int kSearchPanelWidth = 215;
// Extra width asked for only when the panel is pinned and might go back beside the work. A panel
// already beside it stays with 215 px of room, while a pinned one needs 215 + 24 = 239 px, so a
// width between the two changes nothing.
constexpr int kSearchPanelSlack = 24;

// Tells the user that this button is of no use without a bus connection. TestAction and busForm
// show it and then do nothing else.
const QString kNoBus = QStringLiteral("Zonder busverbinding heeft deze knop geen zin");

} // namespace

// ------------------------------------------------------------ state checks

bool TMainNavigation::projectFolderSet() const
{
    return !ZavTheLocations::instance().ProjDir.isEmpty();
}

// False both when there is no connection object yet and when its link is down, so callers need no
// null check of their own before they use dmBusConnection.
bool TMainNavigation::busOpen() const
{
    return dmBusConnection && dmBusConnection->linkOpen();
}

bool TMainNavigation::localDatabase()
{
    return ZavDSConnection::instance().LocalConnected();
}

// Opens the address through LinkOpener when one is set, otherwise through the desktop. A refusal
// or a standard exception ends in the log under the name in "where"; the caller gets no result and
// the user no message.
void TMainNavigation::openLink(const QUrl &url, const char *where)
{
    try {
        const bool ok = LinkOpener ? LinkOpener(url) : QDesktopServices::openUrl(url);
        if (!ok)
            trv::logError(QString::fromLatin1(where), QStringLiteral("could not open ") + url.toString());
    } catch (const std::exception &e) {
        trv::logException(QString::fromLatin1(where), e);
    }
}

// ------------------------------------------------------------ dispatcher

void TMainNavigation::wireDispatcher()
{
    // The hooks below capture this object, so the dispatcher must not call them once it is gone.
    TEditorDispatcher::THooks &h = m_dispatch->Hooks;
    h.ShowSplash = [](const QString &t) { TSplashScreen::ShowMessage(t); };
    h.HideSplash = [] { TSplashScreen::Hide(); };
    h.BeforeDispatch = [this] {
        SetModuleButtons();
        HidePopups();
        // MembersOpenClose asks for one save. It is cleared before the save is tried, so a save
        // that throws is not tried again at the next dispatch. LocateTheMember follows whether or
        // not the save worked.
        if (DataModuleKVS && DataModuleKVS->MembersOpenClose) {
            // A member was just created: store it and stand on it.
            DataModuleKVS->MembersOpenClose = false;
            try {
                if (Links.MembersSave)
                    Links.MembersSave();
            } catch (const std::exception &e) {
                trv::logException(QStringLiteral("TMainform.ActivateAFrame/MembersSave"), e);
            }
            LocateTheMember();
        }
        // Folds the actions strip away by its height instead of hiding it; OpenConfig and
        // btnHomeClick do the same.
        rectActions->setFixedHeight(0);
    };
    // Refills the grid only when the member list is the page in front and has already been built.
    // The hook never builds the list itself.
    h.NoMatch = [this] {
        if (m_host.tcMain->currentWidget() == m_dispatch->tiMemberList
            && m_dispatch->exists(QStringLiteral("TframeMemberList")) && Links.FillMembersGrid)
            Links.FillMembersGrid();
    };
    // RFSearch holds for one dispatch: LaunchTheEdit sets it so that the editor can go to the line
    // in ReturnValue, and a later dispatch must not find it still set.
    h.AfterDispatch = [] { frameSearchReturn.RFSearch = false; };
}

void TMainNavigation::ActivateAFrame()
{
    // RetForm is the one place where the wanted screen is kept: callers write it first and then
    // come here. Without a data module the key is empty and is still dispatched.
    const QString key = DataModuleKVS ? DataModuleKVS->RetForm : QString();
    // The app designer's screens are shown in place of the whole window, its
    // bars included: a screen of it that is built neither on its own nor
    // through the designer says so on a page with the bars, which lead back.
    if (const TEditorKey *r = FindEditorKey(key); r && r->place == TEditorPlace::Mobile
        && !TEditorRegistry::IsRegistered(r->editorClass) && !TEditorRegistry::IsRegistered(QStringLiteral("TframeMTMain"))) {
        // Leaves before Dispatch, so none of the dispatcher's hooks run on this path;
        // LaunchTheEdit therefore resets RFSearch itself afterwards.
        ShowNotAvailable(r->editorClass);
        return;
    }
    m_dispatch->Dispatch(key);
}

// Leaves the key in RetForm after the screen is open, so that SetModuleButtons and a later
// ActivateAFrame, such as the one in RefreshAfterAddDelChange, work with the same screen. Without
// a data module the key is lost and an empty one is dispatched.
void TMainNavigation::setKeyAndActivate(const QString &key)
{
    if (DataModuleKVS)
        DataModuleKVS->RetForm = key;
    ActivateAFrame();
}

void TMainNavigation::SetModuleButtons()
{
    // Comes first because the buttons below are used without null checks.
    BuildMainArea();
    QWidget *cur = m_host.tcMain->currentWidget();
    // Only an open bus changes btnModToSoft; with the bus closed it keeps the state it had.
    if (busOpen()) {
        const QString mod = m_dispatch->tcModules->currentWidget() ? m_dispatch->tcModules->currentWidget()->objectName()
                                                                 : QString();
        // One of the three old module pages counts only while the modules page itself is in front.
        // tcModules keeps its current page when another page of tcMain is shown, so its name alone
        // would disable the button there too.
        const bool old = cur == m_dispatch->tiModules
            && (mod == QLatin1String("tiModInOld") || mod == QLatin1String("tiModOldDim")
                || mod == QLatin1String("tiModOldRC5"));
        btnModToSoft->setEnabled(!old);
    }
    // Keys are compared whole and with case, not as prefixes: "SWC" matches, "SWC2" does not, and
    // "ana_" matches only a key that is exactly "ana_".
    static const QStringList searchKeys = {"SWC", "GLW1K", "DMX", "CJ8", "VSN", "MVD", "QTH",
                                           "QPT", "QPM", "QAX", "QAJ24", "QNV", "QAD", "ana_"};
    const QString key = DataModuleKVS ? DataModuleKVS->RetForm : QString();
    // On the member list the button shows whatever the key is; on other pages the key must be in
    // the list above.
    btnSearchMod->setVisible(cur == m_dispatch->tiMemberList || searchKeys.contains(key));
    // Undoes ShowMain, which disables this button on the home page.
    btnChangeMember->setEnabled(true);
    btnSoftToMod->setEnabled(true);
}

void TMainNavigation::LocateTheMember()
{
    // Hidden before anything can fail, so the mark of the previous member does not stay when the
    // new one cannot be read.
    imgledVersion->hide();
    try {
        // Thrown only to reach the handler below, so a missing data set is logged in the same way
        // as a failing one.
        if (!DataModuleKVS || !DataModuleKVS->cdsMembers)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no members dataset"));
        trv::DataSet &m = *DataModuleKVS->cdsMembers;
        // Moves the cursor of the shared members data set. SelectedMember must be set before the
        // call, and the type is read from the current row, so the move has to come before it.
        m.locate(QStringLiteral("MemberId"), {ZavCStuff::instance().SelectedMember});
        SelectedMemberType = trv::currentText(&m, "MEMBERTYPE").toInt();
        SelectedVersionNr = TSelectedMemberData::GetVersion();
        // Reached only when type and version were read. btnTouchMobClick disables this button, and
        // a failure above leaves it as it was.
        btnVersion->setEnabled(true);
    } catch (const std::exception &e) {
        // The error goes no further, so the dispatch or LaunchTheEdit that called this goes on.
        trv::logError(QStringLiteral("TMainform.LocateTheMember"),
                      QStringLiteral("MainForm LocateTheMember: \r") + trv::exceptionClassName(e) + QStringLiteral(", ")
                          + QString::fromUtf8(e.what()));
    }
}

// Opens the editor of a member by its id. It settles SelectedMember and RetForm first, then
// LocateTheMember reads the one and ActivateAFrame the other, so that order must stay.
void TMainNavigation::LaunchTheEdit(const QString &TheMemberID)
{
    try {
        if (!DataModuleKVS || !DataModuleKVS->cdsMembers || !DataModuleKVS->cdsMembers->active())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("members not open"));
        trv::DataSet &members = *DataModuleKVS->cdsMembers;
        // The lookup runs on a clone without filter: it finds members that the list filters out,
        // and an unknown id leaves the cursor and filter of the real data set untouched.
        std::unique_ptr<trv::DataSet> look = members.clone();
        look->setFiltered(false);
        // An empty id and an id that no member has get the same answer: a message that this action
        // has no settings screen. Nothing has been changed by then.
        if (TheMemberID.isEmpty() || !look->locate(QStringLiteral("MEMBERID"), {TheMemberID})) {
            trv::prompts().message(QStringLiteral("Deze actie heeft geen instelscherm"));
            return;
        }
        const int type = look->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
        // Only now, with the member known to exist, is the real filter dropped; otherwise
        // LocateTheMember could miss a member that the filter hides.
        members.setFiltered(false);
        ZavCStuff &cs = ZavCStuff::instance();
        bool hosted = false;
        trv::DataSet *loops = DataModuleKVS->cdsLoopList;
        // Only type 4 can be hosted. If the loop list is missing, closed or has no row for this
        // id, the member is opened as an ordinary one further down.
        if (type == 4 && loops && loops->active()) {
            std::unique_ptr<trv::DataSet> l = loops->clone();
            l->setFiltered(false);
            if (l->locate(QStringLiteral("ActionID"), {TheMemberID})) {
                // A software member that a step machine uses: its host's editor on that line.
                hosted = true;
                frameSearchReturn.RFSearch = true;
                // The line to go to travels through frameSearchReturn, not as an argument, so it
                // has to be set before ActivateAFrame runs.
                frameSearchReturn.ReturnValue = l->fieldByName(QStringLiteral("ReturnVal")).asInteger();
                // The host becomes the selected member, not the member asked for. If id 50 is used
                // by host 12, the "StLogic" editor opens on 12 and ReturnValue points at the line
                // for 50.
                cs.SelectedMember = l->fieldByName(QStringLiteral("HostID")).asString();
                DataModuleKVS->RetForm = QStringLiteral("StLogic");
            }
        }
        if (!hosted) {
            // An ordinary member gets the screen key that belongs to its type and is itself the
            // selected member.
            DataModuleKVS->RetForm = cs.GetRetForm(type);
            cs.SelectedMember = TheMemberID;
        }
        LocateTheMember();
        ActivateAFrame();
        // Needed besides the AfterDispatch hook, because ActivateAFrame can return without
        // dispatching.
        frameSearchReturn.RFSearch = false;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.LaunchTheEdit"), e);
    }
}

void TMainNavigation::LaunchTheSearch(const QString &TheMemberID, bool ViaSelection)
{
    try {
        // Stored before the search starts, and kept afterwards: RefreshSearch looks this id up
        // again to repeat or close the results.
        frameSearchReturn.FindMemberID = TheMemberID;
        // A missing search service is treated like a failed search, so the panel still opens with
        // a hint instead of the call ending without a sign.
        if (!Links.StartSearch)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("the search is not available"));
        Links.StartSearch(ViaSelection);
    } catch (const std::exception &e) {
        trv::logError(QStringLiteral("TMainform.LaunchTheSearch"),
                      QStringLiteral("MainForm LaunchTheSearch: \r") + trv::exceptionClassName(e) + QStringLiteral(", ")
                          + QString::fromUtf8(e.what()));
        // After a failure the panel invites the user to click here to select a member, and the
        // waiting indicator stops, since no result will arrive to stop it.
        lblLoading->setText(QStringLiteral("Klik hier om een member te selecteren"));
        aiWaiting->hide();
    }
    // Shown even after a failure, so that the hint can be read. It must be shown before it is
    // arranged: PlaceSearchPanel gives a hidden panel no width.
    rectSearch->show();
    ArrangeSearchPanel();
}

// Brings the member list to the front, building it on first use. Activation and filling are
// guarded apart, so a list that fails to activate is still filled.
void TMainNavigation::ShowMembersList()
{
    TEditorInstance &list = m_dispatch->ensureEditor(QStringLiteral("TframeMemberList"), m_dispatch->tiMemberList);
    // Two stacks are nested here: tcMaster has to show tiMain before a page of tcMain can be seen.
    m_host.tcMaster->setCurrentWidget(m_host.tiMain);
    m_host.tcMain->setCurrentWidget(m_dispatch->tiMemberList);
    try {
        if (list.activate)
            list.activate();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.ShowMembersList/ActivateTheForm"), e);
    }
    // Has to follow the page change, because it decides from the page in front which buttons to
    // show.
    SetModuleButtons();
    try {
        // With a filter service the list gets its filter back. Without one the fallback drops the
        // filter, so the grid is filled from all members.
        if (Links.ReapplyMemberFilter) {
            Links.ReapplyMemberFilter();
        } else {
            if (DataModuleKVS && DataModuleKVS->cdsMembers)
                DataModuleKVS->cdsMembers->setFiltered(false);
            if (Links.FillMembersGrid)
                Links.FillMembersGrid();
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.ShowMembersList/Filter"), e);
    }
}

namespace {

// Applies the style of one piece per turn of the event loop, the first of
// them in the next turn; a piece gone meanwhile is skipped.
void polishInTurns(std::shared_ptr<std::vector<QPointer<QWidget>>> pieces, size_t next)
{
    // A QPointer turns null when its widget is destroyed, so pieces already gone are passed over
    // here without spending a turn on them.
    while (next < pieces->size() && !(*pieces)[next])
        ++next;
    if (next >= pieces->size())
        return;
    QWidget *piece = (*pieces)[next];
    QTimer::singleShot(0, piece, [pieces, next] {
        if (QWidget *w = (*pieces)[next])
            w->ensurePolished();
        // Each step schedules the next, so the event loop handles input and painting in between.
        // The shared pointer in the lambda keeps the list alive after MakeMembersList has
        // returned.
        polishInTurns(pieces, next + 1);
    });
}

} // namespace

// Builds the list ahead of its first use without showing it. ShowMembersList asks for the same
// editor in the same page and so finds it ready; once it exists this does nothing.
void TMainNavigation::MakeMembersList()
{
    if (m_dispatch->exists(QStringLiteral("TframeMemberList")))
        return;
    TEditorInstance &list = m_dispatch->ensureEditor(QStringLiteral("TframeMemberList"), m_dispatch->tiMemberList);
    if (!list.widget)
        return;
    // The style sheets of its many controls are applied afterwards, a page
    // of its details per turn and then the rest, rather than all at its
    // first showing (or all in this turn).
    auto pieces = std::make_shared<std::vector<QPointer<QWidget>>>();
    if (auto *pages = list.widget->findChild<QStackedWidget *>(QStringLiteral("tcMain")))
        for (int i = 0; i < pages->count(); ++i)
            pieces->emplace_back(pages->widget(i));
    // Last on purpose: by then the pages are done and only the remaining controls are left. A list
    // with three detail pages takes four turns.
    pieces->emplace_back(list.widget);
    polishInTurns(std::move(pieces), 0);
}

// Repeats the search in the open panel after the members have changed, or closes the panel when
// the member is no longer there. A hidden or not yet made panel is left alone.
void TMainNavigation::RefreshSearch()
{
    if (!rectSearch || rectSearch->isHidden())
        return;
    // Stays false when the members are closed or no id was searched for, and the panel is then
    // closed as well.
    bool found = false;
    try {
        trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
        if (m && m->active() && !frameSearchReturn.FindMemberID.isEmpty()) {
            std::unique_ptr<trv::DataSet> look = m->clone();
            // Without this a member that the list merely filters out would be taken for a deleted
            // one, and its results would be closed.
            look->setFiltered(false);
            found = look->locate(QStringLiteral("MEMBERID"), {frameSearchReturn.FindMemberID});
        }
        // The results are those of the members as they are now.
        if (found && Links.StartSearch)
            Links.StartSearch(false);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.RefreshAfterAddDelChange/Search"), e);
        // The lookup may have succeeded before the search threw; resetting this closes the panel
        // rather than leave old results in it.
        found = false;
    }
    if (!found) {
        // The member searched for is gone: its results go with it.
        CloseSearch();
    }
}

void TMainNavigation::CloseSearch()
{
    // Hidden first, because the arranging reads this state and then gives the panel's place beside
    // the work zero width.
    rectSearch->hide();
    ArrangeSearchPanel();
}

// Brings what is on screen up to date after a member was added, deleted or changed. The page in
// front decides how: home redraws its tiles, the page for a new floating module goes home, the
// member list refills, and another page is dispatched again.
void TMainNavigation::RefreshAfterAddDelChange()
{
    if (DataModuleKVS)
        DataModuleKVS->MembersUpdated = true;
    RefreshSearch();
    QWidget *cur = m_host.tcMain->currentWidget();
    // Direct children only: the pages of the stack are its own children, so a widget of the same
    // name deeper inside a page is not taken for the home page.
    QWidget *nav = m_host.tcMain->findChild<QWidget *>(QStringLiteral("tiNavigation"), Qt::FindDirectChildrenOnly);
    if (cur && cur == nav) {
        UpdateNavigation();
    } else if (cur && cur->objectName() == QLatin1String("tiNewFloating")) {
        m_host.tcMaster->setCurrentWidget(m_host.tiMain);
        if (nav)
            m_host.tcMain->setCurrentWidget(nav); // the page change rebuilds the tiles
    } else if (cur == m_dispatch->tiMemberList) {
        if (Links.FillMembersGrid)
            Links.FillMembersGrid();
    } else {
        // RetForm still holds the key of the screen in front, so dispatching it again refreshes
        // that screen with the changed members.
        ActivateAFrame();
    }
}

bool TMainNavigation::HideShowCheckBoxes() const
{
    // Until the left bar is made its check-box button stands as at start:
    // the boxes shown.
    if (!imgCBInvisible || !imgCBInvisible->isHidden())
        return true;
    // From here on the boxes are switched to hidden, and the selected action row decides.
    trv::DataSet *s = DataModuleKVS ? DataModuleKVS->SelDataSet : nullptr;
    if (!s || !s->active() || s->isEmpty())
        return false;
    // findField gives null for a column the data set lacks, which the last line tests, so a
    // selection without these columns gives false instead of an exception.
    trv::Field *id = s->findField(QStringLiteral("ActionID"));
    trv::Field *on = s->findField(QStringLiteral("On_Off"));
    // With the boxes hidden the answer is still true for a row with an action that is switched
    // off; a row without an action, or with one that is on, gives false.
    return id && on && !id->asString().isEmpty() && !on->asBoolean();
}

// Puts an action on one line. With "1", "23", "Lamp", "Aan" and "druk" the result is "(1.23) Lamp
// -> Aan  (bij druk)". An empty function or flank leaves one space in its place, so with both
// empty it ends in two spaces. No action id gives an empty text.
QString TMainNavigation::DisplayDetailTexts(const QString &TheActionID, const QString &TheAGr, const QString &TheAAd,
                                            const QString &TheAName, const QString &TheAfct, const QString &TheAFlank)
{
    if (TheActionID.isEmpty())
        return {};
    const QString fct = TheAfct.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" -> ") + TheAfct;
    const QString flank = TheAFlank.isEmpty() ? QStringLiteral(" ") : QStringLiteral("  (bij ") + TheAFlank + QLatin1Char(')');
    return QLatin1Char('(') + TheAGr + QLatin1Char('.') + TheAAd + QStringLiteral(") ") + TheAName + fct + flank;
}

// ------------------------------------------------------------ tiles and pages

void TMainNavigation::UpdateNavigation()
{
    BuildMainArea();
    btnSearchMod->hide();
    m_tiles->TheAccentColor = QColor(0x00, 0xA5, 0x7D);
    // The hooks are set again at every update, so services put into Links after the tiles were
    // made are still taken up.
    TNavigationTiles::THooks &h = m_tiles->Hooks;
    h.FindLoops = Links.FindLoops;
    h.UpdateToSync = [this] { UpdateToSync(); };
    h.ShowDosGegBadge = [this](bool show) { badgeDosgeg->setVisible(show); };
    h.ActivateAFrame = [this] { ActivateAFrame(); };
    h.SelectFirstItem = Links.SelectFirstItem;
    // Takes away the cover that BlurrTheMainLayout puts over the page, when the tiles ask for it.
    h.HideBlurr = [this] { rectBlurrMain->hide(); };
    m_tiles->UpdateNavigation();
}

void TMainNavigation::SetNavigation()
{
    // Makes the main area, and with it the tiles used on the next line. Unlike UpdateNavigation
    // this does not renew the hooks, so the tiles work with those set last.
    BuildMainArea();
    m_tiles->SetNavigation();
}

bool TMainNavigation::IsDosGegComplete()
{
    return TNavigationTiles::IsDosGegComplete(DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr);
}

void TMainNavigation::UpdateToSync()
{
    // Without the home bar there is no badge yet: BuildMainArea shows it.
    if (!m_mainAreaMade)
        return;
    try {
        trv::DataSet *t = DataModuleKVS ? DataModuleKVS->cdsToSync : nullptr;
        // A missing or closed data set counts as nothing to synchronize, which hides both the
        // button and its number.
        const int n = t && t->active() ? t->recordCount() : 0;
        btnToSync->setVisible(n > 0);
        lblbadgeToSync->setVisible(n > 0);
        if (n > 0) {
            lblbadgeToSync->setText(QString::number(n));
            // The grid is refilled only when the synchronize screen exists already; counting must
            // not build it.
            if (m_dispatch->exists(QStringLiteral("TframeSynchronize")) && Links.FillSyncGrid)
                Links.FillSyncGrid();
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.UpdateToSync"), e);
    }
}

namespace {
// Enough for the home page's nesting: window, left bar, splitter, page.
constexpr int kLayoutPasses = 5;
} // namespace

// Runs when tcMain changes page, and draws the tiles anew whenever home comes to the front with
// the members open.
void TMainNavigation::tcMainChange()
{
    // Hidden for every page first and shown again only for home with open members, so no other
    // page keeps the home bar.
    rectNavNavigation->hide();
    QWidget *nav = m_host.tcMain->findChild<QWidget *>(QStringLiteral("tiNavigation"), Qt::FindDirectChildrenOnly);
    // The second test matters when there is no home page yet: with no current page either, two
    // null pointers would compare equal.
    const bool onNav = m_host.tcMain->currentWidget() == nav && nav;
    // The first page change can come before the tiles are made.
    if (m_tiles)
        m_tiles->SetModuleSelectionWidth(onNav && tcNavigation->currentWidget() == tiNavigationOriginal);
    if (onNav && DataModuleKVS && DataModuleKVS->cdsMembers && DataModuleKVS->cdsMembers->active()) {
        // Shown before the layout passes, because the bar takes room from the page that the tiles
        // are then measured for.
        rectNavNavigation->show();
        // The tiles are drawn for the room the page is shown with: the page
        // just shown, the strip's new width and the buttons below are laid
        // out first. Drawn before, they were drawn for the room the page had
        // when it was last shown, and again as soon as it got its own. Each
        // pass lays out one level further down (the strip's bar, the
        // splitter, the page), asking for the next.
        for (int pass = 0; pass < kLayoutPasses; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        UpdateNavigation();
    }
}

void TMainNavigation::ShowMain()
{
    BuildMainArea();
    // No member is chosen on the home page. SetModuleButtons enables the button again once a
    // screen or the list is opened.
    btnChangeMember->setEnabled(false);
    UpdateNavigation();
}

// Closes the small panels before another one opens or a screen is dispatched. It can run before
// the main area is made, hence the test on each pointer.
void TMainNavigation::HidePopups()
{
    for (QFrame *p : {rectInstallerDetails, rectQRHelp, rectHelp, rectLogicFunctions})
        if (p)
            p->hide();
    // This panel is not a member of this class, so it is looked up by name in the whole window.
    if (QWidget *sun = m_host.window ? m_host.window->findChild<QWidget *>(QStringLiteral("rectSunTime")) : nullptr)
        sun->hide();
}

// Opens a panel right below a widget, with the left edges in line. The place is worked out in the
// coordinates of tiMain, so the widget must lie inside tiMain and the panel must be its child.
// Fill the panel before the call: its size is fitted here.
void TMainNavigation::showPopup(QFrame *p, QWidget *under)
{
    HidePopups();
    p->adjustSize();
    const QPoint at = under->mapTo(m_host.tiMain, QPoint(0, under->height()));
    p->move(at);
    p->raise();
    p->show();
}

void TMainNavigation::ShowQR()
{
    BuildMainArea();
    HidePopups();
    // Fitted before the place is worked out, because both coordinates use the panel's size.
    rectQRHelp->adjustSize();
    const QPoint at = btnQRHelp->mapTo(m_host.tiMain, QPoint(0, 0));
    // Centred above the button, 4 px to the right, and never beyond the left or top edge. A button
    // at x 300, y 400 and 40 wide with a panel of 200 by 150 gives x = 300 + 20 - 100 + 4 = 224
    // and y = 400 - 150 = 250.
    rectQRHelp->move(std::max(0, at.x() + btnQRHelp->width() / 2 - rectQRHelp->width() / 2 + 4),
                     std::max(0, at.y() - rectQRHelp->height()));
    rectQRHelp->raise();
    rectQRHelp->show();
}

void TMainNavigation::BlurrTheMainLayout()
{
    BuildMainArea();
    // The cover takes the size tiMain has now and lies above its other children, so it also
    // catches the clicks meant for them.
    rectBlurrMain->setGeometry(m_host.tiMain->rect());
    rectBlurrMain->raise();
    rectBlurrMain->show();
}

bool TMainNavigation::SearchPanelPinned(int windowWidth, int rightWidth, int modulesWidth, int stripWidth,
                                        int multiviewMax)
{
    // What is left of the window once the right column, the widest multiview, the module editor
    // and the strip have their width. A window of 1400 with 300, 150, 600 and 100 leaves 250, so
    // the panel fits beside the work; at 1360 it leaves 210 and the panel is pinned.
    const int free = windowWidth - (rightWidth + multiviewMax + modulesWidth + stripWidth);
    // The limit is the panel's own width, and exactly 215 px still pins it.
    return free <= 215;
}

// Decides where the search panel goes and has PlaceSearchPanel put it there. First the fixed rule
// on the window's width is asked; if that leaves the panel free, the measured room may still pin
// it. The measurement never frees a panel that the rule has pinned.
void TMainNavigation::ArrangeSearchPanel()
{
    if (!m_host.window)
        return;
    QWidget *modules = m_dispatch->tcModules->currentWidget();
    bool pinned = SearchPanelPinned(m_host.window->width(), m_host.rectRight ? m_host.rectRight->width() : 0,
                                    modules ? modules->sizeHint().width() : 0,
                                    rectModuleSelection ? rectModuleSelection->width() : 0);
    // Beside the work only where the room is really there: the screen shown
    // now may need more than the module editor the rule measures, and the
    // panel is not squeezed to a strip.
    if (!pinned && m_host.splitMain && leftArea && loSearchUnpinned && loSearchUnpinned->parentWidget()) {
        // The room the window shows: when the window's contents are wider
        // than its scrolling view, only the view's width counts.
        QWidget *row = loSearchUnpinned->parentWidget();
        // Example: a row of 1300 px inside a view of 1000 px whose content is 1300 wide shows 1300
        // - 300 = 1000 px. Only the nearest scroll area around the row is taken into account.
        int shown = row->width();
        for (QWidget *w = row; w; w = w->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
                if (scroll->widget())
                    shown -= std::max(0, scroll->widget()->width() - scroll->viewport()->width());
                break;
            }
        // Back beside the work only with a scroll bar's width to spare: a
        // page that wraps its texts may grow a scroll bar once narrowed, and
        // must not send the panel back and forth.
        const int room = shown - leftArea->width() - WorkingAreaNeed();
        // With 225 px of room a panel beside the work stays there, since 225 is not below 215, but
        // a pinned one stays pinned, since 225 is below 239. SearchPinned still holds the previous
        // place here.
        pinned = room < kSearchPanelWidth + (SearchPinned ? kSearchPanelSlack : 0);
    }
    PlaceSearchPanel(pinned);
}

// Tells how narrow the working area can become before its page gets too little width.
// ArrangeSearchPanel takes this from the visible room to see what is left for the panel.
int TMainNavigation::WorkingAreaNeed() const
{
    QWidget *work = m_host.splitMain;
    if (!work)
        return 0;
    int need = work->minimumSizeHint().width();
    // A page that scrolls (the member list's details, an editor's area)
    // asks for little room, yet needs the width of what it scrolls: the
    // working area needs what it has now less the smallest room its
    // scrolling pages have to spare (or plus what they lack).
    QWidget *page = m_host.tcMain ? m_host.tcMain->currentWidget() : nullptr;
    if (!page)
        return need;
    // Marks that a first scroll area has been measured; a spare of 0 could not tell this, as it is
    // also a valid result.
    bool any = false;
    int spare = 0;
    for (QScrollArea *scroll : page->findChildren<QScrollArea *>()) {
        QWidget *content = scroll->widget();
        // Areas that do not count: those without content, those on hidden pages, and those whose
        // content keeps its own size and so does not follow the width of the view.
        if (!content || !scroll->widgetResizable() || !scroll->isVisible())
            continue;
        int contentNeed = content->minimumSizeHint().width();
        // A minimum width set by hand goes before the one the layout works out.
        if (content->minimumWidth() > 0)
            contentNeed = content->minimumWidth();
        // Negative when the content already lacks room, which then raises the need above the
        // present width.
        const int left = scroll->viewport()->width() - contentNeed;
        spare = any ? std::min(spare, left) : left;
        any = true;
    }
    if (any)
        need = std::max(need, work->width() - spare);
    return need;
}

void TMainNavigation::PlaceSearchPanel(bool pinned)
{
    // Set before anything else, because FitPinnedSearch does nothing unless it is true.
    SearchPinned = pinned;
    // Remembered because Qt hides a widget when it gets another parent; the last line of this
    // method puts the state back.
    const bool wasShown = !rectSearch->isHidden();
    auto *rightLay = qobject_cast<QBoxLayout *>(m_host.tiBusMonitor->layout());
    if (pinned) {
        // Under the bus monitor, half the list's height.
        loSearchUnpinned->setMinimumWidth(0);
        loSearchUnpinned->setMaximumWidth(0);
        // Moved only when it is not in this layout yet. Arranging happens often, and a panel
        // already in place should not be taken out and put back.
        if (rightLay && rightLay->indexOf(rectSearch) < 0) {
            rectSearch->setParent(m_host.tiBusMonitor);
            rightLay->addWidget(rectSearch);
        }
        FitPinnedSearch();
    } else {
        // Beside the working area, up to 215 wide (nothing while the panel
        // is hidden); it never widens the window's minimum, so the window
        // can always be made narrow enough to pin it again.
        loSearchUnpinned->setMaximumWidth(wasShown ? kSearchPanelWidth : 0);
        loSearchUnpinned->setMinimumWidth(wasShown ? kSearchPanelWidth : 0);
        if (loSearchUnpinned->layout()->indexOf(rectSearch) < 0) {
            rectSearch->setParent(loSearchUnpinned);
            loSearchUnpinned->layout()->addWidget(rectSearch);
        }
        // Lifts the limit that FitPinnedSearch set, so beside the work the panel can use the full
        // height.
        rectSearch->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    rectSearch->setVisible(wasShown);
}

void TMainNavigation::FitPinnedSearch()
{
    QWidget *page = m_host.tiBusMonitor;
    // Also leaves when the panel was to be pinned but is not in the bus monitor's page, as happens
    // when that page has no box layout to take it.
    if (!SearchPinned || !page || !m_host.lbBusMonitor || rectSearch->parentWidget() != page)
        return;
    // Half the list's height: a third of the height the list and the
    // results share, which the results' own height does not change. Half of
    // the list's height as the results leave it would make each new height
    // its own cause: the list and the results shared 557 px, and 186 below
    // 371 gave 185 below 372, then 186 again, on every turn for good.
    int shared = m_host.lbBusMonitor->height();
    // Hidden results take no height, so the list alone is then the whole shared height.
    if (!rectSearch->isHidden())
        shared += rectSearch->height();
    // The shared 557 px give 557 / 3 = 185 at every turn, however they are divided at the moment.
    // Below 240 px the floor of 80 takes over.
    rectSearch->setMaximumHeight(std::max(80, shared / 3));
}

// Shows a page in place of a screen that is not built. The page belongs to tcMain, so tcMaster is
// brought back to tiMain as well; otherwise the text would stay behind another page.
void TMainNavigation::ShowNotAvailable(const QString &screenClass)
{
    lblNotAvailable->setText(NotAvailableText(screenClass));
    m_host.tcMaster->setCurrentWidget(m_host.tiMain);
    m_host.tcMain->setCurrentWidget(tiNotAvailable);
}

// Builds a screen at its first use and keeps it for later calls. Null means either that no factory
// is registered or that building failed, and the caller has to tell these apart if it matters.
TEditorInstance *TMainNavigation::screenOnce(const QString &screenClass)
{
    auto it = m_screens.find(screenClass);
    if (it == m_screens.end()) {
        TEditorFactory f = TEditorRegistry::Find(screenClass);
        if (!f)
            return nullptr;
        TEditorInstance s;
        try {
            s = f(m_host.window);
            if (s.setUp)
                s.setUp();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TMainform.OpenScreen/") + screenClass, e);
            // Nothing is stored after a failure, so the next call tries to build the screen again.
            return nullptr;
        }
        // Stored only after its set-up has run, so a screen found here later is complete and is
        // not set up twice.
        it = m_screens.emplace(screenClass, s).first;
    }
    return &it->second;
}

void TMainNavigation::OpenScreen(const QString &screenClass)
{
    TEditorInstance *s = screenOnce(screenClass);
    if (!s) {
        // Only an unregistered screen gets the page that says so. For one that failed while being
        // built the error is already in the log and the present page stays.
        if (!TEditorRegistry::Find(screenClass))
            ShowNotAvailable(screenClass);
        return;
    }
    // Not guarded here: an exception from the activation goes to the caller. For the menu commands
    // the handler in BuildMainMenu logs it.
    if (s->activate)
        s->activate();
}

// True means that the screen has a modal form and it was tried, even when it then threw. False
// means that there is nothing to show modally, so the caller can choose another way.
bool TMainNavigation::OpenScreenModal(const QString &screenClass)
{
    TEditorInstance *s = screenOnce(screenClass);
    if (!s || !s->showModal)
        return false;
    try {
        s->showModal();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.OpenScreenModal/") + screenClass, e);
    }
    return true;
}

// Opens the settings and returns the form, or null when it could not be made or activated. Callers
// must test the result.
TConfig *TMainNavigation::OpenConfig()
{
    if (!TEditorRegistry::IsRegistered(QStringLiteral("TConfig"))) {
        ShowNotAvailable(QStringLiteral("TConfig"));
        return nullptr;
    }
    TConfig *config = nullptr;
    TEditorInstance *c = nullptr;
    try {
        QWidget *tiConfig = m_dispatch->ensurePage(m_host.tcMaster, QStringLiteral("tiConfig"));
        c = &m_dispatch->ensureEditor(QStringLiteral("TConfig"), tiConfig);
        // Null when the editor has no widget or one of another class. The exception below sends
        // both to the same handler.
        config = dynamic_cast<TConfig *>(c->widget);
        if (!config)
            throw trv::Error(QStringLiteral("Exception"), QStringLiteral("the settings form could not be made"));
        // Done before the page comes to the front, so the form does not appear on the page where
        // it was last left.
        config->ShowFirstPage();
        m_host.tcMaster->setCurrentWidget(tiConfig);
        rectActions->setFixedHeight(0);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.OpenConfig"), e);
        return nullptr;
    }
    // Guarded apart from the making of the form, because the settings page is already in front by
    // now: a failure here has to lead back to the base navigation, not only to return null.
    try {
        if (c->activate)
            c->activate();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.OpenConfig"), e);
        if (TMainform *m = TMainform::Instance())
            m->OpenBaseNavigation();
        return nullptr;
    }
    // Comes after the activation and outside both guards, so an exception from here on reaches the
    // caller.
    config->FillStyleLists();
    config->FormActivate();
    return config;
}

// ------------------------------------------------------------ commands

void TMainNavigation::btnHomeClick()
{
    TSplashScreen::ShowMessage(QStringLiteral("Saving data..."));
    // Forgets the screen that is being left, so that later calls that read RetForm no longer take
    // it for the current one.
    if (DataModuleKVS)
        DataModuleKVS->RetForm.clear();
    try {
        // A save that fails is logged and the way home goes on; the user is not held on the page.
        TOpenDataSets::SaveAllXML(false);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.btnHomeClick"), e);
    }
    // Pages of a QStackedWidget are its direct children, so the parent of the bus monitor is the
    // stack on the right. With another kind of parent the right side is left as it is.
    if (auto *tcRight = m_host.tiBusMonitor ? qobject_cast<QStackedWidget *>(m_host.tiBusMonitor->parentWidget()) : nullptr)
        tcRight->setCurrentWidget(m_host.tiBusMonitor);
    m_host.tcMaster->setCurrentWidget(m_host.tiMain);
    if (QWidget *nav = m_host.tcMain->findChild<QWidget *>(QStringLiteral("tiNavigation"), Qt::FindDirectChildrenOnly))
        m_host.tcMain->setCurrentWidget(nav);
    rectActions->setFixedHeight(0);
    TSplashScreen::Hide();
}

// Sends the selected action to the bus to try it out. The offset picks the function relative to
// the row's own value: AGr 12 with offset 3 sends 15 to the address in AAd.
void TMainNavigation::TestAction(int functionOffset)
{
    if (!busOpen()) {
        trv::prompts().message(kNoBus);
        return;
    }
    try {
        trv::DataSet *s = DataModuleKVS ? DataModuleKVS->SelDataSet : nullptr;
        if (!s || !s->active() || s->isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no action row"));
        const int ad = s->fieldByName(QStringLiteral("AAd")).asInteger();
        const int gr = s->fieldByName(QStringLiteral("AGr")).asInteger();
        // A send that is refused is turned into an exception, so it ends in the same log entry and
        // message as a missing action row.
        if (!dmBusConnection->SendData(ad, gr + functionOffset, true))
            throw trv::Error(QStringLiteral("EIdSocketError"), QStringLiteral("not sent"));
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.btnTestActionClick"), e);
        trv::prompts().message(QStringLiteral("De testfunctie kan nu niet uitgevoerd worden."));
    }
}

void TMainNavigation::busForm(const QString &cls)
{
    if (!busOpen()) {
        trv::prompts().message(kNoBus);
        return;
    }
    // From the member list: the member it shows selected.
    if (m_host.tcMain->currentWidget() == m_dispatch->tiMemberList && Links.TakeShownMember)
        Links.TakeShownMember();
    // Comes after the member has been taken over from the list, so the screen opens with the right
    // member. Not guarded: an exception goes to the caller.
    OpenScreen(cls);
}

void TMainNavigation::btnAnyDeskClick()
{
    HidePopups();
    try {
        QString program;
        // FindRemoteSupport, when set, replaces the search in the system's path. An empty result
        // from either means not installed.
        if (FindRemoteSupport) {
            program = FindRemoteSupport();
        } else {
            program = QStandardPaths::findExecutable(QStringLiteral("anydesk"));
        }
        if (program.isEmpty()) {
            // Not installed: its download page.
            openLink(QUrl(RemoteSupportDownload), "TMainform.btnAnyDeskClick");
            return;
        }
        // Started on its own: the window does not wait for it.
        const bool ok = StartProgram ? StartProgram(program) : QProcess::startDetached(program, {});
        if (!ok)
            throw trv::Error(QStringLiteral("EOSError"), QStringLiteral("could not start ") + program);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.btnAnyDeskClick"), e);
        trv::prompts().message(QStringLiteral("Unable to open AnyDesk"));
    }
}

void TMainNavigation::btnInstallerDetailsClick()
{
    BuildMainArea();
    trv::DataSet *p = DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr;
    // Makes one line of one or two fields, and the first decides: "Kerkstraat" and "12" give
    // "Kerkstraat 12", but without a street the line is empty even when there is a number. Empty
    // lines are kept in the text, so the others hold their place.
    auto line = [&](const char *first, const char *second = nullptr) {
        const QString a = trv::currentText(p, first);
        if (a.isEmpty())
            return QString();
        return second ? a + QLatin1Char(' ') + trv::currentText(p, second) : a;
    };
    lblInstallerDetails->setText(QStringList{line("INAAM"), line("ISTRAAT", "INR"), line("IPC", "IGEMEENTE"),
                                             line("ITEL"), line("IEMAIL")}
                                     .join(QLatin1Char('\n')));
    // Hidden first, so without a picture, or with one that cannot be read, the picture of an
    // earlier project does not stay.
    imgInstallerDetails->hide();
    try {
        trv::Field *img = p && p->active() && !p->isEmpty() ? p->findField(QStringLiteral("IImage")) : nullptr;
        if (img && !img->isNull()) {
            QPixmap pm;
            if (!pm.loadFromData(img->asBytes()))
                throw trv::Error(QStringLiteral("EInvalidGraphic"), QStringLiteral("unknown picture format"));
            // Scaled to fit within 160 by 80 without distortion: a picture of 400 by 100 becomes
            // 160 by 40.
            imgInstallerDetails->setPixmap(pm.scaled(160, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            imgInstallerDetails->show();
        }
    } catch (const std::exception &e) {
        trv::logError(QStringLiteral("TMainform.btnInstallerDetailsClick"),
                      QStringLiteral("MainForm imgInstallerDetails.Bitmap.LoadFromStream(AStream)\r") + trv::exceptionClassName(e)
                          + QStringLiteral(", ") + QString::fromUtf8(e.what()));
    }
    // Last, because the panel is sized to its text and picture here. It also opens when the
    // picture failed, with the text alone.
    showPopup(rectInstallerDetails, btnHelpScreens);
}

void TMainNavigation::mANQOldClick()
{
    // The old wind sensor is opened from the menu, not by a key.
    QWidget *pg = m_dispatch->ensurePage(m_dispatch->tcModules, QStringLiteral("tiModANQOld"));
    TEditorInstance &f = m_dispatch->ensureEditor(QStringLiteral("TANQ"), pg);
    // Three stacks are nested here and each must show the right page. As this does not pass
    // through the dispatcher, its hooks do not run and RetForm keeps its value.
    m_host.tcMaster->setCurrentWidget(m_host.tiMain);
    m_host.tcMain->setCurrentWidget(m_dispatch->tiModules);
    m_dispatch->tcModules->setCurrentWidget(pg);
    try {
        if (f.activate)
            f.activate();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.mANQOldClick"), e);
    }
}

void TMainNavigation::mTestSyncClocksClick()
{
    // A connection of its own with the home server's parameters, so the
    // project's connection is not disturbed; the call runs off the window thread.
    auto conn = std::make_shared<trv::remote::RemoteConnection>();
    conn->copyParamsFrom(ZavDSConnectionRemote::instance().sqlHGW);
    QStringList params;
    // Parameters whose name contains "Password", in upper or lower case, are logged as ***, so the
    // log shows the settings without the password itself.
    for (const QString &n : conn->paramNames())
        params << n + QLatin1Char('=') + (n.contains(QStringLiteral("Password"), Qt::CaseInsensitive) ? QStringLiteral("***") : conn->param(n));
    trv::logInfo(QStringLiteral("Params ") + params.join(QStringLiteral(", ")));
    // The lambda holds its own share of the connection, so the connection stays alive for the call
    // even when the waiting ends early.
    const auto r = awaitRemote<bool>(m_host.window, [conn] {
        conn->open();
        TServerMethodsHGWClient c(*conn, false);
        c.SyncClocks();
        return true;
    });
    // A wait that was cut short is not logged as an error; only a call that really failed is.
    if (!r.ok() && !r.cutShort)
        trv::logError(QStringLiteral("sqlHGW.Open"), r.errorClass + QStringLiteral(": ") + r.errorMessage);
}

void TMainNavigation::btnTouchMobClick()
{
    // Without a project folder the button does nothing and gives no message.
    if (!projectFolderSet())
        return;
    if (!TEditorRegistry::IsRegistered(QStringLiteral("TframeMTMain"))) {
        // Not built: said so with the window's bars still there.
        ShowNotAvailable(QStringLiteral("TframeMTMain"));
        return;
    }
    // Before the page changes, so that the designer exists when its page comes to the front and
    // its buttons page is looked up.
    CreateMTMain();
    // Stays disabled until LocateTheMember has read a member again.
    btnVersion->setEnabled(false);
    m_host.tcMaster->setCurrentWidget(m_dispatch->tiTouchMob);
    if (QWidget *pg = m_dispatch->page(QStringLiteral("tiMTButtons")))
        m_dispatch->tcTouchMob()->setCurrentWidget(pg);
    m_dispatch->ActivateMTMain();
}

void TMainNavigation::ShowNewModulePanel()
{
    BuildMainArea();
    rectNewModule->adjustSize();
    // The size is passed on, so the panel must have been fitted on the line above.
    rectNewModule->move(NewModulePanelPlace(m_host.tiMain, rectNewModule->size()));
    rectNewModule->raise();
    rectNewModule->show();
}

QPoint TMainNavigation::NewModulePanelPlace(QWidget *over, const QSize &panel)
{
    // At the top right of the part of the page that is on the screen: a
    // window wider or higher than its screen must not hide the panel.
    QRect visible = over->rect();
    if (QScreen *screen = over->screen()) {
        const QRect onScreen =
            QRect(over->mapToGlobal(QPoint(0, 0)), over->size()).intersected(screen->availableGeometry());
        // When nothing of the page lies on the screen the intersection is empty, and the whole
        // page is used instead.
        if (!onScreen.isEmpty())
            visible = QRect(over->mapFromGlobal(onScreen.topLeft()), onScreen.size());
    }
    constexpr int margin = 16, top = 48;
    // A visible part of 1000 by 700 at (0, 0) and a panel of 300 by 200 give x = 1000 - 300 - 16 =
    // 684. A panel wider than the visible part starts at its left edge, so its beginning can be
    // read.
    const int x = std::max(visible.left(), visible.left() + visible.width() - panel.width() - margin);
    // Normally 48 px below the top. With only 220 px visible, a panel of 200 moves up to 20 so
    // that its bottom still shows; a higher panel starts at the top.
    const int y = std::min(visible.top() + top, std::max(visible.top(), visible.top() + visible.height() - panel.height()));
    return QPoint(x, y);
}

void TMainNavigation::rectNewModuleClick()
{
    // RefreshAfterAddDelChange knows this page by its name and leaves it for home once a member
    // has been added, so the name must stay the same in both places.
    QWidget *pg = m_dispatch->ensurePage(m_host.tcMain, QStringLiteral("tiNewFloating"));
    TEditorInstance &f = m_dispatch->ensureEditor(QStringLiteral("TframeNewFloating"), pg, true);
    m_host.tcMaster->setCurrentWidget(m_host.tiMain);
    m_host.tcMain->setCurrentWidget(pg);
    try {
        if (f.activate)
            f.activate();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.rectNewModuleClick"), e);
    }
}

// ------------------------------------------------------------ main menu

void TMainNavigation::BuildMainMenu(QMainWindow *w, const std::function<TMainNavigation *()> &navigation)
{
    // The commands keep a copy of this function and call it at the click, not now, so the menu can
    // be made before the navigation exists. It has to return an object by the time an item is
    // used, as the result is not tested.
    const std::function<TMainNavigation *()> nav = navigation;
    QMenuBar *bar = w->menuBar();
    // Finds a menu by its object name, not its title, so translated titles do not matter. Null
    // when the bar does not have it.
    auto findMenu = [&](const char *name) -> QMenu * {
        for (QAction *a : bar->actions())
            if (a->menu() && a->menu()->objectName() == QLatin1String(name))
                return a->menu();
        return nullptr;
    };
    // Makes one menu item. The name is kept as a bare pointer for use at the click, so it must be
    // a string literal or live as long as the item does.
    auto item = [&](QMenu *m, const char *name, const QString &caption, std::function<void()> action,
                    const QKeySequence &key = QKeySequence()) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // The key then works in whichever window of the program has the focus, not only in the
            // main window.
            a->setShortcutContext(Qt::ApplicationShortcut);
        }
        connect(a, &QAction::triggered, a, [action, name] {
            // Standard exceptions stop here: Qt does not support exceptions thrown out of a slot
            // into its event loop.
            try {
                action();
            } catch (const std::exception &e) {
                trv::logException(QStringLiteral("TMainform.") + QString::fromLatin1(name) + QStringLiteral("Click"), e);
            }
        });
        return a;
    };
    // Puts a new menu in front of the given one, or at the end of the bar when there is none.
    auto menuBefore = [&](QMenu *before, const char *name, const QString &title) {
        auto *m = new QMenu(title, bar);
        m->setObjectName(QString::fromLatin1(name));
        if (before)
            bar->insertMenu(before->menuAction(), m);
        else
            bar->addMenu(m);
        return m;
    };
    // Reads the connection at the click, because it may not exist yet while the menu is being
    // made.
    auto bus = [] { return dmBusConnection; };

    QMenu *file = findMenu("mBestand");
    if (!file)
        file = menuBefore(nullptr, "mBestand", QStringLiteral("Bestand"));
    QMenu *advanced = findMenu("mAdvanced");
    QMenu *mAPIMenu = findMenu("mAPI");

    // "Bestand": the manual backup joins the settings and closing.
    if (!w->findChild<QAction *>(QStringLiteral("MenuItem19"))) {
        QAction *a = item(file, "MenuItem19", QStringLiteral("Auto Backup manueel uitvoeren"), [nav] {
            if (nav()->Links.ManualBackup)
                nav()->Links.ManualBackup();
            else
                nav()->ShowNotAvailable(QStringLiteral("TLocalBackup2VLT"));
        });
        const QList<QAction *> acts = file->actions();
        // Moves the new item to the second place: with X and Y already there, the list is X, Y,
        // new and becomes X, new, Y. The list was read after adding, so it already counts the new
        // item.
        if (acts.size() > 1) {
            file->removeAction(a);
            file->insertAction(acts.at(1), a);
        }
    }

    // Placed before the advanced menu if there is one, else before mAPI. When the advanced menu is
    // made further down it also goes before mAPI, so the order is the same in both cases: extra,
    // overview, advanced.
    auto *mExtra = menuBefore(advanced ? advanced : mAPIMenu, "mExtra", QStringLiteral("Extra schermen"));
    item(mExtra, "mBusMonRead", QStringLiteral("Busmonitor historiek"), [] {
        // Logging has to be on only with a local database. With a database elsewhere the history
        // opens whatever the local setting is; otherwise a message says that logging is not
        // active.
        if (!localDatabase() || TKVSXEAppIniSettings::Logging())
            TOpenForms::OpenBusMonRead(false);
        else
            trv::prompts().message(QStringLiteral("Logging is niet actief"));
    });
    item(mExtra, "mSecretKey", QStringLiteral("Secret Key"), [nav] { nav()->OpenScreen(QStringLiteral("TSecretKey")); });

    auto *mOverview = menuBefore(advanced ? advanced : mAPIMenu, "mOverview", QStringLiteral("Overzicht"));
    item(mOverview, "mBuildingSettings", QStringLiteral("Gebouw instellingen"), [nav] { nav()->setKeyAndActivate(QStringLiteral("MainBuilding")); });
    item(mOverview, "mPowerSettings", QStringLiteral("Vermogen instellingen"), [nav] { nav()->setKeyAndActivate(QStringLiteral("MainPower")); });
    item(mOverview, "mBusPowerSettings", QStringLiteral("Busvoeding instellingen"), [nav] { nav()->setKeyAndActivate(QStringLiteral("BusPower")); });

    if (!advanced) {
        advanced = menuBefore(mAPIMenu, "mAdvanced", QStringLiteral("Geavanceerd"));
    }
    item(advanced, "mSendTestStrings", QStringLiteral("TestStrings verzenden"), [] { TOpenForms::OpenTestStrings(false); });
    item(advanced, "MenuItem15", QStringLiteral("Toon log"), [] { TOpenForms::OpenErrorList(); });
    item(advanced, "MenuItem22", QStringLiteral("Logica verplaatsen"), [nav] { nav()->OpenScreen(QStringLiteral("TUpgrade")); });
    item(advanced, "mManualInsert", QStringLiteral("Manuele ingave"), [nav] { nav()->OpenScreen(QStringLiteral("TManualInsert")); });
    item(advanced, "mFindFloating", QStringLiteral("Zoek zwevende modules"), [nav] {
        TMainNavigation *n = nav();
        // First, because it builds the list when needed, and the search page is looked up inside
        // that list. If the list has no such page, the search is put in the list's own page.
        n->ShowMembersList();
        QWidget *list = n->m_dispatch->editor(QStringLiteral("TframeMemberList"));
        QWidget *pg = list ? list->findChild<QWidget *>(QStringLiteral("tiFindModules")) : nullptr;
        if (!pg)
            pg = n->m_dispatch->tiMemberList;
        TEditorInstance &f = n->m_dispatch->ensureEditor(QStringLiteral("TframeFindModules"), pg);
        (void)f;
        // The list's page that holds the search comes to the front.
        if (auto *pages = qobject_cast<QStackedWidget *>(pg->parentWidget()))
            pages->setCurrentWidget(pg);
    });
    auto *mShortCuts = advanced->addMenu(QStringLiteral("ShortCuts"));
    mShortCuts->setObjectName(QStringLiteral("mShortCuts"));
    // The key commands do nothing when there is no connection object; unlike the buttons they show
    // no message.
    item(mShortCuts, "MenuItem7", QStringLiteral("Vraag versie op"), [bus] { if (bus()) bus()->SendVersion(true); }, QKeySequence(Qt::Key_F5));
    item(mShortCuts, "MenuItem11", QStringLiteral("Zend Toggle"), [bus] { if (bus()) bus()->SendToggle(true); }, QKeySequence(Qt::Key_F6));
    item(mShortCuts, "MenuItem12", QStringLiteral("Zend Reset"), [bus] { if (bus()) bus()->SendReset(true); }, QKeySequence(Qt::Key_F7));
    item(mShortCuts, "MenuItem13", QStringLiteral("Zend Set"), [bus] { if (bus()) bus()->SendSet(true); }, QKeySequence(Qt::Key_F8));
    item(mShortCuts, "MenuItem14", QStringLiteral("Zend parameters"), [bus] { if (bus()) bus()->SendParameters(nullptr); }, QKeySequence(Qt::Key_F9));
    item(advanced, "mANQOld", QStringLiteral("Oude Windsensor (v111)"), [nav] { nav()->mANQOldClick(); });
    item(advanced, "mState", QStringLiteral("Vraag de status via server"), [] {});
    item(advanced, "MenuItem3", QStringLiteral("Status update"), [] {});
    // Uses the service when it is linked, and otherwise shows the page for a screen that is not
    // built, as the manual backup does.
    item(advanced, "MenuItem20", QStringLiteral("Check Versions"), [nav] {
        TMainNavigation *n = nav();
        if (n->Links.CheckVersions)
            n->Links.CheckVersions();
        else
            n->ShowNotAvailable(QStringLiteral("TVersionCheck"));
    });

    auto *mView = menuBefore(mAPIMenu, "mView", QStringLiteral("Beeld"));
    item(mView, "mStartPosition", QStringLiteral("Beginpositie (0,0)"), [w] {
        // The frame at the top left, on the screen's area.
        const QRect frame(QPoint(0, 0), w->frameGeometry().size());
        trv::ui::MoveFrameTo(w, trv::ui::FitRect(frame, trv::ui::AvailableArea(w)).topLeft());
    },
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    // resize sets the size without the frame, so the window takes slightly more than 1024 by 768
    // on the screen.
    item(mView, "mStartSize", QStringLiteral("Begingrootte (1024,768)"), [w] { w->resize(1024, 768); },
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    item(mView, "mMaximize", QStringLiteral("Maximaliseren"), [w] { w->showMaximized(); });
    item(mView, "MenuItem17", QStringLiteral("Astro"), [nav] { nav()->setKeyAndActivate(QStringLiteral("Astro")); });
    item(mView, "mLanguages", QStringLiteral("Talen"), [nav] { nav()->OpenScreen(QStringLiteral("TLanguages")); });

    // These items are added only when the bar already has the mAPI menu; unlike the advanced menu
    // it is not made here.
    if (mAPIMenu) {
        item(mAPIMenu, "mTestSyncClocks", QStringLiteral("SyncClocks"), [nav] { nav()->mTestSyncClocksClick(); });
        item(mAPIMenu, "mOpenWebPage", QStringLiteral("Open Webpage"), [nav] {
            nav()->openLink(QUrl(QStringLiteral("http://") + TKVSXEAppIniSettings::ServerIP() + QLatin1Char(':')
                          + QString::number(TKVSXEAppIniSettings::ServerBusPort() + 2)
                          + QStringLiteral("/datasnap/rest/TServerMethodsHGW/Xplore")),
                     "TMainform.mOpenWebPageClick");
        });
    }

    // Without a menu to stand before, it is added at the end, so it comes last in the bar.
    auto *mAbout = menuBefore(nullptr, "mAboutMenu", QStringLiteral("Over..."));
    item(mAbout, "mAbout", QStringLiteral("Over de software ..."), [] { TOpenForms::OpenAbout(); });
    item(mAbout, "mModuleVersions", QStringLiteral("Software geschiedenis"),
         [] { THelpFiles::ShowVHistory(ZavTheLocations::instance().AppName); });
    item(mAbout, "MenuItem18", QStringLiteral("Toon Hardware info"), [] { TOpenForms::OpenHardwareVersions(true); });
    item(mAbout, "mWebSite", QStringLiteral("Bezoek onze website"), [] { THelpFiles::GoToHomePage(); });
    item(mAbout, "mContact", QStringLiteral("Contact"), [] { THelpFiles::ShowSite(QStringLiteral("Contactpagina.html")); });
    item(mAbout, "MenuItem9", QStringLiteral("Hanleiding (Web)"), [] { THelpFiles::ShowHelp(QStringLiteral("Introductie.html")); });
    item(mAbout, "MenuItem10", QStringLiteral("Handleiding (PDF)"), [] { THelpFiles::GetManualPDF(); });
}

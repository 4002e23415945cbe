// The member list's tools: the parameter tab, the bus test buttons,
// addressing, the version sweep, printing, the roller-shutter link, the
// building page and the advanced repairs.
#include "members/frMemberList.h"

#include "bus/BusDecoder.h"
#include "bus/BusSequence.h"
#include "bus/TRV_BusConnection.h"
#include "bus/uResetToFactory.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uFrameHelper.h"
#include "data/uOpenDataSets.h"
#include "members/MemberListReport.h"
#include "members/MemberQuestions.h"
#include "members/ShutterPairing.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"
#include "shell/StructureData.h"
#include "shell/ZavPrinter.h"
#include "shell/frBuilding.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace {

// Reads the global connection afresh on every call. It can be null, so callers test link() before
// they send anything through it.
ZavBusConnection *link()
{
    return dmBusConnection;
}

// The action table that holds a member type's lines (empty: none).
QString ActionTableOf(int memberType)
{
    // Types 3, 21 and 24 share one table. A type that is not listed gives an empty string, which
    // EmptyModule takes as the sign to leave the project's datasets alone and work on the bus
    // only.
    switch (memberType) {
    case 1: return QStringLiteral("SWC");
    case 2: return QStringLiteral("GLW1K");
    case 3: case 21: case 24: return QStringLiteral("PQN");
    case 5: return QStringLiteral("MVD");
    case 6: return QStringLiteral("AKQ");
    case 7: return QStringLiteral("QTH");
    case 8: return QStringLiteral("QPT");
    case 9: return QStringLiteral("QPM");
    case 11: return QStringLiteral("PHQ");
    case 12: return QStringLiteral("RTC");
    case 13: return QStringLiteral("ANQ");
    case 17: return QStringLiteral("VSN");
    case 18: return QStringLiteral("DMX");
    case 26: return QStringLiteral("NuvoPlayers");
    case 27: return QStringLiteral("QSX");
    case 28: return QStringLiteral("CJ8");
    case 29: return QStringLiteral("HQI");
    case 31: return QStringLiteral("HCQ");
    case 32: return QStringLiteral("SWQ");
    case 33: return QStringLiteral("AN10V");
    case 34: return QStringLiteral("HVQ");
    case 219: return QStringLiteral("OldDim");
    case 222: return QStringLiteral("InOld");
    case 223: return QStringLiteral("OldRC5");
    // The legacy relay (P_1) owns the rows of the legacy logic table; the
    // P_2 keeps none there.
    case 228: return QStringLiteral("OldLogic");
    default: return {};
    }
}

} // namespace

// ------------------------------------------------------------ parameters

void TframeMemberList::ResetParams()
{
    // Loading stays set while the checkboxes are filled. Without it the setChecked calls in
    // applyLayout could reach cbParameterChange and be written back as if the user had clicked
    // them.
    const TLoadingScope loading(Loading);
    TMainNavigation *nav = TMainNavigation::Instance();
    if (nav)
        nav->btnVersion->setEnabled(true);
    trv::DataSet *m = SharedMembers();
    // The current row is copied into a plain TParamMember, ParamLayout decides from that copy what
    // the tab looks like, and applyLayout puts the decision on the widgets.
    TParamMember pm;
    pm.MemberType = trv::currentInt(m, "MEMBERTYPE");
    pm.Version = trv::currentText(m, "VERSION");
    pm.Address = trv::currentInt(m, "ADDRESS");
    pm.BoxNr = trv::currentInt(m, "BOXNR");
    pm.Selectable = trv::currentInt(m, "SELECTABLE");
    // The columns count from 1 and the array from 0: i = 0 reads PARAM1 and i = 15 reads PARAM16.
    // A value other than 0 counts as ticked.
    for (int i = 0; i < 16; ++i)
        pm.Params[i] = trv::currentInt(m, QStringLiteral("PARAM%1").arg(i + 1)) != 0;
    // A missing connection counts as a closed link.
    pm.LinkOpen = link() && link()->linkOpen();
    applyLayout(ParamLayout(pm, m_released));
    ShowRolLink();
    // The unknown-members frame keeps its found-data panel hidden.
    auto hosted = m_hosted.find(QStringLiteral("TframeQMBR"));
    // Both the hosted frame and the panel inside it may be absent. The panel is looked up by its
    // object name, so renaming it would silently end the hiding.
    if (hosted != m_hosted.end() && hosted->second.widget)
        if (QWidget *p = hosted->second.widget->findChild<QWidget *>(QStringLiteral("panFoundData")))
            p->hide();
}

// Writes a finished layout to the widgets and makes no decisions of its own about member types.
// Callers keep Loading set around it, as ResetParams does, because it changes checkboxes.
void TframeMemberList::applyLayout(const TParamLayout &l)
{
    // The selection banner.
    switch (l.Banner) {
    case TSelectableBanner::Red:
        // The selector names the object, so the background and the rounded corners stay with the
        // banner frame and do not spread to frames inside it.
        rectSelectable->setStyleSheet(QStringLiteral("QFrame#rectSelectable { background: #e53935; border-radius: 6px; }"
                                                     " QLabel { color: white; font-weight: bold; }"));
        break;
    case TSelectableBanner::Orange:
        rectSelectable->setStyleSheet(QStringLiteral("QFrame#rectSelectable { background: #fb8c00; border-radius: 6px; }"
                                                     " QLabel { color: white; }"));
        break;
    // An empty style sheet removes the colour that an earlier member may have left behind.
    case TSelectableBanner::None: rectSelectable->setStyleSheet(QString()); break;
    }
    lblSelectable->setText(l.BannerText);
    // The text alone decides whether the banner shows: a colour without a text stays hidden.
    rectSelectable->setVisible(!l.BannerText.isEmpty());

    TMainNavigation *nav = TMainNavigation::Instance();
    if (nav) {
        // The main area is built before the button states are written, so the values of the layout
        // are the last ones set here.
        nav->BuildMainArea();
        nav->imgledVersion->hide();
        nav->btnModToSoft->setEnabled(l.Buttons[pbModToSoft]);
        nav->btnVersion->setEnabled(l.VersionButton);
    }
    btnAddressIt->setEnabled(l.Buttons[pbAddressIt]);
    imgAddressIt->setEnabled(l.Buttons[pbAddressIt]);
    btnSendParameters->setEnabled(l.Buttons[pbSendParameters]);
    btnSendReboot->setEnabled(l.Buttons[pbSendReboot]);
    btnSendToggle->setEnabled(l.Buttons[pbSendToggle]);
    btnSendSet->setEnabled(l.Buttons[pbSendSet]);
    btnSendReset->setEnabled(l.Buttons[pbSendReset]);
    btnSendStatus->setEnabled(l.Buttons[pbSendStatus]);
    btnSendTimer->setEnabled(l.Buttons[pbSendTimer]);
    btnSendDimmer->setEnabled(l.Buttons[pbSendDimmer]);
    for (int i = 0; i < 16; ++i) {
        cbParameter[i]->setText(l.Captions[i]);
        cbParameter[i]->setChecked(l.Checked[i]);
        // While the parameters are released the enabled state is left alone. Otherwise choosing
        // another member would lock the boxes again that mpopReleaseAllParamsClick opened.
        if (!m_released)
            cbParameter[i]->setEnabled(l.Enabled[i]);
    }
    gbRol->setEnabled(l.RolLink);
}

// Takes the parameter number from 1 to 16, while cbParameter is indexed from 0: parameter 16 is
// cbParameter[15]. Changes made by the program are ignored through Loading, as are numbers out of
// range.
void TframeMemberList::cbParameterChange(int n)
{
    if (Loading || n < 1 || n > 16)
        return;
    if (!memberSelected())
        return;
    TFrameHelper::ChangeParameter(n, cbParameter[n - 1]->isChecked());
}

void TframeMemberList::mpopReleaseAllParamsClick()
{
    // Ticking opens the sixteen boxes at once. Unticking does not lock them here; the next
    // applyLayout sets the enabled states from the layout again.
    m_released = mpopReleaseAllParams->isChecked();
    if (m_released)
        for (QCheckBox *b : cbParameter)
            b->setEnabled(true);
}

void TframeMemberList::btnSendParametersClick()
{
    if (memberSelected() && link())
        link()->SendParameters(nullptr);
}

void TframeMemberList::btnAskParametersClick()
{
    if (!memberSelected() || !link() || !BusDecoder)
        return;
    // Both flags are raised before the question leaves, so they are already in place when an
    // answer comes in.
    ManParams = true;
    BusDecoder->AskParam18 = true;
    link()->SendDS(1, true, 0);
}

void TframeMemberList::Button3Click()
{
    if (memberSelected() && link())
        link()->SendDS(2, false, 0);
}

// ------------------------------------------------------------ test buttons

void TframeMemberList::sendTest(bool (ZavBusConnection::*send)(bool), const char *method)
{
    // Shared path of the test buttons: the button passes the connection method to call and its own
    // name, which labels the guarded call. Without a chosen member or a connection the click does
    // nothing.
    if (!memberSelected() || !link())
        return;
    page.Guard(QString::fromLatin1(method), [&] { (link()->*send)(true); });
}

void TframeMemberList::btnSendToggleClick() { sendTest(&ZavBusConnection::SendToggle, "btnSendToggleClick"); }
void TframeMemberList::btnSendSetClick() { sendTest(&ZavBusConnection::SendSet, "btnSendSetClick"); }
void TframeMemberList::btnSendResetClick() { sendTest(&ZavBusConnection::SendReset, "btnSendResetClick"); }
void TframeMemberList::btnSendStatusClick() { sendTest(&ZavBusConnection::SendStatus, "btnSendStatusClick"); }
void TframeMemberList::btnSendTimerClick() { sendTest(&ZavBusConnection::SendTimer, "btnSendTimerClick"); }
void TframeMemberList::btnSendRebootClick() { sendTest(&ZavBusConnection::SendReboot, "btnSendRebootClick"); }
void TframeMemberList::btnSendDimmerMouseDown() { sendTest(&ZavBusConnection::SendDimmer, "btnSendDimmerMouseDown"); }

void TframeMemberList::btnSendDimmerMouseUp()
{
    // Always the stop word of the group's control address 220, also after a
    // short press.
    if (!memberSelected() || !link())
        return;
    // The group goes into the data word on top of 128: for group 5 the word sent to address 220 is
    // 128 + 5 = 133.
    const int group = trv::currentInt(SharedMembers(), "GROUP");
    link()->SendData(220, 128 + group, false);
}

// ------------------------------------------------------------ addressing

void TframeMemberList::btnAddressItClick()
{
    if (!memberSelected() || !link())
        return;
    // The address goes out first and the parameters follow. The version question comes last and
    // waits for the timer, so it is not sent in the same breath.
    link()->SendInitialize(false);
    link()->SendParameters(nullptr);
    // The module addressed is asked, also when another member is chosen
    // before the question leaves.
    m_addressed = trv::currentText(SharedMembers(), "MEMBERID");
    // timerAutoVersionTimer picks up m_addressed. A second addressing before it fires replaces the
    // id, so the module addressed last is the one asked.
    timerAutoVersion->start();
}

void TframeMemberList::timerAutoVersionTimer()
{
    // Stopped by hand, so that one addressing leads to one version question.
    timerAutoVersion->stop();
    // The exchange takes the id and leaves m_addressed empty in one step, so an old id cannot be
    // used again by a later tick.
    AskVersionOf(std::exchange(m_addressed, QString()), true, page.Where(QStringLiteral("timerAutoVersionTimer")));
}

// ------------------------------------------------------------ version sweep

bool TframeMemberList::SweepRunning() const
{
    // The sequence object stays after a sweep has ended, so its existence alone does not mean that
    // one is running.
    return m_sweep && m_sweep->Running();
}

void TframeMemberList::btnVersionListClick()
{
    // A running sweep must not be replaced: the assignment to m_sweep further down destroys the
    // previous sequence.
    if (SweepRunning() || !link() || !BusDecoder)
        return;
    // Taken before the steps are queued, because each step run on the visible page overwrites
    // SelectedMember. The end handler puts this value back.
    const QString remembered = ZavCStuff::instance().SelectedMember;
    // Member types that are not asked for a version. Their icon is hidden, and the sweep passes
    // them without a question or a wait.
    auto hasVersion = [](int type) { return type != 4 && type != 19 && type != 25 && type != 26 && type != 229; };
    // The icons first: off for every member that can answer, none for the rest.
    const int count = m_model->ItemCount();
    // The decision is made once per row, so the icons, the questions and the waits agree even if
    // the list is refilled during the sweep.
    std::vector<bool> asks(size_t(count), false);
    for (int i = 0; i < count; ++i) {
        asks[size_t(i)] = hasVersion(m_model->Item(i)->MemberType);
        m_model->SetItemVersion(i, asks[size_t(i)] ? TMemberListItem::TVersion::Off : TMemberListItem::TVersion::Hidden);
    }
    m_sweep = std::make_unique<TBusSequence>(QStringLiteral("TframeMemberList.btnVersionListClick"), this);
    for (int i = 0; i < count; ++i) {
        const QString id = m_model->ItemMemberID(i);
        // The steps run later, so they hold copies. The bool conversion matters: indexing a
        // vector<bool> gives a proxy into asks, and that vector is gone once this method has
        // returned. The index is only a first guess for the row; the id decides.
        m_sweep->Call(
            [this, i, id, ask = bool(asks[size_t(i)])] {
                // The list may have been refilled meanwhile: find the member.
                const int row = m_model->ItemMemberID(i) == id ? i : m_model->IndexOf(id);
                // The member has left the list. Returning true counts the step as done, so the
                // sweep goes on with the next one.
                if (row < 0)
                    return true;
                // With another page in front the selection must not move under the user, so the
                // question is put by id instead of through the current row.
                if (!Shown())
                    return askElsewhere(id, ask);
                // SendVersion is given no member id, so the member is made the current one before
                // it is called.
                selectRow(row);
                ZavCStuff::instance().SelectedMember = id;
                ShowCurrentMember();
                // A member without a version is still selected and shown in passing, but nothing
                // is sent for it.
                if (!ask)
                    return true;
                // The monitor hook is optional. When set, it gets a divider that separates the
                // traffic of one member from the next.
                if (link()->BusMonitorLine)
                    link()->BusMonitorLine(QStringLiteral("--------------------"));
                return link()->SendVersion(false);
            },
            QStringLiteral("member %1").arg(i));
        // The pause is queued only behind a question. For members of types 1, 4 and 2 the sequence
        // is ask, wait 400, pass, ask, wait 400.
        if (asks[size_t(i)])
            m_sweep->Wait(400);
    }
    // Raised before Start, because the end handler lowers it. Raised afterwards, it could stay on
    // if the sequence had already ended.
    BusDecoder->AskingVersions = true;
    const bool started = m_sweep->Start([this, remembered](const TBusSequence::TResult &r) {
        // This runs when the sweep ends, possibly much later than the click, so the decoder is
        // tested again.
        if (BusDecoder)
            BusDecoder->AskingVersions = false;
        if (r.end != TBusSequence::TEnd::Completed)
            trv::logInfo(QStringLiteral("TframeMemberList.btnVersionListClick: the sweep ended at ") + r.step);
        // Behind another page the member chosen there stays the selected
        // one; the list takes it when it is shown again.
        if (!Shown())
            return;
        ZavCStuff::instance().SelectedMember = remembered;
        RenewedElementsold.clear();
        SelectCurrentMember();
    });
    // A sequence that did not start cannot be relied on to run the end handler, so the flag is
    // lowered here.
    if (!started)
        BusDecoder->AskingVersions = false;
}

// Asks for the version while another page is in front, without touching the selection. It returns
// true in every case, so unlike SendVersion on the visible page a question that fails here does
// not reach the sequence as a failed step.
bool TframeMemberList::askElsewhere(const QString &id, bool ask)
{
    if (!ask)
        return true;
    if (link()->BusMonitorLine)
        link()->BusMonitorLine(QStringLiteral("--------------------"));
    // A member gone meanwhile is skipped; the sweep goes on.
    AskVersionOf(id, false, QStringLiteral("TframeMemberList.btnVersionListClick"));
    return true;
}

// ------------------------------------------------------------ printing and deleting

void TframeMemberList::btnPrintListClick()
{
    trv::DataSet *m = SharedMembers();
    if (!m || !m->active())
        return;
    page.Guard(QStringLiteral("btnPrintListClick"), [&] {
        ZavPrinter::instance().ShowPreview(
            MembersListReport(MembersReportRows(*m), ZavTheLocations::instance().ProjDirName), this);
    });
}

void TframeMemberList::btnDeleteMemberClick()
{
    TMainNavigation *nav = TMainNavigation::Instance();
    if (!nav || !memberSelected())
        return;
    // Nothing is deleted here. The id is handed over through ScreenArgument, which has to be
    // filled before the screen opens.
    nav->ScreenArgument = trv::currentText(SharedMembers(), "MEMBERID");
    nav->OpenScreen(QStringLiteral("TDeleteMember"));
}

// ------------------------------------------------------------ roller-shutter link

void TframeMemberList::btnRolsClick()
{
    ShowTab(tiRol);
}

void TframeMemberList::ShowRolLink()
{
    trv::DataSet *m = SharedMembers();
    // An empty text means that the current member has no partner. The invitation to insert one and
    // the details are shown in turn, never together.
    const QString text = TMainNavigation::DisplayDetailTexts(trv::currentText(m, "SCREENID"), trv::currentText(m, "ScreenGroup"),
                                                             trv::currentText(m, "ScreenAddress"),
                                                             trv::currentText(m, "ScreenName"), QString(), QString());
    lblRolDetail1->setText(text.trimmed());
    loimgRolInsertStart->setVisible(text.isEmpty());
    loRolDetails1->setVisible(!text.isEmpty());
}

void TframeMemberList::btnRolDelete1Click()
{
    if (!memberSelected())
        return;
    if (structure::AskYes(QStringLiteral("Wil je de link in BEIDE modules verwijderen?")))
        RemoveRolLink();
}

void TframeMemberList::RemoveRolLink()
{
    trv::DataSet *m = SharedMembers();
    if (!m || !m->active() || !DataModuleKVS)
        return;
    // Both relays and both modules, in the relay editors' order; the
    // list's filter comes back as it was.
    RemoveShutterPairing(page.Where(QStringLiteral("RemoveRolLink")));
    // The panel is drawn again from the current row, so it follows what the removal left in the
    // fields.
    ShowRolLink();
}

void TframeMemberList::btnRolEdit1Click()
{
    if (!memberSelected() || !DataModuleKVS)
        return;
    // Tested before the question and before the shared selection fields change, so a refusal
    // leaves everything as it was.
    if (!DataModuleKVS->IsDataSetComplete()) {
        trv::prompts().message(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen."));
        return;
    }
    // The link goes with the choice of a new partner (the picker undoes it
    // then), not before: a pick closed without one changes nothing.
    const bool unpairFirst =
        !trv::currentText(SharedMembers(), "SCREENID").isEmpty()
        && structure::AskYes(QStringLiteral("Er is reeds een verbinding aanwezig.\rWil je deze eerst verwijderen?"));
    // The picker works from these shared fields, so they are set before it opens.
    DataModuleKVS->RetForm.clear();
    DataModuleKVS->SelDataSet = SharedMembers();
    ZavCStuff::instance().SelPermission = 0;
    // OpenRolPicker is a hook that may be unset; the user then gets a notice instead of a click
    // without effect.
    if (OpenRolPicker)
        page.Guard(QStringLiteral("btnRolEdit1Click"), [unpairFirst] { OpenRolPicker(unpairFirst); });
    else if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->ShowNotAvailable(QStringLiteral("TframeInsertMember"));
}

// ------------------------------------------------------------ building

void TframeMemberList::btnBuildingClick()
{
    // The frame is made at the first click and kept. Later clicks skip this block and only refill
    // it.
    if (!fBuilding) {
        fBuilding = new TframeBuilding(rectBuilding);
        // The cast is unchecked: the layout of rectBuilding has to be a QHBoxLayout. The frame
        // itself belongs to rectBuilding as its parent.
        static_cast<QHBoxLayout *>(rectBuilding->layout())->addWidget(fBuilding, 0, Qt::AlignHCenter | Qt::AlignTop);
        page.Guard(QStringLiteral("btnBuildingClick/CreateTheFrame"), [this] { fBuilding->CreateTheFrame(); });
    }
    ShowTab(tiBuilding);
    // Filled again at every click, so changes made since the last visit show up.
    page.Guard(QStringLiteral("btnBuildingClick"), [this] {
        fBuilding->Fill_tvBuilding();
        fBuilding->ShowMembersTexts();
    });
}

// ------------------------------------------------------------ advanced

QString TframeMemberList::FactoryAddressHolder(const QString &memberId, int factoryAddress)
{
    // Returns the name of another member that sits at the factory address, or an empty string if
    // none is found. A factory address of 0 or less is not searched for.
    trv::DataSet *m = SharedMembers();
    if (!m || !m->active() || factoryAddress <= 0)
        return {};
    // The search walks a clone, so the current row of the shared dataset, which the rest of the
    // page works on, is not moved.
    std::unique_ptr<trv::DataSet> c = m->clone(true);
    // The field references are fetched once and give the value of whichever row the clone stands
    // on.
    trv::Field &id = c->fieldByName(QStringLiteral("MEMBERID"));
    trv::Field &group = c->fieldByName(QStringLiteral("GROUP"));
    trv::Field &address = c->fieldByName(QStringLiteral("ADDRESS"));
    // Factory addresses lie in group 0. For factory address 12 a member at 0.12 is a match, one at
    // 3.12 is not, and the member to be reset is left out of the comparison.
    for (c->first(); !c->eof(); c->next())
        if (id.asString() != memberId && group.asInteger() == 0 && address.asInteger() == factoryAddress)
            return c->fieldByName(QStringLiteral("NAME")).asString();
    return {};
}

void TframeMemberList::btnResetToFactoryClick()
{
    // A non-null m_factoryWait means that an earlier reset still waits for its second half.
    if (!memberSelected() || !DataModuleKVS || m_factoryWait)
        return;
    trv::DataSet *m = SharedMembers();
    const QString id = trv::currentText(m, "MEMBERID");
    const QString name = trv::currentText(m, "NAME");
    const int factoryAddress = DataModuleKVS->GetFactoryAddress();
    // The module would take an address where a module of the project
    // answers: every later word to either would reach both.
    const QString holder = FactoryAddressHolder(id, factoryAddress);
    if (!holder.isEmpty()) {
        trv::logInfo(page.Where(QStringLiteral("btnResetToFactoryClick"))
                     + QStringLiteral(": 0.%1 is held by %2, %3 not reset").arg(factoryAddress).arg(holder, name));
        trv::prompts().message(FactoryAddressTakenText(name, factoryAddress, holder), trv::PromptKind::Warning);
        return;
    }
    // The link is tested before the confirmation, so the user is not asked about a reset that
    // cannot be sent.
    if (!link() || !link()->linkOpen()) {
        trv::prompts().message(QStringLiteral("Zonder busverbinding heeft deze knop geen zin"));
        return;
    }
    if (!structure::AskYes(QStringLiteral("Ben je zeker dat je module \r") + name + QStringLiteral(" wil wissen?")))
        return;
    const int type = trv::currentInt(m, "MEMBERTYPE");
    const bool moved = TResetToFactory::ResetToFactoryAddress(trv::currentText(m, "VERSION"), type, trv::currentInt(m, "GROUP"),
                                                              trv::currentInt(m, "ADDRESS"), factoryAddress, id);
    if (!moved) {
        // The module did not go to a factory address: clearing lines there
        // would empty whatever module waits at that address.
        trv::logInfo(QStringLiteral("TframeMemberList.btnResetToFactoryClick: type %1 not moved, its lines stay").arg(type));
        return;
    }
    // The module needs its time to take the factory address.
    m_factoryWait = new trv::Timer(this);
    m_factoryWait->setSingleShot(true);
    m_factoryWait->setInterval(3000);
    // Type, id, name and address are captured by value. The user may choose another member during
    // the wait, and the second half must still clear the module that was moved.
    m_factoryWait->onTimeout = [this, type, id, name, factoryAddress] { finishFactoryReset(type, id, name, factoryAddress); };
    btnResetToFactory->setEnabled(false);
    m_factoryWait->start();
}

// Second half of the reset, run by the timer. The strings are references to the copies held in the
// timer's callback, so they stay valid only as long as that timer does.
void TframeMemberList::finishFactoryReset(int type, const QString &id, const QString &name, int factoryAddress)
{
    // Tested anew, because the link may have dropped during the wait. When it is down,
    // ResetToFactoryBody is not called at all.
    const bool linkUp = link() && link()->linkOpen();
    const bool cleared = linkUp && TResetToFactory::ResetToFactoryBody(type, id);
    // The warning is limited to types with a known range of lines; for other types there was
    // nothing to clear.
    if (!cleared && ResetKnowsBody(type)) {
        // Moved but not emptied: the user has to know, the log alone does
        // not tell. The member is not listed to be synchronised: its module
        // no longer answers at its address, only a new reset reaches it.
        trv::logError(page.Where(QStringLiteral("finishFactoryReset")),
                      QStringLiteral("%1 moved to 0.%2, its lines not cleared: the bus link is gone").arg(name).arg(factoryAddress));
        trv::prompts().message(HalfResetText(name, factoryAddress), trv::PromptKind::Warning);
    }
    // deleteLater and not delete: this code runs inside the timer's own callback, and deleting it
    // at once would destroy the captures that are still in use.
    m_factoryWait->deleteLater();
    // Null opens btnResetToFactoryClick for the next reset; left set, that method would return at
    // its first test.
    m_factoryWait = nullptr;
    btnResetToFactory->setEnabled(true);
}

bool TframeMemberList::ResetKnowsBody(int type)
{
    // The null pointers ask for the yes or no alone, without the range itself.
    return TResetToFactory::BodyRange(type, nullptr, nullptr, nullptr);
}

QString TframeMemberList::FactoryAddressTakenText(const QString &name, int factoryAddress, const QString &holder)
{
    // The holder's name appears twice in the text. QString::arg fills every occurrence of its
    // marker, so one arg(holder) serves both.
    return QStringLiteral("De module %1 kan niet naar fabrieksinstellingen: haar fabrieksadres 0.%2 is in het project "
                          "het adres van member %3.\rGeef %3 eerst een ander adres.")
        .arg(name)
        .arg(factoryAddress)
        .arg(holder);
}

QString TframeMemberList::HalfResetText(const QString &name, int factoryAddress)
{
    return QStringLiteral("De busverbinding is weggevallen. De module %1 staat nu op het fabrieksadres 0.%2, maar haar "
                          "lijnen zijn niet gewist: ze is maar half naar fabrieksinstellingen gebracht.\rHerstel de "
                          "busverbinding en voer 'Member/module naar fabrieksinstellingen brengen' opnieuw uit.")
        .arg(name)
        .arg(factoryAddress);
}

void TframeMemberList::EmptyModule()
{
    if (!memberSelected() || !DataModuleKVS || !link())
        return;
    if (!structure::AskYes(QStringLiteral("De gegevens in module wordt leeggemaakt\rModule identificatie (Groep + Adres) blijven bewaard.\r"
                               "Een ogenblik geduld aub.")))
        return;
    TMainNavigation *nav = TMainNavigation::Instance();
    // The type chosen in the navigation goes first; the current row is the fallback when there is
    // no navigation.
    const int type = nav ? nav->SelectedMemberType : trv::currentInt(SharedMembers(), "MEMBERTYPE");
    const QString table = ActionTableOf(type);
    // Only the member's own table is emptied: a type without one leaves the
    // dataset another editor works on alone.
    if (!table.isEmpty()) {
        // Opened before it is looked up, and still tested for being active, since the table may
        // not have opened.
        TOpenDataSets::Open(table);
        trv::DataSet *sel = DataModuleKVS->DataSetByName(table);
        if (sel && sel->active()) {
            DataModuleKVS->SelDataSet = sel;
            // Every line in one commit. A module whose lines the database
            // did not take is not emptied on the bus either: module and
            // project keep agreeing.
            if (!page.StoreTogether(QStringLiteral("EmptyModule/Lines"), [&] {
                    // A detail of the member holds its own lines; a row of
                    // another member is never touched, linked or not.
                    const QString id = trv::currentText(SharedMembers(), "MEMBERID");
                    // Without a MEMBERID column no row can be tied to the member, so the loop does
                    // not run and no line is cleared.
                    trv::Field *owner = sel->findField(QStringLiteral("MEMBERID"));
                    // The filter goes off so that it cannot hide lines of this member; the
                    // comparison with the id then does the selecting.
                    sel->setFiltered(false);
                    // Steps on after every row, cleared or not. This relies on ClearADataLine
                    // emptying the row in place: if it removed the row, the following one would be
                    // skipped.
                    for (sel->first(); owner && !sel->eof(); sel->next())
                        if (owner->asString() == id)
                            link()->ClearADataLine(false, false, false);
                }))
                return;
        }
    }
    // Every line of the module except line 1, which holds its identity.
    for (int line = 0; line <= 127; ++line)
        if (line != 1)
            link()->SendDataSetDetailACT(0, 0, line);
}

void TframeMemberList::RepairMemberTypes()
{
    if (!DataModuleKVS)
        return;
    page.Guard(QStringLiteral("RepairMemberTypes"), [] { DataModuleKVS->SetMemberTypes(); });
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->LocateTheMember();
    // An empty list has no first item to select.
    if (m_model->ItemCount() > 0) {
        // As a click on the first item.
        selectRow(0);
        lvMembersItemClick(0);
    }
    lblProcessSetMemberType->setText(QStringLiteral("..."));
    ShowTab(tiGeneral);
    // Filled last, so the grid shows the types as they are after the repair.
    FillMembersGrid();
}

void TframeMemberList::btnEmptyMemberIDsClick()
{
    trv::DataSet *m = SharedMembers();
    if (!m || !m->active())
        return;
    // The rows without a member id go in one commit.
    page.StoreTogether(QStringLiteral("btnEmptyMemberIDsClick"), [m] {
        m->first();
        // The count is taken beforehand because it shrinks with every removal. After a removal the
        // cursor already stands on the following row, so only a kept row needs next(). With the
        // ids A, empty, B the three steps are next, remove, next.
        const int steps = m->recordCount();
        for (int i = 0; i < steps && !m->isEmpty(); ++i) {
            if (m->fieldByName(QStringLiteral("MEMBERID")).asString().isEmpty())
                m->remove();
            else
                m->next();
        }
    });
    FillMembersGrid();
}

void TframeMemberList::groupControls(const char *method, void (TDataModuleKVS::*change)(int))
{
    if (!memberSelected())
        return;
    // The change is applied by group number, so it does not matter which member of the group is
    // selected.
    const int group = trv::currentInt(SharedMembers(), "GROUP");
    page.Guard(QString::fromLatin1(method), [&] { (DataModuleKVS->*change)(group); });
    // The change adds or removes members, so the grid is filled again afterwards.
    FillMembersGrid();
}

void TframeMemberList::btnGlw1KCompleteClick()
{
    groupControls("btnGlw1KCompleteClick", &TDataModuleKVS::CreateGlw1KAddMembers);
}

void TframeMemberList::btnGlw1KRemoveClick()
{
    groupControls("btnGlw1KRemoveClick", &TDataModuleKVS::DeleteGlw1KAddMembers);
}

void TframeMemberList::btnOrtelCompleteClick()
{
    groupControls("btnOrtelCompleteClick", &TDataModuleKVS::CreateOrtelDimAddMembers);
}

void TframeMemberList::btnOrtelRemoveClick()
{
    groupControls("btnOrtelRemoveClick", &TDataModuleKVS::DeleteOrtelAddMembers);
}

int TframeMemberList::DemoPreselectIndex(const QStringList &demoList, const QString &clientName)
{
    // Any other client gets the first entry. The comparison ignores case but needs the full name.
    if (clientName.compare(QLatin1String("Tovu Trainee"), Qt::CaseInsensitive) != 0)
        return 0;
    // Searches from the end, so the last matching entry wins: if entries 1 and 2 of a list of
    // three match, the result is 2. No match, or an empty list, gives 0.
    for (int i = int(demoList.size()) - 1; i >= 0; --i)
        if (demoList[i].left(4).compare(QLatin1String("Tovu"), Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

void TframeMemberList::btnDemoProjectClick()
{
    TMainNavigation *nav = TMainNavigation::Instance();
    if (!nav || !DataModuleKVS)
        return;
    // The training form preselects by the project's client name (the
    // project row's UNAAM; see DemoPreselectIndex).
    nav->ScreenArgument = trv::currentText(DataModuleKVS->cdsProjS, "UNAAM");
    nav->OpenScreen(QStringLiteral("TCreateTrainingProject"));
}

void TframeMemberList::btnBusLoadClick()
{
    if (DataModuleKVS)
        page.Guard(QStringLiteral("btnBusLoadClick"), [] { DataModuleKVS->UpdateBusLoad(); });
}

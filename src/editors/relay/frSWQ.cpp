/*
 * Shows and programs one relay of a box whose relays are separate members but share one parameter
 * word, kept with the box's first member. The shown member's BOXNR picks a row of kBoxRelays, and
 * that row decides the lines, timer line, requests and parameter bits in use. Refill brings data
 * to the controls under the Loading flag; storeTimer and boxBitChanged take a change back, to the
 * data and to the bus. imgProgSectionClick does both for the whole relay, as a timed series, and
 * also follows a choice in the picker or a new shutter partner.
 */
#include "editors/relay/frSWQ.h"

#include "bus/AnswerPlaces.h"
#include "bus/BusDataAccess.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uHelpFiles.h"
#include "editors/relay/RelayTimerReadBack.h"
#include "editors/relay/ShutterLink.h"
#include "editors/relay/frSWC.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

constexpr TBoxRelay kBoxRelays[] = {
    {1, 8, 2, 2, 3, 9, 5},
    {2, 10, 3, 4, 5, 10, 6},
    {3, 12, 4, 6, 7, 11, 7},
    {4, 14, 5, 8, 9, 12, 8},
};

// The box's first member as the bus link sees a member, for its parameter
// word: the word always closes with (0, 0), whatever the firmware.
class TBoxMemberData : public IBusData {
public:
    // The version is cleared on the own copy only, and SelectedVersionNr below answers 0 to match,
    // so neither way of asking yields a firmware number.
    explicit TBoxMemberData(TBusMember m) : m_member(std::move(m)) { m_member.Version.clear(); }
    std::optional<TBusMember> CurrentMember() override { return m_member; }
    std::optional<TBusLine> CurrentLine() override { return std::nullopt; }
    bool SelIsMembers() override { return false; }
    void NextLine() override {}
    void ClearCurrentLine(bool) override {}
    void ApplySelUpdates() override {}
    std::optional<std::pair<int, int>> InOldSwitchRegister() override { return std::nullopt; }
    int SelectedVersionNr() override { return 0; }

private:
    TBusMember m_member;
};

// The number counts from 1, as the field names do; a loop that counts from 0 has to add 1.
QString paramName(int n)
{
    return QStringLiteral("PARAM") + QString::number(n);
}

} // namespace

// The pointer leads into the constant table, so it stays valid for the whole run. Callers must
// test for null: a member without a valid BOXNR is a normal case here.
const TBoxRelay *BoxRelay(int boxNr)
{
    for (const TBoxRelay &r : kBoxRelays)
        if (r.boxNr == boxNr)
            return &r;
    return nullptr;
}

int BoxNrOfLine(int line)
{
    for (const TBoxRelay &r : kBoxRelays)
        if (line == r.setLine || line == r.setLine + 1)
            return r.boxNr;
    return 0;
}

TframeSWQ::TframeSWQ(QWidget *owner) : QWidget(owner)
{
    // Programming belongs to the relay shown when it starts.
    m_program.ForMember();
    build();
}

TframeSWQ::~TframeSWQ() = default;

// The order matters in places: the timer box takes cbparameter3 as its unit switch, so the check
// boxes come first, and the shutter link goes into the group box of the lines.
void TframeSWQ::build()
{
    auto *v = new QVBoxLayout(this);
    // No missing-rows menu on this editor.
    header = BuildEditorHeader(this, QStringLiteral("Relaismodule sturing"),
                               TEditorHelp{QStringLiteral("Overzicht2.html"), THelpFiles::DataSheetAddress(QStringLiteral("SWC.pdf")),
                                           QStringLiteral("Stuur de gegevens naar de module"), QString(), nullptr});
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    v->addWidget(header.row);

    // The relay's bits in the box's parameter word.
    auto *gbParams = named<QGroupBox>(this, QStringLiteral("gbParameters"));
    gbParams->setTitle(QStringLiteral("Parameters"));
    auto *pg = new QGridLayout(gbParams);
    cbparameter3 = checkBox(gbParams, QStringLiteral("cbparameter3"), QStringLiteral("Relaistimer in minuten"),
                            QStringLiteral("Aan: de tijd is in minuten, Uit: de tijd is in seconden"));
    cbparameter7 = checkBox(gbParams, QStringLiteral("cbparameter7"), QStringLiteral("Berging functie (timer)"),
                            QStringLiteral("Vertaal elke Toggle functie naar een Timerfunctie waardoor de verbruiker altijd "
                                           "uitgeschakeld wordt (na aflopen van de timer)"));
    pg->addWidget(cbparameter3, 0, 0);
    pg->addWidget(cbparameter7, 0, 1);
    v->addWidget(gbParams);
    // toggled also fires when Refill sets the box by code; boxBitChanged tells the two apart by
    // Loading. The member pointer names the column, and the row is looked up only when the box
    // changes, so one connection serves all four relays.
    connect(cbparameter3, &QCheckBox::toggled, this, [this] { boxBitChanged(cbparameter3, &TBoxRelay::minutesParam); });
    connect(cbparameter7, &QCheckBox::toggled, this, [this] { boxBitChanged(cbparameter7, &TBoxRelay::storageParam); });

    // Timer and its read-back.
    auto request = [this](int TBoxRelay::*which) {
        // The request number is worked out when it is asked for, not when the form is built, so it
        // follows the relay shown: 4 for seconds on relay 2, 6 on relay 3. Without a relay it is
        // 0. The column is captured by value because the outer lambda is gone after build.
        return [this, which] {
            const TBoxRelay *r = Relay();
            return r ? r->*which : 0;
        };
    };
    const TRelayTimerBox timerBox =
        BuildRelayTimerBox(this, page, Loading, cbparameter3, [this](int value) { storeTimer(value); }, SWQAskTimSec, SWQAskTimMin,
                           {TAnswerPlaces::SWQAskTimSec, TAnswerPlaces::SWQAskTimMin, QStringLiteral("SWQAskTimSec"),
                            QStringLiteral("SWQAskTimMin"), request(&TBoxRelay::secondsRequest),
                            request(&TBoxRelay::minutesRequest)});
    tbTimerVal = timerBox.tbTimerVal;
    lblTimerVal = timerBox.lblTimerVal;
    timerBar = timerBox.timerBar;
    timer = timerBox.timer;
    v->addWidget(timerBox.gbTimer);

    // The relay's two lines and its shutter partner.
    auto *gbLines = named<QGroupBox>(this, QStringLiteral("gbLines"));
    gbLines->setTitle(QStringLiteral("Acties"));
    auto *ll = new QVBoxLayout(gbLines);
    TLineSetup slaveSet, slaveReset;
    slaveSet.controls = BuildLine(gbLines, {QStringLiteral("cbSlaveSet"), QStringLiteral("SlaveSet")}, QStringLiteral("Slave Set (1)"),
                                  QStringLiteral("Stel in welke Member moet aangestuurd worden om deze module te volgen bij Set"));
    slaveSet.pick = {2, TPickRequest::Line, {}, 0};
    slaveReset.controls = BuildLine(gbLines, {QStringLiteral("cbSlaveReset"), QStringLiteral("SlaveReset")},
                                    QStringLiteral("Slave Reset (1)"),
                                    QStringLiteral("Stel in welke Member moet aangestuurd worden om deze module te volgen bij Reset"));
    slaveReset.pick = {3, TPickRequest::Line, {}, 0};
    ll->addWidget(slaveSet.controls.row);
    ll->addWidget(slaveReset.controls.row);
    lines.AddSection(8, 9, {slaveSet, slaveReset}, TDetailText{true, true});
    lines.Refill = [this] { Refill(); };

    shutter = new TShutterLink(page, gbLines, QStringLiteral("SWQ"), [this] { SelectTheMember(); });
    // The return from the pairing programs the section.
    shutter->beforePick = [this] {
        // These three are read back in ActivateTheForm: the two flags mark the next activation as
        // the return from pairing, and the remembered SCREENID shows whether a partner was really
        // chosen.
        DoRefill = true;
        m_pairing = true;
        m_partnerBefore = trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("SCREENID"));
    };
    ll->addWidget(shutter->controls.row);
    v->addWidget(gbLines);

    rectTestButtons = TframeSWC::TestButtons(this);
    v->addWidget(rectTestButtons);
    v->addStretch();
}

void TframeSWQ::CreateTheForm()
{
    header.lblOrigin->setText(QStringLiteral("Relaismodule sturing"));
    timer->lblAskTimeSec->hide();
    timer->lblAskTimeMin->hide();
    DoRefill = false;
}

void TframeSWQ::ActivateTheForm()
{
    // Three kinds of activation are told apart, in this order: the return from pairing, the return
    // from the line picker, and a plain opening. Only the last one reloads the member list and
    // looks at a search hit.
    if (!lines.OpenLines())
        return;
    if (DoRefill && m_pairing) {
        // Back from the pairing: a partner chosen programs the section, a
        // picker closed without a choice changed nothing and sends nothing.
        DoRefill = false;
        m_pairing = false;
        if (trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("SCREENID")) != m_partnerBefore)
            imgProgSectionClick();
        else
            Refill();
        return;
    }
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen:
        page.Guard(QStringLiteral("ActivateTheForm"), [] {
            // The picker leaves this table on the row after the one it filled.
            if (trv::DataSet *ds = DataModuleKVS->SelDataSet; ds && ds->active() && !ds->isEmpty())
                ds->prior();
        });
        lines.CompleteSetResetPair(1);
        imgProgSectionClick();
        return;
    case TPickerReturn::Cancelled:
        Refill();
        return;
    case TPickerReturn::None: break;
    }
    SetTheTiles();
    showSearchHit();
}

void TframeSWQ::SetTheTiles()
{
    // The filter is the one of the single relay editor, so both editors show the same member list.
    ShowMemberFamily(TframeSWC::MemberFilter());
    SelectTheMember();
}

void TframeSWQ::SelectTheMember()
{
    BeginSelectTheMember(page, lines.Lines());
    Refill();
}

// Looked up anew at each call and never stored, so it follows the member cursor. Work that goes on
// after the cursor may have moved has to keep its own copy, as imgProgSectionClick does.
const TBoxRelay *TframeSWQ::Relay() const
{
    return BoxRelay(trv::currentInt(DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr, QStringLiteral("BOXNR")));
}

void TframeSWQ::showSearchHit()
{
    if (!frameSearchReturn.RFSearch)
        return;
    // The line found belongs to one relay of the box: show that relay's
    // member (the same box, that BOXNR), wherever it stands in the list.
    const int wanted = BoxNrOfLine(frameSearchReturn.ReturnValue);
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    if (!wanted || trv::currentInt(m, QStringLiteral("BOXNR")) == wanted)
        return;
    QString sibling;
    page.Guard(QStringLiteral("ActivateTheForm/Search"), [&] {
        // The search runs on a clone, so the shared cursor stays where it is, and with the filter
        // off, so a sibling hidden from the list is found too.
        std::unique_ptr<trv::DataSet> look = m->clone(true);
        look->setFiltered(false);
        const QVariant box = m->fieldByName(QStringLiteral("BOXID")).value();
        if (look->locate(QStringLiteral("BOXID;BOXNR"), {box, wanted}))
            sibling = look->fieldByName(QStringLiteral("MEMBERID")).asString();
        else
            trv::logError(page.Where(QStringLiteral("ActivateTheForm/Search")),
                          QStringLiteral("relay %1 of box %2 is not among the members").arg(wanted).arg(box.toString()));
    });
    TMainNavigation *nav = TMainNavigation::Instance();
    if (sibling.isEmpty() || !nav)
        return;
    ZavCStuff::instance().SelectedMember = sibling;
    // Cleared before the navigation: should that activate this editor again, showSearchHit finds
    // no search pending and does not jump a second time.
    frameSearchReturn.RFSearch = false;
    nav->LocateTheMember();
    nav->ActivateAFrame();
}

void TframeSWQ::Refill()
{
    // While this scope lives, boxBitChanged returns at once. Without it, merely showing a member
    // would write its bits and send them to the module.
    const TLoadingScope loading(Loading);
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    timer->lblTimerResult->hide();
    header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
    const TBoxRelay *relay = Relay();
    if (relay) {
        // The section has to get its lines before FillSections reads them; relay 2 gives 10 and
        // 11.
        lines.SetSectionLines(0, {relay->setLine, relay->setLine + 1});
    } else {
        // No relay of a box: no lines, no timer, no question.
        lines.SetSectionLines(0, {});
        if (m && m->active() && !m->isEmpty())
            trv::logError(page.Where(QStringLiteral("Refill")),
                          QStringLiteral("member %1 has relay number %2, not 1 to 4")
                              .arg(trv::currentText(m, QStringLiteral("MEMBERID")), trv::currentText(m, QStringLiteral("BOXNR"))));
    }
    lines.FillSections();
    for (int n = 1; n <= 2; ++n)
        lines.Line(n).row->setEnabled(relay != nullptr);
    tbTimerVal->setEnabled(relay != nullptr);
    // The button stays off while a question is still running, so a refill in between cannot open
    // the way to a second one.
    timer->btnAskTimer->setEnabled(relay != nullptr && !timer->Asking());
    cbparameter3->setEnabled(relay != nullptr);
    cbparameter7->setEnabled(relay != nullptr);
    shutter->Show();
    // The timer value belongs to the relay's own member, unlike the two bits below, which come
    // from the box's first member. 1 stands in when there is no value to read.
    timerBar->Load(trv::currentInt(m, QStringLiteral("MODINFO1"), 1));
    // The bits stand in the box's first member: shown as the module takes them.
    bool minutes = false, storage = false;
    if (relay) {
        if (std::unique_ptr<trv::DataSet> box = boxMember(page.Where(QStringLiteral("Refill")))) {
            minutes = box->fieldByName(paramName(relay->minutesParam)).asInteger() != 0;
            storage = box->fieldByName(paramName(relay->storageParam)).asInteger() != 0;
        }
    }
    // Set outside the branch above, so both boxes are cleared when there is no relay or no first
    // member, and do not keep the state of the member shown before.
    cbparameter3->setChecked(minutes);
    cbparameter7->setChecked(storage);
    DataModuleKVS->IsDataSetComplete();
}

QString TframeSWQ::shownBoxId() const
{
    return DataModuleKVS ? trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("BOXID")) : QString();
}

// BOXID holds the MEMBERID of the box's first member, so the lookup goes from one field to the
// other. The result is a clone standing on that row, with the filter off because the list may hide
// it; the caller owns it. Even with a given box a member must be current. The error thrown for
// that case is caught and logged below, so callers only see null.
std::unique_ptr<trv::DataSet> TframeSWQ::boxMember(const QString &where, const QString &givenBox) const
{
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    try {
        if (!m || !m->active() || m->isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no member shown"));
        const QString boxId = givenBox.isEmpty() ? shownBoxId() : givenBox;
        std::unique_ptr<trv::DataSet> look = m->clone(true);
        look->setFiltered(false);
        if (!boxId.isEmpty() && look->locate(QStringLiteral("MEMBERID"), {boxId}))
            return look;
        trv::logError(where, QStringLiteral("the first member (%1) of the box of member %2 is not there")
                                 .arg(boxId, trv::currentText(m, QStringLiteral("MEMBERID"))));
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
    return nullptr;
}

bool TframeSWQ::SetBoxParameter(int paramNr, bool on)
{
    const QString where = page.Where(QStringLiteral("SetBoxParameter"));
    std::unique_ptr<trv::DataSet> box = boxMember(where);
    if (!box)
        return false;
    // On is stored as -1, not 1: SendBoxParameters counts a bit as set only when the field equals
    // -1.
    if (!trv::tryWriteRow(box.get(), where, trv::RowWrite::Edit,
                          [&] { box->fieldByName(paramName(paramNr)).setAsInteger(on ? -1 : 0); }))
        return false;
    // A second cursor posts without the shared one's write-through: store it here.
    try {
        DataModuleKVS->ApplyUpdates(*DataModuleKVS->cdsMembers);
    } catch (const std::exception &e) {
        trv::logException(where + QStringLiteral("/ApplyUpdates"), e);
        return false;
    }
    return true;
}

bool TframeSWQ::SendBoxParameters(const QString &boxId)
{
    const QString where = page.Where(QStringLiteral("SendBoxParameters"));
    std::unique_ptr<trv::DataSet> box = boxMember(where, boxId);
    if (!box)
        return false;
    if (!dmBusConnection) {
        trv::logError(where, QStringLiteral("no bus link"));
        return false;
    }
    TBusMember b;
    b.MemberID = box->fieldByName(QStringLiteral("MEMBERID")).asString();
    b.Group = box->fieldByName(QStringLiteral("GROUP")).asInteger();
    b.Address = box->fieldByName(QStringLiteral("ADDRESS")).asInteger();
    b.MemberType = box->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
    // The whole word is built, not just the bits of one relay, so the module gets the stored state
    // of the other relays along with it. Index 0 is PARAM1, so relay 3's minutes bit, PARAM11,
    // lands at index 10.
    for (int i = 0; i < 16; ++i)
        b.Params[size_t(i)] = box->fieldByName(paramName(i + 1)).asInteger() == -1;
    TBoxMemberData data(b);
    return dmBusConnection->SendParameters(&data);
}

void TframeSWQ::boxBitChanged(QCheckBox *box, int TBoxRelay::*bit)
{
    if (Loading)
        return;
    const TBoxRelay *relay = Relay();
    if (!relay) {
        trv::logError(page.Where(QStringLiteral("cbparameterChange")), QStringLiteral("no relay of a box shown"));
        return;
    }
    // Stored first and sent only if that worked, because the word is read back from the stored
    // row. On relay 4 the storage box writes PARAM8.
    if (SetBoxParameter(relay->*bit, box->isChecked()))
        SendBoxParameters();
}

void TframeSWQ::storeTimer(int value)
{
    const TBoxRelay *relay = Relay();
    if (!relay)
        return;
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    // The word goes out before the member is posted.
    page.Edit(m, QStringLiteral("tbTimerValChange"), [&] {
        m->fieldByName(QStringLiteral("MODINFO1")).setAsInteger(value);
        if (dmBusConnection)
            dmBusConnection->SendDataSetDetailACT(value, 0, relay->timerLine);
    });
}

void TframeSWQ::imgProgSectionClick()
{
    const TBoxRelay *relay = Relay();
    if (!relay) {
        trv::logError(page.Where(QStringLiteral("imgProgSectionClick")), QStringLiteral("no relay of a box shown: nothing programmed"));
        Refill();
        return;
    }
    // A click during the series, which includes the 400 ms wait, is ignored, so two series never
    // mix.
    if (m_program.Running())
        return;
    const TBoxRelay r = *relay;
    // The controls are read now and passed on by value, since Refill may load them with another
    // member before the series ends.
    const bool minutes = cbparameter3->isChecked(), storage = cbparameter7->isChecked();
    const int timerValue = timerBar->Value();
    // The bits are stored before anything is sent, so that a link that is
    // down or a series cut short loses no setting. A box without its first
    // member keeps its bits; lines and timer still go.
    if (SetBoxParameter(r.minutesParam, minutes))
        SetBoxParameter(r.storageParam, storage);
    // The box is fixed now: the installer may show another member while the
    // series waits, and its word still belongs to this box.
    const QString boxId = shownBoxId();
    // Timer and lines at once; the module takes the box's parameter word
    // only 400 ms later.
    m_program.Call(
        [this, r, timerValue] {
            // If the timer cannot be sent, the step fails before any line is programmed, and the
            // end handler below logs the step's name.
            if (!dmBusConnection || !dmBusConnection->SendDataSetDetailACT(timerValue, 0, r.timerLine))
                return false;
            lines.ProgramLines(0);
            return true;
        },
        QStringLiteral("timer and lines"));
    m_program.Wait(400);
    m_program.Program(boxId, [this, boxId] { return SendBoxParameters(boxId); }, QStringLiteral("box parameters"));
    // The end handler refills after success and failure alike, so the controls show what is stored
    // for the member current by then. A series that never starts is handled separately below.
    const bool started = m_program.Start([this](const TBusSequence::TResult &res) {
        if (res.end != TBusSequence::TEnd::Completed)
            trv::logError(page.Where(QStringLiteral("imgProgSectionClick")),
                          QStringLiteral("programming ended at step '%1'").arg(res.step));
        Refill();
    });
    if (!started) {
        trv::logError(page.Where(QStringLiteral("imgProgSectionClick")), QStringLiteral("no bus link: nothing programmed"));
        Refill();
    }
}

void TframeSWQ::RemoveRolLink()
{
    shutter->RemoveRolLink();
}

// The read-back object got this editor's ask flags and the request numbers of the relay in build,
// so both answer handlers only pass the call on.
void TframeSWQ::AskTimerSeconds()
{
    timer->AskTimerSeconds();
}

void TframeSWQ::CalcTimer()
{
    timer->CalcTimer();
}

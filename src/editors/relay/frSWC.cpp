#include "editors/relay/frSWC.h"

#include "bus/AnswerPlaces.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uHelpFiles.h"
#include "editors/relay/RelayTimerReadBack.h"
#include "editors/relay/ShutterLink.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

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

const QString kTimerHint =
    QStringLiteral("Stuur de module aan met de functie Timer, waardoor deze tijdelijk zal aangaan.");

} // namespace

// All controls are made here, so CreateTheForm() and ActivateTheForm() can use their pointers
// untested.
TframeSWC::TframeSWC(QWidget *owner) : QWidget(owner)
{
    build();
}

TframeSWC::~TframeSWC() = default;

// SetTheTiles() limits the members shown to these types; a type this page has to handle must be in
// the list.
QString TframeSWC::MemberFilter()
{
    return MemberTypeFilter({1, 32, 20, 323, 321, 322, 228, 229});
}

// Version number 3 gives false, 4 and up true. Refill() uses it to enable the slave lines and
// cbparameter7.
bool TframeSWC::HasSlaveLines(const QString &version)
{
    return FirmwareNumber(version) >= 4;
}

QWidget *TframeSWC::TestButtons(QWidget *parent)
{
    return TestButtonRow(parent,
                         {{TTestWord::Reset, QString()},
                          {TTestWord::Set, QString()},
                          {TTestWord::Status, StatusHint()},
                          {TTestWord::Timer, kTimerHint},
                          {TTestWord::Toggle, ToggleHint()}},
                         true);
}

// The order matters: cbparameter3 must exist before the timer box, which takes it as its unit box,
// and gbLines before the lines and the shutter section placed in it.
void TframeSWC::build()
{
    auto *v = new QVBoxLayout(this);
    header = BuildEditorHeader(this, QStringLiteral("Relaismodule 1 Wisselcontact"),
                               TEditorHelp{QStringLiteral("Overzicht.html"), THelpFiles::DataSheetAddress(QStringLiteral("SWC.pdf")),
                                           QStringLiteral("Stuur de gegevens naar de module"), QStringLiteral("DataSet Aanmaken"),
                                           [](const QString &id) { CreateSWCDataSet(id); }});
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    v->addWidget(header.row);

    // Parameters.
    auto *gbParams = named<QGroupBox>(this, QStringLiteral("gbParameters"));
    gbParams->setTitle(QStringLiteral("Parameters"));
    auto *pg = new QGridLayout(gbParams);
    cbParameter1 = checkBox(gbParams, QStringLiteral("cbParameter1"), QStringLiteral("Aan bij opstart"),
                            QStringLiteral("Bij opkomende spanning zal deze module ingeschakeld worden (Set)"));
    cbparameter2 = checkBox(gbParams, QStringLiteral("cbparameter2"), QStringLiteral("Contact invers"),
                            QStringLiteral("Verhoogde bedrijfszekerheid. Sluit de verbruiker aan op het NC contact. De module "
                                           "geeft Set aan als ze niet actief is."));
    cbparameter3 = checkBox(gbParams, QStringLiteral("cbparameter3"), QStringLiteral("Relaistimer in minuten"),
                            QStringLiteral("Aan: de tijd is in minuten, Uit: de tijd is in seconden"));
    cbParameter5 = checkBox(gbParams, QStringLiteral("cbParameter5"), QStringLiteral("Ventilator actief"),
                            QStringLiteral("Geef aan of je de ventilatorsturing van deze module wil gebruiken"));
    cbParameter5->hide(); // set by the fan line itself
    cbParameter6 = checkBox(gbParams, QStringLiteral("cbParameter6"), QStringLiteral("Ventilator 'aan' bij activatie"),
                            QStringLiteral("Zet deze aan als je wilt dat de ventilator samen met deze module AAN gestuur "
                                           "wordt. Vink uit wanneer je de ventilator UIT wil als deze module aangaat"));
    cbparameter7 = checkBox(gbParams, QStringLiteral("cbparameter7"), QStringLiteral("Berging functie (timer)"),
                            QStringLiteral("Vertaal elke Toggle functie naar een Timerfunctie waardoor de verbruiker altijd "
                                           "uitgeschakeld wordt (na aflopen van de timer)"));
    // cbParameter5 gets no place in the grid because it is hidden, yet it is wired, filled and
    // stored like the other boxes.
    pg->addWidget(cbParameter1, 0, 0);
    pg->addWidget(cbparameter2, 0, 1);
    pg->addWidget(cbparameter3, 1, 0);
    pg->addWidget(cbparameter7, 1, 1);
    pg->addWidget(cbParameter6, 2, 0);
    v->addWidget(gbParams);
    // The number is the n of the PARAMn field; 4 has no box here. The same pairs stand in Refill()
    // and imgProgSectionClick(), so a new box must be added in all three.
    const std::pair<int, QCheckBox *> params[] = {{1, cbParameter1}, {2, cbparameter2}, {3, cbparameter3},
                                                  {5, cbParameter5}, {6, cbParameter6}, {7, cbparameter7}};
    for (const auto &[n, box] : params)
        WireParameterBox(box, n, Loading);

    // Timer and its read-back.
    const TRelayTimerBox timerBox =
        BuildRelayTimerBox(this, page, Loading, cbparameter3, [this](int value) { storeTimer(value); }, SWCAskTimSec, SWCAskTimMin,
                           {TAnswerPlaces::SWCAskTimSec, TAnswerPlaces::SWCAskTimMin, QStringLiteral("SWCAskTimSec"),
                            QStringLiteral("SWCAskTimMin"), [] { return 10; }, [] { return 11; }});
    tbTimerVal = timerBox.tbTimerVal;
    lblTimerVal = timerBox.lblTimerVal;
    timerBar = timerBox.timerBar;
    timer = timerBox.timer;
    v->addWidget(timerBox.gbTimer);

    // Lines 3 to 5.
    auto *gbLines = named<QGroupBox>(this, QStringLiteral("gbLines"));
    gbLines->setTitle(QStringLiteral("Acties"));
    auto *ll = new QVBoxLayout(gbLines);
    TLineSetup fan, slaveSet, slaveReset;
    fan.controls = BuildLine(gbLines, {QStringLiteral("cbVent"), QStringLiteral("Vent")}, QStringLiteral("Ventilator  (1)"),
                             QStringLiteral("Stel in welke member aangestuurd moet worden als ventilator."));
    fan.pick = {101, TPickRequest::SelectSet, {}, 0};
    // A fan chosen switches the fan on: the box is ticked quietly, and the
    // section the return programs stores and sends it. Deleting the fan
    // switches the fan and its "on with the relay" off.
    fan.pick.chosen = [this] {
        const TLoadingScope loading(Loading);
        cbParameter5->setChecked(true);
    };
    // No loading scope is opened here, unlike in chosen: after a deletion no programming of the
    // section follows, so the unticking has to go through the boxes' own handlers.
    fan.afterDelete = [this] {
        cbParameter5->setChecked(false);
        cbParameter6->setChecked(false);
    };
    slaveSet.controls = BuildLine(gbLines, {QStringLiteral("cbSlaveSet"), QStringLiteral("SlaveSet")}, QStringLiteral("Slave Set  (1)"),
                                  QStringLiteral("Stel in welke Member moet aangestuurd worden om deze module te volgen bij Set"));
    slaveSet.pick = {2, TPickRequest::Line, {}, 0};
    slaveReset.controls = BuildLine(gbLines, {QStringLiteral("cbSlaveReset"), QStringLiteral("SlaveReset")},
                                    QStringLiteral("Slave Reset (1)"),
                                    QStringLiteral("Stel in welke Member moet aangestuurd worden om deze module te volgen bij Reset"));
    slaveReset.pick = {3, TPickRequest::Line, {}, 0};
    for (const TLineSetup *l : {&fan, &slaveSet, &slaveReset})
        ll->addWidget(l->controls.row);
    lines.AddSection(3, 5, {fan, slaveSet, slaveReset}, TDetailText{true, true});
    lines.Refill = [this] { Refill(); };

    shutter = new TShutterLink(page, gbLines, QStringLiteral("SWC"), [this] { SelectTheMember(); });
    ll->addWidget(shutter->controls.row);
    v->addWidget(gbLines);

    rectTestButtons = TestButtons(this);
    v->addWidget(rectTestButtons);
    v->addStretch();
}

// Only puts the page in its resting state; it relies on build() having made header and timer.
void TframeSWC::CreateTheForm()
{
    header.lblOrigin->setText(QStringLiteral("Relaismodule 1 Wisselcontact"));
    timer->lblAskTimeSec->hide();
    timer->lblAskTimeMin->hide();
    DoRefill = false;
}

// After a picker return, with or without a choice, SetTheTiles() is skipped, so the family filter
// is not applied again. When the lines cannot be opened the page is left as it is.
void TframeSWC::ActivateTheForm()
{
    if (!lines.OpenLines())
        return;
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen:
        // On this table the picker stays on the row it filled: line 4.
        lines.CompleteSetResetPair(2);
        // The pair is completed before this call, which programs the lines. It ends in Refill(),
        // so none is needed here.
        imgProgSectionClick();
        return;
    case TPickerReturn::Cancelled:
        Refill();
        return;
    case TPickerReturn::None: break;
    }
    SetTheTiles();
}

// The filter goes first, because it may change the current row that SelectTheMember() then shows.
void TframeSWC::SetTheTiles()
{
    ShowMemberFamily(MemberFilter());
    SelectTheMember();
}

// Hides the version indicator as well, which a plain Refill() leaves alone. The shutter section
// also runs this after an unpairing.
void TframeSWC::SelectTheMember()
{
    HideVersionIndicator();
    Refill();
}

// The loading scope lasts until the function returns, so it covers the bar and all boxes; a
// control filled outside it would count as changed by the installer.
void TframeSWC::Refill()
{
    const TLoadingScope loading(Loading);
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
    lines.FillSections();
    shutter->Show();
    // The slave lines and the storage function came with firmware 4.
    const bool slaves = HasSlaveLines(trv::currentText(m, QStringLiteral("VERSION")));
    // Disabling only blocks input: on older firmware the box for PARAM7 is still filled below and
    // still stored when the section is programmed.
    lines.Line(2).row->setEnabled(slaves);
    lines.Line(3).row->setEnabled(slaves);
    cbparameter7->setEnabled(slaves);
    // The fallback 1 is the lowest position of the bar (1 to 255). The bar is loaded before
    // cbparameter3 gets its value; if that box then changes, its toggled signal rewrites the text
    // in the right unit.
    timerBar->Load(trv::currentInt(m, QStringLiteral("MODINFO1"), 1));
    const std::pair<int, QCheckBox *> params[] = {{1, cbParameter1}, {2, cbparameter2}, {3, cbparameter3},
                                                  {5, cbParameter5}, {6, cbParameter6}, {7, cbparameter7}};
    for (const auto &[n, box] : params)
        box->setChecked(trv::currentInt(m, QStringLiteral("PARAM") + QString::number(n)) != 0);
    DataModuleKVS->IsDataSetComplete();
}

// Receives a value the installer set on the bar. It is sent only after the row was edited
// successfully; without a bus link it is stored all the same.
void TframeSWC::storeTimer(int value)
{
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    if (page.Edit(m, QStringLiteral("tbTimerValChange"), [&] { m->fieldByName(QStringLiteral("MODINFO1")).setAsInteger(value); })
        && dmBusConnection)
        dmBusConnection->SendDataSetDetailACT(value, 0, 2);
}

void TframeSWC::imgProgSectionClick()
{
    page.Guard(QStringLiteral("imgProgSectionClick"), [&] {
        // The boxes are stored before sending, as SendParameters() is given no values here. If
        // storing fails, the return leaves only this lambda: nothing is sent, and the Refill()
        // below puts the row's values back in the boxes.
        if (!StoreParameterBoxes({{1, cbParameter1}, {2, cbparameter2}, {3, cbparameter3}, {5, cbParameter5},
                                  {6, cbParameter6}, {7, cbparameter7}},
                                 page.Where(QStringLiteral("imgProgSectionClick"))))
            return;
        // By now the parameters are stored; the missing link is thrown as an error so that it ends
        // in the page's guard.
        if (!dmBusConnection)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
        dmBusConnection->SendParameters();
        // The value comes straight from the bar; MODINFO1 is not written here, since storeTimer()
        // does that when the bar changes.
        dmBusConnection->SendDataSetDetailACT(timerBar->Value(), 0, 2);
        lines.ProgramLines();
    });
    // Stands outside the guarded part, so the early return above does not skip it.
    Refill();
}

// Uses the same CreateSWCDataSet() as the header's "DataSet Aanmaken".
void TframeSWC::mCreateDataSetClick()
{
    CreateMissingRows([](const QString &id) { CreateSWCDataSet(id); }, page.Where(QStringLiteral("mCreateDataSetClick")));
}

// Unpairs without asking; the question belongs to the delete image.
void TframeSWC::RemoveRolLink()
{
    shutter->RemoveRolLink();
}

// Only forwards: the read-back's answer handler calls its own method directly, not this one.
void TframeSWC::AskTimerSeconds()
{
    timer->AskTimerSeconds();
}

// Works out the text again from the two hidden labels as they stand; the module is asked nothing.
void TframeSWC::CalcTimer()
{
    timer->CalcTimer();
}

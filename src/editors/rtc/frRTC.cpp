/*
 * Edits the switches of a clock module one at a time: the list picks a switch, the panel shows its
 * moment, actions and condition, and a change is stored in the rows and then sent to the module.
 * SelectSwitch() puts the filter of the chosen switch in FilterVar, and ShowSwitch(),
 * StoreSwitch() and the programming methods work on the rows it lets through. A user's change goes
 * from its handler through StoreSwitch() to ProgramSwitch(), which sends the words and refills the
 * list. Loading, m_fillingList and CheckEmAll keep changes made by the code itself off that path.
 */
#include "editors/rtc/frRTC.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uFindName.h"
#include "data/uOpenDataSets.h"
#include "members/uCreateModules.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/NumberCombo.h"
#include "shell/MainNavigation.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::comboBox;
using trv::ui::label;
using trv::ui::lineEdit;
using trv::ui::named;

namespace {

// ProgAction() steps through the filtered rows by position and relies on this order: first action,
// second action, then the condition row with switch 255.
const QString kSwitchRegisterIndex = QStringLiteral("cdsRTCModuleSwitchRegister");

// Both ends are included. Lists that start at 0 have the value equal to the item index, which is
// why comboNumber() can use count() as its upper limit.
QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

// The integer a combo's text holds when it is one of the list's values;
// the stored value for anything else (a text not yet confirmed, not a
// number, or beyond the list, which would spill into the time word's flag
// bits).
int comboNumber(const QComboBox *c, int stored)
{
    bool ok = false;
    const int v = c->currentText().trimmed().toInt(&ok);
    // With the 24 hour items "23" is taken and "24" gives the stored hour. An hour of 64 would
    // read as TimeOnFlag in the time word.
    return ok && v >= 0 && v < c->count() ? v : stored;
}

} // namespace

TframeRTC::TframeRTC(QWidget *owner) : QWidget(owner)
{
    build();
    registerAnswers();
}

TframeRTC::~TframeRTC() = default;

QString TframeRTC::MemberFilter()
{
    return VersionFilterInBrackets({QStringLiteral("RTC*")});
}

QString TframeRTC::SwitchFilter(const QString &version, int n)
{
    // Clocks with day codes have no condition, so the switch number is enough. On the others
    // switch 3 gives "Switch = 3 or ((ActionNr =  108) and (Switch = 255) and (Register = 255))",
    // which adds its condition row to its action rows.
    if (rtc::VariantOf(version).dayCodes)
        return QStringLiteral("Switch = %1").arg(n);
    return QStringLiteral("Switch = %1 or ((ActionNr =  %2) and (Switch = 255) and (Register = 255))").arg(n).arg(105 + n);
}

QString TframeRTC::version() const
{
    // Without a data module the version is empty, which VariantOf() treats as a clock with 20
    // switches and conditions.
    return DataModuleKVS ? trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("VERSION")) : QString();
}

rtc::TVariant TframeRTC::variant() const
{
    return rtc::VariantOf(version());
}

// ---------------------------------------------------------------------------
// Building

void TframeRTC::build()
{
    auto *v = new QVBoxLayout(this);
    header = BuildEditorHeader(this, QStringLiteral("RealTime Klok"),
                               TEditorHelp{QStringLiteral("RTC.html"), QString(), QStringLiteral("Schrijf gegevens naar de module"),
                                           QStringLiteral("DataSet aanmaken (geavanceerd)"),
                                           [](const QString &id) { CreateRTCDataSet(id); }});
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { ImgProgramClick(); });
    mAddTestItems1 = header.pmHelp->addAction(QStringLiteral("AddTestItems_1 register"));
    mAddTestItems1->setObjectName(QStringLiteral("mAddTestItems1"));
    mAddTestItems2 = header.pmHelp->addAction(QStringLiteral("AddTestItems_2 registers"));
    mAddTestItems2->setObjectName(QStringLiteral("mAddTestItems2"));
    // The argument is the single-register choice: true leaves the second action of each switch
    // empty, false fills both.
    connect(mAddTestItems1, &QAction::triggered, this, [this] { AddTestItems(true); });
    connect(mAddTestItems2, &QAction::triggered, this, [this] { AddTestItems(false); });
    v->addWidget(header.row);

    // Made before the pages, because buildActionsPage() uses it as the parent of its page.
    tcRTC = named<QStackedWidget>(this, QStringLiteral("tcRTC"));
    tiActions = buildActionsPage();
    tiSettings = buildSettingsPage();
    v->addWidget(tcRTC, 1);
}

QWidget *TframeRTC::buildActionsPage()
{
    // On its stack before its controls are made: a page made whole and
    // then added is moved, and every control in it polished again.
    QWidget *pg = named<QWidget>(tcRTC, QStringLiteral("tiActions"));
    tcRTC->addWidget(pg);
    auto *h = new QHBoxLayout(pg);
    h->setContentsMargins(0, 0, 0, 0);
    lvSelAction = named<QListWidget>(pg, QStringLiteral("lvSelAction"));
    lvSelAction->setMinimumWidth(180);
    lvSelAction->setMaximumWidth(230);
    lvSelAction->setAlternatingRowColors(true);
    // FillSwitchList() clears and rebuilds the list, which moves the current row; the flag keeps
    // those moves from selecting a switch halfway through.
    connect(lvSelAction, &QListWidget::currentRowChanged, this, [this] {
        if (!m_fillingList)
            SelectSwitch();
    });
    // A click on the row that is already current does not change the row, so currentRowChanged
    // stays silent; this connection still shows the switch again.
    connect(lvSelAction, &QListWidget::itemClicked, this, [this] { SelectSwitch(); });
    h->addWidget(lvSelAction);
    h->addWidget(buildSwitchPanel(pg), 1);
    return pg;
}

QWidget *TframeRTC::buildSwitchPanel(QWidget *parent)
{
    QWidget *panel = named<QWidget>(parent, QStringLiteral("rectSwitch"));
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);

    // On/off and the way to the module's clock.
    auto *top = new QHBoxLayout;
    swOnOff = checkBox(panel, QStringLiteral("swOnOff"), QStringLiteral("Schakelklok actief"),
                       QStringLiteral("Zet deze schakeling aan of uit"));
    connect(swOnOff, &QCheckBox::toggled, this, [this] { onOffChange(); });
    btnGoSettings = button(panel, QStringLiteral("btnGoSettings"), QStringLiteral("Ga naar: Module tijd instellen"));
    // tiSettings is still unset while this panel is built. The lambda reads it at the click, when
    // build() has filled it in.
    connect(btnGoSettings, &QPushButton::clicked, this, [this] { tcRTC->setCurrentWidget(tiSettings); });
    top->addWidget(swOnOff);
    top->addStretch();
    top->addWidget(btnGoSettings);
    v->addLayout(top);

    // The moment.
    auto *gbTime = named<QGroupBox>(panel, QStringLiteral("gbMoment"));
    gbTime->setTitle(QStringLiteral("Tijdstip"));
    auto *g = new QGridLayout(gbTime);
    cmbHrs = comboBox(gbTime, QStringLiteral("cmbHrs"), numbers(0, 23), QStringLiteral("Uur"));
    cmbMin = comboBox(gbTime, QStringLiteral("cmbMin"), numbers(0, 59), QStringLiteral("Minuten"));
    // One programming per changed hour or minute; a typed time outside the
    // list is refused (the box shows the stored one again).
    for (const auto &[c, field] : {std::pair{cmbHrs, "HRS"}, std::pair{cmbMin, "MIN"}})
        trv::ui::WireNumberCombo(c, Loading,
                                 {0, int(c->count()) - 1, [this, f = field] { return storedTime(f); }, [this](int) { timeChange(); }});
    // Month 0 gives the full 31 days whatever the year, so 2000 has no effect here. ShowSwitch()
    // rebuilds the list for the stored month.
    cmbDay = comboBox(gbTime, QStringLiteral("cmbDay"), rtc::DayItems(0, 2000), QStringLiteral("Dag van de maand"));
    connect(cmbDay, &QComboBox::currentIndexChanged, this, [this] { timeChange(); });
    cmbMon = comboBox(gbTime, QStringLiteral("cmbMon"), rtc::MonthItems(), QStringLiteral("Maand"));
    connect(cmbMon, &QComboBox::currentIndexChanged, this, [this] { monthChange(); });
    g->addWidget(label(gbTime, QStringLiteral("lblHrs"), QStringLiteral("Tijd:")), 0, 0);
    auto *hm = new QHBoxLayout;
    hm->addWidget(cmbHrs);
    hm->addWidget(label(gbTime, QStringLiteral("lblColon"), QStringLiteral(":")));
    hm->addWidget(cmbMin);
    hm->addStretch();
    g->addLayout(hm, 0, 1);
    g->addWidget(label(gbTime, QStringLiteral("lblDays"), QStringLiteral("Dagen:")), 1, 0);
    // Holds both ways of choosing days, one above the other; ShowSwitch() brings up the combo box
    // for day codes or the boxes for a day mask.
    tcDays = named<QStackedWidget>(gbTime, QStringLiteral("tcDays"));
    tiDOWCombo = named<QWidget>(tcDays, QStringLiteral("tiDOWCombo"));
    auto *dc = new QHBoxLayout(tiDOWCombo);
    dc->setContentsMargins(0, 0, 0, 0);
    cmbDOW = comboBox(tiDOWCombo, QStringLiteral("cmbDOW"), rtc::DayCodeItems(), QStringLiteral("Dagen van de week"));
    connect(cmbDOW, &QComboBox::currentIndexChanged, this, [this] { timeChange(); });
    dc->addWidget(cmbDOW);
    dc->addStretch();
    tiDOWBoxes = named<QWidget>(tcDays, QStringLiteral("tiDOWBoxes"));
    // Two rows of four, so that the panel fits beside the list.
    auto *db = new QGridLayout(tiDOWBoxes);
    db->setContentsMargins(0, 0, 0, 0);
    // The order is the bit order of DOW: box d stands for bit d, from "Ma" as bit 0 to "Zo" as bit
    // 6. ShowSwitch() and StoreSwitch() both count on it.
    static const char *const kDays[] = {"Ma", "Di", "Wo", "Do", "Vr", "Za", "Zo"};
    for (int d = 0; d < 7; ++d) {
        cbDays[size_t(d)] = checkBox(tiDOWBoxes, QStringLiteral("cb") + QLatin1String(kDays[d]), QLatin1String(kDays[d]));
        connect(cbDays[size_t(d)], &QCheckBox::toggled, this, [this] { dayBoxChange(); });
        // Thursday (d = 3) closes the first row at column 3 and Friday (d = 4) opens the second.
        // Sunday ends at row 1, column 2, which leaves column 3 for "Alle".
        db->addWidget(cbDays[size_t(d)], d / 4, d % 4);
    }
    cbAlle = checkBox(tiDOWBoxes, QStringLiteral("cbAlle"), QStringLiteral("Alle"));
    connect(cbAlle, &QCheckBox::toggled, this, [this] { allDaysChange(); });
    db->addWidget(cbAlle, 1, 3);
    db->setColumnStretch(4, 1);
    tcDays->addWidget(tiDOWCombo);
    tcDays->addWidget(tiDOWBoxes);
    g->addWidget(tcDays, 1, 1);
    g->addWidget(label(gbTime, QStringLiteral("lblDate"), QStringLiteral("Datum:")), 2, 0);
    auto *dm = new QHBoxLayout;
    dm->addWidget(cmbDay);
    dm->addWidget(cmbMon);
    dm->addStretch();
    g->addLayout(dm, 2, 1);
    v->addWidget(gbTime);

    // The actions.
    auto *gbActions = named<QGroupBox>(panel, QStringLiteral("gbActions"));
    gbActions->setTitle(QStringLiteral("Acties"));
    auto *al = new QVBoxLayout(gbActions);
    cbPulse = checkBox(gbActions, QStringLiteral("cbPulse"), QStringLiteral("Deze actie gebruiken als puls"));
    connect(cbPulse, &QCheckBox::toggled, this, [this] { pulseChange(); });
    al->addWidget(cbPulse);
    lblPulse1 = label(gbActions, QStringLiteral("lblPulse1"), QStringLiteral("Deze actie wordt onmiddellijk uitgevoerd:"));
    lblPulse2 = label(gbActions, QStringLiteral("lblPulse2"), QStringLiteral("Deze actie wordt later uitgevoerd:"));
    TLineSetup first, second, condition;
    first.controls = BuildLine(gbActions, {QString(), QStringLiteral("1")}, QStringLiteral("Actie 1"),
                               QStringLiteral("De eerste actie van deze schakeling"));
    second.controls = BuildLine(gbActions, {QString(), QStringLiteral("2")}, QStringLiteral("Actie 2"),
                                QStringLiteral("De tweede actie van deze schakeling"));
    // The actions share one "+" (the first free line); their own insert
    // images go.
    for (TLineSetup *l : {&first, &second}) {
        delete l->controls.imgInsert;
        // Cleared together with the button, because the setup is handed to lines further down and
        // would otherwise carry a dangling pointer.
        l->controls.imgInsert = nullptr;
    }
    first.pick = {0, TPickRequest::Line, {}, -1};
    second.pick = {0, TPickRequest::Line, {true}, -1};
    al->addWidget(lblPulse1);
    al->addWidget(first.controls.row);
    al->addWidget(lblPulse2);
    al->addWidget(second.controls.row);
    auto *add = new QHBoxLayout;
    imgAddAction = EditorImage(gbActions, QStringLiteral("imgAddAction"), QStringLiteral("+"),
                               QStringLiteral("Voeg een actie toe"));
    connect(imgAddAction, &QPushButton::clicked, this, [this] {
        // FirstFreeLine() gives 255 when both actions are taken or the rows cannot be read; the
        // click then does nothing.
        const int n = FirstFreeLine();
        if (n == 1 || n == 2)
            InsertALine(n);
    });
    lblAddAction = label(gbActions, QStringLiteral("lblAddAction"), QStringLiteral("Voeg een actie toe met de 'Plus'-knop"));
    add->addWidget(imgAddAction);
    add->addWidget(lblAddAction);
    add->addStretch();
    al->addLayout(add);
    lblAName = label(gbActions, QStringLiteral("lblAName"));
    al->addWidget(lblAName);

    // The module-wide pulse time.
    rectPulseTime = named<QWidget>(gbActions, QStringLiteral("rectPulseTime"));
    auto *pt = new QGridLayout(rectPulseTime);
    pt->setContentsMargins(0, 0, 0, 0);
    btnTimerMin = button(rectPulseTime, QStringLiteral("btnTimerMin"), QStringLiteral("-"));
    btnTimerPlus = button(rectPulseTime, QStringLiteral("btnTimerPlus"), QStringLiteral("+"));
    for (QPushButton *b : {btnTimerMin, btnTimerPlus})
        b->setFixedWidth(28);
    tbTimerVal = named<QSlider>(rectPulseTime, QStringLiteral("tbTimerVal"), QStringLiteral("De pulstijd van de module"));
    tbTimerVal->setOrientation(Qt::Horizontal);
    tbTimerVal->setRange(1, 250);
    lblTimerVal = label(rectPulseTime, QStringLiteral("lblTimerVal"));
    lblTimerVal->setMinimumWidth(40);
    pt->addWidget(btnTimerMin, 0, 0);
    pt->addWidget(tbTimerVal, 0, 1, 1, 3);
    pt->addWidget(btnTimerPlus, 0, 4);
    pt->addWidget(lblTimerVal, 0, 5);
    pt->addWidget(label(rectPulseTime, QStringLiteral("lblTimerFrom"), QStringLiteral("1 sec.")), 1, 1);
    pt->addWidget(label(rectPulseTime, QStringLiteral("lblTimerTo"), QStringLiteral("250 sec.")), 1, 3, Qt::AlignRight);
    QLabel *tip = label(rectPulseTime, QStringLiteral("lblTimerTip"), QStringLiteral("Tip: Deze instelling is geldig voor de ganse module"));
    tip->setWordWrap(true);
    pt->addWidget(tip, 2, 1, 1, 3);
    // Showing and storing are kept apart: the first callback only updates the two labels, the
    // second writes the value to the member and sends it to the module.
    pulseBar = new TSettingTrackBar(
        tbTimerVal, Loading,
        [this](int value) {
            lblTimerVal->setText(QString::number(value));
            lblPulse2->setText(QStringLiteral("Deze actie wordt ") + QString::number(value) + QStringLiteral("sec. later uitgevoerd"));
        },
        [this](int value) { storePulseTime(value); }, btnTimerMin, btnTimerPlus);
    al->addWidget(rectPulseTime);
    v->addWidget(gbActions);

    // The condition.
    auto *gbCond = named<QGroupBox>(panel, QStringLiteral("gbCondition"));
    gbCond->setTitle(QStringLiteral("Voorwaarde"));
    gbCondition = gbCond;
    auto *cl = new QVBoxLayout(gbCond);
    QLabel *condText = label(gbCond, QStringLiteral("lblConditionHint"), QStringLiteral("Voeg voorwaarden toe om het inschakelen te beperken."));
    condText->setWordWrap(true);
    cl->addWidget(condText);
    const QString condHint = QStringLiteral("Voeg een andere member toe aan deze voorwaarde");
    condition.controls = BuildLine(gbCond, {QString(), QStringLiteral("3")}, QStringLiteral("Voorwaarde"), condHint);
    // Unlike the two actions, the condition keeps its own insert image, so the pointer is valid
    // here.
    condition.controls.imgInsert->setToolTip(condHint);
    condition.controls.imgEdit->setToolTip(condHint);
    condition.controls.imgDelete->setToolTip(QStringLiteral("Verwijder deze Member uit de voorwaarde"));
    condition.pick = {0, TPickRequest::SelectSetReset, {true}, -1};
    cl->addWidget(condition.controls.row);
    auto *state = new QHBoxLayout;
    imgCondition = button(gbCond, QStringLiteral("imgCondition"), QStringLiteral("Toestand"),
                          QStringLiteral("Klik op de figuur om de voorwaardes te bekijken"));
    connect(imgCondition, &QPushButton::clicked, this, [this] { AskCondition(); });
    lblVW = label(gbCond, QStringLiteral("lblVW"));
    state->addWidget(imgCondition);
    state->addWidget(lblVW);
    state->addStretch();
    cl->addLayout(state);
    v->addWidget(gbCond);

    // Narrow captions; long targets wrap instead of widening the panel.
    for (TLineSetup *l : {&first, &second, &condition}) {
        l->controls.lblCaption->setMinimumWidth(80);
        l->controls.lblDetail->setWordWrap(true);
    }
    // The order sets the line numbers used elsewhere: 1 and 2 are the actions, 3 is the condition.
    // InsertALine(), clearLine() and ShowSwitch() depend on them.
    lines.AddSection(0, 0, {first, second, condition}, TDetailText{true, true});
    // Clearing a line is replaced by this frame's own version, because the second action's module
    // line is not the one its row holds.
    lines.Writing.clearLine = [this] { clearLine(); };
    // A refill asked for by the lines rebuilds the whole list, since the caption of a switch can
    // depend on its action; FillSwitchList() then shows the panel again too.
    lines.Refill = [this] { FillSwitchList(); };

    // The custom text.
    auto *ct = new QHBoxLayout;
    imgShowCustom = EditorImage(panel, QStringLiteral("imgShowCustom"), QStringLiteral("\u270E"), QStringLiteral("Toon checkboxes"));
    imgHideCustom = EditorImage(panel, QStringLiteral("imgHideCustom"), QStringLiteral("\u25B4"), QStringLiteral("Verberg de checkboxes"));
    pnlCustomText = named<QWidget>(panel, QStringLiteral("pnlCustomText"));
    auto *pl = new QHBoxLayout(pnlCustomText);
    pl->setContentsMargins(0, 0, 0, 0);
    edCustomText = lineEdit(pnlCustomText, QStringLiteral("edCustomText"), QString(), QStringLiteral("Eigen tekst voor deze schakeling"));
    edCustomText->setMaxLength(20);
    imgCustomOK = EditorImage(pnlCustomText, QStringLiteral("imgCustomOK"), QStringLiteral("\u2713"), QStringLiteral("Bevestig de aangepaste tekst"));
    imgCustomCancel = EditorImage(pnlCustomText, QStringLiteral("imgCustomCancel"), QStringLiteral("\u2715"),
                                  QStringLiteral("Verwijder de aangepaste tekst zodat de automatische tekst gebruikt kan worden"));
    pl->addWidget(edCustomText, 1);
    pl->addWidget(imgCustomOK);
    pl->addWidget(imgCustomCancel);
    // This and the next handler only swap which image is visible and show or hide the text panel;
    // the stored text is not touched.
    connect(imgShowCustom, &QPushButton::clicked, this, [this] {
        pnlCustomText->show();
        imgShowCustom->hide();
        imgHideCustom->show();
    });
    connect(imgHideCustom, &QPushButton::clicked, this, [this] {
        pnlCustomText->hide();
        imgHideCustom->hide();
        imgShowCustom->show();
    });
    connect(imgCustomOK, &QPushButton::clicked, this, [this] { storeCustomText(edCustomText->text()); });
    // Storing an empty text makes FillSwitchList() fall back to the name it derives from the
    // action.
    connect(imgCustomCancel, &QPushButton::clicked, this, [this] {
        edCustomText->clear();
        storeCustomText(QString());
    });
    ct->addWidget(label(panel, QStringLiteral("lblCustomText"), QStringLiteral("Eigen tekst:")));
    ct->addWidget(imgShowCustom);
    ct->addWidget(imgHideCustom);
    ct->addWidget(pnlCustomText, 1);
    v->addLayout(ct);
    v->addStretch();
    return panel;
}

// ---------------------------------------------------------------------------
// Life cycle

void TframeRTC::CreateTheForm()
{
    header.lblOrigin->setText(QStringLiteral("RealTime Klok"));
    DoRefill = false;
    // Pulse controls stay hidden until ShowSwitch() meets a version with a pulse option and a row
    // with FLANK = 1.
    showPulse(false);
    imgHideCustom->hide();
    pnlCustomText->hide();
    tcRTC->setCurrentWidget(tiActions);
}

void TframeRTC::ActivateTheForm()
{
    // When the lines cannot be opened, nothing below has rows to work on and the page stays as it
    // was.
    if (!lines.OpenLines())
        return;
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        trv::DataSet *ds = lines.Lines();
        if (ds->indexName() != kSwitchRegisterIndex)
            ds->setIndexName(kSwitchRegisterIndex);
    });
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen:
        ProgramSwitch();
        break;
    case TPickerReturn::Cancelled:
        FillSwitchList();
        break;
    case TPickerReturn::None:
        SetTheTiles();
        RetLine = 1;
        FillSwitchList();
        break;
    }
    if (frameSearchReturn.RFSearch) {
        tcRTC->setCurrentWidget(tiActions);
        const int s = rtc::SwitchOfLine(variant(), frameSearchReturn.ReturnValue);
        if (s >= 1 && s <= lvSelAction->count()) {
            // Kept quiet because SelectSwitch() below runs in any case; the signal would run it
            // once more.
            const QSignalBlocker quiet(lvSelAction);
            lvSelAction->setCurrentRow(s - 1);
        }
    }
    SelectSwitch();
}

void TframeRTC::SetTheTiles()
{
    ShowMemberFamily(MemberFilter());
}

// ---------------------------------------------------------------------------
// The switch list

void TframeRTC::FillSwitchList()
{
    // Read before clear(), which drops the current row.
    const int remembered = lvSelAction->currentRow();
    const rtc::TVariant v = variant();
    ActionCount = v.switches;
    m_fillingList = true;
    lvSelAction->setUpdatesEnabled(false);
    lvSelAction->clear();
    page.Guard(QStringLiteral("FillSwitchList"), [&] {
        // Taken inside the guard, so that missing or closed rows are logged and the list still
        // leaves its filling state below.
        trv::DataSet *ds = lines.Lines();
        if (!ds || !ds->active())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the clock's rows are not open"));
        // A cursor of its own: the editor's rows stay filtered on the switch shown.
        auto c = ds->clone(false);
        for (int s = 1; s <= ActionCount; ++s) {
            // Leaves out the condition rows, whose Switch is 255, so the first row found is the
            // first action of the switch.
            c->setFilter(QStringLiteral("Switch = %1").arg(s));
            c->setFiltered(true);
            c->first();
            QString caption = trv::promptText(QStringLiteral("%1 - Niet gebruikt")).arg(s);
            QString detail;
            if (!c->isEmpty()) {
                const int onOff = trv::currentInt(c.get(), QStringLiteral("ON_OFF"));
                const QString info = trv::currentText(c.get(), QStringLiteral("ACTIONINFO"));
                // A switch counts as used when it is on or when its first action has a target. An
                // off switch with a target is still listed, marked "Off".
                if (onOff != 0 || !trv::currentText(c.get(), QStringLiteral("ACTIONID")).isEmpty()) {
                    // For a mask clock with DOW 2, 0:59, day 0 and month 0 the parts give "Elke
                    // dinsdag @ 0:59 (0/0) - On", as far as promptText() leaves the day text as it
                    // is.
                    detail = trv::promptText(rtc::DaysText(v, trv::currentInt(c.get(), QStringLiteral("DOW")))) + QStringLiteral(" @ ")
                             + QString::number(trv::currentInt(c.get(), QStringLiteral("HRS"))) + QLatin1Char(':')
                             + QString::number(trv::currentInt(c.get(), QStringLiteral("MIN"))) + QStringLiteral(" (")
                             + QString::number(trv::currentInt(c.get(), QStringLiteral("DAY"))) + QLatin1Char('/')
                             + QString::number(trv::currentInt(c.get(), QStringLiteral("MON"))) + QStringLiteral(") - ")
                             + (onOff != 0 ? QStringLiteral("On") : QStringLiteral("Off"));
                    // The user's own text goes before the name derived from the action.
                    caption = QString::number(s) + QStringLiteral(" - ")
                              + (info.isEmpty() ? TFindName::GiveAName(*c, true, DataModuleKVS->cdsMembers) : info);
                }
            }
            auto *item = new QListWidgetItem(detail.isEmpty() ? caption : caption + QLatin1Char('\n') + detail);
            // The two parts are also kept apart from the joined item text, so that each can be
            // read back by its role.
            item->setData(CaptionRole, caption);
            item->setData(DetailRole, detail);
            lvSelAction->addItem(item);
        }
    });
    // Done while m_fillingList is still set, so SelectSwitch() does not run; ShowSwitch() works
    // with the FilterVar it already has. A remembered row that no longer exists, such as row 22 on
    // a clock with 20 switches, becomes row 0.
    lvSelAction->setCurrentRow(remembered >= 0 && remembered < lvSelAction->count() ? remembered : 0);
    lvSelAction->setUpdatesEnabled(true);
    m_fillingList = false;
    ShowSwitch();
}

void TframeRTC::SelectSwitch()
{
    page.Guard(QStringLiteral("SelectSwitch"), [&] {
        trv::DataSet *ds = lines.Lines();
        DataModuleKVS->SelDataSet = ds;
        const int index = lvSelAction->currentRow();
        // No current row is -1 and counts as switch 1; row 4 is switch 5.
        const int n = std::max(0, index) + 1;
        const QString ver = version();
        const QString filter = SwitchFilter(ver, n);
        ds->setFilter(filter);
        ds->setFiltered(true);
        // A complete switch of a condition clock shows three rows here: two actions and its
        // condition. Two rows mean that the condition is missing, and index 0..19 keeps the repair
        // to switches that can have one.
        if (ds->recordCount() == 2 && !rtc::VariantOf(ver).dayCodes && index >= 0 && index <= 19) {
            // A member made before the conditions existed: its condition rows
            // are made here, once. Only those it lacks: a member that lost
            // one keeps the others, not a second copy of each.
            const QString member = trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID"));
            // Action numbers of the condition rows this member already has, out of 106 to 125.
            std::set<int> present;
            {
                // Searched through a clone with its filter off, because the editor's own dataset
                // shows only the chosen switch.
                const std::unique_ptr<trv::DataSet> all = ds->clone(true);
                all->setFiltered(false);
                for (all->first(); !all->eof(); all->next())
                    if (trv::currentText(all.get(), QStringLiteral("MEMBERID")) == member
                        && trv::currentInt(all.get(), QStringLiteral("SWITCH")) == 255
                        && trv::currentInt(all.get(), QStringLiteral("REGISTER")) == 255)
                        present.insert(trv::currentInt(all.get(), QStringLiteral("ACTIONNR")));
            }
            // The rows it lacks in one commit, not one each.
            page.StoreTogether(QStringLiteral("SelectSwitch"), [&] {
                for (int i = 1; i <= 20; ++i)
                    if (!present.count(105 + i))
                        page.Append(ds, QStringLiteral("SelectSwitch"), [&] {
                            ds->fieldByName(QStringLiteral("MEMBERID")).setAsString(member);
                            ds->fieldByName(QStringLiteral("SWITCH")).setAsInteger(255);
                            ds->fieldByName(QStringLiteral("REGISTER")).setAsInteger(255);
                            ds->fieldByName(QStringLiteral("ACTIONNR")).setAsInteger(105 + i);
                        });
            });
            TOpenDataSets::RTCSave(true);
            TOpenDataSets::RTCOpen();
            // After the save and reopen the dataset is fetched again and gets its index and filter
            // once more, so that the rest of the method sees the new rows in the expected order.
            ds = lines.Lines();
            DataModuleKVS->SelDataSet = ds;
            ds->setIndexName(kSwitchRegisterIndex);
            ds->setFilter(filter);
            ds->setFiltered(true);
        }
        // From here on ShowSwitch() and onFirstRow() put this filter back whenever they need the
        // rows of the switch.
        FilterVar = ds->filter();
        // The lines get the same filter, so that line edits and the moment controls work on the
        // same switch.
        lines.SetSectionFilter(0, FilterVar);
    });
    ShowSwitch();
}

void TframeRTC::ShowSwitch()
{
    // Covers the whole method: setting the widgets emits their change signals, and without the
    // flag merely looking at a switch would store it and send it to the module.
    const TLoadingScope loading(Loading);
    const rtc::TVariant v = variant();
    tcDays->setCurrentWidget(v.dayCodes ? tiDOWCombo : tiDOWBoxes);
    cbPulse->setVisible(v.pulseOption);
    // An unchecked box emits nothing when it is unchecked again, so the pulse controls are hidden
    // explicitly as well.
    if (!v.pulseOption) {
        cbPulse->setChecked(false);
        showPulse(false);
    }
    gbCondition->setVisible(v.conditionLine);
    if (FilterVar.isEmpty()) // no switch chosen yet (SelectSwitch follows)
        return;
    page.Guard(QStringLiteral("ShowSwitch"), [&] {
        trv::DataSet *ds = lines.Lines();
        DataModuleKVS->SelDataSet = ds;
        if (!FilterVar.isEmpty()) {
            ds->setFilter(FilterVar);
            ds->setFiltered(true);
        }
        // Detail labels, their layouts and the condition's "+".
        lines.FillSection(0);
        // FillSection() has just set the detail labels, so an empty label means a free action
        // line.
        const bool first = !lines.Line(1).lblDetail->text().isEmpty();
        const bool second = !lines.Line(2).lblDetail->text().isEmpty();
        // The "+" stays as long as one action line is free; its explanation shows only while both
        // are.
        imgAddAction->setVisible(!(first && second));
        lblAddAction->setVisible(!first && !second);
        // Switch state, pulse, moment and custom text are all read from the first row, the same
        // row that StoreSwitch() writes.
        ds->first();
        const QString info = trv::currentText(ds, QStringLiteral("ACTIONINFO"));
        // Opens the text panel when there is a custom text to see; without one the panel stays the
        // way the user left it.
        if (!info.isEmpty()) {
            pnlCustomText->show();
            imgShowCustom->hide();
            imgHideCustom->show();
        }
        swOnOff->setChecked(trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0);
        lblAName->setText(trv::currentText(ds, QStringLiteral("AName")));
        edCustomText->setText(info);
        if (v.pulseOption) {
            const bool pulse = trv::currentInt(ds, QStringLiteral("FLANK")) == 1;
            cbPulse->setChecked(pulse);
            showPulse(pulse);
        }
        RetLine = 1;
        lines.FocusTheLine();
        const int dow = trv::currentInt(ds, QStringLiteral("DOW"));
        if (v.dayCodes) {
            // The day code is the item index; a code outside the list shows an empty box instead
            // of a wrong day.
            cmbDOW->setCurrentIndex(dow >= 0 && dow < cmbDOW->count() ? dow : -1);
        } else {
            // DOW 5 (binary 101) ticks "Ma" and "Wo" and leaves the count at 2. Only 7 or 0 says
            // something definite about "Alle".
            int checked = 0;
            for (int d = 0; d < 7; ++d) {
                cbDays[size_t(d)]->setChecked(dow & (1 << d));
                checked += (dow >> d) & 1;
            }
            if (checked == 7)
                cbAlle->setChecked(true);
            else if (checked == 0)
                cbAlle->setChecked(false);
        }
        trv::ui::ShowComboNumber(cmbHrs, trv::currentInt(ds, QStringLiteral("HRS")));
        trv::ui::ShowComboNumber(cmbMin, trv::currentInt(ds, QStringLiteral("MIN")));
        // The month number is the item index, as "Elke maand" takes index 0. It has to be set
        // before the day list is built, because that list depends on the chosen month.
        cmbMon->setCurrentIndex(trv::currentInt(ds, QStringLiteral("MON")));
        // The day list of the stored month, so that every stored day shows.
        const int day = trv::currentInt(ds, QStringLiteral("DAY"));
        cmbDay->clear();
        cmbDay->addItems(rtc::DayItems(cmbMon->currentIndex(), trv::clock().now().date().year()));
        // The day number is the index too. A day the month does not have, such as 31 in April,
        // selects nothing.
        cmbDay->setCurrentIndex(day < cmbDay->count() ? day : -1);
        pulseBar->Load(trv::currentInt(DataModuleKVS->cdsMembers, QStringLiteral("MODINFO1"), 1));
        header.lblModuleName->setText(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("NAME")));
        DataModuleKVS->IsDataSetComplete();
    });
}

void TframeRTC::StoreSwitch()
{
    // Puts the cursor on the first row, the one that holds the moment of the switch; sendMoment()
    // reads it there.
    if (!onFirstRow(QStringLiteral("StoreSwitch")))
        return;
    const rtc::TVariant v = variant();
    trv::DataSet *ds = lines.Lines();
    page.Edit(ds, QStringLiteral("StoreSwitch"), [&] {
        int dow = 0;
        if (v.dayCodes) {
            // An empty combo box has index -1 and is stored as code 0.
            dow = std::max(0, cmbDOW->currentIndex());
        } else {
            // Joins the ticked boxes into the mask: "Ma" and "Wo" give 1 | 4 = 5.
            for (int d = 0; d < 7; ++d)
                if (cbDays[size_t(d)]->isChecked())
                    dow |= 1 << d;
        }
        ds->fieldByName(QStringLiteral("DOW")).setAsInteger(dow);
        // The stored value is passed as the fallback, so a half-typed or impossible hour leaves
        // the row's hour unchanged. The minute works the same way.
        ds->fieldByName(QStringLiteral("HRS")).setAsInteger(comboNumber(cmbHrs, trv::currentInt(ds, QStringLiteral("HRS"))));
        ds->fieldByName(QStringLiteral("MIN")).setAsInteger(comboNumber(cmbMin, trv::currentInt(ds, QStringLiteral("MIN"))));
        // Index and number are equal for day and month, with 0 for every day or month; an empty
        // box also becomes 0.
        ds->fieldByName(QStringLiteral("DAY")).setAsInteger(std::max(0, cmbDay->currentIndex()));
        ds->fieldByName(QStringLiteral("MON")).setAsInteger(std::max(0, cmbMon->currentIndex()));
    });
}

// Called from the combo wiring at the time of an edit, so the comparison is with the switch shown
// then and not with one remembered from building.
int TframeRTC::storedTime(const char *field)
{
    // -1 without a row: whatever is typed then differs and goes to StoreSwitch,
    // which logs the missing row.
    return onFirstRow(QStringLiteral("StoreSwitch")) ? trv::currentInt(lines.Lines(), QLatin1String(field)) : -1;
}

// Common first step of the methods that read or write the switch. It makes the lines the selected
// dataset, puts the switch's filter back and moves to the first row. On false the reason has been
// logged under the caller's method name and the cursor must not be relied on.
bool TframeRTC::onFirstRow(const QString &method)
{
    return page.Guard(method, [&] {
        trv::DataSet *ds = lines.Lines();
        DataModuleKVS->SelDataSet = ds;
        if (!FilterVar.isEmpty()) {
            ds->setFilter(FilterVar);
            ds->setFiltered(true);
        }
        // The active test comes first, so a closed dataset is not asked for its rows.
        if (!ds->active() || ds->isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the switch has no rows"));
        ds->first();
    });
}

void TframeRTC::ProgramSwitch()
{
    RetLine = 1;
    lines.FocusTheLine();
    // The programming methods read the rows and not the widgets, so the panel has to be stored
    // first.
    StoreSwitch();
    // "RTC_81" needs its own way because a switch that is off is written there as empty lines,
    // while the other versions keep the actions and leave out the on flag.
    if (version() == QLatin1String("RTC_81"))
        ProgAction81();
    else
        ProgAction();
    // Last, so that captions and details come from the values just stored; it also shows the panel
    // again.
    FillSwitchList();
}

void TframeRTC::sendWord(int lsb, int msb, int line)
{
    // Throws instead of returning, so that the guard around the caller stops the whole series of
    // words at the first one.
    if (!dmBusConnection)
        throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
    dmBusConnection->SendDataSetDetailACT(lsb, msb, line);
}

// The current row's action word (Aad, Agr + FUNCTION) into a line, whatever
// the row's ON_OFF.
void TframeRTC::sendAction(int line)
{
    trv::DataSet *ds = lines.Lines();
    // Group and function share the high byte: member 2.201 with FUNCTION 32 goes out as (201, 34).
    // The masks keep both parts within a byte.
    sendWord(trv::currentInt(ds, QStringLiteral("Aad")) & 0xFF,
             (trv::currentInt(ds, QStringLiteral("Agr")) + trv::currentInt(ds, QStringLiteral("FUNCTION"))) & 0xFF, line);
}

// The first row's moment into lines b + 2 .. b + 4: (minute, hour + the
// flags and the pulse bit), (days of the week, day), (month, 0).
void TframeRTC::sendMoment(int b, int flags)
{
    trv::DataSet *ds = lines.Lines();
    // Hours up to 23 stay below both flags, so adding is the same as setting bits: hour 7 with on
    // flag and pulse gives 7 + 64 + 128 = 199.
    if (trv::currentInt(ds, QStringLiteral("FLANK")) != 0)
        flags += rtc::TimePulseFlag;
    sendWord(trv::currentInt(ds, QStringLiteral("MIN")), trv::currentInt(ds, QStringLiteral("HRS")) + flags, b + 2);
    sendWord(trv::currentInt(ds, QStringLiteral("DOW")), trv::currentInt(ds, QStringLiteral("DAY")), b + 3);
    sendWord(trv::currentInt(ds, QStringLiteral("MON")), 0, b + 4);
}

void TframeRTC::ProgAction()
{
    if (!onFirstRow(QStringLiteral("ProgAction")))
        return;
    const rtc::TVariant v = variant();
    page.Guard(QStringLiteral("ProgAction"), [&] {
        trv::DataSet *ds = lines.Lines();
        // Used only for the condition line number in the log entry; the lines that are written
        // come from the rows.
        const rtc::TSwitchLines l = rtc::SwitchLines(trv::currentInt(ds, QStringLiteral("SWITCH")));
        const int b = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
        sendAction(b);
        ds->next();
        sendAction(b + 1);
        if (v.conditionLine) {
            // The third row has to be the condition. Testing for 255 keeps another row from being
            // sent as one, and its ACTIONNR is already the module line, 108 for switch 3. A
            // missing condition is logged and the moment is still sent.
            ds->next();
            if (!ds->eof() && trv::currentInt(ds, QStringLiteral("SWITCH")) == 255)
                sendAction(trv::currentInt(ds, QStringLiteral("ACTIONNR")));
            else
                trv::logError(page.Where(QStringLiteral("ProgAction")),
                              QStringLiteral("switch without its condition row; line %1 not written").arg(l.condition));
        }
        // Back to the first row, because only that one holds the moment and the on or off state.
        ds->first();
        // The pulse bit goes wherever the row holds it: "RTC_82" keeps its
        // pulse option in FLANK as "RTC_81" does.
        sendMoment(b, trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0 ? rtc::TimeOnFlag : 0);
    });
}

void TframeRTC::ProgAction81()
{
    if (!onFirstRow(QStringLiteral("ProgAction81")))
        return;
    page.Guard(QStringLiteral("ProgAction81"), [&] {
        trv::DataSet *ds = lines.Lines();
        const int b = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
        if (trv::currentInt(ds, QStringLiteral("ON_OFF")) == 0) {
            for (int line = b; line <= b + 4; ++line)
                sendWord(0, 0, line);
            return;
        }
        sendAction(b);
        ds->next();
        sendAction(b + 1);
        // The cursor stands on the second action here, and sendMoment() reads whichever row is
        // current.
        ds->first();
        sendMoment(b, 0); // no on flag: an "RTC_81" switch that is off has no lines
    });
}

void TframeRTC::FocusTheLine()
{
    lines.FocusTheLine();
}

// ---------------------------------------------------------------------------
// Line edits

void TframeRTC::InsertALine(int line)
{
    TLinePick pick{0, TPickRequest::Line, {}, -1};
    // Matches the condition's pick in buildSwitchPanel(); the two have to be changed together.
    if (line == 3)
        pick.request = TPickRequest::SelectSetReset;
    pick.options.SelectOneLine = line != 1; // the second action and the condition are single lines
    lines.InsertALine(line, pick);
}

void TframeRTC::DeleteALine(int line)
{
    lines.DeleteALine(line);
}

// DeleteALine's clearing, with SelDataSet on the line: both action rows of
// a switch carry the switch's base line, so the link's own send would clear
// the first action for the second; the row is cleared without sending and
// the line that holds it written empty.
void TframeRTC::clearLine()
{
    trv::DataSet *ds = lines.Lines();
    const int nr = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
    const int moduleLine = RetLine == 2 ? nr + 1 : nr;
    // The custom text goes first; when that edit fails, neither the row nor the module is touched.
    if (!page.Edit(ds, QStringLiteral("DeleteALine"), [&] { ds->fieldByName(QStringLiteral("ACTIONINFO")).setAsString(QString()); }))
        return;
    // Tested here as well as in sendWord(), because the link is used directly before the first
    // word is sent.
    if (!dmBusConnection)
        throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
    dmBusConnection->ClearADataLine(false, false, false);
    sendWord(0, 0, moduleLine);
}

int TframeRTC::FirstFreeLine()
{
    // 255 stands for no free line and is also what a failure leaves, so callers have to test for 1
    // and 2.
    int free = 255;
    page.Guard(QStringLiteral("FirstFreeLine"), [&] {
        if (!onFirstRow(QStringLiteral("FirstFreeLine")))
            return;
        trv::DataSet *ds = lines.Lines();
        // The first action is looked at first, so a switch with two free lines fills up in order.
        if (trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty()) {
            free = 1;
            return;
        }
        // The end test covers a switch with a single row, which has no second line to offer.
        ds->next();
        if (!ds->eof() && trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty())
            free = 2;
    });
    return free;
}

// ---------------------------------------------------------------------------
// Change handlers

void TframeRTC::ImgProgramClick()
{
    // The callback is optional and is tested together with the link; programming goes on without
    // it.
    if (dmBusConnection && dmBusConnection->EraseBusMonitor)
        dmBusConnection->EraseBusMonitor();
    ProgramSwitch();
}

void TframeRTC::onOffChange()
{
    // ShowSwitch() sets this box too; only a change by the user may be stored and sent.
    if (Loading)
        return;
    RetLine = 1;
    lines.FocusTheLine();
    trv::DataSet *ds = lines.Lines();
    // On is stored as -1 and off as 0; the readers only test for nonzero. A failed edit sends
    // nothing.
    if (!page.Edit(ds, QStringLiteral("swOnOffChange"),
                   [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(swOnOff->isChecked() ? -1 : 0); }))
        return;
    // Also runs when the switch is turned off, because the module keeps firing on its old words
    // until it gets new ones.
    ImgProgramClick();
}

void TframeRTC::showPulse(bool on)
{
    lblPulse1->setVisible(on);
    lblPulse2->setVisible(on);
    rectPulseTime->setVisible(on);
}

void TframeRTC::pulseChange()
{
    // Comes before the Loading test on purpose: the pulse controls have to follow the box also
    // when ShowSwitch() sets it.
    showPulse(cbPulse->isChecked());
    if (Loading)
        return;
    if (!onFirstRow(QStringLiteral("cbPulseChange")))
        return;
    trv::DataSet *ds = lines.Lines();
    // FLANK 1 becomes the 128 flag of the time word in sendMoment(), so the change reaches the
    // module only with the programming below.
    if (!page.Edit(ds, QStringLiteral("cbPulseChange"),
                   [&] { ds->fieldByName(QStringLiteral("FLANK")).setAsInteger(cbPulse->isChecked() ? 1 : 0); }))
        return;
    StoreSwitch();
    ProgramSwitch();
}

void TframeRTC::storePulseTime(int value)
{
    // The pulse time belongs to the member and not to a switch, so it goes into MODINFO1 and out
    // as (value, 0) to the module's pulse line. Nothing is sent when the store fails or there is
    // no link.
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    if (page.Edit(m, QStringLiteral("tbTimerValChange"), [&] { m->fieldByName(QStringLiteral("MODINFO1")).setAsInteger(value); })
        && dmBusConnection)
        dmBusConnection->SendDataSetDetailACT(value, 0, rtc::PulseTimeLine);
}

void TframeRTC::storeCustomText(const QString &text)
{
    // The text sits on the first row, where FillSwitchList() looks for it. It is not part of any
    // module word, so nothing is programmed.
    if (!onFirstRow(QStringLiteral("imgCustomOKClick")))
        return;
    trv::DataSet *ds = lines.Lines();
    if (page.Edit(ds, QStringLiteral("imgCustomOKClick"), [&] { ds->fieldByName(QStringLiteral("ACTIONINFO")).setAsString(text); }))
        FillSwitchList();
}

void TframeRTC::timeChange()
{
    if (Loading)
        return;
    StoreSwitch();
    ProgramSwitch();
}

void TframeRTC::RebuildDayList()
{
    // Taken before clear(), which would lose it.
    const int day = cmbDay->currentIndex();
    const QStringList items = rtc::DayItems(cmbMon->currentIndex(), trv::clock().now().date().year());
    // Loading is not set here, so without the blocker clearing and refilling would call
    // timeChange() and program the switch with passing values.
    const QSignalBlocker quiet(cmbDay);
    cmbDay->clear();
    cmbDay->addItems(items);
    // Day 31 kept while the month changes to April becomes 30, the last index of its 31 items; an
    // empty choice becomes 0, "Elke dag".
    cmbDay->setCurrentIndex(std::clamp(day, 0, int(items.size()) - 1));
}

void TframeRTC::monthChange()
{
    if (Loading)
        return;
    // The day list is rebuilt before the store, so that the day written exists in the new month.
    RebuildDayList();
    StoreSwitch();
    ProgramSwitch();
}

void TframeRTC::dayBoxChange()
{
    // CheckEmAll is set while "Alle" changes the boxes; their separate signals are ignored then
    // and allDaysChange() stores once for all of them.
    if (Loading || CheckEmAll)
        return;
    StoreSwitch();
    ProgramSwitch();
}

void TframeRTC::allDaysChange()
{
    if (Loading)
        return;
    // Without the flag each box that changes would store and program the switch on its own, up to
    // seven times with half-finished masks.
    CheckEmAll = true;
    for (QCheckBox *b : cbDays)
        b->setChecked(cbAlle->isChecked());
    // All boxes have their final state here, so the mask stored is 127 or 0, and the module is
    // programmed once.
    StoreSwitch();
    ProgramSwitch();
    CheckEmAll = false;
}

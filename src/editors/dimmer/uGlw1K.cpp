/*
 * Builds and runs the settings page of a one-channel dimmer: parameter boxes, three timing values,
 * two percentage limits, a relay line, a night line and test buttons. The current cdsMembers
 * record is the shared state: Refill copies it to the controls with Loading set, and a changed
 * timing or percentage goes back through storeSetting, which stores first and then sends the
 * module line that holds it. Activation programs the section after a pick, refills after a
 * cancelled one, or else selects a member and fills the page. FormCreate needs the controls that
 * build makes.
 */
#include "editors/dimmer/uGlw1K.h"

#include "bus/AnswerPlaces.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uHelpFiles.h"
#include "editors/ModuleEditorSteps.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

constexpr int kGlw1KRelayLine = 10, kNightLine = 16;
constexpr int kStopDimming = 220, kGroupReset = 219;

// Read anew at each use, so a test goes to the group of the member that is current at that moment.
// The null check covers a data module that does not exist yet.
int groupShown()
{
    return trv::currentInt(DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr, QStringLiteral("GROUP"));
}

QSpinBox *spinBox(QWidget *parent, const QString &name, int low, int high, int value, const QString &hint)
{
    auto *s = named<QSpinBox>(parent, name, hint);
    // The range comes before the value, because setValue clamps to the range in force at that
    // moment.
    s->setRange(low, high);
    s->setSingleStep(1);
    s->setValue(value);
    return s;
}

// A percent track bar with its value label and "-" and "+" buttons, in one row.
QWidget *percentBar(QWidget *parent, const QString &name, const QString &hint, QSlider *&bar, QLabel *&value,
                    QPushButton *&minus, QPushButton *&plus)
{
    // The names of all parts derive from the bar's name. With "tbMinVal" the row is "recttbMinVal"
    // and the buttons are "btntbMinValMin" and "btntbMinValPlus".
    auto *row = named<QWidget>(parent, QStringLiteral("rect") + name);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    minus = button(row, QStringLiteral("btn") + name + QStringLiteral("Min"), QStringLiteral("-"));
    minus->setFixedWidth(28);
    bar = named<QSlider>(row, name, hint);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(2, 100);
    bar->setSingleStep(1);
    bar->setValue(99);
    plus = button(row, QStringLiteral("btn") + name + QStringLiteral("Plus"), QStringLiteral("+"));
    plus->setFixedWidth(28);
    // mid(2) drops the "tb" prefix, so "tbMinVal" gives "lblMinVal" here and "lblMinValLow" and
    // "lblMinValHigh" for the end captions. A bar name without a two-letter prefix would lose part
    // of its name.
    value = label(row, QStringLiteral("lbl") + name.mid(2));
    // Room reserved for the longest text, so that the bar keeps its width when the value goes from
    // "9%" to "100%".
    value->setMinimumWidth(48);
    l->addWidget(label(row, QStringLiteral("lbl") + name.mid(2) + QStringLiteral("Low"), QStringLiteral("0%")));
    l->addWidget(minus);
    l->addWidget(bar, 1);
    l->addWidget(plus);
    l->addWidget(label(row, QStringLiteral("lbl") + name.mid(2) + QStringLiteral("High"), QStringLiteral("100%")));
    l->addWidget(value);
    return row;
}

QString percent(int v)
{
    return QString::number(v) + QLatin1Char('%');
}

} // namespace

TGlw1K::TGlw1K(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("Glw1K"));
    hide(); // a form whose controls live on the main window's page
    // The order is fixed: FormCreate hides and fills controls through pointers that are set in
    // build.
    build();
    FormCreate();
}

TGlw1K::~TGlw1K() = default;

QString TGlw1K::MemberFilter()
{
    return DimmingMembersFilter();
}

// A version text without a number counts as 11. Features(11) has all three flags off, so an
// unknown module gets the page without the night function.
int TGlw1K::VersionNr(const QString &version)
{
    const int n = ZavCStuff::VersionNrFromText(version);
    return n == ZavCStuff::NoVersionNr ? 11 : n;
}

// The limits follow from the comparisons: 13 gives false, false, false; 14 gives true, true,
// false; 15 and higher give true, false, true. The second flag therefore holds for version 14
// alone.
TGlw1KFeatures TGlw1K::Features(int v)
{
    return TGlw1KFeatures{v > 13, v == 14, v >= 15};
}

void TGlw1K::build()
{
    auto *v = new QVBoxLayout(this);
    header = BuildEditorHeader(this, QStringLiteral("Dimmodule 1 Kanaal"),
                               TEditorHelp{QStringLiteral("GLW1K.html"), QString(), QStringLiteral("Stuur de gegevens naar de module"),
                                           QStringLiteral("DataSet aanmaken"), [](const QString &id) { CreateGLW1KDataSet(id); },
                                           QStringLiteral("GLW1K.pdf")});
    // This page uses its own object name for the menu item, with an "s" at the end, as in
    // mCreateDataSetsClick.
    header.mCreateDataSet->setObjectName(QStringLiteral("mCreateDataSets"));
    imgDataSheet = header.imgDataSheet;
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    v->addWidget(header.row);
    lblChange14 = label(this, QStringLiteral("lblChange14"), QStringLiteral("Neem aub contact met ons op om de module te updaten."));
    lblChange14->setStyleSheet(QStringLiteral("color: #b00020;"));
    v->addWidget(lblChange14);

    auto *middle = new QHBoxLayout;
    // Parameters.
    auto *gbParams = named<QGroupBox>(this, QStringLiteral("gbParameters"));
    gbParams->setTitle(QStringLiteral("Parameters"));
    auto *pl = new QVBoxLayout(gbParams);
    cbparameter1 = checkBox(gbParams, QStringLiteral("cbparameter1"), QStringLiteral("Status zenden"),
                            QStringLiteral("Aan: de module zendt haar status na de bediening"));
    cbparameter2 = checkBox(gbParams, QStringLiteral("cbparameter2"), QStringLiteral("Relais sturing activeren"));
    cbparameter4 = checkBox(gbParams, QStringLiteral("cbparameter4"), QStringLiteral("Memofunctie gebruiken"),
                            QStringLiteral("De dimmer onthoudt de toestand, net voor hij , uitgeschakeld wordt"));
    cbparameter5 = checkBox(gbParams, QStringLiteral("cbparameter5"), QStringLiteral("Sferen uitschakelen"),
                            QStringLiteral("Deze module reageert NIET op sfeercommando's"));
    cbparameter7 = checkBox(gbParams, QStringLiteral("cbparameter7"), QStringLiteral("Niet reageren op groepsreset"),
                            QStringLiteral("Deze module gaat NIET uit bij een groepsreset"));
    cbparameter9 = checkBox(gbParams, QStringLiteral("cbparameter9"), QStringLiteral("Nachtfunctie gebruiken"));
    cbparameter10 = checkBox(gbParams, QStringLiteral("cbparameter10"), QStringLiteral("Kort drukken bij op/af dimmen = aan/uit"),
                             QStringLiteral("De knoppen OP en AF dimmen kunnen ook omschakelen"));
    // Each number is the n of the PARAMn field that the box stands for. Refill has the same list,
    // so a new box must be added in both places, or it is wired but not filled.
    const std::pair<int, QCheckBox *> params[] = {{1, cbparameter1}, {2, cbparameter2}, {4, cbparameter4}, {5, cbparameter5},
                                                  {7, cbparameter7}, {9, cbparameter9}, {10, cbparameter10}};
    for (const auto &[n, box] : params) {
        pl->addWidget(box);
        // Wired with Loading, because Refill sets these boxes from the record and that must not
        // count as a click by the user. Boxes 2 and 9 are wired as well, although FormCreate hides
        // them.
        WireParameterBox(box, n, Loading);
    }
    pl->addStretch();
    middle->addWidget(gbParams, 1);

    // Timing settings.
    auto *gbSettings = named<QGroupBox>(this, QStringLiteral("gbSettings"));
    gbSettings->setTitle(QStringLiteral("Instellingen"));
    auto *sg = new QGridLayout(gbSettings);
    spbPushTime = spinBox(gbSettings, QStringLiteral("spbPushTime"), 15, 75, 30,
                          QStringLiteral("Geef de snelheid aan die de dimmer moet herkennen als kortduk "));
    spbDimSpeed = spinBox(gbSettings, QStringLiteral("spbDimSpeed"), 4, 10, 7,
                          QStringLiteral("Geef aan hoe snel de dimmer van min naar max loopt"));
    spbRecSpeed = spinBox(gbSettings, QStringLiteral("spbRecSpeed"), 1, 15, 5,
                          QStringLiteral("Geef aan hoe lang de recordprocedure via een drukknop moet duren voor hij aanvaard kan worden"));
    sg->addWidget(label(gbSettings, QStringLiteral("lblPushTime"), QStringLiteral("Kortdruktijd")), 0, 0);
    sg->addWidget(spbPushTime, 0, 1);
    sg->addWidget(label(gbSettings, QStringLiteral("lblDimSpeed"), QStringLiteral("Dimsnelheid")), 1, 0);
    sg->addWidget(spbDimSpeed, 1, 1);
    lblRecSpeed = label(gbSettings, QStringLiteral("lblRecSpeed"), QStringLiteral("Recordsnelheid"));
    sg->addWidget(lblRecSpeed, 2, 0);
    sg->addWidget(spbRecSpeed, 2, 1);
    btnDefaults = button(gbSettings, QStringLiteral("btnDefaults"), QStringLiteral("Standaard waardes"),
                         QStringLiteral("Vul de timers met standaardwaardes"));
    sg->addWidget(btnDefaults, 3, 0, 1, 2);
    sg->setRowStretch(4, 1);
    for (QSpinBox *b : {spbPushTime, spbDimSpeed, spbRecSpeed})
        b->setMaximumWidth(80);
    middle->addWidget(gbSettings, 1);
    v->addLayout(middle);
    connect(spbPushTime, &QSpinBox::valueChanged, this, [this](int n) { storeSetting("MODINFO1", n, 2, QStringLiteral("spbPushTimeChange")); });
    connect(spbDimSpeed, &QSpinBox::valueChanged, this, [this](int n) { storeSetting("MODINFO2", n, 2, QStringLiteral("spbDimSpeedChange")); });
    connect(spbRecSpeed, &QSpinBox::valueChanged, this, [this](int n) { storeSetting("MODINFO3", n, 3, QStringLiteral("spbRecSpeedChange")); });
    connect(btnDefaults, &QPushButton::clicked, this, [this] {
        spbPushTime->setValue(30);
        spbDimSpeed->setValue(7);
        spbRecSpeed->setValue(5);
    });

    // The relay line and the minimum value.
    auto *gbRelay = named<QGroupBox>(this, QStringLiteral("gbRelais"));
    gbRelay->setTitle(QStringLiteral("Relais sturing"));
    auto *rl = new QVBoxLayout(gbRelay);
    TLineSetup relay, night;
    relay.controls = BuildLine(gbRelay, {QStringLiteral("cbRelais"), QStringLiteral("Relais")}, QStringLiteral("Relais sturing"),
                               QStringLiteral("De relaissturing is bedoeld om een SWC aan te duiden die de spanning van de voeding "
                                              "zal verzorgen. Deze dimmer neemt de volledige controle over het contact."));
    relay.controls.imgInsert->setToolTip(QStringLiteral("Voeg een Member toe voor de relaissturing"));
    relay.controls.imgEdit->setToolTip(QStringLiteral("Gebruik een andere Member als relaissturing"));
    relay.controls.imgDelete->setToolTip(QStringLiteral("Verwijder de Member uit de relaissturing"));
    // PARAM2 and PARAM9 say that their line is used: stored once a target
    // comes back, and sent with the section the return programs.
    relay.pick = {102, TPickRequest::GotoRetVal22, {}, 48};
    relay.pick.chosen = [this] { SetMemberFlag(page, QStringLiteral("PARAM2"), true, QStringLiteral("imgInsertRelaisClick")); };
    // Unlike the chosen step, which just stores the flag, this goes through setParam, which stores
    // 0 and then sends the parameters itself.
    relay.afterDelete = [this] { setParam(2, false, QStringLiteral("imgDeleteRelaisClick")); };
    rl->addWidget(relay.controls.row);
    v->addWidget(gbRelay);

    gbMinVal = named<QGroupBox>(this, QStringLiteral("gbMinVal"));
    gbMinVal->setTitle(QStringLiteral("Minimum waarde"));
    auto *ml = new QVBoxLayout(gbMinVal);
    ml->addWidget(percentBar(gbMinVal, QStringLiteral("tbMinVal"),
                             QStringLiteral("Geef de minimum waarde die een dimmer nodig heeft om te functioneren."), tbMinVal,
                             lblMinVal, btntbMinValMin, btntbMinValPlus));
    v->addWidget(gbMinVal);

    // The night function: its trigger line and its maximum.
    gbNightFunct = named<QGroupBox>(this, QStringLiteral("gbNightFunct"));
    gbNightFunct->setTitle(QStringLiteral("Nacht functie"));
    auto *nl = new QVBoxLayout(gbNightFunct);
    night.controls = BuildLine(gbNightFunct, {QStringLiteral("cbNF"), QStringLiteral("NF")}, QStringLiteral("Nacht functie"),
                               QStringLiteral("Als de nachtfunctie actief wordt, zal de dimmer niet hoger gestuurd kunnen worden "
                                              "dan het percentage dat je hier kan opgeven."));
    night.controls.imgInsert->setToolTip(QStringLiteral("Voeg een Member toe die de nachtfunctie triggert"));
    night.controls.imgEdit->setToolTip(QStringLiteral("Wijzig de Member die de nachtfunctie triggert"));
    night.controls.imgDelete->setToolTip(QStringLiteral("Verwijder de Member uit de nachtfunctie"));
    night.pick = {0, TPickRequest::GotoRetVal22, {}, 48};
    night.pick.chosen = [this] { SetMemberFlag(page, QStringLiteral("PARAM9"), true, QStringLiteral("imgInsertNFClick")); };
    // The same arrangement as for the relay line, but with PARAM9.
    night.afterDelete = [this] { setParam(9, false, QStringLiteral("imgDeleteNFClick")); };
    nl->addWidget(night.controls.row);
    nl->addWidget(label(gbNightFunct, QStringLiteral("lblNightFunctCaption"), QStringLiteral("Max. waarde bij actieve nachtfunctie")));
    nl->addWidget(percentBar(gbNightFunct, QStringLiteral("tbNightFunctVal"),
                             QStringLiteral("Geef aan hoe hoog de dimmer mag gaan als de nachtfunctie actief is"), tbNightFunctVal,
                             lblNightFunctVal, btntbNightFunctValMin, btntbNightFunctValPlus));
    v->addWidget(gbNightFunct);

    // One section of the two lines, in their order in the module.
    lines.AddSection(kGlw1KRelayLine, kNightLine, {relay, night}, TDetailText{false, false});
    lines.SetSectionLines(0, {kGlw1KRelayLine, kNightLine});
    // Lets the line helper refresh the whole page, including the parameters that follow from the
    // lines.
    lines.Refill = [this] { Refill(); };

    // The first function shows the value and the second stores it. storeSetting returns while
    // Loading is set, so a Load from Refill can move the bar without writing the value back.
    minBar = new TSettingTrackBar(
        tbMinVal, Loading, [this](int n) { lblMinVal->setText(percent(n)); },
        [this](int n) { storeSetting("MODINFO13", n, 11, QStringLiteral("tbMinValChange")); }, btntbMinValMin, btntbMinValPlus);
    nightBar = new TSettingTrackBar(
        tbNightFunctVal, Loading, [this](int n) { lblNightFunctVal->setText(percent(n)); },
        [this](int n) { storeSetting("MODINFO12", n, 11, QStringLiteral("tbNightFunctValChange")); }, btntbNightFunctValMin,
        btntbNightFunctValPlus);

    v->addWidget(buildTests());
    v->addStretch();
}

// The tests act on the bus directly and change no setting in the record. The handlers that fetch
// the connection themselves do nothing further when LinkOrLog gives none.
QWidget *TGlw1K::buildTests()
{
    auto *gb = named<QGroupBox>(this, QStringLiteral("gbTests"));
    gb->setTitle(QStringLiteral("Testen"));
    auto *l = new QVBoxLayout(gb);
    btnDimDown = button(gb, QStringLiteral("btnDimDown"), QStringLiteral("Af dimmen"), QStringLiteral("Enkel neerdimmen"));
    btnDimUp = button(gb, QStringLiteral("btnDimUp"), QStringLiteral("Op dimmen"), QStringLiteral("Enkel opdimmen"));
    btnDim = button(gb, QStringLiteral("btnDim"), QStringLiteral("Dimmen"),
                    QStringLiteral("Dimmen zoals een standaardknop (lang drukken = dimmen; kort drukken = aan/uit)"));
    btnOff = button(gb, QStringLiteral("btnOff"), QStringLiteral("Uit"), QStringLiteral("Uitschakelen"));
    btnOn = button(gb, QStringLiteral("btnOn"), QStringLiteral("Aan"), QStringLiteral("Inschakelen"));
    btnGroupReset = button(gb, QStringLiteral("btnGroupReset"), QStringLiteral("Groeps reset"),
                           QStringLiteral("Alle dimmers in deze groep uitschakelen"));
    btnAskNF = button(gb, QStringLiteral("btnAskNF"), QStringLiteral("Nacht functie"), QStringLiteral("Is de nachtfunctie actief?"));
    lblAskNF = label(gb, QStringLiteral("lblAskNF"), QStringLiteral("..."));
    btnScenes = button(gb, QStringLiteral("btnScenes"), QStringLiteral("Meer over sferen ..."));
    // Two rows, so that the editor fits beside the member list at 1024 x 768:
    // the switching tests, then the night question and the scenes.
    auto *switching = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{btnDimDown, btnDimUp, btnDim, btnOff, btnOn, btnGroupReset})
        switching->addWidget(w);
    switching->addStretch();
    auto *more = new QHBoxLayout;
    more->addWidget(btnAskNF);
    more->addWidget(lblAskNF);
    more->addStretch();
    more->addWidget(btnScenes);
    l->addLayout(switching);
    l->addLayout(more);

    // Held down: the press starts dimming, the release stops it.
    auto stop = [this](bool erase) {
        // The one stop routine for three buttons, which is why its log place is the shared name
        // btnDimMouseUp. The group goes out with 0x80 added: group 3 is sent as 131.
        if (ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("btnDimMouseUp"))))
            b->SendData(kStopDimming, 0x80 + groupShown(), erase);
    };
    connect(btnDimDown, &QPushButton::pressed, this, [this] {
        if (ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("btnDimDownMouseDown"))))
            b->SendDS(63, true, 0);
    });
    // The copy of stop is needed: the local lambda is gone once buildTests returns, while the
    // button keeps calling it. A reference to it would dangle.
    connect(btnDimDown, &QPushButton::released, this, [stop] { stop(true); });
    connect(btnDimUp, &QPushButton::pressed, this, [this] {
        if (ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("btnDimUpMouseDown"))))
            b->SendDS(62, true, 0);
    });
    connect(btnDimUp, &QPushButton::released, this, [stop] { stop(false); });
    // One word for both uses of this button: the press sends it and the release sends the same
    // stop as the up and down buttons.
    connect(btnDim, &QPushButton::pressed, this, [] { SendTestWord(TTestWord::Dimmer, true); });
    connect(btnDim, &QPushButton::released, this, [stop] { stop(true); });
    connect(btnOff, &QPushButton::clicked, this, [] { SendTestWord(TTestWord::Reset, false); });
    connect(btnOn, &QPushButton::clicked, this, [] { SendTestWord(TTestWord::Set, false); });
    connect(btnGroupReset, &QPushButton::clicked, this, [this] {
        // The group is coded as in the stop command, so group 3 is again 131; only the command
        // number differs.
        if (ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("btnGroupResetClick"))))
            b->SendData(kGroupReset, 0x80 + groupShown(), true);
    });
    connect(btnAskNF, &QPushButton::clicked, this, [this] {
        ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("btnAskNFClick")));
        if (!b)
            return;
        // The flag is raised before the question goes out, so that it is already up when the
        // answer arrives. Without a connection the method has returned by now and the flag is left
        // alone.
        GLW1KAskNF = true;
        b->SendDS(6, false, 0);
    });
    connect(btnScenes, &QPushButton::clicked, this, [] {
        // The target is named first, because ActivateAFrame takes no argument.
        DataModuleKVS->RetForm = QStringLiteral("Sferen");
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->ActivateAFrame();
    });
    return gb;
}

// Puts the state at its start values and hides what the user does not set directly. It relies on
// build having run and reads no record; the page gets its data at activation.
void TGlw1K::FormCreate()
{
    RetLine = 1;
    Loading = false;
    DoRefill = false;
    lblChange14->hide();
    cbparameter2->hide(); // set by the relay line
    cbparameter9->hide(); // set by the night line
    header.lblOrigin->setText(QStringLiteral("Dimmodule 1 Kanaal"));
}

void TGlw1K::FormActivate()
{
    // Forms hold their answer route from their activation on.
    page.Answer(TAnswerPlaces::GLW1KAskNF, QStringLiteral("GLW1KAskNF"), GLW1KAskNF, [this](const TAnswerWord &w) {
        // The value is kept in the member first, because ProcessAskNF takes no argument and reads
        // it from there.
        GLW1KAskNFVal = w.lsb;
        ProcessAskNF();
    });
    // The answer route is already set at this point, so it stays in place even when the lines
    // cannot be opened and the page is not refreshed.
    if (!lines.OpenLines())
        return;
    // A return from the picker keeps the current member, so both of its cases skip SetTheTiles.
    // After a choice the whole section is programmed, and no separate Refill is needed because
    // imgProgSectionClick ends with one.
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen: imgProgSectionClick(); return;
    case TPickerReturn::Cancelled: Refill(); return;
    case TPickerReturn::None: break;
    }
    SetTheTiles();
}

void TGlw1K::SetTheTiles()
{
    ShowMemberFamily(MemberFilter());
    SelectTheMember();
}

// Runs for a newly shown member. The paths that come back from the picker do not pass here, so
// they leave RetLine as it is.
void TGlw1K::SelectTheMember()
{
    BeginSelectTheMember(page, lines.Lines());
    RetLine = 1;
    Refill();
}

// Shows the current record with Loading set for the whole method, so the changes made to the
// controls are not taken for user input. The order counts: lines first, then the PARAM fields
// derived from them, then the boxes that show those fields.
void TGlw1K::Refill()
{
    lblAskNF->setText(QStringLiteral("..."));
    const TLoadingScope loading(Loading);
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    // Version 14 has the night and minimum controls and the update note, with the record speed
    // still adjustable. From 15 on the note is gone, the short-press box is enabled and the record
    // speed is greyed out.
    const TGlw1KFeatures f = Features(VersionNr(trv::currentText(m, QStringLiteral("VERSION"))));
    gbNightFunct->setEnabled(f.night);
    gbMinVal->setEnabled(f.night);
    gbNightFunct->setTitle(f.night ? QStringLiteral("Nacht functie") : QStringLiteral("Deze versie heeft geen nacht functie"));
    // The status box works the other way round from the night controls: it can be changed up to
    // version 13 and is greyed out from 14 on.
    cbparameter1->setEnabled(!f.night);
    btnDimUp->setEnabled(f.night);
    btnDimDown->setEnabled(f.night);
    lblChange14->setVisible(f.updateNote);
    cbparameter10->setEnabled(f.shortPress);
    spbRecSpeed->setEnabled(!f.shortPress);
    lblRecSpeed->setEnabled(!f.shortPress);

    lines.FillSections();
    // PARAM2 and PARAM9 follow their lines: stored, not sent.
    fillLineParam(1, 2);
    // Must come after FillSections, because the flag is derived from the text that the line shows.
    fillLineParam(2, 9);

    const std::pair<int, QCheckBox *> params[] = {{1, cbparameter1}, {2, cbparameter2}, {4, cbparameter4}, {5, cbparameter5},
                                                  {7, cbparameter7}, {9, cbparameter9}, {10, cbparameter10}};
    for (const auto &[n, box] : params)
        box->setChecked(trv::currentInt(m, QStringLiteral("PARAM") + QString::number(n)) != 0);
    // The box clamps what it is given: a stored push time of 10 shows as 15. Because Loading is
    // set, the record keeps its 10 until the user changes the box.
    spbPushTime->setValue(trv::currentInt(m, QStringLiteral("MODINFO1"), 30));
    spbDimSpeed->setValue(trv::currentInt(m, QStringLiteral("MODINFO2"), 7));
    spbRecSpeed->setValue(trv::currentInt(m, QStringLiteral("MODINFO3"), 5));
    nightBar->Load(trv::currentInt(m, QStringLiteral("MODINFO12"), 99));
    minBar->Load(trv::currentInt(m, QStringLiteral("MODINFO13"), 99));
    header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
    lines.FocusTheLine();
    DataModuleKVS->IsDataSetComplete();
}

void TGlw1K::fillLineParam(int line, int paramNr)
{
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    const int want = lines.Line(line).lblDetail->text().isEmpty() ? 0 : -1;
    const QString field = QStringLiteral("PARAM") + QString::number(paramNr);
    // Leaves when there is no record to edit, and also when the field is already right, so that a
    // plain refresh does not write to the database. The comparison is exact: a stored 1 is
    // replaced by -1.
    if (!m || !m->active() || m->isEmpty() || trv::currentInt(m, field) == want)
        return;
    page.Edit(m, QStringLiteral("Refill"), [&] { m->fieldByName(field).setAsInteger(want); });
}

void TGlw1K::setParam(int paramNr, bool on, const QString &method)
{
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    // If the edit fails nothing is sent, so the module does not get a flag that the record lacks.
    // If just the connection is missing, the flag stays stored and goes out with a later
    // SendParameters.
    if (!page.Edit(m, method, [&] { m->fieldByName(QStringLiteral("PARAM") + QString::number(paramNr)).setAsInteger(on ? -1 : 0); }))
        return;
    if (ZavBusConnection *b = LinkOrLog(page.Where(method)))
        b->SendParameters();
}

void TGlw1K::storeSetting(const char *field, int value, int line, const QString &method)
{
    // Keeps values that Refill puts in the controls from being stored and sent again.
    if (Loading)
        return;
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    // The store must come first: sendSettingLine is given no value, but reads the fields back from
    // the record. A failed edit therefore also stops the sending.
    if (page.Edit(m, method, [&] { m->fieldByName(QLatin1String(field)).setAsInteger(value); }))
        sendSettingLine(line);
}

void TGlw1K::sendSettingLine(int line)
{
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("SendDataSetDetailACT")));
    if (!b)
        return;
    auto at = [m](const char *f) { return trv::currentInt(m, QLatin1String(f)); };
    switch (line) {
    case 2: b->SendDataSetDetailACT(at("MODINFO1"), at("MODINFO2"), 2); break;
    case 3: b->SendDataSetDetailACT(at("MODINFO3"), 0, 3); break;
    // Night maximum first, minimum second. With 80 and 10 the line carries 80, 10; swapping them
    // would exchange the two limits.
    case 11: b->SendDataSetDetailACT(at("MODINFO12"), at("MODINFO13"), 11); break;
    default: break;
    }
}

void TGlw1K::imgProgSectionClick()
{
    page.Guard(QStringLiteral("imgProgSectionClick"), [&] {
        ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("imgProgSectionClick")));
        if (!b)
            return;
        // The full programming order: the parameters, the two target lines, then the three setting
        // lines. The values come from the record, not from the controls.
        b->SendParameters();
        lines.ProgramLines(0); // line 10, then line 16
        for (int line : {2, 3, 11})
            sendSettingLine(line);
    });
    // Outside the guarded part, so the page is refreshed even when the lambda returned early for
    // lack of a connection.
    Refill();
}

void TGlw1K::mCreateDataSetsClick()
{
    CreateMissingRows([](const QString &id) { CreateGLW1KDataSet(id); }, page.Where(QStringLiteral("mCreateDataSetsClick")));
}

void TGlw1K::ProcessAskNF()
{
    // Just the value 48 reads as on; every other answer shows "Uit". Refill puts the label back to
    // "...", so an old answer does not stay beside another member.
    lblAskNF->setText(GLW1KAskNFVal == 48 ? QStringLiteral("Aan") : QStringLiteral("Uit"));
}

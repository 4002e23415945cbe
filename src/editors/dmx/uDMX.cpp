/*
 * Runs the editor form for one DMX module: it shows the selected member's settings and loop steps,
 * stores changes in the tables and sends them over the bus. Refill carries data from the tables to
 * the controls of the shown tab; storeSetting, StoreLoop and imgProgSectionClick carry it back and
 * on to the module. The live sliders, presets and quick colours bypass the tables and go straight
 * out as channel words. Loading keeps a fill from being stored again, and Processing keeps slider
 * moves made by code from being sent one by one. Loop work needs SetLoopFilter first, because the
 * row walks follow the table's filter.
 */
#include "editors/dmx/uDMX.h"

#include "bus/AnswerPlaces.h"
#include "bus/BusSequence.h"
#include "bus/ModuleMemoryWriter.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "editors/ModuleEditorSteps.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"
#include "shell/MemberReports.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;
using trv::PromptButton;
using trv::PromptKind;

namespace {

const QString kDMXKey = QStringLiteral("DMX");
// Lies outside 0..255, so no slider or step field can produce it, and CopyR holding it means that
// no colour has been copied yet. Level would turn it into 255, which is why the buttons that use
// the copy start disabled.
const QString kNothingCopied = QStringLiteral("300");
const QString kDMXIncomplete = QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.");
const QString kOverwriteLoops = QStringLiteral("Ben je zeker om alle gegevens van de loops te overschrijven?\r"
                                               "Deze wijziging kan niet ongedaan gemaakt worden.");
// Serves both as the line number the table is filtered on and as the line number given to
// SendDataSetDetailACT, so the stored row and the programmed line stay the same one.
constexpr int kDMXRelayLine = 5;
// Added to 0xE0 to form the high byte of a channel word: red goes out as 0xEB, green as 0xEC, blue
// as 0xED and white as 0xEE.
constexpr int kRed = 11, kGreen = 12, kBlue = 13, kWhite = 14;
constexpr int kChannelPause = 200;

// Replaces the widget's whole style sheet, so background and border always come together. It
// serves the swatches and the preset buttons alike. White has no part in the colour shown; callers
// pass red, green and blue.
void paint(QWidget *swatch, int r, int g, int b)
{
    swatch->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3); border: 1px solid #808080;")
                              .arg(std::clamp(r, 0, 255))
                              .arg(std::clamp(g, 0, 255))
                              .arg(std::clamp(b, 0, 255)));
}

QLabel *swatch(QWidget *parent, const QString &name, int w, int h)
{
    QLabel *s = label(parent, name);
    s->setFixedSize(w, h);
    s->setAutoFillBackground(true);
    return s;
}

// The range is set before a caller can connect anything. A speed bar with range 1..255 moves from
// 0 to 1 right here, and that move must not count as a change by the user.
QSlider *bar(QWidget *parent, const QString &name, int low, int high, const QString &hint = QString())
{
    auto *s = named<QSlider>(parent, name, hint);
    s->setOrientation(Qt::Horizontal);
    s->setRange(low, high);
    s->setSingleStep(1);
    s->setPageStep(16);
    return s;
}

QSpinBox *stepField(QWidget *parent, const QString &name)
{
    auto *s = named<QSpinBox>(parent, name);
    s->setRange(0, 255); // whole numbers 0..255 only
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setAlignment(Qt::AlignRight);
    s->setFixedWidth(42);
    return s;
}

// The stored number is a delay-like value, so the text runs the other way: 1 at the fast end reads
// "255 pps", 8 reads "248 pps" and 255 at the slow end reads "1 pps". Within the bar's range the
// result never reaches zero.
QString speedText(int v)
{
    return QString::number(256 - v) + QStringLiteral(" pps");
}

} // namespace

// build must come before FormCreate, which sets captions, tabs and enabled states on the controls
// that build makes.
TDMX::TDMX(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("DMX"));
    hide(); // a form whose controls live on the main window's page
    build();
    FormCreate();
}

TDMX::~TDMX() = default;

QString TDMX::MemberFilter()
{
    return DimmingMembersFilter();
}

int TDMX::VersionNr(const QString &version)
{
    return ZavCStuff::VersionNrFromText(version);
}

// Reads from the row the shared member table stands on at the moment of the call. Code that sends
// later must take the value beforehand, as sendChannels does with the group and address.
int TDMX::member(const char *field) const
{
    return trv::currentInt(SharedMembers(), QLatin1String(field));
}

bool TDMX::shows(const QWidget *tab) const
{
    return tcDMX->currentWidget() == tab;
}

// Tab index 0 is loop 1, so index 2 gives loop 3. The clamp also covers the index -1 that a tab
// widget without a current page returns, which keeps the indexing of tiLoop and the row numbers
// within bounds.
int TDMX::ShownLoop() const
{
    return std::clamp(tcLoops->currentIndex() + 1, 1, dmx::kLoops);
}

// ---------------------------------------------------------------------------
// Building

void TDMX::build()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    header = BuildEditorHeader(this, QStringLiteral("RGB Sturings Module"),
                               TEditorHelp{QStringLiteral("DMX.html"), QString(), QStringLiteral("Stuur de gegevens naar de module"),
                                           QStringLiteral("DataSet Aanmaken"), [](const QString &id) { CreateDMXDataSet(id); }});
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    mShowStepColours = header.pmHelp->addAction(QStringLiteral("Toon kleurvoorbeeld"));
    mShowStepColours->setObjectName(QStringLiteral("mShowStepColours"));
    mShowStepColours->setCheckable(true);
    mShowStepColours->setChecked(true);
    // Connected after setChecked(true), because the step swatches are made later, in buildLoops,
    // and paintStep would reach for widgets that do not exist yet.
    connect(mShowStepColours, &QAction::toggled, this, [this] {
        for (int s = 1; s <= dmx::kSteps; ++s)
            paintStep(s);
    });
    v->addWidget(header.row);

    // The tabs above, the tests and the live colour side by side below: the
    // editor fits beside the member list at 1024 x 768.
    tcDMX = named<QTabWidget>(this, QStringLiteral("tcDMX"));
    tiParameters = buildParameters();
    tiStuuradres = buildRelay();
    tiLoops = buildLoops();
    tcDMX->addTab(tiParameters, QStringLiteral("Parameters"));
    tcDMX->addTab(tiStuuradres, QStringLiteral("Stuuradres"));
    tcDMX->addTab(tiLoops, QStringLiteral("Loops"));
    v->addWidget(tcDMX, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buildTests(), 1);
    bottom->addWidget(buildLive(), 1);
    v->addLayout(bottom);

    // Connected once the pages are in place: adding the first page already changes the current
    // index, and the handlers would otherwise run on a half-built form. The switch to the loop tab
    // in FormCreate does reach tabChanged, where Refill returns early.
    connect(tcDMX, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    connect(tcLoops, &QTabWidget::currentChanged, this, [this] { loopTabChanged(); });
}

QWidget *TDMX::buildParameters()
{
    auto *tab = named<QWidget>(this, QStringLiteral("tiParameters"));
    auto *l = new QVBoxLayout(tab);
    auto *gbParams = named<QGroupBox>(tab, QStringLiteral("gbParameters"));
    gbParams->setTitle(QStringLiteral("Parameters"));
    auto *pg = new QGridLayout(gbParams);
    cbParameter1 = checkBox(gbParams, QStringLiteral("cbParameter1"));
    cbParameter2 = checkBox(gbParams, QStringLiteral("cbParameter2"));
    cbParameter4 = checkBox(gbParams, QStringLiteral("cbParameter4"));
    cbParameter5 = checkBox(gbParams, QStringLiteral("cbParameter5"));
    cbParameter7 = checkBox(gbParams, QStringLiteral("cbParameter7"));
    cbParameter8 = checkBox(gbParams, QStringLiteral("cbParameter8"));
    cbParameter14 = checkBox(gbParams, QStringLiteral("cbParameter14"));
    cbParameter15 = checkBox(gbParams, QStringLiteral("cbParameter15"));
    // The number beside a box is the N of the PARAMN field that ShowParameters reads into it.
    // Boxes 6 and 9..12 are missing here because they are made with the relay line and the loop
    // pages.
    const std::pair<int, QCheckBox *> boxes[] = {{1, cbParameter1}, {2, cbParameter2},  {4, cbParameter4},   {5, cbParameter5},
                                                 {7, cbParameter7}, {8, cbParameter8}, {14, cbParameter14}, {15, cbParameter15}};
    int i = 0;
    for (const auto &[n, box] : boxes) {
        // Fills downwards, four boxes to a column: the fifth one (i = 4) lands in row 0 of column
        // 1.
        pg->addWidget(box, i % 4, i / 4);
        ++i;
        WireParameterBox(box, n, Loading);
    }
    // The white controls follow the fourth channel also while the form fills.
    connect(cbParameter5, &QCheckBox::toggled, this, [this](bool on) { whiteFollows(on); });
    l->addWidget(gbParams);

    // Speeds: fade and rainbow.
    auto *gbTimers = named<QGroupBox>(tab, QStringLiteral("gbTimers"));
    gbTimers->setTitle(QStringLiteral("Snelheden"));
    auto *tg = new QGridLayout(gbTimers);
    // Takes references to the member pointers, so one call makes a row of controls and fills in
    // the members for it. The bar member must be set before the TSettingTrackBar below is built
    // around it.
    auto speedRow = [&](int row, const QString &name, const QString &caption, QSlider *&b, QLabel *&value, QPushButton *&minus,
                        QPushButton *&plus) {
        tg->addWidget(label(gbTimers, QStringLiteral("lblCaption") + name, caption), row, 0);
        minus = button(gbTimers, QStringLiteral("btn") + name + QStringLiteral("Min"), QStringLiteral("-"));
        plus = button(gbTimers, QStringLiteral("btn") + name + QStringLiteral("Plus"), QStringLiteral("+"));
        minus->setFixedWidth(26);
        plus->setFixedWidth(26);
        b = bar(gbTimers, QStringLiteral("tb") + name, 1, 255);
        value = label(gbTimers, QStringLiteral("lbl") + name);
        value->setMinimumWidth(56);
        tg->addWidget(label(gbTimers, QStringLiteral("lbl") + name + QStringLiteral("Fast"), QStringLiteral("Snelst")), row, 1);
        tg->addWidget(minus, row, 2);
        tg->addWidget(b, row, 3);
        tg->addWidget(plus, row, 4);
        tg->addWidget(label(gbTimers, QStringLiteral("lbl") + name + QStringLiteral("Slow"), QStringLiteral("Traagst")), row, 5);
        tg->addWidget(value, row, 6);
    };
    speedRow(0, QStringLiteral("Fade"), QStringLiteral("Fade timer"), tbFade, lblFade, btnFadeMin, btnFadePlus);
    speedRow(1, QStringLiteral("Rainbow"), QStringLiteral("Regenboog timer"), tbRainbow, lblRainbow, btnRainbowMin, btnRainbowPlus);
    tg->setColumnStretch(3, 1);
    l->addWidget(gbTimers);
    // The first function only writes the label; the second stores the number through storeSetting.
    // The rainbow bar below works the same way on MODINFO6, and a change of either one sends both
    // speeds together.
    fadeBar = new TSettingTrackBar(
        tbFade, Loading, [this](int n) { lblFade->setText(speedText(n)); },
        [this](int n) { storeSetting("MODINFO1", n, QStringLiteral("tbFadeChange")); }, btnFadeMin, btnFadePlus);
    rainbowBar = new TSettingTrackBar(
        tbRainbow, Loading, [this](int n) { lblRainbow->setText(speedText(n)); },
        [this](int n) { storeSetting("MODINFO6", n, QStringLiteral("tbRainbowChange")); }, btnRainbowMin, btnRainbowPlus);

    // The Set colour.
    auto *gbSet = named<QGroupBox>(tab, QStringLiteral("gbSetValues"));
    gbSet->setTitle(QStringLiteral("Setwaardes"));
    auto *sg = new QGridLayout(gbSet);
    // Holds the addresses of the member pointers, so that one loop can create the four bars and
    // labels and store them where the rest of the class expects them.
    struct Row {
        const char *name, *caption, *field;
        QSlider **bar;
        QLabel **value;
    };
    // The order is a contract with ShowParameters, which loads bars[0] from MODINFO2 up to bars[3]
    // from MODINFO5. Moving a row here without changing the list there would show one colour's
    // level on another colour's bar.
    const Row rows[] = {{"SetRed", "Rood: ", "MODINFO2", &tbSetRed, &lblSetRed},
                        {"SetGreen", "Groen: ", "MODINFO3", &tbSetGreen, &lblSetGreen},
                        {"SetBlue", "Blauw: ", "MODINFO4", &tbSetBlue, &lblSetBlue},
                        {"SetWhite", "Wit: ", "MODINFO5", &tbSetWhite, &lblSetWhite}};
    int r = 0;
    for (const Row &row : rows) {
        const QString name = QLatin1String(row.name);
        *row.bar = bar(gbSet, QStringLiteral("tb") + name, 0, 255);
        *row.value = label(gbSet, QStringLiteral("lbl") + name);
        (*row.value)->setMinimumWidth(70);
        sg->addWidget(*row.value, r, 0);
        sg->addWidget(*row.bar, r, 1);
        // Caption, label pointer, field and name are copied out of the row because the functions
        // below keep them by value: rows and the loop variable are gone when the user moves a bar.
        const QString caption = QLatin1String(row.caption);
        QLabel *value = *row.value;
        const char *field = row.field;
        bars.push_back(new TSettingTrackBar(
            *row.bar, Loading,
            [this, value, caption](int n) {
                value->setText(caption + QString::number(n));
                ShowSetExample();
            },
            [this, field, name](int n) { storeSetting(field, n, QStringLiteral("tb") + name + QStringLiteral("Change")); }));
        ++r;
    }
    rectSetExample = swatch(gbSet, QStringLiteral("rectSetExample"), 48, 96);
    sg->addWidget(rectSetExample, 0, 2, 4, 1);
    sg->setColumnStretch(1, 1);
    l->addWidget(gbSet);
    l->addStretch();
    return tab;
}

QWidget *TDMX::buildRelay()
{
    auto *tab = named<QWidget>(this, QStringLiteral("tiStuuradres"));
    auto *l = new QVBoxLayout(tab);
    auto *gb = named<QGroupBox>(tab, QStringLiteral("gbRelais"));
    gb->setTitle(QStringLiteral("Relais sturing"));
    auto *gl = new QVBoxLayout(gb);
    const QString hint = QStringLiteral("De relaissturing is bedoeld om een SWC aan te duiden die de spanning van de voeding zal "
                                        "verzorgen. Deze dimmer neemt de volledige controle over het contact.");
    TLineSetup relay;
    relay.controls = BuildLine(gb, {QStringLiteral("cbRelais"), QStringLiteral("Relais")}, QStringLiteral("Relais sturing"), hint);
    relay.controls.imgInsert->setToolTip(QStringLiteral("Voeg een Member toe voor de relaissturing"));
    relay.controls.imgEdit->setToolTip(QStringLiteral("Gebruik een andere Member als relaissturing"));
    relay.controls.imgDelete->setToolTip(QStringLiteral("Verwijder de Member uit de relaissturing"));
    relay.pick = {104, TPickRequest::SelectSet, {}, -1};
    // Choosing a relay switches the relay control on: PARAM6 follows the
    // line, stored when the return shows it and sent once with the line.
    relay.afterDelete = [this] { ShowRelayLine(); };
    gl->addWidget(relay.controls.row);
    cbParameter6 = checkBox(gb, QStringLiteral("cbParameter6"));
    WireParameterBox(cbParameter6, 6, Loading);
    gl->addWidget(cbParameter6);
    auto *hintLabel = label(gb, QStringLiteral("lblRelayHint"), hint);
    hintLabel->setWordWrap(true);
    gl->addWidget(hintLabel);
    l->addWidget(gb);
    l->addStretch();

    // A section of one line, so first and last are the same number. It is the one section this
    // form adds, and ShowRelayLine fills it as section 0.
    lines.AddSection(kDMXRelayLine, kDMXRelayLine, {relay}, TDetailText{false, false});
    lines.SearchOnClick = true;
    lines.Refill = [this] { Refill(); };
    return tab;
}

QWidget *TDMX::buildLoops()
{
    auto *tab = named<QWidget>(this, QStringLiteral("tiLoops"));
    auto *l = new QVBoxLayout(tab);
    tcLoops = named<QTabWidget>(tab, QStringLiteral("tcLoops"));
    // Loop n has its waiting-time box in parameter 8 + n, so loops 1..4 use PARAM9..PARAM12. The
    // box goes in at layout position 0 and the stretch at 1, which leaves position 1 as the place
    // where the step grid is inserted between them.
    for (int n = 1; n <= dmx::kLoops; ++n) {
        QWidget *page = named<QWidget>(tcLoops, QStringLiteral("tiLoop%1").arg(n));
        auto *pl = new QVBoxLayout(page);
        pl->setContentsMargins(4, 4, 4, 4);
        cbLoopMinutes[size_t(n - 1)] = checkBox(page, QStringLiteral("cbParameter%1").arg(8 + n));
        WireParameterBox(cbLoopMinutes[size_t(n - 1)], 8 + n, Loading);
        pl->addWidget(cbLoopMinutes[size_t(n - 1)]);
        pl->addStretch(); // the step grid goes above it
        tiLoop[size_t(n - 1)] = page;
        tcLoops->addTab(page, QStringLiteral("Loop%1").arg(n));
    }
    l->addWidget(tcLoops, 1);

    // The one step grid.
    gridSteps = named<QWidget>(tiLoop[0], QStringLiteral("gridSteps"));
    auto *g = new QGridLayout(gridSteps);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    const char *heads[] = {"Fade", "Tijd", "R", "G", "B", "W"};
    for (int c = 0; c < 6; ++c) {
        QLabel *h = label(gridSteps, QStringLiteral("lblStepHead") + QLatin1String(heads[c]), QLatin1String(heads[c]));
        h->setAlignment(Qt::AlignCenter);
        g->addWidget(h, 0, c + 1);
        // Kept so that whiteFollows can hide the heading together with the W fields below it.
        if (c == 5)
            lblStepW = h;
    }
    for (int s = 1; s <= dmx::kSteps; ++s) {
        TStepControls &st = Steps[size_t(s - 1)];
        const QString n = QString::number(s);
        st.lblStep = label(gridSteps, QStringLiteral("lblStep") + n, QStringLiteral("Stap ") + n);
        st.edFade = stepField(gridSteps, QStringLiteral("edStep%1Fade").arg(s));
        st.edTime = stepField(gridSteps, QStringLiteral("edStep%1Time").arg(s));
        st.edR = stepField(gridSteps, QStringLiteral("edStep%1R").arg(s));
        st.edG = stepField(gridSteps, QStringLiteral("edStep%1G").arg(s));
        st.edB = stepField(gridSteps, QStringLiteral("edStep%1B").arg(s));
        st.edW = stepField(gridSteps, QStringLiteral("edStep%1W").arg(s));
        st.rectColour = swatch(gridSteps, QStringLiteral("rectStep%1").arg(s), 28, 20);
        st.btnCopy = button(gridSteps, QStringLiteral("btnCopyStep%1").arg(s), QStringLiteral("Kopieer"),
                            QStringLiteral("Kopieer de instellingen van deze stap"));
        st.btnPaste = button(gridSteps, QStringLiteral("btnPasteStep%1").arg(s), QStringLiteral("Plak"),
                             QStringLiteral("Plak de instellingen in deze stap"));
        g->addWidget(st.lblStep, s, 0);
        // Same order as heads above, since field c is placed under heading c, one column to the
        // right of the step's name.
        QSpinBox *fields[] = {st.edFade, st.edTime, st.edR, st.edG, st.edB, st.edW};
        for (int c = 0; c < 6; ++c) {
            g->addWidget(fields[c], s, c + 1);
            // An edit repaints the step's swatch and nothing more. The number reaches the table
            // when the loop is programmed, through StoreLoop; a Refill before that, for instance
            // after a change of tab, puts the stored values back in the fields.
            connect(fields[c], &QSpinBox::valueChanged, this, [this, s] { paintStep(s); });
        }
        g->addWidget(st.rectColour, s, 7);
        g->addWidget(st.btnCopy, s, 8);
        g->addWidget(st.btnPaste, s, 9);
        // Copies the four colour levels and leaves Fade and Tijd out. They go into the same
        // CopyR..CopyW as a copy of the live colour, so a step's colour can also be sent to the
        // module or saved as a preset, and a live colour can be pasted into a step.
        connect(st.btnCopy, &QPushButton::clicked, this, [this, s] {
            const TStepControls &c = Steps[size_t(s - 1)];
            CopyR = QString::number(c.edR->value());
            CopyG = QString::number(c.edG->value());
            CopyB = QString::number(c.edB->value());
            CopyW = QString::number(c.edW->value());
            ShowCopy();
        });
        // Sets the fields alone, which repaints the swatch through valueChanged. As with typed
        // numbers, nothing is stored or sent until the loop is programmed.
        connect(st.btnPaste, &QPushButton::clicked, this, [this, s] {
            const TStepControls &c = Steps[size_t(s - 1)];
            c.edR->setValue(dmx::TDMXPresets::Level(CopyR, 0));
            c.edG->setValue(dmx::TDMXPresets::Level(CopyG, 0));
            c.edB->setValue(dmx::TDMXPresets::Level(CopyB, 0));
            c.edW->setValue(dmx::TDMXPresets::Level(CopyW, 0));
        });
    }
    g->setColumnStretch(10, 1);
    // Position 1 lies between the waiting-time box and the stretch, the same place SetLoopFilter
    // uses when it moves the grid.
    qobject_cast<QVBoxLayout *>(tiLoop[0]->layout())->insertWidget(1, gridSteps);

    auto *buttons = new QHBoxLayout;
    btnCopyLoops = button(tab, QStringLiteral("btnCopyLoops"), QStringLiteral("Kopieer loops"),
                          QStringLiteral("Kopieer alle instellingen van alle loops van deze module"));
    btnPasteLoops = button(tab, QStringLiteral("btnPasteLoops"), QStringLiteral("Plak loops"),
                           QStringLiteral("Plak alle instellingen van alle loops in deze module"));
    btnRandomLoop = button(tab, QStringLiteral("btnRandomLoop"), QStringLiteral("Willekeurig"),
                           QStringLiteral("Vul deze loop met willekeurige gegevens"));
    buttons->addWidget(btnCopyLoops);
    buttons->addWidget(btnPasteLoops);
    buttons->addWidget(btnRandomLoop);
    buttons->addStretch();
    l->addLayout(buttons);
    connect(btnCopyLoops, &QPushButton::clicked, this, [this] { copyLoops(); });
    connect(btnPasteLoops, &QPushButton::clicked, this, [this] { pasteLoops(); });
    connect(btnRandomLoop, &QPushButton::clicked, this, [this] { randomLoop(); });
    return tab;
}

QWidget *TDMX::buildTests()
{
    auto *gb = named<QGroupBox>(this, QStringLiteral("gbTest"));
    gb->setTitle(QStringLiteral("Test module"));
    auto *g = new QGridLayout(gb);
    g->setSpacing(3);
    btnReset = TestButton(gb, TTestWord::Reset, QString(), false);
    btnSet = TestButton(gb, TTestWord::Set, QString(), false);
    btnToggle = TestButton(gb, TTestWord::Toggle, QString(), false);
    btnStatus = button(gb, QStringLiteral("btnSendStatus"), QStringLiteral("Status"));
    btnCurrentLoop = button(gb, QStringLiteral("btnCurrentLoop"), QStringLiteral("Huidige"), QStringLiteral("Start de huidige loop"));
    btnLoopsInOrder = button(gb, QStringLiteral("btnLoopsInOrder"), QStringLiteral("1234"), QStringLiteral("Start de 4 loops in volgorde"));
    btnRandom = button(gb, QStringLiteral("btnRandom"), QStringLiteral("Random"), QStringLiteral("Start de 4 loops in willekeurige volgorde"));
    btnRainbow = button(gb, QStringLiteral("btnRainbow"), QStringLiteral("Rainbow"), QStringLiteral("Start de regenboog loop"));
    btnStop = button(gb, QStringLiteral("btnStop"), QStringLiteral("Stop"), QStringLiteral("Stop de loops"));
    btnRed = button(gb, QStringLiteral("btnRed"), QStringLiteral("Rood"), QStringLiteral("Stuur de module naar rood"));
    btnGreen = button(gb, QStringLiteral("btnGreen"), QStringLiteral("Groen"), QStringLiteral("Stuur de module naar groen"));
    btnBlue = button(gb, QStringLiteral("btnBlue"), QStringLiteral("Blauw"), QStringLiteral("Stuur de module naar blauw"));
    QPushButton *all[] = {btnReset, btnSet, btnToggle, btnStatus, btnCurrentLoop, btnLoopsInOrder,
                          btnRandom, btnRainbow, btnStop, btnRed, btnGreen, btnBlue};
    // Three to a row: four longer captions side by side (in French) made
    // the tests and the live colour wider than the window leaves the editor.
    for (int i = 0; i < 12; ++i) {
        all[i]->setMinimumWidth(0);
        g->addWidget(all[i], i / 3, i % 3);
    }
    // The twelve buttons take rows 0..3, so the stretch on the empty row 4 pushes them to the top
    // of the box.
    g->setRowStretch(4, 1);
    connect(btnStatus, &QPushButton::clicked, this, [this] { AskStatus(); });
    // Codes for SendLoopCommand: 1..4 start that one loop, 5 runs the four in order, 6 in random
    // order, 7 starts the rainbow and 0 stops. ShownLoop is read at the click, so the loop started
    // is the one whose tab is in front.
    connect(btnCurrentLoop, &QPushButton::clicked, this, [this] { SendLoopCommand(ShownLoop()); });
    connect(btnLoopsInOrder, &QPushButton::clicked, this, [this] { SendLoopCommand(5); });
    connect(btnRandom, &QPushButton::clicked, this, [this] { SendLoopCommand(6); });
    connect(btnRainbow, &QPushButton::clicked, this, [this] { SendLoopCommand(7); });
    connect(btnStop, &QPushButton::clicked, this, [this] { SendLoopCommand(0); });
    connect(btnRed, &QPushButton::clicked, this, [this] { quickColour(255, 0, 0); });
    connect(btnGreen, &QPushButton::clicked, this, [this] { quickColour(0, 255, 0); });
    connect(btnBlue, &QPushButton::clicked, this, [this] { quickColour(0, 0, 255); });
    return gb;
}

QWidget *TDMX::buildLive()
{
    auto *gb = named<QGroupBox>(this, QStringLiteral("gbLive"));
    gb->setTitle(QStringLiteral("Kleur"));
    auto *v = new QVBoxLayout(gb);
    auto *g = new QGridLayout;
    struct Row {
        const char *name, *caption;
        QSlider **bar;
        QLabel **value;
        int code;
    };
    // Ties each live slider to the code its channel word carries, so the shared handler below
    // needs no test for which slider moved.
    const Row rows[] = {{"Red", "Rood", &tbLiveRed, &lblLiveRed, kRed},
                        {"Green", "Groen", &tbLiveGreen, &lblLiveGreen, kGreen},
                        {"Blue", "Blauw", &tbLiveBlue, &lblLiveBlue, kBlue},
                        {"White", "Wit", &tbLiveWhite, &lblLiveWhite, kWhite}};
    int r = 0;
    for (const Row &row : rows) {
        QSlider *b = bar(gb, QStringLiteral("tbLive") + QLatin1String(row.name), 0, 255);
        b->setTracking(false); // a change is reported when the slider is released
        QLabel *value = label(gb, QStringLiteral("lblLive") + QLatin1String(row.name), QLatin1String(row.caption));
        value->setMinimumWidth(74);
        *row.bar = b;
        *row.value = value;
        g->addWidget(value, r, 0);
        g->addWidget(b, r, 1);
        const QString caption = QLatin1String(row.caption);
        const int code = row.code;
        // The label follows each change of the value, whoever made it. The bus word goes out only
        // while Processing is off, which means for a move by the user and not for levels set by
        // ApplyPreset, quickColour or ProcessAskVal.
        connect(b, &QSlider::valueChanged, this, [this, value, caption, code](int n) {
            value->setText(caption + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')'));
            if (!Processing)
                SendChannel(code, n);
        });
        ++r;
    }
    rectLiveExample = swatch(gb, QStringLiteral("rectLiveExample"), 40, 84);
    g->addWidget(rectLiveExample, 0, 2, 4, 1);
    g->setColumnStretch(1, 1);
    v->addLayout(g);

    auto *copyRow = new QGridLayout;
    btnCopyExample = button(gb, QStringLiteral("btnCopyExample"), QStringLiteral("Voorbeeld kopiëren"));
    btnSendCopy = button(gb, QStringLiteral("btnSendCopy"), QStringLiteral("Stuur naar module"));
    btnSaveAsPreset = button(gb, QStringLiteral("btnSaveAsPreset"), QStringLiteral("Opslaan als preset"));
    rectCopyExample = swatch(gb, QStringLiteral("rectCopyExample"), 28, 22);
    copyRow->addWidget(btnCopyExample, 0, 0);
    copyRow->addWidget(rectCopyExample, 0, 1, Qt::AlignLeft);
    copyRow->addWidget(btnSendCopy, 1, 0);
    copyRow->addWidget(btnSaveAsPreset, 1, 1);
    v->addLayout(copyRow);
    connect(btnCopyExample, &QPushButton::clicked, this, [this] { CopyExample(); });
    // Goes through ApplyPreset, so the live sliders and their swatch move to the copied colour as
    // well as the module.
    connect(btnSendCopy, &QPushButton::clicked, this, [this] {
        ApplyPreset({dmx::TDMXPresets::Level(CopyR, 0), dmx::TDMXPresets::Level(CopyG, 0), dmx::TDMXPresets::Level(CopyB, 0),
                     dmx::TDMXPresets::Level(CopyW, 0)});
    });
    // SavePreset takes its colour from CopyR..CopyW, so these must hold real levels before the
    // save buttons are offered. Opening the panel writes nothing yet; the numbered button decides
    // the slot.
    connect(btnSaveAsPreset, &QPushButton::clicked, this, [this] {
        if (CopyR == kNothingCopied)
            CopyExample();
        pnlSavePreset->show();
    });

    // The presets, and over them the save targets.
    auto *presets = new QGridLayout;
    presets->setSpacing(3);
    for (int n = 1; n <= dmx::kPresets; ++n) {
        QPushButton *p = button(gb, QStringLiteral("btnPreset%1").arg(n), QString(), QStringLiteral("Preset %1").arg(n));
        p->setFixedSize(26, 22);
        btnPreset[size_t(n - 1)] = p;
        presets->addWidget(p, 0, n - 1);
        // Captures the number and looks up Presets at the click, so a preset saved or reloaded
        // since the button was made is the one applied.
        connect(p, &QPushButton::clicked, this, [this, n] { ApplyPreset(Presets[size_t(n - 1)]); });
    }
    v->addLayout(presets);
    pnlSavePreset = named<QWidget>(gb, QStringLiteral("pnlSavePreset"));
    auto *sl = new QHBoxLayout(pnlSavePreset);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(3);
    for (int n = 1; n <= dmx::kPresets; ++n) {
        QPushButton *s = button(pnlSavePreset, QStringLiteral("btnSavePreset%1").arg(n), QString::number(n),
                                QStringLiteral("Bewaar de kleur als preset %1").arg(n));
        s->setFixedSize(26, 22);
        btnSavePreset[size_t(n - 1)] = s;
        sl->addWidget(s);
        connect(s, &QPushButton::clicked, this, [this, n] { SavePreset(n); });
    }
    imgCancelSave = EditorImage(pnlSavePreset, QStringLiteral("imgCancelSave"), QStringLiteral("\u2715"), QStringLiteral("Annuleer"));
    sl->addWidget(imgCancelSave);
    sl->addStretch();
    // Cancelling just hides the panel; the copied colour stays available for pasting, sending or a
    // later save.
    connect(imgCancelSave, &QPushButton::clicked, pnlSavePreset, &QWidget::hide);
    v->addWidget(pnlSavePreset);
    return gb;
}

// ---------------------------------------------------------------------------
// Life cycle

void TDMX::FormCreate()
{
    // Both flags start off before the tab switch and the captions below, since the handlers
    // connected in build are already live.
    Loading = false;
    DoRefill = false;
    RetLine = 1;
    cbParameter1->setText(QStringLiteral("Status zenden"));
    cbParameter2->setText(QStringLiteral("Sferen uitschakelen"));
    cbParameter4->setText(QStringLiteral("Groepsreset niet gebruiken"));
    cbParameter5->setText(QStringLiteral("4e kanaal verzenden"));
    cbParameter6->setText(QStringLiteral("Relais sturing activeren"));
    cbParameter7->setText(QStringLiteral("Enkele loops continu"));
    cbParameter8->setText(QStringLiteral("Serie loops continu"));
    for (int n = 1; n <= dmx::kLoops; ++n)
        cbLoopMinutes[size_t(n - 1)]->setText(QStringLiteral("Wachttijd Loop %1 in minuten").arg(n));
    cbParameter14->setText(QStringLiteral("Synchronisatie Master"));
    cbParameter15->setText(QStringLiteral("Synchronisatie Slave"));
    // The box is not for the user to switch: setParam6 ticks it and stores PARAM6 according to
    // whether the relay line holds a member.
    cbParameter6->hide();
    pnlSavePreset->hide();
    tcDMX->setCurrentWidget(tiLoops);
    tcLoops->setCurrentIndex(0);
    // No colour has been copied yet, so the three kinds of button that need one are switched off
    // with it. ShowCopy turns them on after the first copy.
    CopyR = CopyG = CopyB = CopyW = kNothingCopied;
    btnSendCopy->setEnabled(false);
    btnSaveAsPreset->setEnabled(false);
    btnPasteLoops->setEnabled(false);
    for (TStepControls &s : Steps)
        s.btnPaste->setEnabled(false);
    // Starts with the white controls off; ShowParameters sets them again from the member's own
    // PARAM5.
    whiteFollows(false);
    header.lblOrigin->setText(QStringLiteral("RGB Sturings Module"));
}

void TDMX::FormActivate()
{
    LoadPresets();
    // The module's level report while this editor is the one shown: the
    // Value words of groups 1..4, shown when the System word after them
    // names the member shown (another module's levels are not this one's).
    auto shown = [] { return DataModuleKVS && DataModuleKVS->RetForm == kDMXKey; };
    // The words of a report are gathered in AskRed, AskGreen, AskBlue and AskWhite, and the
    // sliders take them over from taken, in ProcessAskVal. A report that does not get that far
    // leaves the live colour as it was.
    ListenForReports(page, QStringLiteral("DMXAskVal"), {TAnswerPlaces::Value},
                     {.active = shown,
                      .word = [this](const TAnswerWord &w) { TakeColourLevel(w, AskRed, AskGreen, AskBlue, AskWhite); },
                      .taken = [this](const TModuleAddress &) { ProcessAskVal(); }});
    if (!lines.OpenLines())
        return;
    // A choice made in the picker is shown and programmed, a cancelled one needs no more than a
    // fresh look at the tables, and an ordinary opening goes through SetTheTiles to select the
    // member from the start.
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen:
        // Back from the picker with a relay: show and program it.
        page.Guard(QStringLiteral("FormActivate"), [this] {
            // ShowRelayLine has to come first: it stores PARAM6 for the new relay, and the
            // programming after it sends the parameters along with the line.
            ShowRelayLine();
            imgProgSectionClick();
        });
        break;
    case TPickerReturn::Cancelled: Refill(); break;
    case TPickerReturn::None: SetTheTiles(); break;
    }
    // The search belongs to the relay line, so its tab comes to the front. If another tab was
    // shown, the switch also runs tabChanged, which filters and fills the relay line.
    if (frameSearchReturn.RFSearch)
        tcDMX->setCurrentWidget(tiStuuradres);
    // The same rule as in ShowParameters: box 1 is unavailable for version 200. It is applied here
    // too, so a change to the rule must be made in both places.
    cbParameter1->setEnabled(VersionNr(trv::currentText(SharedMembers(), QStringLiteral("VERSION"))) != 200);
}

void TDMX::SetTheTiles()
{
    ShowMemberFamily(MemberFilter());
    SelectTheMember();
}

void TDMX::SelectTheMember()
{
    BeginSelectTheMember(page, lines.Lines());
    Refill();
}

// Brings the form in line with the tables. The parameters are read whichever tab is shown, but of
// the lines only those of the shown tab, because the line table carries one filter at a time. It
// runs after a change of tab, member or data and after programming, and it replaces whatever was
// typed in the step fields but not yet stored.
void TDMX::Refill()
{
    // The tabs are put on their first page while the editor is made, before
    // its lines are open: the first activation fills them.
    if (const trv::DataSet *ds = lines.Lines(); !ds || !ds->active())
        return;
    // Covers the whole fill: setting a box or bar raises the same signals as a click, and
    // storeSetting would otherwise write the values back and send them to the module.
    const TLoadingScope loading(Loading);
    page.Guard(QStringLiteral("Refill"), [this] {
        ShowParameters();
        header.lblModuleName->setText(trv::currentText(SharedMembers(), QStringLiteral("NAME")));
        if (shows(tiLoops)) {
            // The filter must be in place before ShowLoop, which walks just the rows the table
            // shows. The same call moves the step grid to the right page.
            SetLoopFilter();
            ShowLoop();
        } else if (shows(tiStuuradres)) {
            FilterRelayLine();
            ShowRelayLine();
        }
        // The completeness check works on SelDataSet, so it is pointed at this editor's lines
        // first; other editors may have left their own table there.
        DataModuleKVS->SelDataSet = lines.Lines();
        DataModuleKVS->IsDataSetComplete();
    });
}

void TDMX::tabChanged()
{
    // A refill that fails is logged; the tab is shown anyway.
    page.Guard(QStringLiteral("tcDMXChange"), [this] { Refill(); });
}

void TDMX::loopTabChanged()
{
    page.Guard(QStringLiteral("tcLoopsChange"), [this] {
        // Moves the filter and the step grid to the loop now in front before the refill reads
        // anything. Refill does this itself only while the loop tab is the one shown.
        if (!Loading)
            SetLoopFilter();
        Refill();
    });
}

// ---------------------------------------------------------------------------
// Parameters, Set colour and speeds

void TDMX::ShowParameters()
{
    // Fills the boxes and bars from the current member row with Loading on, so the changes of
    // state that follow are not taken for edits by the user.
    const TLoadingScope loading(Loading);
    trv::DataSet *m = SharedMembers();
    const std::pair<int, QCheckBox *> boxes[] = {{1, cbParameter1},   {2, cbParameter2},   {4, cbParameter4},
                                                 {5, cbParameter5},   {6, cbParameter6},   {7, cbParameter7},
                                                 {8, cbParameter8},   {9, cbLoopMinutes[0]}, {10, cbLoopMinutes[1]},
                                                 {11, cbLoopMinutes[2]}, {12, cbLoopMinutes[3]}, {14, cbParameter14},
                                                 {15, cbParameter15}};
    // Any number other than 0 counts as on; setParam6, for one, writes -1 for a box that is
    // ticked.
    for (const auto &[n, box] : boxes)
        box->setChecked(trv::currentInt(m, QStringLiteral("PARAM") + QString::number(n)) != 0);
    // toggled fires only when the state changes. Called directly, the white controls are also
    // right when the previous member had the same setting, or when the form opens with the box
    // still off.
    whiteFollows(cbParameter5->isChecked());
    const int version = VersionNr(trv::currentText(m, QStringLiteral("VERSION")));
    cbParameter1->setEnabled(version != 200);
    // The two synchronisation boxes need version 204 or later: 203 leaves them disabled, 204
    // enables them.
    cbParameter14->setEnabled(version >= 204);
    cbParameter15->setEnabled(version >= 204);
    // Both speeds have 8 as their fallback, which the label shows as 248 pps; the four Set colour
    // levels below have 255.
    fadeBar->Load(trv::currentInt(m, QStringLiteral("MODINFO1"), 8));
    rainbowBar->Load(trv::currentInt(m, QStringLiteral("MODINFO6"), 8));
    // Must match the order in which buildParameters filled bars: red, green, blue, white.
    const char *set[] = {"MODINFO2", "MODINFO3", "MODINFO4", "MODINFO5"};
    for (int i = 0; i < 4; ++i)
        bars[size_t(i)]->Load(trv::currentInt(m, QLatin1String(set[i]), 255));
    ShowSetExample();
}

// The sliders are disabled, but the W step fields are hidden instead, because their enabled state
// already says whether the member has the row, as set by ShowLoop. A hidden field keeps its value,
// and StoreLoop still writes it to DATAGR.
void TDMX::whiteFollows(bool on)
{
    tbSetWhite->setEnabled(on);
    lblSetWhite->setEnabled(on);
    tbLiveWhite->setEnabled(on);
    lblLiveWhite->setEnabled(on);
    lblStepW->setVisible(on);
    for (TStepControls &s : Steps)
        s.edW->setVisible(on);
}

// Stores one changed bar in the member row and then sends the detail line it belongs to. During a
// fill it does nothing, and after a failed edit it sends nothing, so the module does not run ahead
// of the table.
void TDMX::storeSetting(const char *field, int value, const QString &method)
{
    if (Loading)
        return;
    trv::DataSet *m = SharedMembers();
    if (!page.Edit(m, method, [&] { m->fieldByName(QLatin1String(field)).setAsInteger(value); }))
        return;
    const QString f = QLatin1String(field);
    if (f == QLatin1String("MODINFO1") || f == QLatin1String("MODINFO6"))
        SendTimers();
    else if (f == QLatin1String("MODINFO2") || f == QLatin1String("MODINFO3"))
        sendSetLine(2);
    else
        sendSetLine(3);
}

void TDMX::sendSetLine(int line)
{
    ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("SendDataSetDetailACT")));
    if (!b)
        return;
    if (line == 2)
        b->SendDataSetDetailACT(member("MODINFO2"), member("MODINFO3"), 2);
    else
        b->SendDataSetDetailACT(member("MODINFO4"), member("MODINFO5"), 3);
}

void TDMX::SendTimers()
{
    if (ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("SendTimers"))))
        b->SendDataSetDetailACT(member("MODINFO1"), member("MODINFO6"), 4);
}

void TDMX::ShowSetExample()
{
    // Mixes red, green and blue only; the white level has no effect on the example.
    paint(rectSetExample, tbSetRed->value(), tbSetGreen->value(), tbSetBlue->value());
}

// ---------------------------------------------------------------------------
// Relay line

void TDMX::FilterRelayLine()
{
    trv::DataSet *ds = lines.Lines();
    // Throws instead of returning, because the callers go on to read the row this method leaves
    // current. During a refill or programming the exception ends that action inside its Guard.
    if (!ds || !ds->active())
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the DMX table is not open"));
    DataModuleKVS->SelDataSet = ds;
    ds->setFilter(SectionFilter(kDMXRelayLine, kDMXRelayLine));
    ds->setFiltered(true);
    // The filter leaves the relay line alone in view, and first makes it the current row, from
    // which ProgramRelayLine reads its fields.
    ds->first();
}

void TDMX::ShowRelayLine()
{
    const TLoadingScope loading(Loading);
    // Must run before setParam6, which judges by the detail text this puts on the form: an empty
    // text means no relay, so PARAM6 becomes 0, and any other text makes it -1.
    lines.FillSection(0);
    // PARAM6 follows the line: stored, not sent.
    setParam6(RelayLine().lblDetail->text().isEmpty() ? 0 : -1, false);
    // Filters again at the end, so that the relay row is the current one for whatever follows,
    // however the fill left the table.
    FilterRelayLine();
}

void TDMX::setParam6(int value, bool send)
{
    {
        const TLoadingScope loading(Loading);
        // Loading is on for just this assignment, so ticking the box from code is not handled as a
        // click. The edit of PARAM6 follows below, outside that scope.
        cbParameter6->setChecked(value != 0);
    }
    trv::DataSet *m = SharedMembers();
    // Leaves when there is no member row to write, or when the number is already right, which
    // saves a write on every refill. The comparison is exact: a stored 1 differs from -1 and is
    // rewritten, although both show as a ticked box.
    if (!m || !m->active() || m->isEmpty() || trv::currentInt(m, QStringLiteral("PARAM6")) == value)
        return;
    if (page.Edit(m, QStringLiteral("ShowRelayLine"), [&] { m->fieldByName(QStringLiteral("PARAM6")).setAsInteger(value); }) && send)
        if (ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("ShowRelayLine"))))
            b->SendParameters();
}

void TDMX::ProgramRelayLine()
{
    ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("ProgramRelayLine")));
    if (!b)
        return;
    // The parameters go first, because PARAM6 among them belongs to the relay line sent after
    // them.
    b->SendParameters();
    FilterRelayLine();
    trv::DataSet *ds = lines.Lines();
    // The exception leaves written false in imgProgSectionClick, so the action is not reported as
    // programmed, even though the parameters have already gone out.
    if (ds->isEmpty())
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("line 5 is not there"));
    // The relay's own address and group, without its function; a line that
    // is off is programmed empty, as the on/off box would.
    if (trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0)
        b->SendDataSetDetailACT(trv::currentInt(ds, QStringLiteral("Aad")), trv::currentInt(ds, QStringLiteral("Agr")), kDMXRelayLine);
    else
        b->SendDataSetDetailACT(0, 0, kDMXRelayLine);
}

// ---------------------------------------------------------------------------
// Loops

void TDMX::SetLoopFilter()
{
    // Prepares the table and the page for the shown loop: with loop 2 in front the filter lets
    // rows 56..79 through. ShowLoop, StoreLoop, FillRandom and the sending of the rows all walk
    // what this filter shows, so they depend on this call.
    trv::DataSet *ds = lines.Lines();
    if (!ds || !ds->active())
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the DMX table is not open"));
    DataModuleKVS->SelDataSet = ds;
    ds->setFilter(dmx::LoopFilter(ShownLoop()));
    ds->setFiltered(true);
    ds->first();
    QWidget *on = tiLoop[size_t(ShownLoop() - 1)];
    // Reparents the grid only when it is on another page; a second call for the same loop leaves
    // the layout alone.
    if (gridSteps->parentWidget() != on) {
        gridSteps->setParent(on);
        qobject_cast<QVBoxLayout *>(on->layout())->insertWidget(1, gridSteps);
        // Needed because setParent hides a widget, and the grid would stay invisible on its new
        // page.
        gridSteps->show();
    }
}

// Fills the step fields from the rows the filter shows. It first gathers the words by row number
// and then sets the fields, so neither the order of the rows nor a gap among them can shift a
// step.
void TDMX::ShowLoop()
{
    const TLoadingScope loading(Loading);
    trv::DataSet *ds = lines.Lines();
    const int first = dmx::LoopFirstRow(ShownLoop());
    // Each field from the row of its own line: a row the member lacks
    // leaves its fields empty and disabled, and no step moves.
    std::array<bool, dmx::kRowsPerLoop> found{};
    std::array<std::pair<int, int>, dmx::kRowsPerLoop> words{};
    for (ds->first(); !ds->isEmpty() && !ds->eof(); ds->next()) {
        // The distance from the loop's first row gives the field. In loop 2 the first row is 56,
        // so ACTIONNR 60 gives i = 4: step index 4 / 3 = 1 is the second step, and 4 % 3 = 1 is
        // its R and G pair.
        const int i = trv::currentInt(ds, QStringLiteral("ACTIONNR")) - first;
        // Keeps a row outside the loop from indexing past the two arrays, should the filter ever
        // let one through.
        if (i < 0 || i >= dmx::kRowsPerLoop)
            continue;
        found[size_t(i)] = true;
        words[size_t(i)] = {trv::currentInt(ds, QStringLiteral("DATAAD")), trv::currentInt(ds, QStringLiteral("DATAGR"))};
    }
    ds->first();
    for (int s = 0; s < dmx::kSteps; ++s) {
        TStepControls &st = Steps[size_t(s)];
        QSpinBox *pairs[3][2] = {{st.edFade, st.edTime}, {st.edR, st.edG}, {st.edB, st.edW}};
        for (int p = 0; p < 3; ++p) {
            const size_t i = size_t(s * 3 + p);
            for (int k = 0; k < 2; ++k) {
                // k = 0 is DATAAD and k = 1 is DATAGR. The word of a row that was not found is
                // still 0 and 0, so its disabled fields show 0 and not the values of the loop
                // shown before.
                pairs[p][k]->setValue(std::clamp(k ? words[i].second : words[i].first, 0, 255));
                pairs[p][k]->setEnabled(found[i]);
            }
        }
        // Called for each step, because setValue raises no signal when the number stays the same.
        paintStep(s + 1);
    }
}

// Writes the step fields into the loop's existing rows, using the same row arithmetic as ShowLoop.
// The caller must have set the loop filter first. It creates no rows: the fields of a step row the
// member lacks are simply not stored. False means that a row or the commit as a whole failed.
bool TDMX::StoreLoop()
{
    trv::DataSet *ds = lines.Lines();
    const int first = dmx::LoopFirstRow(ShownLoop());
    // Changed inside the function given to StoreTogether, which runs before "&& ok" is evaluated,
    // so the result covers a failed row as well as a failed commit.
    bool ok = true;
    // The loop's 24 rows in one commit: a commit per row held the window
    // for most of a second in a large project.
    ok = page.StoreTogether(QStringLiteral("StoreLoop"), [&] {
             for (ds->first(); !ds->isEmpty() && !ds->eof(); ds->next()) {
                 const int i = trv::currentInt(ds, QStringLiteral("ACTIONNR")) - first;
                 if (i < 0 || i >= dmx::kRowsPerLoop)
                     continue;
                 const TStepControls &st = Steps[size_t(i / 3)];
                 QSpinBox *pairs[3][2] = {{st.edFade, st.edTime}, {st.edR, st.edG}, {st.edB, st.edW}};
                 QSpinBox *const *pair = pairs[i % 3];
                 // The edit stands before "&& ok", so one row that fails does not keep the later
                 // rows from being tried.
                 ok = page.Edit(ds, QStringLiteral("StoreLoop"), [&] {
                          ds->fieldByName(QStringLiteral("DATANAME")).setAsString(QStringLiteral("DATAW"));
                          ds->fieldByName(QStringLiteral("DATAAD")).setAsInteger(pair[0]->value());
                          ds->fieldByName(QStringLiteral("DATAGR")).setAsInteger(pair[1]->value());
                      }) && ok;
             }
         }) && ok;
    ds->first();
    return ok;
}

// Steps count from 1 here and from 0 in the array. With the example option off, the style sheet is
// emptied, which removes the border as well as the colour.
void TDMX::paintStep(int step)
{
    const TStepControls &st = Steps[size_t(step - 1)];
    if (!mShowStepColours || !mShowStepColours->isChecked()) {
        st.rectColour->setStyleSheet(QString());
        return;
    }
    paint(st.rectColour, st.edR->value(), st.edG->value(), st.edB->value());
}

void TDMX::copyLoops()
{
    trv::DataSet *ds = lines.Lines();
    DataModuleKVS->SelDataSet = ds;
    if (!DataModuleKVS->IsDataSetComplete()) {
        trv::prompts().message(kDMXIncomplete);
        return;
    }
    // After a failed copy the paste button keeps its state. After a successful one it depends on
    // whether any rows were found, so an empty clipboard cannot be pasted.
    if (clipboard.Copy(ds, page.Where(QStringLiteral("btnCopyLoopsClick"))))
        btnPasteLoops->setEnabled(!clipboard.Empty());
}

// The guard of an empty table, then the installer's Yes to overwriting loops.
bool TDMX::mayOverwriteLoops()
{
    DataModuleKVS->SelDataSet = lines.Lines();
    if (!DataModuleKVS->IsDataSetComplete()) {
        trv::prompts().message(kDMXIncomplete);
        return false;
    }
    return trv::prompts().question(kOverwriteLoops, int(PromptButton::Yes) | int(PromptButton::No), PromptKind::Warning)
           == PromptButton::Yes;
}

void TDMX::pasteLoops()
{
    if (!mayOverwriteLoops())
        return;
    trv::DataSet *ds = lines.Lines();
    // Written only: the module learns the loops when a loop tab is programmed.
    // The 96 rows in one commit.
    page.StoreTogether(QStringLiteral("btnPasteLoopsClick"),
                       [&] { clipboard.Paste(ds, page.Where(QStringLiteral("btnPasteLoopsClick"))); });
    // Runs whether or not the paste was stored, so the fields show what the table really holds.
    Refill();
}

void TDMX::randomLoop()
{
    if (!mayOverwriteLoops())
        return;
    trv::DataSet *ds = lines.Lines();
    page.Guard(QStringLiteral("btnRandomLoopClick"), [&] {
        // FillRandom writes every row the table shows, so the filter has to be narrowed to this
        // loop first; under a wider filter other loops or lines would be overwritten too.
        SetLoopFilter();
        // The loop's rows in one commit; a loop that is not stored is not
        // programmed either.
        bool filled = false;
        // Two results must hold: the commit itself, and FillRandom not returning -1. A count of 0
        // rows is not treated as a failure.
        if (!page.StoreTogether(QStringLiteral("btnRandomLoopClick"), [&] {
                filled = dmx::FillRandom(ds, Random, page.Where(QStringLiteral("btnRandomLoopClick"))) >= 0;
            }) || !filled) {
            Refill();
            return;
        }
        SetLoopFilter();
        // The refill must come before the programming. imgProgSectionClick runs StoreLoop, which
        // writes the step fields into the table, and fields still showing the old steps would
        // overwrite the random ones.
        Refill();
        imgProgSectionClick();
    });
}

// ---------------------------------------------------------------------------
// Programming

void TDMX::imgProgSectionClick()
{
    // A section is written at once: without a link its words wait and the
    // member goes on the to-synchronise list, which the installer hears.
    const bool linkUp = dmBusConnection && dmBusConnection->linkOpen();
    // Started before the first word is sent, so the check afterwards covers this action from its
    // beginning.
    TBusHeardWatch *watch = TBusHeardWatch::Start();
    // Set at the end of a branch that got through. A return inside the function below leaves that
    // function only, so the refill and the choice of message still follow, and written tells them
    // whether anything was programmed.
    bool written = false;
    page.Guard(QStringLiteral("imgProgSectionClick"), [&] {
        if (shows(tiStuuradres)) {
            ProgramRelayLine();
            written = true;
            return;
        }
        ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("imgProgSectionClick")));
        if (!b)
            return;
        if (shows(tiLoops)) {
            // StoreLoop and the sending below both walk the filtered rows, so the filter is set
            // again in case something else has moved it since the tab was shown.
            SetLoopFilter();
            // A loop the database did not take is not programmed: the
            // module would get what the table held before.
            if (!StoreLoop())
                return;
            b->SendParameters();
            // Reads the words back from the table and not from the fields, so the module gets what
            // was stored, and just for rows that exist. The function part is added to DATAGR to
            // make the high byte of each word.
            trv::DataSet *ds = lines.Lines();
            for (ds->first(); !ds->isEmpty() && !ds->eof(); ds->next())
                b->SendDataSetDetail(trv::currentInt(ds, QStringLiteral("DATAAD")),
                                     trv::currentInt(ds, QStringLiteral("DATAGR")) + trv::currentInt(ds, QStringLiteral("FUNCTION")));
            ds->first();
            written = true;
            return;
        }
        // The Parameters tab sends the same three lines as storeSetting and SendTimers, but takes
        // the numbers from the bars on the form.
        b->SendParameters();
        b->SendDataSetDetailACT(tbSetRed->value(), tbSetGreen->value(), 2);
        b->SendDataSetDetailACT(tbSetBlue->value(), tbSetWhite->value(), 3);
        b->SendDataSetDetailACT(tbFade->value(), tbRainbow->value(), 4);
        written = true;
    });
    // Also runs after a failure, which puts the stored values back on the form and checks the line
    // table for completeness again.
    Refill();
    // Decides by the link as it was before sending. With a closed link the user hears at once that
    // the words are waiting; with an open one the watch reports later, and only if words were
    // lost.
    if (written && dmBusConnection && !linkUp) {
        trv::prompts().message(TModuleMemoryWriter::TBatch::NoLinkText(), PromptKind::Warning);
    } else if (written) {
        // The link took the words at once; what it lost before the bus gave
        // them back is told, and the member is listed.
        TBusHeardWatch::Follow(watch, [](int heard, int steps) {
            trv::prompts().message(TModuleMemoryWriter::TBatch::LinkLostText(heard, steps), PromptKind::Warning);
        });
    } else {
        TBusHeardWatch::Drop(watch);
    }
}

void TDMX::mCreateDataSetClick()
{
    // Uses the same row maker as the entry in the header's menu, so both ways produce the same
    // rows.
    CreateMissingRows([](const QString &id) { CreateDMXDataSet(id); }, page.Where(QStringLiteral("mCreateDataSetClick")));
}

// ---------------------------------------------------------------------------
// Tests

void TDMX::SendLoopCommand(int code)
{
    ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("SendLoopCommand")));
    if (!b)
        return;
    // A command is a pair of words: the code under 0xE5, marked true, then the module it is meant
    // for, marked false. The address word follows only if the first was accepted. Its high byte is
    // 0x60 plus the group, so group 3 gives 0x63.
    if (b->SendData(code, 0xE5, true))
        b->SendData(member("ADDRESS"), 0x60 + member("GROUP"), false);
}

void TDMX::AskStatus()
{
    if (ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("AskStatus"))))
        b->SendDS(3, true, 0);
}

// ---------------------------------------------------------------------------
// Live colour

void TDMX::LoadPresets()
{
    Presets = PresetFiles.Load();
    for (int n = 0; n < dmx::kPresets; ++n) {
        const dmx::TDMXColour &c = Presets[size_t(n)];
        paint(btnPreset[size_t(n)], c.r, c.g, c.b);
    }
    // Closes the save panel after a reload, which is also how it disappears once SavePreset has
    // finished.
    pnlSavePreset->hide();
}

void TDMX::SavePreset(int slot)
{
    const dmx::TDMXColour c{dmx::TDMXPresets::Level(CopyR, 0), dmx::TDMXPresets::Level(CopyG, 0),
                            dmx::TDMXPresets::Level(CopyB, 0), dmx::TDMXPresets::Level(CopyW, 0)};
    if (!PresetFiles.Save(slot, c, page.Where(QStringLiteral("SavePreset"))))
        trv::prompts().message(QStringLiteral("De preset kon niet bewaard worden in ") + PresetFiles.UserFile()
                                   + QStringLiteral(".\rDe presets blijven zoals ze waren."),
                               PromptKind::Error);
    // Reloads after success and failure alike, so the preset buttons show what is in the file and
    // not the colour that was meant to be saved.
    LoadPresets();
}

void TDMX::ApplyPreset(const dmx::TDMXColour &colour)
{
    // Must be on before the sliders move: each setValue that changes a level would otherwise send
    // its own channel word, and sendColour would then send the colour a second time.
    Processing = true;
    tbLiveRed->setValue(colour.r);
    tbLiveGreen->setValue(colour.g);
    tbLiveBlue->setValue(colour.b);
    tbLiveWhite->setValue(colour.w);
    // Sends the levels read back from the sliders, so a number outside 0..255 goes out as the
    // slider limited it.
    sendColour({tbLiveRed->value(), tbLiveGreen->value(), tbLiveBlue->value(), tbLiveWhite->value()});
    ShowExample();
    Processing = false;
}

void TDMX::quickColour(int red, int green, int blue)
{
    Processing = true;
    tbLiveRed->setValue(red);
    tbLiveGreen->setValue(green);
    tbLiveBlue->setValue(blue);
    // White stays as its slider stands: with the fourth channel on and white at 40, the red button
    // sends 255, 0, 0 and 40.
    sendColour({red, green, blue, tbLiveWhite->value()});
    ShowExample();
    Processing = false;
}

// One series: red, green, blue and (with the fourth channel) white.
void TDMX::sendColour(const dmx::TDMXColour &c)
{
    // White is left out entirely when the fourth channel is off, so three words pairs are sent and
    // not a fourth with level 0.
    std::vector<std::pair<int, int>> channels{{kRed, c.r}, {kGreen, c.g}, {kBlue, c.b}};
    if (cbParameter5->isChecked())
        channels.push_back({kWhite, c.w});
    sendChannels(channels);
}

void TDMX::SendChannel(int code, int level)
{
    sendChannels({{code, level}});
}

// The channel words of one click as one series on this form, 200 ms after
// each; a series started meanwhile waits behind it.
void TDMX::sendChannels(const std::vector<std::pair<int, int>> &channels)
{
    const QString where = page.Where(QStringLiteral("SendChannel"));
    // The form is the parent, so a series still running when the form is destroyed goes with it.
    // Otherwise it is released below, when it ends or fails to start.
    auto *seq = new TBusSequence(where, this, nullptr, this);
    // Read once, at the click. The words go out over several hundred milliseconds, and reading
    // them later could address a member selected in the meantime.
    const int group = member("GROUP"), address = member("ADDRESS");
    for (const auto &[code, level] : channels) {
        // Everything is captured by value because the function runs after this loop has finished.
        // The connection is looked up again at each call, since it may be gone by the time a later
        // channel has its turn.
        seq->Call(
               [this, code = code, level = level, group, address] {
                   ZavBusConnection *b = dmBusConnection;
                   // The same pair of words as in SendLoopCommand: level and channel first, then
                   // the address. Red at 255 goes out as 255 with 0xEB. A missing link or a
                   // refused word gives false, which marks the step as failed.
                   const bool ok = b && b->SendData(level, 0xE0 + code, true) && b->SendData(address, 0x60 + group, false);
                   ShowExample();
                   return ok;
               },
               QStringLiteral("SendChannel"))
            .Wait(kChannelPause);
    }
    // The ending of the series arrives here. deleteLater is used because seq is still running its
    // own code while it calls this function, so deleting it directly would pull the object from
    // under itself.
    const bool started = seq->Start([seq, where](const TBusSequence::TResult &r) {
        if (r.end != TBusSequence::TEnd::Completed)
            trv::logError(where, QStringLiteral("the colour did not reach the module (%1 words sent)").arg(r.sent.size()));
        seq->deleteLater();
    });
    if (!started) {
        trv::logError(where, QStringLiteral("no bus link: the colour is not sent"));
        seq->deleteLater();
    }
}

void TDMX::SendRed() { SendChannel(kRed, tbLiveRed->value()); }
void TDMX::SendGreen() { SendChannel(kGreen, tbLiveGreen->value()); }
void TDMX::SendBlue() { SendChannel(kBlue, tbLiveBlue->value()); }
void TDMX::SendWhite() { SendChannel(kWhite, tbLiveWhite->value()); }

void TDMX::ShowExample()
{
    // Shows the sliders' mix of red, green and blue; white does not influence it, as with the Set
    // colour example.
    paint(rectLiveExample, tbLiveRed->value(), tbLiveGreen->value(), tbLiveBlue->value());
}

// Takes the live levels as they stand on the sliders, including white when the fourth channel is
// off, and replaces a colour copied earlier from a step.
void TDMX::CopyExample()
{
    CopyR = QString::number(tbLiveRed->value());
    CopyG = QString::number(tbLiveGreen->value());
    CopyB = QString::number(tbLiveBlue->value());
    CopyW = QString::number(tbLiveWhite->value());
    ShowCopy();
}

// Both ways of copying, from the live colour and from a step, end here. Now that CopyR..CopyW hold
// real levels, the send, save and paste buttons that FormCreate switched off can be used.
void TDMX::ShowCopy()
{
    paint(rectCopyExample, dmx::TDMXPresets::Level(CopyR, 0), dmx::TDMXPresets::Level(CopyG, 0), dmx::TDMXPresets::Level(CopyB, 0));
    btnSendCopy->setEnabled(true);
    btnSaveAsPreset->setEnabled(true);
    for (TStepControls &s : Steps)
        s.btnPaste->setEnabled(true);
}

void TDMX::ProcessAskVal()
{
    // These levels come from the module itself. Without Processing, every slider that moves would
    // send its level straight back to the bus.
    Processing = true;
    tbLiveRed->setValue(AskRed);
    tbLiveGreen->setValue(AskGreen);
    tbLiveBlue->setValue(AskBlue);
    tbLiveWhite->setValue(AskWhite);
    ShowExample();
    Processing = false;
}

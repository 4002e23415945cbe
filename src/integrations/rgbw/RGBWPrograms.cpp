/*
 * Holds the editor pages for the flash, Cameleon and Surprise programs and for the DMX channel
 * map. They share one pattern: the constructor builds controls whose handlers store a column
 * through SetColumnValue, and ActivateTheFrame sets Loading, opens and locates the row, and loads
 * the controls from it. The flash page has four rows behind a single set of controls, so there the
 * current tab decides which row is read. Its test buttons skip the table and send live commands to
 * the module through rgbw::SendLive.
 */
#include "integrations/rgbw/RGBWPrograms.h"

#include "integrations/rgbw/RGBWColours.h"
#include "integrations/rgbw/RGBWLive.h"
#include "members/RGBWSett.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/SettingTrackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The highest palette number. Colour lists start at 0, so they have 36 entries.
constexpr int kLastColour = 35;

// A list and the column it shows.
struct TListColumn {
    QComboBox *list;
    // Points at a string literal in each call below, so nothing has to own or free it.
    const char *column;
};

// Selects each list's entry at its column's value, under the caller's Loading.
void fillLists(trv::DataSet *row, std::initializer_list<TListColumn> lists)
{
    // The column value is used as the index without conversion, which works because these lists
    // start at 0. The fallback of -1 leaves a list without a selection.
    for (const TListColumn &l : lists)
        l.list->setCurrentIndex(trv::currentInt(row, QLatin1String(l.column), -1));
}

} // namespace

// ---------------------------------------------------------------------------
// Flashes

QStringList TframeRGBW_Flash::TimeEntries()
{
    // The index counts tenths of a second. Entry 0 reads "0", and the others put a decimal comma
    // between k / 10 and k % 10: 5 gives "0,5", 25 gives "2,5" and the last, 255, gives "25,5".
    QStringList entries{QStringLiteral("0")};
    for (int k = 1; k <= 255; ++k)
        entries << QStringLiteral("%1,%2").arg(k / 10).arg(k % 10);
    return entries;
}

// Builds four empty tabs and one body of controls, which starts on the first tab and is moved
// around by tcMainChange. The handlers name only a column and not a flash, so they depend on the
// table standing on the row of the tab shown.
TframeRGBW_Flash::TframeRGBW_Flash(QWidget *owner)
    : TRGBWSubFrame(owner, QStringLiteral("TframeRGBW_Flash"), QStringLiteral("RGBWF"))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    tcMain = trv::ui::named<QTabWidget>(this, QStringLiteral("tcMain"));
    // Tab n belongs to flash n + 1, the number used in the captions and, through FindFlash, in
    // FLASHNR.
    for (int n = 0; n < 4; ++n) {
        tiFlash[n] = new QWidget(tcMain);
        tiFlash[n]->setObjectName(QStringLiteral("tiFlash%1").arg(n + 1));
        // Each tab needs its own layout, because tcMainChange adds the body to the layout of the
        // tab shown.
        auto *tl = new QVBoxLayout(tiFlash[n]);
        tl->setContentsMargins(6, 6, 6, 6);
        tcMain->addTab(tiFlash[n], QStringLiteral("Flash%1").arg(n + 1));
    }
    l->addWidget(tcMain, 1);

    // One set of controls for the four flashes: it moves onto the tab shown.
    body = new QWidget(tiFlash[0]);
    body->setObjectName(QStringLiteral("loFlash"));
    auto *b = new QVBoxLayout(body);
    b->setContentsMargins(0, 0, 0, 0);
    // Makes a handler that writes one column. It keeps the bare pointer and outlives the
    // constructor, so the argument must be a string literal and not a temporary string.
    auto store = [this](const char *column) {
        return [this, column](int v) { SetColumnValue(QLatin1String(column), v); };
    };

    auto *timers = Panel(body, QStringLiteral("pnlTimers"), QStringLiteral("Timers"),
                         QStringLiteral("Stel de aan/uit timers van de flits functie in"));
    auto *tf = new QFormLayout(timers);
    // What is stored is the index and not the text shown: choosing "2,5" writes 25 to ONTIME.
    cbOnTimer = IndexList(timers, QStringLiteral("cbOnTimer"), TimeEntries(),
                          QStringLiteral("Geef aan hoe lang de LED 'Aan' is (in seconden)"), store("ONTIME"));
    cbOffTimer = IndexList(timers, QStringLiteral("cbOffTimer"), TimeEntries(),
                           QStringLiteral("Geef aan hoe lang de LED 'Uit' is (in seconden)"), store("OFFTIME"));
    tf->addRow(QStringLiteral("Aan-tijd"), cbOnTimer);
    tf->addRow(QStringLiteral("Uit-tijd"), cbOffTimer);
    b->addWidget(timers);

    // Builds the panel of colour n and hands its controls back through the reference parameters,
    // so both colours get the same layout. It captures locals by reference and may run only inside
    // the constructor; the handlers it creates run later and therefore copy what they need.
    auto colourPanel = [&](int n, QComboBox *&flashes, QComboBox *&colour, TColourSwatch *&rect, TIntensityBar &bar,
                           const QString &hint) {
        auto *p = Panel(body, QStringLiteral("pnlColor%1").arg(n), QStringLiteral("Kleur %1").arg(n), hint);
        auto *v = new QVBoxLayout(p);
        auto *row = new QHBoxLayout;
        auto *f = new QFormLayout;
        // The colour number is pasted into the column name: with n = 2 the handlers of this panel
        // write FLASHES2, COLOR2 and INTENSITY2.
        flashes = IndexList(p, QStringLiteral("cbFlashes%1").arg(n), Numbers(0, 255),
                            QStringLiteral("Geef aan hoe dikwijls de LED aan en uit gaat alvorens over te schakelen naar "
                                           "de andere kleur"),
                            [this, n](int v) { SetColumnValue(QStringLiteral("FLASHES%1").arg(n), v); });
        rect = new TColourSwatch(p, QStringLiteral("rectColor%1").arg(n), -1, 40, 0);
        // A plain pointer for the colour handler to copy, since the reference parameter is gone by
        // the time a colour is chosen.
        TColourSwatch *example = rect;
        colour = IndexList(p, QStringLiteral("cbSelColor%1").arg(n), Numbers(0, kLastColour),
                           QStringLiteral("Geef de gewenste kleur in waarmee de LED wil laten aan gaan."),
                           [this, n, example](int v) {
                               // The swatch is painted from the chosen number itself, without
                               // reading the row back.
                               SetColumnValue(QStringLiteral("COLOR%1").arg(n), v);
                               paintExample(example, v);
                           });
        f->addRow(QStringLiteral("Aantal flitsen"), flashes);
        f->addRow(QStringLiteral("Kleur"), colour);
        row->addLayout(f);
        row->addWidget(rect);
        row->addStretch(1);
        v->addLayout(row);
        bar = IntensityBar(p, {QStringLiteral("tbIntensity%1").arg(n)}, QStringLiteral("Intensiteit kleur %1:").arg(n),
                           QStringLiteral("Geef aan met welke intensiteit deze module moet opstarten (opkomende spanning)"),
                           [this, n](int v) { SetColumnValue(QStringLiteral("INTENSITY%1").arg(n), v); });
        v->addWidget(bar.row);
        b->addWidget(p);
    };
    colourPanel(1, cbFlashes1, cbSelColor1, rectColor1, tbIntensity1,
                QStringLiteral("Stel de instellingen van de eerste kleur in"));
    colourPanel(2, cbFlashes2, cbSelColor2, rectColor2, tbIntensity2,
                QStringLiteral("Stel de instellingen van de tweede kleur in"));

    auto *test = Panel(body, QStringLiteral("pnlTest"), QStringLiteral("Test"), QStringLiteral("Test de flash"));
    auto *th = new QHBoxLayout(test);
    btnTestContinu = trv::ui::button(test, QStringLiteral("btnTestContinu"), QStringLiteral("Start Flash"),
                                     QStringLiteral("Start de flash"));
    btnTestAuto = trv::ui::button(test, QStringLiteral("btnTestAuto"), QStringLiteral("Uit"), QStringLiteral("Schakel de module uit"));
    th->addWidget(btnTestContinu);
    th->addWidget(btnTestAuto);
    th->addStretch(1);
    b->addWidget(test);
    b->addStretch(1);
    // The first tab added is the current one, so the body begins there.
    tiFlash[0]->layout()->addWidget(body);

    // Connected after the tabs and the body exist. Adding the first tab already changes the
    // current index, and tcMainChange would then move a body that has not been made.
    connect(tcMain, &QTabWidget::currentChanged, this, [this] { tcMainChange(); });
    connect(btnTestContinu, &QPushButton::clicked, this, [this] { btnTestContinuClick(); });
    connect(btnTestAuto, &QPushButton::clicked, this, [this] { btnTestAutoClick(); });
}

// Turns the tab index 0 to 3 into the flash number 1 to 4, or gives -1 when no tab is current.
// LocateRow uses the number as a key and btnTestContinuClick uses it to choose the program.
int TframeRGBW_Flash::FindFlash() const
{
    const int i = tcMain->currentIndex();
    return i >= 0 && i < int(tiFlash.size()) ? i + 1 : -1;
}

// Puts the table on the row of the flash whose tab is shown. The tests run from left to right, so
// the search happens only with a table, a valid flash number and a member; otherwise the result is
// false. The search names FLASHNR only, not the member.
bool TframeRGBW_Flash::LocateRow()
{
    trv::DataSet *ds = Table();
    const int n = FindFlash();
    return ds && n > 0 && !RGBWMemberId().isEmpty() && ds->locate(QStringLiteral("FLASHNR"), {n});
}

void TframeRGBW_Flash::tcMainChange()
{
    if (QWidget *tab = tcMain->currentWidget()) {
        // Adding the body to this layout takes it out of the previous tab, so the same controls,
        // with their connections, serve all four flashes.
        tab->layout()->addWidget(body);
        body->show(); // a widget moved to another parent is hidden
    }
    ActivateTheFrame(); // fills only: another flash shown is nothing to write
}

// Looks the number up in the palette of the member shown, so one number can give different colours
// for different members. A negative answer leaves the swatch with its last fill.
void TframeRGBW_Flash::paintExample(TColourSwatch *rect, int colour)
{
    const qint64 packed = TRGBWSett::LoadExampleColor(RGBWMemberId(), colour);
    if (packed >= 0)
        rect->SetFill(DisplayedColour(packed));
}

// Runs when the page is shown and again on each change of tab. Without a row for the flash it
// returns early and the controls keep what they showed.
void TframeRGBW_Flash::ActivateTheFrame()
{
    // Stays set until the method returns, on the early return as well, so the changes made here
    // count as loading and not as edits.
    const TLoadingScope loading(Loading);
    if (!OpenAndLocate(QStringLiteral("ActivateTheFrame")))
        return;
    trv::DataSet *ds = Table();
    fillLists(ds, {{cbOnTimer, "ONTIME"}, {cbOffTimer, "OFFTIME"}, {cbFlashes1, "FLASHES1"}});
    tbIntensity1.setting->Load(trv::currentInt(ds, QStringLiteral("INTENSITY1")));
    fillLists(ds, {{cbSelColor1, "COLOR1"}, {cbFlashes2, "FLASHES2"}});
    tbIntensity2.setting->Load(trv::currentInt(ds, QStringLiteral("INTENSITY2")));
    fillLists(ds, {{cbSelColor2, "COLOR2"}});
    // The same colour number as before changes no list: paint both anyway,
    // the palette may differ from the last member's.
    paintExample(rectColor1, cbSelColor1->currentIndex());
    paintExample(rectColor2, cbSelColor2->currentIndex());
}

// Starts the flash of the tab shown: flash 1 sends 128 and flash 3 sends 128 >> 2, or 32. Without
// a current tab the value is -1 and nothing is sent.
void TframeRGBW_Flash::btnTestContinuClick()
{
    const int program = rgbw::FlashProgram(FindFlash());
    if (program >= 0)
        rgbw::SendLive(rgbw::TRegister::Program, program);
}

// Switching off goes through the intensity register and not the program register, so it does not
// depend on which tab is shown. The result is not used, since SendLive itself logs a missing link.
void TframeRGBW_Flash::btnTestAutoClick()
{
    rgbw::SendLive(rgbw::TRegister::Intensity, rgbw::kOff);
}

// ---------------------------------------------------------------------------
// Cameleon

TframeRGBW_Cameleon::TframeRGBW_Cameleon(QWidget *owner)
    : TRGBWSubFrame(owner, QStringLiteral("TframeRGBW_Cameleon"), QStringLiteral("RGBWCameleon"))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *p = Panel(this, QStringLiteral("pnlCameleon"), QStringLiteral("Cameleon"),
                    QStringLiteral("Stel de parameters van de Cameleon funcie in"));
    auto *v = new QVBoxLayout(p);
    auto *f = new QFormLayout;
    // Both time lists run from 0 to 255, so the index stored is also the number shown.
    cbOverflowTime = IndexList(p, QStringLiteral("cbOverflowTime"), Numbers(0, 255),
                               QStringLiteral("Geef aan hoe snel overgegaan wordt naar de volgende kleur"),
                               [this](int v) { SetColumnValue(QStringLiteral("OVERFLOW"), v); });
    cbLevelTime = IndexList(p, QStringLiteral("cbLevelTime"), Numbers(0, 255),
                            QStringLiteral("Geef aan hoe lang de kleur bljft staan."),
                            [this](int v) { SetColumnValue(QStringLiteral("LEVELTIME"), v); });
    f->addRow(QStringLiteral("Overvloei tijd"), cbOverflowTime);
    f->addRow(QStringLiteral("Niveau tijd"), cbLevelTime);
    v->addLayout(f);
    cbRandom = trv::ui::checkBox(p, QStringLiteral("cbRandom"), QStringLiteral("Random"),
                                 QStringLiteral("Aan: de kleuren worden in willekeurige volgorde opgeroepen"));
    v->addWidget(cbRandom);
    tbIntensity = IntensityBar(p, {QStringLiteral("tbIntensity")}, QStringLiteral("Intensiteit kleur:"),
                               QStringLiteral("Geef de intensiteit voor de cameleon functie"),
                               [this](int v) { SetColumnValue(QStringLiteral("INTENSITY"), v); });
    v->addWidget(tbIntensity.row);
    l->addWidget(p);
    // The module reads 1 for random order: not the -1 of a stored Boolean.
    connect(cbRandom, &QCheckBox::toggled, this,
            [this](bool on) { SetColumnValue(QStringLiteral("RANDOM"), on ? 1 : 0); });
}

// Loads the Cameleon settings from the located row. Without one it returns before any control is
// changed.
void TframeRGBW_Cameleon::ActivateTheFrame()
{
    const TLoadingScope loading(Loading);
    if (!OpenAndLocate(QStringLiteral("ActivateTheFrame")))
        return;
    trv::DataSet *ds = Table();
    fillLists(ds, {{cbOverflowTime, "OVERFLOW"}, {cbLevelTime, "LEVELTIME"}});
    tbIntensity.setting->Load(trv::currentInt(ds, QStringLiteral("INTENSITY")));
    // Any value other than 0 ticks the box, so a stored -1 also shows as on, although the handler
    // writes only 1 or 0.
    cbRandom->setChecked(trv::currentInt(ds, QStringLiteral("RANDOM")) != 0);
}

// ---------------------------------------------------------------------------
// Surprise

TframeRGBW_Surprise::TframeRGBW_Surprise(QWidget *owner)
    : TRGBWSubFrame(owner, QStringLiteral("TframeRGBW_Surprise"), QStringLiteral("RGBWSurprise"))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *p = Panel(this, QStringLiteral("pnlSurprise"), QStringLiteral("Surprise"),
                    QStringLiteral("Stel de parameters van de Surprise-functie in"));
    auto *v = new QVBoxLayout(p);
    auto *f = new QFormLayout;
    // The two limits are stored separately, each by its own handler, and neither handler compares
    // its value with the other list.
    cbMinTime = IndexList(p, QStringLiteral("cbMinTime"), Numbers(0, 255),
                          QStringLiteral("Minimum tijd dat een kleur blijft staan"),
                          [this](int v) { SetColumnValue(QStringLiteral("MINTIME"), v); });
    cbMaxTime = IndexList(p, QStringLiteral("cbMaxTime"), Numbers(0, 255),
                          QStringLiteral("Maximum tijd dat een kleur blijft staan"),
                          [this](int v) { SetColumnValue(QStringLiteral("MAXTIME"), v); });
    f->addRow(QStringLiteral("Minimum tijd"), cbMinTime);
    f->addRow(QStringLiteral("Maximum tijd"), cbMaxTime);
    v->addLayout(f);
    cbFluent = trv::ui::checkBox(p, QStringLiteral("cbFluent"), QStringLiteral("Vloeiend"),
                                 QStringLiteral("Aan: kleuren vloeien over. Uit: volgende kleur wordt onmiddellijk gezet"));
    cbWhite = trv::ui::checkBox(p, QStringLiteral("cbWhite"), QStringLiteral("Wit"), QStringLiteral("Aan: wit wordt beperkt"));
    v->addWidget(cbFluent);
    v->addWidget(cbWhite);
    tbIntensity = IntensityBar(p, {QStringLiteral("tbIntensity")}, QStringLiteral("Intensiteit kleur:"),
                               QStringLiteral("Geef de intensiteit voor de surprise functie"),
                               [this](int v) { SetColumnValue(QStringLiteral("INTENSITY"), v); });
    v->addWidget(tbIntensity.row);
    l->addWidget(p);
    // The two boxes are bits of one column, so a change of either goes to the same handler.
    connect(cbFluent, &QCheckBox::toggled, this, [this] { cbFluentClick(); });
    connect(cbWhite, &QCheckBox::toggled, this, [this] { cbFluentClick(); });
}

// Builds WHITEFLOWING anew from both boxes instead of changing one bit of the stored value.
// Toggling one box therefore writes the other's current state along with it, and both must show
// the row's state before the user can click.
void TframeRGBW_Surprise::cbFluentClick()
{
    SetColumnValue(QStringLiteral("WHITEFLOWING"), (cbFluent->isChecked() ? kFluent : 0) | (cbWhite->isChecked() ? kWhite : 0));
}

void TframeRGBW_Surprise::ActivateTheFrame()
{
    const TLoadingScope loading(Loading);
    if (!OpenAndLocate(QStringLiteral("ActivateTheFrame")))
        return;
    trv::DataSet *ds = Table();
    fillLists(ds, {{cbMinTime, "MINTIME"}, {cbMaxTime, "MAXTIME"}});
    tbIntensity.setting->Load(trv::currentInt(ds, QStringLiteral("INTENSITY")));
    // Read once, before the boxes are set. Changing cbFluent runs cbFluentClick while cbWhite may
    // still show the previous member's state, and the local copy is not affected by that.
    const int flowing = trv::currentInt(ds, QStringLiteral("WHITEFLOWING"));
    cbFluent->setChecked(flowing & kFluent);
    cbWhite->setChecked(flowing & kWhite);
}

// ---------------------------------------------------------------------------
// DMX channel map

TframeRGBW_DMX::TframeRGBW_DMX(QWidget *owner) : TRGBWSubFrame(owner, QStringLiteral("TframeRGBW_DMX"), QStringLiteral("RGBWDMX"))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *p = Panel(this, QStringLiteral("pnlDMX"), QStringLiteral("DMX instellingen"), QStringLiteral("Stel de DMX parameters in"));
    auto *f = new QFormLayout(p);
    // One line of the form. The list is a reference to a member of the frame, so the loop can
    // store the new control there even though the row itself is const.
    struct TRow {
        QComboBox *&list;
        const char *name, *caption, *column, *hint;
        // The highest number offered. Lists start at 0, so 15 gives 16 entries and 255 gives 256.
        int last;
    };
    // Each column here must be paired with the same list in ActivateTheFrame, or a list would show
    // one column and write another.
    const TRow rows[] = {
        {cbDMXRed, "cbDMXRed", "Rood:", "RED", "Geef het dmx-kanaalnummer voor rood", 15},
        {cbDMXGreen, "cbDMXGreen", "Groen:", "GREEN", "Geef het dmx-kanaalnummer voor groen", 15},
        {cbDMXBlue, "cbDMXBlue", "Blauw:", "BLUE", "Geef het dmx-kanaalnummer voor blauw", 15},
        {cbDMXWhite, "cbDMXWhite", "Wit:", "WHITE", "Geef het dmx-kanaalnummer voor wit", 15},
        {cbDMXExtraChannel, "cbDMXExtraChannel", "PAR adres:", "EXTRACHANNEL", "", 255},
        {cbDMXExtraValue, "cbDMXExtraValue", "PAR waarde:", "EXTRAVALUE", "", 255},
    };
    for (const TRow &r : rows) {
        // Copied out of the row, because the handler runs long after this local table is gone. The
        // string literal it points at remains.
        const char *column = r.column;
        r.list = IndexList(p, QLatin1String(r.name), Numbers(0, r.last), QLatin1String(r.hint),
                           [this, column](int v) { SetColumnValue(QLatin1String(column), v); });
        f->addRow(QLatin1String(r.caption), r.list);
    }
    l->addWidget(p);
}

void TframeRGBW_DMX::ActivateTheFrame()
{
    const TLoadingScope loading(Loading);
    if (!OpenAndLocate(QStringLiteral("ActivateTheFrame")))
        return;
    // These lists need no conversion: each starts at 0, so the stored channel or value is also the
    // index to select.
    fillLists(Table(), {{cbDMXRed, "RED"},
                        {cbDMXGreen, "GREEN"},
                        {cbDMXBlue, "BLUE"},
                        {cbDMXWhite, "WHITE"},
                        {cbDMXExtraChannel, "EXTRACHANNEL"},
                        {cbDMXExtraValue, "EXTRAVALUE"}});
}

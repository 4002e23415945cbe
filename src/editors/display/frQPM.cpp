/*
 * Edits a music display: its player, its settings and, for each tab, its actions and texts. Tabs()
 * ties a tab to its module lines and test request, and m_tab picks the entry that TextLine,
 * ActionLine and the methods built on them use. Refill loads the controls from the datasets while
 * Loading is set, which keeps the change handlers from storing what they are merely shown. A
 * user's change goes the other way, into the dataset first and then over the bus. Typed texts must
 * be committed before m_tab moves, since they are stored under the tab it names.
 */
#include "editors/display/frQPM.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "editors/StoredTextBox.h"
#include "editors/display/DisplayTexts.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::comboBox;
using trv::ui::label;
using trv::ui::named;

namespace {

constexpr int kPlayerLine = 2, kSettingsLine = 3, kScrollLine = 8;
// With Stop at index 0 and the sources starting at 1, source n is tab n. Refill relies on this
// when it sets the captions.
constexpr int kStopTab = 0, kFirstSourceTab = 1, kQPMSources = 8;
constexpr int kScrollRequest = 31;

QStringList numbers()
{
    QStringList n;
    for (int i = 1; i <= kQPMSources; ++i)
        n << QString::number(i);
    return n;
}

QString modInfo(int n)
{
    return QStringLiteral("MODINFO") + QString::number(n);
}

} // namespace

// Built once, on first use. The three numbers are the tab's first text line, its first action line
// and its test request. Source blocks lie 12 lines apart: source 3 has texts from 16 + 24 = 40,
// actions from 24 + 24 = 48 and request 23. A text line of 0 marks a tab without texts, as both
// volume tabs are, and must be tested for before a text is read or written. The order here is also
// the order of the tab bar.
const std::vector<TframeQPM::TTab> &TframeQPM::Tabs()
{
    static const std::vector<TTab> tabs = [] {
        std::vector<TTab> t{{QStringLiteral("Stop"), 112, 120, 20}};
        for (int n = 1; n <= kQPMSources; ++n)
            t.push_back({QStringLiteral("Bron %1").arg(n), 16 + 12 * (n - 1), 24 + 12 * (n - 1), 20 + n});
        t.push_back({QStringLiteral("Vol+"), 0, 124, 29});
        t.push_back({QStringLiteral("Vol-"), 0, 126, 30});
        return t;
    }();
    return tabs;
}

int TframeQPM::TabOfActionLine(int nr)
{
    for (size_t i = 0; i < Tabs().size(); ++i)
        if (nr == Tabs()[i].actionLine || nr == Tabs()[i].actionLine + 1)
            return int(i);
    return -1;
}

// Gives 16, 28, 40 and so on to 100 for the sources, then 112 for Stop. A block's place in this
// list is also its place in m_copied, so copying and pasting depend on the order staying the same.
// The volume tabs have no texts and are left out.
std::vector<int> TframeQPM::TextBlocks()
{
    std::vector<int> blocks;
    for (int n = kFirstSourceTab; n < kFirstSourceTab + kQPMSources; ++n)
        blocks.push_back(Tabs()[size_t(n)].textLine);
    blocks.push_back(Tabs()[kStopTab].textLine);
    return blocks;
}

// Three version patterns are let through, so the member list is not limited to versions that begin
// with QPM.
QString TframeQPM::MemberFilter()
{
    return VersionFilter({QStringLiteral("HQI*"), QStringLiteral("QPT*"), QStringLiteral("QPM*")});
}

TframeQPM::TframeQPM(QWidget *owner) : QWidget(owner)
{
    build();
}

TframeQPM::~TframeQPM() = default;

// Goes by m_tab and not by the tab bar's own index: during a tab change the bar is already on the
// new tab while typed texts still belong to the old one. The result is 0 on the volume tabs.
int TframeQPM::TextLine() const
{
    return Tabs()[size_t(m_tab)].textLine;
}

int TframeQPM::ActionLine() const
{
    return Tabs()[size_t(m_tab)].actionLine;
}

void TframeQPM::build()
{
    auto *v = new QVBoxLayout(this);
    header = BuildEditorHeader(this, QStringLiteral("Display Muziek"),
                               TEditorHelp{QStringLiteral("Overzicht16.html"), QString(), QStringLiteral("Schrijf gegevens naar de module"),
                                           QStringLiteral("DataSet aanmaken"), [](const QString &id) { CreateQPMDataSet(id); }});
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    v->addWidget(header.row);
    v->addWidget(buildTests());

    // Line 1: the player.
    auto *gbPlayer = named<QGroupBox>(this, QStringLiteral("gbPlayer"), QStringLiteral("De player/versterker die aangestuurd wordt"));
    gbPlayer->setTitle(QStringLiteral("Player / versterker"));
    auto *pl = new QVBoxLayout(gbPlayer);
    TLineSetup player, action1, action2;
    player.controls = BuildLine(gbPlayer, {QStringLiteral("cb1"), QStringLiteral("1")}, QStringLiteral("Player / versterker"),
                                QStringLiteral("De player/versterker die aangestuurd wordt"));
    imgInsertStart = player.controls.imgInsert;
    imgInsertStart->setObjectName(QStringLiteral("imgInsertStart"));
    imgInsertStart->setToolTip(QStringLiteral("Voeg een Member toe aan deze actie"));
    player.pick = TLinePick{0, TPickRequest::SelectSet, {}, -1};
    // The player line names its target alone.
    player.text = TDetailText{false, false};
    pl->addWidget(player.controls.row);
    v->addWidget(gbPlayer);

    v->addWidget(buildSettings());

    tcMain = named<QTabBar>(this, QStringLiteral("tcMain"));
    for (const TTab &t : Tabs())
        tcMain->addTab(t.caption);
    tcMain->setExpanding(false);
    // Eleven tabs may not fit the editor's width: the bar scrolls, and each
    // source tab's hint holds its whole name.
    tcMain->setUsesScrollButtons(true);
    // The sources' tabs carry the names the installer gives them: eleven of
    // them scroll on purpose (no caption of ours is cut).
    tcMain->setProperty("trvElided", true);
    v->addWidget(tcMain);

    // Lines 2 and 3: the actions of the tab shown, inserted through one
    // image into the first free line.
    const QString actionsHint = QStringLiteral("Acties die verstuurd worden door een actie van een kanaal");
    auto *gbActions = named<QGroupBox>(this, QStringLiteral("gbActions"), actionsHint);
    gbActions->setTitle(QStringLiteral("Acties"));
    auto *al = new QVBoxLayout(gbActions);
    imgInsertStart2 = EditorImage(gbActions, QStringLiteral("imgInsertStart2"), QStringLiteral("+"),
                                  QStringLiteral("Voeg een Member toe aan deze actie"));
    connect(imgInsertStart2, &QPushButton::clicked, this, [this] {
        // The free line is looked up at the click, because it depends on the rows of the tab shown
        // at that moment.
        const int line = FirstFreeLine();
        const TLinePick picks[] = {{0, TPickRequest::Line, {}, -1}, {0, TPickRequest::Line, TPickOptions{true, false, 0}, -1}};
        lines.InsertALine(line, line == 3 ? picks[1] : picks[0]);
    });
    al->addWidget(imgInsertStart2);
    action1.controls = BuildLine(gbActions, {QStringLiteral("cb2"), QStringLiteral("2")}, QStringLiteral("Actie 1"), actionsHint);
    action2.controls = BuildLine(gbActions, {QStringLiteral("cb3"), QStringLiteral("3")}, QStringLiteral("Actie 2"), actionsHint);
    action1.pick = TLinePick{0, TPickRequest::Line, {}, -1};
    // The second line has no room for a function that takes two lines.
    action2.pick = TLinePick{0, TPickRequest::Line, TPickOptions{true, false, 0}, -1};
    // Both action lines share imgInsertStart2, so the insert image BuildLine made for each is
    // removed. The pointer must be null before the setups go to AddSection below, or a deleted
    // button would be handed on.
    for (TLineSetup *l : {&action1, &action2}) {
        delete l->controls.imgInsert;
        l->controls.imgInsert = nullptr;
        al->addWidget(l->controls.row);
    }
    v->addWidget(gbActions);
    int n = 1;
    for (TLineSetup *l : {&player, &action1, &action2}) {
        l->controls.imgEdit->setObjectName(QStringLiteral("btnEdit%1").arg(n));
        l->controls.imgDelete->setObjectName(QStringLiteral("btnDelete%1").arg(n));
        ++n;
    }
    lines.AddSection(kPlayerLine, kPlayerLine, {player, action1, action2}, TDetailText{true, true});
    lines.Refill = [this] { Refill(); };

    v->addWidget(buildTexts());
    // Connected only after the tabs and the text boxes exist: a QTabBar selects its first tab when
    // that is added and signals the change, and tcMainChange uses text1 and text2, which
    // buildTexts makes.
    connect(tcMain, &QTabBar::currentChanged, this, [this] { tcMainChange(); });
    v->addStretch();
}

QWidget *TframeQPM::buildTests()
{
    auto *gb = named<QGroupBox>(this, QStringLiteral("gbTest"));
    gb->setTitle(QStringLiteral("Test"));
    auto *l = new QHBoxLayout(gb);
    // Wraps a fixed request number in a function, since the row takes functions. The source button
    // needs one that reads m_tab when called: with source 3 shown it gives 23, on the Stop tab 20.
    const auto ask = [](int request) { return [request] { return request; }; };
    rectTestButtons = DataSelectTestRow(
        gb, QStringLiteral("rectTestButtons"),
        {{QStringLiteral("btnTestBackLOn"), QStringLiteral("Backlight"), QStringLiteral("Zet de achtergrondverlichting aan"), ask(2)},
         {QStringLiteral("btnTestBackLOff"), QStringLiteral("Backlight"), QStringLiteral("Zet de achtergrondverlichting uit"), ask(3)},
         {QStringLiteral("btnTestSendOff"), QStringLiteral("Stop"), QStringLiteral("Zend 'Stop' naar de display"), ask(20)},
         // The source shown on the display is the tab shown here.
         {QStringLiteral("btnTestSource"), QStringLiteral("1"), QStringLiteral("Stuur de display naar de geselecteerde bron"),
          [this] { return Tabs()[size_t(m_tab)].request; }},
         {QStringLiteral("btnTestSendVolUp"), QStringLiteral("Vol+"), QStringLiteral("Zend 'volume op' naar de display"), ask(29)},
         {QStringLiteral("btnTestSendVolDn"), QStringLiteral("Vol-"), QStringLiteral("Zend 'volume neer' naar de display"), ask(30)},
         {QStringLiteral("btnTestSendScroll"), QStringLiteral("Scroll"),
          QStringLiteral("Zend 'Scroll' naar de display (ga naar het volgende kanaal)"), ask(kScrollRequest)}},
        false, page.Where(QStringLiteral("btnTestClick")));
    btnTestSource = rectTestButtons->findChild<QPushButton *>(QStringLiteral("btnTestSource"));
    l->addWidget(rectTestButtons);
    return gb;
}

QWidget *TframeQPM::buildSettings()
{
    auto *gb = named<QGroupBox>(this, QStringLiteral("gbSettings"));
    gb->setTitle(QStringLiteral("Instellingen"));
    auto *g = new QGridLayout(gb);

    // Sources and their scroll order.
    g->addWidget(label(gb, QStringLiteral("lblChannels"), QStringLiteral("Aant. Bronnen")), 0, 0);
    cbeChannels = comboBox(gb, QStringLiteral("cbeChannels"), numbers(),
                           QStringLiteral("Stel het aantal kanalen in dat je wil weergeven op de display"));
    g->addWidget(cbeChannels, 1, 0);
    auto *scroll = named<QWidget>(gb, QStringLiteral("rectScroll"),
                                  QStringLiteral("Geef het aantal kanalen die je met deze display wil besturen en de volgorde"));
    auto *sl = new QGridLayout(scroll);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(label(scroll, QStringLiteral("lblScroll"), QStringLiteral("Scroll volgorde")), 0, 0, 1, kQPMSources);
    for (int p = 0; p < kQPMSources; ++p) {
        sl->addWidget(label(scroll, QStringLiteral("lblPos%1").arg(p + 1), QString::number(p + 1)), 1, p, Qt::AlignHCenter);
        QComboBox *box = comboBox(scroll, QStringLiteral("cbeSrc%1").arg(p + 1), numbers(),
                                  QStringLiteral("Geef het kanaal in dat je op deze plaats wil weergeven"));
        cbeSrc[size_t(p)] = box;
        sl->addWidget(box, 2, p);
        connect(box, &QComboBox::currentIndexChanged, this, [this, p](int index) {
            if (Loading || index < 0)
                return;
            // Positions 1 and 2 share line 8, 3 and 4 line 9, ...
            storeSetting(QStringLiteral("cbeSrcChange"), 3 + p, index + 1, kScrollLine + p / 2);
        });
    }
    g->addWidget(scroll, 0, 1, 2, 1);
    // showSources runs during loading too, so the position boxes follow the count; only the
    // storing is held back. It reads all of cbeSrc, so this connection has to come after the loop
    // that fills it.
    connect(cbeChannels, &QComboBox::currentIndexChanged, this, [this](int index) {
        showSources();
        if (!Loading && index >= 0)
            storeSetting(QStringLiteral("cbeChannelsChange"), 1, index + 1, kSettingsLine);
    });

    // The backlight.
    cbparameter1 = checkBox(gb, QStringLiteral("cbparameter1"), QStringLiteral("BackLight Continu"));
    g->addWidget(cbparameter1, 2, 0);
    auto *timer = named<QWidget>(gb, QStringLiteral("rectTimer"));
    auto *tv = new QVBoxLayout(timer);
    tv->setContentsMargins(0, 0, 0, 0);
    loTimerStettings = named<QWidget>(timer, QStringLiteral("loTimerStettings"));
    auto *ts = new QHBoxLayout(loTimerStettings);
    ts->setContentsMargins(0, 0, 0, 0);
    ts->addWidget(label(loTimerStettings, QStringLiteral("lblTimerCaption"), QStringLiteral("Backlight timer")));
    btntbSetpMin = button(loTimerStettings, QStringLiteral("btntbSetpMin"), QStringLiteral("-"));
    btntbSetpPlus = button(loTimerStettings, QStringLiteral("btntbSetpPlus"), QStringLiteral("+"));
    btntbSetpMin->setFixedWidth(28);
    btntbSetpPlus->setFixedWidth(28);
    tbTimerVal = named<QSlider>(loTimerStettings, QStringLiteral("tbTimerVal"));
    tbTimerVal->setOrientation(Qt::Horizontal);
    tbTimerVal->setRange(1, 255);
    ts->addWidget(btntbSetpMin);
    ts->addWidget(tbTimerVal, 1);
    ts->addWidget(btntbSetpPlus);
    loTimerStettingsLabels = named<QWidget>(timer, QStringLiteral("loTimerStettingsLabels"));
    auto *tl = new QHBoxLayout(loTimerStettingsLabels);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(label(loTimerStettingsLabels, QStringLiteral("lblTimerMin"), QStringLiteral("1 sec.")));
    tl->addStretch();
    lblTimerVal = label(loTimerStettingsLabels, QStringLiteral("lblTimerVal"), ShowTimerText(1, false));
    tl->addWidget(lblTimerVal);
    tl->addStretch();
    tl->addWidget(label(loTimerStettingsLabels, QStringLiteral("lblTimerMax"), QStringLiteral("255 sec.")));
    tv->addWidget(loTimerStettings);
    tv->addWidget(loTimerStettingsLabels);
    g->addWidget(timer, 2, 1);
    timerBar = new TSettingTrackBar(
        tbTimerVal, Loading, [this](int value) { lblTimerVal->setText(ShowTimerText(value, false)); },
        [this](int value) { storeSetting(QStringLiteral("tbTimerValChange"), 2, value, kSettingsLine); }, btntbSetpMin,
        btntbSetpPlus);
    // The timer means nothing while the backlight stays on; the controls
    // follow the box also while the editor fills them.
    connect(cbparameter1, &QCheckBox::toggled, this, [this] { showTimerEnabled(); });
    WireParameterBox(cbparameter1, 1, Loading);
    return gb;
}

QWidget *TframeQPM::buildTexts()
{
    auto *row = named<QWidget>(this, QStringLiteral("rectTextRow"));
    auto *rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rectTexts = named<QGroupBox>(row, QStringLiteral("rectTexts"), QStringLiteral("Geef de tekst voor het bijhorende kanaal"));
    rectTexts->setTitle(QStringLiteral("Tekst"));
    auto *g = new QGridLayout(rectTexts);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QLineEdit *boxes[2] = {};
    for (int k = 1; k <= 2; ++k) {
        g->addWidget(label(rectTexts, QStringLiteral("lblTextRegel%1").arg(k), QStringLiteral("Tekst regel %1").arg(k)), k - 1, 0);
        QLineEdit *e = trv::ui::lineEdit(rectTexts, QStringLiteral("edTextRegel%1").arg(k));
        e->setToolTip(QStringLiteral("Geef een omschrijving van max 8 karakters"));
        e->setFont(fixed);
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(120);
        boxes[k - 1] = e;
        g->addWidget(e, k - 1, 1);
    }
    edTextRegel1 = boxes[0];
    edTextRegel2 = boxes[1];
    // The callbacks ignore the text they are given, because WriteText reads the box itself. That
    // lets imgProgSectionClick call WriteText directly for a text that has not been changed.
    text1 = new TStoredTextBox(edTextRegel1, Loading, [this](const QString &) { WriteText(1); }, display::kTextLength);
    text2 = new TStoredTextBox(edTextRegel2, Loading, [this](const QString &) { WriteText(2); }, display::kTextLength);
    // A line cannot be handed to the picker while line 1 holds a text not
    // yet stored.
    connect(edTextRegel1, &QLineEdit::textEdited, this, [this] { insertImagesUsable(false); });
    // Copy and paste take the texts of all sources, whatever tab is shown.
    auto *copy = named<QGroupBox>(row, QStringLiteral("rectCopy"));
    copy->setTitle(QStringLiteral("Alle kanalen"));
    auto *cl = new QVBoxLayout(copy);
    btnCopyLinks = button(copy, QStringLiteral("btnCopyLinks"), QStringLiteral("Kopieer"),
                          QStringLiteral("Kopieer de gegevens van de 8 kanalen"));
    btnPasteLinks = button(copy, QStringLiteral("btnPasteLinks"), QStringLiteral("Plak"),
                           QStringLiteral("Plak de gegevens voor 8 kanalen"));
    // Stays disabled until the first copy, as m_copied holds nothing to paste before that.
    btnPasteLinks->setEnabled(false);
    connect(btnCopyLinks, &QPushButton::clicked, this, [this] { btnCopyLinksClick(); });
    connect(btnPasteLinks, &QPushButton::clicked, this, [this] { btnPasteLinksClick(); });
    cl->addWidget(btnCopyLinks);
    cl->addWidget(btnPasteLinks);
    g->setColumnStretch(2, 1);
    rl->addWidget(rectTexts, 1);
    rl->addWidget(copy);
    return row;
}

void TframeQPM::CreateTheForm()
{
    cbparameter1->setText(QStringLiteral("BackLight Continu"));
    DoRefill = false;
    {
        // Loading makes tcMainChange return at once, so no text is committed and nothing is
        // refilled here. For the same reason m_tab has to be set by hand below.
        const TLoadingScope loading(Loading);
        tcMain->setCurrentIndex(kFirstSourceTab);
    }
    m_tab = kFirstSourceTab;
    header.lblOrigin->setText(QStringLiteral("Display Muziek"));
}

void TframeQPM::ActivateTheForm()
{
    if (!lines.OpenLines())
        return;
    // A chosen pick is shown and then programmed into the module straight away; a cancelled one
    // only redraws the screen. Neither goes on to the search handling or to SetTheTiles.
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen:
        Refill();
        imgProgSectionClick();
        return;
    case TPickerReturn::Cancelled: Refill(); return;
    case TPickerReturn::None: break;
    }
    // A where-used hit: the player line, or an action line on its tab.
    int line = 0;
    if (frameSearchReturn.RFSearch) {
        const int nr = frameSearchReturn.ReturnValue;
        const int tab = TabOfActionLine(nr);
        if (nr == kPlayerLine) {
            line = 1;
        } else if (tab >= 0) {
            line = nr == Tabs()[size_t(tab)].actionLine ? 2 : 3;
            const TLoadingScope loading(Loading); // the refill below shows it
            tcMain->setCurrentIndex(tab);
            m_tab = tab;
            showTab();
        }
    }
    SetTheTiles();
    if (line) {
        RetLine = line;
        lines.FocusTheLine();
    }
}

// The family filter goes on first, because SelectTheMember ends in Refill, and that reads the
// current row of cdsMembers.
void TframeQPM::SetTheTiles()
{
    ShowMemberFamily(MemberFilter());
    SelectTheMember();
}

void TframeQPM::SelectTheMember()
{
    BeginSelectTheMember(page, lines.Lines());
    Refill();
}

// Reloads the whole screen for the current member and tab. It is the common last step after a
// pick, a tab change, a paste and programming, so it must be able to run repeatedly without
// storing anything.
void TframeQPM::Refill()
{
    const TLoadingScope loading(Loading);
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    cbparameter1->setChecked(trv::currentInt(m, QStringLiteral("PARAM1")) != 0);
    // Called directly, since the box signals only a change: a member with the same setting as the
    // one before would give no signal.
    showTimerEnabled();
    // Stored numbers count from 1 and indexes from 0. A stored 0 becomes -1, nothing selected, and
    // showSources then disables all eight position boxes.
    cbeChannels->setCurrentIndex(trv::currentInt(m, modInfo(1)) - 1);
    showSources();
    // Brings the stored time into the slider's range: an empty or zero field shows as 1, and 300
    // would show as 255. The dataset itself is not corrected.
    timerBar->Load(std::clamp(trv::currentInt(m, modInfo(2), 1), 1, 255));
    for (int p = 0; p < kQPMSources; ++p)
        cbeSrc[size_t(p)]->setCurrentIndex(trv::currentInt(m, modInfo(3 + p)) - 1);
    rectTexts->setEnabled(TextLine() != 0);
    LoadText();
    // Has to come before FillSections, as it sets the filter for the tab shown and adds a player
    // row if that is missing.
    SetActionFilter();
    lines.FillSections();
    // The source tabs carry the names of the player on line 1.
    QString player;
    // The section also lets through the tab's action rows, so the row number is checked before
    // ACTIONID is taken as the player. Without a player row the name stays empty and the tabs fall
    // back to their "Bron" captions.
    if (lines.FilterSection(0) && trv::currentInt(lines.Lines(), QStringLiteral("ACTIONNR")) == kPlayerLine)
        player = trv::currentText(lines.Lines(), QStringLiteral("ACTIONID"));
    QStringList defaults;
    for (int n = 1; n <= kQPMSources; ++n)
        defaults << Tabs()[size_t(n)].caption;
    const QStringList captions = display::TargetCaptions(player, defaults);
    for (int n = 1; n <= kQPMSources; ++n) {
        tcMain->setTabText(n, captions.at(n - 1));
        tcMain->setTabToolTip(n, captions.at(n - 1));
    }
    // With both action lines in use FirstFreeLine gives -1, and there is nothing left to insert
    // into.
    imgInsertStart2->setVisible(FirstFreeLine() != -1);
    insertImagesUsable(true);
    lines.FocusTheLine();
    header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
    edTextRegel1->setFocus();
    DataModuleKVS->IsDataSetComplete();
}

// The two texts sit in neighbouring rows, such as 16 and 17 for source 1. On a tab without texts
// both boxes are emptied, so that they do not keep those of the tab before.
void TframeQPM::LoadText()
{
    const int t = TextLine();
    text1->Show(t ? display::StoredText(QStringLiteral("QPM"), t) : QString());
    text2->Show(t ? display::StoredText(QStringLiteral("QPM"), t + 1) : QString());
}

void TframeQPM::WriteText(int k)
{
    const int t = TextLine();
    if (!Loading && t) {
        const QLineEdit *box = k == 1 ? edTextRegel1 : edTextRegel2;
        display::WriteText(page, QStringLiteral("QPM"), t + k - 1, box->text(), k == 1 ? t : t + 4);
    }
    insertImagesUsable(true);
}

void TframeQPM::SetActionFilter()
{
    page.Guard(QStringLiteral("SetActionFilter"), [&] {
        trv::DataSet *ds = lines.Lines();
        if (!ds || !ds->active())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("table QPM is not open"));
        DataModuleKVS->SelDataSet = ds;
        // For source 2 this is 36, so the section shows row 2, the player, with rows 36 and 37.
        const int a = ActionLine();
        lines.SetSectionFilter(0, QStringLiteral("(ActionNr = 2) or (ActionNr >='%1' and ActionNr <= '%2')").arg(a).arg(a + 1));
        // A member made without its player row gets it here, once. Its
        // presence is looked up, not guessed from the count of rows shown
        // (a tab whose second action row is missing shows two as well); a
        // member without any row is left to "DataSet aanmaken".
        const QString member = trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID"));
        auto own = ds->clone(true);
        own->setFilter(trv::filters::equals(QStringLiteral("MemberID"), member));
        own->setFiltered(true);
        // Looked up in a clone filtered on the member alone, since the editor's own filter hides
        // the rows of other tabs.
        if (!own->isEmpty() && !own->locate(QStringLiteral("ACTIONNR"), {kPlayerLine})) {
            // The filter is off only for the append. FilterSection below puts it back, and it runs
            // whether or not the append succeeds.
            ds->setFiltered(false);
            if (page.Append(ds, QStringLiteral("SetActionFilter"), [&] {
                    ds->fieldByName(QStringLiteral("MEMBERID")).setAsString(member);
                    ds->fieldByName(QStringLiteral("ACTIONNR")).setAsInteger(kPlayerLine);
                    ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(0);
                    ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(0);
                }))
                TOpenDataSets::QPMSave(false);
        }
        lines.FilterSection(0);
    });
}

// Takes the texts as stored for the member shown. Block 40 is third in the list, so i = 2 and its
// texts go to m_copied[4] and m_copied[5]. A line that starts no block is ignored, and a row the
// member lacks is copied as an empty text.
void TframeQPM::CopyTextBlock(int t)
{
    const std::vector<int> blocks = TextBlocks();
    const auto at = std::find(blocks.begin(), blocks.end(), t);
    if (at == blocks.end())
        return;
    const size_t i = size_t(at - blocks.begin());
    m_copied[2 * i] = display::StoredText(QStringLiteral("QPM"), t);
    m_copied[2 * i + 1] = display::StoredText(QStringLiteral("QPM"), t + 1);
}

// Writes to the member shown now, which may be another than the one copied from. Rows and module
// lines follow the same scheme as in WriteText: rows t and t + 1, programmed from lines t and t +
// 4.
void TframeQPM::PasteTextBlock(int t)
{
    const std::vector<int> blocks = TextBlocks();
    const auto at = std::find(blocks.begin(), blocks.end(), t);
    if (at == blocks.end() || !m_hasCopy)
        return;
    const size_t i = size_t(at - blocks.begin());
    display::WriteText(page, QStringLiteral("QPM"), t, m_copied[2 * i], t);
    display::WriteText(page, QStringLiteral("QPM"), t + 1, m_copied[2 * i + 1], t + 4);
}

// Covers the eight sources and the Stop texts. The copy lives in this editor and remains after a
// paste, so it can be pasted into several members.
void TframeQPM::btnCopyLinksClick()
{
    for (int t : TextBlocks())
        CopyTextBlock(t);
    m_hasCopy = true;
    btnPasteLinks->setEnabled(true);
}

void TframeQPM::btnPasteLinksClick()
{
    if (!m_hasCopy)
        return;
    for (int t : TextBlocks())
        PasteTextBlock(t);
    // The paste went through cursors of its own and left the text boxes alone, so the screen has
    // to be loaded again.
    Refill();
}

void TframeQPM::tcMainChange()
{
    if (Loading)
        return;
    // Typed and not yet stored: it belongs to the tab it was typed on.
    text1->Commit();
    text2->Commit();
    // Kept so that a failed change can be undone. The lambda moves m_tab before it refills, and an
    // error after that would leave texts and actions pointing at a tab that is not shown.
    const int previous = m_tab;
    const bool shown = page.Guard(QStringLiteral("tcMainChange"), [this] {
        trv::DataSet *ds = lines.Lines();
        if (!ds || !ds->active())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("table QPM is not open"));
        m_tab = std::clamp(tcMain->currentIndex(), 0, int(Tabs().size()) - 1);
        showTab();
        Refill();
    });
    if (!shown) {
        // The screen stays as it was, the tab bar with it.
        m_tab = previous;
        // Moving the bar back signals another tab change; Loading keeps that from running this
        // method again.
        const TLoadingScope loading(Loading);
        tcMain->setCurrentIndex(previous);
        showTab();
    }
}

// Sets only what follows from the tab itself; the texts and actions are left to Refill.
void TframeQPM::showTab()
{
    rectTexts->setEnabled(TextLine() != 0);
    btnTestSource->setText(tcMain->tabText(m_tab));
}

void TframeQPM::showSources()
{
    // With nothing selected the index is -1 and the count 0, so no position can be chosen. With
    // three sources only positions 1 to 3 are enabled.
    const int count = cbeChannels->currentIndex() + 1;
    for (int p = 0; p < kQPMSources; ++p)
        cbeSrc[size_t(p)]->setEnabled(p < count);
}

void TframeQPM::showTimerEnabled()
{
    const bool timer = !cbparameter1->isChecked();
    loTimerStettings->setEnabled(timer);
    loTimerStettingsLabels->setEnabled(timer);
}

void TframeQPM::insertImagesUsable(bool usable)
{
    imgInsertStart->setEnabled(usable);
    imgInsertStart2->setEnabled(usable);
}

// The dataset is written first and the pair to send is read back from it, so both values on the
// line are the stored ones. When the edit fails nothing is sent, and the module keeps its old
// setting.
void TframeQPM::storeSetting(const QString &method, int field, int value, int line)
{
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    if (!page.Edit(m, method, [&] { m->fieldByName(modInfo(field)).setAsInteger(value); }))
        return;
    // Each line holds two settings: the one changed and its neighbour.
    const int first = line == kSettingsLine ? 1 : 3 + 2 * (line - kScrollLine);
    page.Guard(method, [&] {
        BusLink().SendDataSetDetailACT(trv::currentInt(m, modInfo(first)), trv::currentInt(m, modInfo(first + 1)), line);
    });
}

void TframeQPM::imgProgSectionClick()
{
    page.Guard(QStringLiteral("imgProgSectionClick"), [&] {
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        ZavBusConnection &bus = BusLink();
        bus.SendParameters();
        bus.SendDataSetDetailACT(trv::currentInt(m, modInfo(1)), trv::currentInt(m, modInfo(2)), kSettingsLine);
    });
    // The shown tab's two texts, once each.
    if (TextLine()) {
        // A pending box stores and sends through its callback when committed, so calling WriteText
        // as well would program that text twice. The other box has no change to commit and is
        // written directly.
        for (TStoredTextBox *box : {text1, text2}) {
            if (box->Pending())
                box->Commit();
            else
                WriteText(box == text1 ? 1 : 2);
        }
    }
    // Sets the section to the current tab again, and adds a missing player row, before
    // ProgramLines goes through it.
    SetActionFilter();
    lines.ProgramLines(0);
    Refill();
}

// Hands over the same CreateQPMDataSet that build gives to the header, so both ways of making the
// rows stay in step.
void TframeQPM::mCreateDataSetClick()
{
    CreateMissingRows([](const QString &id) { CreateQPMDataSet(id); }, page.Where(QStringLiteral("mCreateDataSetClick")));
}

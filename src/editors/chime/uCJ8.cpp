/*
 * Edits two lines for each of the chime's eight tones, one tone at a time behind a tab bar, and
 * tests the tones over the bus. The constructor builds the controls; FormActivate then sets the
 * answer route, opens the lines and either finishes a member pick or shows the member list anew.
 * These paths meet in Refill, which points the one line section at the two ActionNrs of the
 * current tab and fills it. The shared Loading flag keeps a tab change made by code from starting
 * a refill of its own. The block states take a separate path: a request goes out, and ProcessAnd
 * shows the byte that comes back.
 */
#include "editors/chime/uCJ8.h"

#include "bus/AnswerPlaces.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uHelpFiles.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::label;
using trv::ui::named;

namespace {

constexpr int kTones = 8;
// These follow the tone requests: tones 1 to 8 use requests 2 to 9, so 10 and 11 do not collide
// with a tone.
constexpr int kStopRequest = 10, kBlockRequest = 11;
// The door chime's help video.
const QString kCJ8Video = QStringLiteral("tramvelo-cj8");

// Logs under the name in where and returns false when there is no bus link; otherwise the result
// is that of SendDS.
bool sendDS(const QString &where, int request)
{
    if (!dmBusConnection) {
        trv::logError(where, QStringLiteral("no bus link"));
        return false;
    }
    return dmBusConnection->SendDS(request, true, 0);
}

} // namespace

TCJ8::TCJ8(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("CJ8"));
    hide(); // a form whose controls live on the main window's page
    // The controls must be made first, because FormCreate writes to a label of the header.
    build();
    FormCreate();
}

TCJ8::~TCJ8() = default;

QString TCJ8::MemberFilter()
{
    return VersionFilterInBrackets({QStringLiteral("CJ8*")});
}

int TCJ8::TabOfLine(int line)
{
    for (int i = 0; i < kTones; ++i)
        if (line == StartLine(i) || line == BlockLine(i))
            return i;
    return -1;
}

void TCJ8::build()
{
    auto *v = new QVBoxLayout(this);
    header = BuildEditorHeader(this, QStringLiteral("Bel Module 8 tonen"),
                               TEditorHelp{QStringLiteral("CJ8.html"), QString(), QStringLiteral("Schrijf gegevens naar de module"),
                                           QStringLiteral("DataSet Aanmaken"), [](const QString &id) { CreateCJ8DataSet(id); }});
    imgVideo = button(header.row, QStringLiteral("imgVideo"), QStringLiteral("\u25B6"), QStringLiteral("Bekijk de video"));
    imgVideo->setFlat(true);
    imgVideo->setFixedWidth(28);
    header.row->layout()->addWidget(imgVideo);
    connect(imgVideo, &QPushButton::clicked, this, [] { THelpFiles::ShowVideo(kCJ8Video); });
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    v->addWidget(header.row);

    // The tones, one tab each, with their two lines.
    tcMain = named<QTabBar>(this, QStringLiteral("tcMain"));
    for (int i = 1; i <= kTones; ++i)
        tcMain->addTab(QStringLiteral("Toon %1").arg(i));
    tcMain->setExpanding(false);
    // All eight tones in sight, in every language: the bar asks for their
    // width instead of showing scroll arrows, and narrow tabs keep that
    // width within the editor's room at the start size.
    tcMain->setUsesScrollButtons(false);
    tcMain->setElideMode(Qt::ElideNone);
    tcMain->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 3px; }"));
    v->addWidget(tcMain);
    auto *gbLines = named<QGroupBox>(this, QStringLiteral("gbLines"));
    auto *ll = new QVBoxLayout(gbLines);
    TLineSetup start, block;
    start.controls = BuildLine(gbLines, {QStringLiteral("cb1"), QStringLiteral("1")}, QStringLiteral("Start Beltoon"),
                               QStringLiteral("Geef aan welke member ervoor zorgt dat deze beltoon gestart wordt"));
    block.controls = BuildLine(gbLines, {QStringLiteral("cb2"), QStringLiteral("2")}, QStringLiteral("Blokkeer Beltoon"),
                               QStringLiteral("Geef aan welke member deze beltoon kan blokkeren (bv buiten de openingsuren)"));
    // Both set-ups are completed here, because AddSection below is given copies of them.
    for (TLineSetup *l : {&start, &block}) {
        l->controls.imgInsert->setToolTip(QStringLiteral("Voeg een Member toe aan deze actie"));
        // A Set line to the member chosen; the stored function stays until then.
        l->pick = TLinePick{0, TPickRequest::SelectSet, {}, -1};
        ll->addWidget(l->controls.row);
    }
    // The section begins on tab 0, with ActionNrs 8 and 16. Refill later points it at the pair of
    // another tab, so two rows of controls serve all eight tones.
    lines.AddSection(StartLine(0), BlockLine(0), {start, block}, TDetailText{true, true});
    // A tone's two lines lie eight ActionNrs apart, so they are named one by one.
    lines.SetSectionLines(0, {StartLine(0), BlockLine(0)});
    lines.SearchOnClick = true;
    lines.Refill = [this] { Refill(); };
    v->addWidget(gbLines);
    // Connected after the tabs are added: the first addTab makes its tab current and emits
    // currentChanged, which would run Refill before the section is set up.
    connect(tcMain, &QTabBar::currentChanged, this, [this] { tcMainChange(); });

    // The tests over the blocked tones: side by side they asked as much
    // width as the tabs, and in French took it from the bus monitor.
    v->addWidget(buildTests());
    v->addWidget(buildBlocks());
    v->addStretch();
}

QWidget *TCJ8::buildTests()
{
    auto *gb = named<QGroupBox>(this, QStringLiteral("gbTests"), QStringLiteral("Test alle beltonen"));
    gb->setTitle(QStringLiteral("Test beltonen"));
    auto *l = new QHBoxLayout(gb);
    for (int n = 1; n <= kTones; ++n) {
        QPushButton *b = button(gb, QStringLiteral("btnTone%1").arg(n), QString::number(n), QStringLiteral("Start beltoon %1").arg(n));
        b->setFixedWidth(32);
        btnTone[size_t(n - 1)] = b;
        l->addWidget(b);
        // Tone n is the data-select request n + 1.
        connect(b, &QPushButton::clicked, this, [this, n] { sendDS(page.Where(QStringLiteral("btnToneClick")), n + 1); });
    }
    btnStop = button(gb, QStringLiteral("btnStop"), QStringLiteral("Stop"));
    connect(btnStop, &QPushButton::clicked, this, [this] { sendDS(page.Where(QStringLiteral("btnStopClick")), kStopRequest); });
    l->addWidget(btnStop);
    l->addStretch();
    return gb;
}

QWidget *TCJ8::buildBlocks()
{
    auto *gb = named<QGroupBox>(this, QStringLiteral("gbBlok"), QStringLiteral("Voeg voorwaardes toe om het inschakelen te beperken."));
    gb->setTitle(QStringLiteral("Geblok-keerde beltonen"));
    auto *g = new QGridLayout(gb);
    for (int k = 1; k <= kTones; ++k) {
        g->addWidget(label(gb, QStringLiteral("lblBlok%1").arg(k), QString::number(k)), 0, k - 1, Qt::AlignHCenter);
        // The dash stands until the first block answer; ProcessAnd then writes 1 or 0.
        QLabel *state = label(gb, QStringLiteral("lbBlokChk%1").arg(k), QStringLiteral("-"));
        lbBlokChk[size_t(k - 1)] = state;
        g->addWidget(state, 1, k - 1, Qt::AlignHCenter);
    }
    btnAskBlock = button(gb, QStringLiteral("btnAskBlock"), QStringLiteral("?"), QStringLiteral("Vraag op welke beltonen geblokkeerd zijn"));
    btnAskBlock->setFixedWidth(32);
    // The button spans both rows in the column after the tones, and the empty column behind it
    // takes the spare width.
    g->addWidget(btnAskBlock, 0, kTones, 2, 1);
    g->setColumnStretch(kTones + 1, 1);
    g->setHorizontalSpacing(12);
    connect(btnAskBlock, &QPushButton::clicked, this, [this] {
        // Tested here and not left to sendDS, so that the question flag is not raised when nothing
        // can be sent.
        if (!dmBusConnection) {
            trv::logError(page.Where(QStringLiteral("btnAskBlockClick")), QStringLiteral("no bus link"));
            return;
        }
        // Raised before the request goes out, so that an answer cannot arrive ahead of it.
        CJ8AskAndIn = true;
        dmBusConnection->SendDS(kBlockRequest, true, 0);
    });
    return gb;
}

void TCJ8::FormCreate()
{
    DoRefill = false;
    RetLine = 1;
    header.lblOrigin->setText(QStringLiteral("Bel Module 8 tonen"));
}

// Has three outcomes after the lines are open: a member just chosen in the picker is programmed, a
// cancelled pick only refills, and a plain activation rebuilds the member list.
void TCJ8::FormActivate()
{
    // Forms hold their answer route from their activation on.
    page.Answer(TAnswerPlaces::CJ8AskAndIn, QStringLiteral("CJ8AskAndIn"), CJ8AskAndIn, [this](const TAnswerWord &w) {
        // ProcessAnd takes no argument and reads this field, so the byte must be stored first.
        CJ8AskAndInVal = w.lsb;
        ProcessAnd();
    });
    if (!lines.OpenLines())
        return;
    if (frameSearchReturn.RFSearch) {
        // The tab of the line found.
        const int tab = TabOfLine(frameSearchReturn.ReturnValue);
        if (tab >= 0) {
            const TLoadingScope loading(Loading); // the refill below shows it
            tcMain->setCurrentIndex(tab);
        }
    }
    // The first two cases return before SetTheTiles, which would filter the member list again and
    // set RetLine back to 1.
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen: imgProgSectionClick(); return;
    case TPickerReturn::Cancelled: Refill(); return;
    case TPickerReturn::None: break;
    }
    SetTheTiles();
}

void TCJ8::SetTheTiles()
{
    // The list is filtered before the member is selected, because the refill that follows shows
    // the name of the current member row.
    ShowMemberFamily(MemberFilter());
    SelectTheMember();
}

void TCJ8::SelectTheMember()
{
    HideVersionIndicator();
    // Takes the filter off the lines before the sections are filled; a table that is missing or
    // closed is passed over.
    if (trv::DataSet *ds = lines.Lines(); ds && ds->active())
        page.Guard(QStringLiteral("SelectTheMember"), [ds] { ds->setFiltered(false); });
    RetLine = 1;
    Refill();
}

void TCJ8::Refill()
{
    // Holds Loading until the end of the method, so tcMainChange returns at once if the tab
    // changes meanwhile.
    const TLoadingScope loading(Loading);
    const int tab = std::max(0, tcMain->currentIndex());
    lines.SetSectionLines(0, {StartLine(tab), BlockLine(tab)});
    lines.FillSections();
    header.lblModuleName->setText(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("NAME")));
    lines.FocusTheLine();
    DataModuleKVS->IsDataSetComplete();
}

void TCJ8::tcMainChange()
{
    if (Loading)
        return;
    // A tab whose lines cannot be shown leaves the editor usable.
    page.Guard(QStringLiteral("tcMainChange"), [this] { Refill(); });
}

// Runs from the header's program image and, by way of FormActivate, after a member was chosen in
// the picker. Without a bus link it throws before anything is sent.
void TCJ8::imgProgSectionClick()
{
    page.Guard(QStringLiteral("imgProgSectionClick"), [&] {
        if (!dmBusConnection)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
        dmBusConnection->SendParameters();
        lines.ProgramLines(0); // the start line, then the block line of the tab shown
    });
    Refill();
}

// Uses the same row creator that the header was given in build().
void TCJ8::mCreateDataSetClick()
{
    CreateMissingRows([](const QString &id) { CreateCJ8DataSet(id); }, page.Where(QStringLiteral("mCreateDataSetClick")));
}

void TCJ8::ProcessAnd()
{
    // Bit k - 1 belongs to tone k. The value 5 is binary 101, so tones 1 and 3 show 1 and the
    // other six show 0.
    for (int k = 1; k <= kTones; ++k)
        lbBlokChk[size_t(k - 1)]->setText((CJ8AskAndInVal >> (k - 1)) & 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

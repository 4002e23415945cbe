/*
 * Edits step machines: a list of hosts on the left and, for the chosen host, a start line plus
 * numbered step lines that are stored in a dataset and sent to the module over the bus. Most
 * changes run one path: SelectStepDataSet picks the host's table and line range, goToLine or
 * goToStartLine places the cursor, page.Edit stores, dmBusConnection programs the line and Refill
 * redraws. The cursors are shared, so methods place them anew instead of relying on where they
 * stand. Inserting a member goes through the picker and is finished by ActivateTheForm on return.
 * A wizard turns a free host into a step machine, and live questions raise a flag, send a request
 * and show the answer through handlers registered in the constructor.
 */
#include "actions/frStLogic.h"

#include "actions/LineClearing.h"
#include "bus/AnswerPlaces.h"
#include "bus/BusDecoder.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/MainNavigation.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

namespace {

const QString kStIncomplete = QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.");
const QString kNoName = QStringLiteral("StappenAutomaat - NoName!!!");
const QString kP1Suffix = QStringLiteral(" (Ortelmax module!)");
const QString kNoFreeHost = QStringLiteral("Er is geen lege StappenAutomaat beschikbaar");
const QString kBadWait = QStringLiteral("Geef een wachttijd van 1 tot 254 seconden of minuten.");
const QString &kBadName = logic::CharWarning;
// The list of step machines and the free hosts, as filters on the members.
const QString kHostFilter = QStringLiteral("((Param11<>0 or CyclusText<>'') and Version='SWC*') or "
                                           "((Param12<>0 or CyclusText<>'') and Version='P_1*')");
// Free hosts in three groups, handed on in this order: SWC_4, the other SWC versions, then P_1. An
// SWC host is free when Param11 is off; a P_1 host needs Param9, Param10 and Param12 all off.
const QString kFreeStages[] = {
    QStringLiteral("(Param11=False) and (Version='SWC_4')"),
    QStringLiteral("(Param11=False) and (Version='SWC*') and (Version <> 'SWC_4')"),
    QStringLiteral("(Version='P_1*') and(Param12=False) and (Param9=False) and (Param10=False)"),
};
// List items carry the member id under this role, so a choice is resolved by id and not by the
// text shown, which may be the same for two hosts.
constexpr int StMemberIdRole = Qt::UserRole;
constexpr int StVersionRole = Qt::UserRole + 1;
// Columns the code looks up by number: the on/off mark, which Refill can hide, and a permanently
// hidden one holding the line's ACTIONNR, from which SelectGridRow finds the stored line again.
constexpr int ColOnOff = 5, ColLine = 6;

// The narrow columns narrow, yet each as wide as its title in the header's
// font; the description takes what they leave, and the grid keeps the room
// the description's title needs (also while no step machine is chosen and
// the grid is empty, when only the titles show).
void sizeLoopColumns(QTableWidget *grid)
{
    QHeaderView *header = grid->horizontalHeader();
    // The widths are minimums: a column listed at 30 whose title asks for 41 becomes 41, while one
    // whose title asks for 22 stays at 30.
    for (const auto &[column, width] : {std::pair{0, 30}, {1, 30}, {2, 35}, {4, 60}, {ColOnOff, 28}})
        grid->setColumnWidth(column, std::max(width, header->sectionSizeHint(column)));
    // Column 3 stretches, so its current width says nothing about what it needs; its title's width
    // is counted instead, together with the frame and the vertical scroll bar.
    int least = grid->horizontalHeader()->sectionSizeHint(3) + 2 * grid->frameWidth()
        + grid->verticalScrollBar()->sizeHint().width();
    // Hidden columns add nothing to the minimum, so the sum is out of date once a column is shown
    // or hidden. Refill therefore calls this function again after it sets the on/off column.
    for (int c = 0; c < grid->columnCount(); ++c)
        if (c != 3 && !grid->isColumnHidden(c))
            least += grid->columnWidth(c);
    grid->setMinimumWidth(least);
}

// The line table chosen last, or null while there is no data module. The choice is shared, so call
// SelectStepDataSet first when the lines of the current host are meant.
trv::DataSet *sel()
{
    return DataModuleKVS ? DataModuleKVS->SelDataSet : nullptr;
}
QString text(trv::DataSet *ds, const char *field)
{
    return trv::currentText(ds, QString::fromLatin1(field));
}
int number(trv::DataSet *ds, const char *field)
{
    return trv::currentInt(ds, QString::fromLatin1(field));
}

// True for an explicit Yes alone; whatever else the prompt returns counts as a refusal, which is
// what the destructive callers rely on.
bool yes(const QString &question)
{
    return trv::prompts().question(question, int(trv::PromptButton::Yes) | int(trv::PromptButton::No),
                                   trv::PromptKind::Warning)
           == trv::PromptButton::Yes;
}

// May be null when there is no main window; the callers test for that and carry on without it.
TMainNavigation *nav()
{
    return TMainNavigation::Instance();
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TframeStLogic::TframeStLogic(QWidget *owner) : QWidget(owner)
{
    // Comes first because the answer handlers below write to labels and to the grid made here.
    build();
    namespace P = TAnswerPlaces;
    // Each registration ties a request flag to the handler for its answer: the Ask methods raise
    // the flag, and the handler takes the value from the low byte of the answer word.
    page.Answer(P::SWCAskLoopTyp, QStringLiteral("SWCAskLoopTyp"), SWCAskLoopTyp, [this](const TAnswerWord &w) {
        SWCAskLoopTypVal = w.lsb;
        ProcessAskLoopTyp();
    });
    page.Answer(P::SWCAskLoopPos, QStringLiteral("SWCAskLoopPos"), SWCAskLoopPos, [this](const TAnswerWord &w) {
        lblLoopPos->setText(QString::number(w.lsb));
        // The reported position is also the grid row, as row numbers equal step numbers. Position
        // 0 and values past the last row change the label but leave the selection alone.
        if (w.lsb >= 1 && w.lsb < grdLoop->rowCount())
            grdLoop->selectRow(w.lsb);
    });
    page.Answer(P::SWCAskLoopTimSec, QStringLiteral("SWCAskLoopTimSec"), SWCAskLoopTimSec, [this](const TAnswerWord &w) {
        LoopTimSec = w.lsb;
        CalcTimer();
    });
    page.Answer(P::SWCAskLoopTimMin, QStringLiteral("SWCAskLoopTimMin"), SWCAskLoopTimMin, [this](const TAnswerWord &w) {
        LoopTimMin = w.lsb;
        // The minutes answer starts the second half of the timer question; the text is composed
        // when the seconds arrive and CalcTimer runs.
        AskTimerSeconds();
    });
    // The picker writes series into the step machine through this editor.
    TframeInsertMember::StepEditor = this;
}

TframeStLogic::~TframeStLogic()
{
    // The slot is emptied only while it still points here. ActivateTheForm sets it too, so another
    // instance may have taken it over, and that one must not lose it.
    if (TframeInsertMember::StepEditor == this)
        TframeInsertMember::StepEditor = nullptr;
}

void TframeStLogic::build()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The outer stack has to exist before the two page builders run, because each of them adds its
    // own page to it.
    tcMain = trv::ui::named<QStackedWidget>(this, QStringLiteral("tcMain"));
    root->addWidget(tcMain);
    tiStLogic = buildStepPage();
    tiWizard = buildWizardPage();
}

QWidget *TframeStLogic::buildStepPage()
{
    using namespace trv::ui;
    // On its stack before its controls are made: a page made whole and
    // then added is moved, and every control in it polished again.
    QWidget *pg = named<QWidget>(tcMain, QStringLiteral("tiStLogic"));
    tcMain->addWidget(pg);
    auto *v = new QVBoxLayout(pg);

    const logic::TTopBar bar = logic::BuildTopBar(pg, QStringLiteral("StappenAutomaten"), QStringLiteral("DataSet aanmaken"));
    QHBoxLayout *top = bar.row;
    lblOrigin = bar.origin;
    btnProgram = bar.program;
    btnHelp = bar.help;
    mnuHelp = bar.menu;
    // Creates the line set for a host that has none yet; CreateDataSets does nothing when lines
    // are already there.
    connect(bar.createLines, &QAction::triggered, this, [this] { CreateDataSets(); });
    btnGoAnd = button(pg, QStringLiteral("btnGoAnd"), QStringLiteral("EN"), QStringLiteral("Ga naar de AND(EN)-functies"));
    btnGoOr = button(pg, QStringLiteral("btnGoOr"), QStringLiteral("OF"), QStringLiteral("Ga naar de OR(OF)-functies"));
    btnGoVirt = button(pg, QStringLiteral("btnGoVirt"), QStringLiteral("VS"), QStringLiteral("Ga naar de Virtuele Sturingen"));
    for (QPushButton *b : {btnGoAnd, btnGoOr, btnGoVirt})
        top->addWidget(b);
    v->addLayout(top);
    connect(btnGoAnd, &QPushButton::clicked, this, [this] { GoTo(QStringLiteral("AndLogic")); });
    connect(btnGoOr, &QPushButton::clicked, this, [this] { GoTo(QStringLiteral("OrLogic")); });
    connect(btnGoVirt, &QPushButton::clicked, this, [this] { GoTo(QStringLiteral("VirtSturing")); });
    connect(btnHelp, &QPushButton::clicked, this, [] { THelpFiles::ShowHelp(QStringLiteral("Stappenautomaat.html")); });
    connect(btnProgram, &QPushButton::clicked, this, [this] { ProgramBlock(); });

    auto *body = new QHBoxLayout;
    v->addLayout(body, 1);

    // Left: the step machines.
    auto *left = new QVBoxLayout;
    lvSelect = named<QListWidget>(pg, QStringLiteral("lvSelect"));
    lvSelect->setItemDelegate(new trv::ui::TwoLineItemDelegate(40, lvSelect));
    // Narrower on a small screen, so that the lines beside it keep their
    // columns' titles whole; a long name ends in "…" there.
    lvSelect->setMinimumWidth(140);
    lvSelect->setMaximumWidth(200);
    left->addWidget(lvSelect, 1);
    cbParameter11 = checkBox(pg, QStringLiteral("cbParameter11"), QStringLiteral("Actief"),
                             QStringLiteral("Met deze parameter kan je de StappenAutomaat aan en uitschakelen"));
    left->addWidget(cbParameter11);
    lblHost = label(pg, QStringLiteral("lblHost"));
    left->addWidget(lblHost);
    auto *functions = named<QFrame>(pg, QStringLiteral("rectFunctions"), QStringLiteral("Wijzig de functies"));
    functions->setFrameShape(QFrame::StyledPanel);
    auto *fv = new QVBoxLayout(functions);
    fv->addWidget(label(functions, QStringLiteral("lblFunctions"), QStringLiteral("Functies")));
    btnAddFunction = button(functions, QStringLiteral("btnAddFunction"), QStringLiteral("+ Nieuw"), QStringLiteral("Voeg een nieuwe functie toe"));
    btnDeleteFunction = button(functions, QStringLiteral("btnDeleteFunction"), QStringLiteral("\u2715 Wissen"), QStringLiteral("Verwjider de huidige functie"));
    fv->addWidget(btnAddFunction);
    fv->addWidget(btnDeleteFunction);
    left->addWidget(functions);
    btnTestFunctions = button(pg, QStringLiteral("btnTestFunctions"), QStringLiteral("Test Functies"));
    btnTestFunctions->setFlat(true);
    left->addWidget(btnTestFunctions);
    body->addLayout(left);
    // Fires for the user's choice and for changes made by code alike. While m_filling is set
    // nothing happens here, which is why code that fills or selects under that flag calls
    // SelectHost itself afterwards. A newly chosen host starts at step 1.
    connect(lvSelect, &QListWidget::currentRowChanged, this, [this] {
        if (m_filling)
            return;
        FLoopLine = 1;
        SelectHost();
        Refill();
    });
    // Also fires when Refill or markActive sets the box; ActiefChanged tells those apart from a
    // click by the Loading flag.
    connect(cbParameter11, &QCheckBox::toggled, this, [this] { ActiefChanged(); });
    connect(btnAddFunction, &QPushButton::clicked, this, [this] { OpenWizard(); });
    connect(btnDeleteFunction, &QPushButton::clicked, this, [this] { DeleteStepMachine(); });
    connect(btnTestFunctions, &QPushButton::clicked, this, [this] { panTest->setVisible(!panTest->isVisible()); });

    // Right: the start command, the steps, the actions.
    rectArea = named<QWidget>(pg, QStringLiteral("rectArea"));
    auto *area = new QVBoxLayout(rectArea);
    area->setContentsMargins(0, 0, 0, 0);
    body->addWidget(rectArea, 1);

    panStart = named<QFrame>(rectArea, QStringLiteral("panStart"), QStringLiteral("Member waarmee deze StappenAutomaat zal aangesproken worden"));
    panStart->setFrameShape(QFrame::StyledPanel);
    auto *sv = new QVBoxLayout(panStart);
    auto *s1 = new QHBoxLayout;
    s1->addWidget(label(panStart, QStringLiteral("lblStart"), QStringLiteral("Start commando:")));
    cb1 = checkBox(panStart, QStringLiteral("cb1"));
    s1->addWidget(cb1);
    lblDetail1 = label(panStart, QStringLiteral("lblDetail1"));
    // Labels have no click signal, so the presses on the start member's text are caught in
    // eventFilter.
    lblDetail1->installEventFilter(this);
    s1->addWidget(lblDetail1, 1);
    imgAdd1 = button(panStart, QStringLiteral("imgAdd1"), QStringLiteral("+"), QStringLiteral("Voeg een Member toe aan deze actie"));
    imgChange1 = button(panStart, QStringLiteral("imgChange1"), QStringLiteral("\u270E"), QStringLiteral("Voeg een andere member toe aan deze actie"));
    imgDelete1 = button(panStart, QStringLiteral("imgDelete1"), QStringLiteral("\u2715"), QStringLiteral("Verwijder deze Member uit de actie"));
    for (QPushButton *b : {imgAdd1, imgChange1, imgDelete1})
        s1->addWidget(b);
    sv->addLayout(s1);
    auto *s2 = new QHBoxLayout;
    btnStartOnce = button(panStart, QStringLiteral("btnStartOnce"), QStringLiteral("\u25B6 1x"), QStringLiteral("Start de StappenAutomaat eenmalig"));
    btnStartLoop = button(panStart, QStringLiteral("btnStartLoop"), QStringLiteral("\u25B6 \u221E"),
                          QStringLiteral("Start de StappenAutomaat en blijf herhalen tot het stopcommando"));
    btnStop = button(panStart, QStringLiteral("btnStop"), QStringLiteral("\u25A0 Stop"), QStringLiteral("Stop de StappenAutomaat"));
    // The items are given at construction and the signal is connected further down, so filling the
    // box does not reach CycleTypeChanged.
    combCyclusType = comboBox(panStart, QStringLiteral("combCyclusType"),
                              {QStringLiteral("Standaard (Enkel)"), QStringLiteral("Continu (Manueel stoppen!)")},
                              QStringLiteral("Enkel: De stappenautomaat wordt 1 keer uitgevoerd. Continu: De stappenautomaat wordt "
                                             "telkens automatisch herstart tot hij manueel gestopt wordt"));
    for (QPushButton *b : {btnStartOnce, btnStartLoop, btnStop})
        s2->addWidget(b);
    s2->addWidget(combCyclusType);
    s2->addStretch(1);
    sv->addLayout(s2);
    area->addWidget(panStart);
    connect(cb1, &QCheckBox::toggled, this, [this] { StartLineChecked(); });
    connect(imgAdd1, &QPushButton::clicked, this, [this] { AddStartCommand(); });
    connect(imgDelete1, &QPushButton::clicked, this, [this] { RemoveStartCommand(); });
    // The three buttons differ only in the number added to the group in SendStartWord: 48 runs
    // once, 64 repeats and 16 stops. ProcessAskLoopTyp reads 48 and 64 back with the same meaning.
    connect(btnStartOnce, &QPushButton::clicked, this, [this] { SendStartWord(48); });
    connect(btnStartLoop, &QPushButton::clicked, this, [this] { SendStartWord(64); });
    connect(btnStop, &QPushButton::clicked, this, [this] { SendStartWord(16); });
    connect(combCyclusType, &QComboBox::currentIndexChanged, this, [this] { CycleTypeChanged(); });

    auto *mid = new QHBoxLayout;
    grdLoop = named<QTableWidget>(rectArea, QStringLiteral("grdLoop"));
    grdLoop->setColumnCount(7);
    grdLoop->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Gr"), QStringLiteral("Ad"),
                                        QStringLiteral("Omschrijving"), QStringLiteral("Functie"), QStringLiteral("0/1"),
                                        QString()});
    grdLoop->verticalHeader()->hide();
    grdLoop->verticalHeader()->setDefaultSectionSize(22);
    grdLoop->setWordWrap(false);
    grdLoop->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLoop->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLoop->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLoop->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // The column stays hidden for good; it keeps the line number with the row without showing it.
    grdLoop->setColumnHidden(ColLine, true);
    sizeLoopColumns(grdLoop);
    // A title in another language asks for its own width.
    connect(grdLoop->model(), &QAbstractItemModel::headerDataChanged, grdLoop, [this] { sizeLoopColumns(grdLoop); });
    mid->addWidget(grdLoop, 1);
    connect(grdLoop, &QTableWidget::cellClicked, this, [this](int row, int) { SelectGridRow(row); });
    // Row 0 is the start line's place and takes no part. A double click on the description opens
    // the picker, one on the on/off column switches the line, and the other columns do nothing
    // more than the single click did.
    connect(grdLoop, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (row < 1)
            return;
        if (col == 3) {
            // InsertThroughPicker works on FLoopLine and not on the clicked row, so the row has to
            // be selected first.
            SelectGridRow(row);
            InsertThroughPicker();
        } else if (col == ColOnOff) {
            SwitchLine(row);
        }
    });

    auto *side = new QVBoxLayout;
    panActions = named<QFrame>(rectArea, QStringLiteral("panActions"));
    panActions->setFrameShape(QFrame::StyledPanel);
    panActions->setFixedWidth(150);
    auto *av = new QVBoxLayout(panActions);
    btnInsert = button(panActions, QStringLiteral("btnInsert"), QStringLiteral("+ Invoegen"), QStringLiteral("Data invoegen in de geselecteerde regel"));
    btnErase = button(panActions, QStringLiteral("btnErase"), QStringLiteral("\u2715 Wissen"), QStringLiteral("De geselecteerde regel verwijderen"));
    btnUp = button(panActions, QStringLiteral("btnUp"), QStringLiteral("\u25B2"), QStringLiteral("Schuif de lijst naar boven"));
    btnDown = button(panActions, QStringLiteral("btnDown"), QStringLiteral("\u25BC"), QStringLiteral("Schuif de lijst naar onder"));
    for (QPushButton *b : {btnInsert, btnErase, btnUp, btnDown})
        av->addWidget(b);
    QStringList counts;
    // The same 1 to 254 that InsertWait accepts. The box is editable, so a typed value can fall
    // outside the list and is checked there.
    for (int i = 1; i <= 254; ++i)
        counts << QString::number(i);
    cbeWait = comboBox(panActions, QStringLiteral("cbeWait"), counts, QStringLiteral("Geef het aantal seconden of minuten"));
    cbeWait->setEditable(true);
    av->addWidget(cbeWait);
    auto *wh = new QHBoxLayout;
    btnSec = button(panActions, QStringLiteral("btnSec"), QStringLiteral("Sec"), QStringLiteral("Voeg de wachttijd in seconden in"));
    btnMin = button(panActions, QStringLiteral("btnMin"), QStringLiteral("Min"), QStringLiteral("Voeg de wachttijd in minuten in"));
    wh->addWidget(btnSec);
    wh->addWidget(btnMin);
    av->addLayout(wh);
    btnSerieReset = button(panActions, QStringLiteral("btnSerieReset"), QStringLiteral("Reeks Reset"), QStringLiteral("Een reeks met 'Reset' invoegen ('Alles uit')"));
    btnSerieSet = button(panActions, QStringLiteral("btnSerieSet"), QStringLiteral("Reeks Set"), QStringLiteral("Reeks met 'Set' invullen ('Alles aan', 'Paniekknop')"));
    btnSerieRol = button(panActions, QStringLiteral("btnSerieRol"), QStringLiteral("Reeks rolluiken"), QStringLiteral("Reeks van rolluiken of screens aansturen"));
    for (QPushButton *b : {btnSerieReset, btnSerieSet, btnSerieRol})
        av->addWidget(b);
    av->addStretch(1);
    side->addWidget(panActions, 1);
    connect(btnInsert, &QPushButton::clicked, this, [this] { InsertThroughPicker(); });
    connect(btnErase, &QPushButton::clicked, this, [this] { EraseLine(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { MoveUp(); });
    connect(btnDown, &QPushButton::clicked, this, [this] { MoveDown(); });
    connect(btnSec, &QPushButton::clicked, this, [this] { InsertWait(false); });
    connect(btnMin, &QPushButton::clicked, this, [this] { InsertWait(true); });
    // The second argument goes to the picker as SerieFunctVal: 16 for a reset series, 48 for a set
    // series and for the shutters.
    connect(btnSerieReset, &QPushButton::clicked, this, [this] { InsertThroughPicker(TPickRequest::StepperSeries, 16); });
    connect(btnSerieSet, &QPushButton::clicked, this, [this] { InsertThroughPicker(TPickRequest::StepperSeries, 48); });
    connect(btnSerieRol, &QPushButton::clicked, this, [this] { InsertThroughPicker(TPickRequest::StepperSeriesRol, 48); });

    panTest = named<QFrame>(rectArea, QStringLiteral("panTest"));
    panTest->setFrameShape(QFrame::StyledPanel);
    panTest->setFixedWidth(150);
    auto *tv = new QGridLayout(panTest);
    btnAskPos = button(panTest, QStringLiteral("btnAskPos"), QStringLiteral("Positie?"));
    btnAskTimer = button(panTest, QStringLiteral("btnAskTimer"), QStringLiteral("Timer?"));
    btnAskType = button(panTest, QStringLiteral("btnAskType"), QStringLiteral("Type?"));
    lblLoopPos = label(panTest, QStringLiteral("lblLoopPos"), QStringLiteral("..."));
    lblLoopTimer = label(panTest, QStringLiteral("lblLoopTimer"), QStringLiteral("..."));
    lblLoopType = label(panTest, QStringLiteral("lblLoopType"), QStringLiteral("..."));
    tv->addWidget(btnAskPos, 0, 0);
    tv->addWidget(lblLoopPos, 0, 1);
    tv->addWidget(btnAskTimer, 1, 0);
    tv->addWidget(lblLoopTimer, 1, 1);
    tv->addWidget(btnAskType, 2, 0);
    tv->addWidget(lblLoopType, 2, 1);
    side->addWidget(panTest);
    connect(btnAskPos, &QPushButton::clicked, this, [this] { AskPosition(); });
    connect(btnAskTimer, &QPushButton::clicked, this, [this] { AskTimer(); });
    connect(btnAskType, &QPushButton::clicked, this, [this] { AskType(); });
    mid->addLayout(side);
    area->addLayout(mid, 1);
    return pg;
}

QWidget *TframeStLogic::buildWizardPage()
{
    using namespace trv::ui;
    // On its stack before its controls are made: a page made whole and
    // then added is moved, and every control in it polished again.
    QWidget *pg = named<QWidget>(tcMain, QStringLiteral("tiWizard"));
    tcMain->addWidget(pg);
    auto *v = new QVBoxLayout(pg);
    tcWizard = named<QStackedWidget>(pg, QStringLiteral("tcWizard"));
    v->addWidget(tcWizard);

    // Step 1: the host.
    const logic::THostPage hosts = logic::BuildHostPage(tcWizard, QStringLiteral("Stap 1: Selecteer de host van de nieuwe functie"));
    // The controls are made by the shared helper and kept in members here, so that the rest of the
    // class can fill and read them.
    tiSelect = hosts.page;
    btnClose1 = hosts.close;
    lvNewFunct = hosts.hosts;
    lblSelectNote = hosts.note;
    lblFunctionsAvailable = hosts.available;
    const QFont tf = hosts.titleFont;
    tcWizard->addWidget(tiSelect);

    // Step 2: a new start command, or an existing software member.
    tiCreate = named<QWidget>(tcWizard, QStringLiteral("tiCreate"));
    auto *s2 = new QVBoxLayout(tiCreate);
    const logic::TStepRow step2 = logic::BuildStepRow(tiCreate, QStringLiteral("btnBack2"), QStringLiteral("lblStep2"),
                                                      QStringLiteral("Stap 2: het aanmaken van de functie"), tf,
                                                      QStringLiteral("btnClose2"), true);
    btnBack2 = step2.back;
    btnClose2 = step2.close;
    QPushButton *btnWizardHelp = step2.help;
    s2->addLayout(step2.row);
    lblManualChoise = label(tiCreate, QStringLiteral("lblManualChoise"));
    s2->addWidget(lblManualChoise);
    s2->addWidget(label(tiCreate, QStringLiteral("lblWay1"), QStringLiteral("1) Een nieuw startcommando aanmaken")));
    auto *nh = new QHBoxLayout;
    edNewFunct = lineEdit(tiCreate, QStringLiteral("edNewFunct"));
    edNewFunct->setMaxLength(50);
    edNewFunct->setFixedWidth(260);
    // Lets Return in the name field start the creation, through eventFilter.
    edNewFunct->installEventFilter(this);
    lblTextLength = label(tiCreate, QStringLiteral("lblTextLength"));
    btnCreate = button(tiCreate, QStringLiteral("btnCreate"), QStringLiteral("Aanmaken starten"));
    nh->addWidget(edNewFunct);
    nh->addWidget(lblTextLength, 1);
    nh->addWidget(btnCreate);
    s2->addLayout(nh);
    lblLongNote = label(tiCreate, QStringLiteral("lblLongNote"),
                        QStringLiteral("Deze tekst komst straks op je telefoon te staan. Daar is niet voldoende ruimte om lange teksten weer te geven!"));
    lblLongNote->setWordWrap(true);
    s2->addWidget(lblLongNote);
    s2->addWidget(label(tiCreate, QStringLiteral("lblOr"), QStringLiteral("OF")));
    auto *w2 = new QHBoxLayout;
    w2->addWidget(label(tiCreate, QStringLiteral("lblWay2"), QStringLiteral("2) Een bestaande SoftwareMember als commando gebruiken (geavanceerd)")));
    btnNext = button(tiCreate, QStringLiteral("btnNext"), QStringLiteral("Volgende"));
    w2->addWidget(btnNext);
    w2->addStretch(1);
    s2->addLayout(w2);
    btnManual = button(tiCreate, QStringLiteral("btnManual"), QStringLiteral("Zelf een locatie bepalen (geavanceerd)"));
    s2->addWidget(btnManual);
    s2->addStretch(1);
    tcWizard->addWidget(tiCreate);

    // Step 3: the existing software member.
    tiStartMember = named<QWidget>(tcWizard, QStringLiteral("tiStartMember"));
    auto *s3 = new QVBoxLayout(tiStartMember);
    const logic::TStepRow step3 = logic::BuildStepRow(tiStartMember, QStringLiteral("btnBack3"), QStringLiteral("lblStep3"),
                                                      QStringLiteral("Stap 3: kies het startcommando"), tf,
                                                      QStringLiteral("btnClose3"), false);
    btnBack3 = step3.back;
    btnClose3 = step3.close;
    s3->addLayout(step3.row);
    lvStartMembers = named<QListWidget>(tiStartMember, QStringLiteral("lvStartMembers"));
    lvStartMembers->setItemDelegate(new trv::ui::TwoLineItemDelegate(40, lvStartMembers));
    s3->addWidget(lvStartMembers, 1);
    tcWizard->addWidget(tiStartMember);

    // The back buttons leave the wizard just as the close buttons do; they do not go one step
    // back. Nothing has been stored by then, and OpenWizard sets the wizard up afresh the next
    // time.
    auto back = [this] { tcMain->setCurrentWidget(tiStLogic); };
    for (QPushButton *b : {btnClose1, btnClose2, btnClose3, btnBack2, btnBack3})
        connect(b, &QPushButton::clicked, this, back);
    // The host page is reached only through this button. OpenWizard opens on the second step with
    // the first free host already chosen.
    connect(btnManual, &QPushButton::clicked, this, [this] { showStep(tiSelect); });
    connect(btnWizardHelp, &QPushButton::clicked, this, [] { THelpFiles::ShowHelp(QStringLiteral("ToevoegenSt.html")); });
    // The item is null when the list is cleared. Moving through the list changes just the note,
    // which is shown for hosts other than SWC_4; the host itself is chosen by the click handler
    // below.
    connect(lvNewFunct, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *i) {
        if (i)
            lblSelectNote->setVisible(i->data(StVersionRole).toString() != QLatin1String("SWC_4"));
    });
    // Listens to the click and not to the change of row, because the first host is already the
    // current one when the page opens and clicking it must work too.
    connect(lvNewFunct, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) {
        if (!i)
            return;
        Choise = i->data(StMemberIdRole).toString();
        lblManualChoise->setText(QStringLiteral("Host: ") + i->text());
        showStep(tiCreate);
    });
    connect(edNewFunct, &QLineEdit::textChanged, this, [this] { newNameEdited(); });
    connect(btnCreate, &QPushButton::clicked, this, [this] { CreateNewStartCommand(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { ListStartMembers(); });
    connect(lvStartMembers, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) {
        if (i)
            CreateStepMachine(i->data(StMemberIdRole).toString());
    });
    return pg;
}

void TframeStLogic::CreateTheForm()
{
    tcMain->setCurrentWidget(tiStLogic);
    lblLongNote->hide();
    lblSelectNote->hide();
    lblOrigin->setText(QStringLiteral("StappenAutomaten"));
    panTest->hide();
}

// ---------------------------------------------------------------------------
// The block

bool TframeStLogic::swc() const
{
    return text(SharedMembers(), "VERSION").left(3) == QLatin1String("SWC");
}

QString TframeStLogic::flagField() const
{
    return swc() ? QStringLiteral("PARAM11") : QStringLiteral("PARAM12");
}

bool TframeStLogic::SelectStepDataSet()
{
    const bool s = swc();
    StBeginActionNr = s ? 42 : 65;
    StEndActionNr = s ? 122 : 96;
    btnTestFunctions->setVisible(s);
    btnStartLoop->setVisible(s);
    combCyclusType->setVisible(!s);
    if (!s)
        panTest->hide();
    return logic::TLogicLines::Select(logic::TFunction::Step, s ? logic::THost::SWC : logic::THost::P1,
                                      page.Where(QStringLiteral("SelectStepDataSet")))
           != nullptr;
}

bool TframeStLogic::goToLine(int actionNr)
{
    trv::DataSet *ds = sel();
    return ds && ds->active() && ds->locate(QStringLiteral("ACTIONNR"), {actionNr});
}

void TframeStLogic::clearSelection()
{
    grdLoop->clearSelection();
    // Clearing the selection leaves the current cell in place. SelectGridRow skips selecting a row
    // that is already current, so a leftover cell would keep that row from being highlighted
    // again.
    grdLoop->setCurrentCell(-1, -1);
}

// Redraws the start line and the steps from the tables, then puts both the dataset cursor and the
// grid on FLoopLine. The walk over the lines moves the shared cursor, so callers that need a
// certain line afterwards must locate it again.
void TframeStLogic::Refill()
{
    page.Guard(QStringLiteral("Refill"), [&] {
        // While this lives, setting the check boxes and the cycle box does not pass for a user's
        // change; without it, drawing a host would store and send its lines.
        const TLoadingScope loading(Loading);
        trv::DataSet *m = SharedMembers();
        // Without a member, a chosen host or a line table the grid is emptied, and its width is
        // still worked out from the titles.
        if (!m || !m->active() || m->isEmpty() || !lvSelect->currentItem() || !SelectStepDataSet()) {
            grdLoop->setRowCount(0);
            sizeLoopColumns(grdLoop);
            return;
        }
        trv::DataSet *ds = sel();
        cbParameter11->setChecked(number(m, swc() ? "PARAM11" : "PARAM12") != 0);
        lblHost->setText(trv::promptText(QStringLiteral("Host: %1.%2")).arg(text(m, "GROUP"), text(m, "ADDRESS")));
        grdLoop->clearContents();
        // One row more than there are steps, so that a row index equals its step number. Row 0
        // belongs to the start line, which is shown above the grid, and gets no cells.
        grdLoop->setRowCount(steps() + 1);
        TMainNavigation *n = nav();
        // Without a main window the boxes are shown.
        const bool showBoxes = !n || n->HideShowCheckBoxes();
        bool offWithTarget = false;
        // With a target the start line shows its text with the change and delete buttons; without
        // one only the add button remains. A block that has no start line at all is shown like an
        // empty one.
        if (goToStartLine()) {
            cb1->setChecked(number(ds, "ON_OFF") != 0);
            const QString detail = DataModuleKVS->DisplayDetailTexts(!swc(), false);
            lblDetail1->setText(detail.isEmpty() ? QString() : detail + QLatin1Char(' '));
            const bool has = !text(ds, "ACTIONID").isEmpty();
            cb1->setVisible(has && showBoxes);
            imgAdd1->setVisible(!has);
            lblDetail1->setVisible(has);
            imgChange1->setVisible(has);
            imgDelete1->setVisible(has);
            if (has && !swc())
                combCyclusType->setCurrentIndex(number(ds, "FUNCTION") != 0 ? 1 : 0);
        } else {
            cb1->hide();
            lblDetail1->clear();
            lblDetail1->hide();
            imgChange1->hide();
            imgDelete1->hide();
            imgAdd1->show();
        }
        const int rows = ds->recordCount();
        ds->first();
        for (int i = 0; i < rows && !ds->eof(); ++i, ds->next()) {
            const int nr = number(ds, "ACTIONNR");
            const int row = nr - StBeginActionNr;
            if (row < 1 || row > steps())
                continue;
            const bool on = number(ds, "ON_OFF") != 0;
            const bool empty = text(ds, "ACTIONID").isEmpty();
            // An empty line keeps its number but shows no group and address.
            const QString cells[] = {text(ds, "AActionNr") + QLatin1Char(')'), empty ? QString() : text(ds, "Agr"),
                                     empty ? QString() : text(ds, "Aad"),
                                     text(ds, "AName"), text(ds, "Afct"), on ? QStringLiteral("1") : QStringLiteral("0"),
                                     QString::number(nr)};
            for (int c = 0; c < 7; ++c)
                grdLoop->setItem(row, c, new QTableWidgetItem(cells[c]));
            // Remembers that a line with a target is switched off, so that the on/off column is
            // shown even when the boxes are hidden; the user could not tell otherwise why a step
            // is passed over.
            if (!on && !text(ds, "ACTIONID").isEmpty())
                offWithTarget = true;
        }
        // A series may have written the last line: the selection stays on it.
        if (FLoopLine > steps())
            FLoopLine = steps();
        // Below 1 the start line is meant: the cursor goes there, no row is selected and the step
        // buttons are disabled.
        if (FLoopLine < 1) {
            goToStartLine();
            panActions->setEnabled(false);
            clearSelection();
        } else {
            // The loop above left the cursor at its end. It is put back on the selected step
            // before updateActionButtons reads the current line.
            goToLine(StBeginActionNr + FLoopLine);
            grdLoop->selectRow(FLoopLine);
            panActions->setEnabled(true);
            updateActionButtons();
        }
        grdLoop->setColumnHidden(ColOnOff, !(showBoxes || offWithTarget));
        sizeLoopColumns(grdLoop);
        // Answers shown for an earlier host or an earlier state of the lines no longer hold after
        // a redraw.
        for (QLabel *l : {lblLoopPos, lblLoopTimer, lblLoopType})
            l->setText(QStringLiteral("..."));
        // Keeps rows above the selection in view: step 40 puts row 15 at the top, while step 10
        // scrolls to row 1.
        const int top = FLoopLine < 25 ? 1 : FLoopLine - 25;
        if (QTableWidgetItem *it = grdLoop->item(top, 0))
            grdLoop->scrollToItem(it, QAbstractItemView::PositionAtTop);
    });
}

// ---------------------------------------------------------------------------
// Showing and the lists

void TframeStLogic::ActivateTheForm()
{
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        // The line tables may still be closed at this point; each is opened only when needed.
        if (!DataModuleKVS->cdsSWC->active())
            TOpenDataSets::OpenForScreen(QStringLiteral("SWC"));
        if (!DataModuleKVS->cdsOldLogic->active())
            TOpenDataSets::OpenForScreen(QStringLiteral("OldLogic"));
        DataModuleKVS->RetForm = QStringLiteral("StLogic");
        TframeInsertMember::StepEditor = this;
        tcMain->setCurrentWidget(tiStLogic);
        // Tested before the finished pick, since FDoRefill is raised in both cases and a cancelled
        // pick must send nothing to the module.
        if (FDoRefill && m_pick.Cancelled()) {
            // Closed without a choice: the line gets back what it had, the
            // flag stays as it was, nothing goes to the module.
            FDoRefill = false;
            m_pick.Restore(page.Where(QStringLiteral("ActivateTheForm")));
            SelectStepDataSet();
        } else if (FDoRefill) {
            // Back from the picker: program what it wrote, the block's last
            // line included, and the member's flag that it has a step
            // machine with the parameters.
            FDoRefill = false;
            // The pick went through, so the remembered values must not be put back by a later
            // return.
            m_pick.Forget();
            markActive();
            // A function of more lines than one (a data word and its
            // command) ends past FEndInsert: its last line written.
            int lastWritten = 0;
            if (SelectStepDataSet() && goToLine(BeginInsert)) {
                trv::DataSet *ds = sel();
                // Only lines written since PickedAt, the count taken just before the picker
                // opened, and only those in this host's table count. Lines written for an earlier
                // pick or in another table would stretch the range.
                if (TframeInsertMember *picker = TframeInsertMember::Instance())
                    for (const auto &w : picker->WrittenSince(PickedAt))
                        if (w.ds == ds)
                            lastWritten = std::max(lastWritten, w.line);
                const int last = std::max(FEndInsert, lastWritten);
                for (;;) {
                    if (number(ds, "ACTIONNR") > last)
                        break;
                    // Hides the outer last from here on; the test above still compares with the
                    // line number. Asking before the send whether this is the final record lets
                    // that record be programmed too, without stepping past the end.
                    const bool last = ds->recNo() >= ds->recordCount();
                    dmBusConnection->ProgramALine(false);
                    if (last)
                        break;
                    ds->next();
                }
                // Sent once, after the lines, and takes along the flag that markActive stored.
                dmBusConnection->SendParameters();
            }
            if (FEndInsert > BeginInsert)
                FLoopLine = FEndInsert - StBeginActionNr;
            else
                FLoopLine += std::max(1, lastWritten - BeginInsert + 1); // past every line written
        } else if (frameSearchReturn.RFSearch) {
            // Selecting the found host makes no signal do its work, so SelectHost is called by
            // hand. ReturnValue is an absolute line number and is turned into a step: 47 becomes 5
            // for an SWC host.
            SelectStepDataSet();
            FillHostList();
            selectItemOf(ZavCStuff::instance().SelectedMember);
            SelectHost();
            FLoopLine = frameSearchReturn.ReturnValue - StBeginActionNr;
        } else {
            FillHostList();
            SelectHost();
        }
        Refill();
    });
}

// Selects the host with this id without triggering the row handler. An empty or unknown id selects
// the first host, and an empty list selects nothing. Callers follow with SelectHost to make the
// choice take effect.
void TframeStLogic::selectItemOf(const QString &memberId)
{
    // Put back at the end instead of simply cleared, so a caller that is itself filling the list
    // stays silent.
    const bool was = m_filling;
    m_filling = true;
    int at = lvSelect->count() > 0 ? 0 : -1;
    for (int i = 0; i < lvSelect->count(); ++i)
        if (!memberId.isEmpty() && lvSelect->item(i)->data(StMemberIdRole).toString() == memberId)
            at = i;
    lvSelect->setCurrentRow(at);
    m_filling = was;
}

TframeStLogic::THostLines TframeStLogic::HostLines()
{
    // Private cursors, each table walked once: the shared members and lines
    // keep their places, and a clone of the members sees a start member made
    // moments ago too. Of two start lines of a host the first in the table's
    // order counts, as a search from its start finds it.
    THostLines look;
    std::unique_ptr<trv::DataSet> m = DataModuleKVS->cdsMembers->clone(true);
    for (m->first(); !m->eof(); m->next()) {
        const QString id = m->fieldByName(QStringLiteral("MEMBERID")).asString();
        if (!look.members.contains(id))
            look.members.insert(id, {m->fieldByName(QStringLiteral("NAME")).asString(),
                                     m->fieldByName(QStringLiteral("CYCLUSTEXT")).asString(),
                                     m->fieldByName(QStringLiteral("VERSION")).asString().startsWith(QLatin1String("SWC"))});
    }
    // Maps each host to the target of its start line. A table that is closed leaves the map empty,
    // and HostText then falls back on the host's own text.
    auto starts = [](trv::DataSet *lines, int startLine, QHash<QString, QString> &into) {
        if (!lines || !lines->active())
            return;
        std::unique_ptr<trv::DataSet> l = lines->clone(true);
        // Only start lines pass, so the walk costs one row per host instead of the whole block.
        l->setFilter(QStringLiteral("ACTIONNR = %1").arg(startLine));
        l->setFiltered(true);
        for (l->first(); !l->eof(); l->next()) {
            const QString host = l->fieldByName(QStringLiteral("MEMBERID")).asString();
            if (!into.contains(host))
                into.insert(host, l->fieldByName(QStringLiteral("ACTIONID")).asString());
        }
    };
    // The start line number differs per table, 42 here and 65 in the other, the same values that
    // SelectStepDataSet sets.
    starts(DataModuleKVS->cdsSWC, 42, look.swcStarts);
    starts(DataModuleKVS->cdsOldLogic, 65, look.oldStarts);
    return look;
}

// A step machine is called after the member that starts it. Without a start member, or when that
// member no longer exists, the host's CYCLUSTEXT is used. An id that is not among the members
// gives the fixed no-name text.
QString TframeStLogic::HostText(const QString &hostId, const THostLines &look)
{
    const auto host = look.members.constFind(hostId);
    if (host == look.members.constEnd())
        return kNoName;
    // The version decides which map is asked; looking in the wrong one would find no start member
    // and show the fallback text.
    const QString start = (host->swc ? look.swcStarts : look.oldStarts).value(hostId);
    QString result;
    const auto named = start.isEmpty() ? look.members.constEnd() : look.members.constFind(start);
    if (named != look.members.constEnd())
        result = named->name;
    else
        result = host->cyclusText;
    if (!host->swc)
        result += kP1Suffix;
    return result.isEmpty() ? kNoName : result;
}

// Reads all members and start lines for one single name. Inside a loop, call HostLines once and
// use the other overload.
QString TframeStLogic::HostText(const QString &hostId)
{
    return HostText(hostId, HostLines());
}

// Rebuilds the list through a private cursor, so the shared one keeps its place, and then selects
// SelectedMember again, or the first host when that one has gone from the list.
void TframeStLogic::FillHostList()
{
    page.Guard(QStringLiteral("FillHostList"), [&] {
        // Clearing and adding items changes the current row; without the flag each such change
        // would select a host and redraw the grid.
        m_filling = true;
        lvSelect->setUpdatesEnabled(false);
        lvSelect->clear();
        // The start lines and names read once for the whole list: a cursor
        // on a line table of 100,000 rows made per host cost a sort of the
        // table each.
        const THostLines look = HostLines();
        std::unique_ptr<trv::DataSet> c = SharedMembers()->clone(false);
        c->setFiltered(false);
        c->setFilter(kHostFilter);
        c->setFiltered(true);
        for (c->first(); !c->eof(); c->next()) {
            const QString id = c->fieldByName(QStringLiteral("MEMBERID")).asString();
            auto *item = new QListWidgetItem(HostText(id, look), lvSelect);
            // Id and version travel with the item, and the detail line shows the address and the
            // id, as in "3.12  id" for group 3 and address 12.
            item->setData(StMemberIdRole, id);
            item->setData(StVersionRole, c->fieldByName(QStringLiteral("VERSION")).asString());
            item->setData(trv::ui::TwoLineItemDelegate::DetailRole,
                          c->fieldByName(QStringLiteral("GROUP")).asString() + QLatin1Char('.')
                              + c->fieldByName(QStringLiteral("ADDRESS")).asString() + QStringLiteral("  ") + id);
        }
        lvSelect->setUpdatesEnabled(true);
        m_filling = false;
        selectItemOf(SelectedMember);
    });
    // Repeated outside the guarded body, so the list paints and reacts again when the filling
    // broke off half-way.
    lvSelect->setUpdatesEnabled(true);
    m_filling = false;
}

// Makes the list's current item the selected member, here and in the shared ZavCStuff, moves the
// members cursor to it and selects its lines. It does not draw the steps; Refill follows for that.
void TframeStLogic::SelectHost()
{
    QListWidgetItem *item = lvSelect->currentItem();
    if (!item) {
        rectArea->setEnabled(false);
        grdLoop->setRowCount(0);
        return;
    }
    SelectedMember = item->data(StMemberIdRole).toString();
    ZavCStuff::instance().SelectedMember = SelectedMember;
    if (TMainNavigation *n = nav())
        n->LocateTheMember();
    // The id is compared after the search because the cursor may still stand on another member,
    // whose parameters and lines would then be edited under this host's name.
    if (text(SharedMembers(), "MEMBERID") != SelectedMember) {
        // Gone since the list was filled.
        trv::logError(page.Where(QStringLiteral("SelectHost")), QStringLiteral("member %1 not found").arg(SelectedMember));
        rectArea->setEnabled(false);
        grdLoop->setRowCount(0);
        return;
    }
    rectArea->setEnabled(true);
    SelectStepDataSet();
}

// ---------------------------------------------------------------------------
// The creation wizard

void TframeStLogic::showStep(QWidget *step)
{
    tcWizard->setCurrentWidget(step);
}

void TframeStLogic::FillFreeHosts()
{
    page.Guard(QStringLiteral("FillFreeHosts"), [&] {
        // The order of the filters matters to OpenWizard, which proposes the first host in the
        // list.
        logic::FillFreeHosts(lvNewFunct, {kFreeStages[0], kFreeStages[1], kFreeStages[2]});
        lblFunctionsAvailable->setText(QStringLiteral("Nog ") + QString::number(lvNewFunct->count())
                                       + QStringLiteral(" lege StappenAutomaten beschikbaar"));
    });
}

// Prepares the wizard with the first free host and opens it on the naming step. Without a free
// host it returns to the step page and says so.
void TframeStLogic::OpenWizard()
{
    edNewFunct->clear();
    FillFreeHosts();
    tcMain->setCurrentWidget(tiWizard);
    edNewFunct->setFocus();
    // Clearing a field that was already empty sends no change signal, so newNameEdited would not
    // run; the button is disabled here in any case.
    btnCreate->setEnabled(false);
    if (lvNewFunct->count() == 0) {
        tcMain->setCurrentWidget(tiStLogic);
        trv::prompts().message(kNoFreeHost);
        return;
    }
    QListWidgetItem *first = lvNewFunct->item(0);
    lvNewFunct->setCurrentRow(0);
    // Making a row current in code is not a click, so the handler that sets Choise does not run
    // and the host is recorded here.
    Choise = first->data(StMemberIdRole).toString();
    lblManualChoise->setText(QStringLiteral("Host: ") + first->text());
    showStep(tiCreate);
}

void TframeStLogic::newNameEdited()
{
    // The name becomes a member's name: characters a member name cannot
    // hold are refused, not only warned about.
    btnCreate->setEnabled(logic::ShowNameLength(edNewFunct->text(), lblTextLength, lblLongNote));
}

// Makes a new start member with the typed name and hands it to CreateStepMachine, which ties it to
// the host in Choise.
void TframeStLogic::CreateNewStartCommand()
{
    // Return in the name field calls this method directly, without the button, so a name that
    // disabled the button has to be stopped here.
    if (!btnCreate->isEnabled())
        return;
    const QString name = edNewFunct->text();
    if (name.isEmpty() || !ZavCStuff::ValidString(name, QStringLiteral("MemberName"))) {
        trv::prompts().message(kBadName);
        return;
    }
    page.Guard(QStringLiteral("btnCreateClick"), [&] {
        // The host must still be there before a start member is made for it.
        std::unique_ptr<trv::DataSet> hosts = SharedMembers()->clone(true);
        if (Choise.isEmpty() || !hosts->locate(QStringLiteral("MEMBERID"), {Choise})) {
            trv::logError(page.Where(QStringLiteral("btnCreateClick")), QStringLiteral("host not found: ") + Choise);
            tcMain->setCurrentWidget(tiStLogic);
            return;
        }
        // An empty id means that no member was made. Going on would store a start line without a
        // target.
        const QString id = DataModuleKVS->CreateANewVirtM(name, false, 10);
        if (id.isEmpty()) {
            trv::logError(page.Where(QStringLiteral("btnCreateClick")), QStringLiteral("no start member made for ") + name);
            tcMain->setCurrentWidget(tiStLogic);
            return;
        }
        CreateStepMachine(id);
    });
}

// Offers the existing VirtM members as start command. The item texts are names, but the choice is
// passed on by id.
void TframeStLogic::ListStartMembers()
{
    page.Guard(QStringLiteral("btnNextClick"), [&] {
        lvStartMembers->clear();
        // Start members of SWC step machines are not offered again.
        QSet<QString> used;
        // With the SWC table closed nothing is known about used start members, and the full list
        // is offered.
        if (DataModuleKVS->cdsSWC->active()) {
            std::unique_ptr<trv::DataSet> l = DataModuleKVS->cdsSWC->clone(true);
            l->setFilter(QStringLiteral("ActionNr = 42"));
            l->setFiltered(true);
            for (l->first(); !l->eof(); l->next())
                used.insert(l->fieldByName(QStringLiteral("ACTIONID")).asString());
        }
        std::unique_ptr<trv::DataSet> c = SharedMembers()->clone(false);
        c->setFiltered(false);
        c->setFilter(QStringLiteral("Version='VirtM*'"));
        c->setFiltered(true);
        for (c->first(); !c->eof(); c->next()) {
            const QString id = c->fieldByName(QStringLiteral("MEMBERID")).asString();
            if (used.contains(id))
                continue;
            auto *item = new QListWidgetItem(c->fieldByName(QStringLiteral("NAME")).asString(), lvStartMembers);
            item->setData(StMemberIdRole, id);
            item->setData(trv::ui::TwoLineItemDelegate::DetailRole,
                          c->fieldByName(QStringLiteral("GROUP")).asString() + QLatin1Char('.')
                              + c->fieldByName(QStringLiteral("ADDRESS")).asString());
        }
        showStep(tiStartMember);
    });
}

// Turns the host in Choise into a step machine: sets its active flag, fills the start line with
// the given member, sends both and shows the new host at step 1. Both wizard routes end here.
void TframeStLogic::CreateStepMachine(const QString &startMemberId)
{
    page.Guard(QStringLiteral("CreateStepMachine"), [&] {
        trv::DataSet *m = SharedMembers();
        // A filter on the shared members could hide the host from the search below.
        m->setFiltered(false);
        if (Choise.isEmpty() || !m->locate(QStringLiteral("MEMBERID"), {Choise})) {
            trv::logError(page.Where(QStringLiteral("CreateStepMachine")), QStringLiteral("host not found: ") + Choise);
            tcMain->setCurrentWidget(tiStLogic);
            return;
        }
        // Must follow the search above, since the kind of host, and so its table and line range,
        // is read from the member the cursor stands on. All of this is checked before anything is
        // stored.
        if (!SelectStepDataSet() || sel()->isEmpty() || !goToStartLine()) {
            tcMain->setCurrentWidget(tiStLogic);
            trv::prompts().message(kStIncomplete);
            return;
        }
        const bool s = swc();
        if (!page.Edit(m, QStringLiteral("CreateStepMachine"), [&] { m->fieldByName(flagField()).setAsInteger(-1); }))
            return;
        trv::DataSet *ds = sel();
        // The start line is located again after the member was stored, so the values cannot land
        // on another line.
        if (!goToStartLine()
            || !page.Edit(ds, QStringLiteral("CreateStepMachine"), [&] {
                   ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(s ? 48 : 0);
                   ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(startMemberId);
                   ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
               }))
            return;
        dmBusConnection->ProgramALine(false);
        dmBusConnection->SendParameters();
        tcMain->setCurrentWidget(tiStLogic);
        // Set before the list is filled, because FillHostList selects this member again. The flag
        // stored above is what lets the host pass the list's filter.
        SelectedMember = Choise;
        FillHostList();
        selectItemOf(Choise);
        FLoopLine = 1;
        // The selection was made silently, so the new host still has to be made the current one.
        SelectHost();
        Refill();
    });
}

// Empties the lines, the text and the active flag of the chosen host after a confirmation. The
// host member itself stays and becomes free for the wizard again. The module is told only after
// everything has been stored.
void TframeStLogic::DeleteStepMachine()
{
    page.Guard(QStringLiteral("btnDeleteFunctionClick"), [&] {
        QListWidgetItem *item = lvSelect->currentItem();
        if (!item)
            return;
        ZavCStuff::instance().SelectedMember = SelectedMember;
        if (TMainNavigation *n = nav())
            n->LocateTheMember();
        // The question below names the item in the list, so the cursor must stand on that same
        // member before anything may be cleared.
        if (text(SharedMembers(), "MEMBERID") != SelectedMember) {
            trv::logError(page.Where(QStringLiteral("btnDeleteFunctionClick")), QStringLiteral("member %1 not found").arg(SelectedMember));
            return;
        }
        const QString q = QStringLiteral("Ben je zeker dat je de StappenAutomaat: ") + QLatin1Char('\r') + QLatin1Char('"')
                          + item->text() + QLatin1Char('"') + QStringLiteral("\rwil wissen.\rAlle gegevens worden gewist in de software en in de module!");
        if (!yes(q))
            return;
        // Null when the host has no line table that can be selected; then only the text and the
        // flag are cleared.
        trv::DataSet *ds = SelectStepDataSet() ? sel() : nullptr;
        trv::DataSet *m = SharedMembers();
        const QString flag = flagField();
        // The steps, the text and the flag are stored together before the
        // module hears of any of it.
        const bool stored = page.StoreTogether(QStringLiteral("btnDeleteFunctionClick"), [&] {
            if (ds)
                linesclearing::ClearAll(*ds);
            // The cursor may have moved while the lines were cleared. Throwing makes the whole
            // store fail, so the lines are not cleared without the flag.
            if (text(m, "MEMBERID") != SelectedMember && !m->locate(QStringLiteral("MEMBERID"), {SelectedMember}))
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("member %1 not found").arg(SelectedMember));
            page.Edit(m, QStringLiteral("btnDeleteFunctionClick"), [&] {
                m->fieldByName(QStringLiteral("CYCLUSTEXT")).setAsString(QString());
                m->fieldByName(flag).setAsInteger(0);
            });
        });
        // Nothing is sent after a failed store; the redraw shows what the tables hold.
        if (!stored) {
            Refill();
            return;
        }
        // Selected again and compared, so that the cleared lines are sent only when the current
        // table is still the one that was cleared.
        if (ds && SelectStepDataSet() && sel() == ds)
            linesclearing::SendAllCleared(*ds);
        dmBusConnection->SendParameters();
        // With text and flag empty the host no longer passes the filter. The selection falls to
        // the first host, and SelectHost makes that one current.
        FillHostList();
        SelectHost();
        Refill();
    });
}

// ---------------------------------------------------------------------------
// The start command

void TframeStLogic::AddStartCommand()
{
    page.Guard(QStringLiteral("imgAdd1Click"), [&] {
        const bool have = SelectStepDataSet();
        if (!have || !DataModuleKVS->IsDataSetComplete()) {
            trv::prompts().message(kStIncomplete);
            return;
        }
        TframeInsertMember *picker = TframeInsertMember::Instance();
        if (!picker) {
            trv::logError(page.Where(QStringLiteral("imgAdd1Click")), QStringLiteral("the action-target picker is not there"));
            return;
        }
        DataModuleKVS->RetForm = QStringLiteral("StLogic");
        const bool s = swc();
        trv::DataSet *ds = sel();
        if (!goToStartLine())
            return;
        // Taken before the edit below changes these fields, so that a cancelled pick can put the
        // old values back.
        m_pick.Remember({"ON_OFF", "FUNCTION"});
        if (!page.Edit(ds, QStringLiteral("imgAdd1Click"), [&] {
                ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
                ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(s ? 48 : 0);
            })) {
            // The edit did not go through, so there is nothing to restore later.
            m_pick.Forget();
            return;
        }
        // The start line has just been stored with function 0, the single run. The box follows
        // under Loading, so that CycleTypeChanged does not store and send the line a second time.
        if (!s) {
            const TLoadingScope loading(Loading);
            combCyclusType->setCurrentIndex(0);
        }
        FDoRefill = true;
        // Begin and end are both the start line, so the return programs that line and whatever the
        // picker recorded after it.
        BeginInsert = FEndInsert = StBeginActionNr;
        PickedAt = picker->LinesWritten();
        picker->Pick(TPickRequest::GotoRetVal22);
    });
}

void TframeStLogic::RemoveStartCommand()
{
    page.Guard(QStringLiteral("imgDelete1Click"), [&] {
        if (!SelectStepDataSet() || !goToStartLine())
            return;
        dmBusConnection->ClearADataLine(false, true, false);
        Refill();
    });
}

void TframeStLogic::launchSearch(const QString &target)
{
    logic::ShowTarget(target, false);
}

// Stores and sends the start line's on/off state after a click on its box, and shows the target
// meanwhile.
void TframeStLogic::StartLineChecked()
{
    if (Loading)
        return;
    page.Guard(QStringLiteral("cb1Change"), [&] {
        logic::Highlight(lblDetail1, true);
        if (!SelectStepDataSet() || !goToStartLine())
            return;
        clearSelection();
        trv::DataSet *ds = sel();
        launchSearch(text(ds, "ACTIONID"));
        // The search may have moved the shared cursors.
        if (!SelectStepDataSet() || !goToStartLine())
            return;
        ds = sel();
        // Read after the search and from the box, which holds the user's wish; the line still
        // holds the old value. On is stored as -1 and off as 0.
        const bool on = cb1->isChecked();
        if (page.Edit(ds, QStringLiteral("cb1Change"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(on ? -1 : 0); }))
            dmBusConnection->ProgramALine(false);
    });
}

void TframeStLogic::StartTextClicked(bool twice)
{
    page.Guard(QStringLiteral("lblDetail1Click"), [&] {
        logic::Highlight(lblDetail1, true);
        if (!SelectStepDataSet() || !goToStartLine())
            return;
        clearSelection();
        logic::ShowTarget(text(sel(), "ACTIONID"), twice);
    });
}

void TframeStLogic::CycleTypeChanged()
{
    // Drawing the block sets the box from the line; that writes nothing (a
    // switched-off start line would otherwise be switched on by looking).
    if (Loading)
        return;
    page.Guard(QStringLiteral("combCyclusTypeChange"), [&] {
        if (!SelectStepDataSet() || !goToStartLine())
            return;
        trv::DataSet *ds = sel();
        // Index 1, the continuous cycle, is stored as 48 and the single run as 0. Refill reads any
        // value but 0 as continuous.
        const int f = combCyclusType->currentIndex() == 1 ? 48 : 0;
        if (!page.Edit(ds, QStringLiteral("combCyclusTypeChange"), [&] {
                ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(f);
                ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
            }))
            return;
        dmBusConnection->ProgramALine(false);
        dmBusConnection->SendParameters();
    });
}

// Sends the start member's address with the function added to its group, and stores nothing: group
// 3 with function 48 goes out as 51. A start line without a target sends nothing.
void TframeStLogic::SendStartWord(int function)
{
    page.Guard(QStringLiteral("btnStartClick"), [&] {
        logic::Highlight(lblDetail1, true);
        if (!SelectStepDataSet() || !goToStartLine())
            return;
        trv::DataSet *ds = sel();
        if (text(ds, "ACTIONID").isEmpty())
            return;
        dmBusConnection->SendData(number(ds, "Aad"), number(ds, "Agr") + function, true);
    });
}

// ---------------------------------------------------------------------------
// The step lines

void TframeStLogic::updateActionButtons()
{
    const int row = FLoopLine;
    // Step 80 is the last of an SWC block, where inserting is switched off. A block of 31 steps
    // never reaches this limit.
    btnInsert->setEnabled(row < 80);
    // Down stops at the last step and up starts from step 2, since moving step 1 up would
    // overwrite the start line.
    btnDown->setEnabled(row < steps());
    btnUp->setEnabled(row > 1);
    // Only a wait line has a time left to ask for; its target begins with PAUZE. The dataset must
    // already stand on the selected line.
    btnAskTimer->setEnabled(text(sel(), "ACTIONID").startsWith(QLatin1String("PAUZE")));
}

// Selects a step, shows its target and only then makes it the current one in FLoopLine. A click on
// row 0 or outside the steps disables the step buttons and leaves FLoopLine as it was.
void TframeStLogic::SelectGridRow(int row)
{
    page.Guard(QStringLiteral("grdLoopSelectCell"), [&] {
        if (row < 1 || row > steps()) {
            panActions->setEnabled(false);
            btnAskTimer->setEnabled(text(sel(), "ACTIONID").startsWith(QLatin1String("PAUZE")));
            return;
        }
        panActions->setEnabled(true);
        if (grdLoop->currentRow() != row)
            grdLoop->selectRow(row);
        logic::Highlight(lblDetail1, false);
        QTableWidgetItem *lineItem = grdLoop->item(row, ColLine);
        // The row's own line number is used when it has one. A row without a stored line has no
        // cell, and the number is calculated instead: row 5 gives 47 for an SWC host.
        const int line = lineItem ? lineItem->text().toInt() : StBeginActionNr + row;
        if (!SelectStepDataSet() || !goToLine(line))
            return;
        launchSearch(text(sel(), "ACTIONID"));
        // The search may have moved the shared cursors.
        SelectStepDataSet();
        goToLine(line);
        FLoopLine = row;
        updateActionButtons();
    });
}

// Opens the picker for the selected step, for a single member or for a series. The line is
// switched on and given its default function beforehand; its old values are kept for a cancelled
// pick.
void TframeStLogic::InsertThroughPicker(TPickRequest request, int serieFunctVal)
{
    page.Guard(QStringLiteral("btnInsertClick"), [&] {
        if (FLoopLine < 1)
            return;
        const bool have = SelectStepDataSet();
        if (!have || !DataModuleKVS->IsDataSetComplete()) {
            trv::prompts().message(kStIncomplete);
            return;
        }
        TframeInsertMember *picker = TframeInsertMember::Instance();
        if (!picker) {
            trv::logError(page.Where(QStringLiteral("btnInsertClick")), QStringLiteral("the action-target picker is not there"));
            return;
        }
        const int line = StBeginActionNr + FLoopLine;
        if (!goToLine(line))
            return;
        DataModuleKVS->RetForm = QStringLiteral("StLogic");
        const bool s = swc();
        trv::DataSet *ds = sel();
        // Has to come before the edit, or the new values would be remembered as the old ones.
        m_pick.Remember({"ON_OFF", "FUNCTION"});
        if (!page.Edit(ds, QStringLiteral("btnInsertClick"), [&] {
                ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
                ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(s ? 48 : 0);
            })) {
            m_pick.Forget();
            return;
        }
        FDoRefill = true;
        BeginInsert = FEndInsert = line;
        // The picker's count of written lines at this moment; on return, anything beyond it
        // belongs to this pick.
        PickedAt = picker->LinesWritten();
        TPickOptions options;
        options.SerieFunctVal = serieFunctVal;
        picker->Pick(request, 1, options);
    });
}

// Writes a wait into the selected step. The unit is the digit after PAUZE and the count follows
// it: 30 seconds on an SWC host is stored as PAUZE130, and 5 minutes on the other kind as PAUZE95.
void TframeStLogic::InsertWait(bool minutes)
{
    page.Guard(QStringLiteral("btnSecClick"), [&] {
        if (FLoopLine < 1)
            return;
        bool ok = false;
        // Text that is no number sets ok to false, and 0 or 255 fails the range; each gives the
        // same message and leaves the line alone.
        const int count = cbeWait->currentText().trimmed().toInt(&ok);
        if (!ok || count < 1 || count > 254) {
            trv::prompts().message(kBadWait);
            return;
        }
        if (!SelectStepDataSet() || !goToLine(StBeginActionNr + FLoopLine))
            return;
        const bool s = swc();
        const QString prefix = s ? (minutes ? QStringLiteral("PAUZE2") : QStringLiteral("PAUZE1"))
                                 : (minutes ? QStringLiteral("PAUZE9") : QStringLiteral("PAUZE8"));
        trv::DataSet *ds = sel();
        if (!page.Edit(ds, QStringLiteral("btnSecClick"), [&] {
                ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(prefix + QString::number(count));
                ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(s ? 0 : 224);
                ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
            }))
            return;
        dmBusConnection->ProgramALine(true);
        dmBusConnection->SendParameters();
        // Moves on to the next step, so that repeated inserts fill successive lines. Refill holds
        // it at the last step.
        FLoopLine += 1;
        Refill();
    });
}

void TframeStLogic::EraseLine()
{
    page.Guard(QStringLiteral("btnEraseClick"), [&] {
        if (!SelectStepDataSet())
            return;
        // Step 1 is the lowest that can be erased here, which keeps the start line out of reach;
        // that one has its own button.
        const int line = StBeginActionNr + std::max(FLoopLine, 1);
        if (!goToLine(line))
            return;
        dmBusConnection->ClearADataLine(false, true, false);
        FLoopLine += 1;
        Refill();
    });
}

// Flips the on/off state of a step, stores it and sends the line. The target stays as it is.
void TframeStLogic::SwitchLine(int row)
{
    page.Guard(QStringLiteral("grdLoopDblClick"), [&] {
        if (row < 1 || row > steps() || !SelectStepDataSet() || !goToLine(StBeginActionNr + row))
            return;
        trv::DataSet *ds = sel();
        const bool wasOn = number(ds, "ON_OFF") != 0;
        if (!page.Edit(ds, QStringLiteral("grdLoopDblClick"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(wasOn ? 0 : -1); }))
            return;
        dmBusConnection->ProgramALine(false);
        FLoopLine = row;
        Refill();
    });
}

// Copies the current line into the members that WriteBufferToLine reads. The line number is left
// out, as the values are meant for another line.
void TframeStLogic::CopyLineToBuffer()
{
    trv::DataSet *ds = sel();
    CMemberID = text(ds, "MEMBERID");
    cActionID = text(ds, "ACTIONID");
    CFunction = number(ds, "FUNCTION");
    COn_Off = number(ds, "ON_OFF") != 0;
    CDataAd = number(ds, "DATAAD");
    CDataGr = number(ds, "DATAGR");
    CDataName = text(ds, "DATANAME");
}

void TframeStLogic::WriteBufferToLine()
{
    // CMemberID marks a filled buffer: it is empty until a line with a member has been copied, and
    // it is not written to the target line.
    if (CMemberID.isEmpty())
        return;
    trv::DataSet *ds = sel();
    if (!page.Edit(ds, QStringLiteral("WriteBufferToLine"), [&] {
            ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(cActionID);
            ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(CFunction);
            ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(COn_Off ? -1 : 0);
            ds->fieldByName(QStringLiteral("DATAAD")).setAsInteger(CDataAd);
            ds->fieldByName(QStringLiteral("DATAGR")).setAsInteger(CDataGr);
            ds->fieldByName(QStringLiteral("DATANAME")).setAsString(CDataName);
        }))
        return;
    dmBusConnection->ProgramALine(false);
}

// Line from into line to, when either has a target.
void TframeStLogic::copyLine(int from, int to)
{
    if (!goToLine(from))
        return;
    const bool sourceHas = !text(sel(), "ACTIONID").isEmpty();
    CopyLineToBuffer();
    if (!goToLine(to))
        return;
    // Two empty lines need no copy, which saves a store and a transmission for each such pair in a
    // long block. An empty line is still written over a filled one, or the old target would stay
    // behind.
    if (!sourceHas && text(sel(), "ACTIONID").isEmpty())
        return;
    WriteBufferToLine();
}

void TframeStLogic::MoveUp()
{
    page.Guard(QStringLiteral("btnUpClick"), [&] {
        if (FLoopLine <= 1 || FLoopLine > steps() || !SelectStepDataSet())
            return;
        const int a = StBeginActionNr + FLoopLine;
        // Ascending, so that each line is read before the next copy overwrites it. The other way
        // round, the last line would be copied all through the block.
        for (int line = a; line <= StEndActionNr; ++line)
            copyLine(line, line - 1);
        if (goToLine(StEndActionNr))
            dmBusConnection->ClearADataLine(false, true, false);
        FLoopLine -= 1;
        Refill();
    });
}

// Opens an empty line at the selected step by moving it and all later steps one down. For step 5
// of an SWC host 121 goes to 122, and so on down to 47 into 48; then 47 is cleared and step 6 is
// selected, the same content as before.
void TframeStLogic::MoveDown()
{
    page.Guard(QStringLiteral("btnDownClick"), [&] {
        if (FLoopLine < 1 || FLoopLine >= steps() || !SelectStepDataSet())
            return;
        trv::DataSet *ds = sel();
        const int a = StBeginActionNr + FLoopLine;
        ds->last();
        // A table that does not end on the block's last line is incomplete; moving would lose
        // content, so nothing is changed.
        if (number(ds, "ACTIONNR") != StEndActionNr) {
            goToLine(a);
            return;
        }
        // The last line is overwritten by the move, so a filled one needs the user's consent. Each
        // way out puts the cursor back on the selected step.
        if (!text(ds, "ACTIONID").isEmpty() && !yes(QStringLiteral("de laatste lijn is niet leeg, wenst u deze te wissen??"))) {
            goToLine(a);
            return;
        }
        // Descending, for the opposite reason to MoveUp: the target must already have been copied
        // on before it is overwritten.
        for (int line = StEndActionNr - 1; line >= a; --line)
            copyLine(line, line + 1);
        if (goToLine(a))
            dmBusConnection->ClearADataLine(false, true, false);
        FLoopLine += 1;
        Refill();
    });
}

// Sends the whole block, start line included, and then the parameters, without changing anything
// stored.
void TframeStLogic::ProgramBlock()
{
    page.Guard(QStringLiteral("btnProgramClick"), [&] {
        if (!lvSelect->currentItem() || !SelectStepDataSet())
            return;
        trv::DataSet *ds = sel();
        const int rows = ds->recordCount();
        ds->first();
        // The loop does not move the cursor itself; the true argument leaves the step to the next
        // line to ProgramALine, while ActivateTheForm passes false and calls next().
        for (int i = 0; i < rows; ++i)
            dmBusConnection->ProgramALine(true);
        dmBusConnection->SendParameters();
    });
}

void TframeStLogic::markActive()
{
    // Stored here; the return sends it with the parameters after the lines.
    trv::DataSet *m = SharedMembers();
    const QString flag = flagField();
    // Written only when the flag is not already -1, which avoids a needless store after each pick.
    if (m && m->active() && !m->isEmpty() && number(m, flag.toLatin1().constData()) != -1)
        page.Edit(m, QStringLiteral("btnInsertClick"), [&] { m->fieldByName(flag).setAsInteger(-1); });
    const TLoadingScope loading(Loading);
    cbParameter11->setChecked(true);
}

// Stores the active flag of the chosen host and sends the parameters. Changes made while drawing
// are ignored.
void TframeStLogic::ActiefChanged()
{
    if (Loading)
        return;
    trv::DataSet *m = SharedMembers();
    if (!m || !m->active() || m->isEmpty() || !lvSelect->currentItem())
        return;
    const bool on = cbParameter11->isChecked();
    const QString flag = flagField();
    // The flag already has the wanted value, so nothing is stored or sent. The comparison is
    // exact: a flag holding 1 differs from -1 and is rewritten.
    if (number(m, flag.toLatin1().constData()) == (on ? -1 : 0))
        return;
    if (page.Edit(m, QStringLiteral("cbParameter11Change"), [&] { m->fieldByName(flag).setAsInteger(on ? -1 : 0); }))
        dmBusConnection->SendParameters();
}

void TframeStLogic::CreateDataSets()
{
    page.Guard(QStringLiteral("mDataSetsClick"), [&] {
        trv::DataSet *m = SharedMembers();
        if (!m || !m->active() || m->isEmpty() || !lvSelect->currentItem())
            return;
        // Existing lines are left alone; creating runs only when no table can be selected or the
        // selected one is empty.
        if (SelectStepDataSet() && !sel()->isEmpty())
            return;
        if (logic::CreateHostLines(page.Where(QStringLiteral("mDataSetsClick"))))
            Refill();
    });
}

void TframeStLogic::GoTo(const QString &key)
{
    logic::ShowEditor(key);
}

// ---------------------------------------------------------------------------
// Live questions

void TframeStLogic::AskType()
{
    for (QLabel *l : {lblLoopPos, lblLoopTimer, lblLoopType})
        l->setText(QStringLiteral("..."));
    logic::CancelFlags({&SWCAskLoopTyp, &SWCAskLoopPos, &SWCAskLoopTimSec, &SWCAskLoopTimMin});
    SWCAskLoopTyp = true;
    dmBusConnection->SendDS(6, true, 0);
}

void TframeStLogic::AskPosition()
{
    logic::CancelFlags({&SWCAskLoopTyp, &SWCAskLoopPos, &SWCAskLoopTimSec, &SWCAskLoopTimMin});
    // Raised before the request goes out, so that the answer finds its question waiting.
    SWCAskLoopPos = true;
    dmBusConnection->SendDS(7, true, 0);
}

void TframeStLogic::AskTimer()
{
    logic::CancelFlags({&SWCAskLoopTyp, &SWCAskLoopPos, &SWCAskLoopTimSec, &SWCAskLoopTimMin});
    // The timer is asked in two parts. The minutes go first, with request 9; their handler asks
    // the seconds through AskTimerSeconds, and the answer to that fills in the label.
    SWCAskLoopTimMin = true;
    dmBusConnection->SendDS(9, true, 0);
}

void TframeStLogic::ProcessAskLoopTyp()
{
    // A new answer about the type starts from zero: the position and the times of an earlier
    // question are dropped.
    lblLoopPos->setText(QStringLiteral("0"));
    LoopTimSec = LoopTimMin = 0;
    // Every value other than 48 and 64 is shown as stopped.
    QString t = QStringLiteral("Stop");
    if (SWCAskLoopTypVal == 48)
        t = QStringLiteral("Eenmalig");
    else if (SWCAskLoopTypVal == 64)
        t = QStringLiteral("Continu");
    lblLoopType->setText(t);
}

void TframeStLogic::AskTimerSeconds()
{
    // The seconds question leaves right after the minutes answer is handled.
    SWCAskLoopTimSec.Ask();
    // The decoder's own link comes first when it has one, and the general connection is the
    // fallback. Without either the question is logged and dropped.
    ZavBusConnection *link = BusDecoder && BusDecoder->Link() ? BusDecoder->Link() : dmBusConnection;
    if (!link) {
        trv::logError(page.Where(QStringLiteral("AskTimerSeconds")), QStringLiteral("no bus link for the seconds question"));
        return;
    }
    // Request 8 is left on the link for sending, unlike the other questions, which go out through
    // SendDS. The number is in place before the flag that announces it.
    link->PendingRequest = 8;
    link->PendingRequestOn = true;
}

void TframeStLogic::CalcTimer()
{
    // The time left does not depend on the wait's own count: the module
    // answers the minute it is in and the seconds left of it.
    if (LoopTimMin != 0) {
        lblLoopTimer->setText(logic::MinutesLeftText(LoopTimMin, LoopTimSec));
    } else {
        // With no minutes left only the seconds are shown, such as "12 sec".
        lblLoopTimer->setText(QString::number(LoopTimSec) + QStringLiteral(" sec"));
    }
}

// ---------------------------------------------------------------------------

bool TframeStLogic::eventFilter(QObject *o, QEvent *e)
{
    if (o == edNewFunct && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            CreateNewStartCommand();
            return true;
        }
    }
    if (o == lblDetail1 && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        // A double click arrives as a press followed by the double click event, so the single
        // action has already run when this is called with true.
        StartTextClicked(e->type() == QEvent::MouseButtonDblClick);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

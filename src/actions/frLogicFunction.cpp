/*
 * Runs the editor screen for logic functions that live on a host member, as an AND or an OR gate;
 * one class serves both and takes what differs from a TLogicTraits table. Choosing a function in
 * the list puts the members dataset on its host, asks the bus for the live state and fills
 * fourteen slots from the host's lines: 1 to 6 for conditions, 7 to 14 for actions. Edits are
 * stored in the dataset first and then sent through dmBusConnection, while bus answers return
 * through the handlers set in the constructor and end in Process. Choosing a target takes two
 * halves: EditARow opens the picker and raises DoRefill, and the next ActivateTheForm completes or
 * undoes the pick. Loading is raised while widgets are filled, so that their change signals do not
 * write back to the dataset or the bus.
 */
#include "actions/frLogicFunction.h"

#include "actions/frANDLogic.h"
#include "actions/frInsertMember.h"
#include "actions/LineClearing.h"
#include "actions/frORLogic.h"
#include "bus/AnswerPlaces.h"
#include "bus/BusDecoder.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/ElideLabel.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/MainNavigation.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

// ---------------------------------------------------------------------------
// The table of differences

const TLogicTraits TframeAndLogic::Table{
    logic::TFunction::And, "TframeAndLogic", "AndLogic", "OrLogic", "PARAM9", "cbParameter9", "ANDTEXT", "MODINFO2",
    QStringLiteral("Overbrugt deze functie (1)"),
    QStringLiteral("(Param9<>0 or AndText<>'') and (Version='SWC*' or Version='P_1*')"),
    QStringLiteral(" (Ortelmax module!)"), QStringLiteral("And - NoName!!!"),
    QStringLiteral("Ben je zeker dat je de And(En)-functie: "), QStringLiteral("EN (AND) functies"),
    QStringLiteral("Ga naar de OR(OF)-functies"), QString(),
    /*highlightAfterFill*/ true, /*keepListIndex*/ false,
    2, 3, 3, TAnswerPlaces::SWCAskAnd, TAnswerPlaces::SWCAskAndIn, TAnswerPlaces::OldLogicAskAndIn,
    "SWCAskAnd", "SWCAskAndIn", "OldLogicAskAndIn",
    QStringLiteral("(Param9=False) and (Version='SWC_4')"),
    QStringLiteral("(Param9=False) and (Version='SWC*') and Version <> 'SWC_4'"),
    QStringLiteral("(Version='P_1*') and(Param12=False) and (Param9=False) and (Param10=False)"),
    QStringLiteral(" lege And functies beschikbaar"), QStringLiteral("Er is geen lege And(EN) functie beschikbaar"),
    QStringLiteral("Stap 1: Selecteer de host van de nieuwe functie"), QStringLiteral("Stap 2: het aanmaken van de functie"),
    QStringLiteral("Nieuwe AND (EN) functie"), QStringLiteral("Geef een omschrijving voor de nieuwe and functie"),
    QStringLiteral("ToevoegenAnd.html"), /*firstUseStepTwo*/ true};

// The values are positional, so they must keep the order of the AND table. Beyond fields and texts
// the OR differs in three switches: a fill does not end with the highlight, the list falls back to
// the row last used, and the wizard first opens on the host list instead of the naming step.
const TLogicTraits TframeOrLogic::Table{
    logic::TFunction::Or, "TframeOrLogic", "OrLogic", "AndLogic", "PARAM10", "cbParameter10", "ORTEXT", "MODINFO3",
    QStringLiteral("Blokkeert deze functie (1)"),
    QStringLiteral("(Param10<>0 or OrText<>'') and (Version='SWC*' or Version='P_1*')"),
    QStringLiteral(" (Ortelmax module)"), QStringLiteral("Or - NoName!!!"),
    QStringLiteral("Ben je zeker dat je de Or(Of)-functie: "), QStringLiteral("OF (OR) functies"),
    QStringLiteral("Ga naar de AND(EN)-functies"), QStringLiteral("Herstart de hostmodule"),
    /*highlightAfterFill*/ false, /*keepListIndex*/ true,
    4, 5, 4, TAnswerPlaces::SWCAskOr, TAnswerPlaces::SWCAskOrIn, TAnswerPlaces::OldLogicAskOrIn,
    "SWCAskOr", "SWCAskOrIn", "OldLogicAskOrIn",
    QStringLiteral("(Param10=False) and (Version='SWC_4')"),
    QStringLiteral("(Param10=False) and (Version='SWC*') and Version <> 'SWC_4'"),
    QStringLiteral("(Version='P_1*') and(Param12=False) and (Param9=False) and (Param10=False)"),
    QStringLiteral(" lege Or(Of) functies beschikbaar"), QStringLiteral("Er is geen lege OR(OF) functie beschikbaar"),
    QStringLiteral("Stap 2: Selecteer de host van de nieuwe functie"), QStringLiteral("Stap 3: het aanmaken van de functie"),
    QStringLiteral("Nieuwe   OR (OF)   functie"), QStringLiteral("Geef een omschrijving voor de nieuwe or functie"),
    QStringLiteral("ToevoegenOr.html"), /*firstUseStepTwo*/ false};

namespace {

// EditARow shows this when there are no lines to edit or IsDataSetComplete refuses them; the
// picker is then not opened.
const QString kIncomplete = QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.");
// List items are found again by this member id and not by text or row, because names may be equal
// or missing and rows shift after a refill. The wizard's host list is read with the same role, so
// whatever fills it must store the id there too.
constexpr int MemberIdRole = Qt::UserRole;
constexpr int VersionRole = Qt::UserRole + 1;

// The function drawing: a gate with its inputs (6 on an SWC host, 5 on a
// legacy one) and its output, the lines and pin numbers in the window's
// text colour (they stand on the window's background, dark in a dark style)
// and the gate's sign in a dark ink on its light body.
QPixmap gatePixmap(bool isAnd, int inputs, const QColor &lines)
{
    QPixmap pm(180, 200);
    // A new QPixmap has undefined contents; without this fill the area around the gate would show
    // whatever was in memory.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x30, 0x40, 0x50);
    p.setPen(QPen(lines, 2));
    const QRectF body(50, 20, 80, 160);
    for (int i = 0; i < inputs; ++i) {
        // Splits the body's height into equal bands and takes the middle of one. With 5 inputs a
        // band is 160 / 5 = 32 high, so the first line lies at 20 + 16 = 36 and the last at 20 +
        // 4.5 * 32 = 164; with 6 inputs they lie at about 33 and 167.
        const qreal y = body.top() + (i + 0.5) * body.height() / inputs;
        p.drawLine(QPointF(8, y), QPointF(body.left(), y));
        p.setFont(QFont(QStringLiteral("Sans"), 8));
        p.drawText(QPointF(4, y - 4), QString::number(i + 1));
    }
    p.drawLine(QPointF(body.right(), body.center().y()), QPointF(172, body.center().y()));
    p.setBrush(QColor(0xEE, 0xF3, 0xF8));
    p.drawRoundedRect(body, 6, 6);
    p.setPen(QPen(ink, 2));
    QFont f(QStringLiteral("Sans"), 22, QFont::Bold);
    p.setFont(f);
    p.drawText(body, Qt::AlignCenter, isAnd ? QStringLiteral("&") : QStringLiteral("\u22651"));
    return pm;
}

// The traits table holds its column names as plain Latin-1 literals; the dataset calls want a
// QString.
QString fieldOf(const char *name) { return QString::fromLatin1(name); }

} // namespace

// ---------------------------------------------------------------------------
// Construction

void TframeLogicFunction::drawGates()
{
    // Both drawings are made each time although one is shown, so that a change of host kind needs
    // no more than a change of visibility. The text colour is painted into the pixmaps, which is
    // why a new palette calls for new ones.
    const bool isAnd = T.kind == logic::TFunction::And;
    const QColor lines = palette().color(QPalette::WindowText);
    imgFunct->setIcon(QIcon(gatePixmap(isAnd, 6, lines)));
    imgFunctOld->setIcon(QIcon(gatePixmap(isAnd, 5, lines)));
}

// imgFunct is tested because a palette change may arrive before buildFunctionPage has made the
// drawing buttons. The event goes on to QWidget in either case.
void TframeLogicFunction::changeEvent(QEvent *e)
{
    // Another style book: the drawing follows its text colour.
    if (e->type() == QEvent::PaletteChange && imgFunct)
        drawGates();
    QWidget::changeEvent(e);
}

TframeLogicFunction::TframeLogicFunction(QWidget *owner, const TLogicTraits &traits)
    : QWidget(owner), OldAskIn(TAskFlag::Group(0)), T(traits), page(this, QString::fromLatin1(traits.className))
{
    // The widgets come before the answer handlers, since an answer ends in Process, which paints
    // the lamps and the output without testing that they exist.
    build();
    // The answers to the state questions, at the decoder's places for them:
    // the second answer's route stands before the first's, so one word never
    // serves as both.
    page.Answer(T.placeOut, QString::fromLatin1(T.flagOut), AskOut, [this](const TAnswerWord &w) {
        // This is the second and last answer of an SWC host. By now AskInVal has been renewed in
        // the same round, so Process sees two values that belong together.
        AskOutVal = w.lsb;
        Process();
    });
    page.Answer(T.placeIn, QString::fromLatin1(T.flagIn), AskIn, [this](const TAnswerWord &w) {
        // The first SWC answer is kept but not shown yet: the AND's output also depends on
        // AskOutVal, which would still be the one of an earlier round.
        AskInVal = w.lsb;
        // The chained question leaves right after this word is handled.
        AskOut.Ask();
        // The decoder's own link goes first, as the word came in through it; dmBusConnection is
        // the fallback. With neither, the second question cannot leave, Process is not reached and
        // the lamps stay as they were. The flag raised above is then withdrawn by the next
        // AskCondition.
        ZavBusConnection *link = BusDecoder && BusDecoder->Link() ? BusDecoder->Link() : dmBusConnection;
        if (!link) {
            trv::logError(page.Where(QStringLiteral("AskCondition")), QStringLiteral("no bus link for the second question"));
            return;
        }
        // The request number is in place before the flag that announces it is raised, so the flag
        // does not stand for an older number.
        link->PendingRequest = T.swcChain;
        link->PendingRequestOn = true;
    });
    // A legacy host answers with a single word that carries its five conditions, so the state can
    // be shown at once without a chained question.
    page.Answer(T.placeOld, QString::fromLatin1(T.flagOld), OldAskIn, [this](const TAnswerWord &w) {
        OldAskInVal = w.lsb;
        Process();
    });
}

TframeLogicFunction::~TframeLogicFunction() = default;

void TframeLogicFunction::build()
{
    using namespace trv::ui;
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The stack must exist before the two page builders run, because both make their page as its
    // child.
    tcMain = named<QStackedWidget>(this, QStringLiteral("tcMain"));
    root->addWidget(tcMain);
    tiFunction = buildFunctionPage();
    tiWizard = buildWizardPage();
    // These two labels serve as stores for the lamp pictures: showLamp copies their pixmaps and
    // CreateTheForm hides the labels themselves.
    imgOn = label(this, QStringLiteral("imgOn"));
    imgOn->setPixmap(logic::LampPixmap(true));
    imgOff = label(this, QStringLiteral("imgOff"));
    imgOff->setPixmap(logic::LampPixmap(false));
}

QWidget *TframeLogicFunction::buildFunctionPage()
{
    using namespace trv::ui;
    // On its stack before its controls are made: a page made whole and
    // then added is moved, and every control in it polished again.
    QWidget *pg = named<QWidget>(tcMain, QStringLiteral("tiFunction"));
    tcMain->addWidget(pg);
    auto *v = new QVBoxLayout(pg);

    // Top bar.
    const logic::TTopBar bar = logic::BuildTopBar(pg, T.header, QStringLiteral("Datasets aanmaken"));
    QHBoxLayout *top = bar.row;
    lblOrigin = bar.origin;
    btnProgram = bar.program;
    btnHelp = bar.help;
    mnuHelp = bar.menu;
    connect(bar.createLines, &QAction::triggered, this, [this] { CreateDataSets(); });
    btnGoTwin = button(pg, QStringLiteral("btnGoTwin"), T.kind == logic::TFunction::And ? QStringLiteral("OF") : QStringLiteral("EN"), T.twinHint);
    btnGoStLogic = button(pg, QStringLiteral("btnGoStLogic"), QStringLiteral("SA"), QStringLiteral("Ga naar de StappenAutomaten"));
    btnGoVirt = button(pg, QStringLiteral("btnGoVirt"), QStringLiteral("VS"), QStringLiteral("Ga naar de Virtuele Sturingen"));
    for (QPushButton *b : {btnGoTwin, btnGoStLogic, btnGoVirt})
        top->addWidget(b);
    v->addLayout(top);

    auto go = [](const char *key) { logic::ShowEditor(QString::fromLatin1(key)); };
    // The key comes from the table, OrLogic for the AND screen and AndLogic for the OR screen, so
    // the one button leads both ways.
    connect(btnGoTwin, &QPushButton::clicked, this, [this, go] { go(T.twinKey); });
    connect(btnGoStLogic, &QPushButton::clicked, this, [go] { go("StLogic"); });
    connect(btnGoVirt, &QPushButton::clicked, this, [go] { go("VirtSturing"); });
    connect(btnHelp, &QPushButton::clicked, this, [] { THelpFiles::ShowHelp(QStringLiteral("AndOr.html")); });
    connect(btnProgram, &QPushButton::clicked, this, [this] { ProgramFunction(); });

    auto *body = new QHBoxLayout;
    v->addLayout(body, 1);

    // The list of functions.
    auto *left = new QVBoxLayout;
    edSearch = lineEdit(pg, QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(QStringLiteral("Zoeken"));
    edSearch->setClearButtonEnabled(true);
    lvSelect = named<QListWidget>(pg, QStringLiteral("lvSelect"));
    lvSelect->setItemDelegate(new trv::ui::TwoLineItemDelegate(40, lvSelect));
    // A column of bounded width: the function area keeps the rest.
    auto *leftColumn = named<QWidget>(pg, QStringLiteral("loFunctions"));
    leftColumn->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftColumn->setMinimumWidth(170);
    leftColumn->setMaximumWidth(230);
    left->addWidget(edSearch);
    left->addWidget(lvSelect, 1);
    body->addWidget(leftColumn);
    // Rows are hidden and not removed, so row numbers, and with them ReturnTo, stay valid during a
    // search. The match looks at the name line without regard to case, not at the detail line with
    // address and id; an empty search shows the whole list.
    connect(edSearch, &QLineEdit::textChanged, this, [this](const QString &t) {
        for (int i = 0; i < lvSelect->count(); ++i)
            lvSelect->item(i)->setHidden(!t.isEmpty() && !lvSelect->item(i)->text().contains(t, Qt::CaseInsensitive));
    });
    // itemClicked comes from the user alone. The rows set by selectItemOf therefore do not start a
    // reload here, and the code that calls it runs SelectTheFunction itself where that is wanted.
    connect(lvSelect, &QListWidget::itemClicked, this, [this](QListWidgetItem *) {
        ReturnTo = lvSelect->currentRow();
        SelectTheFunction();
    });

    // The function area: the drawing, under it the conditions, under them
    // the actions; it scrolls where the window is lower than they are.
    auto *areaScroll = named<QScrollArea>(pg, QStringLiteral("sbArea"));
    areaScroll->setWidgetResizable(true);
    areaScroll->setFrameShape(QFrame::NoFrame);
    rectArea = named<QWidget>(areaScroll, QStringLiteral("rectArea"));
    auto *area = new QVBoxLayout(rectArea);
    areaScroll->setWidget(rectArea);
    body->addWidget(areaScroll, 1);

    auto *drawing = new QVBoxLayout;
    auto *gate = new QHBoxLayout;
    imgFunct = button(rectArea, QStringLiteral("imgFunct"), QString(), QStringLiteral("Klik op deze tekening om de toestand van deze functie op te vragen"));
    imgFunctOld = button(rectArea, QStringLiteral("imgFunctOld"), QString(), imgFunct->toolTip());
    // Has to wait until both drawing buttons are made, since drawGates sets the icon on each
    // without a test.
    drawGates();
    for (QPushButton *b : {imgFunct, imgFunctOld}) {
        b->setIconSize(QSize(180, 200));
        b->setFlat(true);
        connect(b, &QPushButton::clicked, this, [this] { AskCondition(); });
        gate->addWidget(b);
    }
    imgAndOut = label(rectArea, QStringLiteral("imgAndOut"));
    imgAndOut->setPixmap(logic::LampPixmap(false));
    gate->addWidget(imgAndOut);
    gate->addLayout(drawing);
    gate->addStretch(1);
    lblHost = label(rectArea, QStringLiteral("lblHost"));
    drawing->addWidget(lblHost);
    cbActive = checkBox(rectArea, QString::fromLatin1(T.activeBox), QStringLiteral("Actief"),
                        QStringLiteral("Met deze parameter kan je de functie aan en uitschakelen"));
    drawing->addWidget(cbActive);
    // toggled also fires when code changes the box. Fills therefore run with Loading raised, while
    // refill and ProgramFunction use the signal on purpose to store and send the flag.
    connect(cbActive, &QCheckBox::toggled, this, [this] { cbActiveChange(); });
    // The priorities a host keeps: 1 to 20.
    QStringList prio;
    for (int i = 1; i <= 20; ++i)
        prio << QString::number(i);
    spAOPriority = comboBox(rectArea, QStringLiteral("spAOPriority"), prio, QStringLiteral("Pas de rekenvolgorde aan"));
    // Connected after the box has its items: the first item put into an empty QComboBox becomes
    // current and emits this signal, which would store a priority before a function is chosen.
    connect(spAOPriority, &QComboBox::currentIndexChanged, this, [this] { SavePriority(); });
    drawing->addWidget(spAOPriority);
    panOld = named<QFrame>(rectArea, QStringLiteral("panOld"));
    panOld->setFrameShape(QFrame::StyledPanel);
    auto *ov = new QVBoxLayout(panOld);
    ov->addWidget(label(panOld, QStringLiteral("lblOldTitle"), QStringLiteral("Opgelet:")));
    QLabel *oldNote = label(panOld, QStringLiteral("lblOldNote"), QStringLiteral("Na een wijziging aan deze functie moet de host herstart worden.!!"));
    oldNote->setWordWrap(true);
    ov->addWidget(oldNote);
    btnReboot = button(panOld, QStringLiteral("btnReboot"), QStringLiteral("Nu herstarten"), T.rebootHint);
    connect(btnReboot, &QPushButton::clicked, this, [this] { RebootOldHost(); });
    ov->addWidget(btnReboot);
    drawing->addWidget(panOld);
    drawing->addStretch(1);
    area->addLayout(gate);

    // Conditions.
    QWidget *conditions = named<QWidget>(rectArea, QStringLiteral("rectConditions"), QStringLiteral("Voorwaardes voor de functie"));
    // The page's own margins only: the sections align with the drawing, and
    // the actions sent on TRUE and on FALSE stay in sight without scrolling
    // also on a 768 px screen under a window frame.
    auto *cv = new QVBoxLayout(conditions);
    cv->setContentsMargins(0, 0, 0, 0);
    lblConditions = label(conditions, QStringLiteral("lblConditions"), QStringLiteral("Voorwaarden (5)"));
    cv->addWidget(lblConditions);
    for (int n = 1; n <= 5; ++n)
        buildSlot(n, conditions);
    lblExtra = label(conditions, QStringLiteral("lblExtra"), T.slot6Caption);
    cv->addWidget(lblExtra);
    buildSlot(6, conditions);
    area->addWidget(conditions);

    // Actions.
    QWidget *actions = named<QWidget>(rectArea, QStringLiteral("rectActions"));
    auto *av = new QVBoxLayout(actions);
    av->setContentsMargins(0, 0, 0, 0);
    // The block of slots sent when the function turns true, or false.
    const auto actionBlock = [&](bool onTrue, const QString &name, const QString &tip, QLabel *&caption,
                                 const QString &captionName, const QString &captionText, QPushButton *&add,
                                 const QString &addName) {
        QWidget *block = named<QWidget>(actions, name, tip);
        auto *bv = new QVBoxLayout(block);
        bv->setContentsMargins(0, 0, 0, 0);
        caption = label(block, captionName, captionText);
        bv->addWidget(caption);
        // Slots 7 to 10 belong to TRUE and 11 to 14 to FALSE. The same numbers index Slots and go
        // through SlotOfPosition and PositionOfSlot, so a change here must be made there as well.
        for (int n = onTrue ? 7 : 11, last = n + 3; n <= last; ++n)
            buildSlot(n, block);
        add = button(block, addName, QStringLiteral("+"), QStringLiteral("Voeg een Member toe aan deze actie"));
        bv->addWidget(add, 0, Qt::AlignLeft);
        // onTrue is captured by value because the click comes long after this builder has
        // returned; a reference would point at a parameter that is gone.
        connect(add, &QPushButton::clicked, this, [this, onTrue] { FindFreeActionRow(onTrue); });
        av->addWidget(block);
    };
    actionBlock(true, QStringLiteral("rectTrue"), QStringLiteral("acties die verstuurd worden al de functiie waar wordt"),
                lblTrue, QStringLiteral("lblTrue"), QStringLiteral("Acties verstuurd bij WAAR (4)"), btnAddTrue,
                QStringLiteral("btnAddTrue"));
    actionBlock(false, QStringLiteral("rectFalse"),
                QStringLiteral("Acties die verstuurd worden al de  functie niet waar wordt"), lblFalse,
                QStringLiteral("lblFalse"), QStringLiteral("Acties verstuurd bij NIET WAAR (4)"), btnAddFalse,
                QStringLiteral("btnAddFalse"));
    area->addWidget(actions);
    area->addStretch(1);

    // Under the list: adding, deleting and naming a function.
    auto *right = new QVBoxLayout;
    btnAddFunction = button(pg, QStringLiteral("btnAddFunction"), QStringLiteral("+ Functie"), QStringLiteral("Voeg een nieuwe functie toe"));
    btnDeleteFunction = button(pg, QStringLiteral("btnDeleteFunction"), QStringLiteral("\u2715 Functie"), QStringLiteral("Verwjider de huidige functie"));
    btnRename = button(pg, QStringLiteral("btnRename"), QStringLiteral("\u270E Naam"), QStringLiteral("Pas de omschrijving van de functie aan"));
    edFunctionName = lineEdit(pg, QStringLiteral("edFunctionName"));
    // Stored up to 50 characters: a longer name is warned about, never cut.
    edFunctionName->setMaxLength(50);
    // Enter and Escape in this field are handled in eventFilter: the first saves the name, the
    // second closes the field without storing.
    edFunctionName->installEventFilter(this);
    btnSaveName = button(pg, QStringLiteral("btnSaveName"), QStringLiteral("\u2714"), QStringLiteral("Sla de aangepaste tekst op"));
    lblNameWarning = label(pg, QStringLiteral("lblNameWarning"));
    lblNameWarning->setWordWrap(true);
    auto *functionButtons = new trv::ui::FlowLayout(nullptr, 4, 4);
    for (QPushButton *b : {btnAddFunction, btnDeleteFunction, btnRename})
        functionButtons->addWidget(b);
    right->addLayout(functionButtons);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(edFunctionName, 1);
    nameRow->addWidget(btnSaveName);
    right->addLayout(nameRow);
    right->addWidget(lblNameWarning);
    left->addLayout(right);
    connect(btnAddFunction, &QPushButton::clicked, this, [this] { OpenWizard(); });
    connect(btnDeleteFunction, &QPushButton::clicked, this, [this] { DeleteFunction(); });
    connect(btnRename, &QPushButton::clicked, this, [this] {
        edFunctionName->show();
        btnSaveName->show();
        edFunctionName->setFocus();
    });
    // textEdited fires for typing and not for setText, so the name that FillTheRows puts in does
    // not raise a length or character warning.
    connect(edFunctionName, &QLineEdit::textEdited, this, [this] { nameEdited(); });
    connect(btnSaveName, &QPushButton::clicked, this, [this] { SaveFunctionName(); });
    return pg;
}

// Builds line n and adds it to the parent's layout, so that layout must be set before the call.
// Slot numbers start at 1 and the array at 0, hence n - 1 here and wherever Slots is indexed.
// Condition slots get a lamp and a "+" of their own; action slots share the one "+" of their
// block, so fillSlot has to test btnAdd before using it.
void TframeLogicFunction::buildSlot(int n, QWidget *parent)
{
    using namespace trv::ui;
    TSlot &s = Slots[size_t(n - 1)];
    s.row = named<QFrame>(parent, QStringLiteral("rectSlot%1").arg(n));
    auto *h = new QHBoxLayout(s.row);
    h->setContentsMargins(0, 0, 0, 0);
    if (n <= 6) {
        s.lamp = button(s.row, QStringLiteral("imgOO%1").arg(n), QString(), QStringLiteral("Klik op dit icoon om de voorwaarde om te keren"));
        s.lamp->setFlat(true);
        s.lamp->setIcon(QIcon(logic::LampPixmap(false)));
        s.lamp->setIconSize(QSize(20, 20));
        s.lamp->setFixedSize(26, 26);
        connect(s.lamp, &QPushButton::clicked, this, [this, n] { FlipCondition(n); });
        h->addWidget(s.lamp);
    }
    s.cb = checkBox(s.row, QStringLiteral("cbSlot%1").arg(n));
    // Fires for fills too; SetRowActive returns at once while Loading is raised.
    connect(s.cb, &QCheckBox::toggled, this, [this, n] { SetRowActive(n); });
    h->addWidget(s.cb);
    // The selected line is drawn larger: a long target name ends in "…"
    // rather than push the line's buttons out of sight.
    s.lbl = new trv::ui::ElideLabel(s.row, QStringLiteral("lblSlot%1").arg(n));
    s.lbl->setMinimumHeight(18);
    // Clicks on the text are taken from the label's mouse events by eventFilter, which finds the
    // slot by comparing pointers and calls labelClicked.
    s.lbl->installEventFilter(this);
    h->addWidget(s.lbl, 1);
    if (n <= 6) {
        s.btnAdd = button(s.row, QStringLiteral("btnAdd%1").arg(n), QStringLiteral("+"), QStringLiteral("Voeg een Member toe aan deze actie"));
        connect(s.btnAdd, &QPushButton::clicked, this, [this, n] { EditARow(n); });
        h->addWidget(s.btnAdd);
        // Keeps "+" at the left of an empty line; on a filled one the text
        // takes the room (no stretch of its own).
        h->addStretch(0);
    }
    s.btnChange = button(s.row, QStringLiteral("btnChange%1").arg(n), QStringLiteral("\u270E"), QStringLiteral("Voeg een andere member toe aan deze actie"));
    s.btnDelete = button(s.row, QStringLiteral("btnDelete%1").arg(n), QStringLiteral("\u2715"), QStringLiteral("Verwijder deze Member uit de actie"));
    // Symbols in a small room: flat, without a text button's padding.
    for (QPushButton *b : {s.btnChange, s.btnDelete}) {
        b->setFlat(true);
        b->setFixedWidth(28);
    }
    // The change button and the "+" above lead to the same EditARow: filling an empty line and
    // replacing a target are one operation, and fillSlot decides which of the two is visible.
    connect(s.btnChange, &QPushButton::clicked, this, [this, n] { EditARow(n); });
    connect(s.btnDelete, &QPushButton::clicked, this, [this, n] { ClearARow(n); });
    h->addWidget(s.btnChange);
    h->addWidget(s.btnDelete);
    parent->layout()->addWidget(s.row);
}

// Holds the wizard's two steps on a stack of their own: tiSelect to choose a host and tiConfirm to
// name the function. The host list leads to the naming step and btnManual leads back to the list,
// both through showStep, so that the step is remembered for the next time.
QWidget *TframeLogicFunction::buildWizardPage()
{
    using namespace trv::ui;
    // On its stack before its controls are made: a page made whole and
    // then added is moved, and every control in it polished again.
    QWidget *pg = named<QWidget>(tcMain, QStringLiteral("tiWizard"));
    tcMain->addWidget(pg);
    auto *v = new QVBoxLayout(pg);
    tcWizard = named<QStackedWidget>(pg, QStringLiteral("tcWizard"));
    v->addWidget(tcWizard);

    const logic::THostPage hosts = logic::BuildHostPage(tcWizard, T.step1Title);
    tiSelect = hosts.page;
    lblStep1 = hosts.title;
    btnClose1 = hosts.close;
    lvNewFunct = hosts.hosts;
    lblFunctionsAvailable = hosts.available;
    // The title font of the first step is reused for the second, so the two headings look alike.
    const QFont tf = hosts.titleFont;
    tcWizard->addWidget(tiSelect);

    tiConfirm = named<QWidget>(tcWizard, QStringLiteral("tiConfirm"));
    auto *cv = new QVBoxLayout(tiConfirm);
    const logic::TStepRow step2 = logic::BuildStepRow(tiConfirm, QStringLiteral("btnBack"), QStringLiteral("lblStep2"),
                                                      T.step2Title, tf, QStringLiteral("btnClose2"), true);
    btnBack = step2.back;
    lblStep2 = step2.title;
    btnClose2 = step2.close;
    QPushButton *btnWizardHelp = step2.help;
    cv->addLayout(step2.row);
    QLabel *title = label(tiConfirm, QStringLiteral("lblNewFunction"), T.functionTitle);
    QFont nf = title->font();
    nf.setPointSize(18);
    nf.setBold(true);
    title->setFont(nf);
    cv->addWidget(title);
    lblManualChoise = label(tiConfirm, QStringLiteral("lblManualChoise"));
    cv->addWidget(lblManualChoise);
    cv->addWidget(label(tiConfirm, QStringLiteral("lblNamePrompt"), T.namePrompt));
    auto *nh = new QHBoxLayout;
    edNewFunct = lineEdit(tiConfirm, QStringLiteral("edNewFunct"), QString(), QStringLiteral("Geef hier een korte omschrijving voor de nieuwe functie"));
    edNewFunct->setMaxLength(50);
    edNewFunct->setFixedWidth(260);
    edNewFunct->installEventFilter(this);
    lblTextLength = label(tiConfirm, QStringLiteral("lblTextLength"));
    nh->addWidget(edNewFunct);
    nh->addWidget(lblTextLength, 1);
    cv->addLayout(nh);
    lblLongNote = label(tiConfirm, QStringLiteral("lblLongNote"),
                        QStringLiteral("Deze tekst komst straks op je telefoon te staan. Daar is niet voldoende ruimte om lange teksten weer te geven!"));
    lblLongNote->setWordWrap(true);
    cv->addWidget(lblLongNote);
    auto *bh = new QHBoxLayout;
    btnCreate = button(tiConfirm, QStringLiteral("btnCreate"), QStringLiteral("Aanmaken starten"));
    btnManual = button(tiConfirm, QStringLiteral("btnManual"), QStringLiteral("Zelf een locatie bepalen (geavanceerd)"), QStringLiteral("Ga naar de volgende stap"));
    bh->addWidget(btnCreate);
    bh->addWidget(btnManual);
    bh->addStretch(1);
    cv->addLayout(bh);
    cv->addStretch(1);
    tcWizard->addWidget(tiConfirm);

    // Closing and going back both leave the wizard for the function page. Nothing has to be
    // undone, because choosing a host sets just Choise, its label and the step; the new function
    // is stored by CreateFunction.
    auto back = [this] { tcMain->setCurrentWidget(tiFunction); };
    connect(btnClose1, &QPushButton::clicked, this, back);
    connect(btnClose2, &QPushButton::clicked, this, back);
    connect(btnBack, &QPushButton::clicked, this, back);
    connect(btnManual, &QPushButton::clicked, this, [this] { showStep(tiSelect); });
    connect(btnWizardHelp, &QPushButton::clicked, this, [this] { THelpFiles::ShowHelp(T.helpPage); });
    connect(lvNewFunct, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) {
        if (!i)
            return;
        // CreateFunction finds the host by this id, so it must change together with the label that
        // names the host to the user.
        Choise = i->data(MemberIdRole).toString();
        lblManualChoise->setText(QStringLiteral("Host: ") + i->text());
        showStep(tiConfirm);
    });
    connect(edNewFunct, &QLineEdit::textChanged, this, [this] { newNameEdited(); });
    connect(btnCreate, &QPushButton::clicked, this, [this] { CreateFunction(); });
    return pg;
}

// Puts the built page in its starting state. It needs the widgets of build, and ActivateTheForm or
// SelectTheRows later show what the chosen host calls for.
void TframeLogicFunction::CreateTheForm()
{
    tcMain->setCurrentWidget(tiFunction);
    imgOn->hide();
    imgOff->hide();
    lblLongNote->hide();
    edFunctionName->hide();
    btnSaveName->hide();
    lblNameWarning->hide();
    panOld->hide();
    // One drawing of the gate at a time: the host's kind, once known,
    // chooses which (both side by side need more width than the area has).
    imgFunctOld->hide();
    edFunctionName->setStyleSheet(QString());
    lblOrigin->setText(T.header);
    // The step the wizard opens on when FillFreeHosts has no reason to go straight to naming.
    // showStep replaces it as soon as a step is shown.
    m_lastStep = T.firstUseStepTwo ? tiConfirm : tiSelect;
}

// ---------------------------------------------------------------------------
// Showing

logic::THost TframeLogicFunction::host() const
{
    // The answer comes from the record the members dataset stands on, not from the list. Code that
    // asks for the host must first have brought that cursor to the chosen function; slot mapping,
    // block size and the restart all follow from it.
    return logic::HostOf(trv::currentText(DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr, QStringLiteral("VERSION")));
}

// Entry point each time the screen comes to the front. It has three courses: undo a pick closed
// without a choice, finish a completed pick, or load the list afresh. The first two keep the list
// as it is, because the user returns to the same function.
void TframeLogicFunction::ActivateTheForm()
{
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        if (!DataModuleKVS->cdsSWC->active())
            TOpenDataSets::OpenForScreen(QStringLiteral("SWC"));
        if (!DataModuleKVS->cdsOldLogic->active())
            TOpenDataSets::OpenForScreen(QStringLiteral("OldLogic"));
        DataModuleKVS->RetForm = QString::fromLatin1(T.key);
        tcMain->setCurrentWidget(tiFunction);
        // Tested before the plain DoRefill case, since refill switches the function on and sends
        // to the module, which a cancelled pick must not do.
        if (DoRefill && m_pick.Cancelled()) {
            cancelledPick();
            return;
        }
        if (DoRefill) {
            // refill still reads what the pick wrote, so the pick is forgotten afterwards and not
            // before.
            refill();
            m_pick.Forget();
            return;
        }
        m_pick.Forget();
        FillFunctionList();
        if (frameSearchReturn.RFSearch) {
            edSearch->clear();
            // Copied before SelectTheFunction, which overwrites the shared SelectedMember with the
            // row that was really found.
            const QString owner = ZavCStuff::instance().SelectedMember;
            selectItemOf(owner, 0);
            SelectTheFunction();
            // The position depends on the host kind, so it is looked up after SelectTheFunction
            // has moved to the found member. A result of 0 or less leaves RetLine as it was, and
            // the highlight then stays with the former line.
            const int pos = logic::PositionOfLine(T.kind, host(), frameSearchReturn.ReturnValue);
            if (pos > 0)
                RetLine = pos;
            HighlightRetLine();
        } else {
            SelectTheFunction();
        }
    });
}

// Selects the row with this member id; if the id is empty or not in the list, the fallback row is
// clamped to the list. With 3 rows a fallback of 7 gives row 2 and -1 gives row 0. An empty list
// is left without a selection, which SelectTheFunction treats as no function.
void TframeLogicFunction::selectItemOf(const QString &memberId, int fallbackIndex)
{
    for (int i = 0; i < lvSelect->count(); ++i)
        if (!memberId.isEmpty() && lvSelect->item(i)->data(MemberIdRole).toString() == memberId) {
            lvSelect->setCurrentRow(i);
            return;
        }
    if (lvSelect->count() > 0)
        lvSelect->setCurrentRow(qBound(0, fallbackIndex, lvSelect->count() - 1));
}

void TframeLogicFunction::FillFunctionList()
{
    page.Guard(QStringLiteral("FillFunctionList"), [&] {
        lvSelect->clear();
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        // Remembered first, because taking off the filter may move the cursor; the locate below
        // brings it back to the member it was on.
        const QString keep = trv::currentText(m, QStringLiteral("MEMBERID"));
        // The members dataset stays unfiltered, on its member.
        if (m->filtered() || !m->filter().isEmpty()) {
            m->setFiltered(false);
            m->setFilter(QString());
            if (!keep.isEmpty())
                m->locate(QStringLiteral("MEMBERID"), {keep});
        }
        // The list is walked on a cursor of its own, in the members' order:
        // the shared cursor walked over every member made each table that
        // follows it (the relay lines among them) find its rows at each step.
        std::unique_ptr<trv::DataSet> c = m->clone(false);
        c->setFiltered(false);
        // Lets through hosts whose flag is set or whose function has a name. A function that is
        // switched off but named thus stays in the list, and one with neither drops out.
        c->setFilter(T.listFilter);
        c->setFiltered(true);
        lvSelect->setUpdatesEnabled(false);
        for (c->first(); !c->eof(); c->next()) {
            QString text = c->fieldByName(fieldOf(T.nameField)).asString();
            const QString version = c->fieldByName(QStringLiteral("VERSION")).asString();
            // A legacy host gets its suffix even when the name is empty, so the placeholder name
            // is for the other hosts. An OR named "Hal" on a P_1 host reads "Hal (Ortelmax
            // module)".
            if (version.startsWith(QLatin1String("P_1")))
                text += T.p1Suffix;
            else if (text.isEmpty())
                text = T.noName;
            auto *item = new QListWidgetItem(text, lvSelect);
            const QString id = c->fieldByName(QStringLiteral("MEMBERID")).asString();
            item->setData(MemberIdRole, id);
            item->setData(VersionRole, version);
            item->setData(trv::ui::TwoLineItemDelegate::DetailRole,
                          QStringLiteral("%1.%2  %3").arg(c->fieldByName(QStringLiteral("GROUP")).asString(),
                                                          c->fieldByName(QStringLiteral("ADDRESS")).asString(), id));
        }
        lvSelect->setUpdatesEnabled(true);
        const int fallback = T.keepListIndex ? ReturnTo : 0;
        // The function shown last is looked for first; the fallback counts when it has left the
        // list, for example after a deletion. The OR then stays near the old row and the AND goes
        // to the top.
        selectItemOf(SelectedMember, fallback);
        // Stores the row really chosen, which may differ from the old one after the clamping or
        // when the member was found elsewhere.
        if (T.keepListIndex)
            ReturnTo = lvSelect->currentRow();
    });
    // Repeated outside the guarded block: if a fill breaks off after updates were switched off and
    // Guard returns normally, the list would otherwise stay frozen on screen.
    lvSelect->setUpdatesEnabled(true);
}

// Makes the current list row the function being edited. The order matters: first the shared member
// id, then the members cursor, then the question to the bus and the fill, since the last two read
// the host and its fields from that cursor.
void TframeLogicFunction::SelectTheFunction()
{
    QListWidgetItem *item = lvSelect->currentItem();
    if (!item) {
        // No function (the project has none, or its host is gone): nothing
        // of the function shown last stays in sight.
        const TLoadingScope loading(Loading);
        // Loading is raised for these resets; without it, unchecking the active box would store 0
        // in whichever member the dataset stands on and send it.
        lblHost->clear();
        edFunctionName->clear();
        cbActive->setChecked(false);
        for (TSlot &s : Slots) {
            s.lbl->clear();
            s.cb->setChecked(false);
        }
        rectArea->setEnabled(false);
        btnProgram->setEnabled(false);
        panOld->hide();
        return;
    }
    SelectedMember = item->data(MemberIdRole).toString();
    ZavCStuff::instance().SelectedMember = SelectedMember;
    // LocateTheMember works after the shared id is set. AskCondition and FillTheRows below read
    // the current member record, so the cursor has to be right by then.
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->LocateTheMember();
    rectArea->setEnabled(true);
    btnProgram->setEnabled(true);
    AskCondition();
    FillTheRows();
}

// Selects the lines of the current host and adapts the page to its kind: drawing, captions with 4
// or 1 actions, restart note and priority box. Most editing methods call it anew before they touch
// a line instead of keeping a pointer from an earlier selection. Null means there are no lines to
// work on, and the page is then left as it was.
trv::DataSet *TframeLogicFunction::SelectTheRows()
{
    const logic::THost h = host();
    trv::DataSet *ds = logic::TLogicLines::Select(T.kind, h, page.Where(QStringLiteral("SelectTheRows")));
    if (!ds)
        return nullptr;
    const bool swc = h == logic::THost::SWC;
    imgFunct->setVisible(swc);
    imgFunctOld->setVisible(!swc);
    lblTrue->setText(swc ? QStringLiteral("Acties verstuurd bij WAAR (4)") : QStringLiteral("Acties verstuurd bij WAAR (1)"));
    lblFalse->setText(swc ? QStringLiteral("Acties verstuurd bij NIET WAAR (4)")
                          : QStringLiteral("Acties verstuurd bij NIET WAAR (1)"));
    panOld->setVisible(!swc);
    spAOPriority->setEnabled(swc);
    return ds;
}

// Moves the selected dataset to a line by its position in the block, counted from 1.
// FindFreeActionRow and ProgramFunction take false as the end of the block.
bool TframeLogicFunction::positionOn(int position)
{
    return logic::TLogicLines::Position(DataModuleKVS->SelDataSet, position);
}

// Shows the line the dataset stands on, so the caller must have positioned it and must have
// Loading raised, because setting the box emits toggled.
void TframeLogicFunction::fillSlot(int slot)
{
    TSlot &s = Slots[size_t(slot - 1)];
    const logic::THost h = host();
    const bool action = slot >= 7;
    // The first argument is false in one case alone: a condition line on a host that is not SWC.
    // Action lines get true on both kinds of host.
    const QString text = DataModuleKVS->DisplayDetailTexts(h == logic::THost::SWC || action, false);
    const bool filled = !text.isEmpty();
    // Code here stores -1 for on and 0 for off, but reads each value other than 0 as on.
    s.cb->setChecked(trv::currentInt(DataModuleKVS->SelDataSet, QStringLiteral("ON_OFF")) != 0);
    TMainNavigation *nav = TMainNavigation::Instance();
    s.cb->setVisible(filled && (!nav || nav->HideShowCheckBoxes()));
    s.lbl->setText(text);
    s.lbl->setVisible(filled);
    s.btnChange->setVisible(filled);
    s.btnDelete->setVisible(filled);
    if (s.btnAdd)
        s.btnAdd->setVisible(!filled);
    // An empty action line disappears, as its block has a shared "+"; an empty condition line
    // stays in sight because its own "+" is on it.
    if (action)
        s.row->setVisible(filled);
    else
        s.row->setVisible(true);
}

// Refreshes the whole function area from the members record and the host's lines. Rows are hidden
// or cleared first and then shown as lines are found, so nothing of the former function remains on
// a host with fewer lines.
void TframeLogicFunction::FillTheRows()
{
    page.Guard(QStringLiteral("FillTheRows"), [&] {
        {
            // Covers the inner block, also when it is left by the early return, so boxes can be
            // set below without their handlers storing or sending.
            const TLoadingScope loading(Loading);
            trv::DataSet *ds = SelectTheRows();
            Slots[5].row->hide();
            lblExtra->hide();
            // These are the action slots beyond the first of each group. fillSlot shows again the
            // ones that hold a target; 7 and 11 are left to the fill and to the empty case below.
            for (int n : {8, 9, 10, 12, 13, 14})
                Slots[size_t(n - 1)].row->hide();
            trv::DataSet *m = DataModuleKVS->cdsMembers;
            cbActive->setChecked(trv::currentInt(m, fieldOf(T.activeField)) != 0);
            int prio = trv::currentInt(m, fieldOf(T.priorityField));
            // A stored 0 or a value above 20 has no entry in the box, so it becomes 1 in the
            // database as well; 0 and 37 both turn into 1. Nothing is sent at this point.
            if (prio == 0 || prio > 20) {
                prio = 1;
                page.Edit(m, QStringLiteral("FillTheRows"), [&] { m->fieldByName(fieldOf(T.priorityField)).setAsInteger(1); });
            }
            // Looked up by its text, since index and value differ by one: priority 3 stands at
            // index 2.
            spAOPriority->setCurrentIndex(spAOPriority->findText(QString::number(prio)));
            lblHost->setText(trv::promptText(QStringLiteral("Host: %1.%2"))
                                 .arg(trv::currentText(m, QStringLiteral("GROUP")), trv::currentText(m, QStringLiteral("ADDRESS"))));
            edFunctionName->setText(trv::currentText(m, fieldOf(T.nameField)));
            for (TSlot &s : Slots) {
                // Slots the block does not fill stay empty.
                s.lbl->clear();
            }
            const logic::THost h = host();
            // With no lines to show, the action buttons go too, as there is no line to put a
            // target in. The return also skips the highlight below.
            if (!ds || ds->isEmpty()) {
                for (int n = 1; n <= 5; ++n) {
                    Slots[size_t(n - 1)].lbl->hide();
                    Slots[size_t(n - 1)].btnChange->hide();
                    Slots[size_t(n - 1)].btnDelete->hide();
                    Slots[size_t(n - 1)].cb->hide();
                }
                for (int n : {7, 11})
                    Slots[size_t(n - 1)].row->hide();
                btnAddTrue->hide();
                btnAddFalse->hide();
                return;
            }
            const int size = logic::BlockSize(T.kind, h);
            int p = 1;
            // p counts the position in step with the cursor, so what is called inside must not
            // move the dataset. Lines beyond the block size are ignored.
            for (ds->first(); !ds->eof() && p <= size; ds->next(), ++p) {
                const int slot = logic::SlotOfPosition(h, p);
                // A slot of 0 marks a position that has no line on screen. The caption of slot 6
                // was hidden above and returns only when the block really reaches that slot.
                if (slot == 6)
                    lblExtra->show();
                if (slot)
                    fillSlot(slot);
            }
            if (p <= size) {
                // Fewer lines than the block holds: the missing ones show as empty.
                for (; p <= size; ++p) {
                    const int slot = logic::SlotOfPosition(h, p);
                    // Just the action rows are hidden; missing condition lines keep their row,
                    // whose text was already cleared above.
                    if (slot >= 7)
                        Slots[size_t(slot - 1)].row->hide();
                }
            }
            for (bool onTrue : {true, false}) {
                bool free = false;
                // The "+" of a block shows when at least one of its lines has no text. The labels
                // were cleared before the fill, so a line missing from the dataset counts as free
                // too. GroupPositions must give positions that have a slot, since the slot less
                // one is the index.
                for (int pos : logic::GroupPositions(h, onTrue))
                    free |= Slots[size_t(logic::SlotOfPosition(h, pos) - 1)].lbl->text().isEmpty();
                (onTrue ? btnAddTrue : btnAddFalse)->setVisible(free);
            }
        }
        // Runs after Loading is lowered again. The loop above leaves the cursor past the last line
        // it read, and this brings it back to RetLine; with the OR a caller that needs the cursor
        // on a line has to place it.
        if (T.highlightAfterFill)
            HighlightRetLine();
    });
}

// Does two things: it marks the label of RetLine and moves the dataset to that line. The second is
// what the editing methods depend on, as storing, clearing and programming a line act on the
// current record. A position without a slot gives 0 and then no label is marked.
void TframeLogicFunction::HighlightRetLine()
{
    const int current = logic::SlotOfPosition(host(), RetLine);
    for (int n = 1; n <= logic::SlotCount; ++n)
        logic::Highlight(Slots[size_t(n - 1)].lbl, n == current);
    positionOn(RetLine);
}

// ---------------------------------------------------------------------------
// Editing lines

void TframeLogicFunction::EditARow(int slot)
{
    page.Guard(QStringLiteral("EditARow"), [&] {
        const logic::THost h = host();
        // 0 means that this slot has no line on the current host, for example a further action on
        // a host that has one per group.
        const int position = logic::PositionOfSlot(h, slot);
        if (!position)
            return;
        DataModuleKVS->RetForm = QString::fromLatin1(T.key);
        trv::DataSet *ds = SelectTheRows();
        if (!ds || !DataModuleKVS->IsDataSetComplete()) {
            trv::prompts().message(kIncomplete);
            return;
        }
        RetLine = position;
        // The cursor must stand on the chosen line before the pick is remembered and the picker
        // opened.
        HighlightRetLine();
        m_pick.Remember({"ON_OFF"});
        ZavCStuff::instance().SelPermission = 0;
        // Tells the next ActivateTheForm that a pick is under way. Until then it also keeps
        // AskCondition silent.
        DoRefill = true;
        const int line = ds->fieldByName(QStringLiteral("ACTIONNR")).asInteger();
        TPickRequest request = TPickRequest::Line;
        TPickOptions options;
        // The line is switched on with the choice: a pick closed without one
        // leaves it as it was, also while the picker is open.
        options.preset = {{QStringLiteral("ON_OFF"), -1}};
        // Conditions and actions need different targets. Positions 1 to 6 on SWC ask for a set or
        // reset target and 1 to 5 on P1 for an old-logic input; later positions are actions and
        // keep the Line request, so position 7 on SWC and position 6 on P1 both end in the last
        // branch.
        if (h == logic::THost::SWC && position <= 6)
            request = TPickRequest::SelectSetReset;
        else if (h == logic::THost::P1 && position <= 5)
            request = TPickRequest::SelectOldLogicIN;
        else
            options.RolInAutomation = true;
        Q_UNUSED(line);
        TframeInsertMember *picker = TframeInsertMember::Instance();
        if (!picker) {
            // No picker will come back, so the flag is lowered again; otherwise the next
            // activation would be taken for the end of a pick and would switch the function on.
            DoRefill = false;
            trv::logError(page.Where(QStringLiteral("EditARow")), QStringLiteral("the action-target picker is not there"));
            return;
        }
        picker->Pick(request, 1, options);
    });
}

// Takes the first line of the group whose ACTIONID is empty and hands it to EditARow, which
// selects and positions again for itself. A missing line ends the search, and with no free line
// nothing happens.
void TframeLogicFunction::FindFreeActionRow(bool onTrue)
{
    page.Guard(QStringLiteral("FindFreeActionRow"), [&] {
        const logic::THost h = host();
        trv::DataSet *ds = SelectTheRows();
        if (!ds)
            return;
        for (int pos : logic::GroupPositions(h, onTrue)) {
            if (!positionOn(pos))
                break;
            if (ds->fieldByName(QStringLiteral("ACTIONID")).asString().isEmpty()) {
                EditARow(logic::SlotOfPosition(h, pos));
                return;
            }
        }
    });
}

// Second half of a completed pick: the function's flag is stored, the written lines go out, then
// the parameters and, on SWC, the priorities. The page is filled last, so it shows what was
// stored.
void TframeLogicFunction::refill()
{
    // Lowered before anything else, so that an early return does not leave the next activation to
    // repeat the pick.
    DoRefill = false;
    if (!SelectTheRows())
        return;
    // A filled line switches the function on; only now, so that a pick
    // closed without a choice leaves the function as it was.
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    page.Edit(m, QStringLiteral("EditARow"), [&] { m->fieldByName(fieldOf(T.activeField)).setAsInteger(-1); });
    // Its handler sends the parameters when the box changes.
    cbActive->setChecked(true);
    // The cursor goes back to the chosen line first, because ProgramALine below works on the
    // current one.
    HighlightRetLine();
    // Every line the picker wrote (a data word and its command are two);
    // the picked line alone when the picker's writes are not known.
    if (m_pick.Written().isEmpty())
        dmBusConnection->ProgramALine(true);
    else
        m_pick.ProgramWritten(page.Where(QStringLiteral("ActivateTheForm")));
    // Sent here in any case: when the active box was already checked, setChecked changes nothing
    // and its handler does not run.
    dmBusConnection->SendParameters();
    // The priority goes again as it is stored: only the box's own change
    // stores a new one.
    if (host() == logic::THost::SWC)
        sendPriorityWord();
    FillTheRows();
}

void TframeLogicFunction::cancelledPick()
{
    // The picker closed without a choice: the line gets back what it had
    // and nothing goes to the module.
    DoRefill = false;
    // Restoring needs the host's lines selected again. If they cannot be, the remembered values
    // are dropped, so that they do not end up in another pick.
    if (SelectTheRows())
        m_pick.Restore(page.Where(QStringLiteral("ActivateTheForm")));
    else
        m_pick.Forget();
    FillTheRows();
    // Called explicitly because FillTheRows ends with the highlight for the AND only.
    HighlightRetLine();
}

// The highlight comes before the clearing, as ClearADataLine is given no line number and acts on
// the record the cursor stands on. The refill then hides an emptied action row or brings back the
// "+" of a condition.
void TframeLogicFunction::ClearARow(int slot)
{
    page.Guard(QStringLiteral("ClearARow"), [&] {
        const int position = logic::PositionOfSlot(host(), slot);
        if (!position || !SelectTheRows())
            return;
        RetLine = position;
        HighlightRetLine();
        dmBusConnection->ClearADataLine(false, true, false);
        FillTheRows();
    });
}

// Runs on each change of a line's box, by the user or by a fill; the Loading test lets the user's
// changes through alone. The line goes to the module only if it was stored, so the two do not
// drift apart.
void TframeLogicFunction::SetRowActive(int slot)
{
    if (Loading)
        return;
    page.Guard(QStringLiteral("SetRowActive"), [&] {
        const int position = logic::PositionOfSlot(host(), slot);
        trv::DataSet *ds = position ? SelectTheRows() : nullptr;
        if (!ds)
            return;
        RetLine = position;
        HighlightRetLine();
        const bool on = Slots[size_t(slot - 1)].cb->isChecked();
        if (page.Edit(ds, QStringLiteral("SetRowActive"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(on ? -1 : 0); }))
            dmBusConnection->ProgramALine(false);
    });
}

void TframeLogicFunction::cbActiveChange()
{
    if (Loading)
        return;
    setActive(cbActive->isChecked());
}

// Stores -1 for on or 0 for off in the gate's own field, PARAM9 or PARAM10, and sends the
// parameters only after a successful store.
void TframeLogicFunction::setActive(bool on)
{
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    if (page.Edit(m, QStringLiteral("cbParameterChange"), [&] { m->fieldByName(fieldOf(T.activeField)).setAsInteger(on ? -1 : 0); }))
        dmBusConnection->SendParameters();
}

// Stores the number shown in the box and then sends it. The order matters, because
// sendPriorityWord takes its values from the members record and not from the box.
void TframeLogicFunction::SavePriority()
{
    if (Loading)
        return;
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    const int prio = spAOPriority->currentText().toInt();
    if (page.Edit(m, QStringLiteral("SavePriority"), [&] { m->fieldByName(fieldOf(T.priorityField)).setAsInteger(prio); }))
        sendPriorityWord();
}

void TframeLogicFunction::sendPriorityWord()
{
    // The word holds both priorities: low byte the AND's, high byte the OR's.
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    // Both values are read from the record, so changing one gate's priority sends the other's
    // stored one along unchanged. With 3 for the AND and 5 for the OR the first two arguments are
    // 3 and 5.
    dmBusConnection->SendDataSetDetailACT(trv::currentInt(m, QStringLiteral("MODINFO2")),
                                          trv::currentInt(m, QStringLiteral("MODINFO3")), 6);
}

// Judges the name while it is typed. A character that is not allowed blocks saving; a length above
// 20 is a warning in orange and does not block by itself. So 20 characters pass without a note and
// 21 bring one, up to the 50 the field accepts.
void TframeLogicFunction::nameEdited()
{
    const QString t = edFunctionName->text();
    if (!ZavCStuff::ValidString(t, QStringLiteral("MemberName"))) {
        edFunctionName->setStyleSheet(QStringLiteral("color: crimson;"));
        lblNameWarning->setText(logicnames::CharWarning);
        lblNameWarning->setStyleSheet(QStringLiteral("color: crimson;"));
        lblNameWarning->show();
        btnSaveName->setEnabled(false);
    } else if (t.size() > 20) {
        edFunctionName->setStyleSheet(QStringLiteral("color: orange;"));
        lblNameWarning->setText(QStringLiteral("De tekstlengte zou niet langer dan 20 karakters moeten zijn"));
        lblNameWarning->setStyleSheet(QStringLiteral("color: orange;"));
        lblNameWarning->show();
    } else {
        edFunctionName->setStyleSheet(QString());
        lblNameWarning->hide();
        btnSaveName->setEnabled(true);
    }
}

void TframeLogicFunction::SaveFunctionName()
{
    // Enter comes here too: it saves only what the save icon would.
    if (!btnSaveName->isEnabled())
        return;
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    const QString text = edFunctionName->text();
    // If the store fails, the field stays open with the typed text, so it can be tried again.
    if (!page.Edit(m, QStringLiteral("SaveFunctionName"), [&] { m->fieldByName(fieldOf(T.nameField)).setAsString(text); }))
        return;
    edFunctionName->hide();
    btnSaveName->hide();
    lblNameWarning->hide();
    // The list is built anew for the changed name; it selects by member id, so the same function
    // stays current.
    FillFunctionList();
}

// Returning true keeps the event from the widget itself. Other keys and events go on to QWidget
// and from there to their widget.
bool TframeLogicFunction::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == edFunctionName && enter) {
            SaveFunctionName();
            return true;
        }
        if (o == edFunctionName && k->key() == Qt::Key_Escape) {
            edFunctionName->hide();
            btnSaveName->hide();
            lblNameWarning->hide();
            return true;
        }
        if (o == edNewFunct && enter) {
            // Enter obeys the same condition as the button, but is consumed in both cases.
            if (btnCreate->isEnabled())
                CreateFunction();
            return true;
        }
    }
    // Qt sends a press before a double click, so a double click reaches labelClicked twice: first
    // as a single click and then with twice set.
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        for (int n = 1; n <= logic::SlotCount; ++n)
            if (o == Slots[size_t(n - 1)].lbl) {
                labelClicked(n, e->type() == QEvent::MouseButtonDblClick);
                return true;
            }
    }
    return QWidget::eventFilter(o, e);
}

// Makes the clicked line current and then hands its target to ShowTarget. Selecting and
// positioning come first because ACTIONID is read from the record the cursor stands on.
void TframeLogicFunction::labelClicked(int slot, bool twice)
{
    page.Guard(QStringLiteral("lblSlotClick"), [&] {
        const int position = logic::PositionOfSlot(host(), slot);
        trv::DataSet *ds = position ? SelectTheRows() : nullptr;
        if (!ds)
            return;
        RetLine = position;
        HighlightRetLine();
        logic::ShowTarget(trv::currentText(ds, QStringLiteral("ACTIONID")), twice);
    });
}

// ---------------------------------------------------------------------------
// The whole function

void TframeLogicFunction::DeleteFunction()
{
    page.Guard(QStringLiteral("btnDeleteFunctionClick"), [&] {
        QListWidgetItem *item = lvSelect->currentItem();
        if (!item)
            return;
        // Another screen may have changed the shared member since this function was chosen; the
        // deletion must start from the function in this list.
        ZavCStuff::instance().SelectedMember = SelectedMember;
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->LocateTheMember();
        const QString text = T.deleteOpening + QLatin1Char('\r') + QLatin1Char('"') + item->text() + QLatin1Char('"')
                             + QStringLiteral("\rwil wissen.\rAlle gegevens worden gewist in de software en in de module!");
        // Every answer but Yes ends here, before anything has been stored or sent.
        if (trv::prompts().question(text, int(trv::PromptButton::Yes) | int(trv::PromptButton::No), trv::PromptKind::Warning)
            != trv::PromptButton::Yes)
            return;
        trv::DataSet *ds = SelectTheRows();
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        const QString memberId = SelectedMember;
        // The lines, the name and the flag are stored together before the
        // module hears of any of it.
        const bool stored = page.StoreTogether(QStringLiteral("btnDeleteFunctionClick"), [&] {
            if (ds)
                linesclearing::ClearAll(*ds);
            // Clearing the lines may have moved the members cursor, so it is checked and moved
            // back. If the member cannot be found, the throw breaks off the joint store instead of
            // emptying the name of another function.
            if (trv::currentText(m, QStringLiteral("MEMBERID")) != memberId && !m->locate(QStringLiteral("MEMBERID"), {memberId}))
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("member %1 not found").arg(memberId));
            page.Edit(m, QStringLiteral("btnDeleteFunctionClick"), [&] {
                m->fieldByName(fieldOf(T.nameField)).setAsString(QString());
                m->fieldByName(fieldOf(T.activeField)).setAsInteger(0);
            });
        });
        if (!stored) {
            // Shows the function again as the database now has it.
            FillTheRows();
            return;
        }
        // The selection is made again after the store; the cleared lines are sent only if it still
        // gives the same dataset, so that no other block is sent as cleared.
        if (ds && SelectTheRows() == ds)
            linesclearing::SendAllCleared(*ds);
        dmBusConnection->SendParameters();
        // The host of the deleted function restarts, before the list moves
        // the members dataset to another function.
        RebootOldHost();
        // With an empty name and a flag of 0 the host no longer passes listFilter and leaves the
        // list, unless the store changed nothing. SelectTheFunction then loads the neighbour, or
        // empties the page when no function is left.
        FillFunctionList();
        SelectTheFunction();
    });
}

// Sends the stored function to its host once more: the lines, the parameters and then the
// priorities on SWC or a restart on P1.
void TframeLogicFunction::ProgramFunction()
{
    page.Guard(QStringLiteral("btnProgramClick"), [&] {
        const logic::THost h = host();
        trv::DataSet *ds = SelectTheRows();
        if (!ds)
            return;
        // The lines' functions reach the database together before anything
        // is sent; a function the database did not take whole is not
        // programmed.
        if (h == logic::THost::P1
            && !page.StoreTogether(QStringLiteral("btnProgramClick"), [&] {
                   // Sets FUNCTION to 128 on the five condition lines of a P1 host where a target
                   // is filled in and another value is stored. Empty lines and lines that already
                   // have it are not written. The throw turns one failed line into a failure of
                   // the whole store, and the method then returns before sending.
                   for (int p = 1; p <= 5; ++p) {
                       if (!positionOn(p))
                           break;
                       if (!ds->fieldByName(QStringLiteral("ACTIONID")).asString().isEmpty()
                           && ds->fieldByName(QStringLiteral("FUNCTION")).asInteger() != 128
                           && !page.Edit(ds, QStringLiteral("btnProgramClick"),
                                         [&] { ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(128); }))
                           throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("line %1 was not written").arg(p));
                   }
               }))
            return;
        ds->first();
        // The count is taken beforehand and the loop has no next() of its own: it relies on
        // ProgramALine(true) to move on to the following line.
        const int rows = ds->recordCount();
        for (int i = 0; i < rows; ++i)
            dmBusConnection->ProgramALine(true);
        // Does something only if the box was off: its handler then stores the flag and sends. The
        // call below sends the parameters in both cases.
        cbActive->setChecked(true);
        dmBusConnection->SendParameters();
        if (h == logic::THost::SWC)
            sendPriorityWord();
        else
            RebootOldHost();
    });
}

// Does nothing on hosts other than P1, so DeleteFunction can call it without a test. The host is
// that of the current member record; a caller has to use it before the cursor moves on.
void TframeLogicFunction::RebootOldHost()
{
    if (host() == logic::THost::P1)
        dmBusConnection->SendReboot(false);
}

// Makes the lines of a host that has none yet. Existing lines end the call, so it cannot replace a
// function that is already filled in, and without a member record there is no host to make them
// for.
void TframeLogicFunction::CreateDataSets()
{
    page.Guard(QStringLiteral("mDataSetsClick"), [&] {
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        if (!m->active() || m->isEmpty())
            return;
        trv::DataSet *ds = SelectTheRows();
        if (ds && !ds->isEmpty())
            return;
        if (logic::CreateHostLines(page.Where(QStringLiteral("mDataSetsClick"))))
            FillTheRows();
    });
}

// ---------------------------------------------------------------------------
// Live state

void TframeLogicFunction::AskCondition()
{
    // No question leaves while the page is being filled or a pick is open, since the answer would
    // be shown against a page that is about to change.
    if (Loading || DoRefill || !dmBusConnection)
        return;
    // An earlier question that was not answered must not lend its answer.
    logic::CancelFlags({&AskOut, &AskIn, &OldAskIn});
    if (trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("VERSION")).startsWith(QLatin1String("P_1"))) {
        // The flag is raised before the question is sent, so that a quick answer finds its handler
        // waiting. The same holds for AskIn below; AskOut is not raised here, as the handler of
        // AskIn does that.
        OldAskIn = true;
        dmBusConnection->SendDS(T.p1Ask, true, 0);
    } else {
        AskIn = true;
        dmBusConnection->SendDS(T.swcAsk, true, 0);
    }
}

// Serves the condition lamps, which are buttons, and the output lamp, which is a label. The state
// is also kept as the property "tag" on the widget.
void TframeLogicFunction::showLamp(QWidget *lamp, bool on)
{
    if (auto *b = qobject_cast<QPushButton *>(lamp))
        b->setIcon(QIcon(on ? imgOn->pixmap() : imgOff->pixmap()));
    else if (auto *l = qobject_cast<QLabel *>(lamp))
        l->setPixmap(on ? imgOn->pixmap() : imgOff->pixmap());
    lamp->setProperty("tag", on ? 1 : 0);
}

// Bit k - 1 is the state of lamp k: a value of 5 is binary 000101 and lights lamps 1 and 3. The
// states are kept in LampTag too, where FlipCondition reads them. Without the extra condition lamp
// 6 is left alone.
void TframeLogicFunction::ShowConditionStates(int bits, bool withExtra)
{
    for (int k = 1; k <= (withExtra ? 6 : 5); ++k) {
        const bool on = bits & (1 << (k - 1));
        LampTag[size_t(k - 1)] = on ? 1 : 0;
        showLamp(Slots[size_t(k - 1)].lamp, on);
    }
}

void TframeLogicFunction::Process()
{
    const bool swc = trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("VERSION")).left(3) == QLatin1String("SWC");
    const bool isAnd = T.kind == logic::TFunction::And;
    bool out = false;
    if (swc) {
        // The sixth condition counts for 32. For the AND each value above 31 has it set and makes
        // the output true by itself, whatever the other five are; otherwise AskOutVal must be 48.
        // The OR needs it together with at least one other: 33 is 32 + 1 and gives true, while 32
        // alone and 31 give false.
        out = isAnd ? (AskOutVal == 48 || AskInVal > 31) : AskInVal >= 33;
        ShowConditionStates(AskInVal, true);
    } else {
        // Five conditions add up to 1 + 2 + 4 + 8 + 16 = 31. The AND is true from there on, so 30,
        // with the first one off, is false; for the OR one lit condition is enough.
        out = isAnd ? OldAskInVal >= 31 : OldAskInVal >= 1;
        ShowConditionStates(OldAskInVal, false);
    }
    OutTag = out ? 1 : 0;
    showLamp(imgAndOut, out);
}

void TframeLogicFunction::FlipCondition(int lamp)
{
    page.Guard(QStringLiteral("FlipCondition"), [&] {
        trv::DataSet *ds = SelectTheRows();
        // The range test protects LampTag, which is indexed with lamp - 1. Below, the lamp number
        // is also used as the line position without conversion, since conditions open the block in
        // slot order.
        if (!ds || lamp < 1 || lamp > 6)
            return;
        RetLine = lamp;
        HighlightRetLine();
        logic::ShowTarget(trv::currentText(ds, QStringLiteral("ACTIONID")), false);
        const int fct = trv::currentInt(ds, QStringLiteral("FUNCTION"));
        const int agr = trv::currentInt(ds, QStringLiteral("Agr"));
        const int aad = trv::currentInt(ds, QStringLiteral("Aad"));
        const int tag = LampTag[size_t(lamp - 1)];
        // Chooses the value that turns the condition round. A lit line with FUNCTION 48 or an
        // unlit one with 16 gets 16, the other cases 48. With Agr 3, a lit line stored as 48 sends
        // 16 + 3 = 19, and the same line unlit sends 48 + 3 = 51. A line with 128 gets 48 whatever
        // its lamp shows.
        const bool reset = fct != 128 && ((tag == 1 && fct == 48) || (tag == 0 && fct == 16));
        dmBusConnection->SendData(aad, (reset ? 16 : 48) + agr, true);
        // The lamps are not changed here; they follow from the answer to this new question, so
        // they show what the module reports.
        AskCondition();
    });
}

// ---------------------------------------------------------------------------
// The creation wizard

void TframeLogicFunction::showStep(QWidget *step)
{
    tcWizard->setCurrentWidget(step);
    // Remembered so that a later FillFreeHosts can reopen the wizard on the step last shown.
    m_lastStep = step;
}

void TframeLogicFunction::FillFreeHosts()
{
    page.Guard(QStringLiteral("FillFreeHosts"), [&] {
        const int stageOne = logic::FillFreeHosts(lvNewFunct, {T.stageFilter1, T.stageFilter2, T.stageFilter3});
        lblFunctionsAvailable->setText(QStringLiteral("Nog ") + QString::number(lvNewFunct->count()) + T.countSuffix);
        // A count above 0 goes straight to the naming step, where OpenWizard has the first host
        // ready. Otherwise the step last shown is used, or the host list when there is none.
        showStep(stageOne > 0 ? tiConfirm : (m_lastStep ? m_lastStep : tiSelect));
    });
}

// Prepares the list, the step and a default host before the user types a name. The list must be
// filled first, as both the empty case and the default depend on it.
void TframeLogicFunction::OpenWizard()
{
    edNewFunct->clear();
    FillFreeHosts();
    tcMain->setCurrentWidget(tiWizard);
    edNewFunct->setFocus();
    // Set by hand because clear() on a field that is already empty emits no textChanged, and
    // newNameEdited would then not run.
    btnCreate->setEnabled(false);
    if (lvNewFunct->count() == 0) {
        // Goes back to the function page before the message, so that no wizard without hosts
        // stands behind it.
        tcMain->setCurrentWidget(tiFunction);
        trv::prompts().message(T.noFreeHost);
        return;
    }
    QListWidgetItem *first = lvNewFunct->item(0);
    lvNewFunct->setCurrentRow(0);
    // setCurrentRow does not emit itemClicked, so the choice and its label are set here just as
    // the click handler sets them.
    Choise = first->data(MemberIdRole).toString();
    lblManualChoise->setText(QStringLiteral("Host: ") + first->text());
}

void TframeLogicFunction::newNameEdited()
{
    // ShowNameLength updates the length label and the note, and its result decides whether the
    // function may be created under this name.
    btnCreate->setEnabled(logic::ShowNameLength(edNewFunct->text(), lblTextLength, lblLongNote));
}

void TframeLogicFunction::CreateFunction()
{
    if (!btnCreate->isEnabled())
        return;
    page.Guard(QStringLiteral("btnCreateClick"), [&] {
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        // A filter still in force could hide the chosen host from the locate below.
        m->setFiltered(false);
        if (Choise.isEmpty() || !m->locate(QStringLiteral("MEMBERID"), {Choise})) {
            trv::logError(page.Where(QStringLiteral("btnCreateClick")), QStringLiteral("not found: ") + Choise);
            tcMain->setCurrentWidget(tiFunction);
            return;
        }
        const QString name = edNewFunct->text();
        if (!page.Edit(m, QStringLiteral("btnCreateClick"), [&] {
                // Flag, name and priority go in with one edit, so a failed store leaves no
                // half-made function. The flag of -1 also makes the host pass listFilter, and 1 is
                // a priority the box on the function page has.
                m->fieldByName(fieldOf(T.activeField)).setAsInteger(-1);
                m->fieldByName(fieldOf(T.nameField)).setAsString(name);
                m->fieldByName(fieldOf(T.priorityField)).setAsInteger(1);
            }))
            return;
        dmBusConnection->SendParameters();
        tcMain->setCurrentWidget(tiFunction);
        // Set before the list is filled, so that FillFunctionList already selects the new
        // function; SelectTheFunction then brings the members cursor to it and loads its lines.
        SelectedMember = Choise;
        FillFunctionList();
        selectItemOf(Choise, 0);
        SelectTheFunction();
    });
}

/*
 * Drives the screen that lists, edits, tests and programs the virtual functions of input modules.
 * A click in the list, or filling it, runs OpenFunction, which selects the member and sets
 * FilterNr; LoadBlock then limits SelDataSet to that input's lines and ShowBlock copies them into
 * the row controls. Edits go the other way: put the cursor on the row, store the fields, then send
 * the line over the bus. Picking a target leaves the screen, so EditTrigger and EditRow write
 * provisional values and set DoRefill, and ActivateTheForm later programs the block or restores
 * it. The flag Loading keeps control signals from being taken for user edits.
 */
#include "actions/frVirtSturing.h"

#include "actions/LogicBlocks.h"
#include "actions/frInsertMember.h"
#include "actions/frSelection.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uFrameHelper.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/MainNavigation.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <functional>
#include <memory>


namespace {

const QString kVirtIncomplete = QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.");
// EditTrigger writes this text to the log, while EditRow shows the Dutch text above in a prompt.
const QString kIncompleteLog = QStringLiteral("DataSet Incomplete. You cannot insert data.");
const QString kFlankError = QStringLiteral("Er is een fout in deze flank gedetecteerd. Selecteer de correcte flank");
const QString kNoChoice = QStringLiteral("Er zijn geen mogelijkheden voor deze selectie");
constexpr int VirtMemberIdRole = Qt::UserRole;     // "MemberID"
// Holds the input number of the function. Together with the member's id it identifies an entry,
// since one member can own several functions.
constexpr int SwitchRole = Qt::UserRole + 1;   // "Switch"
// ProgramTimer stores this in the trigger row and TestTimer adds it to Agr, so the stored row and
// the test message have to share the value: an Agr of 5 is sent as 101.
constexpr int FunctionBit = 96;                // the timer's function
constexpr int TimerDataLine = 68;              // the timer value's module line

// The picture of a virtual function in the lists: an input that follows.
QIcon functionIcon()
{
    QPixmap pm(32, 32);
    // A new pixmap has undefined contents, so without this fill the corners round the drawn shape
    // would show whatever was in memory.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x40, 0x50), 2));
    p.setBrush(QColor(0xEE, 0xF3, 0xF8));
    p.drawRoundedRect(QRectF(3, 5, 26, 22), 4, 4);
    p.setPen(QPen(QColor(0x00, 0x8A, 0x6A), 2.5));
    p.drawLine(QPointF(8, 16), QPointF(20, 16));
    p.drawLine(QPointF(16, 11), QPointF(21, 16));
    p.drawLine(QPointF(16, 21), QPointF(21, 16));
    return QIcon(pm);
}

// The error image beside a trigger whose flank is neither 9 nor 10.
QPixmap errorPixmap()
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xDC, 0x14, 0x3C));
    p.drawEllipse(QRectF(1, 1, 18, 18));
    p.setPen(QPen(Qt::white, 2.5));
    p.drawLine(QPointF(10, 5), QPointF(10, 11));
    p.drawPoint(QPointF(10, 15));
    return pm;
}

// A second cursor on a line table, every member's rows, in line order.
std::unique_ptr<trv::DataSet> allLines(trv::DataSet *table)
{
    std::unique_ptr<trv::DataSet> c = table->clone(true);
    // The clone starts from the table as the screen uses it, so the master link and the block
    // filter both have to go before lines of other members can be found. The index matches the key
    // that triggerOf locates on.
    c->clearMasterSource();
    c->setFiltered(false);
    c->setIndexFieldNames(QStringLiteral("MemberID;ActionNr"));
    return c;
}

// The trigger row of a block: found, with its target.
struct TTrigger {
    bool found = false;
    QString actionId, agr, aad, name;
};
TTrigger triggerOf(trv::DataSet &lines, const QString &memberId, int line)
{
    TTrigger t;
    if (!line || !lines.locate(QStringLiteral("MemberID;ActionNr"), {memberId, line}))
        return t;
    t.found = true;
    t.actionId = trv::currentText(&lines, QStringLiteral("ACTIONID"));
    t.agr = trv::currentText(&lines, QStringLiteral("Agr"));
    t.aad = trv::currentText(&lines, QStringLiteral("Aad"));
    t.name = trv::currentText(&lines, QStringLiteral("AName"));
    return t;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TframeVirtSturing::TframeVirtSturing(QWidget *owner) : QWidget(owner), page(this, QStringLiteral("TframeVirtSturing"))
{
    // Makes the controls and their connections, nothing more. CreateTheForm sets the start pages,
    // the flags and the hidden controls.
    build();
}

TframeVirtSturing::~TframeVirtSturing() = default;

// tcMain has to exist before buildMainPage and buildNewPage run, because both use it as the parent
// of their page. The menu actions above it may refer to tcMain earlier, since their lambdas read
// it when toggled, not when connected.
void TframeVirtSturing::build()
{
    using namespace trv::ui;
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    // Top bar.
    auto *top = new QHBoxLayout;
    lblOrigin = label(this, QStringLiteral("lblOrigin"), QStringLiteral("Virtuele sturingen"));
    QFont hf = lblOrigin->font();
    hf.setPointSize(16);
    hf.setBold(true);
    lblOrigin->setFont(hf);
    top->addWidget(lblOrigin);
    top->addStretch(1);
    btnProgram = button(this, QStringLiteral("btnProgram"), QStringLiteral("\u21E9 Module"), QStringLiteral("Schrijf gegevens naar de module"));
    btnHelp = button(this, QStringLiteral("btnHelp"), QStringLiteral("?"));
    btnGoAnd = button(this, QStringLiteral("btnGoAnd"), QStringLiteral("EN"), QStringLiteral("Ga naar de AND(EN)-functies"));
    btnGoOr = button(this, QStringLiteral("btnGoOr"), QStringLiteral("OF"), QStringLiteral("Ga naar de OR(OF)-functies"));
    btnGoStLogic = button(this, QStringLiteral("btnGoStLogic"), QStringLiteral("SA"), QStringLiteral("Ga naar de StappenAutomaten"));
    for (QPushButton *b : {btnProgram, btnHelp, btnGoAnd, btnGoOr, btnGoStLogic})
        top->addWidget(b);
    root->addLayout(top);

    // The menu of the help image.
    btnHelp->setContextMenuPolicy(Qt::CustomContextMenu);
    mnuHelp = new QMenu(btnHelp);
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mShowAll = mnuHelp->addAction(QStringLiteral("Alle lege functies tonen"));
    mShowAll->setObjectName(QStringLiteral("mShowAll"));
    mShowAll->setCheckable(true);
    mShowFlank = mnuHelp->addAction(QStringLiteral("Te volgen flank tonen"));
    mShowFlank->setObjectName(QStringLiteral("mShowFlank"));
    mShowFlank->setCheckable(true);
    mnuHelp->addSeparator();
    mCopy = mnuHelp->addAction(QStringLiteral("Kopieer regels"));
    mCopy->setObjectName(QStringLiteral("mCopy"));
    mPaste = mnuHelp->addAction(QStringLiteral("Plak regels"));
    mPaste->setObjectName(QStringLiteral("mPaste"));
    // The signal gives a point relative to btnHelp, while popup expects screen coordinates. The
    // ordinary click stays free for the help page.
    connect(btnHelp, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { mnuHelp->popup(btnHelp->mapToGlobal(at)); });
    connect(btnHelp, &QPushButton::clicked, this, [] { THelpFiles::ShowHelp(QStringLiteral("VirtSturing.html")); });
    // FillFreeSlots reads the flag. A refill is needed just when the new-function page is in
    // front; otherwise OpenNewFunction fills the list the next time it opens.
    connect(mShowAll, &QAction::toggled, this, [this](bool on) {
        ShowAllFunctions = on;
        if (tcMain->currentWidget() == tiNew)
            FillFreeSlots();
    });
    // Applies to the trigger's box alone; the controlled rows keep theirs in view. ShowBlock
    // leaves this visibility as it is, so the choice holds when another function is opened.
    connect(mShowFlank, &QAction::toggled, this, [this](bool on) { Rows[0].edFL->setVisible(on); });
    connect(mCopy, &QAction::triggered, this, [this] { CopyRows(); });
    connect(mPaste, &QAction::triggered, this, [this] { PasteRows(); });

    auto go = [](const char *key) { logic::ShowEditor(QString::fromLatin1(key)); };
    connect(btnGoAnd, &QPushButton::clicked, this, [go] { go("AndLogic"); });
    connect(btnGoOr, &QPushButton::clicked, this, [go] { go("OrLogic"); });
    connect(btnGoStLogic, &QPushButton::clicked, this, [go] { go("StLogic"); });
    connect(btnProgram, &QPushButton::clicked, this, [this] { ProgramBlock(); });

    tcMain = named<QStackedWidget>(this, QStringLiteral("tcMain"));
    root->addWidget(tcMain, 1);
    tiMain = buildMainPage();
    tiNew = buildNewPage();
}

QWidget *TframeVirtSturing::buildMainPage()
{
    using namespace trv::ui;
    // On its stack before its controls are made: a page made whole and
    // then added is moved, and every control in it polished again.
    QWidget *pg = named<QWidget>(tcMain, QStringLiteral("tiMain"));
    tcMain->addWidget(pg);
    auto *body = new QHBoxLayout(pg);

    auto *left = new QVBoxLayout;
    lvSelect = named<QListWidget>(pg, QStringLiteral("lvSelect"));
    // FillFunctionList sets DetailRole on its items, which gives this delegate its second line.
    lvSelect->setItemDelegate(new TwoLineItemDelegate(40, lvSelect));
    lvSelect->setFixedWidth(250);
    left->addWidget(lvSelect, 1);
    btnNewFunction = button(pg, QStringLiteral("btnNewFunction"), QStringLiteral("+ Functie"), QStringLiteral("Voeg een nieuwe functie toe"));
    btnDeleteFunction = button(pg, QStringLiteral("btnDeleteFunction"), QStringLiteral("\u2715 Functie"), QStringLiteral("Verwjider de huidige functie"));
    auto *lb = new QHBoxLayout;
    lb->addWidget(btnNewFunction);
    lb->addWidget(btnDeleteFunction);
    left->addLayout(lb);
    body->addLayout(left);
    // itemClicked comes from the mouse and not from setCurrentRow, which is why FillFunctionList
    // calls OpenFunction itself after choosing a row.
    connect(lvSelect, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { OpenFunction(i); });
    connect(btnNewFunction, &QPushButton::clicked, this, [this] { OpenNewFunction(); });
    connect(btnDeleteFunction, &QPushButton::clicked, this, [this] { DeleteFunction(); });

    rectArea = named<QWidget>(pg, QStringLiteral("rectArea"));
    auto *area = new QVBoxLayout(rectArea);
    lblHost = label(rectArea, QStringLiteral("lblHost"));
    QFont bf = lblHost->font();
    bf.setBold(true);
    lblHost->setFont(bf);
    area->addWidget(lblHost);
    tcControl = named<QStackedWidget>(rectArea, QStringLiteral("tcControl"));
    // The two page builders use tcControl as parent, so the stack has to be made before them.
    tiFollow = buildFollowPage();
    tiTO8 = buildTimerPage();
    area->addWidget(tcControl, 1);
    body->addWidget(rectArea, 1);
    return pg;
}

// Rows count from 1 and row 1 is the trigger, while array indexes and component names count from
// 0: r = 3 fills Rows[2] with cb2, lbl2 and edFL2. Row 1 gets the flank error image and no delete
// button; later rows get a delete button and no image.
void TframeVirtSturing::buildRow(int r, QWidget *parent)
{
    using namespace trv::ui;
    TRow &row = Rows[size_t(r - 1)];
    const int n = r - 1; // component numbers count from 0
    row.row = named<QFrame>(parent, QStringLiteral("rectRow%1").arg(n));
    auto *h = new QHBoxLayout(row.row);
    h->setContentsMargins(0, 0, 0, 0);
    row.cb = checkBox(row.row, QStringLiteral("cb%1").arg(n));
    h->addWidget(row.cb);
    row.lbl = label(row.row, QStringLiteral("lbl%1").arg(n));
    row.lbl->setMinimumHeight(22);
    // A QLabel has no clicked signal, so mouse presses reach labelClicked through eventFilter.
    row.lbl->installEventFilter(this);
    h->addWidget(row.lbl, 1);
    row.edFL = comboBox(row.row, QStringLiteral("edFL%1").arg(n));
    row.edFL->setMinimumWidth(130);
    h->addWidget(row.edFL);
    if (r == 1) {
        row.imgFlankError = label(row.row, QStringLiteral("imgFlankError"), QString(), kFlankError);
        row.imgFlankError->setPixmap(errorPixmap());
        h->addWidget(row.imgFlankError);
    }
    row.btnEdit = button(row.row, QStringLiteral("btnEdit%1").arg(n), QStringLiteral("\u270E"),
                         r == 1 ? QStringLiteral("Voeg een andere member toe aan deze actie") : QStringLiteral("Pas deze regel aan"));
    row.btnEdit->setFixedWidth(30);
    h->addWidget(row.btnEdit);
    if (r > 1) {
        row.btnDelete = button(row.row, QStringLiteral("btnDelete%1").arg(n), QStringLiteral("\u2715"), QStringLiteral("Verwijder deze Member uit de actie"));
        row.btnDelete->setFixedWidth(30);
        h->addWidget(row.btnDelete);
        // r is captured by value. The lambdas run long after buildRow has returned, so a reference
        // to it would dangle.
        connect(row.btnDelete, &QPushButton::clicked, this, [this, r] { ClearRow(r); });
        connect(row.btnEdit, &QPushButton::clicked, this, [this, r] { EditRow(r); });
        // This signal also fires when LoadBlock refills the box and when ShowBlock selects an
        // item. SetRowFlank ignores those because Loading is set then.
        connect(row.edFL, &QComboBox::currentIndexChanged, this, [this, r] { SetRowFlank(r); });
    } else {
        connect(row.btnEdit, &QPushButton::clicked, this, [this] { EditTrigger(); });
        connect(row.edFL, &QComboBox::currentIndexChanged, this, [this] { SetTriggerFlank(); });
    }
    connect(row.cb, &QCheckBox::toggled, this, [this, r] { SetRowActive(r); });
    // The parent must already have its layout, so buildFollowPage creates that before the first
    // call. Rows appear in the order of the calls.
    parent->layout()->addWidget(row.row);
}

QWidget *TframeVirtSturing::buildFollowPage()
{
    using namespace trv::ui;
    // On its stack before its controls are made: a page made whole and
    // then added is moved, and every control in it polished again.
    QWidget *pg = named<QWidget>(tcControl, QStringLiteral("tiFollow"));
    tcControl->addWidget(pg);
    auto *v = new QVBoxLayout(pg);
    QLabel *trigger = label(pg, QStringLiteral("lblTrigger"), QStringLiteral("Te volgen member"));
    QFont tf = trigger->font();
    tf.setBold(true);
    trigger->setFont(tf);
    v->addWidget(trigger);
    buildRow(1, pg);
    auto *tests = new QHBoxLayout;
    btnTestSet = button(pg, QStringLiteral("btnTestSet"), QStringLiteral("Test Set"),
                        QStringLiteral("Test de functie door er een Set naar toe te sturen. Alle acties 'Bij Set' worden verstuurd"));
    btnTestReset = button(pg, QStringLiteral("btnTestReset"), QStringLiteral("Test Reset"),
                          QStringLiteral("Test de functie door er een Reset naar toe te sturen. Alle acties 'Bij Reset' worden verstuurd"));
    tests->addWidget(btnTestSet);
    tests->addWidget(btnTestReset);
    tests->addStretch(1);
    v->addLayout(tests);
    connect(btnTestSet, &QPushButton::clicked, this, [this] { TestTrigger(true); });
    connect(btnTestReset, &QPushButton::clicked, this, [this] { TestTrigger(false); });

    QLabel *actions = label(pg, QStringLiteral("lblActions"), QStringLiteral("Acties"));
    actions->setFont(tf);
    v->addWidget(actions);
    // The controls for the largest possible block are made once. ShowBlock hides those the current
    // block doesn't fill, so nothing is created or destroyed when the function changes.
    for (int r = 2; r <= RowCount; ++r)
        buildRow(r, pg);
    auto *foot = new QHBoxLayout;
    imgAdd = button(pg, QStringLiteral("imgAdd"), QStringLiteral("+"), QStringLiteral("Voeg een Member toe aan deze actie"));
    imgAdd->setFixedWidth(30);
    lblUsed = label(pg, QStringLiteral("lblUsed"));
    foot->addWidget(imgAdd);
    foot->addWidget(lblUsed);
    foot->addStretch(1);
    v->addLayout(foot);
    v->addStretch(1);
    connect(imgAdd, &QPushButton::clicked, this, [this] { AddRow(); });
    return pg;
}

QWidget *TframeVirtSturing::buildTimerPage()
{
    using namespace trv::ui;
    // On its stack before its controls are made: a page made whole and
    // then added is moved, and every control in it polished again.
    QWidget *pg = named<QWidget>(tcControl, QStringLiteral("tiTO8"));
    tcControl->addWidget(pg);
    auto *v = new QVBoxLayout(pg);
    QLabel *title = label(pg, QStringLiteral("lblTimerTitle"), QStringLiteral("Software timer"));
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    v->addWidget(title);
    auto *row = new QHBoxLayout;
    cbTimerOn = checkBox(pg, QStringLiteral("cbTimerOn"));
    lblTimer = label(pg, QStringLiteral("lblTimer"));
    // eventFilter treats this label as row 1, because the timer page shows the same trigger row as
    // the follow page.
    lblTimer->installEventFilter(this);
    btnEditTimer = button(pg, QStringLiteral("btnEditTimer"), QStringLiteral("\u270E"), QStringLiteral("Voeg een andere member toe aan deze actie"));
    btnEditTimer->setFixedWidth(30);
    row->addWidget(cbTimerOn);
    row->addWidget(lblTimer, 1);
    row->addWidget(btnEditTimer);
    v->addLayout(row);
    cbTimerActive = checkBox(pg, QStringLiteral("cbTimerActive"), QStringLiteral("Software timer activeren"));
    v->addWidget(cbTimerActive);
    cbMinutes = checkBox(pg, QStringLiteral("cbMinutes"), QStringLiteral("Tijd in minuten"));
    v->addWidget(cbMinutes);
    auto *slider = new QHBoxLayout;
    btnTimerMinus = button(pg, QStringLiteral("btnTimerMinus"), QStringLiteral("-"));
    tbTimer = named<QSlider>(pg, QStringLiteral("tbTimer"));
    tbTimer->setOrientation(Qt::Horizontal);
    // These are the limits ProgramTimer enforces on MODINFO5. The slider clamps what it is given,
    // so the plus button at 255 and the minus button at 1 leave the value where it is.
    tbTimer->setRange(1, 255);
    btnTimerPlus = button(pg, QStringLiteral("btnTimerPlus"), QStringLiteral("+"));
    for (QPushButton *b : {btnTimerMinus, btnTimerPlus})
        b->setFixedWidth(30);
    lblTimerLow = label(pg, QStringLiteral("lblTimerLow"));
    lblTimerHigh = label(pg, QStringLiteral("lblTimerHigh"));
    slider->addWidget(lblTimerLow);
    slider->addWidget(btnTimerMinus);
    slider->addWidget(tbTimer, 1);
    slider->addWidget(btnTimerPlus);
    slider->addWidget(lblTimerHigh);
    v->addLayout(slider);
    lblTimerValue = label(pg, QStringLiteral("lblTimerValue"));
    QFont vf = lblTimerValue->font();
    vf.setPointSize(14);
    lblTimerValue->setFont(vf);
    v->addWidget(lblTimerValue, 0, Qt::AlignHCenter);
    auto *tests = new QHBoxLayout;
    btnTestTimer = button(pg, QStringLiteral("btnTestTimer"), QStringLiteral("Start timer"),
                          QStringLiteral("Test de functie door het starten van de timer"));
    btnTest = button(pg, QStringLiteral("btnTest"), QStringLiteral("Test"));
    tests->addWidget(btnTestTimer);
    tests->addWidget(btnTest);
    tests->addStretch(1);
    v->addLayout(tests);
    v->addStretch(1);

    // This box is the timer page's counterpart of the trigger's cb0. SetRowActive picks between
    // the two by m_onTimer.
    connect(cbTimerOn, &QCheckBox::toggled, this, [this] { SetRowActive(1); });
    connect(btnEditTimer, &QPushButton::clicked, this, [this] { EditTrigger(); });
    connect(cbTimerActive, &QCheckBox::toggled, this, [this] { SetTimerActive(); });
    connect(cbMinutes, &QCheckBox::toggled, this, [this] { SetMinutes(); });
    // Moving the slider changes the text alone. Storing and sending wait for the release, so a
    // drag from 10 to 60 costs one edit and one transmission and not fifty.
    connect(tbTimer, &QSlider::valueChanged, this, [this] { ShowTimerValue(); });
    connect(tbTimer, &QSlider::sliderReleased, this, [this] { StoreTimerValue(); });
    // A step by button emits no sliderReleased, so the value has to be stored explicitly here and
    // in the plus button.
    connect(btnTimerMinus, &QPushButton::clicked, this, [this] {
        tbTimer->setValue(tbTimer->value() - 1);
        StoreTimerValue();
    });
    connect(btnTimerPlus, &QPushButton::clicked, this, [this] {
        tbTimer->setValue(tbTimer->value() + 1);
        StoreTimerValue();
    });
    connect(btnTestTimer, &QPushButton::clicked, this, [this] { TestTimer(); });
    connect(btnTest, &QPushButton::clicked, this, [this] { TestTimer(); });
    return pg;
}

QWidget *TframeVirtSturing::buildNewPage()
{
    using namespace trv::ui;
    // On its stack before its controls are made: a page made whole and
    // then added is moved, and every control in it polished again.
    QWidget *pg = named<QWidget>(tcMain, QStringLiteral("tiNew"));
    tcMain->addWidget(pg);
    auto *v = new QVBoxLayout(pg);
    QLabel *title = label(pg, QStringLiteral("lblNewTitle"), QStringLiteral("Voeg een nieuwe functie toe"));
    QFont tf = title->font();
    tf.setPointSize(14);
    tf.setBold(true);
    title->setFont(tf);
    v->addWidget(title);
    rbStandard = named<QRadioButton>(pg, QStringLiteral("rbStandard"));
    rbStandard->setText(QStringLiteral("Standaard functie"));
    rbTimer = named<QRadioButton>(pg, QStringLiteral("rbTimer"));
    rbTimer->setText(QStringLiteral("Software Member timer"));
    auto *group = new QButtonGroup(pg);
    group->addButton(rbStandard);
    group->addButton(rbTimer);
    rbStandard->setChecked(true);
    v->addWidget(rbStandard);
    v->addWidget(rbTimer);
    cbManual = checkBox(pg, QStringLiteral("cbManual"), QStringLiteral("Kies de loctie van de functie manueel"));
    v->addWidget(cbManual);
    lvFreeSel = named<QListWidget>(pg, QStringLiteral("lvFreeSel"));
    lvFreeSel->setItemDelegate(new TwoLineItemDelegate(40, lvFreeSel));
    lvFreeSel->setFixedWidth(300);
    v->addWidget(lvFreeSel, 1);
    auto *buttons = new QHBoxLayout;
    btnNext = button(pg, QStringLiteral("btnNext"), QStringLiteral("Volgende"));
    btnCancel = button(pg, QStringLiteral("btnCancel"), QStringLiteral("Anuleren"));
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    v->addLayout(buttons);
    v->addStretch(1);

    // Connecting one of the two buttons is enough: the group is exclusive, so choosing rbStandard
    // unchecks rbTimer and this signal fires in both directions.
    connect(rbTimer, &QRadioButton::toggled, this, [this] { FillFreeSlots(); });
    // The list is filled even while it is hidden. FillFreeSlots makes row 0 current, so without
    // the manual choice btnNext takes the first free input.
    connect(cbManual, &QCheckBox::toggled, this, [this](bool on) {
        lvFreeSel->setVisible(on);
        FillFreeSlots();
    });
    connect(btnNext, &QPushButton::clicked, this, [this] { CreateNewFunction(); });
    // Going back needs no undo, because nothing is written to the data until CreateNewFunction
    // runs.
    connect(btnCancel, &QPushButton::clicked, this, [this] { tcMain->setCurrentWidget(tiMain); });
    return pg;
}

// Brings the controls in line with the flags and boxes at the start: the list of free inputs is
// hidden as long as cbManual is off, and the trigger's flank box as long as mShowFlank is off.
void TframeVirtSturing::CreateTheForm()
{
    tcMain->setCurrentWidget(tiMain);
    tcControl->setCurrentWidget(tiFollow);
    ShowAllFunctions = false;
    NewFunctionAdded = false;
    lvFreeSel->hide();
    Rows[0].edFL->hide();
    Rows[0].imgFlankError->hide();
    cbTimerActive->hide();
    showTimerRange();
}

// ---------------------------------------------------------------------------
// The shown host and block

virt::THost TframeVirtSturing::Host() const
{
    // Read afresh from the current cdsMembers row at each call. Moving that cursor therefore
    // changes the host, and with it the table and the lines that belong to FilterNr.
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    return virt::HostOf(trv::currentInt(m, QStringLiteral("MEMBERTYPE")));
}

int TframeVirtSturing::VersionNr() const { return DataModuleKVS ? DataModuleKVS->GetVersionNr() : 0; }

bool TframeVirtSturing::OnTimer() const { return m_onTimer; }

trv::DataSet *TframeVirtSturing::table() const
{
    return Host() == virt::THost::Legacy ? DataModuleKVS->cdsInOld : DataModuleKVS->cdsPQN;
}

// SelDataSet := the host's line table, limited to the shown block.
bool TframeVirtSturing::applyBlockFilter()
{
    trv::DataSet *ds = table();
    if (!ds->active())
        TOpenDataSets::Open(Host() == virt::THost::Legacy ? QStringLiteral("InOld") : QStringLiteral("PQN"));
    DataModuleKVS->SelDataSet = ds;
    // A row number on the screen is a position in this order, so the index has to be set before
    // rows are counted or positioned.
    ds->setIndexFieldNames(QStringLiteral("MemberID;ActionNr"));
    ds->setFiltered(false);
    // The lines of one block need not be adjacent, so the filter is built from a list of ranges of
    // ActionNr. The ranges depend on host, version and input, and on whether input 8 is a timer,
    // so m_onTimer must be settled first.
    const auto ranges = virt::BlockRanges(Host(), VersionNr(), FilterNr, m_onTimer);
    // By this point SelDataSet already points at the table with its filter off. The false result
    // is what keeps LoadBlock from showing unrelated lines.
    if (ranges.isEmpty()) {
        trv::logError(page.Where(QStringLiteral("LoadBlock")), QStringLiteral("no block %1 on this host").arg(FilterNr));
        return false;
    }
    ds->setFilter(trv::filters::ranges(QStringLiteral("ActionNr"), ranges));
    ds->setFiltered(true);
    return true;
}

int TframeVirtSturing::blockRowCount() const
{
    // Counts what the block filter leaves, empty rows included, so the number means something just
    // after applyBlockFilter. Without an open table it is 0, and the callers' loops then do
    // nothing.
    trv::DataSet *ds = DataModuleKVS->SelDataSet;
    return ds && ds->active() ? ds->recordCount() : 0;
}

// An input module that runs version 24 or later has the extended blocks 7
// and 8; a project made with an older one has only their first four rows.
void TframeVirtSturing::extendWhenShort(trv::DataSet *ds)
{
    // A count of exactly 4 marks the short layout. A block with no rows at all is left alone, as
    // is input 8 while it runs as a timer.
    if (Host() != virt::THost::PQN || m_onTimer || FilterNr < 7 || !virt::Extended(VersionNr()) || ds->recordCount() != 4)
        return;
    const QString id = trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID"));
    // Lines above the short layout mean the extension was made once:
    // making it again would double them.
    std::unique_ptr<trv::DataSet> c = allLines(ds);
    // ds is filtered to the shown block and would hide these lines, so the search walks an
    // unfiltered clone. The check covers the whole member and not one input, since
    // ExtendPQNDataSet is given just the member's id.
    for (c->first(); !c->eof(); c->next())
        if (trv::currentText(c.get(), QStringLiteral("MEMBERID")) == id
            && trv::currentInt(c.get(), QStringLiteral("ACTIONNR")) >= 69) {
            trv::logError(page.Where(QStringLiteral("ExtendPQNDataSet")),
                          QStringLiteral("block %1 of %2 is short but its later lines exist").arg(FilterNr).arg(id));
            return;
        }
    c.reset();
    // The extension runs on the unfiltered table. Applying the filter again afterwards takes the
    // new lines into the block before ShowBlock counts them.
    ds->setFiltered(false);
    ExtendPQNDataSet(id);
    applyBlockFilter();
}

void TframeVirtSturing::LoadBlock()
{
    page.Guard(QStringLiteral("LoadBlock"), [&] {
        {
            // Filling boxes and setting checks below emits the same signals as a user's edit.
            // Without this guard, opening a function would write to the table and send to the
            // module. The scope closes before ShowBlock, which sets its own.
            const TLoadingScope loading(Loading);
            trv::DataSet *m = DataModuleKVS->cdsMembers;
            const virt::THost h = Host();
            tcControl->setCurrentWidget(tiFollow);
            // Must be known before the block is filtered, as a timer has other lines than an
            // ordinary input 8. A nonzero PARAM1 makes input 8 a timer; CreateNewFunction writes
            // -1 there and DeleteFunction writes 0.
            m_onTimer = h == virt::THost::PQN && FilterNr == 8 && trv::currentInt(m, QStringLiteral("PARAM1")) != 0;
            const ZavCStuff &cs = ZavCStuff::instance();
            Rows[0].edFL->clear();
            Rows[0].edFL->addItems(cs.VirtSFlanKListFollow);
            for (int r = 2; r <= RowCount; ++r) {
                QComboBox *c = Rows[size_t(r - 1)].edFL;
                c->clear();
                // The order of these texts is part of the data: SetRowFlank stores the index of
                // the chosen item as FLANK. The two hosts have separate lists, so the boxes are
                // refilled for each block.
                c->addItems(h == virt::THost::Legacy ? cs.IfThenFlanksOld : cs.IfThenFlanks);
            }
            if (m_onTimer) {
                tcControl->setCurrentWidget(tiTO8);
                cbTimerActive->setChecked(trv::currentInt(m, QStringLiteral("PARAM1")) != 0);
                cbMinutes->setChecked(trv::currentInt(m, QStringLiteral("PARAM2")) != 0);
                // A MODINFO5 of 0 shows as 1, because the slider clamps it. The stored value stays
                // 0 until ProgramTimer corrects it.
                tbTimer->setValue(trv::currentInt(m, QStringLiteral("MODINFO5")));
                // setValue and setChecked emit nothing when the value stays the same, so the
                // labels are refreshed explicitly.
                showTimerRange();
                ShowTimerValue();
            }
            lblHost->setText(trv::promptText(QStringLiteral("Host: %1.%2 %3 - ingang %4"))
                                 .arg(trv::currentText(m, QStringLiteral("GROUP")), trv::currentText(m, QStringLiteral("ADDRESS")),
                                      trv::currentText(m, QStringLiteral("NAME")))
                                 .arg(FilterNr));
            // This leaves the whole guarded lambda, so ShowBlock isn't run on a table without its
            // filter.
            if (!applyBlockFilter())
                return;
            extendWhenShort(DataModuleKVS->SelDataSet);
        }
        ShowBlock();
    });
}

void TframeVirtSturing::ShowBlock()
{
    page.Guard(QStringLiteral("ShowBlock"), [&] {
        const TLoadingScope loading(Loading);
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        if (!ds || !ds->active())
            return;
        // The block can have more lines than there are row controls; the surplus is not shown.
        const int rows = qMin(blockRowCount(), int(RowCount));
        TMainNavigation *nav = TMainNavigation::Instance();
        const bool boxes = !nav || nav->HideShowCheckBoxes();
        Used = 0;
        int r = 1;
        // Walking the rows moves the shared cursor to the end of the block. The highlight call
        // below brings it back to RetLine.
        for (ds->first(); !ds->eof() && r <= rows; ds->next(), ++r) {
            TRow &row = Rows[size_t(r - 1)];
            const bool on = trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0;
            const int flank = trv::currentInt(ds, QStringLiteral("FLANK"));
            if (r == 1) {
                const QString label = DataModuleKVS->DisplayDetailTexts(false, false);
                row.cb->setChecked(on);
                row.cb->setVisible(boxes);
                row.lbl->setText(label);
                // Turns FLANK back into the item that SetTriggerFlank stored as 9 + item. For
                // another flank the item is negative, which leaves the box without a selection and
                // shows the error image.
                const int item = virt::TriggerItem(flank);
                row.edFL->setCurrentIndex(item);
                row.imgFlankError->setVisible(item < 0);
                row.row->show();
                // The trigger is written to both pages, so whichever page of tcControl is in front
                // shows the current row.
                cbTimerOn->setChecked(on);
                cbTimerOn->setVisible(boxes);
                lblTimer->setText(label);
                continue;
            }
            const QString label = DataModuleKVS->DisplayDetailTexts(true, false);
            row.cb->setChecked(on);
            row.cb->setVisible(boxes);
            row.lbl->setText(label);
            row.edFL->setCurrentIndex(virt::FlankItem(flank));
            // A controlled row without text has no target. It is hidden and not counted, but its
            // line remains in the block, where AddRow can find it.
            row.row->setVisible(!label.isEmpty());
            if (!label.isEmpty())
                ++Used;
        }
        // r carries on from the loop above: after a block of 4 rows this clears and hides row 5
        // and up, so nothing of a longer block shown earlier stays behind.
        for (; r <= RowCount; ++r) {
            Rows[size_t(r - 1)].lbl->clear();
            Rows[size_t(r - 1)].row->hide();
        }
        // Row 1 is the trigger and doesn't count: a block of 4 rows has 3 controlled ones, and
        // with 2 filled the label reads "2 van 3" and the add button stays. qMax keeps an empty
        // block at 0 instead of -1.
        const int controlled = qMax(rows - 1, 0);
        lblUsed->setText(QStringLiteral("In gebruik: %1 van %2").arg(Used).arg(controlled));
        imgAdd->setVisible(Used < controlled);
        highlight();
    });
}

void TframeVirtSturing::highlight()
{
    for (int r = 1; r <= RowCount; ++r)
        logic::Highlight(Rows[size_t(r - 1)].lbl, r == RetLine);
    logic::Highlight(lblTimer, RetLine == 1);
    // Besides marking labels, this moves the data cursor to RetLine. Callers depend on it: EditRow
    // sets RetLine and calls highlight to get from row 1 to the row it edits, and SetRowFlank
    // programs the line on which ShowBlock ends.
    logic::TLogicLines::Position(DataModuleKVS->SelDataSet, RetLine);
}

// The cursor on row r of the shown block (the block made current again when
// another screen pointed SelDataSet elsewhere).
bool TframeVirtSturing::rowOn(int r)
{
    trv::DataSet *ds = DataModuleKVS->SelDataSet;
    // Another table in SelDataSet, or a filter that was switched off, shows that the block was
    // lost. It is rebuilt from FilterNr and m_onTimer, so the call restores the block that
    // LoadBlock last chose.
    if (ds != table() || !ds->filtered())
        applyBlockFilter();
    return logic::TLogicLines::Position(DataModuleKVS->SelDataSet, r);
}

// ---------------------------------------------------------------------------
// Activation and the function list

void TframeVirtSturing::ActivateTheForm()
{
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        if (!DataModuleKVS->cdsPQN->active())
            TOpenDataSets::PQNOpen();
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        // Type 222 keeps its lines in cdsInOld, the others in cdsPQN; FillFreeSlots divides the
        // hosts in the same way.
        if (trv::currentInt(m, QStringLiteral("MEMBERTYPE")) == 222) {
            if (!DataModuleKVS->cdsInOld->active())
                TOpenDataSets::InOldOpen();
            DataModuleKVS->SelDataSet = DataModuleKVS->cdsInOld;
        } else {
            DataModuleKVS->SelDataSet = DataModuleKVS->cdsPQN;
        }
        DataModuleKVS->RetForm = QStringLiteral("VirtSturing");
        if (frameSearchReturn.RFSearch) {
            // The found line names the input; the owner is the selected member.
            m->setFiltered(false);
            const QVariant type = m->lookup(QStringLiteral("MEMBERID"), {ZavCStuff::instance().SelectedMember},
                                            QStringLiteral("MEMBERTYPE"));
            // Translates the line found by a search into its input. A result of 0 means the line
            // belongs to no input, and FilterNr then stays as it was. FillFunctionList uses the
            // number further on to select the matching entry.
            const int input = virt::InputOfLine(virt::HostOf(type.toInt()), frameSearchReturn.ReturnValue);
            if (input)
                FilterNr = input;
        }
        // A cancelled pick has to be undone before Forget drops the remembered values and before
        // m_pickNewTimer is cleared, since restorePick needs both. With DoRefill off, the rest
        // runs as an ordinary activation and nothing is programmed.
        if (DoRefill && m_pick.Cancelled()) {
            DoRefill = false;
            restorePick();
        }
        m_pick.Forget();
        m_pickNewTimer = false;
        bool filled = false;
        // The list doesn't know the new function yet, so it is rebuilt whether the pick succeeded
        // or not. A cancelled one has no target in its trigger row and doesn't appear. The flag
        // filled prevents a second rebuild below.
        if (NewFunctionAdded) {
            NewFunctionAdded = false;
            FillFunctionList();
            filled = true;
        }
        if (!DoRefill) {
            if (!filled)
                FillFunctionList();
            return;
        }
        // Reached after a completed pick. DoRefill is cleared first so that the next activation
        // doesn't program again. ProgramBlock sends the lines with their new targets and ends by
        // redrawing them.
        DoRefill = false;
        ProgramBlock();
    });
}

void TframeVirtSturing::FillFunctionList()
{
    page.Guard(QStringLiteral("FillFunctionList"), [&] {
        lvSelect->clear();
        if (!DataModuleKVS->cdsPQN->active())
            TOpenDataSets::PQNOpen();
        if (!DataModuleKVS->cdsInOld->active())
            TOpenDataSets::InOldOpen();
        const QIcon icon = functionIcon();
        const QString legacyFilter = trv::filters::startsWith(QStringLiteral("VERSION"), QStringLiteral("in_"));
        if (TframeSelection *s = TframeSelection::Instance())
            s->BasicFilter = legacyFilter;
        const struct {
            QString filter;
            virt::THost host;
            trv::DataSet *lines;
            int allFrom; // Pins at most this: inputs 7 and 8 are free only then (0: always)
        } kinds[] = {
            {trv::filters::anyPrefix(QStringLiteral("VERSION"), {QStringLiteral("PQN"), QStringLiteral("PB6X6L"), QStringLiteral("OPT4")}),
             virt::THost::PQN, DataModuleKVS->cdsPQN, 0},
            {legacyFilter, virt::THost::Legacy, DataModuleKVS->cdsInOld, 6},
        };
        for (const auto &k : kinds) {
            // Walking a clone leaves the cursor of cdsMembers, and with it the shown host, where
            // it was.
            std::unique_ptr<trv::DataSet> hosts = DataModuleKVS->cdsMembers->clone(true);
            hosts->setIndexFieldNames(QStringLiteral("GROUP;ADDRESS"));
            hosts->setFilter(k.filter);
            hosts->setFiltered(true);
            std::unique_ptr<trv::DataSet> lines = allLines(k.lines);
            for (hosts->first(); !hosts->eof(); hosts->next()) {
                const QString id = trv::currentText(hosts.get(), QStringLiteral("MEMBERID"));
                const int pins = trv::currentInt(hosts.get(), QStringLiteral("PINS"));
                // Lists the inputs that no physical pin occupies. A PQN host with 4 pins gives 5,
                // 6, 7 and 8; a legacy host with 6 pins gives 7 and 8, and one with 8 pins gives
                // none.
                QList<int> inputs;
                if (pins <= 2)
                    inputs << 3 << 4;
                if (pins <= 4)
                    inputs << 5 << 6;
                if (!k.allFrom || pins <= k.allFrom)
                    inputs << 7 << 8;
                for (int n : inputs) {
                    const TTrigger t = triggerOf(*lines, id, virt::TriggerLine(k.host, n));
                    if (t.actionId.isEmpty())
                        continue;
                    // Passing lvSelect as parent both appends the item and gives the list
                    // ownership, so clear() frees it.
                    auto *item = new QListWidgetItem(icon, t.agr + QLatin1Char('.') + t.aad + QLatin1Char(' ') + t.name, lvSelect);
                    item->setData(VirtMemberIdRole, id);
                    item->setData(SwitchRole, n);
                    // The second line names the host: group 1, address 20 and input 7 begin it
                    // with "1.20/7", followed by the version in brackets. The first line names the
                    // trigger that is followed.
                    item->setData(trv::ui::TwoLineItemDelegate::DetailRole,
                                  QStringLiteral("%1.%2/%3 (%4)")
                                      .arg(trv::currentText(hosts.get(), QStringLiteral("GROUP")),
                                           trv::currentText(hosts.get(), QStringLiteral("ADDRESS")))
                                      .arg(n)
                                      .arg(trv::currentText(hosts.get(), QStringLiteral("VERSION"))));
                }
            }
        }
        // The member being edited with the shown input, or the first.
        const QString selected = ZavCStuff::instance().SelectedMember;
        // Starts at the first entry, or at -1 for an empty list, which disables the delete button
        // and the editing area. The loop then looks for the same member and the same input, so a
        // refill keeps the function that was open.
        int at = lvSelect->count() ? 0 : -1;
        for (int i = 0; i < lvSelect->count(); ++i)
            if (lvSelect->item(i)->data(VirtMemberIdRole).toString() == selected && lvSelect->item(i)->data(SwitchRole).toInt() == FilterNr) {
                at = i;
                break;
            }
        btnDeleteFunction->setEnabled(at >= 0);
        rectArea->setEnabled(at >= 0);
        if (at < 0)
            return;
        lvSelect->setCurrentRow(at);
        OpenFunction(lvSelect->item(at));
    });
}

void TframeVirtSturing::OpenFunction(QListWidgetItem *item)
{
    if (!item)
        return;
    page.Guard(QStringLiteral("lvSelectItemClick"), [&] {
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        // With a filter on, the member could be hidden from the search below.
        m->setFiltered(false);
        const QString id = item->data(VirtMemberIdRole).toString();
        ZavCStuff::instance().SelectedMember = id;
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->LocateTheMember();
        // If the cursor doesn't stand on the member after LocateTheMember, it is located here.
        // Going on with another row current would load that member's block under this entry.
        if (trv::currentText(m, QStringLiteral("MEMBERID")) != id && !m->locate(QStringLiteral("MEMBERID"), {id})) {
            trv::logError(page.Where(QStringLiteral("lvSelectItemClick")), QStringLiteral("not found: ") + id);
            return;
        }
        bool isNumber = false;
        const int n = item->data(SwitchRole).toInt(&isNumber);
        // An item without a usable number falls back to input 7.
        FilterNr = isNumber ? n : 7;
        RetLine = 1;
        // Keeps a further click from starting another load while this one runs.
        lvSelect->setEnabled(false);
        LoadBlock();
        lvSelect->setEnabled(true);
    });
}

// ---------------------------------------------------------------------------
// Filling rows through the picker

void TframeVirtSturing::openPicker(bool oneLine, bool led)
{
    TframeInsertMember *picker = TframeInsertMember::Instance();
    if (!picker) {
        // The callers set DoRefill before this call. Left on, it would make the next activation
        // program the block for a pick that never took place.
        DoRefill = false;
        trv::logError(page.Where(QStringLiteral("EditRow")), QStringLiteral("the action-target picker is not there"));
        return;
    }
    DataModuleKVS->RetForm = QStringLiteral("VirtSturing");
    TPickOptions options;
    options.SelectOneLine = oneLine;
    picker->Pick(led ? TPickRequest::SelectOnlyLed : TPickRequest::Line, 0, options);
}

void TframeVirtSturing::EditTrigger()
{
    page.Guard(QStringLiteral("EditTrigger"), [&] {
        // A failed positioning stops the edit if the block does have rows. An empty block goes on
        // to the completeness check below.
        if (!rowOn(1) && blockRowCount() > 0)
            return;
        if (!DataModuleKVS->IsDataSetComplete()) {
            trv::logError(page.Where(QStringLiteral("EditTrigger")), kIncompleteLog);
            return;
        }
        RetLine = 1;
        highlight();
        // Has to come after highlight, which puts the cursor on row 1, and before the edit, which
        // overwrites the two fields that a cancelled pick must get back.
        rememberPick();
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        if (!page.Edit(ds, QStringLiteral("EditTrigger"), [&] {
                // Here and in the other edits -1 stands for on and 0 for off. FLANK 9 is the first
                // item of the trigger's flank box.
                ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
                ds->fieldByName(QStringLiteral("FLANK")).setAsInteger(9);
            }))
            return;
        // Set before openPicker, which switches it off again if there is no picker to open.
        DoRefill = true;
        openPicker(false, true);
    });
}

void TframeVirtSturing::EditRow(int r)
{
    page.Guard(QStringLiteral("EditRow"), [&] {
        if (r < 2 || r > RowCount)
            return;
        // Makes the block current so that it can be checked and counted. The cursor gets to row r
        // through the highlight call below.
        rowOn(1);
        if (!DataModuleKVS->IsDataSetComplete()) {
            trv::prompts().message(kVirtIncomplete);
            return;
        }
        const int rows = blockRowCount();
        if (r > rows) {
            trv::logError(page.Where(QStringLiteral("EditRow")), QStringLiteral("the block has no row %1").arg(r));
            return;
        }
        RetLine = r;
        highlight();
        rememberPick();
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        if (!page.Edit(ds, QStringLiteral("EditRow"), [&] {
                ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
                ds->fieldByName(QStringLiteral("FLANK")).setAsInteger(1);
            }))
            return;
        DoRefill = true;
        // The last row of the block has no row after it to take a further line, so the pick is
        // limited to one: in a block of 4 rows this holds for row 4 but not for rows 2 and 3.
        openPicker(r == rows, false);
    });
}

void TframeVirtSturing::rememberPick()
{
    m_pick.Remember({"ON_OFF", "FLANK"});
    // Cancelling the pick of an existing timer must not switch that timer off. CreateNewFunction
    // sets the flag again after this for a timer it has just made.
    m_pickNewTimer = false;
}

void TframeVirtSturing::restorePick()
{
    page.Guard(QStringLiteral("ActivateTheForm/pick"), [&] {
        rowOn(1); // the block's filter on SelDataSet again
        m_pick.Restore(page.Where(QStringLiteral("ActivateTheForm")));
        // CreateNewFunction switched PARAM1 on before the pick. Without this step, input 8 would
        // stay a timer that has no target.
        if (m_pickNewTimer) {
            trv::DataSet *m = DataModuleKVS->cdsMembers;
            page.Edit(m, QStringLiteral("ActivateTheForm"), [&] { m->fieldByName(QStringLiteral("PARAM1")).setAsInteger(0); });
        }
    });
}

void TframeVirtSturing::AddRow()
{
    // The first empty controlled row: a row emptied in the middle of the
    // block is filled again before a filled one further down could be
    // taken for free.
    for (int r = 2; r <= qMin(blockRowCount(), int(RowCount)); ++r)
        if (Rows[size_t(r - 1)].lbl->text().isEmpty()) {
            // A row counts as empty by its label, so this relies on ShowBlock having run since the
            // last change to the block.
            EditRow(r);
            return;
        }
}

// ---------------------------------------------------------------------------
// Editing rows

void TframeVirtSturing::SetRowActive(int r)
{
    if (Loading)
        return;
    page.Guard(QStringLiteral("cbChange"), [&] {
        if (!rowOn(r))
            return;
        RetLine = r;
        highlight();
        // The trigger has a box on each page. The one on the page in front holds the user's click,
        // while the other still has the value from the last ShowBlock.
        const bool on = r == 1 && m_onTimer ? cbTimerOn->isChecked() : Rows[size_t(r - 1)].cb->isChecked();
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        if (page.Edit(ds, QStringLiteral("cbChange"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(on ? -1 : 0); }))
            ProgramTheLine();
    });
}

void TframeVirtSturing::SetRowFlank(int r)
{
    if (Loading)
        return;
    page.Guard(QStringLiteral("edFLChange"), [&] {
        const int item = Rows[size_t(r - 1)].edFL->currentIndex();
        // An index of -1 means that nothing is selected, as after a stored flank that has no item;
        // it must not be written to FLANK.
        if (item < 0 || !rowOn(r))
            return;
        RetLine = r;
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        if (!page.Edit(ds, QStringLiteral("edFLChange"), [&] { ds->fieldByName(QStringLiteral("FLANK")).setAsInteger(item); }))
            return;
        // The line is sent after the edit is stored, since ProgramTheLine reads FLANK from the row
        // and not from the box.
        ShowBlock(); // leaves the cursor on the row
        ProgramTheLine();
    });
}

void TframeVirtSturing::SetTriggerFlank()
{
    if (Loading)
        return;
    page.Guard(QStringLiteral("edFL0Change"), [&] {
        const int item = Rows[0].edFL->currentIndex();
        if (item < 0 || !rowOn(1))
            return;
        RetLine = 1;
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        // The trigger's items stand for flanks 9 and 10, so item 1 is stored as 10. The redraw
        // that follows also hides the error image, as the flank now has an item.
        if (!page.Edit(ds, QStringLiteral("edFL0Change"), [&] { ds->fieldByName(QStringLiteral("FLANK")).setAsInteger(9 + item); }))
            return;
        ShowBlock();
        ProgramTheLine();
    });
}

void TframeVirtSturing::ClearRow(int r)
{
    page.Guard(QStringLiteral("imgDeleteClick"), [&] {
        // ClearADataLine is given no row number, so the cursor has to be on row r first. Without a
        // bus connection the row is not cleared at all.
        if (!rowOn(r) || !dmBusConnection)
            return;
        RetLine = r;
        dmBusConnection->ClearADataLine(true, true, true);
        ShowBlock();
    });
}

bool TframeVirtSturing::eventFilter(QObject *o, QEvent *e)
{
    // Qt sends the press of a double click first and the double-click event afterwards, so
    // labelClicked runs once with twice false and then once with twice true.
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        const bool twice = e->type() == QEvent::MouseButtonDblClick;
        if (o == lblTimer) {
            labelClicked(1, twice);
            // The press is consumed here and does not go on to the label itself.
            return true;
        }
        for (int r = 1; r <= RowCount; ++r)
            if (o == Rows[size_t(r - 1)].lbl) {
                labelClicked(r, twice);
                return true;
            }
    }
    return QWidget::eventFilter(o, e);
}

void TframeVirtSturing::labelClicked(int r, bool twice)
{
    page.Guard(QStringLiteral("lblClick"), [&] {
        if (!rowOn(r))
            return;
        RetLine = r;
        highlight();
        logic::ShowTarget(trv::currentText(DataModuleKVS->SelDataSet, QStringLiteral("ACTIONID")), twice);
    });
}

// ---------------------------------------------------------------------------
// Programming

void TframeVirtSturing::ProgramBlock()
{
    page.Guard(QStringLiteral("btnProgramClick"), [&] {
        if (!rowOn(1))
            return;
        // A timer consists of a trigger line and a value, so it has a sending routine of its own
        // instead of the loop below.
        if (m_onTimer) {
            ProgramTimer();
        } else {
            const int rows = blockRowCount();
            for (int r = 1; r <= rows; ++r) {
                // The row is positioned by number in each round, so the loop doesn't depend on
                // where ProgramTheLine leaves the cursor. Empty rows are sent like filled ones.
                if (!logic::TLogicLines::Position(DataModuleKVS->SelDataSet, r))
                    break;
                ProgramTheLine();
            }
        }
        ShowBlock();
    });
}

// Sends the line under the cursor and has no row argument, so the caller must have positioned both
// cdsMembers and SelDataSet. It reads stored values, which is why edits are posted before it is
// called.
void TframeVirtSturing::ProgramTheLine()
{
    page.Guard(QStringLiteral("ProgramTheLine"), [&] {
        ZavBusConnection *link = dmBusConnection;
        IBusData *data = link ? link->busData() : nullptr;
        if (!data) {
            trv::logError(page.Where(QStringLiteral("ProgramTheLine")), QStringLiteral("no bus link"));
            return;
        }
        const std::optional<TBusMember> m = data->CurrentMember();
        const std::optional<TBusLine> ln = data->CurrentLine();
        if (!m || !ln) {
            trv::logError(page.Where(QStringLiteral("ProgramTheLine")), QStringLiteral("no current host or row"));
            return;
        }
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        const int flank = trv::currentInt(ds, QStringLiteral("FLANK"));
        const TBusWord action = ZavBusConnection::LineWord(*ln);
        if (Host() == virt::THost::Legacy && virt::LegacyThreeWords(VersionNr())) {
            // The older input module names switch and register in its own
            // three words instead of a module line.
            const int sw = trv::currentInt(ds, QStringLiteral("SWITCH"));
            const int reg = trv::currentInt(ds, QStringLiteral("REGISTER"));
            // SWITCH and REGISTER count from 1 in the table and from 0 in the message. Switch 3
            // gives 0xF0 + 3 - 1 = 0xF2; register 5 in group 2 gives 4 + 32 = 36 in the third
            // word.
            link->SendMemberWord(*m, m->Address, 0xF0 + sw - 1, true);
            link->SendMemberWord(*m, action.Lsb, action.Msb);
            link->SendMemberWord(*m, virt::LegacyFlankByte(flank), (reg - 1) + 16 * m->Group);
            return;
        }
        link->SendParameters();
        link->SendDataSetDetailACT(action.Lsb, action.Msb, ln->ActionNr);
        // Here -1 and no other value counts as on, which is the value this screen's edits store.
        link->SendDataSetDetailACT(virt::FlankByte(flank, ln->On_Off == -1), 0, ln->ActionNr + 1);
    });
}

void TframeVirtSturing::programRowAt(int r)
{
    // Unlike rowOn this doesn't restore the block filter, so the caller has to do that first. A
    // row that isn't there is passed over.
    if (logic::TLogicLines::Position(DataModuleKVS->SelDataSet, r))
        ProgramTheLine();
}

void TframeVirtSturing::ProgramTimer()
{
    page.Guard(QStringLiteral("ProgramTimer"), [&] {
        if (!rowOn(1))
            return;
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        if (!page.Edit(ds, QStringLiteral("ProgramTimer"), [&] {
                // Replaces the flank 9 that EditTrigger left in the row. It must be stored before
                // programRowAt, because ProgramTheLine takes the flank from the row.
                ds->fieldByName(QStringLiteral("FLANK")).setAsInteger(1);
                ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(FunctionBit);
            }))
            return;
        programRowAt(1);
        // A timer made just now has no value yet: the module gets the one
        // the slider shows, and the project keeps it.
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        int value = trv::currentInt(m, QStringLiteral("MODINFO5"));
        if (value < 1 || value > 255) {
            // Clamps in the same way as the slider: 0 becomes 1 and 300 becomes 255.
            value = qBound(1, value, 255);
            page.Edit(m, QStringLiteral("ProgramTimer"), [&] { m->fieldByName(QStringLiteral("MODINFO5")).setAsInteger(value); });
        }
        // The value has a fixed module line of its own and isn't a row of the block, so it is sent
        // directly. Without a connection the project still keeps it.
        if (dmBusConnection)
            dmBusConnection->SendDataSetDetailACT(value, 0, TimerDataLine);
    });
}

// ---------------------------------------------------------------------------
// The software timer

void TframeVirtSturing::showTimerRange()
{
    const bool minutes = cbMinutes->isChecked();
    lblTimerLow->setText(virt::TimerLow(minutes));
    lblTimerHigh->setText(virt::TimerHigh(minutes));
}

void TframeVirtSturing::ShowTimerValue() { lblTimerValue->setText(virt::TimerText(tbTimer->value(), cbMinutes->isChecked())); }

void TframeVirtSturing::StoreTimerValue()
{
    if (Loading)
        return;
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    const int v = tbTimer->value();
    // ProgramTimer reads MODINFO5 back from the member, so it runs after the value has been stored
    // and is skipped if that fails.
    if (page.Edit(m, QStringLiteral("tbTimerMouseUp"), [&] { m->fieldByName(QStringLiteral("MODINFO5")).setAsString(QString::number(v)); }))
        ProgramTimer();
}

void TframeVirtSturing::SetMinutes()
{
    // The texts are updated before the Loading test, so they also follow when LoadBlock sets the
    // box. The test then keeps loading from being stored as a change.
    showTimerRange();
    ShowTimerValue();
    if (Loading)
        return;
    TFrameHelper::ChangeParameter(2, cbMinutes->isChecked());
}

void TframeVirtSturing::SetTimerActive()
{
    if (Loading)
        return;
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    const bool on = cbTimerActive->isChecked();
    // LoadBlock uses this same field to decide whether input 8 is a timer. m_onTimer doesn't
    // change here, so the page in front stays until the block is loaded again.
    if (page.Edit(m, QStringLiteral("cbTimerActiveChange"), [&] { m->fieldByName(QStringLiteral("PARAM1")).setAsInteger(on ? -1 : 0); })
        && dmBusConnection)
        dmBusConnection->SendParameters();
}

void TframeVirtSturing::TestTimer()
{
    page.Guard(QStringLiteral("btnTestTimerClick"), [&] {
        if (!rowOn(1) || !dmBusConnection)
            return;
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        // Sends to the trigger's own target with FunctionBit added to Agr: an Agr of 3 goes out as
        // 99.
        dmBusConnection->SendData(trv::currentInt(ds, QStringLiteral("Aad")),
                                  trv::currentInt(ds, QStringLiteral("Agr")) + FunctionBit, true);
    });
}

void TframeVirtSturing::TestTrigger(bool set)
{
    page.Guard(QStringLiteral("btnTestClick"), [&] {
        if (!rowOn(1) || !dmBusConnection)
            return;
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        // A trigger without a target has no address to send the test to.
        if (trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty())
            return;
        // Set and reset differ in what is added to Agr: an Agr of 3 goes out as 51 for a set and
        // as 19 for a reset.
        dmBusConnection->SendData(trv::currentInt(ds, QStringLiteral("Aad")),
                                  trv::currentInt(ds, QStringLiteral("Agr")) + (set ? 48 : 16), true);
    });
}

// ---------------------------------------------------------------------------
// A new function

void TframeVirtSturing::OpenNewFunction()
{
    {
        // Resetting the two choices would otherwise run FillFreeSlots through their signals,
        // possibly more than once. It is called a single time at the end instead.
        const TLoadingScope loading(Loading);
        rbStandard->setChecked(true);
        cbManual->setChecked(false);
    }
    lvFreeSel->hide();
    // The page has to change before the list is filled: with nothing free, FillFreeSlots returns
    // to tiMain, and the other order would bring the empty page back to the front.
    tcMain->setCurrentWidget(tiNew);
    FillFreeSlots();
}

void TframeVirtSturing::FillFreeSlots()
{
    if (Loading)
        return;
    page.Guard(QStringLiteral("FillFreeSlots"), [&] {
        lvFreeSel->clear();
        if (!DataModuleKVS->cdsPQN->active())
            TOpenDataSets::PQNOpen();
        if (!DataModuleKVS->cdsInOld->active())
            TOpenDataSets::InOldOpen();
        const bool timer = rbTimer->isChecked();
        // Adds the free inputs of one kind of host to the list. inputsOf turns the number of pins
        // into candidate inputs, and a candidate is dropped if its trigger row already has a
        // target.
        auto listFree = [&](const QString &filter, virt::THost kind, trv::DataSet *table, const std::function<QList<int>(int)> &inputsOf) {
            std::unique_ptr<trv::DataSet> hosts = DataModuleKVS->cdsMembers->clone(true);
            hosts->setIndexFieldNames(QStringLiteral("GROUP;ADDRESS"));
            hosts->setFilter(filter);
            hosts->setFiltered(true);
            std::unique_ptr<trv::DataSet> lines = allLines(table);
            for (hosts->first(); !hosts->eof(); hosts->next()) {
                const QString id = trv::currentText(hosts.get(), QStringLiteral("MEMBERID"));
                const QString pins = trv::currentText(hosts.get(), QStringLiteral("PINS"));
                for (int n : inputsOf(trv::currentInt(hosts.get(), QStringLiteral("PINS")))) {
                    if (!triggerOf(*lines, id, virt::TriggerLine(kind, n)).actionId.isEmpty())
                        continue;
                    auto *item = new QListWidgetItem(QString::number(n) + QStringLiteral(" ") + QStringLiteral(" (")
                                                         + trv::currentText(hosts.get(), QStringLiteral("VERSION"))
                                                         + QLatin1Char('/') + pins + QStringLiteral("P)"),
                                                     lvFreeSel);
                    item->setData(VirtMemberIdRole, id);
                    item->setData(SwitchRole, n);
                    item->setData(trv::ui::TwoLineItemDelegate::DetailRole,
                                  trv::currentText(hosts.get(), QStringLiteral("GROUP")) + QLatin1Char('.')
                                      + trv::currentText(hosts.get(), QStringLiteral("ADDRESS")) + QLatin1Char(' ')
                                      + trv::currentText(hosts.get(), QStringLiteral("NAME")));
                }
            }
        };
        // A timer can live on input 8 alone, in line with the test in LoadBlock. Otherwise 7 and 8
        // are offered, and mShowAll adds the lower inputs beyond the pins: with 4 pins that makes
        // 5, 6, 7 and 8.
        listFree(trv::filters::anyValue(QStringLiteral("MEMBERTYPE"), {3, 21, 24}), virt::THost::PQN, DataModuleKVS->cdsPQN, [&](int pins) {
            if (timer)
                return QList<int>{8};
            QList<int> inputs;
            if (ShowAllFunctions && pins < 4)
                inputs << 3 << 4;
            if (ShowAllFunctions && pins < 6)
                inputs << 5 << 6;
            return inputs << 7 << 8;
        });
        // LoadBlock recognises timers on PQN hosts alone, so legacy hosts are left out for them.
        // For standard functions 2 pins give inputs 3 to 8, 6 pins give 7 and 8, and 8 pins give
        // none.
        if (!timer)
            listFree(trv::filters::anyValue(QStringLiteral("MEMBERTYPE"), {222}), virt::THost::Legacy, DataModuleKVS->cdsInOld, [](int pins) {
                QList<int> inputs;
                if (pins < 4)
                    inputs << 3 << 4;
                if (pins < 6)
                    inputs << 5 << 6;
                if (pins < 8)
                    inputs << 7 << 8;
                return inputs;
            });
        if (lvFreeSel->count() == 0) {
            trv::prompts().message(kNoChoice);
            tcMain->setCurrentWidget(tiMain);
            return;
        }
        // CreateNewFunction takes the current item, so one must be selected even if the user never
        // sees the list.
        lvFreeSel->setCurrentRow(0);
    });
}

void TframeVirtSturing::CreateNewFunction()
{
    QListWidgetItem *item = lvFreeSel->currentItem();
    if (!item)
        return;
    page.Guard(QStringLiteral("btnCreateNewVS"), [&] {
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        m->setFiltered(false);
        const QString id = item->data(VirtMemberIdRole).toString();
        if (id.isEmpty() || !m->locate(QStringLiteral("MEMBERID"), {id})) {
            trv::logError(page.Where(QStringLiteral("btnCreateNewVS")), QStringLiteral("not found: ") + id);
            return;
        }
        ZavCStuff::instance().SelectedMember = id;
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->LocateTheMember();
        bool isNumber = false;
        const int n = item->data(SwitchRole).toInt(&isNumber);
        FilterNr = isNumber ? n : 7;
        // Makes ActivateTheForm rebuild the function list when the user comes back from the
        // picker, whatever the outcome.
        NewFunctionAdded = true;
        tcMain->setCurrentWidget(tiMain);
        // PARAM1 has to be on before LoadBlock, which reads it to choose the timer page and the
        // timer's lines. If it can't be stored, no pick is started.
        if (rbTimer->isChecked()
            && !page.Edit(m, QStringLiteral("btnCreateNewVS"), [&] { m->fieldByName(QStringLiteral("PARAM1")).setAsInteger(-1); }))
            return;
        RetLine = 1;
        LoadBlock();
        EditTrigger();
        // Has to come after EditTrigger, since rememberPick in there clears the flag. DoRefill is
        // still on just when the picker really opened, so a failed start leaves nothing to undo.
        m_pickNewTimer = DoRefill && rbTimer->isChecked();
    });
}

// ---------------------------------------------------------------------------
// Deleting, copying and pasting a function

void TframeVirtSturing::DeleteFunction()
{
    page.Guard(QStringLiteral("btnDeleteFunctionClick"), [&] {
        if (!lvSelect->currentItem())
            return;
        if (trv::prompts().question(QStringLiteral("Ben je zeker om deze virtuele functie te wissen?"),
                                    int(trv::PromptButton::Yes) | int(trv::PromptButton::No), trv::PromptKind::Warning)
            != trv::PromptButton::Yes)
            return;
        if (!rowOn(1) || !dmBusConnection)
            return;
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        const bool timer = m_onTimer;
        // With PARAM1 off, the next LoadBlock treats input 8 as an ordinary block again.
        if (timer)
            page.Edit(m, QStringLiteral("btnDeleteFunctionClick"), [&] { m->fieldByName(QStringLiteral("PARAM1")).setAsInteger(0); });
        const int rows = blockRowCount();
        // The copy is taken before the rows are cleared, through the same call as mCopy, so the
        // deleted lines can be pasted back.
        DataModuleKVS->CopyASwitchLine(rows);
        for (int r = 1; r <= rows; ++r)
            if (logic::TLogicLines::Position(DataModuleKVS->SelDataSet, r))
                dmBusConnection->ClearADataLine(true, true, true);
        // The module must stop its timer too, not only lose its line.
        if (timer)
            dmBusConnection->SendParameters();
        // The emptied trigger drops the function from the list, and the refill opens another entry
        // or disables the editing area.
        FillFunctionList();
    });
}

void TframeVirtSturing::CopyRows()
{
    page.Guard(QStringLiteral("mCopyClick"), [&] {
        // rowOn restores the block filter and puts the cursor on its first row, so the count
        // passed along is that of the shown block.
        if (rowOn(1))
            DataModuleKVS->CopyASwitchLine(blockRowCount());
    });
}

void TframeVirtSturing::PasteRows()
{
    page.Guard(QStringLiteral("mPasteClick"), [&] {
        if (!rowOn(1))
            return;
        DataModuleKVS->PasteSwitchLines(blockRowCount());
        // Pasting changes the table; this sends the new lines to the module and redraws the rows.
        ProgramBlock();
    });
}

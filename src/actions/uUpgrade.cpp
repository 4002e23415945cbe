/*
 * Builds and runs a modal wizard that carries relay logic from one host to another, or turns a
 * Vintrelais member into an SWC member in six steps. Pages sit in nested stacks; a button handler
 * does the work of its step and then switches the page. Choosing a list item moves the shared
 * members cursor and records FromModuleID or ToModuleID, which later steps hand to TMoveLogic. A
 * move runs copy, paste and then optional removal, the last gated by Pasted. A replacement
 * converts the member, addresses the new module and transfers the lines, with ConvertedID naming
 * the member from the conversion on.
 */
#include "actions/uUpgrade.h"

#include "actions/uMoveLogic.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/MainNavigation.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Item role under which fillList stores the MEMBERID. sourceChosen and targetChosen read the id
// back from it, so the visible texts can change without affecting the choice.
constexpr int UpgradeMemberIdRole = Qt::UserRole;
// The parentheses keep each alternative whole when allOf joins this text with the kind and name
// conditions.
const QString kMoveFilter = QStringLiteral("(version = 'P_1*') or (version = 'SWC*')");
// Once Replace3Next has written SWC_4 into the member, it falls outside this filter. The source
// list must therefore not be refilled between the conversion and the end of the replacement, or
// the module being replaced would drop out of it.
const QString kReplaceFilter = QStringLiteral("version = 'P_1*'");
const QString kNoKind = QStringLiteral("Kies eerst welke logica (And, Or of Loop) je wil verplaatsen.");
const QString kNoSource = QStringLiteral("Kies eerst de module die vervangen zal worden.");
// Shown by Transfer when its first block did not reach the end. The promise that nothing was
// erased holds because the old lines are deleted in a second block, after this message's early
// return.
const QString kNotMoved =
    QStringLiteral("De gegevens konden niet overgedragen worden. Er is niets gewist; probeer opnieuw.");

QLabel *note(QWidget *parent, const QString &name, const QString &text)
{
    QLabel *l = trv::ui::label(parent, name, text);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return l;
}

QLabel *title(QWidget *parent, const QString &name, const QString &text)
{
    QLabel *l = trv::ui::label(parent, name, text);
    QFont f = l->font();
    f.setPointSize(14);
    f.setBold(true);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

} // namespace

// Only builds the widgets. The datasets are opened and the start page is picked later, by
// FormShow, so constructing the dialog touches no data.
TUpgrade::TUpgrade(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Upgrade"));
    setWindowTitle(QStringLiteral("Upgrade"));
    setModal(true);
    build();
}

// The clipboard belongs to TMoveLogic and would outlive the dialog, so it is released here. An
// exception leaving a destructor would end the program, hence the empty catch.
TUpgrade::~TUpgrade()
{
    try {
        TMoveLogic::FreeClipboard();
    } catch (...) {
    }
}

// Creates the pages once; afterwards the handlers merely switch between them. The lambdas read the
// page members at click time, so a handler may name a page that is built further down, as the
// imgInput handler does with tiInput.
void TUpgrade::build()
{
    using namespace trv::ui;
    auto *root = new QHBoxLayout(this);
    root->addWidget(buildPanels());
    tcPages = named<QStackedWidget>(this, QStringLiteral("tcPages"));
    root->addWidget(tcPages, 1);

    // Start page: which kind of module changes.
    tiStart = named<QWidget>(tcPages, QStringLiteral("tiStart"));
    auto *sv = new QVBoxLayout(tiStart);
    sv->addWidget(title(tiStart, QStringLiteral("lblStartTitle"), QStringLiteral("Welk type module wil je wijzigen?")));
    auto *pics = new QHBoxLayout;
    imgInput = button(tiStart, QStringLiteral("imgInput"), QStringLiteral("Ingangsmodule"));
    imgOutput = button(tiStart, QStringLiteral("imgOutput"), QStringLiteral("Relaismodule"));
    for (QPushButton *b : {imgInput, imgOutput}) {
        b->setMinimumHeight(160);
        pics->addWidget(b);
    }
    sv->addLayout(pics, 1);
    btnClose = button(tiStart, QStringLiteral("btnClose"), QStringLiteral("Sluiten"));
    sv->addWidget(btnClose, 0, Qt::AlignRight);
    tcPages->addWidget(tiStart);
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(imgInput, &QPushButton::clicked, this, [this] { tcPages->setCurrentWidget(tiInput); });
    // Entering through showOutputTab, not by switching tcOutput directly, also unticks both
    // choices and empties the ids left by an earlier run.
    connect(imgOutput, &QPushButton::clicked, this, [this] {
        tcPages->setCurrentWidget(tiOutput);
        showOutputTab(tiChoice);
    });

    // Input page.
    tiInput = named<QWidget>(tcPages, QStringLiteral("tiInput"));
    auto *iv = new QVBoxLayout(tiInput);
    iv->addWidget(note(tiInput, QStringLiteral("lblInputNote"), QStringLiteral("Dit scherm heeft voorlopig nog geen functie")));
    btnInputBack = button(tiInput, QStringLiteral("btnInputBack"), QStringLiteral("Terug"));
    iv->addWidget(btnInputBack, 0, Qt::AlignLeft);
    iv->addStretch(1);
    tcPages->addWidget(tiInput);
    connect(btnInputBack, &QPushButton::clicked, this, [this] { tcPages->setCurrentWidget(tiStart); });

    tiOutput = buildOutputPage();
    tcPages->addWidget(tiOutput);

    // No connection.
    tiNoConnection = named<QWidget>(tcPages, QStringLiteral("tiNoConnection"));
    auto *nv = new QVBoxLayout(tiNoConnection);
    nv->addWidget(note(tiNoConnection, QStringLiteral("lblNoConnection"),
                       QStringLiteral("Er is op dit moment geen (netwerk)verbinding met de bus. Je kan deze functies nu dus niet gebruiken")));
    btnNoConClose = button(tiNoConnection, QStringLiteral("btnNoConClose"),
                           QStringLiteral("Sluiten, ik herstel de netwerkverbinding en keer later terug (Standaard)"));
    btnNoConGo = button(tiNoConnection, QStringLiteral("btnNoConGo"),
                        QStringLiteral("Doorgaan, ik stuur de gegevens later naar de module (Geavanceerd)"));
    nv->addWidget(btnNoConClose);
    nv->addWidget(btnNoConGo);
    nv->addStretch(1);
    tcPages->addWidget(tiNoConnection);
    connect(btnNoConClose, &QPushButton::clicked, this, [this] { close(); });
}

// Builds the source and target panels in one column beside the pages. They stand outside the page
// stacks because several steps, and for the source panel both branches, share them: the step
// handlers show, hide and disable them while the pages change.
QWidget *TUpgrade::buildPanels()
{
    using namespace trv::ui;
    auto *side = new QWidget(this);
    auto *v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);

    panSource = named<QFrame>(side, QStringLiteral("panSource"));
    panSource->setFrameShape(QFrame::StyledPanel);
    panSource->setFixedWidth(300);
    auto *sv = new QVBoxLayout(panSource);
    auto *sh = new QHBoxLayout;
    edSource = lineEdit(panSource, QStringLiteral("edSource"));
    edSource->setPlaceholderText(QStringLiteral("Zoeken"));
    btnClearSource = button(panSource, QStringLiteral("btnClearSource"), QStringLiteral("\u2715"));
    sh->addWidget(edSource, 1);
    sh->addWidget(btnClearSource);
    sv->addLayout(sh);
    panKinds = named<QWidget>(panSource, QStringLiteral("panKinds"));
    auto *kh = new QHBoxLayout(panKinds);
    kh->setContentsMargins(0, 0, 0, 0);
    cbAnd = checkBox(panKinds, QStringLiteral("cbAnd"), QStringLiteral("And"));
    cbOr = checkBox(panKinds, QStringLiteral("cbOr"), QStringLiteral("Or"));
    cbLoop = checkBox(panKinds, QStringLiteral("cbLoop"), QStringLiteral("Loop"));
    for (QCheckBox *b : {cbAnd, cbOr, cbLoop}) {
        kh->addWidget(b);
        // Ticking a box goes through kindTicked, which clears the other two. Unticking leaves no
        // kind, so the source list is refilled without a kind condition and, on the move tab,
        // sourceChosen keeps the next button disabled.
        connect(b, &QCheckBox::toggled, this, [this, b](bool on) {
            if (on)
                kindTicked(b);
            else
                FillSourceList();
        });
    }
    {
        // "And" is ticked at first; no list to fill yet.
        const QSignalBlocker block(cbAnd);
        // Without the blocker this would run kindTicked and FillSourceList, which read tcOutput
        // and lvSource before either has been created.
        cbAnd->setChecked(true);
    }
    sv->addWidget(panKinds);
    lvSource = named<QListWidget>(panSource, QStringLiteral("lvSource"));
    lvSource->setItemDelegate(new trv::ui::TwoLineItemDelegate(40, lvSource));
    sv->addWidget(lvSource, 1);
    v->addWidget(panSource, 1);
    connect(edSource, &QLineEdit::returnPressed, this, [this] { FillSourceList(); });
    connect(edSource, &QLineEdit::textEdited, this, [this] { FillSourceList(); });
    // The boxes are unticked with their signals blocked, so the list is filled once at the end and
    // not once per box. QLineEdit::clear does not emit textEdited, so the refill has to be called
    // explicitly.
    connect(btnClearSource, &QPushButton::clicked, this, [this] {
        for (QCheckBox *b : {cbAnd, cbOr, cbLoop}) {
            const QSignalBlocker block(b);
            b->setChecked(false);
        }
        edSource->clear();
        FillSourceList();
    });
    // The pointer is null when the list loses its current item; sourceChosen handles that as
    // "nothing chosen".
    connect(lvSource, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *i) { sourceChosen(i); });

    panTarget = named<QFrame>(side, QStringLiteral("panTarget"));
    panTarget->setFrameShape(QFrame::StyledPanel);
    panTarget->setFixedWidth(300);
    auto *tv = new QVBoxLayout(panTarget);
    auto *th = new QHBoxLayout;
    edTarget = lineEdit(panTarget, QStringLiteral("edTarget"));
    edTarget->setPlaceholderText(QStringLiteral("Zoeken"));
    btnClearTarget = button(panTarget, QStringLiteral("btnClearTarget"), QStringLiteral("\u2715"));
    th->addWidget(edTarget, 1);
    th->addWidget(btnClearTarget);
    tv->addLayout(th);
    lvTarget = named<QListWidget>(panTarget, QStringLiteral("lvTarget"));
    lvTarget->setItemDelegate(new trv::ui::TwoLineItemDelegate(40, lvTarget));
    tv->addWidget(lvTarget, 1);
    v->addWidget(panTarget, 1);
    connect(edTarget, &QLineEdit::returnPressed, this, [this] { FillTargetList(); });
    connect(edTarget, &QLineEdit::textEdited, this, [this] { FillTargetList(); });
    // As with the source panel, clearing the text by code emits no textEdited, so the list is
    // refilled by hand.
    connect(btnClearTarget, &QPushButton::clicked, this, [this] {
        edTarget->clear();
        FillTargetList();
    });
    connect(lvTarget, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *i) { targetChosen(i); });
    return side;
}

// Builds the three tabs of tcOutput: the choice, the move and the replacement. The last two hold
// an inner stack with their own steps. tcPages must exist already, since it is the parent of the
// page.
QWidget *TUpgrade::buildOutputPage()
{
    using namespace trv::ui;
    QWidget *pg = named<QWidget>(tcPages, QStringLiteral("tiOutput"));
    auto *v = new QVBoxLayout(pg);
    tcOutput = named<QStackedWidget>(pg, QStringLiteral("tcOutput"));
    v->addWidget(tcOutput);

    // Choice tab.
    tiChoice = named<QWidget>(tcOutput, QStringLiteral("tiChoice"));
    auto *cv = new QVBoxLayout(tiChoice);
    cbMove = checkBox(tiChoice, QStringLiteral("cbMove"), QStringLiteral("Verplaats logica"));
    cv->addWidget(cbMove);
    cv->addWidget(note(tiChoice, QStringLiteral("lblMoveNote"),
                       QStringLiteral("Hier kan je een willekeurige logische functie kiezen, en ze verplaatsen van de ene Host-module naar de andere.")));
    cbReplace = checkBox(tiChoice, QStringLiteral("cbReplace"), QStringLiteral("Vintrelais -> SWC"));
    cv->addWidget(cbReplace);
    cv->addWidget(note(tiChoice, QStringLiteral("lblReplaceNote"),
                       QStringLiteral("Oude Vintrelais modules die vervangen worden door SWC modules krijgen hun datasets aangepast; "
                                      "de gekende gegevens worden overgedragen naar de nieuwe module.")));
    cv->addStretch(1);
    auto *ch = new QHBoxLayout;
    btnChoiceBack = button(tiChoice, QStringLiteral("btnChoiceBack"), QStringLiteral("Terug"));
    btnChoiceNext = button(tiChoice, QStringLiteral("btnChoiceNext"), QStringLiteral("Ga verder"));
    ch->addWidget(btnChoiceBack);
    ch->addStretch(1);
    ch->addWidget(btnChoiceNext);
    cv->addLayout(ch);
    tcOutput->addWidget(tiChoice);
    // Keeps the two choices exclusive while still allowing neither. Unticking the other box fires
    // its handler with on = false, which does nothing, so the pair cannot call each other
    // endlessly.
    connect(cbMove, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbReplace->setChecked(false);
    });
    connect(cbReplace, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbMove->setChecked(false);
    });
    connect(btnChoiceBack, &QPushButton::clicked, this, [this] { ResetScreen(); });
    connect(btnChoiceNext, &QPushButton::clicked, this, [this] { ChoiceNext(); });

    // Makes one step page and adds it to the stack. The layout order is title, note (left out when
    // body is empty), stretch, button row; later insertWidget calls count on these positions. A
    // null back or next means that button is not created, otherwise the new button is stored
    // through the pointer.
    auto stepPage = [](QStackedWidget *stack, const QString &name, const QString &heading, const QString &body,
                       QPushButton **back, QPushButton **next, const QString &backName, const QString &nextName,
                       const QString &nextText = QStringLiteral("Ga verder")) {
        QWidget *w = named<QWidget>(stack, name);
        auto *l = new QVBoxLayout(w);
        l->addWidget(title(w, name + QStringLiteral("Title"), heading));
        if (!body.isEmpty())
            l->addWidget(note(w, name + QStringLiteral("Note"), body));
        l->addStretch(1);
        auto *h = new QHBoxLayout;
        if (back) {
            *back = button(w, backName, QStringLiteral("Terug"));
            h->addWidget(*back);
        }
        h->addStretch(1);
        if (next) {
            *next = button(w, nextName, nextText);
            h->addWidget(*next);
        }
        l->addLayout(h);
        stack->addWidget(w);
        return w;
    };

    // Move tab.
    tiMoveTab = named<QWidget>(tcOutput, QStringLiteral("tiMoveTab"));
    auto *mv = new QVBoxLayout(tiMoveTab);
    tcMove = named<QStackedWidget>(tiMoveTab, QStringLiteral("tcMove"));
    mv->addWidget(tcMove);
    tiMove1 = stepPage(tcMove, QStringLiteral("tiMove1"), QStringLiteral("1. Selecteer een logische functie"),
                       QStringLiteral("Het is mogelijk om functies te kopieren van\n- SWC naar SWC\n- Vintrelais naar SWC\n\n"
                                      "Het is NIET mogelijk om functies te kopiëren van \n- SWC naar Vintrelais\n- Vintrelais naar vintrelais"),
                       &btnMove1Back, &btnMove1Next, QStringLiteral("btnMove1Back"), QStringLiteral("btnMove1Next"));
    tiMove3 = stepPage(tcMove, QStringLiteral("tiMove3"), QStringLiteral("Maak je keuze:"), QString(), &btnMove3Back,
                       &btnMove3Next, QStringLiteral("btnMove3Back"), QStringLiteral("btnMove3Next"));
    tiMove4 = stepPage(tcMove, QStringLiteral("tiMove4"), QStringLiteral("Wat met de originele regels?"), QString(), nullptr,
                       &btnMoveEnd, QString(), QStringLiteral("btnMoveEnd"), QStringLiteral("Einde"));
    cbKeep = checkBox(tiMove4, QStringLiteral("cbKeep"), QStringLiteral("De originele regels laten staan (kopiëren)"));
    cbCut = checkBox(tiMove4, QStringLiteral("cbCut"), QStringLiteral("De originele regels wissen(verplaatsen)"));
    // tiMove4 has no note, so position 0 is the title and 1 is the stretch. Inserting at 1 and
    // then at 2 puts both boxes between the title and the stretch, in this order.
    static_cast<QVBoxLayout *>(tiMove4->layout())->insertWidget(1, cbKeep);
    static_cast<QVBoxLayout *>(tiMove4->layout())->insertWidget(2, cbCut);
    // Same exclusion as on the choice tab. Both boxes may be off, and MoveEnd then leaves the
    // source as it is.
    connect(cbKeep, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbCut->setChecked(false);
    });
    connect(cbCut, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbKeep->setChecked(false);
    });
    tcOutput->addWidget(tiMoveTab);
    connect(btnMove1Back, &QPushButton::clicked, this, [this] {
        cbMove->setChecked(false);
        ResetScreen();
    });
    connect(btnMove1Next, &QPushButton::clicked, this, [this] { Move1Next(); });
    // Back to the choice of the source: its panel is usable again and the next button follows what
    // is still chosen. The clipboard keeps the earlier copy, but Move1Next copies again before a
    // paste can be reached.
    connect(btnMove3Back, &QPushButton::clicked, this, [this] {
        panSource->setEnabled(true);
        panTarget->hide();
        btnMove1Next->setEnabled(!FromModuleID.isEmpty() && !Kind().isEmpty());
        tcMove->setCurrentWidget(tiMove1);
    });
    connect(btnMove3Next, &QPushButton::clicked, this, [this] { Move3Next(); });
    connect(btnMoveEnd, &QPushButton::clicked, this, [this] { MoveEnd(); });

    // Replace tab.
    tiReplaceTab = named<QWidget>(tcOutput, QStringLiteral("tiReplaceTab"));
    auto *rv = new QVBoxLayout(tiReplaceTab);
    tcReplace = named<QStackedWidget>(tiReplaceTab, QStringLiteral("tcReplace"));
    rv->addWidget(tcReplace);
    // Indexed from 0 while the screen counts from 1: heads[3] is the heading of step 4, and tiRep,
    // btnRepBack and btnRepNext follow the same index.
    const QString heads[6] = {
        QStringLiteral("Verwijder de vintrelais uit de installatie (maar niet uit de software)"),
        QStringLiteral("Sluit de SWC module aan op de bus"),
        QStringLiteral("Duid de module aan die vervangen zal worden"),
        QStringLiteral("Duw op de frontknop van de SWC tot de LED begint te knipperen."),
        QStringLiteral("Test de SWC: Elke keer je op de knop 'Test de module' klikt; moet de module omschakelen."),
        QStringLiteral("Gegevens zijn overgedragen. De vintrelais is verwijderd uit de software"),
    };
    const QString bodies[6] = {QString(), QString(), QString(),
                               QStringLiteral("Klik dan op de knop 'Adresseer'.\nDe module stopt met knipperen"), QString(),
                               QString()};
    // For i = 3 this gives the page "tiRep4", the buttons "btnRep4Back" and "btnRep4Next" and a
    // heading starting with "4. ". Step 5 (i = 4) gets neither button, so Transfer is what leads
    // on from it, and step 6 gets the end button alone. The entries of btnRepBack and btnRepNext
    // without a button are not set here and must not be used.
    for (int i = 0; i < 6; ++i) {
        const QString n = QString::number(i + 1);
        const bool last = i == 5;
        tiRep[i] = stepPage(tcReplace, QStringLiteral("tiRep") + n, QStringLiteral("%1. ").arg(i + 1) + heads[i], bodies[i],
                            last || i == 4 ? nullptr : &btnRepBack[i], last ? &btnRepEnd : (i == 4 ? nullptr : &btnRepNext[i]),
                            QStringLiteral("btnRep%1Back").arg(n), last ? QStringLiteral("btnRepEnd") : QStringLiteral("btnRep%1Next").arg(n),
                            last ? QStringLiteral("Einde") : QStringLiteral("Ga verder"));
    }
    for (int i = 0; i < 6; ++i) {
        // Where the installer is in the six steps.
        QLabel *where = label(tiRep[i], QStringLiteral("lblRepStep%1").arg(i + 1),
                              QStringLiteral("Vintrelais -> SWC  \u2022  stap %1 van 6").arg(i + 1));
        where->setStyleSheet(QStringLiteral("color: gray;"));
        // Goes in at position 0 and pushes the title to 1. The positions used below for the
        // address, test and transfer buttons count this label, so it has to be inserted before
        // them.
        static_cast<QVBoxLayout *>(tiRep[i]->layout())->insertWidget(0, where);
    }
    btnAddress = button(tiRep[3], QStringLiteral("btnAddress"), QStringLiteral("Adresseren"));
    // Step 4 has a note: step label 0, title 1, note 2, so 3 is directly below the note and above
    // the stretch.
    static_cast<QVBoxLayout *>(tiRep[3]->layout())->insertWidget(3, btnAddress, 0, Qt::AlignLeft);
    btnTest = button(tiRep[4], QStringLiteral("btnTest"), QStringLiteral("Test de module"));
    btnTransfer = button(tiRep[4], QStringLiteral("btnTransfer"), QStringLiteral("Gegevens overdragen"));
    // Step 5 has no note: step label 0, title 1, so the two buttons take 2 and 3, above the
    // stretch.
    static_cast<QVBoxLayout *>(tiRep[4]->layout())->insertWidget(2, btnTest, 0, Qt::AlignLeft);
    static_cast<QVBoxLayout *>(tiRep[4]->layout())->insertWidget(3, btnTransfer, 0, Qt::AlignLeft);
    tcOutput->addWidget(tiReplaceTab);

    connect(btnRepNext[0], &QPushButton::clicked, this, [this] { tcReplace->setCurrentWidget(tiRep[1]); });
    connect(btnRepBack[0], &QPushButton::clicked, this, [this] {
        cbReplace->setChecked(false);
        ResetScreen();
    });
    connect(btnRepNext[1], &QPushButton::clicked, this, [this] { Replace2Next(); });
    connect(btnRepBack[1], &QPushButton::clicked, this, [this] { tcReplace->setCurrentWidget(tiRep[0]); });
    connect(btnRepNext[2], &QPushButton::clicked, this, [this] { Replace3Next(); });
    // Hides the source panel again, since steps 1 and 2 do not use it. After a conversion this
    // button is disabled by Replace3Next.
    connect(btnRepBack[2], &QPushButton::clicked, this, [this] {
        panSource->hide();
        tcReplace->setCurrentWidget(tiRep[1]);
    });
    connect(btnAddress, &QPushButton::clicked, this, [this] { Address(); });
    // Goes back to look, not to choose anew: after the conversion the source panel stays disabled,
    // and the next button of step 3 returns here through the ConvertedID check in Replace3Next.
    connect(btnRepBack[3], &QPushButton::clicked, this, [this] { tcReplace->setCurrentWidget(tiRep[2]); });
    connect(btnRepNext[3], &QPushButton::clicked, this, [this] { tcReplace->setCurrentWidget(tiRep[4]); });
    connect(btnTest, &QPushButton::clicked, this, [this] { TestModule(); });
    connect(btnTransfer, &QPushButton::clicked, this, [this] { Transfer(); });
    connect(btnRepEnd, &QPushButton::clicked, this, [this] { ReplaceEnd(); });
    return pg;
}

// ---------------------------------------------------------------------------
// Showing

void TUpgrade::FormActivate()
{
    // Lays the dialog over the owner, leaving the right-hand navigation panel visible, in global
    // coordinates because a dialog is a window of its own. With an owner 1280 wide and a panel of
    // 300 it becomes 980 wide; 900 and 300 would give 600, which is raised to 700.
    if (QWidget *w = parentWidget()) {
        int width = w->width();
        if (TMainNavigation *n = TMainNavigation::Instance(); n && n->tcRight())
            width -= n->tcRight()->width();
        setGeometry(QRect(w->mapToGlobal(QPoint(0, 0)), QSize(std::max(width, 700), w->height())));
    }
    // An already visible dialog is not opened twice, but FormShow below still runs, so activating
    // it again takes the wizard back to its beginning.
    if (!isVisible())
        open(); // modal, without a nested event loop
    FormShow();
}

// A bus module that does not exist counts as no connection, so ResetScreen can ask without
// checking first.
bool TUpgrade::linkOpen() const
{
    return dmBusConnection && dmBusConnection->linkOpen();
}

// Prepares the data and rewinds the wizard. Both line tables have to be open before a step copies
// from them or pastes into them.
void TUpgrade::FormShow()
{
    page.Guard(QStringLiteral("FormShow"), [&] {
        if (!DataModuleKVS->cdsSWC->active())
            TOpenDataSets::Open(QStringLiteral("SWC"));
        if (!DataModuleKVS->cdsOldLogic->active())
            TOpenDataSets::Open(QStringLiteral("OldLogic"));
        // Every member's Vintrelais lines, on a cursor of its own.
        std::unique_ptr<trv::DataSet> all = DataModuleKVS->cdsOldLogic->clone(true);
        // Replacing makes sense only while there are Vintrelais lines to carry over; ChoiceNext
        // checks this enabled state as well as the tick.
        cbReplace->setEnabled(all->recordCount() > 0);
    });
    // ResetScreen does not clear this id. Left over from an abandoned run, it would take
    // precedence over the newly chosen source in Address, TestModule and Transfer.
    ConvertedID.clear();
    ResetScreen();
}

// Common way back to the beginning for the back buttons, MoveEnd, ReplaceEnd and FormShow. The
// connection is asked each time, so a link lost during the wizard leads to the page that says so.
void TUpgrade::ResetScreen()
{
    Pasted = false;
    panSource->hide();
    panTarget->hide();
    cbMove->setChecked(false);
    cbReplace->setChecked(false);
    showOutputTab(tiChoice);
    tcPages->setCurrentWidget(linkOpen() ? tiStart : tiNoConnection);
}

// Switches the tab and drops the state that must not survive the switch. Going to the choice or
// move tab empties both ids, so MoveEnd has to read the source before it calls ResetScreen. The
// replace tab leaves them alone.
void TUpgrade::showOutputTab(QWidget *tab)
{
    if (tab == tiChoice) {
        cbMove->setChecked(false);
        cbReplace->setChecked(false);
    }
    if (tab != tiReplaceTab) {
        FromModuleID.clear();
        ToModuleID.clear();
    }
    tcOutput->setCurrentWidget(tab);
}

// Starts the chosen branch; with neither box ticked nothing happens. The ticks are read before
// showOutputTab is called, which may clear them.
void TUpgrade::ChoiceNext()
{
    if (cbMove->isChecked()) {
        panKinds->show();
        panSource->show();
        panSource->setEnabled(true);
        panTarget->hide();
        edSource->clear();
        edTarget->clear();
        TheFromFilter = kMoveFilter;
        // The tab has to be current before the lists are filled: FillSourceList applies the kind
        // condition, and the chosen handlers enable their buttons, only when tcOutput shows
        // tiMoveTab.
        showOutputTab(tiMoveTab);
        FillTargetList();
        tcMove->setCurrentWidget(tiMove1);
        // Disabled first, then filled: FillSourceList ends in sourceChosen, which enables the
        // button again when a source was found and a kind is ticked. In the other order the button
        // would stay disabled.
        btnMove1Next->setEnabled(false);
        FillSourceList();
    } else if (cbReplace->isChecked() && cbReplace->isEnabled()) {
        // The source panel stays hidden during the first two steps; Replace2Next shows it and sets
        // its filter.
        panKinds->hide();
        panSource->hide();
        panTarget->hide();
        showOutputTab(tiReplaceTab);
        tcReplace->setCurrentWidget(tiRep[0]);
    }
}

// ---------------------------------------------------------------------------
// The lists

QString TUpgrade::Kind() const
{
    // At most one box is ticked, because kindTicked clears the others. An empty result means no
    // kind, and callers have to handle it.
    if (cbAnd->isChecked())
        return QStringLiteral("And");
    if (cbOr->isChecked())
        return QStringLiteral("Or");
    if (cbLoop->isChecked())
        return QStringLiteral("Loop");
    return QString();
}

// Makes the three boxes behave as one choice. The others are cleared with blocked signals, since
// their own handler would fill the source list again for each one. The target list is refreshed
// just on the first move step, where the kind can still change.
void TUpgrade::kindTicked(QCheckBox *box)
{
    for (QCheckBox *b : {cbAnd, cbOr, cbLoop})
        if (b != box) {
            const QSignalBlocker block(b);
            b->setChecked(false);
        }
    FillSourceList();
    if (tcOutput->currentWidget() == tiMoveTab && tcMove->currentWidget() == tiMove1)
        FillTargetList();
}

// Fills a list from a filter and chooses its first item. That choice runs sourceChosen or
// targetChosen, so a refill also moves the shared members cursor and replaces the recorded id.
// With no items the matching handler is called with null, which empties the id and disables the
// next button.
void TUpgrade::fillList(QListWidget *list, const QString &filter, bool source)
{
    page.Guard(source ? QStringLiteral("FillSourceList") : QStringLiteral("FillTargetList"), [&] {
        // Clearing and filling would otherwise report passing current items. The blocker ends with
        // this lambda, so the setCurrentRow below does send its signal.
        const QSignalBlocker block(list);
        list->clear();
        if (filter.isEmpty())
            return;
        const QString kind = Kind();
        // The first line of an item is the name of the function of the ticked kind, and empty when
        // no kind is ticked. The test for Loop is the remaining case.
        const QString nameField = kind == QLatin1String("And")  ? QStringLiteral("ANDTEXT")
                                  : kind == QLatin1String("Or") ? QStringLiteral("ORTEXT")
                                  : kind.isEmpty()              ? QString()
                                                                : QStringLiteral("CYCLUSTEXT");
        // Walks a clone, so the cursor and filter of the shared members dataset stay as they were
        // while the list is being built.
        std::unique_ptr<trv::DataSet> c = SharedMembers()->clone(false);
        c->setFiltered(false);
        if (!c->setFilter(filter))
            throw trv::Error(QStringLiteral("EFilterError"), c->filterError());
        c->setFiltered(true);
        for (c->first(); !c->eof(); c->next()) {
            auto f = [&](const char *n) { return c->fieldByName(QString::fromLatin1(n)).asString(); };
            auto *item = new QListWidgetItem(nameField.isEmpty() ? QString() : c->fieldByName(nameField).asString(), list);
            item->setData(UpgradeMemberIdRole, f("MEMBERID"));
            // Second line of the item. Group 2, address 17, name Hal and version SWC_4 give
            // "2.17-Hal (SWC_4)".
            item->setData(trv::ui::TwoLineItemDelegate::DetailRole,
                          f("GROUP") + QLatin1Char('.') + f("ADDRESS") + QLatin1Char('-') + f("NAME") + QStringLiteral(" (")
                              + f("VERSION") + QLatin1Char(')'));
        }
    });
    // The first item is chosen after every filling.
    if (list->count() > 0)
        list->setCurrentRow(0);
    else if (source)
        sourceChosen(nullptr);
    else
        targetChosen(nullptr);
}

// Offers hosts where the ticked kind is in use, narrowed by the typed name. Loop checks two flags
// because the step machine is flagged in PARAM12 on a Vintrelais host and in PARAM11 on an SWC
// host, as Transfer shows. On the replace tab the kind is ignored: its boxes are hidden there, yet
// one may still be ticked.
void TUpgrade::FillSourceList()
{
    const bool moving = tcOutput->currentWidget() == tiMoveTab;
    QString kind;
    const QString k = Kind();
    if (moving && k == QLatin1String("And"))
        kind = QStringLiteral("Param9 <> 0");
    else if (moving && k == QLatin1String("Or"))
        kind = QStringLiteral("Param10 <> 0");
    else if (moving && k == QLatin1String("Loop"))
        kind = QStringLiteral("(Param11 <> 0) or (Param12 <> 0)");
    const QString typed = edSource->text();
    fillList(lvSource, trv::filters::allOf({TheFromFilter, kind, typed.isEmpty() ? QString() : trv::filters::contains(QStringLiteral("NAME"), typed)}),
             true);
}

// Offers SWC hosts where the ticked kind is still free, so a paste does not land on a function in
// use. A host with PARAM9 = -1 is thus listed as a source for And and not as a target.
void TUpgrade::FillTargetList()
{
    QString kind;
    const QString k = Kind();
    if (k == QLatin1String("And"))
        kind = QStringLiteral("version = 'SWC*'and (Param9 = 0)");
    else if (k == QLatin1String("Or"))
        kind = QStringLiteral("version = 'SWC*'and (Param10 = 0)");
    else if (k == QLatin1String("Loop"))
        kind = QStringLiteral("version = 'SWC*'and (Param11 = 0)");
    const QString typed = edTarget->text();
    // No kind ticked: no target fits.
    fillList(lvTarget, kind.isEmpty() ? QString() : trv::filters::allOf({kind, typed.isEmpty() ? QString() : trv::filters::contains(QStringLiteral("NAME"), typed)}),
             false);
}

// Puts the shared members cursor on the given member; the edits and bus commands that follow work
// on that current record, so callers stop when this returns false. The main navigation gets the
// first try, and the result is checked by comparing MEMBERID. The method name serves the log line
// only.
bool TUpgrade::locate(const QString &id, const char *method)
{
    trv::DataSet *m = SharedMembers();
    if (!m || id.isEmpty())
        return false;
    ZavCStuff::instance().SelectedMember = id;
    if (TMainNavigation *n = TMainNavigation::Instance())
        n->LocateTheMember();
    if (trv::currentText(m, QStringLiteral("MEMBERID")) == id)
        return true;
    // The member may be hidden by the filter in force, so the second try searches without it. The
    // filter stays off afterwards.
    m->setFiltered(false);
    if (m->locate(QStringLiteral("MEMBERID"), {id}))
        return true;
    trv::logError(page.Where(QLatin1String(method)), QStringLiteral("member %1 not found").arg(id));
    return false;
}

// Records the source and moves the shared cursor to it. Called by the list's signal and directly,
// with null, by fillList when nothing matched.
void TUpgrade::sourceChosen(QListWidgetItem *item)
{
    if (!item) {
        FromModuleID.clear();
        FromVersion.clear();
        btnMove1Next->setEnabled(false);
        return;
    }
    const QString id = item->data(UpgradeMemberIdRole).toString();
    if (!locate(id, "lvSourceChange"))
        return;
    FromModuleID = id;
    // Three characters tell the two kinds of host apart: "SWC_4" becomes "SWC", and a Vintrelais
    // version becomes "P_1". Move1Next and Move3Next compare with exactly these texts.
    FromVersion = trv::currentText(SharedMembers(), QStringLiteral("VERSION")).left(3);
    // A move needs a kind too, or the paste would take the old clipboard.
    if (tcOutput->currentWidget() == tiMoveTab)
        btnMove1Next->setEnabled(!Kind().isEmpty());
}

// Counterpart of sourceChosen. No kind is checked here, because FillTargetList gives an empty list
// when none is ticked.
void TUpgrade::targetChosen(QListWidgetItem *item)
{
    if (!item) {
        ToModuleID.clear();
        ToVersion.clear();
        btnMove3Next->setEnabled(false);
        return;
    }
    const QString id = item->data(UpgradeMemberIdRole).toString();
    if (!locate(id, "lvTargetChange"))
        return;
    ToModuleID = id;
    ToVersion = trv::currentText(SharedMembers(), QStringLiteral("VERSION")).left(3);
    if (tcOutput->currentWidget() == tiMoveTab)
        btnMove3Next->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Moving logic

void TUpgrade::Move1Next()
{
    // Copies the chosen function to the clipboard and opens the choice of the target. Nothing is
    // written to either host in this step.
    const QString kind = Kind();
    if (kind.isEmpty()) {
        trv::prompts().message(kNoKind);
        return;
    }
    if (FromModuleID.isEmpty())
        return;
    // Unticking a kind, or ticking another, may have happened since the last filling, so the
    // targets are listed again for the kind that is about to be copied.
    FillTargetList();
    page.Guard(QStringLiteral("btnMove1NextClick"), [&] {
        // The version of the source decides which of the two line sets is filled; Move3Next
        // chooses the paste by the same FromVersion, so the pair has to stay in step.
        if (FromVersion == QLatin1String("SWC")) {
            if (kind == QLatin1String("And"))
                TMoveLogic::CopySWCAnd(FromModuleID);
            else if (kind == QLatin1String("Or"))
                TMoveLogic::CopySWCOr(FromModuleID);
            else
                TMoveLogic::CopySWCLoop(FromModuleID);
        } else if (FromVersion == QLatin1String("P_1")) {
            if (kind == QLatin1String("And"))
                TMoveLogic::CopyVintAnd(FromModuleID);
            else if (kind == QLatin1String("Or"))
                TMoveLogic::CopyVintOr(FromModuleID);
            else
                TMoveLogic::CopyVintLoop(FromModuleID);
        }
    });
    // A new copy makes an earlier paste irrelevant: MoveEnd may not remove anything until this
    // copy has been pasted too.
    Pasted = false;
    // From here on the source and kind are fixed, so they keep matching what lies in the
    // clipboard.
    panSource->setEnabled(false);
    panTarget->show();
    panTarget->setEnabled(true);
    btnMove3Next->setEnabled(!ToModuleID.isEmpty());
    tcMove->setCurrentWidget(tiMove3);
}

// Pastes the clipboard into the chosen target and goes on only when the paste reports success.
void TUpgrade::Move3Next()
{
    if (ToModuleID.isEmpty() || !locate(ToModuleID, "btnMove3NextClick"))
        return;
    // Starts false and is set by the paste alone, so an early exit from the guarded block counts
    // as not pasted.
    bool pasted = false;
    page.Guard(QStringLiteral("btnMove3NextClick"), [&] {
        // Asks the clipboard, not the boxes, since the kind that was really copied decides which
        // paste fits.
        const QString kind = TMoveLogic::ClipType();
        if (ToVersion != QLatin1String("SWC")) {
            trv::prompts().message(TMoveLogic::RefusedText());
            return;
        }
        const bool fromSwc = FromVersion == QLatin1String("SWC");
        if (kind == QLatin1String("And"))
            pasted = fromSwc ? TMoveLogic::PasteSWCToSWCAnd(ToModuleID) : TMoveLogic::PasteVintToSWCAnd(ToModuleID);
        else if (kind == QLatin1String("Or"))
            pasted = fromSwc ? TMoveLogic::PasteSWCToSWCOr(ToModuleID) : TMoveLogic::PasteVintToSWCOr(ToModuleID);
        else if (kind == QLatin1String("Loop"))
            pasted = fromSwc ? TMoveLogic::PasteSWCToSWCLoop(ToModuleID) : TMoveLogic::PasteVintToSWCLoop(ToModuleID);
    });
    // A refused paste leaves the wizard here: nothing may be removed from
    // the source.
    if (!pasted)
        return;
    Pasted = true;
    // Both boxes start empty, so removing the original lines takes a deliberate tick for this
    // move.
    cbKeep->setChecked(false);
    cbCut->setChecked(false);
    tcMove->setCurrentWidget(tiMove4);
}

// Both tables are needed: the SWC lines are in one, while the flags, function names and version
// are fields of the members table.
void TUpgrade::saveTables()
{
    page.Guard(QStringLiteral("SaveTables"), [&] {
        TOpenDataSets::SWCSave();
        TOpenDataSets::MembersSave();
    });
}

// Finishes a move. The source is cleared only when the cut box is ticked and the paste succeeded;
// with the keep box or no box ticked it keeps its logic. Saving comes after the removal, so that
// the tables are stored in their final state.
void TUpgrade::MoveEnd()
{
    // The source's id is still the one of the move (the tabs empty it only
    // when leaving).
    const QString from = FromModuleID;
    if (cbCut->isChecked() && Pasted && !from.isEmpty()) {
        page.Guard(QStringLiteral("btnMoveEndClick"), [&] {
            const QString kind = TMoveLogic::ClipType();
            if (kind == QLatin1String("And"))
                TMoveLogic::RemoveAnd(from);
            else if (kind == QLatin1String("Or"))
                TMoveLogic::RemoveOr(from);
            else if (kind == QLatin1String("Loop"))
                TMoveLogic::RemoveLoop(from);
        });
    }
    saveTables();
    cbKeep->setChecked(false);
    cbCut->setChecked(false);
    ResetScreen();
}

// ---------------------------------------------------------------------------
// Replacing a Vintrelais module

void TUpgrade::Replace2Next()
{
    // Opens the choice of the module to replace. The filter has to be set before FillSourceList
    // reads it.
    panSource->show();
    panSource->setEnabled(true);
    edSource->clear();
    TheFromFilter = kReplaceFilter;
    FillSourceList();
    tcReplace->setCurrentWidget(tiRep[2]);
    // Replace3Next disables this button after a conversion, so a new run has to enable it again.
    btnRepBack[2]->setEnabled(true);
}

// Turns the chosen Vintrelais member into an SWC member after a confirmation. The member keeps its
// MEMBERID, so its old lines can still be found by Transfer. The SWC lines are created before the
// version changes, and the wizard moves on only when the edit succeeded.
void TUpgrade::Replace3Next()
{
    if (!ConvertedID.isEmpty() && ConvertedID == FromModuleID) {
        // Back from step 4: the member is an SWC member already.
        tcReplace->setCurrentWidget(tiRep[3]);
        return;
    }
    // FromModuleID alone is not enough: the list must also show a current item, so the user sees
    // which module the question is about.
    if (FromModuleID.isEmpty() || !lvSource->currentItem()) {
        trv::prompts().message(kNoSource);
        return;
    }
    if (trv::prompts().question(QStringLiteral("De module die je geselecteerd hebt, wordt vervangen.\r"
                                               "Hierdoor wordt ze verwijderd uit de software.\r"
                                               "Ben je zeker? Herstellen is na dit punt niet meer mogelijk."),
                                int(trv::PromptButton::Yes) | int(trv::PromptButton::No), trv::PromptKind::Warning)
        != trv::PromptButton::Yes)
        return;
    if (!locate(FromModuleID, "btnRep3NextClick"))
        return;
    const QString id = FromModuleID;
    bool done = false;
    page.Guard(QStringLiteral("btnRep3NextClick"), [&] {
        trv::DataSet *m = SharedMembers();
        FromVersion = trv::currentText(m, QStringLiteral("VERSION")).left(3);
        panSource->setEnabled(false);
        // The default SWC lines, unless the member has SWC lines already.
        std::unique_ptr<trv::DataSet> swc = DataModuleKVS->cdsSWC->clone(true);
        // A member converted earlier may have its lines already; creating them again would give it
        // a second set.
        if (!swc->locate(QStringLiteral("MEMBERID"), {id}))
            CreateSWCDataSet(id);
        // The edit below writes to the current record of the shared dataset, so the cursor is put
        // back on this member after the lines have been created.
        if (!locate(id, "btnRep3NextClick"))
            return;
        done = page.Edit(m, QStringLiteral("btnRep3NextClick"), [&] {
            m->fieldByName(QStringLiteral("VERSION")).setAsString(QStringLiteral("SWC_4"));
            m->fieldByName(QStringLiteral("MEMBERTYPE")).setAsInteger(1);
            m->fieldByName(QStringLiteral("PARAM1")).setAsInteger(0);
            m->fieldByName(QStringLiteral("PARAM4")).setAsInteger(0);
            m->fieldByName(QStringLiteral("PARAM15")).setAsInteger(0);
        });
    });
    // Without a completed edit the list becomes usable again, and ConvertedID stays as it was, so
    // the step can be repeated.
    if (!done) {
        panSource->setEnabled(true);
        return;
    }
    ConvertedID = id;
    // Step 5 sends to the group and address of the member, so the way forward opens only after
    // Address has sent them to the new module.
    btnRepNext[3]->setEnabled(false);
    // Going back to step 2 and forward again would refill the list with Vintrelais members only,
    // and the converted one is no longer among them.
    btnRepBack[2]->setEnabled(false);
    tcReplace->setCurrentWidget(tiRep[3]);
}

// Works on the converted member; FromModuleID serves when no conversion is recorded.
void TUpgrade::Address()
{
    if (!locate(ConvertedID.isEmpty() ? FromModuleID : ConvertedID, "btnAddressClick"))
        return;
    // The new module, blinking at its factory state, takes the member's
    // group and address; it answers nothing.
    dmBusConnection->SendInitialize(false);
    panSource->setEnabled(false);
    panTarget->setEnabled(false);
    btnRepNext[3]->setEnabled(true);
}

// Toggles the module at the member's address, so the installer can see that the new module
// responds. It changes no data here and can be repeated before the transfer.
void TUpgrade::TestModule()
{
    if (!locate(ConvertedID.isEmpty() ? FromModuleID : ConvertedID, "btnTestClick"))
        return;
    dmBusConnection->SendToggle(false);
}

// Carries the whole old logic to the new SWC lines of the same member: copy, check, paste, flag,
// parameters, and deletion last. Source and target share one id, since the member was converted in
// place and its old lines remained in their own table.
void TUpgrade::Transfer()
{
    const QString id = ConvertedID.isEmpty() ? FromModuleID : ConvertedID;
    if (id.isEmpty() || !locate(id, "btnTransferClick"))
        return;
    bool ok = false;
    page.Guard(QStringLiteral("btnTransferClick"), [&] {
        TMoveLogic::CopyVintLogica(id);
        const TMoveLogic::TLineSet *copied = TMoveLogic::VintLines();
        // The copy must be this member's whole logic before anything is
        // pasted, let alone deleted.
        if (!copied || copied->size() < 2 || copied->ActionIDs.value(0) != id) {
            // Entry 0 is the header with the source id, so a size of 1 means that no line was
            // copied. The id check catches a set left behind by an earlier copy from another
            // member.
            trv::logError(page.Where(QStringLiteral("btnTransferClick")), QStringLiteral("no Vintrelais lines copied from ") + id);
            return;
        }
        if (!TMoveLogic::PasteVintToSWCLogica(id))
            return;
        // The paste works on the shared data module too, so the cursor is checked again before the
        // flags of the current record are edited.
        if (!locate(id, "btnTransferClick"))
            return;
        // The step machine stays on: its flag moves from the Vintrelais bit
        // to the SWC bit.
        trv::DataSet *m = SharedMembers();
        // Read before the edit, because the edit clears it. A PARAM12 of 1 gives PARAM11 = -1 and
        // PARAM12 = 0; a PARAM12 of 0 leaves both at 0.
        const int loop = trv::currentInt(m, QStringLiteral("PARAM12"));
        if (!page.Edit(m, QStringLiteral("btnTransferClick"), [&] {
                m->fieldByName(QStringLiteral("PARAM11")).setAsInteger(loop != 0 ? -1 : 0);
                m->fieldByName(QStringLiteral("PARAM12")).setAsInteger(0);
            }))
            return;
        dmBusConnection->SendParameters();
        // Reached after the paste, the flag edit and the sending of the parameters; the old lines
        // may be deleted from here on.
        ok = true;
    });
    if (!ok) {
        trv::prompts().message(kNotMoved);
        return;
    }
    page.Guard(QStringLiteral("btnTransferClick/OldLogic"), [&] {
        if (!locate(id, "btnTransferClick"))
            return;
        trv::DataSet *old = DataModuleKVS->cdsOldLogic;
        old->setFiltered(false);
        old->setFilter(QString());
        // Until none is left; a row that cannot go stops the walk (logged).
        for (int guard = old->recordCount(); !old->isEmpty() && guard >= 0; --guard) {
            // Each deletion brings the next row to the front, so the first row is taken every
            // time. The counter bounds the walk: with 3 rows it allows at most 4 passes, even if
            // the dataset does not become empty.
            old->first();
            if (!page.Delete(old, QStringLiteral("btnTransferClick")))
                break;
        }
    });
    tcReplace->setCurrentWidget(tiRep[5]);
}

// Stores the converted member and its lines, then forgets the id, so that the next replacement
// works on its own source and not on this one.
void TUpgrade::ReplaceEnd()
{
    saveTables();
    ConvertedID.clear();
    ResetScreen();
}

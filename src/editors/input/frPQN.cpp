/*
 * Edits one push-button input module at a time, on a stack of four pages; two of them share an
 * area with four action lines. FilterNr names the section those lines show, SelectedButton the
 * highlighted tile, RetLine the action line being worked on and MPPosition the connection in
 * multi-push mode. Refill() reads the member and fills the page in view, and a page change leads
 * to it unless ForecedChange is set. An edit is stored first and sent over the bus after that.
 * Replies from the module come in later, through the handlers CreateTheForm() sets up, so it has
 * to run before ActivateTheForm().
 */
#include "editors/input/frPQN.h"

#include "actions/LogicBlocks.h"
#include "actions/frInsertMember.h"
#include "bus/AnswerPlaces.h"
#include "bus/FlankCodes.h"
#include "bus/TRV_BusConnection.h"
#include "editors/InsertPicker.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uFindName.h"
#include "data/uFrameHelper.h"
#include "editors/input/PQNLines.h"
#include "editors/input/PQNPictures.h"
#include "editors/input/PQNReport.h"
#include "editors/input/StandardToMulti.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/WrapLabel.h"
#include "shell/MainNavigation.h"
#include "shell/ZavPrinter.h"
#include "shell/uMainform.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

// More than captions: TestPress() and ProcessAskOC() compare a tile's io label with kOutput to
// tell outputs from inputs. Whatever writes that label has to use these constants.
const QString kInput = QStringLiteral("Ingang:");
const QString kOutput = QStringLiteral("Uitgang:");
const QString kDimGrey = QStringLiteral("#696969");
// The 10 is pqn::BlockSwitch written out in a filter text, so the two have to change together.
const QString kBlockFilter = QStringLiteral("Switch = 10 ");

// The fixed colour serves where no main form exists, so a tile can be painted without one.
QColor accent()
{
    return TMainform::Instance() ? TMainform::Instance()->TheAccentColor : QColor(0x00, 0xA5, 0x7D);
}

QLabel *picture(QWidget *parent, const QString &name, const QPixmap &pm)
{
    QLabel *l = label(parent, name);
    l->setPixmap(pm);
    l->setFixedSize(pm.size());
    return l;
}

QGroupBox *group(QWidget *parent, const QString &name, const QString &title, const QString &hint = QString())
{
    auto *g = named<QGroupBox>(parent, name, hint);
    g->setTitle(title);
    return g;
}

} // namespace

TframePQN::TframePQN(QWidget *owner) : QWidget(owner)
{
    build();
    // The picker offers the LED button on the output line (line 1).
    TframeInsertMember::PQNRetLine = [this] { return RetLine; };
}

// The hook is a static of the picker class and its lambda holds this pointer. Left in place, it
// would let the picker read RetLine from a destroyed editor.
TframePQN::~TframePQN()
{
    TframeInsertMember::PQNRetLine = nullptr;
}

// ConvertTo() writes versions that begin with PQN_ or PB6X6L_, which these patterns match, so a
// converted member stays in the editor's list.
QString TframePQN::MemberFilter()
{
    return VersionFilter({QStringLiteral("PQN*"), QStringLiteral("OPT4*"), QStringLiteral("PB6X6L*"), QStringLiteral("in_*"),
                          QStringLiteral("bm_*")});
}

// A version text without a number counts as 21. That is the highest number for which both the
// block address (above 21) and multi-push (24 and up) stay off, so an unknown module is offered
// neither.
int TframePQN::VersionNumberOf(const QString &version)
{
    const int n = ZavCStuff::VersionNrFromText(version);
    return n == ZavCStuff::NoVersionNr ? 21 : n;
}

// Null while there is no data module. The table has one filter and one cursor for the whole
// editor, so a method that reads a row has to set the filter or locate the row itself and can't
// count on what the last method left.
trv::DataSet *TframePQN::pqn() const
{
    return DataModuleKVS ? DataModuleKVS->cdsPQN : nullptr;
}

// ---------------------------------------------------------------------------
// Building

void TframePQN::build()
{
    auto *v = new QVBoxLayout(this);
    header = BuildEditorHeader(this, QStringLiteral("Ingangsmodule"),
                               TEditorHelp{QStringLiteral("PQN.html"), QString(), QStringLiteral("Schrijf gegevens naar de module"),
                                           QStringLiteral("DataSet aanmaken"), [](const QString &id) { CreatePQNDataSet(id); }});
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    imgPrint = EditorPicture(header.row, QStringLiteral("imgPrint"), QStringLiteral("Print"),
                           QStringLiteral("Druk de lijst van de ingangsmodules af"));
    if (auto *hl = qobject_cast<QHBoxLayout *>(header.row->layout()))
        hl->insertWidget(hl->indexOf(header.imgHelp), imgPrint);
    connect(imgPrint, &QPushButton::clicked, this, [this] { Print(); });

    // The popup menu of the help and print images.
    QMenu *menu = header.pmHelp;
    mChangeFunction = menu->addAction(QStringLiteral("Functie aanpassen"));
    mChangeFunction->setObjectName(QStringLiteral("mChangeFunction"));
    mChangeFunction->setCheckable(true);
    connect(mChangeFunction, &QAction::toggled, this, [this](bool on) {
        for (QPushButton *b : btnFunct)
            b->setVisible(on);
    });
    menu->addSeparator();
    const std::pair<QAction **, std::pair<const char *, TVariant>> variants[] = {
        {&mPB6X6LBut, {"Deze module is PB6X6L-Knoppen", TVariant::PB6X6LButtons}},
        {&mPB6X6LLED, {"Deze module is PB6X6L-Led", TVariant::PB6X6LLed}},
        {&mStandardPQN2, {"Deze module is PQN2", TVariant::PQN2}},
        {&mStandardPQN4, {"Deze module is PQN4", TVariant::PQN4}},
        {&mStandardPQN6, {"Deze module is PQN6", TVariant::PQN6}},
    };
    // Runs in step with variants: vi moves on once for each entry, so both tables must keep the
    // same order or an action gets another action's object name.
    const char *variantNames[] = {"mPB6X6LBut", "mPB6X6LLED", "mStandardPQN2", "mStandardPQN4", "mStandardPQN6"};
    int vi = 0;
    for (const auto &[field, item] : variants) {
        *field = menu->addAction(QString::fromUtf8(item.first));
        (*field)->setObjectName(QLatin1String(variantNames[vi++]));
        // The table is a local that is gone by the time the menu item is chosen, so the lambda
        // takes its own copy of the value.
        const TVariant to = item.second;
        connect(*field, &QAction::triggered, this, [this, to] { ConvertTo(to); });
    }
    menu->addSeparator();
    mCopySwitch = menu->addAction(QStringLiteral("Schakelaar kopieren"));
    mCopySwitch->setObjectName(QStringLiteral("mCopySwitch"));
    mCopySwitch->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mPasteSwitch = menu->addAction(QStringLiteral("Schakelaar plakken"));
    mPasteSwitch->setObjectName(QStringLiteral("mPasteSwitch"));
    mPasteSwitch->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mPasteSwitch->setEnabled(false);
    for (QAction *a : {mCopySwitch, mPasteSwitch}) {
        // Keeps both key combinations to the time the focus is in this editor; the same keys can
        // then mean something else in the rest of the window.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a); // the shortcuts work in the editor, not only in the open menu
    }
    connect(mCopySwitch, &QAction::triggered, this, [this] { mCopySwitchClick(); });
    connect(mPasteSwitch, &QAction::triggered, this, [this] { mPasteSwitchClick(); });
    mOldPulse = menu->addAction(QStringLiteral("Oude PulsInstellingen"));
    mOldPulse->setObjectName(QStringLiteral("mOldPulse"));
    connect(mOldPulse, &QAction::triggered, this, [this] {
        // Shown until the editor is made again.
        for (int f : {flank::Pulses, flank::ReactionPulses})
            if (QPushButton *b = panFlank->Button(f))
                b->show();
        sbPulse->show();
        lblPulse->show();
    });
    imgPrint->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imgPrint, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { header.pmHelp->popup(imgPrint->mapToGlobal(at)); });
    v->addWidget(header.row);

    // Page buttons.
    auto *nav = new QHBoxLayout;
    btnConnections = button(this, QStringLiteral("btnConnections"), QStringLiteral("Aansluitingen"),
                            QStringLiteral("Toon (of verfris) het knoppenoverzicht"));
    btnModuleDetails = button(this, QStringLiteral("btnModuleDetails"), QStringLiteral("Module details"),
                              QStringLiteral("Toon de timerinstellingen"));
    connect(btnConnections, &QPushButton::clicked, this, [this] { btnConnectionsClick(); });
    connect(btnModuleDetails, &QPushButton::clicked, this, [this] { ShowPage(TPage::Details, false); });
    nav->addWidget(btnConnections);
    nav->addWidget(btnModuleDetails);
    nav->addStretch();
    v->addLayout(nav);

    loBase = named<QWidget>(this, QStringLiteral("loBase"));
    auto *bl = new QVBoxLayout(loBase);
    bl->setContentsMargins(0, 0, 0, 0);
    tcPQN = named<QStackedWidget>(loBase, QStringLiteral("tcPQN"));
    tiConnections = buildConnectionsPage();
    tiNikoOrder = buildNikoPage();
    tiMultiPush = buildMultiPushPage();
    tiDetails = buildDetailsPage();
    // The page shortcuts below cast a stack index straight to TPage, so the pages must be added in
    // the order of that enumeration.
    for (QWidget *w : {tiConnections, tiNikoOrder, tiMultiPush, tiDetails})
        tcPQN->addWidget(w);
    // Connected after the pages are in: adding the first widget to an empty stack already raises
    // currentChanged, and pageChanged() would then use loInfo, which buildInfoArea() makes a few
    // lines further down.
    connect(tcPQN, &QStackedWidget::currentChanged, this, [this] { pageChanged(); });
    bl->addWidget(tcPQN);
    buildInfoArea(loBase);
    bl->addWidget(loInfo, 1);
    v->addWidget(loBase, 1);

    // The panels over the editor.
    panFlank = new TFlankPanel(this, loBase,
                               {{QStringLiteral("tiFlankIn"),
                                 QStringLiteral("Aansluiting als ingang:"),
                                 {{QStringLiteral("btnFlankRelease"), QStringLiteral("Loslaten contact"), flank::Release},
                                  {QStringLiteral("btnFlankPress"), QStringLiteral("Indrukken contact"), flank::Press},
                                  {QStringLiteral("btnFlankPressRelease"), QStringLiteral("Indrukken en loslaten contact"),
                                   flank::PressAndRelease},
                                  {QStringLiteral("btnFlankShort"), QStringLiteral("Kort drukken"), flank::ShortPress},
                                  {QStringLiteral("btnFlankLong"), QStringLiteral("Lang drukken"), flank::LongPress},
                                  {QStringLiteral("btnFlankPulses"), QStringLiteral("Pulsen"), flank::Pulses}}},
                                {QStringLiteral("tiFlankOut"),
                                 QStringLiteral("Aansluiting als uitgang:"),
                                 {{QStringLiteral("btnFlankOutput"), QStringLiteral("Uitgang (LED,...)"), flank::Output},
                                  {QStringLiteral("btnFlankOutputInverse"), QStringLiteral("Uitgang invers"), flank::OutputInverse}}},
                                {QStringLiteral("tiFlankReaction"),
                                 QStringLiteral("Reactie op de bus:"),
                                 {{QStringLiteral("btnFlankReactionPulses"), QStringLiteral("Reactie bij pulsen"), flank::ReactionPulses},
                                  {QStringLiteral("btnFlankReactionSet"), QStringLiteral("Reactie bij Set"), flank::ReactionSet},
                                  {QStringLiteral("btnFlankReactionReset"), QStringLiteral("Reactie bij Reset"),
                                   flank::ReactionReset}}}});
    // SetFlank() ends in a refill that focuses the action line again, so the cursor stands on the
    // changed row when it is sent. In the other order the old flank would go out.
    panFlank->Chosen = [this](int value) {
        SetFlank(value);
        programShownLine();
    };
    rectFunctions = new TFunctionPanel(this, loBase);
    rectFunctions->Chosen = [this](int f) { ChooseFunction(f); };

    // The five source pictures of the tiles.
    imgPressed = picture(this, QStringLiteral("imgPressed"), pqn::TilePicture(pqn::TTilePicture::Pressed));
    imgNotPressed = picture(this, QStringLiteral("imgNotPressed"), pqn::TilePicture(pqn::TTilePicture::NotPressed));
    imgLedOn = picture(this, QStringLiteral("imgLedOn"), pqn::TilePicture(pqn::TTilePicture::LedOn));
    imgLedOff = picture(this, QStringLiteral("imgLedOff"), pqn::TilePicture(pqn::TTilePicture::LedOff));
    imgNotDefined = picture(this, QStringLiteral("imgNotDefined"), pqn::TilePicture(pqn::TTilePicture::NotDefined));

    // Next and previous page.
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), this);
    auto *prev = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), this);
    next->setContext(Qt::WidgetWithChildrenShortcut);
    prev->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, [this] {
        // Not forced, so pageChanged() fills the new page. The remainder wraps the last page back
        // to the first.
        ShowPage(TPage((tcPQN->currentIndex() + 1) % tcPQN->count()), false);
    });
    connect(prev, &QShortcut::activated, this, [this] {
        // Adding count - 1 instead of subtracting 1 keeps the index from going negative: from page
        // 0 of 4 it gives (0 + 4 - 1) % 4 = 3.
        ShowPage(TPage((tcPQN->currentIndex() + tcPQN->count() - 1) % tcPQN->count()), false);
    });

    // The lines: a target line and a flank line a row; on the multi-push
    // page a single line.
    lines.Refill = [this] { Refill(); };
    lines.Writing.programLine = [this] { programShownLine(); };
    lines.Writing.clearFlank = true;
    lines.Writing.clearSwitchLine = true;
    // Narrows a pick by two rows: the action row tells the position within the connection, the
    // member row the kind of module. MEMBERTYPE 21 with MODINFO4 1, tested below, is the pair
    // ConvertTo() stores for the LED half.
    lines.Writing.adjustPick = [](int, TLinePick &pick) {
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        trv::DataSet *m = SharedMembers();
        const int reg = trv::currentInt(ds, QStringLiteral("REGISTER"));
        if (reg == 4)
            pick.options.SelectOneLine = true; // no room for a second line
        // The LED half of a PB6X6L: the first action of a connection drives its LED.
        if (reg == 1 && trv::currentInt(m, QStringLiteral("MEMBERTYPE")) == 21
            && trv::currentInt(m, QStringLiteral("MODINFO4")) == 1)
            pick.request = TPickRequest::SelectOnlyLed;
    };
}

QWidget *TframePQN::buildConnectionsPage()
{
    auto *p = named<QWidget>(tcPQN, QStringLiteral("tiConnections"));
    auto *l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    loConnections = named<QWidget>(p, QStringLiteral("loConnections"));
    auto *grid = new QGridLayout(loConnections);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    // Home of the tiles whose number lies above the pin count. ArrangeConnections() makes them
    // children of this hidden widget, which takes them off the screen without destroying them.
    loHide = named<QWidget>(p, QStringLiteral("loHide"));
    loHide->hide();
    for (int i = 0; i < 6; ++i) {
        const int n = i + 1;
        const QString s = QString::number(n);
        TTile &t = tiles[size_t(i)];
        // The name is needed for more than lookup: paintTile() builds its style rule from it, so
        // each tile must have its own.
        t.rect = named<QFrame>(loConnections, QStringLiteral("rectConnection") + s);
        t.rect->setFrameShape(QFrame::StyledPanel);
        t.rect->setMinimumSize(230, 112);
        t.rect->setCursor(Qt::PointingHandCursor);
        // A frame has no clicked signal; eventFilter() turns the mouse events of the tile into
        // hover colour, selection and insertion.
        t.rect->installEventFilter(this);
        auto *tl = new QGridLayout(t.rect);
        tl->setContentsMargins(6, 4, 6, 4);
        tl->setVerticalSpacing(2);
        t.lblNr = label(t.rect, QStringLiteral("lblConnNr") + s, s);
        QFont f = t.lblNr->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 3);
        t.lblNr->setFont(f);
        t.img = label(t.rect, QStringLiteral("imgConn") + s);
        t.img->setFixedSize(48, 48);
        t.io = label(t.rect, QStringLiteral("io") + s, QStringLiteral("..."));
        t.lblOC = label(t.rect, QStringLiteral("lblOC") + s, QStringLiteral("..."));
        // The target's name on as many lines as it takes, also a name
        // without a blank: the tile never widens the editor.
        t.lblConn = new trv::ui::WrapLabel(t.rect, QStringLiteral("lblConn") + s);
        QFont nf = t.lblConn->font();
        nf.setBold(true);
        t.lblConn->setFont(nf);
        t.lblSwDetail = label(t.rect, QStringLiteral("lblSwDetail") + s);
        t.lblSwDetail->setWordWrap(true);
        t.btnTest = button(t.rect, QStringLiteral("btnTest") + s, QStringLiteral("Test: Bedien de drukknop"),
                           QStringLiteral("Gebruik deze knop om een drukknop na te bootsen"));
        // Pressed and released are sent apart instead of one click, so the module sees how long
        // the button was held and can tell a short push from a long one.
        connect(t.btnTest, &QPushButton::pressed, this, [this, n] { TestPress(n, true); });
        connect(t.btnTest, &QPushButton::released, this, [this, n] { TestPress(n, false); });
        auto *state = new QHBoxLayout;
        state->addWidget(t.lblNr);
        state->addWidget(t.io);
        state->addWidget(t.lblOC);
        state->addStretch();
        tl->addLayout(state, 0, 0, 1, 2);
        tl->addWidget(t.img, 1, 0, 2, 1, Qt::AlignTop);
        tl->addWidget(t.lblConn, 1, 1);
        tl->addWidget(t.lblSwDetail, 2, 1);
        tl->addWidget(t.btnTest, 3, 0, 1, 2);
        // A first place in plain order: connection 3 (i = 2) goes to row 1, column 0.
        // ArrangeConnections() places the tiles again at each refill, by wiring and pin count.
        grid->addWidget(t.rect, i / 2, i % 2);
    }
    l->addWidget(loConnections);
    l->addWidget(loHide);
    return p;
}

void TframePQN::buildInfoArea(QWidget *parent)
{
    loInfo = named<QWidget>(parent, QStringLiteral("loInfo"));
    auto *l = new QVBoxLayout(loInfo);
    l->setContentsMargins(0, 4, 0, 0);
    auto *top = new QHBoxLayout;
    lblSwitchData = label(loInfo, QStringLiteral("lblSwitchData"), QStringLiteral("Aansluiting"));
    QFont f = lblSwitchData->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblSwitchData->setFont(f);
    top->addWidget(lblSwitchData);
    top->addStretch();
    imgInsertStart = EditorImage(loInfo, QStringLiteral("imgInsertStart"), QStringLiteral("+"), QStringLiteral("Nieuwe actie toevoegen"));
    // FindEmptyLine() answers with a line from 1 to 4, or -1 when all are in use. InsertALine()
    // turns the -1 away, so a click on a full section does nothing.
    connect(imgInsertStart, &QPushButton::clicked, this, [this] { InsertALine(FindEmptyLine(0)); });
    btnMultiPush = EditorImage(loInfo, QStringLiteral("btnMultiPush"), QStringLiteral("\u2263"),
                               QStringLiteral("Gebruik deze knop om meervoudig drukken te activeren"));
    connect(btnMultiPush, &QPushButton::clicked, this, [this] { btnMultiPushClick(); });
    imgRegelInfo = EditorImage(loInfo, QStringLiteral("imgRegelInfo"), QStringLiteral("\u2139"), QStringLiteral("Extra knopinfo toevoegen"));
    connect(imgRegelInfo, &QPushButton::clicked, this, [this] { rectRegelInfo->setVisible(!rectRegelInfo->isVisible()); });
    top->addWidget(imgInsertStart);
    top->addWidget(btnMultiPush);
    top->addWidget(imgRegelInfo);
    l->addLayout(top);

    std::vector<TLineSetup> setups;
    for (int k = 1; k <= 4; ++k) {
        const QString s = QString::number(k);
        TLineSetup setup;
        setup.controls = BuildLine(loInfo, {QStringLiteral("cb") + s, s}, QString(), QString());
        // The caption takes no room once it is hidden and its minimum width is gone, so the target
        // texts start at the left edge.
        setup.controls.lblCaption->hide();
        setup.controls.lblCaption->setMinimumWidth(0);
        setup.controls.imgInsert->hide(); // one insert image for the section
        setup.pick = {0, TPickRequest::Line, {}, -1, flank::Press};
        // Used below without a test, so BuildLine() must give loDetail a QHBoxLayout.
        auto *dl = qobject_cast<QHBoxLayout *>(setup.controls.loDetail->layout());
        btnFlank[size_t(k - 1)] = EditorImage(setup.controls.loDetail, QStringLiteral("btnFlank") + s, QStringLiteral("\u21C5"),
                                              QStringLiteral("Pas de flank van deze actie aan"));
        btnFunct[size_t(k - 1)] = EditorImage(setup.controls.loDetail, QStringLiteral("btnFunct") + s, QStringLiteral("\u0192"),
                                              QStringLiteral("Pas de functie van deze actie aan"));
        dl->addWidget(btnFlank[size_t(k - 1)]);
        dl->addWidget(btnFunct[size_t(k - 1)]);
        // k is captured by value; each button keeps its own line number after the loop has moved
        // on.
        connect(btnFlank[size_t(k - 1)], &QPushButton::clicked, this, [this, k] { OpenFlankPanel(k); });
        connect(btnFunct[size_t(k - 1)], &QPushButton::clicked, this, [this, k] { OpenFunctionPanel(k); });
        l->addWidget(setup.controls.row);
        setups.push_back(setup);
    }
    // The only section this editor adds. Connection 1 is just its starting range: LoadData()
    // points the same four rows at another connection or at a slot with SetSectionRange(0, ...).
    lines.AddSection(pqn::ConnectionFirst(1), pqn::ConnectionLast(1), setups, TDetailText{true, true});

    rectInsertNew = named<QFrame>(loInfo, QStringLiteral("rectInsertNew"));
    rectInsertNew->setFrameShape(QFrame::StyledPanel);
    rectInsertNew->setCursor(Qt::PointingHandCursor);
    auto *il = new QHBoxLayout(rectInsertNew);
    il->addWidget(label(rectInsertNew, QStringLiteral("lblInsertNew"), QStringLiteral("Voeg een nieuwe actie toe met de 'Plus'-knop")),
                  0, Qt::AlignCenter);
    rectInsertNew->setMinimumHeight(60);
    rectInsertNew->installEventFilter(this);
    l->addWidget(rectInsertNew);

    rectRegelInfo = named<QFrame>(loInfo, QStringLiteral("rectRegelInfo"));
    auto *rl = new QHBoxLayout(rectRegelInfo);
    rl->setContentsMargins(0, 0, 0, 0);
    memRegelInfo = named<QPlainTextEdit>(rectRegelInfo, QStringLiteral("memRegelInfo"));
    memRegelInfo->setMaximumHeight(70);
    // textChanged fires at every keystroke and also when LoadData() puts a stored text in the box.
    // Loading tells storeMemo() the two apart.
    connect(memRegelInfo, &QPlainTextEdit::textChanged, this, [this] { storeMemo(); });
    Image24 = EditorImage(rectRegelInfo, QStringLiteral("Image24"), QStringLiteral("\u2714"), QStringLiteral("Sla de knopinfo op"));
    // The text was stored while it was typed. The click goes back to the tiles and refills them,
    // so that the tile's lblSwDetail shows the new text.
    connect(Image24, &QPushButton::clicked, this, [this] {
        ShowPage(TPage::Connections);
        Refill();
    });
    rl->addWidget(memRegelInfo, 1);
    rl->addWidget(Image24, 0, Qt::AlignTop);
    l->addWidget(rectRegelInfo);
    l->addStretch();
}

QWidget *TframePQN::buildMultiPushPage()
{
    auto *p = named<QWidget>(tcPQN, QStringLiteral("tiMultiPush"));
    auto *l = new QVBoxLayout(p);
    auto *top = new QHBoxLayout;
    top->addWidget(label(p, QStringLiteral("lblMultiPTop"), QStringLiteral("Meervoudig drukken geactiveerd voor knop:")));
    lblMultiPTopSwitch = label(p, QStringLiteral("lblMultiPTopSwitch"), QStringLiteral("1"));
    QFont f = lblMultiPTopSwitch->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    lblMultiPTopSwitch->setFont(f);
    top->addWidget(lblMultiPTopSwitch);
    top->addStretch();
    l->addLayout(top);
    l->addWidget(label(p, QStringLiteral("lblMultiPCount"), QStringLiteral("Selecteer het aantal pulsen:")));
    tcMultiPush = named<QTabBar>(p, QStringLiteral("tcMultiPush"));
    for (int k = 1; k <= pqn::Slots; ++k)
        tcMultiPush->addTab(QStringLiteral("%1 x").arg(k));
    connect(tcMultiPush, &QTabBar::currentChanged, this, [this] { page.Guard(QStringLiteral("tcMultiPushChange"), [&] { Refill(); }); });
    l->addWidget(tcMultiPush);
    auto *acts = new QHBoxLayout;
    acts->addWidget(label(p, QStringLiteral("lblMultipushCaption"), QStringLiteral("Uit te voeren acties:")));
    lblMultipush = label(p, QStringLiteral("lblMultipush"));
    // A long list of actions wraps rather than widen the window.
    lblMultipush->setWordWrap(true);
    acts->addWidget(lblMultipush, 1);
    l->addLayout(acts);
    l->addWidget(label(p, QStringLiteral("lblMTSel"), QStringLiteral("Ga naar een andere aansluiting:")));
    loMTSel = named<QWidget>(p, QStringLiteral("loMTSel"));
    auto *g = new QGridLayout(loMTSel);
    g->setContentsMargins(0, 0, 0, 0);
    // Kept by connection number, not by place: ArrangeConnections() moves the buttons to the
    // wiring order and disables those that lead nowhere useful.
    for (int i = 0; i < 6; ++i) {
        const int n = i + 1;
        btnMTSel[size_t(i)] = button(loMTSel, QStringLiteral("btnMTSel%1").arg(n), QString::number(n), QStringLiteral("Ga naar deze knop"));
        connect(btnMTSel[size_t(i)], &QPushButton::clicked, this, [this, n] { GotoConnection(n); });
        g->addWidget(btnMTSel[size_t(i)], i / 2, i % 2);
    }
    l->addWidget(loMTSel);
    btnSetToStandard = button(p, QStringLiteral("btnSetToStandard"), QStringLiteral("Maak deze knop opnieuw standaard"),
                              QStringLiteral("Maak van deze knop opnieuw eens standaard knop"));
    connect(btnSetToStandard, &QPushButton::clicked, this, [this] { btnSetToStandardClick(); });
    l->addWidget(btnSetToStandard, 0, Qt::AlignLeft);
    l->addStretch();
    return p;
}

QWidget *TframePQN::buildDetailsPage()
{
    auto *p = named<QWidget>(tcPQN, QStringLiteral("tiDetails"));
    auto *l = new QGridLayout(p);

    // Press timer and the old pulse count (line 2).
    QGroupBox *gbTimer = group(p, QStringLiteral("gbTimer"), QStringLiteral("Kort/lang druk Timer"),
                               QStringLiteral("Stel de tijd in die het verschil aanduidt tussen kort en lang drukken, of de tijd "
                                              "die gebruikt wordt om het aantal pulsen te bepalen "));
    auto *tl = new QGridLayout(gbTimer);
    tbTimerVal = named<QSlider>(gbTimer, QStringLiteral("tbTimerVal"));
    tbTimerVal->setOrientation(Qt::Horizontal);
    tbTimerVal->setRange(1, 15);
    tbTimerVal->setSingleStep(1);
    tbTimerVal->setPageStep(1);
    lblTimerVal = label(gbTimer, QStringLiteral("lblTimerVal"));
    lblTimerVal->setMinimumWidth(60);
    tl->addWidget(label(gbTimer, QStringLiteral("lblTimerMin"), QStringLiteral("1 sec.")), 0, 0);
    tl->addWidget(tbTimerVal, 0, 1);
    tl->addWidget(label(gbTimer, QStringLiteral("lblTimerMax"), QStringLiteral("15 sec.")), 0, 2);
    tl->addWidget(lblTimerVal, 0, 3);
    lblPulse = label(gbTimer, QStringLiteral("lblPulse"), QStringLiteral("Pulsen"));
    sbPulse = named<QSpinBox>(gbTimer, QStringLiteral("sbPulse"));
    sbPulse->setRange(1, 10);
    sbPulse->setValue(3);
    tl->addWidget(lblPulse, 1, 0);
    tl->addWidget(sbPulse, 1, 1, Qt::AlignLeft);
    timerBar = new TSettingTrackBar(
        tbTimerVal, Loading, [this](int value) { lblTimerVal->setText(ShowTimerText(value, false)); },
        [this](int value) { storeTimer(value); });
    connect(sbPulse, &QSpinBox::valueChanged, this, [this](int value) {
        // Refill() sets this box as well, and valueChanged fires for that too. Without the test,
        // just showing a member could write MODINFO2 back and send the timer line.
        if (Loading)
            return;
        trv::DataSet *m = SharedMembers();
        if (page.Edit(m, QStringLiteral("sbPulseChangeTracking"),
                      [&] { m->fieldByName(QStringLiteral("MODINFO2")).setAsInteger(value); }))
            ProgramTimerLine();
    });
    l->addWidget(gbTimer, 0, 0, 1, 2);

    // Block address (line 67).
    rectBlock = group(p, QStringLiteral("rectBlock"), QStringLiteral("Blokkeeradres"));
    auto *bl = new QVBoxLayout(rectBlock);
    // Made with the same builder as the action lines but kept out of the lines object: its row is
    // found by switch number with blockRowOn(), and its pick is remembered in m_blockPick.
    blockLine = BuildLine(rectBlock, {QStringLiteral("cbBlock"), QStringLiteral("Block")}, QStringLiteral("Blokkeeradres"),
                          QStringLiteral("Een member waarvan de toestand alle ingangen van deze module uitschakelt"));
    blockLine.imgDelete->setObjectName(QStringLiteral("btnDeleteBlock"));
    blockLine.imgDelete->setToolTip(QStringLiteral("Verwijder de Member uit het blokkeeradres"));
    blockLine.imgEdit->setToolTip(QStringLiteral("Gebruik een andere Member als blokkeeradres"));
    connect(blockLine.imgInsert, &QPushButton::clicked, this, [this] { imgInsertBlockClick(); });
    connect(blockLine.imgEdit, &QPushButton::clicked, this, [this] { imgInsertBlockClick(); });
    connect(blockLine.imgDelete, &QPushButton::clicked, this, [this] { btnDeleteBlockClick(); });
    connect(blockLine.cbOnOff, &QCheckBox::toggled, this, [this] { cbBlockChange(); });
    // A press on the text shows the block member, handled in eventFilter(), since a label has no
    // click signal.
    blockLine.lblDetail->installEventFilter(this);
    bl->addWidget(blockLine.row);
    auto *tests = new QHBoxLayout;
    btnTestBlock = button(rectBlock, QStringLiteral("btnTestBlock"), QStringLiteral("Aan"),
                          QStringLiteral("Zet het blokkeeradres aan. De ingangen zullen dan niet meer werken"));
    btnTestBlockReset = button(rectBlock, QStringLiteral("btnTestBlockReset"), QStringLiteral("Uit"),
                               QStringLiteral("Zet het blokkeeradres uit. De ingangen zullen dan opnieuw werken"));
    btnAskBlock = button(rectBlock, QStringLiteral("btnAskBlock"), QStringLiteral("Status"),
                         QStringLiteral("Vraag de toestand van het blokkeeradres op"));
    connect(btnTestBlock, &QPushButton::clicked, this, [this] { TestBlock(true); });
    connect(btnTestBlockReset, &QPushButton::clicked, this, [this] { TestBlock(false); });
    connect(btnAskBlock, &QPushButton::clicked, this, [this] { btnAskBlockClick(); });
    lblBlockActive = label(rectBlock, QStringLiteral("lblBlockActive"), QStringLiteral("..."));
    lblBlockActive->setWordWrap(true);
    tests->addWidget(btnTestBlock);
    tests->addWidget(btnTestBlockReset);
    tests->addWidget(btnAskBlock);
    tests->addWidget(lblBlockActive, 1);
    bl->addLayout(tests);
    l->addWidget(rectBlock, 1, 0, 1, 2);

    // Number of connections.
    QGroupBox *gbPins = group(p, QStringLiteral("gbPins"), QStringLiteral("Aantal aansluitingen"));
    auto *pl = new QHBoxLayout(gbPins);
    comMemberPins = named<QComboBox>(gbPins, QStringLiteral("comMemberPins"), QStringLiteral("Pas het aantal aansluitingen aan "));
    comMemberPins->setEditable(true);
    comMemberPins->addItems({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6")});
    // Connected after the items are added, because the first item already changes the current text
    // and would store a pin count nobody chose.
    connect(comMemberPins, &QComboBox::currentTextChanged, this, [this] { comMemberPinsChange(); });
    btnPinsCheck = button(gbPins, QStringLiteral("btnPinsCheck"), QStringLiteral("Vraag aantal aansluitingen"),
                          QStringLiteral("Vraag het aantal aansluitingen van deze module op."));
    connect(btnPinsCheck, &QPushButton::clicked, this, [this] { AskPins(); });
    pl->addWidget(comMemberPins);
    pl->addWidget(btnPinsCheck);
    pl->addStretch();
    l->addWidget(gbPins, 2, 0);

    // Identification test.
    QGroupBox *gbTest = group(p, QStringLiteral("gbTest"), QStringLiteral("Test functie"),
                              QStringLiteral("Gebruik de testfunctie voor de identificatie van de modules. Bij het loslaten van "
                                             "de knop, zendt de module haar eigen identiteit  op de bus;"));
    auto *il = new QHBoxLayout(gbTest);
    btnSendIDOn = button(gbTest, QStringLiteral("btnSendIDOn"), QStringLiteral("On"),
                         QStringLiteral("Elke module uit deze groep zendt zijn eigen identiteit als je de knop loslaat."));
    btnSendIDOff = button(gbTest, QStringLiteral("btnSendIDOff"), QStringLiteral("Off"),
                          QStringLiteral("Deze module zal zijn eigen identificatie niet meer verzenden (standaard)"));
    connect(btnSendIDOn, &QPushButton::clicked, this, [this] { SendID(true); });
    connect(btnSendIDOff, &QPushButton::clicked, this, [this] { SendID(false); });
    il->addWidget(btnSendIDOn);
    il->addWidget(btnSendIDOff);
    il->addStretch();
    l->addWidget(gbTest, 2, 1);

    // Niko wiring order.
    rectNiko = group(p, QStringLiteral("rectNiko"), QStringLiteral("Niko druk-knoppen"));
    auto *nl = new QHBoxLayout(rectNiko);
    btnNikoButtons = button(rectNiko, QStringLiteral("btnNikoButtons"), QStringLiteral("Volgorde aanpassen"),
                            QStringLiteral("Wijzig de knoppenvolgorde indien nodig als je met Niko drukknoppen werkt"));
    connect(btnNikoButtons, &QPushButton::clicked, this, [this] { btnNikoButtonsClick(); });
    nl->addWidget(btnNikoButtons);
    nl->addStretch();
    l->addWidget(rectNiko, 3, 0, 1, 2);
    l->setRowStretch(4, 1);
    return p;
}

QWidget *TframePQN::buildNikoPage()
{
    auto *p = named<QWidget>(tcPQN, QStringLiteral("tiNikoOrder"));
    auto *l = new QVBoxLayout(p);
    QLabel *title = label(p, QStringLiteral("lblNikoTitle"), QStringLiteral("Hoe zijn je knoppen aangesloten?"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    l->addWidget(title);
    rbNiko = named<QRadioButton>(p, QStringLiteral("rbNiko"));
    rbNiko->setText(QStringLiteral("Op de Niko manier (rechte (eigen)  bedrading)"));
    rbStandard = named<QRadioButton>(p, QStringLiteral("rbStandard"));
    rbStandard->setText(QStringLiteral("Op de standaard manier (gekruiste bedrading, of met meegeleverde kabel)"));
    auto *group = new QButtonGroup(p);
    group->addButton(rbNiko);
    group->addButton(rbStandard);
    l->addWidget(rbNiko);
    l->addWidget(rbStandard);
    // A pair of pictures for four connections and one for six.
    auto pair = [&](const QString &name, int pins, QLabel *&niko, const QString &nikoName, QLabel *&standard,
                    const QString &standardName, const QString &standardCaption) {
        auto *w = named<QWidget>(p, name);
        auto *g = new QGridLayout(w);
        niko = picture(w, nikoName, pqn::WiringPicture(pins, true));
        standard = picture(w, standardName, pqn::WiringPicture(pins, false));
        // A click on a picture chooses the radio button that belongs to it; eventFilter() does the
        // matching by pointer.
        for (QLabel *pic : {niko, standard}) {
            pic->setCursor(Qt::PointingHandCursor);
            pic->installEventFilter(this);
        }
        g->addWidget(niko, 0, 0, Qt::AlignCenter);
        g->addWidget(standard, 0, 1, Qt::AlignCenter);
        g->addWidget(label(w, nikoName + QStringLiteral("Caption"), QStringLiteral("De Niko manier")), 1, 0, Qt::AlignCenter);
        g->addWidget(label(w, standardName + QStringLiteral("Caption"), standardCaption), 1, 1, Qt::AlignCenter);
        l->addWidget(w);
        return w;
    };
    // Both pairs are built once, for 4 and for 6 connections; btnNikoButtonsClick() shows the one
    // that fits PINS.
    loN4 = pair(QStringLiteral("loN4"), 4, Layout10, QStringLiteral("Layout10"), loN4Standard, QStringLiteral("loN4Standard"),
                QStringLiteral("De standaard manier (gekruiste bedrading of met meegeleverde kabel)"));
    loN6 = pair(QStringLiteral("loN6"), 6, Layout16, QStringLiteral("Layout16"), loN6Standard, QStringLiteral("loN6Standard"),
                QStringLiteral("De standaard manier"));
    Button3 = button(p, QStringLiteral("Button3"), QStringLiteral("Ok, terug naar de knoppen"));
    connect(Button3, &QPushButton::clicked, this, [this] { NikoOrderDone(); });
    l->addWidget(Button3, 0, Qt::AlignLeft);
    l->addStretch();
    return p;
}

// ---------------------------------------------------------------------------
// Set-up and activation

void TframePQN::CreateTheForm()
{
    // Puts back the state an editor opens with: first page, connection 1, no panels and none of
    // the optional controls. It reads no dataset; that starts with ActivateTheForm().
    lblBlockActive->setText(QStringLiteral("..."));
    loHide->hide();
    for (QPushButton *b : btnFunct)
        b->hide();
    rectRegelInfo->hide();
    header.lblOrigin->setText(QStringLiteral("Ingangsmodule"));
    // Cleared so that a block pick left open by earlier use is not taken for the return from one.
    DoRefill = false;
    ShowPage(TPage::Connections);
    FilterNr = 1;
    SelectedButton = 1;
    panFlank->hide();
    rectFunctions->hide();
    for (QLabel *src : {imgPressed, imgNotPressed, imgLedOn, imgLedOff, imgNotDefined})
        src->hide();
    // The old pulse settings, until the menu item shows them.
    for (int f : {flank::Pulses, flank::ReactionPulses})
        if (QPushButton *b = panFlank->Button(f))
            b->hide();
    sbPulse->hide();
    lblPulse->hide();

    // The asking methods return before there is a reply, so each kind of question gets its handler
    // here, which is given the lsb of the answer word. ProcessAskIO() has to be handled before
    // ProcessAskOC(), because the second reads what the first wrote on the tiles.
    page.Answer(TAnswerPlaces::PQNAskPins, QStringLiteral("PQNAskPins"), PQNAskPins,
                [this](const TAnswerWord &w) { ProcessAskPins(w.lsb); });
    page.Answer(TAnswerPlaces::PQNAskOC, QStringLiteral("PQNAskOC"), PQNAskOC, [this](const TAnswerWord &w) { ProcessAskOC(w.lsb); });
    page.Answer(TAnswerPlaces::PQNAskIO, QStringLiteral("PQNAskIO"), PQNAskIO, [this](const TAnswerWord &w) { ProcessAskIO(w.lsb); });
    page.Answer(TAnswerPlaces::PQNAskBlock, QStringLiteral("PQNAskBlock"), PQNAskBlock,
                [this](const TAnswerWord &w) { ProcessAskBlock(w.lsb); });
}

void TframePQN::ActivateTheForm()
{
    // Finds out why the editor comes to the front: a where-used search, the end of a block address
    // pick, the end of a line pick or a plain opening. Both kinds of pick return early, so the
    // user comes back to the connection and page where the pick began. A search or a plain opening
    // runs on to SetTheTiles().
    if (!lines.OpenLines())
        return;
    m_searchChosePage = false;
    if (frameSearchReturn.RFSearch) {
        const int hit = frameSearchReturn.ReturnValue;
        const int section = pqn::SectionOfLine(hit);
        if (section == 0) {
            trv::prompts().message(QStringLiteral("Het resultaat zit op een locatie die dit scherm niet kan weergeven"));
        } else {
            FilterNr = section;
            // Sections above 6 have no tile, so the highlighted tile stays as it was.
            if (section <= pqn::ShownConnections)
                SelectedButton = section;
        }
        if (FilterNr >= pqn::FirstSlotSection) {
            // Without the blocker the tab change would call Refill() at once, before
            // SelectTheMember() has moved to the member the search found.
            const QSignalBlocker quiet(tcMultiPush);
            tcMultiPush->setCurrentIndex(FilterNr - pqn::FirstSlotSection);
            ShowPage(TPage::MultiPush);
            // Tells SelectTheMember(), which runs at the end of this method, to leave the page
            // alone instead of going back to the tiles.
            m_searchChosePage = true;
        } else if (hit == pqn::BlockLine) {
            ShowPage(TPage::Details);
            m_searchChosePage = true;
        } else {
            ShowPage(TPage::Connections);
        }
    }

    // Both conditions are needed: DoRefill says that imgInsertBlockClick() handed over to the
    // picker, Remembered() that the row's old values are still held.
    if (DoRefill && m_blockPick.Remembered()) {
        // The block member's pick: a pick closed without a choice puts the
        // row back and sends nothing.
        DoRefill = false;
        const bool cancelled = m_blockPick.Cancelled();
        if (cancelled)
            m_blockPick.Restore(page.Where(QStringLiteral("ActivateTheForm")));
        else
            m_blockPick.Forget();
        // The details page is filled before the bus is used: imgProgSectionClick() then sends
        // block line and timer line from the rows as they now stand.
        ShowBlockLine();
        Refill();
        if (!cancelled)
            imgProgSectionClick();
        return;
    }
    // Values remembered for a pick that did not come back this way are stale, and restoring them
    // later would overwrite newer ones.
    m_blockPick.Forget();
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen:
        // ShowBlockLine() leaves the table filtered on the block row, so Refill() has to follow
        // it: on the tile and slot pages that puts the section's filter back before the lines are
        // sent.
        ShowBlockLine();
        Refill();
        imgProgSectionClick();
        return;
    case TPickerReturn::Cancelled:
        Refill();
        return;
    case TPickerReturn::None: break;
    }

    // A search has already set the section; a plain opening starts at connection 1.
    if (!frameSearchReturn.RFSearch) {
        FilterNr = 1;
        SelectedButton = 1;
    }
    SetTheTiles();
    m_searchChosePage = false;
}

void TframePQN::SetTheTiles()
{
    // The order counts: the family is listed first, the member is then selected in it, and the
    // question about inputs and outputs goes out last, when the tiles that will show the answer
    // are filled.
    ShowMemberFamily(MemberFilter());
    SelectTheMember();
    AskIO();
}

void TframePQN::SelectTheMember()
{
    page.Guard(QStringLiteral("SelectTheMember"), [&] {
        trv::DataSet *m = SharedMembers();
        const QString id = ZavCStuff::instance().SelectedMember;
        // Throwing here leaves m_shownMember and the version number as they were, so a missing
        // member does not count as shown.
        if (!m->locate(QStringLiteral("MEMBERID"), {id}))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("member %1 not found").arg(id));
        // Another member: the multi-push connection of the last one is not its.
        if (m_shownMember != id)
            MPPosition = 0;
        m_shownMember = id;
        TheVersionNr = VersionNumberOf(trv::currentText(m, QStringLiteral("VERSION")));
        SelectedVersionNr = TheVersionNr;
    });
    rectBlock->setEnabled(TheVersionNr > 21);
    // A page chosen by a search stays. In other cases the tiles come up first, also when the last
    // member was left on another page.
    if (!m_searchChosePage)
        ShowPage(TPage::Connections);
    RetLine = 1;
    lblSwitchData->setText(QStringLiteral("Aansluiting"));
    if (trv::DataSet *ds = pqn())
        ds->setFiltered(false);
    Refill();
}

// ---------------------------------------------------------------------------
// Filling

int TframePQN::pinsShown() const
{
    // The stored count can be anything, because the combo box accepts typed text. With 0 or 5 in
    // PINS the editor shows all six tiles; Refill() tests the raw value and asks the module.
    const int pins = trv::currentInt(SharedMembers(), QStringLiteral("PINS"));
    return pins == 2 || pins == 4 || pins == 6 ? pins : 6;
}

bool TframePQN::onMultiPushPage() const
{
    return tcPQN->currentWidget() == tiMultiPush;
}

void TframePQN::Refill()
{
    bool askPins = false;
    page.Guard(QStringLiteral("Refill"), [&] {
        // The setters below raise the same signals as the user's own changes. While this scope
        // lives, the handlers that test Loading return early, so filling the page stores and sends
        // nothing.
        const TLoadingScope loading(Loading);
        trv::DataSet *m = SharedMembers();
        trv::DataSet *ds = pqn();
        DataModuleKVS->SelDataSet = ds;

        // Only one connection at a time can be in multi-push mode.
        const bool mpFree = TheVersionNr < 24 || MultiPushFree();
        // The call to MultiPushFree() had a second use: it leaves the connection it found in
        // MPPosition, which the tiles and ArrangeConnections() read further on.
        btnMultiPush->setVisible(TheVersionNr >= 24 && mpFree);
        // Selecting an older module may leave a page or a section in view that it can't have.
        // Below version 24 the slots page gives way to the tiles; on the tiles, a section such as
        // 10 or 13 falls back to connection 1, since LoadData() must get one that belongs to a
        // tile.
        if (TheVersionNr < 24 && ShownPage() == TPage::MultiPush) {
            FilterNr = 1;
            SelectedButton = 1;
            ShowPage(TPage::Connections);
        } else if (FilterNr > pqn::ShownConnections && ShownPage() == TPage::Connections) {
            FilterNr = 1;
            SelectedButton = 1;
        }

        header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
        const int pins = trv::currentInt(m, QStringLiteral("PINS"));
        comMemberPins->setCurrentText(QString::number(pins));
        // Only noted here; the question itself waits until the guarded part is over.
        askPins = pins != 2 && pins != 4 && pins != 6;
        rectNiko->setEnabled(pinsShown() != 2);

        timerBar->Load(trv::currentInt(m, QStringLiteral("MODINFO1"), 1));
        sbPulse->setValue(trv::currentInt(m, QStringLiteral("MODINFO2"), 3));

        // Fills just the page in view. The others are filled when they are opened, because a page
        // change that is not forced ends up here again.
        switch (ShownPage()) {
        case TPage::Connections:
            // fillTiles() switches the filter off and walks over the connections, so LoadData()
            // has to come after it to set the section's filter and fill the lines.
            fillTiles();
            LoadData();
            FocusTheLine();
            break;
        case TPage::Details:
            if (TheVersionNr > 21)
                ShowBlockLine();
            break;
        case TPage::MultiPush: fillMultiPushPage(); break;
        case TPage::NikoOrder: break;
        }
        // Comes after the pages because it disables the jump button of MPPosition, which filling
        // them may have changed.
        ArrangeConnections();
        DataModuleKVS->IsDataSetComplete();
    });
    // Done with Loading released and the page complete, so that the user sees the member the
    // message is about.
    if (askPins) {
        trv::prompts().message(QStringLiteral("Kijk het aantal aansluitingen voor je module na"));
        AskPins();
    }
}

void TframePQN::fillTiles()
{
    trv::DataSet *ds = pqn();
    const int shown = pinsShown();
    for (int i = 1; i <= shown; ++i) {
        TTile &t = tiles[size_t(i - 1)];
        setTilePicture(i, imgNotDefined);
        // The filter may still hide every row but those of one connection, and locate would then
        // miss the others.
        ds->setFiltered(false);
        // The first action alone decides the tile: for connection 4 that is the row with SWITCH 4,
        // REGISTER 1. Without such a row the texts are emptied, so nothing of the last member
        // stays behind.
        if (!ds->locate(QStringLiteral("SWITCH;REGISTER"), {i, 1})) {
            t.lblConn->setText(QString());
            t.lblSwDetail->setText(QString());
            continue;
        }
        const QString memo = trv::currentText(ds, QStringLiteral("PQNMEMO"));
        t.lblSwDetail->setText(memo.isEmpty() ? QString() : QStringLiteral("KnopInfo: \n") + memo);
        const int fl = trv::currentInt(ds, QStringLiteral("FLANK"));
        // A connection with a target is a button (or an LED that follows a
        // member) before the module tells its state: drawn so, open (off);
        // only a connection without one keeps the "?".
        const bool target = !trv::currentText(ds, QStringLiteral("ActionID")).isEmpty();
        // An output row with another FUNCTION than 0 goes on to the naming below, like an input.
        if ((fl == flank::Output || fl == flank::OutputInverse) && trv::currentInt(ds, QStringLiteral("FUNCTION")) == 0) {
            // An output that follows a member: the member's name.
            t.lblConn->setText(trv::currentText(ds, QStringLiteral("AName")));
            if (target)
                setTilePicture(i, imgLedOff);
            continue;
        }
        if (target)
            setTilePicture(i, imgNotPressed);
        // Called for the MPPosition it sets, not for its result. It works on a clone, so the
        // cursor stays on the located row, which is still to be named.
        if (TheVersionNr >= 24)
            MultiPushFree();
        if (i == MPPosition && TheVersionNr >= 24)
            t.lblConn->setText(QStringLiteral("Multi druk functies"));
        else
            t.lblConn->setText(TFindName::GiveAName(true));
    }
}

bool TframePQN::MultiPushFree()
{
    // A closed table counts as free. When no connection counts pulses, MPPosition keeps its value;
    // SelectTheMember(), for another member, and btnSetToStandardClick() set it to 0.
    trv::DataSet *ds = pqn();
    if (!ds || !ds->active())
        return true;
    // A second cursor on the member's rows, so the shown one stays put.
    std::unique_ptr<trv::DataSet> c = ds->clone();
    c->setFiltered(false);
    bool free = true;
    for (c->first(); !c->eof(); c->next()) {
        const int nr = trv::currentInt(c.get(), QStringLiteral("ACTIONNR"));
        // Looks at the first line of each shown connection: 3, 11, 19, 27, 35 and 43. Slot rows
        // and later actions can't match, whatever their flank is.
        for (int n = 1; n <= pqn::ShownConnections; ++n)
            if (nr == pqn::ConnectionFirst(n) && trv::currentInt(c.get(), QStringLiteral("FLANK")) == flank::Pulses) {
                free = false;
                MPPosition = n;
            }
    }
    return free;
}

void TframePQN::LoadData()
{
    // Set inside the guarded part and acted on after it, because opening the other page loads data
    // again and should start with this load finished.
    bool toMultiPush = false;
    page.Guard(QStringLiteral("LoadData"), [&] {
        const TLoadingScope loading(Loading);
        int first = 0, last = 0;
        // Section 10 has no action lines, so the details page must not come here; the error stops
        // the load before a filter is set on lines that don't exist.
        if (!pqn::SectionLines(FilterNr, first, last))
            throw trv::Error(QStringLiteral("ERangeError"), QStringLiteral("no lines for section %1").arg(FilterNr));
        lines.SetSectionRange(0, first, last);
        trv::DataSet *ds = pqn();
        DataModuleKVS->SelDataSet = ds;
        lines.FilterSection(0);
        // Must come before anything reads the rows: an older project may not have any for the
        // slots yet.
        if (FilterNr >= pqn::FirstSlotSection)
            CheckMultiPushRows();
        // The filter has just been set, so the current row is the connection's first action, the
        // one that carries the pulse flank.
        if (FilterNr <= pqn::Connections && !ds->isEmpty() && trv::currentInt(ds, QStringLiteral("FLANK")) == flank::Pulses
            && TheVersionNr > 23) {
            // The connection is in multi-push mode: its page, once the
            // connection's own lines are loaded (the page's steps read them).
            lblMultiPTopSwitch->setText(QString::number(MPPosition));
            // False when the slots page is already up, which btnSetToStandardClick() relies on.
            // fillMultiPushPage() calls this method again, but with a section from 11 up, so the
            // test above fails then and the calls end.
            toMultiPush = ShownPage() != TPage::MultiPush;
        }
        if (ShownPage() == TPage::Connections)
            lblSwitchData->setText(QStringLiteral("Aansluiting: %1").arg(FilterNr));
        // All six are painted on each load, which also takes the hover colour off a tile the mouse
        // has left behind. On a slot section no tile is highlighted.
        for (int n = 1; n <= 6; ++n)
            paintTile(n, n == SelectedButton && FilterNr <= pqn::ShownConnections ? accent().name() : QString());
        rectInsertNew->hide();

        lines.FillSection(0);
        int used = 0;
        for (int k = 1; k <= pqn::ActionsPerSection; ++k) {
            const TLineControls &c = lines.Line(k);
            // An empty detail text is the sign of an unused line. Such lines disappear, and the
            // count decides between the plus image, hidden at four, and the large invitation,
            // shown at none.
            const bool text = !c.lblDetail->text().isEmpty();
            c.row->setVisible(text);
            c.imgInsert->hide();
            used += text ? 1 : 0;
        }
        // The memo is kept on the section's first row, where storeMemo() writes it; FillSection()
        // may have left the cursor further down.
        ds->first();
        memRegelInfo->setPlainText(trv::currentText(ds, QStringLiteral("PQNMEMO")));
        imgInsertStart->setVisible(used < pqn::ActionsPerSection);
        rectInsertNew->setVisible(used == 0);
        // Reading the memo moved the cursor to the first row, and later edits expect it on the
        // line in work.
        FocusTheLine();
    });
    if (toMultiPush) {
        ShowPage(TPage::MultiPush);
        fillMultiPushPage();
    }
}

void TframePQN::FocusTheLine()
{
    lines.FocusTheLine();
}

void TframePQN::fillMultiPushPage()
{
    // The tab alone decides the slot: index 0 gives section 11, index 7 section 18. A FilterNr set
    // by a caller is overwritten, so callers have to set the tab as well.
    FilterNr = pqn::FirstSlotSection + tcMultiPush->currentIndex();
    LoadData();
    page.Guard(QStringLiteral("Refill"), [&] {
        lblSwitchData->setText(
            QStringLiteral("MultiPush Acties: %1 keer drukken").arg(tcMultiPush->tabText(tcMultiPush->currentIndex())));
        trv::DataSet *ds = pqn();
        ds->first();
        lblMultipush->setText(ds->isEmpty() ? QString() : TFindName::GiveAName(true));
        // Refill() may just have shown this button; on this page the mode it starts is already in
        // view.
        btnMultiPush->hide();
        FocusTheLine();
    });
}

void TframePQN::ArrangeConnections()
{
    const int pins = pinsShown();
    const bool niko = trv::currentInt(SharedMembers(), QStringLiteral("MODINFO6")) == 1;
    // Asks for all six on purpose: the tiles above the pin count have to be visited too, to be put
    // away.
    const QList<int> order = pqn::TileOrder(6, niko);
    // The plain casts hold because buildConnectionsPage() and buildMultiPushPage() give these
    // widgets grid layouts.
    auto *grid = static_cast<QGridLayout *>(loConnections->layout());
    auto *sel = static_cast<QGridLayout *>(loMTSel->layout());
    // Counts placed tiles only, so gaps close up. With four pins and Niko wiring the order 1 2 5 6
    // 4 3 puts tiles 4 and 3 in the second row, while their jump buttons keep the third, below the
    // disabled 5 and 6.
    int at = 0;
    for (int n : order) {
        QFrame *tile = tiles[size_t(n - 1)].rect;
        QPushButton *go = btnMTSel[size_t(n - 1)];
        // Both leave their old cells before they get new ones, so a changed order doesn't keep a
        // widget in two places.
        grid->removeWidget(tile);
        sel->removeWidget(go);
        sel->addWidget(go, (order.indexOf(n)) / 2, order.indexOf(n) % 2);
        go->setEnabled(n <= pins);
        if (n > pins) {
            // Parked in the hidden layout.
            tile->setParent(loHide);
            continue;
        }
        if (tile->parentWidget() != loConnections)
            tile->setParent(loConnections);
        grid->addWidget(tile, at / 2, at % 2);
        // setParent() hides a widget, so a tile that comes back from loHide needs this call to
        // appear again.
        tile->show();
        ++at;
    }
    // MPPosition is 0 when no connection is in multi-push mode, hence the range test before
    // indexing. Its own button is disabled because jumping there would open this page again.
    if (MPPosition >= 1 && MPPosition <= 6)
        btnMTSel[size_t(MPPosition - 1)]->setEnabled(false);
}

void TframePQN::setTilePicture(int n, QLabel *source)
{
    tiles[size_t(n - 1)].img->setPixmap(source->pixmap());
    // Records which source picture is shown, so the state can be read from the tile without
    // comparing pixels.
    tiles[size_t(n - 1)].img->setProperty("picture", source->objectName());
}

void TframePQN::paintTile(int n, const QString &fill)
{
    QFrame *r = tiles[size_t(n - 1)].rect;
    r->setProperty("fill", fill);
    // The rule names the frame by its object name. QLabel derives from QFrame, so a plain QFrame
    // rule would colour the labels in the tile as well. An empty fill removes the rule.
    r->setStyleSheet(fill.isEmpty() ? QString()
                                    : QStringLiteral("QFrame#%1 { background-color: %2; }").arg(r->objectName(), fill));
}

void TframePQN::SelectConnection(int n)
{
    // Clears the other tiles only. The accent on tile n is painted by LoadData(), which callers
    // run after setting FilterNr.
    SelectedButton = n;
    for (int i = 1; i <= 6; ++i)
        if (i != n)
            paintTile(i, QString());
}

void TframePQN::GotoConnection(int n)
{
    // FilterNr still names a slot at this point. A refill from the page change would therefore
    // fall back to connection 1, so it is held off until n is in place and LoadData() can load it.
    ForecedChange = true;
    ShowPage(TPage::Connections);
    SelectConnection(n);
    FilterNr = n;
    RetLine = 1;
    LoadData();
    AskIO();
    ForecedChange = false;
}

// ---------------------------------------------------------------------------
// Pages

void TframePQN::ShowPage(TPage p, bool forced)
{
    QWidget *w = p == TPage::Connections ? tiConnections
        : p == TPage::NikoOrder          ? tiNikoOrder
        : p == TPage::MultiPush          ? tiMultiPush
                                         : tiDetails;
    // The page is already up, so no signal fires and nothing is refilled. Callers that want fresh
    // data call Refill() themselves.
    if (tcPQN->currentWidget() == w)
        return;
    // setCurrentWidget() calls pageChanged() before it returns, so the flag needs to be set only
    // around it. An outer caller's flag is kept and put back, which lets forced changes nest.
    const bool was = ForecedChange;
    ForecedChange = forced || was;
    tcPQN->setCurrentWidget(w);
    ForecedChange = was;
}

TframePQN::TPage TframePQN::ShownPage() const
{
    QWidget *w = tcPQN->currentWidget();
    return w == tiNikoOrder ? TPage::NikoOrder : w == tiMultiPush ? TPage::MultiPush : w == tiDetails ? TPage::Details : TPage::Connections;
}

void TframePQN::pageChanged()
{
    // The action lines belong to the tiles and the slots; the details and Niko pages get the room
    // instead.
    const bool lines4 = onMultiPushPage() || ShownPage() == TPage::Connections;
    loInfo->setVisible(lines4);
    // On the multi-push page a line is one module line.
    lines.Writing.clearSwitchLine = !onMultiPushPage();
    // A forced change means that the caller still has values to set and fills the page itself.
    if (!ForecedChange)
        page.Guard(QStringLiteral("tcPQNChange"), [&] { Refill(); });
}

void TframePQN::btnConnectionsClick()
{
    if (onMultiPushPage()) {
        int n = FilterNr == 2 ? 1 : 2;
        // Never the connection in multi-push mode: it would open this page again.
        if (n == MPPosition)
            n = n == 1 ? 2 : 1;
        // From a slot section such as 13, n is 2, or 1 if connection 2 is the one counting
        // presses.
        GotoConnection(n);
    }
    // Does nothing if the tiles are already in view, in which case the button serves as a refresh:
    // refill and question run either way.
    ShowPage(TPage::Connections);
    Refill();
    AskIO();
}

// ---------------------------------------------------------------------------
// Lines

int TframePQN::FindEmptyLine(int first)
{
    trv::DataSet *ds = pqn();
    int found = -1;
    page.Guard(QStringLiteral("FindEmptyLine"), [&] {
        lines.FilterSection(0);
        ds->moveBy(first);
        for (int i = 0; i < pqn::ActionsPerSection && !ds->eof(); ++i) {
            if (trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty()) {
                found = first + i + 1;
                // Leaves the lambda only; the cursor stays on the empty row. If no row is empty or
                // the guarded part fails, found is still -1.
                return;
            }
            ds->next();
        }
    });
    return found;
}

bool TframePQN::InsertALine(int line)
{
    // Also catches the -1 that FindEmptyLine() returns for a full section. False means that no
    // insertion was started.
    if (line < 1 || line > pqn::ActionsPerSection)
        return false;
    return lines.InsertALine(line, {0, TPickRequest::Line, {}, -1, flank::Press});
}

void TframePQN::ProgramSwitchLine()
{
    // Writes the current row, so callers put the cursor on the right line first.
    page.Guard(QStringLiteral("ProgramSwitchLine"), [&] { ProgramFlankedLine(pqn()); });
}

void TframePQN::ProgramSingleLine()
{
    page.Guard(QStringLiteral("ProgramSingleLine"), [&] {
        trv::DataSet *ds = pqn();
        // Without a row there is no ACTIONNR to aim the write at, so it stops before the bus.
        if (!ds || ds->isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no line to write"));
        const bool on = trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0;
        // A row that is switched off is sent as 0, 0 and keeps its target in the table, so it can
        // be switched on again. For group 3 with FUNCTION 48 the second value is 51.
        BusLink().SendDataSetDetailACT(
            on ? trv::currentInt(ds, QStringLiteral("Aad")) : 0,
            on ? trv::currentInt(ds, QStringLiteral("Agr")) + trv::currentInt(ds, QStringLiteral("FUNCTION")) : 0,
            trv::currentInt(ds, QStringLiteral("ACTIONNR")));
    });
}

void TframePQN::programShownLine()
{
    // The page decides the form of the write: a slot action is one module line, while a
    // connection's action has a flank line after it. Sending a flanked line for a slot would
    // overwrite the next action.
    if (onMultiPushPage())
        ProgramSingleLine();
    else
        ProgramSwitchLine();
}

void TframePQN::SetFlank(int value)
{
    // The panel may have been open for a while and the cursor may have moved since, for instance
    // through a reply from the module, so the line is looked up again before the edit.
    FocusTheLine();
    trv::DataSet *ds = pqn();
    page.Edit(ds, QStringLiteral("SetFlank"), [&] { ds->fieldByName(QStringLiteral("FLANK")).setAsInteger(value); });
    Refill();
}

void TframePQN::OpenFlankPanel(int line)
{
    RetLine = line;
    FocusTheLine();
    // Both panels lie over the same area, so the one opened last closes the other.
    rectFunctions->Close();
    int shown = -1;
    if (line == 1) {
        // The page that fits the row's flank.
        const int fl = trv::currentInt(pqn(), QStringLiteral("FLANK"));
        shown = panFlank->PageOf(fl == flank::Output || fl == flank::OutputInverse ? flank::Output
                                 : fl > flank::LongPress                          ? flank::ReactionSet
                                                                                  : flank::Press);
    }
    panFlank->Open(shown);
}

void TframePQN::OpenFunctionPanel(int line)
{
    RetLine = line;
    FocusTheLine();
    panFlank->Close();
    rectFunctions->Open();
}

void TframePQN::ChooseFunction(int function)
{
    FocusTheLine();
    trv::DataSet *ds = pqn();
    // The function is stored times 16 so that it can be added to a target group as it is: function
    // 3 is stored as 48, and with group 5 the module gets 53. It is sent before the refill, while
    // the cursor is still on the row, and only if the edit was stored.
    if (page.Edit(ds, QStringLiteral("lbFunctionsClick"), [&] { ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(16 * function); }))
        programShownLine();
    Refill();
}

void TframePQN::storeMemo()
{
    if (Loading)
        return;
    page.Guard(QStringLiteral("memRegelInfoChangeTracking"), [&] {
        // The memo belongs to the connection's first row whatever line was in work. It goes to the
        // table alone; the module gets nothing of it.
        RetLine = 1;
        trv::DataSet *ds = pqn();
        lines.FilterSection(0);
        const QString text = memRegelInfo->toPlainText();
        page.Edit(ds, QStringLiteral("memRegelInfoChangeTracking"), [&] { ds->fieldByName(QStringLiteral("PQNMEMO")).setAsString(text); });
    });
}

void TframePQN::mCopySwitchClick()
{
    page.Guard(QStringLiteral("mCopySwitchClick"), [&] {
        DataModuleKVS->SelDataSet = pqn();
        lines.FilterSection(0);
        // The count is that of the filtered section, so the filter has to be set first; without it
        // the whole table would be counted.
        DataModuleKVS->CopyASwitchLine(pqn()->recordCount());
        mPasteSwitch->setEnabled(true);
    });
}

void TframePQN::mPasteSwitchClick()
{
    // The copy enables this action, so nothing is pasted before there is something to paste.
    if (!mPasteSwitch->isEnabled())
        return;
    page.Guard(QStringLiteral("mPasteSwitchClick"), [&] {
        DataModuleKVS->SelDataSet = pqn();
        lines.FilterSection(0);
        // The database only: the module follows when the page is programmed.
        DataModuleKVS->PasteSwitchLines(pqn()->recordCount());
    });
    Refill();
}

void TframePQN::TestPress(int n, bool down)
{
    // An output can't be pushed. The label holds "..." until ProcessAskIO() has run, and until
    // then a press is let through.
    if (tiles[size_t(n - 1)].io->text() == kOutput)
        return;
    // Each connection has two codes in a row: connection 1 sends 3 for down and 4 for up,
    // connection 3 sends 7 and 8, connection 6 sends 13 and 14.
    page.Guard(QString::fromLatin1(down ? "btnTestMouseDown" : "btnTestMouseUp"),
               [&] { BusLink().SendDS(down ? 2 * n + 1 : 2 * n + 2, false, 0); });
}

// ---------------------------------------------------------------------------
// Programming

void TframePQN::imgProgSectionClick()
{
    switch (ShownPage()) {
    case TPage::Connections: {
        int first = 0, last = 0;
        // Section 0 may still point at other lines, since programming the slots and returning to
        // standard both move its range.
        if (pqn::SectionLines(FilterNr, first, last))
            lines.SetSectionRange(0, first, last);
        lines.ProgramLines(0);
        break;
    }
    case TPage::Details:
        ProgramBlockLine();
        ProgramTimerLine();
        break;
    case TPage::MultiPush: programMultiPushPage(); break;
    // The wiring order is a matter of display: it is kept with the member and has no line in the
    // module.
    case TPage::NikoOrder: break;
    }
    page.Guard(QStringLiteral("imgProgSectionClick"), [&] { BusLink().SendParameters(); });
}

void TframePQN::programMultiPushPage()
{
    page.Guard(QStringLiteral("imgProgSectionClick"), [&] {
        // Kept because the method first works on the connection's lines and must come back to the
        // slot the user had in view.
        const int slot = FilterNr;
        // Taken from the label at the top of the page, which names the connection the slots belong
        // to.
        const int n = MultiPushConnection();
        trv::DataSet *ds = pqn();
        DataModuleKVS->SelDataSet = ds;
        // The connection's first row counts the presses; its other rows go.
        lines.SetSectionRange(0, pqn::ConnectionFirst(n), pqn::ConnectionLast(n));
        lines.FilterSection(0);
        // Turns the first row into the one that starts counting. The text PULS fills ACTIONID, so
        // that the line doesn't pass for an empty one, and -1 switches the row on. If the edit
        // fails, nothing is sent and the other actions are kept.
        if (!page.Edit(ds, QStringLiteral("imgProgSectionClick"), [&] {
                ds->fieldByName(QStringLiteral("FLANK")).setAsInteger(flank::Pulses);
                ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("PULS"));
                ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
                ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(0);
            }))
            return;
        ProgramSwitchLine();
        // Starts at 2 and steps before clearing, so the row just written stays. These three
        // actions are gone from table and module afterwards, which is why btnMultiPushClick()
        // offers to copy them into a slot first.
        for (int r = 2; r <= pqn::ActionsPerSection; ++r) {
            ds->next();
            if (ds->eof())
                break;
            BusLink().ClearADataLine(true, true, true);
        }
        // Then the slot shown.
        FilterNr = slot;
        // Only the slot in view is sent. Changes made to another slot wait until its own tab is
        // programmed.
        int first = 0, last = 0;
        if (!pqn::SectionLines(FilterNr, first, last))
            return;
        lines.SetSectionRange(0, first, last);
        lines.FilterSection(0);
        for (int r = 1; r <= pqn::ActionsPerSection && !ds->eof(); ++r) {
            ProgramSingleLine();
            if (r < pqn::ActionsPerSection)
                ds->next();
        }
        RetLine = 1;
        ds->first();
    });
    Refill();
}

// ---------------------------------------------------------------------------
// Multi-push

int TframePQN::MultiPushConnection() const
{
    // The label is the record of the connection in use, written by LoadData() and
    // btnMultiPushClick(). A text that is no number from 1 to 6 falls back to connection 1, so the
    // result is fit for indexing and for line numbers.
    bool ok = false;
    const int n = lblMultiPTopSwitch->text().toInt(&ok);
    return ok && n >= 1 && n <= pqn::ShownConnections ? n : 1;
}

void TframePQN::CheckMultiPushRows()
{
    trv::DataSet *ds = pqn();
    // Relies on the section filter LoadData() has just set; an empty result means that the member
    // has no rows for this slot.
    ds->setFiltered(true);
    if (!ds->isEmpty())
        return;
    // A project made before the slots existed: the member gets its
    // extended rows (only those it lacks) on the spot.
    const QString id = trv::currentText(SharedMembers(), QStringLiteral("MEMBERID"));
    ds->setFiltered(false);
    ExtendPQNDataSet(id);
    // Puts the slot's filter back so that LoadData() can go on with the new rows as if they had
    // been there from the start.
    lines.FilterSection(0);
}

void TframePQN::btnMultiPushClick()
{
    const int n = FilterNr;
    if (n < 1 || n > pqn::ShownConnections)
        return;
    bool ask = false;
    page.Guard(QStringLiteral("btnMultiPushClick"), [&] {
        trv::DataSet *ds = pqn();
        DataModuleKVS->SelDataSet = ds;
        lines.FilterSection(0);
        ds->first();
        if (!ds->isEmpty() && !trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty()) {
            // Copied before the page changes, while the filter is still on this connection.
            // moveToSlot() pastes it later, when the question has been answered.
            DataModuleKVS->CopyASwitchLine(pqn::ActionsPerSection);
            ask = true;
        }
    });
    // Label and MPPosition are set by hand, because no row carries the pulse flank yet. Both have
    // to be there before the page opens: its refill disables the jump button of MPPosition.
    lblMultiPTopSwitch->setText(QString::number(n));
    MPPosition = n;
    ShowPage(TPage::MultiPush, false);
    if (!ask)
        return;
    // Made at the first use and kept; making the connections only then keeps an answer from being
    // handled twice.
    if (!StandardToMulti) {
        StandardToMulti = new TStandardToMulti(this);
        connect(StandardToMulti, &QDialog::accepted, this, [this] { moveToSlot(StandardToMulti->ChosenIndex()); });
        connect(StandardToMulti, &QDialog::finished, this, [this] { loBase->setEnabled(true); });
    }
    // The pages stay locked until the question is answered, since the copied actions must go to
    // the slot chosen there. finished() unlocks them after either answer.
    loBase->setEnabled(false);
    StandardToMulti->open();
}

// "Ja": the copied actions into the chosen slot, in the database only; the
// connection keeps its own until the page is programmed.
void TframePQN::moveToSlot(int index)
{
    if (index < 0 || index >= pqn::Slots)
        return;
    page.Guard(QStringLiteral("TStandardToMulti.btnOKClick"), [&] {
        // Changing the tab refills the page by its signal, but choosing the tab already in view
        // raises none. The load below is therefore done in both cases.
        tcMultiPush->setCurrentIndex(index);
        FilterNr = pqn::FirstSlotSection + index;
        LoadData();
        DataModuleKVS->SelDataSet = pqn();
        lines.FilterSection(0);
        // Works on the filtered slot, four rows for the four actions that were copied.
        DataModuleKVS->PasteSwitchLines(pqn::ActionsPerSection);
    });
    Refill();
}

void TframePQN::btnSetToStandardClick()
{
    // Cleared first, so that the tiles don't go on calling this connection a multi-push one; the
    // number is still known from the label.
    MPPosition = 0;
    const int n = MultiPushConnection();
    page.Guard(QStringLiteral("btnSetToStandardClick"), [&] {
        trv::DataSet *ds = pqn();
        DataModuleKVS->SelDataSet = ds;
        lines.SetSectionRange(0, pqn::SlotFirst(1), pqn::SlotLast(pqn::Slots));
        lines.FilterSection(0);
        // Every slot line, whichever slot is shown: the row emptied and its
        // one line written (0, 0).
        for (int nr = pqn::SlotFirst(1); nr <= pqn::SlotLast(pqn::Slots); ++nr)
            if (ds->locate(QStringLiteral("ACTIONNR"), {nr}))
                BusLink().ClearADataLine(true, true, false);
    });
    // The connection is loaded while the slots page is still up. Its row still has the pulse
    // flank, and from the tiles LoadData() would take that as a reason to open the slots page
    // again.
    FilterNr = n;
    SelectedButton = n;
    LoadData();
    page.Guard(QStringLiteral("btnSetToStandardClick/pulse"), [&] {
        trv::DataSet *ds = pqn();
        ds->first();
        // The pulse row in the database only: its lines follow when the
        // connection is programmed.
        if (!ds->isEmpty() && trv::currentInt(ds, QStringLiteral("FLANK")) == flank::Pulses)
            BusLink().ClearADataLine(true, false, false);
    });
    // Comes after the pulse row is emptied; otherwise the refill would find the flank and lead
    // back to the slots.
    ShowPage(TPage::Connections);
    Refill();
}

// ---------------------------------------------------------------------------
// Questions

void TframePQN::AskIO()
{
    page.Guard(QStringLiteral("AskIO"), [&] {
        // Starts a chain of two questions: the reply to this one tells inputs from outputs, and
        // ProcessAskIO() then asks for open or closed, which can't be read without it.
        PQNAskIO.Ask();
        BusLink().SendDS(18, false, 0);
    });
}

void TframePQN::AskPins()
{
    page.Guard(QStringLiteral("AskPins"), [&] {
        BusLink().SendDS(23, false, 0);
        // The reply goes to ProcessAskPins(), which may change the member and select it again.
        PQNAskPins.Ask();
    });
}

void TframePQN::ProcessAskIO(int v)
{
    // All tiles start as outputs, and the bits then pick out the inputs, so no label keeps its
    // text from an earlier answer.
    for (TTile &t : tiles)
        t.io->setText(kOutput);
    // Bit n-1 set: connection n is an input (the two top bits are no connection).
    v &= 63;
    // An answer of 197 is cut to 5 by the mask, which has bits 0 and 2 set: connections 1 and 3
    // are inputs, the others outputs.
    for (int n = 6; n >= 1; --n)
        if (v & (1 << (n - 1)))
            tiles[size_t(n - 1)].io->setText(kInput);
    // At once the open/closed question, right after this answer.
    page.Guard(QStringLiteral("ProcessAskIO"), [&] {
        ZavBusConnection &l = BusLink();
        // The reply will be read against the labels just written, so this question may not come
        // before them.
        PQNAskOC.Ask();
        l.PendingRequest = 19;
        l.PendingRequestOn = true;
    });
}

void TframePQN::ProcessAskOC(int v)
{
    v &= 63; // 128 and 64 are no connection
    for (int n = 1; n <= 6; ++n) {
        TTile &t = tiles[size_t(n - 1)];
        // Read from the label ProcessAskIO() wrote. The same bit means different things: set, it
        // is a closed contact on an input but an LED that is off on an output.
        const bool output = t.io->text() == kOutput;
        const bool closed = v & (1 << (n - 1));
        // An output has nothing to push, so its test button goes.
        t.btnTest->setVisible(!output);
        if (output) {
            t.lblOC->setText(closed ? QStringLiteral("Led uit") : QStringLiteral("Led aan"));
            setTilePicture(n, closed ? imgLedOff : imgLedOn);
        } else {
            t.lblOC->setText(closed ? QStringLiteral("Gesloten") : QStringLiteral("Open"));
            setTilePicture(n, closed ? imgPressed : imgNotPressed);
        }
    }
}

void TframePQN::ProcessAskPins(int v)
{
    const QString where = page.Where(QStringLiteral("ProcessAskPins"));
    bool ok = false;
    // The answer is compared with what the box shows. A text that is no number ends the check
    // here, before the member is touched.
    const int box = comMemberPins->currentText().trimmed().toInt(&ok);
    if (!ok) {
        trv::logError(where, QStringLiteral("EConvertError: '%1' is not a valid integer value").arg(comMemberPins->currentText()));
        return;
    }
    if (v != 2 && v != 4 && v != 6) {
        // Not a number of connections a module has: the member keeps its own.
        trv::logError(where, QStringLiteral("ERangeError: the module answered %1 connections; Pins kept").arg(v));
        return;
    }
    if (v == box) {
        // The member already has this number, so nothing is stored or filled again.
        trv::prompts().message(QStringLiteral("Het aantal aansluitingen is correct."));
        return;
    }
    trv::DataSet *m = SharedMembers();
    if (!page.Edit(m, QStringLiteral("ProcessAskPins"), [&] { m->fieldByName(QStringLiteral("PINS")).setAsInteger(v); }))
        return;
    trv::prompts().message(QStringLiteral("Niet correct. Het aantal aansluitingen wordt aangepast."));
    {
        // The new text would otherwise reach comMemberPinsChange() and store the number a second
        // time.
        const TLoadingScope loading(Loading);
        comMemberPins->setCurrentText(QString::number(v));
    }
    // Selecting the member again lays out the tiles for the new number and fills them.
    SelectTheMember();
}

void TframePQN::ProcessAskBlock(int v)
{
    // The answer 16 is the one value that means not blocked; any other is shown as blocked.
    lblBlockActive->setText(v == 16 ? QStringLiteral("De knoppen werken, het blokkeeradres is niet actief")
                                    : QStringLiteral("De knoppen werken niet, het blokkeeradres is actief"));
}

// ---------------------------------------------------------------------------
// Details page

void TframePQN::storeTimer(int value)
{
    trv::DataSet *m = SharedMembers();
    // Stored first, because ProgramTimerLine() takes its values from the member and not from the
    // slider. If storing fails, the module keeps what it has.
    if (page.Edit(m, QStringLiteral("tbTimerValChange"), [&] { m->fieldByName(QStringLiteral("MODINFO1")).setAsInteger(value); }))
        ProgramTimerLine();
}

void TframePQN::ProgramTimerLine()
{
    page.Guard(QStringLiteral("ProgramTimerLine"), [&] {
        trv::DataSet *m = SharedMembers();
        BusLink().SendDataSetDetailACT(trv::currentInt(m, QStringLiteral("MODINFO1")), trv::currentInt(m, QStringLiteral("MODINFO2")),
                                    pqn::TimerLine);
    });
}

bool TframePQN::blockRowOn()
{
    trv::DataSet *ds = pqn();
    DataModuleKVS->SelDataSet = ds;
    // Replaces whatever filter the action lines had. After this call the table shows the block row
    // alone, and a caller on another page needs a refill before it uses an action line. False
    // means that the member has no such row.
    ds->setFilter(kBlockFilter);
    ds->setFiltered(true);
    ds->first();
    return !ds->isEmpty();
}

void TframePQN::ShowBlockLine()
{
    page.Guard(QStringLiteral("ShowBlockLine"), [&] {
        const TLoadingScope loading(Loading);
        const bool row = blockRowOn();
        TEditorLines::HighlightLabel(blockLine.lblDetail, true);
        // A row without a target gives an empty text like a missing row does, and the two lines
        // below then show the insert image instead of the detail, never both.
        const QString text = row ? DataModuleKVS->DisplayDetailTexts(true, true) : QString();
        blockLine.lblDetail->setText(text);
        TMainNavigation *nav = TMainNavigation::Instance();
        blockLine.cbOnOff->setChecked(row && trv::currentInt(pqn(), QStringLiteral("ON_OFF")) != 0);
        // The check box needs a row to switch and is shown only if the main navigation has check
        // boxes turned on.
        blockLine.cbOnOff->setVisible(row && nav && nav->HideShowCheckBoxes());
        blockLine.loDetail->setVisible(!text.isEmpty());
        blockLine.imgInsert->setVisible(text.isEmpty());
    });
}

void TframePQN::ProgramBlockLine()
{
    page.Guard(QStringLiteral("ProgramBlockLine"), [&] {
        trv::DataSet *ds = pqn();
        // A missing row and one switched off are treated alike. A row that is on goes out as
        // address and group plus 48: group 2 is sent as 50.
        const bool on = blockRowOn() && trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0;
        if (on)
            BusLink().SendDataSetDetailACT(trv::currentInt(ds, QStringLiteral("Aad")), trv::currentInt(ds, QStringLiteral("Agr")) + 48,
                                        pqn::BlockLine);
        else
            BusLink().SendDataSetDetailACT(253, 15, pqn::BlockLine); // blocks nothing
    });
}

bool TframePQN::imgInsertBlockClick()
{
    bool handedOver = false;
    page.Guard(QStringLiteral("imgInsertBlockClick"), [&] {
        // Puts the cursor on the block row, which the values remembered below are read from.
        blockRowOn();
        TframeInsertMember *picker = InsertPicker();
        if (!picker)
            return;
        trv::DataSet *ds = pqn();
        DataModuleKVS->RetForm = QStringLiteral("PQN");
        // These fields change with the pick; ActivateTheForm() puts them back if the picker is
        // closed without a choice.
        m_blockPick.Remember({"ON_OFF", "FLANK", "FUNCTION"});
        if (ds->isEmpty())
            return;
        // Set only when the picker is really about to open, because ActivateTheForm() takes it as
        // the sign of a pick to finish.
        DoRefill = true;
        handedOver = true;
        // The line's preset is posted with the choice, not before the pick.
        TPickOptions options;
        options.preset = {{QStringLiteral("ON_OFF"), -1}, {QStringLiteral("FLANK"), flank::Press}};
        picker->Pick(TPickRequest::SelectSet, 0, options);
    });
    return handedOver;
}

void TframePQN::cbBlockChange()
{
    // ShowBlockLine() also sets the check box; only a change by the user may be stored and sent.
    if (Loading)
        return;
    page.Guard(QStringLiteral("cbBlockChange"), [&] {
        if (!blockRowOn())
            return;
        trv::DataSet *ds = pqn();
        const bool on = blockLine.cbOnOff->isChecked();
        // On is stored as -1 and off as 0, and the readers here test for not 0. The module follows
        // only if the row could be stored.
        if (page.Edit(ds, QStringLiteral("cbBlockChange"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(on ? -1 : 0); }))
            ProgramBlockLine();
    });
}

void TframePQN::btnDeleteBlockClick()
{
    page.Guard(QStringLiteral("btnDeleteBlockClick"), [&] {
        if (!blockRowOn())
            return;
        // Emptying the row doesn't reach the module, which would go on using the old block
        // address. The pair that blocks nothing is therefore sent separately, the same one
        // ProgramBlockLine() uses for a row that is off.
        BusLink().ClearADataLine(false, false, false); // the database only
        BusLink().SendDataSetDetailACT(253, 15, pqn::BlockLine);
    });
    // Runs outside the guarded part, so the line shows the table's state also after a failure.
    ShowBlockLine();
}

void TframePQN::TestBlock(bool set)
{
    page.Guard(QString::fromLatin1(set ? "btnTestBlockClick" : "btnTestBlockResetClick"), [&] {
        trv::DataSet *ds = pqn();
        // Without a block member there is nothing to switch.
        if (!blockRowOn() || trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty())
            return;
        const int ad = trv::currentInt(ds, QStringLiteral("Aad"));
        const int gr = trv::currentInt(ds, QStringLiteral("Agr"));
        // The group carries the command: for group 2, on is sent as 50 and off as 18.
        BusLink().SendData(ad, set ? (gr + 48) & 255 : gr + 16, true);
    });
}

void TframePQN::btnAskBlockClick()
{
    page.Guard(QStringLiteral("btnAskBlockClick"), [&] {
        // The reply is handled by ProcessAskBlock(), which writes its text in lblBlockActive.
        PQNAskBlock.Ask();
        BusLink().SendDS(2, true, 0);
    });
}

void TframePQN::SendID(bool on)
{
    page.Guard(QString::fromLatin1(on ? "btnSendIDOnClick" : "btnSendIDOffClick"), [&] {
        // Address 255 selects every module of the member's group.
        const int g = trv::currentInt(SharedMembers(), QStringLiteral("GROUP"));
        // Two messages make up the command: the first carries the code, 20 for on and 21 for off,
        // the second says who it is for. Group 3 gives 0xD3 there.
        BusLink().SendData(on ? 20 : 21, 0xE0, true);
        BusLink().SendData(255, 0xD0 + g, false);
    });
}

void TframePQN::comMemberPinsChange()
{
    // Set while Refill() or ProcessAskPins() writes the number; those values come from the member
    // and need no storing.
    if (Loading)
        return;
    bool ok = false;
    const int pins = comMemberPins->currentText().trimmed().toInt(&ok);
    // The box can be typed in, so this runs at each keystroke and meets unfinished text such as an
    // empty box. That is logged and the stored number stays.
    if (!ok) {
        trv::logError(page.Where(QStringLiteral("comMemberPinsChangeTracking")),
                      QStringLiteral("EConvertError: '%1' is not a valid integer value").arg(comMemberPins->currentText()));
        return;
    }
    trv::DataSet *m = SharedMembers();
    // Stored as typed, also a number like 5; pinsShown() turns that into six tiles. The tiles
    // follow at the next refill.
    page.Edit(m, QStringLiteral("comMemberPinsChangeTracking"), [&] { m->fieldByName(QStringLiteral("PINS")).setAsInteger(pins); });
}

void TframePQN::btnNikoButtonsClick()
{
    trv::DataSet *m = SharedMembers();
    // Read from the member at each opening, so a choice left on the page without the Ok button is
    // not shown as if it had been stored.
    const bool niko = trv::currentInt(m, QStringLiteral("MODINFO6")) == 1;
    rbNiko->setChecked(niko);
    rbStandard->setChecked(!niko);
    const bool four = trv::currentInt(m, QStringLiteral("PINS")) == 4;
    loN4->setVisible(four);
    loN6->setVisible(!four);
    ShowPage(TPage::NikoOrder);
}

void TframePQN::NikoOrderDone()
{
    trv::DataSet *m = SharedMembers();
    // Niko is stored as 1 unless the standard button is checked; ArrangeConnections() tests for
    // exactly that 1.
    const int niko = rbStandard->isChecked() ? 0 : 1;
    page.Edit(m, QStringLiteral("Button3Click"), [&] { m->fieldByName(QStringLiteral("MODINFO6")).setAsInteger(niko); });
    ShowPage(TPage::Connections);
    // The refill puts tiles and jump buttons in the new order.
    Refill();
}

void TframePQN::ConvertTo(TVariant variant)
{
    struct TRow {
        int modInfo3, modInfo4, pins, type;
        const char *prefix;
    };
    static const TRow rows[] = {
        {1, 0, 6, 21, "PB6X6L_"}, // PB6X6L buttons half
        {0, 1, 6, 21, "PB6X6L_"}, // PB6X6L LED half
        {0, 0, 2, 3, "PQN_"},     // PQN2
        {0, 0, 4, 3, "PQN_"},     // PQN4
        {0, 0, 6, 3, "PQN_"},     // PQN6
    };
    // The variant is used as an index, so the rows must stand in the order of TVariant.
    const TRow &r = rows[int(variant)];
    trv::DataSet *m = SharedMembers();
    const QString version = trv::currentText(m, QStringLiteral("VERSION"));
    const qsizetype us = version.indexOf(QLatin1Char('_'));
    // Keeps what follows the first underscore and changes the part before it: PQN_23 becomes
    // PB6X6L_23. A version without an underscore is kept whole, so 23 becomes PQN_23.
    const QString n = us >= 0 ? version.mid(us + 1) : version;
    // All five fields go into one edit, so the member doesn't end up as half one variant and half
    // another if it fails.
    if (!page.Edit(m, QStringLiteral("ConvertVariant"), [&] {
            m->fieldByName(QStringLiteral("MODINFO3")).setAsInteger(r.modInfo3);
            m->fieldByName(QStringLiteral("MODINFO4")).setAsInteger(r.modInfo4);
            m->fieldByName(QStringLiteral("PINS")).setAsInteger(r.pins);
            m->fieldByName(QStringLiteral("MEMBERTYPE")).setAsInteger(r.type);
            m->fieldByName(QStringLiteral("VERSION")).setAsString(QLatin1String(r.prefix) + n);
        }))
        return;
    // Type and version decide which controls and sections are offered, so the list, the selection
    // and the tiles are all done again.
    SetTheTiles();
}

void TframePQN::mCreateDataSetClick()
{
    CreateMissingRows([](const QString &id) { CreatePQNDataSet(id); }, page.Where(QStringLiteral("mCreateDataSetClick")));
}

// ---------------------------------------------------------------------------
// Printing

void TframePQN::Print()
{
    page.Guard(QStringLiteral("imgPrintClick"), [&] {
        trv::DataSet *ds = pqn();
        // The list needs the rows of all connections, not just those of the section in view.
        ds->setFiltered(false);
        // Used twice below: for the members' own bands and to choose which lines are read.
        const auto listed = PQNReportMembers(*SharedMembers());
        const ZavTheLocations &loc = ZavTheLocations::instance();
        ZavPrinter::instance().ShowPreviewOrPdf(PQNDetailsReport(PQNDetailRows(listed, PQNReportLines(*ds, listed)), loc.ProjDirName),
                                                this, loc.ProjDir, QStringLiteral("PQN Details lijst.pdf"));
    });
    // The filter was switched off for the list; this brings the section back on the page.
    Refill();
}

// ---------------------------------------------------------------------------
// Mouse on tiles, labels and pictures

bool TframePQN::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Qt sends a press first and the double click as an event of its own. A double click on a tile
    // therefore selects it twice and inserts at the second event.
    const bool press = type == QEvent::MouseButtonPress;
    const bool twice = type == QEvent::MouseButtonDblClick;
    for (int n = 1; n <= 6; ++n) {
        if (watched != tiles[size_t(n - 1)].rect)
            continue;
        // Hover colours stay off the selected tile, which would otherwise lose its accent when the
        // mouse leaves.
        if (type == QEvent::Enter && n != SelectedButton)
            paintTile(n, kDimGrey);
        else if (type == QEvent::Leave && n != SelectedButton)
            paintTile(n, QString());
        else if (press || twice) {
            // Selection and FilterNr have to be set before LoadData(), which reads both to paint
            // the tile and choose the lines. If the connection is in multi-push mode, the load
            // opens the slots page.
            SelectConnection(n);
            FilterNr = n;
            RetLine = 1;
            LoadData();
            if (twice)
                InsertALine(1);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == rectInsertNew && press) {
        // Does the same as the plus image, for the large area shown while a connection has no
        // actions.
        InsertALine(FindEmptyLine(0));
        return true;
    }
    if (watched == blockLine.lblDetail && (press || twice)) {
        page.Guard(QStringLiteral("lblDetailBlockClick"), [&] {
            // The table may be filtered on something else by now, so the block row is brought back
            // before its target is read.
            blockRowOn();
            logic::ShowTarget(trv::currentText(pqn(), QStringLiteral("ACTIONID")), twice);
        });
        return true;
    }
    if (press && (watched == Layout10 || watched == Layout16)) {
        // Checks the button without storing anything; NikoOrderDone() writes the choice.
        rbNiko->setChecked(true);
        return true;
    }
    if (press && (watched == loN4Standard || watched == loN6Standard)) {
        rbStandard->setChecked(true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

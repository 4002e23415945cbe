#include "editors/detector/DetectorEditor.h"

#include "bus/AnswerPlaces.h"
#include "bus/BusSequence.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uHelpFiles.h"
#include "editors/ConditionInvert.h"
#include "editors/ModuleEditorSteps.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

// The two flags after the number decide the variant: here the input and invert boxes are built and
// PARAM2 is left to the user. With the flags the other way round, as in the motion detector,
// cbparameter2 and cbparameter4 are not built and Activate may set PARAM2 itself.
const TDetectorTraits kVoltageDetector{
    "VSN", "TVSN", "Externe Spannings Detectie Module", "tbTimerval", "VSN.html", 52, true, false,
    "VSNAskAndIn", "VSNAskAnd", TAnswerPlaces::VSNAskAndIn, TAnswerPlaces::VSNAskAnd,
    [](const QString &id) { CreateVSNDataSet(id); },
    "Sensor continu aan: Stuur Start detectie en schakel de sensor uit",
    "Sensor automatisch: Stuur Stop detectie en zet de sensor aan"};

const TDetectorTraits kMotionDetector{
    "MVD", "TframeMVD", "Bewegings Detector", "tbTimerVal", "MVD.html", 51, false, true,
    "MVDAskAndIn", "MVDAskAnd", TAnswerPlaces::MVDAskAndIn, TAnswerPlaces::MVDAskAnd,
    [](const QString &id) { CreateMVDDataSet(id); },
    "Stuur Start detectie en schakel de sensor uit",
    "Stuur Stop detectie en zet de sensor aan"};

namespace {

constexpr int kLines = 12;
constexpr int kFirstNr = 4;          // editor line n is ACTIONNR n + 3
constexpr int kFirstCondition = 9;   // lines 9..12 are the conditions
// The first is asked by AskCondition, the second only after the first has been answered, see
// registerStateRoutes.
constexpr int kStateRequest = 2, kStateRequest2 = 3;
constexpr int kReturnWaitMs = 300;   // the module takes a line this long after the picker closed
const QString kInsertHint = QStringLiteral("Voeg een Member toe aan deze actie");
const QString kDetectorVideo = QStringLiteral("tramvelo-detector");

} // namespace

TDetectorEditor::TDetectorEditor(QWidget *owner, const TDetectorTraits &traits)
    : QWidget(owner), page(this, QLatin1String(traits.className)),
      lines(page, *this, QLatin1String(traits.key), QLatin1String(traits.key)), T(traits)
{
    setObjectName(QLatin1String(traits.key));
    // build() must run before the series is made, because it creates rectBody, which the series is
    // given as the widget to disable.
    build();
    m_return = std::make_unique<TBusSequence>(QLatin1String(traits.className) + QStringLiteral(".ActivateTheForm"), rectBody);
    // The line returned from the picker is the detector's shown then.
    m_return->ForMember();
}

// Destroying m_return needs the complete TBusSequence type, which bus/BusSequence.h supplies here.
TDetectorEditor::~TDetectorEditor() = default;

// Both detector kinds are in the one filter, so either editor lists the members of the other kind
// as well.
QString TDetectorEditor::MemberFilter()
{
    return VersionFilter({QStringLiteral("MVD*"), QStringLiteral("VSN*")});
}

void TDetectorEditor::build()
{
    // Everything stands on one body: it moves as a whole onto the main
    // window's page, and a bus series disables it while it runs.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rectBody = named<QWidget>(this, QStringLiteral("rectBody"));
    outer->addWidget(rectBody);
    QWidget *const body = rectBody;
    auto *v = new QVBoxLayout(body);
    header = BuildEditorHeader(body, QLatin1String(T.origin),
                               TEditorHelp{QLatin1String(T.helpPage), QString(), QStringLiteral("Schrijf gegevens naar de module"),
                                           QStringLiteral("DataSet Aanmaken"), T.createRows});
    // A checkable menu entry that works in the negative: while it is checked, pickerReturned skips
    // the assistant that fills in the stop line.
    cbAssistant = header.pmHelp->addAction(QStringLiteral("Geen hulp"));
    cbAssistant->setObjectName(QStringLiteral("cbAssistant"));
    cbAssistant->setCheckable(true);
    Image3 = button(header.row, QStringLiteral("Image3"), QStringLiteral("\u25B6"), QStringLiteral("Youtube"));
    Image3->setFlat(true);
    Image3->setFixedWidth(28);
    header.row->layout()->addWidget(Image3);
    connect(Image3, &QPushButton::clicked, this, [] { THelpFiles::ShowVideo(kDetectorVideo); });
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    v->addWidget(header.row);

    // Parameters and timer.
    auto *top = new QHBoxLayout;
    cbparameter1 = checkBox(body, QStringLiteral("cbparameter1"), QStringLiteral("Param1 - voorwaardes gebruiken"));
    cbparameter1->hide(); // kept by the editor from the condition lines
    // Without this branch cbparameter2 and cbparameter4 have no widget behind them, so code
    // outside it has to test the pointers before using them.
    if (T.inputAndInvert) {
        auto *gbParams = named<QGroupBox>(body, QStringLiteral("gbParameters"));
        gbParams->setTitle(QStringLiteral("Parameters"));
        auto *pl = new QVBoxLayout(gbParams);
        cbparameter2 = checkBox(gbParams, QStringLiteral("cbparameter2"), QStringLiteral("Ingang volgen"), QStringLiteral("Timer uitschakelen"));
        cbparameter4 = checkBox(gbParams, QStringLiteral("cbparameter4"), QStringLiteral("Contact inverteren"),
                                QStringLiteral("Contact inverteren"));
        pl->addWidget(cbparameter2);
        pl->addWidget(cbparameter4);
        // The slots connected below reach rectTimer, lblTimer, gbStart and gbStop, which are made
        // further down; neither box may be toggled before build() has finished.
        WireParameterBox(cbparameter2, 2, Loading);
        WireParameterBox(cbparameter4, 4, Loading);
        // The screen follows the boxes also while they are filled.
        connect(cbparameter2, &QCheckBox::toggled, this, [this] { showTimerArea(); });
        connect(cbparameter4, &QCheckBox::toggled, this, [this] { showBlockCaptions(); });
        top->addWidget(gbParams);
    }
    top->addWidget(buildTimer(), 1);
    v->addLayout(top);

    rectInsertNew = button(body, QStringLiteral("rectInsertNew"), QStringLiteral("Voeg een nieuwe actie toe met de 'Plus'-knop"), kInsertHint);
    rectInsertNew->setFlat(true);
    rectInsertNew->hide();
    connect(rectInsertNew, &QPushButton::clicked, this, [this] { insertInBlock(0); });
    v->addWidget(rectInsertNew);

    // The three blocks: start and stop on the left, the conditions beside.
    auto *blocks = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    gbStart = buildBlock(QStringLiteral("gbStart"), QStringLiteral("Start detectie"), QStringLiteral("Uitgevoerd bij start detectie"), 1,
                         imgInsertStart);
    imgInsertStart->setObjectName(QStringLiteral("imgInsertStart"));
    gbStop = buildBlock(QStringLiteral("gbStop"), QStringLiteral("Stop detectie"), QStringLiteral("Uitgevoerd bij stop detectie"), 5, Image5);
    Image5->setObjectName(QStringLiteral("Image5"));
    left->addWidget(gbStart);
    left->addWidget(gbStop);
    blocks->addLayout(left, 1);
    // The lamps have to exist before the line loop, which moves each condition's icon into the row
    // of its line.
    lamps = new TConditionLamps(body, QStringLiteral("Klik op dit icoon om de voorwaarde om te keren"));
    gbAnd = buildBlock(QStringLiteral("gbAnd"), QStringLiteral("Voor-waarden (4)"),
                       QStringLiteral("Voeg voorwaarden toe om het inschakelen te beperken."), kFirstCondition, imgInsertAnd);
    imgInsertAnd->setObjectName(QStringLiteral("imgInsertAnd"));
    auto *andRow = new QHBoxLayout;
    imgAnd = button(gbAnd, QStringLiteral("imgAnd"), QStringLiteral("AND"), QStringLiteral("Klik op de figuur om de voorwaardes te bekijken"));
    imgAnd->setFixedSize(56, 40);
    andRow->addWidget(imgAnd);
    andRow->addWidget(lamps->imgAndOut);
    andRow->addStretch();
    // The cast holds because buildBlock gives every block a QVBoxLayout; a different layout there
    // would break this and the insertion of the line rows below.
    auto *andLayout = static_cast<QVBoxLayout *>(gbAnd->layout());
    andLayout->addLayout(andRow);
    QLabel *andText = label(gbAnd, QStringLiteral("lblAndText"), QStringLiteral("Klik op de figuur om de status van de voorwaarden te bekijken"));
    andText->setWordWrap(true);
    andLayout->addWidget(andText);
    connect(imgAnd, &QPushButton::clicked, this, [this] { AskCondition(); });
    for (int k = 1; k <= 4; ++k)
        connect(lamps->imgOO[size_t(k - 1)], &QPushButton::clicked, this, [this, k] { FlipCondition(k); });
    blocks->addWidget(gbAnd, 1);
    v->addLayout(blocks);

    std::vector<TLineSetup> setups;
    for (int n = 1; n <= kLines; ++n) {
        QGroupBox *gb = n < 5 ? gbStart : n < kFirstCondition ? gbStop : gbAnd;
        TLineSetup s;
        s.controls = BuildLine(gb, {QStringLiteral("cb%1").arg(n), QString::number(n)}, QString::number((n - 1) % 4 + 1), QString());
        s.controls.lblCaption->setMinimumWidth(14);
        s.controls.imgEdit->setObjectName(QStringLiteral("btnEdit%1").arg(n));
        s.controls.imgDelete->setObjectName(QStringLiteral("btnDelete%1").arg(n));
        s.controls.imgInsert->setToolTip(kInsertHint);
        if (n >= kFirstCondition) {
            s.controls.imgEdit->setToolTip(QStringLiteral("Voeg een andere member toe aan deze voorwaarde"));
            s.controls.imgDelete->setToolTip(QStringLiteral("Verwijder deze Member uit de voorwaarde"));
            // The icon of a condition goes with its line.
            static_cast<QHBoxLayout *>(s.controls.loDetail->layout())->insertWidget(0, lamps->imgOO[size_t(n - kFirstCondition)]);
            s.afterDelete = [this] { conditionDeleted(); };
        }
        // The picker settings depend only on the line number, so they can be fixed here and
        // insertInBlock gets the same ones from pickOf.
        s.pick = pickOf(n);
        // Under the block's insert image, above the AND figure.
        static_cast<QVBoxLayout *>(gb->layout())->insertWidget(1 + (n - 1) % 4, s.controls.row);
        setups.push_back(std::move(s));
    }
    // All twelve lines form a single section, ACTIONNR 4 to 4 + 12 - 1 = 15. That is why the rest
    // of the code filters and programs section 0.
    lines.AddSection(kFirstNr, kFirstNr + kLines - 1, std::move(setups), TDetailText{true, true});
    lines.Refill = [this] { Refill(); };

    // Tests.
    auto *tests = named<QGroupBox>(body, QStringLiteral("gbTest"));
    tests->setTitle(QStringLiteral("Test"));
    tests->setToolTip(QStringLiteral("Test de module"));
    auto *tl = new QHBoxLayout(tests);
    btnTestContinu = button(tests, QStringLiteral("btnTestContinu"), QStringLiteral("Sensor continu aan"), QLatin1String(T.testContinuHint));
    btnTestAuto = button(tests, QStringLiteral("btnTestAuto"), QStringLiteral("Sensor automatisch"), QLatin1String(T.testAutoHint));
    connect(btnTestContinu, &QPushButton::clicked, this, [] { SendTestWord(TTestWord::Set, false); });
    connect(btnTestAuto, &QPushButton::clicked, this, [] { SendTestWord(TTestWord::Reset, false); });
    tl->addWidget(btnTestContinu);
    tl->addWidget(btnTestAuto);
    tl->addStretch();
    v->addWidget(tests);
    v->addStretch();
}

// Makes the frame of one block with its plus button and hands the button back through insert. The
// button has no object name yet, the caller sets it. The plus row is item 0 of the layout, so the
// lines can go in at positions 1..4.
QGroupBox *TDetectorEditor::buildBlock(const QString &name, const QString &title, const QString &hint, int firstLine, QPushButton *&insert)
{
    auto *gb = named<QGroupBox>(rectBody, name, hint);
    gb->setTitle(title);
    auto *l = new QVBoxLayout(gb);
    l->setSpacing(2);
    auto *row = new QHBoxLayout;
    insert = button(gb, QString(), QStringLiteral("+"), kInsertHint);
    insert->setFixedWidth(28);
    row->addWidget(insert);
    row->addStretch();
    l->addLayout(row);
    const int blockStart = firstLine - 1;
    connect(insert, &QPushButton::clicked, this, [this, blockStart] {
        // If the picker is then cancelled, Activate's refill counts the condition lines again and
        // clears the flag when none of them has a target.
        if (blockStart == kFirstCondition - 1) {
            // The conditions are in use before the picker opens.
            SetMemberFlag(page, QStringLiteral("PARAM1"), true, QStringLiteral("Refill"));
        }
        insertInBlock(blockStart);
    });
    return gb;
}

QWidget *TDetectorEditor::buildTimer()
{
    auto *gb = named<QGroupBox>(rectBody, QStringLiteral("gbTimer"));
    auto *outer = new QVBoxLayout(gb);
    lblTimer = label(gb, QStringLiteral("lblTimer"), QStringLiteral("Timer"));
    outer->addWidget(lblTimer);
    rectTimer = named<QWidget>(gb, QStringLiteral("rectTimer"));
    auto *g = new QGridLayout(rectTimer);
    g->setContentsMargins(0, 0, 0, 0);
    btntbSetpMin = button(rectTimer, QStringLiteral("btntbSetpMin"), QStringLiteral("-"));
    btntbSetpMin->setFixedWidth(28);
    btntbSetpPlus = button(rectTimer, QStringLiteral("btntbSetpPlus"), QStringLiteral("+"));
    btntbSetpPlus->setFixedWidth(28);
    tbTimer = named<QSlider>(rectTimer, QLatin1String(T.timerBar));
    tbTimer->setOrientation(Qt::Horizontal);
    // Zero is left out of the range, and Refill likewise falls back to 1 when it passes a default
    // for MODINFO1.
    tbTimer->setRange(1, 255);
    lblTimerVal = label(rectTimer, QStringLiteral("lblTimerVal"));
    lblTimerMin = label(rectTimer, QStringLiteral("lblTimerMin"), QStringLiteral("1 sec."));
    lblTimerMax = label(rectTimer, QStringLiteral("lblTimerMax"), QStringLiteral("255 sec."));
    g->addWidget(btntbSetpMin, 0, 0);
    g->addWidget(tbTimer, 0, 1, 1, 2);
    g->addWidget(btntbSetpPlus, 0, 3);
    g->addWidget(lblTimerVal, 0, 4);
    g->addWidget(lblTimerMin, 1, 1, Qt::AlignLeft);
    g->addWidget(lblTimerMax, 1, 2, Qt::AlignRight);
    outer->addWidget(rectTimer);
    cbparameter3 = checkBox(gb, QStringLiteral("cbparameter3"), QStringLiteral("Tijd in minuten"));
    outer->addWidget(cbparameter3);
    WireParameterBox(cbparameter3, 3, Loading);
    connect(cbparameter3, &QCheckBox::toggled, this, [this] { showTimerRange(); });
    // The text callback reads lblTimerVal and cbparameter3, so both are made first. In turn
    // showTimerRange uses timerBar, so cbparameter3 may not be toggled before this assignment.
    timerBar = new TSettingTrackBar(
        tbTimer, Loading, [this](int value) { lblTimerVal->setText(ShowTimerText(value, cbparameter3->isChecked())); },
        [this](int value) { storeTimer(value); }, btntbSetpMin, btntbSetpPlus);
    return gb;
}

TLinePick TDetectorEditor::pickOf(int line) const
{
    const int nr = line + kFirstNr - 1;
    TLinePick p;
    p.selPermission = nr <= 11 ? T.closeSelPermission : 1;
    p.request = nr >= 12 ? TPickRequest::SelectSetReset : TPickRequest::Line;
    p.options.SelectOneLine = nr == 7 || nr == 11 || nr == 15;
    p.presetFunction = -1; // the line keeps its function until the picker writes one
    return p;
}

void TDetectorEditor::Create()
{
    Loading = false;
    DoRefill = false;
    RetLine = 1;
    cbparameter1->hide();
    header.lblOrigin->setText(QLatin1String(T.origin));
}

// The picker's return is handled before SetTheTiles, because SelectTheMember puts RetLine back to
// 1 and the line the picker was opened for would be lost.
void TDetectorEditor::Activate()
{
    if (!lines.OpenLines())
        return;
    if (T.param2WhileNoConditions) {
        // The motion detector follows its input while it has no conditions;
        // the bit goes to the module with the next parameters.
        trv::DataSet *m = SharedMembers();
        // Flags are stored as -1 for on and read as on when not zero. With conditions in use
        // PARAM2 keeps the value it has.
        if (m && m->active() && !m->isEmpty() && trv::currentInt(m, QStringLiteral("PARAM1")) == 0)
            page.Edit(m, QStringLiteral("ActivateTheForm"), [m] { m->fieldByName(QStringLiteral("PARAM2")).setAsInteger(-1); });
    }
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen: pickerReturned(); return;
    case TPickerReturn::Cancelled:
        // The line is as it was; nothing goes to the module, not even a question.
        DoRefill = true;
        // DoRefill is what holds back the question at the end of Refill, so it must be set before
        // the call and cleared after it.
        Refill();
        DoRefill = false;
        return;
    case TPickerReturn::None: break;
    }
    SetTheTiles();
    if (frameSearchReturn.RFSearch) {
        const int line = frameSearchReturn.ReturnValue - (kFirstNr - 1);
        if (line >= 1 && line <= kLines) {
            RetLine = line;
            lines.FocusTheLine();
        }
    }
}

void TDetectorEditor::SetTheTiles()
{
    page.Guard(QStringLiteral("SetTheTiles"), [] { ShowMemberFamily(MemberFilter()); });
    SelectTheMember();
}

// RetLine is reset before Refill because Refill focuses the line RetLine points to, which may
// still belong to the member shown before.
void TDetectorEditor::SelectTheMember()
{
    BeginSelectTheMember(page, lines.Lines());
    RetLine = 1;
    Refill();
}

void TDetectorEditor::Refill()
{
    {
        // The scope keeps the change handlers from taking the filling for user input. It has to
        // end before the question at the bottom, since AskCondition returns at once while Loading
        // is set.
        const TLoadingScope loading(Loading);
        rectInsertNew->hide();
        trv::DataSet *m = SharedMembers();
        header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
        lines.FillSections();
        std::array<int, 3> used{};
        for (int n = 1; n <= kLines; ++n)
            if (!Line(n).lblDetail->text().isEmpty())
                ++used[size_t((n - 1) / 4)];
        imgInsertStart->setVisible(used[0] < 4);
        Image5->setVisible(used[1] < 4);
        imgInsertAnd->setVisible(used[2] < 4);
        rectInsertNew->setVisible(used[0] == 0);
        // The module uses its conditions exactly when a condition line has a target.
        m_param1Changed = SetMemberFlag(page, QStringLiteral("PARAM1"), used[2] > 0, QStringLiteral("Refill"));
        // Read after SetMemberFlag, so the box shows the flag as just computed. The box is hidden,
        // but the test at the end of Refill uses it to decide whether to ask for the conditions.
        cbparameter1->setChecked(trv::currentInt(m, QStringLiteral("PARAM1")) != 0);
        if (cbparameter2)
            cbparameter2->setChecked(trv::currentInt(m, QStringLiteral("PARAM2")) != 0);
        cbparameter3->setChecked(trv::currentInt(m, QStringLiteral("PARAM3")) != 0);
        if (cbparameter4)
            cbparameter4->setChecked(trv::currentInt(m, QStringLiteral("PARAM4")) != 0);
        timerBar->Load(trv::currentInt(m, QStringLiteral("MODINFO1"), 1));
        if (RetLine >= 1 && RetLine <= kLines)
            lines.FocusTheLine();
        DataModuleKVS->IsDataSetComplete();
    }
    // Every refill of a member with conditions asks for their state.
    if (!DoRefill && cbparameter1->isChecked())
        AskCondition();
}

void TDetectorEditor::insertInBlock(int blockStart)
{
    const int line = FirstFreeLine(blockStart);
    if (line < 1) {
        // All four lines are used (the insert image is hidden then): the
        // incomplete-table message still stands before anything else.
        lines.InsertALine(line, pickOf(1));
        return;
    }
    lines.InsertALine(line, pickOf(line));
}

void TDetectorEditor::pickerReturned()
{
    if (RetLine == 1 && !cbAssistant->isChecked()) {
        if (runAssistant())
            page.Guard(QStringLiteral("ActivateTheForm"), [] { RequiredLink().SendReset(false); });
        return;
    }
    // Only the line and the parameters, once the module has taken the
    // picker's words; the window goes on meanwhile.
    lines.FocusTheLine();
    // The line is focused again inside the call because the window stays usable during the wait
    // and the current row may have moved. When it cannot be focused, ProgramALine is not reached
    // and no other row is sent by mistake.
    m_return->Wait(kReturnWaitMs)
        .Call([this] { return lines.FocusTheLine() && RequiredLink().ProgramALine(false); }, QStringLiteral("ProgramALine"))
        .Call([] { return RequiredLink().SendParameters(); }, QStringLiteral("SendParameters"));
    // The callback refills whatever way the series ended, and only the reset depends on the
    // reason. When Start returns false the refill is done below instead.
    const bool started = m_return->Start([this](const TBusSequence::TResult &r) {
        Refill();
        // The reset closes the detector's programming; a series stopped
        // because another member is shown sends nothing more (the reset
        // would go to that member).
        if (r.end != TBusSequence::TEnd::MemberLeft)
            page.Guard(QStringLiteral("ActivateTheForm"), [] { RequiredLink().SendReset(false); });
    });
    if (!started) {
        trv::logError(page.Where(QStringLiteral("ActivateTheForm")), QStringLiteral("the line could not be programmed"));
        Refill();
    }
}

// Returns true when the section was handed on for programming, false when the rows were not
// stored, in which case the caller sends no reset either.
bool TDetectorEditor::runAssistant()
{
    // The first start line was filled: a member that the start of detection
    // sets is reset at its stop, and nothing else stays in the blocks. The
    // cleared lines and the stop line are stored together before the
    // section is programmed; a group the database did not take is not sent.
    const bool stored = page.StoreTogether(QStringLiteral("ActivateTheForm"), [&] {
        trv::DataSet *ds = lines.Lines();
        // This return and the next change no rows, so existing stop lines stay as they are when
        // the first start line is empty or does not set a member.
        if (!lines.FilterSection(0) || ds->isEmpty())
            return;
        if (trv::currentInt(ds, QStringLiteral("FUNCTION")) != 48)
            return;
        TframeInsertMember *picker = TframeInsertMember::Instance();
        // Read before the loop below, because locate moves the current row away from the start
        // line that the fallback takes the ACTIONID from.
        const QString chosen = picker ? picker->ChoosenMember : trv::currentText(ds, QStringLiteral("ACTIONID"));
        for (int nr = kFirstNr + 1; nr <= 11; ++nr)
            if (ds->locate(QStringLiteral("ACTIONNR"), {nr}))
                RequiredLink().ClearADataLine(false, false, false);
        if (!ds->locate(QStringLiteral("ACTIONNR"), {8}))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the first stop line is not there"));
        page.Edit(ds, QStringLiteral("ActivateTheForm"), [&] {
            ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(16);
            ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(chosen);
            ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
        });
    });
    if (!stored) {
        // The picked start line is stored, the module does not have it: the
        // member waits on the to-synchronise list.
        page.Guard(QStringLiteral("ActivateTheForm"), [] {
            const QString id = trv::currentText(SharedMembers(), QStringLiteral("MEMBERID"));
            IBusOfflineQueue *queue = RequiredLink().offlineQueue();
            // The Contains test keeps a member from being queued twice; without a queue or a
            // member id nothing is added.
            if (queue && !id.isEmpty() && !queue->Contains(id))
                queue->Append(id);
        });
        Refill();
        return false;
    }
    imgProgSectionClick();
    return true;
}

// Sends the parameters, then the timer, then the lines. The refill stands outside the guard, so
// the screen is brought up to date also when sending failed.
void TDetectorEditor::imgProgSectionClick()
{
    page.Guard(QStringLiteral("imgProgSectionClick"), [&] {
        RequiredLink().SendParameters();
        RequiredLink().SendDataSetDetailACT(timerBar->Value(), 0, 2);
        lines.ProgramLines(0);
    });
    Refill();
}

// Relies on Refill having run just before, as that sets m_param1Changed. With two conditions,
// deleting one leaves PARAM1 on and sends nothing; deleting the last one turns it off and sends
// the parameters.
void TDetectorEditor::conditionDeleted()
{
    // The delete's refill set PARAM1 from the four lines; the module hears
    // of it when it changed, whichever condition line went.
    if (m_param1Changed)
        page.Guard(QStringLiteral("DeleteALine"), [] { RequiredLink().SendParameters(); });
}

void TDetectorEditor::mCreateDataSetClick()
{
    CreateMissingRows(T.createRows, page.Where(QStringLiteral("mCreateDataSetClick")));
}

// The value goes to the module only when the row was stored, so the module does not get a time the
// database lacks. The arguments match those in imgProgSectionClick.
void TDetectorEditor::storeTimer(int value)
{
    trv::DataSet *m = SharedMembers();
    if (page.Edit(m, QStringLiteral("tbTimervalChange"), [&] { m->fieldByName(QStringLiteral("MODINFO1")).setAsInteger(value); }))
        page.Guard(QStringLiteral("tbTimervalChange"), [value] { RequiredLink().SendDataSetDetailACT(value, 0, 2); });
}

// The bar itself does not change with the unit: 255 seconds is 4 min 15 s and 255 minutes is 4 h
// 15 min. ShowText renews the value label, which also depends on the unit.
void TDetectorEditor::showTimerRange()
{
    const bool minutes = cbparameter3->isChecked();
    lblTimerMin->setText(minutes ? QStringLiteral("1 min.") : QStringLiteral("1 sec."));
    lblTimerMax->setText(minutes ? QStringLiteral("4:15 uur") : QStringLiteral("4:15 min."));
    timerBar->ShowText();
}

void TDetectorEditor::showTimerArea()
{
    const bool follows = cbparameter2 && cbparameter2->isChecked();
    rectTimer->setEnabled(!follows);
    lblTimer->setText(follows ? QStringLiteral("Geen timer mogelijk") : QStringLiteral("Timer"));
}

void TDetectorEditor::showBlockCaptions()
{
    const bool inverted = cbparameter4 && cbparameter4->isChecked();
    gbStart->setTitle(inverted ? QStringLiteral("Stop detectie") : QStringLiteral("Start detectie"));
    gbStop->setTitle(inverted ? QStringLiteral("Start detectie") : QStringLiteral("Stop detectie"));
}

// ---------------------------------------------------------------------------
// The state of the conditions

void TDetectorEditor::AskCondition()
{
    // Filling the screen and the refill after a cancelled pick must not put a question on the bus.
    if (Loading || DoRefill)
        return;
    page.Guard(QStringLiteral("AskCondition"), [this] {
        // An unanswered second question must not take the new first answer.
        AskAnd.Cancel();
        // The flag is raised before the question is sent, so an answer that comes quickly finds it
        // set. It is taken back when sending fails, otherwise a later word could pass for the
        // answer.
        AskAndIn = true;
        if (!RequiredLink().SendDS(kStateRequest, true, 0))
            AskAndIn.Cancel();
    });
}

// Called when the second answer is in, but draws from the byte the first answer left in
// AskAndInVal.
void TDetectorEditor::ProcessAnd()
{
    lamps->Show(AskAndInVal);
}

void TDetectorEditor::FlipCondition(int k)
{
    if (k < 1 || k > 4)
        return;
    RetLine = kFirstCondition - 1 + k;
    if (!lines.FocusTheLine())
        return;
    InvertCondition(lines.Lines(), lamps->Tag(k) == 1, page.Where(QStringLiteral("FlipCondition")));
    AskCondition();
}

// ---------------------------------------------------------------------------
// The two editors

namespace {

// Ties the two answers together: the first stores its low byte and sends the second question, the
// second stores its own and draws the lamps. The handlers keep references to the page and the
// editor, so both must live as long as the routes.
void registerStateRoutes(TEditorPage &page, TDetectorEditor &e)
{
    const TDetectorTraits &t = e.Traits();
    page.Answer(t.askAndIn, QLatin1String(t.askAndInName), e.AskAndIn, [&e, &page](const TAnswerWord &w) {
        e.AskAndInVal = w.lsb;
        AskNextInChain(e.AskAnd, kStateRequest2, page.Where(QStringLiteral("AskCondition")));
    });
    page.Answer(t.askAnd, QLatin1String(t.askAndName), e.AskAnd, [&e](const TAnswerWord &w) {
        e.AskAndVal = w.lsb;
        e.ProcessAnd();
    });
}

} // namespace

TVSN::TVSN(QWidget *owner) : TDetectorEditor(owner, kVoltageDetector)
{
    hide(); // a form whose controls live on the main window's page
    FormCreate();
}

void TVSN::FormActivate()
{
    // Forms hold their answer routes from their activation on.
    registerStateRoutes(page, *this);
    Activate();
}

// Create comes first, so Loading and DoRefill are cleared before an answer can arrive. Unlike
// TVSN, this editor registers its routes at creation and not on activation.
void TframeMVD::CreateTheForm()
{
    Create();
    registerStateRoutes(page, *this);
}

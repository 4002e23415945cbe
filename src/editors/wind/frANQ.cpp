/*
 * Edits a wind sensor with two setpoints: one set of twelve line controls is filled from the
 * sensor's rows, and slider moves are stored in the member's row and then sent to the module. The
 * tab index decides which rows and which MODINFO field the controls stand for. Activation finishes
 * a return from the picker or selects the member, and either way the page is refilled. A refill
 * ends by asking the module for its states, unless Loading, DoRefill or m_writingPick holds the
 * question back. Answers arrive later through the listeners set up in CreateTheForm, which drive
 * the setpoint marks, the condition lamps and the measured bar.
 */
#include "editors/wind/frANQ.h"

#include "bus/AnswerPlaces.h"
#include "bus/BusSequence.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uHelpFiles.h"
#include "editors/ConditionInvert.h"
#include "editors/LiveState.h"
#include "editors/ModuleEditorSteps.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"
#include "shell/MemberReports.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

constexpr int kLines = 12;
constexpr int kFirstCondition = 9;
constexpr int kStateRequest = 3, kValueRequest = 2;
constexpr int kReturnWaitMs = 300;
const QString kInsertHint = QStringLiteral("Voeg een Member toe aan deze actie");
const QString kANQVideo = QStringLiteral("tramvelo-anq");

// Values count in steps of half a km/h. The division drops the half, so 47 is shown as 23.
QString km(int value)
{
    return QString::number(value / 2);
}

} // namespace

TframeANQ::TframeANQ(QWidget *owner) : QWidget(owner)
{
    // Has to come first, because the sequence below is given rectBody, which build creates.
    build();
    m_return = std::make_unique<TBusSequence>(QStringLiteral("TframeANQ.ActivateTheForm"), rectBody);
    // The line returned from the picker is the sensor's shown then.
    m_return->ForMember();
}

TframeANQ::~TframeANQ() = default;

QString TframeANQ::MemberFilter()
{
    return VersionFilter({QStringLiteral("PHQ*"), QStringLiteral("ANQ*"), QStringLiteral("HGQ*"), QStringLiteral("AN10V*")});
}

// Setpoint 1 with value 30 gives "Setp. 1 (15 km/u)" before translation.
QString TframeANQ::SetpointCaption(int setpoint, int value)
{
    // Put into a tab after the screen was translated (every refill and
    // every move of the setpoint), so it is translated here.
    return trv::promptText(QStringLiteral("Setp. %1 (").arg(setpoint) + km(value) + QStringLiteral(" km/u)"));
}

// Version number 111 alone counts as legacy. Refill uses this to pass the sensor on to the older
// form, and the value listener uses it to ignore that form's readings.
bool TframeANQ::IsLegacy(const QString &version)
{
    return ZavCStuff::VersionNrFromText(version) == 111;
}

void TframeANQ::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rectBody = named<QWidget>(this, QStringLiteral("rectBody"));
    outer->addWidget(rectBody);
    auto *v = new QVBoxLayout(rectBody);
    // The help image has no page here and there is no missing-rows menu.
    TEditorHelp help;
    help.programHint = QStringLiteral("Schrijf gegevens naar de module");
    header = BuildEditorHeader(rectBody, QStringLiteral("WindSensor"), help);
    imgVideo = button(header.row, QStringLiteral("imgVideo"), QStringLiteral("\u25B6"), QStringLiteral("Bekijk de video"));
    imgVideo->setFlat(true);
    imgVideo->setFixedWidth(28);
    header.row->layout()->addWidget(imgVideo);
    connect(imgVideo, &QPushButton::clicked, this, [] { THelpFiles::ShowVideo(kANQVideo); });
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    v->addWidget(header.row);

    tcSetpoints = named<QTabBar>(rectBody, QStringLiteral("tcSetpoints"));
    tcSetpoints->addTab(SetpointCaption(1, 0));
    tcSetpoints->addTab(SetpointCaption(2, 0));
    tcSetpoints->setExpanding(false);
    // A tab change made by the program under Loading, such as the one in CreateTheForm, does not
    // refill.
    connect(tcSetpoints, &QTabBar::currentChanged, this, [this] {
        if (!Loading)
            page.Guard(QStringLiteral("tcSetpointsChange"), [this] { Refill(); });
    });
    v->addWidget(tcSetpoints);
    v->addWidget(buildSetpoint());

    rectInsertNew = button(rectBody, QStringLiteral("rectInsertNew"), QStringLiteral("Voeg een nieuwe actie toe met de 'Plus'-knop"), kInsertHint);
    rectInsertNew->setFlat(true);
    rectInsertNew->hide();
    connect(rectInsertNew, &QPushButton::clicked, this, [this] { insertInBlock(0); });
    v->addWidget(rectInsertNew);

    // Made before the blocks, because buildConditions places and connects its lamps and the loop
    // below puts one in each condition line.
    lamps = new TConditionLamps(rectBody, QStringLiteral("Klik op dit icoon om de voorwaarde om te keren"));
    auto *blocks = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    QWidget *s1 = buildSection(1, lblSection1, imgInsert1, QStringLiteral("imgInsert1"));
    QWidget *s2 = buildSection(5, lblSection2, Image5, QStringLiteral("Image5"));
    left->addWidget(s1);
    left->addWidget(s2);
    blocks->addLayout(left, 1);
    blocks->addWidget(buildConditions(), 1);
    v->addLayout(blocks);

    std::vector<TLineSetup> setups;
    for (int n = 1; n <= kLines; ++n) {
        QWidget *holder = n < 5 ? s1 : n < kFirstCondition ? s2 : rectConditions;
        TLineSetup s;
        s.controls = BuildLine(holder, {QStringLiteral("cb%1").arg(n), QString::number(n)}, QString::number((n - 1) % 4 + 1), QString());
        s.controls.lblCaption->setMinimumWidth(14);
        s.controls.imgInsert->setToolTip(kInsertHint);
        if (n >= kFirstCondition) {
            static_cast<QHBoxLayout *>(s.controls.loDetail->layout())->insertWidget(0, lamps->imgOO[size_t(n - kFirstCondition)]);
            s.afterDelete = [this] { conditionDeleted(); };
        }
        s.pick.presetFunction = -1; // ON_OFF -1 only; the function stays until the picker writes one
        // Position 0 of the layout is the block's heading, so the lines go in from 1. In the
        // conditions block this also puts them above the timer row, which is already there.
        static_cast<QVBoxLayout *>(holder->layout())->insertWidget(1 + (n - 1) % 4, s.controls.row);
        setups.push_back(std::move(s));
    }
    // A single section serves both tabs: it starts on rows 8 to 19, and Refill moves it to rows 24
    // to 31 for the second setpoint.
    lines.AddSection(8, 19, std::move(setups), TDetailText{true, true});
    lines.Refill = [this] { Refill(); };
    // The pick follows the line's ACTIONNR, whichever tab shows it.
    lines.Writing.adjustPick = [](int, TLinePick &p) {
        // Reads the row SelDataSet stands on, so the cursor must already be on the line to be
        // handed over. ACTIONNR 11 gives a plain line request, one line only and permission 54;
        // ACTIONNR 15 gives SelectSetReset, one line only and permission 1.
        const int nr = trv::currentInt(DataModuleKVS->SelDataSet, QStringLiteral("ACTIONNR"));
        p.request = nr >= 12 ? TPickRequest::SelectSetReset : TPickRequest::Line;
        p.options.SelectOneLine = nr == 7 || nr == 11 || nr == 15;
        p.selPermission = nr >= 4 && nr <= 11 ? 54 : 1;
    };

    // Tests: the sensor's own Reset ("sluiten"), Set ("openen"), Status, Toggle.
    rectTestButtons = named<QWidget>(rectBody, QStringLiteral("rectTestButtons"));
    auto *tl = new QHBoxLayout(rectTestButtons);
    tl->setContentsMargins(0, 0, 0, 0);
    const struct {
        TTestWord word;
        const char *caption, *hint;
    } tests[] = {{TTestWord::Reset, "R", "Stuur 'sluiten'"}, {TTestWord::Set, "S", "Stuur 'openen'"},
                 {TTestWord::Status, "?", "Vraag de toestand van de module op"}, {TTestWord::Toggle, "T", "Toggle"}};
    for (const auto &t : tests) {
        QPushButton *b = TestButton(rectTestButtons, t.word, QLatin1String(t.hint), true);
        b->setText(QLatin1String(t.caption));
        b->setFixedWidth(32);
        tl->addWidget(b);
    }
    tl->addStretch();
    v->addWidget(rectTestButtons);
    v->addStretch();
}

QWidget *TframeANQ::buildSetpoint()
{
    auto *row = named<QWidget>(rectBody, QStringLiteral("rectSetpoint"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *gbSet = named<QGroupBox>(row, QStringLiteral("gbSetpunt"));
    gbSet->setTitle(QStringLiteral("Setpunt"));
    auto *g = new QGridLayout(gbSet);
    btntbSetpMin = button(gbSet, QStringLiteral("btntbSetpMin"), QStringLiteral("-"));
    btntbSetpPlus = button(gbSet, QStringLiteral("btntbSetpPlus"), QStringLiteral("+"));
    btntbSetpMin->setFixedWidth(28);
    btntbSetpPlus->setFixedWidth(28);
    tbSetpunt = named<QSlider>(gbSet, QStringLiteral("tbSetpunt"));
    tbSetpunt->setOrientation(Qt::Horizontal);
    tbSetpunt->setRange(0, 100);
    lblSetpVal = label(gbSet, QStringLiteral("lblSetpVal"));
    g->addWidget(btntbSetpMin, 0, 0);
    g->addWidget(tbSetpunt, 0, 1);
    g->addWidget(btntbSetpPlus, 0, 2);
    g->addWidget(lblSetpVal, 1, 1);
    // The first callback only writes the text, the second stores and sends. Which setpoint is
    // meant is settled in storeSetpoint, by the tab open at that moment.
    setpointBar = new TSettingTrackBar(
        tbSetpunt, Loading, [this](int value) { lblSetpVal->setText(QStringLiteral("Windsnelheid %1 km/u.").arg(km(value))); },
        [this](int value) { storeSetpoint(value); }, btntbSetpMin, btntbSetpPlus);
    h->addWidget(gbSet, 1);

    auto *gbAsked = named<QGroupBox>(row, QStringLiteral("gbAsked"));
    gbAsked->setTitle(QStringLiteral("Gemeten"));
    auto *a = new QGridLayout(gbAsked);
    tbAsked = named<QSlider>(gbAsked, QStringLiteral("tbAsked"));
    tbAsked->setOrientation(Qt::Horizontal);
    tbAsked->setRange(0, 100);
    // Closed to the user: the bar shows a reading and gets its value from ProcessValue.
    tbAsked->setEnabled(false);
    lblAskedVal = label(gbAsked, QStringLiteral("lblAskedVal"), QStringLiteral("Gemeten windsnelheid 0 km/u."));
    // The slider reports only a changed value, so a second reading of the same speed neither
    // rewrites the text nor asks for the states again.
    connect(tbAsked, &QSlider::valueChanged, this, [this](int value) {
        lblAskedVal->setText(QStringLiteral("Gemeten windsnelheid ") + km(value) + QStringLiteral(" km/u."));
        if (!Loading)
            AskCondition();
    });
    imgSetp1HI = label(gbAsked, QStringLiteral("imgSetp1HI"), QStringLiteral("> Setp. 1"));
    imgSetp2HI = label(gbAsked, QStringLiteral("imgSetp2HI"), QStringLiteral("> Setp. 2"));
    for (QLabel *l : {imgSetp1HI, imgSetp2HI}) {
        l->setStyleSheet(QStringLiteral("color: white; background: #C0392B; padding: 1px 4px;"));
        l->hide();
    }
    btnAskValue = button(gbAsked, QStringLiteral("btnAskValue"), QStringLiteral("Gemeten waarde?"));
    btnUseValue = button(gbAsked, QStringLiteral("btnUseValue"), QStringLiteral("Gebruik gemeten waarde"));
    live = new TLiveState(gbAsked, {lblAskedVal});
    lblLiveState = live->Label();
    // This only sends the question. The answer comes later through the listener of CreateTheForm,
    // and ProcessValue then tells the live state that it was answered.
    connect(btnAskValue, &QPushButton::clicked, this, [this] {
        live->Ask(page, QStringLiteral("btnAskValueClick"), [] { RequiredLink().SendDS(kValueRequest, true, 0); });
    });
    connect(btnUseValue, &QPushButton::clicked, this, [this] {
        // Without an answer the bar's value is no reading (nor one of
        // another member's): nothing becomes the setpoint.
        if (!Measured) {
            trv::prompts().message(TLiveState::NoReadingText());
            return;
        }
        // Both sliders run from 0 to 100 in the same unit, so the reading is taken over without
        // conversion.
        tbSetpunt->setValue(tbAsked->value());
    });
    a->addWidget(tbAsked, 0, 0, 1, 2);
    a->addWidget(lblAskedVal, 1, 0, 1, 2);
    a->addWidget(imgSetp1HI, 2, 0);
    a->addWidget(imgSetp2HI, 2, 1);
    a->addWidget(btnAskValue, 3, 0);
    a->addWidget(btnUseValue, 3, 1);
    a->addWidget(lblLiveState, 4, 0, 1, 2);
    h->addWidget(gbAsked, 1);
    return row;
}

QWidget *TframeANQ::buildSection(int firstLine, QLabel *&caption, QPushButton *&insert, const QString &insertName)
{
    auto *gb = named<QGroupBox>(rectBody, QStringLiteral("gbSection%1").arg(firstLine < 5 ? 1 : 2));
    auto *l = new QVBoxLayout(gb);
    l->setSpacing(2);
    auto *row = new QHBoxLayout;
    caption = label(gb, QStringLiteral("lblSection%1").arg(firstLine < 5 ? 1 : 2));
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    insert = button(gb, insertName, QStringLiteral("+"), kInsertHint);
    insert->setFixedWidth(28);
    row->addWidget(caption);
    row->addWidget(insert);
    row->addStretch();
    l->addLayout(row);
    const int blockStart = firstLine - 1;
    connect(insert, &QPushButton::clicked, this, [this, blockStart] { insertInBlock(blockStart); });
    return gb;
}

QWidget *TframeANQ::buildConditions()
{
    auto *gb = named<QGroupBox>(rectBody, QStringLiteral("rectConditions"));
    rectConditions = gb;
    auto *l = new QVBoxLayout(gb);
    l->setSpacing(2);
    auto *row = new QHBoxLayout;
    QLabel *caption = label(gb, QStringLiteral("lblConditions"), QStringLiteral("Autom. openen bij:"));
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    imgInsertAnd = button(gb, QStringLiteral("imgInsertAnd"), QStringLiteral("+"), kInsertHint);
    imgInsertAnd->setFixedWidth(28);
    row->addWidget(caption);
    row->addWidget(imgInsertAnd);
    row->addStretch();
    l->addLayout(row);
    connect(imgInsertAnd, &QPushButton::clicked, this, [this] {
        // The conditions are in use before the picker opens.
        SetMemberFlag(page, QStringLiteral("PARAM1"), true, QStringLiteral("Refill"));
        insertInBlock(8);
    });
    cbparameter1 = checkBox(gb, QStringLiteral("cbparameter1"), QStringLiteral("Param1 - voorwaardes gebruiken"));
    // Stays hidden; Refill still keeps it in step with PARAM1.
    cbparameter1->hide();

    // The timer and the AND figure under the four condition lines.
    auto *timer = new QHBoxLayout;
    timer->addWidget(label(gb, QStringLiteral("lblTimer"), QStringLiteral("Timer")));
    Button2 = button(gb, QStringLiteral("Button2"), QStringLiteral("-"));
    Button1 = button(gb, QStringLiteral("Button1"), QStringLiteral("+"));
    Button1->setFixedWidth(28);
    Button2->setFixedWidth(28);
    tbTimerVal = named<QSlider>(gb, QStringLiteral("tbTimerVal"));
    tbTimerVal->setOrientation(Qt::Horizontal);
    // Starts at 1, so the slider cannot store a timer of 0; Refill passes the same 1 as the
    // default when it reads MODINFO5.
    tbTimerVal->setRange(1, 255);
    lblTimerVal = label(gb, QStringLiteral("lblTimerVal"));
    lblTimerVal->setMinimumWidth(60);
    timer->addWidget(Button2);
    timer->addWidget(tbTimerVal, 1);
    timer->addWidget(Button1);
    timer->addWidget(lblTimerVal);
    l->addLayout(timer);
    // Button2 is the minus and Button1 the plus, given in the same order as the two buttons of the
    // setpoint bar.
    timerBar = new TSettingTrackBar(
        tbTimerVal, Loading, [this](int value) { lblTimerVal->setText(ShowTimerText(value, true)); },
        [this](int value) { storeTimer(value); }, Button2, Button1);

    auto *andRow = new QHBoxLayout;
    imgAnd = button(gb, QStringLiteral("imgAnd"), QStringLiteral("AND"), QStringLiteral("Klik op de figuur om de voorwaardes te bekijken"));
    imgAnd->setFixedSize(56, 40);
    andRow->addWidget(imgAnd);
    andRow->addWidget(lamps->imgAndOut);
    andRow->addStretch();
    l->addLayout(andRow);
    QLabel *text = label(gb, QStringLiteral("lblAndText"), QStringLiteral("Klik op de figuur om de status van de voorwaarden te bekijken"));
    text->setWordWrap(true);
    l->addWidget(text);
    connect(imgAnd, &QPushButton::clicked, this, [this] { AskCondition(); });
    for (int k = 1; k <= 4; ++k)
        connect(lamps->imgOO[size_t(k - 1)], &QPushButton::clicked, this, [this, k] { InvertCondition(k); });
    return gb;
}

void TframeANQ::CreateTheForm()
{
    const TLoadingScope loading(Loading);
    cbparameter1->hide();
    DoRefill = false;
    header.lblOrigin->setText(QStringLiteral("WindSensor"));
    tcSetpoints->setCurrentIndex(0);
    // Pairs the module's state word with ANQAskAndIn, the flag AskCondition raises before it asks.
    // The value is kept in ANQAskAndInVal, where ProcessAndIn reads it.
    page.Answer(TAnswerPlaces::ANQAskAndIn, QStringLiteral("ANQAskAndIn"), ANQAskAndIn, [this](const TAnswerWord &w) {
        ANQAskAndInVal = w.lsb;
        ProcessAndIn();
    });
    // The measured value: a Value word of group 14 while this editor is the
    // one shown, taken when the System word right after it names the member
    // shown.
    auto shown = [] { return DataModuleKVS && DataModuleKVS->RetForm == QLatin1String("ANQ"); };
    ListenForReports(page, QStringLiteral("ANQ_ProcessValue"), {TAnswerPlaces::Value},
                     {.active = shown,
                      .word =
                          [this](const TAnswerWord &w) {
                              if (w.group == 14) {
                                  ANQValAd = w.lsb;
                                  // Notes that this report held a speed. Without it, a report with
                                  // words of other groups would make the taken step show the old
                                  // ANQValAd again; the ended step clears it for the next report.
                                  m_speedCame = true;
                              }
                          },
                      .taken =
                          [this](const TModuleAddress &) {
                              // The legacy form shares the key; its member's values are not this editor's.
                              if (m_speedCame && !IsLegacy(trv::currentText(SharedMembers(), QStringLiteral("VERSION"))))
                                  ProcessValue();
                          },
                      .ended = [this] { m_speedCame = false; }});
}

int TframeANQ::tab() const
{
    // Any index but 1, including the -1 of a tab bar without a current tab, counts as the first
    // setpoint.
    return tcSetpoints->currentIndex() == 1 ? 1 : 0;
}

void TframeANQ::ActivateTheForm()
{
    if (!lines.OpenLines())
        return;
    switch (lines.PickerReturned()) {
    // Returns before SetTheTiles, which would select the member afresh and set RetLine back to 1
    // while the picked line still has to be programmed.
    case TPickerReturn::Chosen: pickerReturned(); return;
    case TPickerReturn::Cancelled:
        // The line is as it was; nothing goes to the module, not even a question.
        DoRefill = true;
        // DoRefill is what keeps this refill from calling AskCondition at its end; it is cleared
        // straight afterwards, so that later refills ask again.
        Refill();
        DoRefill = false;
        return;
    case TPickerReturn::None: break;
    }
    SetTheTiles();
}

void TframeANQ::pickerReturned()
{
    // The line and the parameters, once the module has taken the picker's
    // words; the states are not asked until the refill after them. (Not
    // DoRefill: a member chosen in the list meanwhile is shown as any
    // other, not taken for another return from the picker.)
    m_writingPick = true;
    lines.FocusTheLine();
    // The line is focused again after the wait, because the shared cursor can have moved in the
    // meantime and ProgramALine has to find the picked row. If the focus fails, ProgramALine is
    // not called.
    m_return->Wait(kReturnWaitMs)
        .Call([this] { return lines.FocusTheLine() && RequiredLink().ProgramALine(false); }, QStringLiteral("ProgramALine"))
        .Call([] { return RequiredLink().SendParameters(); }, QStringLiteral("SendParameters"));
    auto done = [this] {
        Refill();
        m_writingPick = false;
    };
    // When the sequence cannot start, done is called here instead: m_writingPick left set would
    // hold back AskCondition from then on.
    if (!m_return->Start([done](const TBusSequence::TResult &) { done(); })) {
        trv::logError(page.Where(QStringLiteral("ActivateTheForm")), QStringLiteral("the line could not be programmed"));
        done();
    }
}

void TframeANQ::SetTheTiles()
{
    page.Guard(QStringLiteral("SetTheTiles"), [] { ShowMemberFamily(MemberFilter()); });
    SelectTheMember();
}

void TframeANQ::SelectTheMember()
{
    // The reading belongs to the member shown before, so it is dropped ahead of the selection; the
    // button that takes over the measured value then refuses until a new answer has come.
    Measured = false;
    live->Forget();
    BeginSelectTheMember(page, lines.Lines());
    // Set before the refill, which focuses the line RetLine names.
    RetLine = 1;
    Refill();
}

void TframeANQ::showCaptions()
{
    trv::DataSet *m = SharedMembers();
    tcSetpoints->setTabText(0, SetpointCaption(1, trv::currentInt(m, QStringLiteral("MODINFO1"))));
    tcSetpoints->setTabText(1, SetpointCaption(2, trv::currentInt(m, QStringLiteral("MODINFO2"))));
}

void TframeANQ::Refill()
{
    {
        // The block around this scope is deliberate in effect: Loading is released at its end, and
        // AskCondition after it would return at once if the flag were still set.
        const TLoadingScope loading(Loading);
        const bool first = tab() == 0;
        rectConditions->setVisible(first);
        rectTestButtons->setVisible(first);
        lblSection1->setText(first ? QStringLiteral("Sluiten   (te veel wind)") : QStringLiteral("Meer wind"));
        lblSection2->setText(first ? QStringLiteral("Openen") : QStringLiteral("Minder wind"));
        trv::DataSet *m = SharedMembers();
        // A legacy sensor leaves here before its rows are extended or filled, and the return also
        // skips the question for the states.
        if (IsLegacy(trv::currentText(m, QStringLiteral("VERSION")))) {
            // The older memory layout has a form of its own.
            if (TMainNavigation *nav = TMainNavigation::Instance())
                nav->mANQOldClick();
            return;
        }
        // Runs before FillSections, so that rows it may add are shown in the same refill.
        ExtendANQDataSet(trv::currentText(m, QStringLiteral("MEMBERID")));
        if (first)
            lines.SetSectionRange(0, 8, 19);
        else
            lines.SetSectionRange(0, 24, 31);
        rectInsertNew->hide();
        lines.FillSections();
        std::array<int, 3> used{};
        for (int n = 1; n <= kLines; ++n)
            if (!Line(n).lblDetail->text().isEmpty())
                ++used[size_t((n - 1) / 4)];
        // A block holds four lines, so its plus button disappears at four. The wide button with
        // the hint shows only while the first block is empty.
        imgInsert1->setVisible(used[0] < 4);
        Image5->setVisible(used[1] < 4);
        imgInsertAnd->setVisible(used[2] < 4);
        rectInsertNew->setVisible(used[0] == 0);
        // Left out on the second tab: no condition rows are loaded there, and a count of 0 would
        // clear PARAM1 although the sensor has conditions. The result is kept for
        // conditionDeleted.
        if (first)
            m_param1Changed = SetMemberFlag(page, QStringLiteral("PARAM1"), used[2] > 0, QStringLiteral("Refill"));
        cbparameter1->setChecked(trv::currentInt(m, QStringLiteral("PARAM1")) != 0);
        setpointBar->Load(trv::currentInt(m, first ? QStringLiteral("MODINFO1") : QStringLiteral("MODINFO2")));
        timerBar->Load(trv::currentInt(m, QStringLiteral("MODINFO5"), 1));
        showCaptions();
        header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
        // RetLine can still be 9 to 12 from the first tab; the second tab has eight lines, so such
        // a line is not focused there.
        if (RetLine >= 1 && RetLine <= (first ? kLines : 8))
            lines.FocusTheLine();
        DataModuleKVS->IsDataSetComplete();
    }
    if (!DoRefill && !m_writingPick && !IsLegacy(trv::currentText(SharedMembers(), QStringLiteral("VERSION"))))
        AskCondition();
}

void TframeANQ::insertInBlock(int blockStart)
{
    const int line = FirstFreeLine(blockStart);
    TLinePick pick;
    // The same preset that build gives each line, so a pick started from a plus button leaves the
    // row's function alone in the same way.
    pick.presetFunction = -1;
    lines.InsertALine(line, pick);
}

void TframeANQ::conditionDeleted()
{
    // The delete's refill set PARAM1 from the four condition lines; the
    // module hears of it when it changed, whichever of them went.
    if (m_param1Changed)
        page.Guard(QStringLiteral("DeleteALine"), [] { RequiredLink().SendParameters(); });
}

void TframeANQ::storeSetpoint(int value)
{
    trv::DataSet *m = SharedMembers();
    const QString field = tab() == 0 ? QStringLiteral("MODINFO1") : QStringLiteral("MODINFO2");
    // If the row cannot be written, nothing is sent, so the module does not get a setpoint the
    // table lacks.
    if (!page.Edit(m, QStringLiteral("tbSetpuntChange"), [&] { m->fieldByName(field).setAsInteger(value); }))
        return;
    // The captions and SendSetpoints both read the MODINFO fields back from the row, so they have
    // to follow the edit.
    showCaptions();
    SendSetpoints();
}

void TframeANQ::storeTimer(int value)
{
    trv::DataSet *m = SharedMembers();
    // Sent only after the row has taken the value, as with the setpoints.
    if (page.Edit(m, QStringLiteral("tbTimerValChange"), [&] { m->fieldByName(QStringLiteral("MODINFO5")).setAsInteger(value); }))
        SendTimer();
}

void TframeANQ::SendTimer()
{
    // Takes the value from the bar and not from MODINFO5, so the bar must have been loaded for the
    // member shown, which Refill does.
    page.Guard(QStringLiteral("SendTimer"), [this] { RequiredLink().SendDataSetDetailACT(timerBar->Value(), 0, 2); });
}

void TframeANQ::SendSetpoints()
{
    page.Guard(QStringLiteral("SendSetpoints"), [] {
        trv::DataSet *m = SharedMembers();
        // Both setpoints travel in one call, so the one that did not change is sent again with its
        // stored value.
        RequiredLink().SendDataSetDetailACT(trv::currentInt(m, QStringLiteral("MODINFO1")), trv::currentInt(m, QStringLiteral("MODINFO2")), 4);
    });
}

void TframeANQ::imgProgSectionClick()
{
    // Each sending step before the lines has its own guard, so a failure in one does not stop the
    // next. The timer and both setpoints are sent whichever tab is open, while ProgramLines works
    // on the section range of the tab shown.
    page.Guard(QStringLiteral("imgProgSectionClick"), [] { RequiredLink().SendParameters(); });
    SendTimer();
    SendSetpoints();
    lines.ProgramLines(0);
    Refill();
}

// ---------------------------------------------------------------------------
// Measured value and states

void TframeANQ::ProcessValue()
{
    // The bar's maximum is 100 (50 km/h); its change shows the text and asks the states.
    Measured = true;
    live->Answered();
    // Comes last because a changed value runs the bar's handler at once, and that asks for the
    // states. A reading of 130 is shown as 100; ANQValAd itself keeps 130.
    tbAsked->setValue(std::clamp(ANQValAd, 0, 100));
}

void TframeANQ::AskCondition()
{
    // No question goes out while the page is being filled, during the refill after a cancelled
    // pick, or while a picked line is being written.
    if (Loading || DoRefill || m_writingPick)
        return;
    page.Guard(QStringLiteral("AskCondition"), [this] {
        // Raised before the send, so that a quick answer already finds it. If the send is refused
        // it is cancelled, since a later state word would otherwise pass for the answer to this
        // question.
        ANQAskAndIn = true;
        if (!RequiredLink().SendDS(kStateRequest, false, 0))
            ANQAskAndIn.Cancel();
    });
}

void TframeANQ::ProcessAndIn()
{
    // Bit 0x10 is the mark of setpoint 1 and bit 0x20 that of setpoint 2, so a value of 0x30 shows
    // both. The lamps get the whole value and pick out their own bits.
    imgSetp1HI->setVisible(ANQAskAndInVal & 0x10);
    imgSetp2HI->setVisible(ANQAskAndInVal & 0x20);
    lamps->Show(ANQAskAndInVal);
}

void TframeANQ::InvertCondition(int k)
{
    if (k < 1 || k > 4 || tab() != 0)
        return;
    RetLine = kFirstCondition - 1 + k;
    if (!lines.FocusTheLine())
        return;
    ::InvertCondition(lines.Lines(), lamps->Tag(k) == 1, page.Where(QStringLiteral("InvertCondition")));
    // Asks for the states again, so that the lamps show the condition as the module now sees it.
    AskCondition();
}

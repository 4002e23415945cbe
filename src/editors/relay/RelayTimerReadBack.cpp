/*
 * Asks a relay how long its timer still runs and turns the answers into a text. Ask() starts a bus
 * series with the first question; the answer handlers set up in the constructor put each received
 * value in a hidden label, and CalcTimer() reads those labels back. In minutes the minutes answer
 * leads to AskTimerSeconds(), and the seconds answer closes the series in both units. The two ask
 * flags belong to the editor and are lowered before a new question and after a series that did not
 * complete.
 */
#include "editors/relay/RelayTimerReadBack.h"

#include "actions/LogicBlocks.h"
#include "bus/AskFlag.h"
#include "bus/BusDecoder.h"
#include "bus/TRV_BusConnection.h"
#include "editors/ModuleEditorSteps.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Prefers the link the decoder reports and falls back on dmBusConnection. The result can still be
// null, so both callers test it.
ZavBusConnection *busLink()
{
    return BusDecoder && BusDecoder->Link() ? BusDecoder->Link() : dmBusConnection;
}

} // namespace

// Keeps references to the page and both flags, and the answer handlers capture this object, so
// none of them may go while answers are still routed.
TRelayTimerReadBack::TRelayTimerReadBack(TEditorPage &page, QWidget *parent, TAskFlag &askSeconds, TAskFlag &askMinutes,
                                         QCheckBox *minutesBox, TQuestions questions)
    : QObject(parent), m_page(page), m_sec(askSeconds), m_min(askMinutes), m_minutesBox(minutesBox),
      m_q(std::move(questions)), m_seq(page.ClassName() + QStringLiteral(".btnAskTimerClick"), nullptr)
{
    // The question is the member's shown when "?" was pressed: its answers
    // are shown only while that member is, and ask nothing of another.
    m_seq.ForMember(TBusSequence::TMemberUse::Asks);
    using namespace trv::ui;
    row = named<QWidget>(parent, QStringLiteral("rectTimerResult"));
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    btnAskTimer = button(row, QStringLiteral("btnAskTimer"), QStringLiteral("?"), QStringLiteral("Vraag de toestand van de timer op."));
    btnAskTimer->setFixedWidth(32);
    lblTimerResult = label(row, QStringLiteral("lblTimerResult"));
    aiTimer = named<QProgressBar>(row, QStringLiteral("aiTimer"));
    aiTimer->setRange(0, 0); // running while shown
    aiTimer->setTextVisible(false);
    aiTimer->setFixedWidth(60);
    aiTimer->hide();
    // These labels are the store of the raw answers, not just display: CalcTimer() converts their
    // text with toInt(), so they must hold bare numbers.
    lblAskTimeSec = label(row, QStringLiteral("lblAskTimeSec"), QStringLiteral("0"));
    lblAskTimeMin = label(row, QStringLiteral("lblAskTimeMin"), QStringLiteral("0"));
    lblAskTimeSec->hide();
    lblAskTimeMin->hide();
    l->addWidget(btnAskTimer);
    l->addWidget(lblTimerResult);
    l->addWidget(aiTimer);
    l->addWidget(lblAskTimeSec);
    l->addWidget(lblAskTimeMin);
    l->addStretch();
    connect(btnAskTimer, &QPushButton::clicked, this, [this] { Ask(); });

    // The seconds stand before the minutes in the decoder's order, so the
    // minutes answer, which sets the seconds flag, is not taken twice.
    page.Answer(m_q.secondsPlace, m_q.secondsName, m_sec, [this](const TAnswerWord &w) {
        if (!m_seq.StillOnItsMember())
            return;
        lblAskTimeSec->setText(QString::number(w.lsb));
        // Reads the seconds label filled just above; in minutes the other label was filled by the
        // earlier answer.
        CalcTimer();
        m_seq.Answered();
    });
    page.Answer(m_q.minutesPlace, m_q.minutesName, m_min, [this](const TAnswerWord &w) {
        if (!m_seq.StillOnItsMember())
            return;
        lblAskTimeMin->setText(QString::number(w.lsb));
        m_seq.Answered(); // now waiting for the seconds
        AskTimerSeconds();
    });
}

// Clears the old state, then lines up one sending step and one wait per expected answer: one in
// seconds, two in minutes. A press while a series runs is ignored, so the flags of that series
// stay as they are.
void TRelayTimerReadBack::Ask()
{
    if (m_seq.Running())
        return;
    const bool inMinutes = m_minutesBox && m_minutesBox->isChecked();
    if ((inMinutes ? m_q.minutesRequest() : m_q.secondsRequest()) <= 0) {
        // A relay the module has no question for: nothing is asked, no flag waits.
        trv::logError(m_page.Where(QStringLiteral("btnAskTimerClick")), QStringLiteral("no timer question for this relay"));
        return;
    }
    lblTimerResult->show();
    aiTimer->show();
    btnAskTimer->setEnabled(false);
    lblAskTimeSec->setText(QStringLiteral("0"));
    lblAskTimeMin->setText(QStringLiteral("0"));
    // Both flags go down before one is raised, so a flag left from an earlier question cannot take
    // an answer to this one.
    logic::CancelFlags({&m_sec, &m_min});
    // The unit is fixed here and captured by value, so the question sent and the waits below agree
    // even if the box changes later.
    const bool minutes = m_minutesBox && m_minutesBox->isChecked();
    m_seq.Call(
        [this, minutes] {
            ZavBusConnection *link = busLink();
            if (!link)
                return false;
            if (minutes) {
                // The flag is raised before the request leaves, so the answer finds it up.
                m_min = true;
                return link->SendDS(m_q.minutesRequest(), true, 0);
            }
            m_sec = true;
            return link->SendDS(m_q.secondsRequest(), true, 0);
        },
        QStringLiteral("question"));
    m_seq.AwaitAnswer(TAskFlag::AnswerWindowMs, minutes ? QStringLiteral("minutes") : QStringLiteral("seconds"));
    if (minutes)
        m_seq.AwaitAnswer(TAskFlag::AnswerWindowMs, QStringLiteral("seconds"));
    // When the series does not start, the same clean-up as in finished() is done here; otherwise
    // "?" could stay disabled.
    if (!m_seq.Start([this](const TBusSequence::TResult &r) { finished(r); })) {
        trv::logError(m_page.Where(QStringLiteral("btnAskTimerClick")), QStringLiteral("no bus link for the question"));
        logic::CancelFlags({&m_sec, &m_min});
        stopIndicator();
    }
}

// Each early exit cancels the series, which would otherwise wait out its window for an answer to a
// question that never left.
void TRelayTimerReadBack::AskTimerSeconds()
{
    if (!m_minutesBox || !m_minutesBox->isChecked()) {
        // Switched to seconds meanwhile: no further question.
        m_seq.Cancel();
        return;
    }
    ZavBusConnection *link = busLink();
    if (!link) {
        trv::logError(m_page.Where(QStringLiteral("AskTimerSeconds")), QStringLiteral("no bus link for the seconds question"));
        m_seq.Cancel();
        return;
    }
    // The seconds question leaves right after the minutes answer is handled.
    m_sec.Ask();
    // m_sec is already up and the request number filled in before PendingRequestOn marks it as
    // waiting.
    link->PendingRequest = m_q.secondsRequest();
    link->PendingRequestOn = true;
}

void TRelayTimerReadBack::CalcTimer()
{
    const bool minutes = m_minutesBox && m_minutesBox->isChecked();
    lblTimerResult->setText(TimerResult(lblAskTimeSec->text().toInt(), lblAskTimeMin->text().toInt(), minutes,
                                        lblTimerResult->text()));
}

// The seconds are tested first: seconds 0 means an idle timer, whatever the minutes say. Seconds
// 25 with minutes 3 is 60 × 2 + 25 = 145 s, shown as "2:25". Seconds 40 with minutes 0 keeps the
// shown text in minutes, but gives "40 sec" in seconds.
QString TRelayTimerReadBack::TimerResult(int seconds, int minutes, bool inMinutes, const QString &shown)
{
    if (seconds == 0)
        return QStringLiteral("Timer is niet actief");
    if (inMinutes) {
        if (minutes == 0)
            return shown;
        return logic::MinutesLeftText(minutes, seconds);
    }
    return QString::number(seconds) + QStringLiteral(" sec");
}

// Ends the series for every outcome. lblTimerResult is left alone, so after a silence the previous
// result stays visible.
void TRelayTimerReadBack::finished(const TBusSequence::TResult &r)
{
    if (r.end != TBusSequence::TEnd::Completed)
        logic::CancelFlags({&m_sec, &m_min}); // a late answer is no longer ours
    stopIndicator();
}

void TRelayTimerReadBack::stopIndicator()
{
    aiTimer->hide();
    btnAskTimer->setEnabled(true);
}

// minutesBox must not be null here, since the text callback and the connection use it untested;
// the read-back itself does accept null. The read-back object is a child of gbTimer and goes with
// it.
TRelayTimerBox BuildRelayTimerBox(QWidget *owner, TEditorPage &page, const bool &loading, QCheckBox *minutesBox,
                                  std::function<void(int)> commit, TAskFlag &askSeconds, TAskFlag &askMinutes,
                                  TRelayTimerReadBack::TQuestions questions)
{
    using namespace trv::ui;
    TRelayTimerBox b;
    b.gbTimer = named<QGroupBox>(owner, QStringLiteral("gbTimer"));
    b.gbTimer->setTitle(QStringLiteral("Timer"));
    auto *tl = new QVBoxLayout(b.gbTimer);
    auto *tr = new QHBoxLayout;
    b.tbTimerVal = named<QSlider>(b.gbTimer, QStringLiteral("tbTimerVal"),
                                  QStringLiteral("Stel de timer voor deze module in  (in minuten of seconden)"));
    b.tbTimerVal->setOrientation(Qt::Horizontal);
    b.tbTimerVal->setRange(1, 255);
    b.tbTimerVal->setSingleStep(1);
    b.tbTimerVal->setPageStep(10);
    b.lblTimerVal = label(b.gbTimer, QStringLiteral("lblTimerVal"));
    b.lblTimerVal->setMinimumWidth(90);
    tr->addWidget(b.tbTimerVal, 1);
    tr->addWidget(b.lblTimerVal);
    tl->addLayout(tr);
    // The label pointer is copied out because b is a local returned by value; a callback holding a
    // reference to b would dangle.
    QLabel *text = b.lblTimerVal;
    b.timerBar = new TSettingTrackBar(
        b.tbTimerVal, loading,
        [text, minutesBox](int value) { text->setText(ShowTimerText(value, minutesBox->isChecked(), QStringLiteral(" minuten"))); },
        std::move(commit));
    // The unit box rewrites the text on every change, also while filling.
    TSettingTrackBar *bar = b.timerBar;
    // The bar is the context object of this connection, so the connection ends when the bar is
    // destroyed.
    QObject::connect(minutesBox, &QCheckBox::toggled, bar, [bar] { bar->ShowText(); });
    b.timer = new TRelayTimerReadBack(page, b.gbTimer, askSeconds, askMinutes, minutesBox, std::move(questions));
    tl->addWidget(b.timer->row);
    return b;
}

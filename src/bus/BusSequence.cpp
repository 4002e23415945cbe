/*
 * Runs queued bus steps from the window thread's event loop. Start binds the link and member and
 * joins the page's queue; begin connects the link's signals and runSteps works through the steps
 * until one has to wait. The waiting step stays at the front of m_steps until timerDone or
 * Answered removes it and resumes the loop. Endings pass through finish, which lists held-back
 * work, calls back and hands the page to the next series; the destructor leaves the page without a
 * call back. TBusHeardWatch separately compares words written with words given back.
 */
#include "bus/BusSequence.h"

#include "bus/TRV_BusConnection.h"
#include "platform/core/Clock.h"
#include "platform/log/Log.h"

#include <QHash>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace {

// The series of one page: the first runs, the others wait their turn.
// While a series that ended calls back, the page is handed over: a series
// started then waits until the call back has returned.
struct PageQueue {
    // The map's key is just an address to look up; this guarded pointer tells whether the widget
    // still exists before it is enabled again.
    QPointer<QWidget> page;
    // Taken when the first series joins and restored when the queue runs empty, so a page that was
    // disabled beforehand stays disabled.
    bool wasEnabled = true;
    bool handingOver = false;
    std::deque<QPointer<TBusSequence>> series;
};

QHash<QWidget *, PageQueue> &pageQueues()
{
    static QHash<QWidget *, PageQueue> q;
    return q;
}

// An unnamed step is told by kind and position: the third step, a call, reads "call 3".
QString stepText(const QString &kind, const QString &name, int index)
{
    return name.isEmpty() ? QStringLiteral("%1 %2").arg(kind).arg(index) : name;
}

} // namespace

TBusSequence::TBusSequence(const QString &name, QWidget *page, ZavBusConnection *link, QObject *parent)
    : QObject(parent), m_name(name), m_page(page), m_givenLink(link)
{
    m_timer = new trv::Timer(this);
    m_timer->setSingleShot(true);
    // One timer serves both Wait and AwaitAnswer; timerDone tells them apart by the step at the
    // front of m_steps.
    m_timer->onTimeout = [this] { timerDone(); };
}

TBusSequence::~TBusSequence()
{
    // No call back: the owner is going. The page's next series gets its turn.
    m_finished = nullptr;
    if (m_state != State::Idle) {
        m_state = State::Idle;
        m_timer->stop();
        QObject::disconnect(m_sentConn);
    QObject::disconnect(m_heardConn);
        QWidget *key = m_pageKey;
        m_pageKey = nullptr;
        // The queue's QPointer to this object is not null yet while this destructor runs, so the
        // entry has to be taken out by hand; handOver's sweep of null entries would miss it.
        leavePage(key);
        handOver(key);
    }
}

bool TBusSequence::refuseWhileRunning(const char *what)
{
    if (m_state == State::Idle)
        return false;
    trv::logError(m_name, QStringLiteral("a step (%1) is not added to a series that runs").arg(QLatin1String(what)));
    return true;
}

TBusSequence &TBusSequence::Batch(std::vector<TBusWord> words, const QString &stepName)
{
    if (!refuseWhileRunning("batch"))
        m_steps.push_back(Step{Step::Batch, std::move(words), 0, {}, stepName, QString(), false, false});
    return *this;
}

TBusSequence &TBusSequence::Wait(int ms)
{
    if (!refuseWhileRunning("wait"))
        m_steps.push_back(Step{Step::Wait, {}, std::max(0, ms), {}, QString(), QString(), false, false});
    return *this;
}

TBusSequence &TBusSequence::Call(std::function<bool()> step, const QString &stepName)
{
    if (!refuseWhileRunning("call"))
        m_steps.push_back(Step{Step::Call, {}, 0, std::move(step), stepName, QString(), false, false});
    return *this;
}

TBusSequence &TBusSequence::AwaitAnswer(int timeoutMs, const QString &stepName)
{
    if (!refuseWhileRunning("answer"))
        m_steps.push_back(Step{Step::Answer, {}, std::max(0, timeoutMs), {}, stepName, QString(), false, false});
    return *this;
}

// Stored as a Call step with its member already set, which is why the binding in Start passes over
// it and it runs whichever member is shown.
TBusSequence &TBusSequence::Program(const QString &memberId, std::function<bool()> step, const QString &stepName)
{
    if (!refuseWhileRunning("program")) {
        m_steps.push_back(Step{Step::Call, {}, 0, std::move(step), stepName, memberId, true, false});
    }
    return *this;
}

TBusSequence &TBusSequence::ForMember(TMemberUse use)
{
    if (!refuseWhileRunning("member")) {
        m_bound = true;
        m_use = use;
    }
    return *this;
}

// Empty stands for no link, no data, no current member or an exception. A bound series compares it
// with its own member, so each of these counts as the member having left.
QString TBusSequence::currentMember() const
{
    IBusData *data = m_link ? m_link->busData() : nullptr;
    try {
        const std::optional<TBusMember> m = data ? data->CurrentMember() : std::nullopt;
        return m ? m->MemberID : QString();
    } catch (const std::exception &e) {
        trv::logException(m_name + QStringLiteral("/CurrentMember"), e);
    }
    return QString();
}

bool TBusSequence::StillOnItsMember()
{
    if (m_state == State::Idle || m_member.isEmpty() || currentMember() == m_member)
        return true;
    m_timer->stop();
    // During a wait the timer's object name carries the text of the answer step, empty for a plain
    // pause. No held-back step is passed, so this ending lists nothing to synchronise. The
    // finished callback runs inside this call.
    finish(TEnd::MemberLeft, m_state == State::Waiting ? m_timer->objectName() : QString());
    return false;
}

bool TBusSequence::Start(TFinished finished)
{
    if (m_state != State::Idle) {
        trv::logError(m_name, QStringLiteral("the series runs already; not started again"));
        return false;
    }
    // The default link is looked up at each Start, so a series may be built before the link
    // exists.
    m_link = m_givenLink ? m_givenLink : dmBusConnection;
    if (!m_link) {
        trv::logError(m_name, QStringLiteral("no bus link; the series is not started"));
        return false;
    }
    m_member.clear();
    if (m_bound) {
        m_member = currentMember();
        if (m_member.isEmpty())
            trv::logError(m_name, QStringLiteral("no member shown: the series addresses whichever is current"));
        for (Step &s : m_steps)
            if (s.kind == Step::Call && s.member.isEmpty() && !m_member.isEmpty()) {
                s.member = m_member;
                s.followsShown = true;
                s.programs = m_use == TMemberUse::Programs;
            }
    }
    m_finished = std::move(finished);
    m_result = TResult();
    // Counted now, because runSteps takes steps off the queue as it goes.
    m_result.steps = int(m_steps.size());
    m_cancel = false;
    // An answer that came before this Start must not satisfy the first AwaitAnswer of the new run.
    m_answered = false;
    m_state = State::Queued;
    if (m_page) {
        m_pageKey = m_page.data();
        PageQueue &q = pageQueues()[m_pageKey];
        // During a hand-over the page is still disabled by the series that just ended. Reading
        // isEnabled then would store false over the original state, and the page would stay
        // disabled after the last series.
        if (q.series.empty() && !q.handingOver) {
            q.page = m_page;
            q.wasEnabled = m_page->isEnabled();
            m_page->setEnabled(false);
        }
        q.series.push_back(this);
        if (q.series.size() > 1 || q.handingOver) {
            trv::logInfo(m_name + QStringLiteral(": waits for the series running on its page"));
            return true;
        }
    }
    // Steps run at once, up to the first wait. A series without waits is finished, callback
    // included, before Start returns.
    begin();
    return true;
}

void TBusSequence::begin()
{
    m_state = State::Running;
    if (m_link) {
        m_sentConn = connect(m_link, &ZavBusConnection::wordSent, this, &TBusSequence::record);
        // Words already on their way are given back first and are not this series' own. With 2
        // outstanding, the third word heard is the first one counted.
        m_heardBefore = m_link->unheardCount();
        m_heardConn = connect(m_link, &ZavBusConnection::wordHeard, this, &TBusSequence::heard);
    }
    runSteps();
}

void TBusSequence::heard()
{
    if (m_heardBefore > 0)
        --m_heardBefore;
    else
        ++m_result.heard;
}

void TBusSequence::record(quint8 lsb, quint8 msb)
{
    // Words written while no step runs, for example by other code during a wait, are not part of
    // the series' result.
    if (m_inStep)
        m_result.sent.push_back(TBusWord{lsb, msb});
}

void TBusSequence::runSteps()
{
    if (m_running)
        return; // the loop below goes on
    m_running = true;
    // The finished callback or a step may destroy this object; the guard keeps the loop from
    // touching members afterwards.
    QPointer<TBusSequence> self(this);
    while (self && m_state == State::Running) {
        // Ending calls back, and the call back may start the series again:
        // the loop's condition decides.
        if (m_cancel) {
            finish(TEnd::Cancelled, QString());
            continue;
        }
        // Tested after m_cancel, so a Cancel during the last step still reports Cancelled rather
        // than Completed.
        if (m_steps.empty()) {
            finish(TEnd::Completed, QString());
            continue;
        }
        const int index = m_result.stepsDone + 1;
        // Taken out of the queue before it runs: finish clears m_steps, while the step's words,
        // function and member are still in use.
        Step s = std::move(m_steps.front());
        m_steps.pop_front();
        if (s.kind == Step::Wait || s.kind == Step::Answer) {
            if (s.kind == Step::Answer && m_answered) {
                // The answer came during an earlier wait.
                m_answered = false;
                ++m_result.stepsDone;
                continue;
            }
            m_state = State::Waiting;
            m_timer->setObjectName(s.kind == Step::Answer ? stepText(QStringLiteral("answer"), s.name, index)
                                                          : QString());
            m_timer->setInterval(s.ms);
            m_timer->start();
            // Timer and answer handlers look at the front step to learn what is being waited for,
            // so it goes back there.
            m_steps.push_front(std::move(s)); // taken when the wait ends
            break;
        }
        // A step that ended the series ends the loop, unless its call back
        // started the series again.
        if (runStep(s) && self)
            ++m_result.stepsDone;
    }
    if (self)
        m_running = false;
}

// Runs one Batch or Call step and returns true when it succeeded and the series still runs. On
// failure it calls finish itself, passing the step along where it may have to be listed to
// synchronise.
bool TBusSequence::runStep(const Step &s)
{
    const int index = m_result.stepsDone + 1;
    const QString step = stepText(s.kind == Step::Batch ? QStringLiteral("batch") : QStringLiteral("call"), s.name, index);
    if (!m_link || !m_link->linkOpen()) {
        finish(TEnd::LinkFailed, step, &s);
        return false;
    }
    // A step of the member's series reads what the editor shows: with
    // another member shown it would write that one's settings.
    if (s.followsShown && currentMember() != s.member) {
        finish(TEnd::MemberLeft, step, &s);
        return false;
    }
    QPointer<TBusSequence> self(this);
    bool ok = true;
    m_inStep = true;
    // The step addresses its member, whichever is shown by now.
    std::optional<ZavBusConnection::TMemberScope> scope;
    // Held in an optional so that it can be released before finish; otherwise the callback, and
    // the next series on the page, would run while the link still addresses this step's member.
    if (!s.member.isEmpty())
        scope.emplace(m_link.data(), s.member);
    if (s.kind == Step::Batch) {
        // All or nothing was decided above; a write error stops the batch.
        for (const TBusWord &w : s.words)
            if (!m_link->SendData(w.Lsb, w.Msb, false)) {
                ok = false;
                break;
            }
    } else {
        try {
            ok = s.call ? s.call() : true;
        } catch (const std::exception &e) {
            trv::logException(m_name + QLatin1Char('/') + step, e);
            if (self) {
                m_inStep = false;
                scope.reset();
                finish(TEnd::StepFailed, step);
            }
            return false;
        }
    }
    if (!self)
        return false;
    // Asked before the scope is released, since the refusal is known to the scope alone.
    const bool refused = scope && scope->Refused();
    scope.reset();
    m_inStep = false;
    // The entries are running totals: parts that send 3 and then 2 words give 3 and 5. If 4 words
    // came back, partsHeard is 1.
    if (ok && m_link && m_link->linkOpen())
        m_result.partEnds.push_back(int(m_result.sent.size()));
    if (!ok) {
        // A batch fails when a word cannot be written, so it counts as a link failure even if the
        // link still reports open. A failed call on an open link is MemberLeft when the scope
        // refused it, otherwise StepFailed.
        const bool down = !m_link || !m_link->linkOpen() || s.kind == Step::Batch;
        if (down)
            finish(TEnd::LinkFailed, step, &s);
        else if (refused)
            finish(TEnd::MemberLeft, step, &s);
        else
            finish(TEnd::StepFailed, step);
        return false;
    }
    // A step may end its own series, for example through StillOnItsMember; the state is then Idle
    // and the step is not counted as done.
    return m_state == State::Running;
}

void TBusSequence::timerDone()
{
    if (m_state != State::Waiting)
        return;
    Step s = std::move(m_steps.front());
    m_steps.pop_front();
    if (s.kind == Step::Answer) {
        // An answer step that runs out of time is not counted in stepsDone, while an elapsed pause
        // is.
        finish(TEnd::TimedOut, m_timer->objectName());
        return;
    }
    ++m_result.stepsDone;
    m_state = State::Running;
    runSteps();
}

void TBusSequence::Answered()
{
    // Outside an answer wait the flag remains for the next AwaitAnswer, which then passes without
    // waiting. Several early answers count as one.
    m_answered = true;
    if (m_state != State::Waiting || m_steps.empty() || m_steps.front().kind != Step::Answer)
        return;
    m_timer->stop();
    m_steps.pop_front();
    // This answer is used up here; left set, it would also satisfy a later AwaitAnswer.
    m_answered = false;
    ++m_result.stepsDone;
    m_state = State::Running;
    runSteps();
}

void TBusSequence::Cancel()
{
    switch (m_state) {
    case State::Idle:
        return;
    case State::Running:
        m_cancel = true; // after the step that runs now
        return;
    case State::Queued:
    case State::Waiting:
        // No step is on the stack in these states, so the series can end immediately. Cancelled
        // steps are not listed to synchronise.
        m_timer->stop();
        finish(TEnd::Cancelled, QString());
        return;
    }
}

// Batch words are handed to the link one by one, other steps list their member when they program
// it. Waits, answers and asking steps leave nothing behind. Exceptions are logged here so that
// finish still calls back and frees the page.
void TBusSequence::listHeldBack(const Step &s)
{
    if (!m_link)
        return;
    try {
        if (s.kind == Step::Batch) {
            for (const TBusWord &w : s.words)
                m_link->QueueHeldWord(w);
        } else if (s.programs && !s.member.isEmpty()) {
            TBusMember m;
            m.MemberID = s.member;
            m_link->QueueForSynchronisation(m);
        }
    } catch (const std::exception &e) {
        trv::logException(m_name + QStringLiteral("/ToSync"), e);
    }
}

void TBusSequence::finish(TEnd end, const QString &step, const Step *heldBack)
{
    if (m_state == State::Idle)
        return;
    // Set first, so that a second finish returns at once and the callback may call Start on this
    // same series.
    m_state = State::Idle;
    m_inStep = false;
    m_timer->stop();
    QObject::disconnect(m_sentConn);
    QObject::disconnect(m_heardConn);
    // What the module did not get waits on the to-synchronise list: every
    // step a down network link kept back, and the member a step could no
    // longer reach.
    if (m_link && ((end == TEnd::LinkFailed && !m_link->tcpConnected()) || end == TEnd::MemberLeft)) {
        if (heldBack)
            listHeldBack(*heldBack);
        if (end == TEnd::LinkFailed)
            for (const Step &s : m_steps)
                listHeldBack(s);
    }
    m_steps.clear();
    m_result.end = end;
    m_result.step = step;
    switch (end) {
    case TEnd::LinkFailed:
        trv::logError(m_name + QLatin1Char('/') + step, QStringLiteral("the bus link is down; the series stops"));
        break;
    case TEnd::StepFailed:
        trv::logError(m_name + QLatin1Char('/') + step, QStringLiteral("the step failed; the series stops"));
        break;
    case TEnd::TimedOut:
        trv::logError(m_name + QLatin1Char('/') + step, QStringLiteral("no answer in time; the series stops"));
        break;
    case TEnd::MemberLeft: {
        const bool listed = heldBack && heldBack->programs;
        const QString text = QStringLiteral("another member is shown: the rest of the series for member %1 is not sent%2")
                                 .arg(heldBack ? heldBack->member : m_member,
                                      listed ? QStringLiteral(" and the member waits on the to-synchronise list") : QString());
        trv::logError(m_name + QLatin1Char('/') + step, text);
        if (m_link && m_link->BusMonitorLine)
            m_link->BusMonitorLine(m_name + QStringLiteral(": ") + text);
        break;
    }
    default:
        break;
    }
    // The callback may destroy this series or start it again, which resets the members, so it
    // works on local copies.
    const TResult result = m_result;
    const TFinished finished = std::move(m_finished);
    m_finished = nullptr;
    QWidget *key = m_pageKey;
    m_pageKey = nullptr;
    // Has to come before the callback: it marks the page as handing over, so a series the callback
    // starts there queues up instead of running ahead of those already waiting.
    leavePage(key);
    if (finished) {
        try {
            finished(result);
        } catch (const std::exception &e) {
            trv::logException(m_name + QStringLiteral("/Finished"), e);
        }
    }
    // This series may be gone now; the page's next one starts.
    handOver(key);
}

void TBusSequence::leavePage(QWidget *key)
{
    if (!key)
        return;
    auto it = pageQueues().find(key);
    if (it == pageQueues().end())
        return;
    auto &q = it->series;
    auto me = std::find(q.begin(), q.end(), QPointer<TBusSequence>(this));
    if (me != q.end())
        q.erase(me);
    it->handingOver = true;
}

// Static, because the series that ended may already have been destroyed by its callback. It works
// from the page key alone.
void TBusSequence::handOver(QWidget *key)
{
    if (!key)
        return;
    auto it = pageQueues().find(key);
    if (it == pageQueues().end())
        return;
    it->handingOver = false;
    auto &q = it->series;
    q.erase(std::remove_if(q.begin(), q.end(), [](const QPointer<TBusSequence> &p) { return p.isNull(); }), q.end());
    // The page is enabled again only when nobody waits, so it does not flicker between consecutive
    // series.
    if (q.empty()) {
        if (it->page)
            it->page->setEnabled(it->wasEnabled);
        pageQueues().erase(it);
        return;
    }
    QPointer<TBusSequence> next = q.front();
    // The front may be running already, when the series that left was one waiting behind it. It
    // must not begin a second time.
    if (next && next->m_state == State::Queued)
        next->begin();
}

// ---------------------------------------------------------------------------
// TBusHeardWatch

namespace {

// A programming step starts with the module's Program word (240 + group).
bool startsStep(const TBusWord &w)
{
    return w.Msb >= 240;
}

} // namespace

TBusHeardWatch *TBusHeardWatch::Start(ZavBusConnection *link)
{
    if (!link)
        link = dmBusConnection;
    if (!link || !link->linkOpen())
        return nullptr;
    return new TBusHeardWatch(link);
}

// The link is the parent, so the watch goes with it. Words are recorded from here on, which is why
// the watch has to exist before the first one is written.
TBusHeardWatch::TBusHeardWatch(ZavBusConnection *link) : QObject(link), m_link(link)
{
    m_heardBefore = link->unheardCount();
    connect(link, &ZavBusConnection::wordSent, this,
            [this](quint8 lsb, quint8 msb) { m_written.push_back(TBusWord{lsb, msb}); });
    connect(link, &ZavBusConnection::wordHeard, this, [this] { heard(); });
    connect(link, &ZavBusConnection::linkClosed, this, [this] { closed(); });
    m_deadline = new trv::Timer(this);
    m_deadline->setSingleShot(true);
    m_deadline->onTimeout = [this] { end(); };
}

void TBusHeardWatch::Follow(TBusHeardWatch *watch, std::function<void(int heardSteps, int steps)> lost)
{
    if (!watch)
        return;
    watch->m_lost = std::move(lost);
    // Set before the checks below, since closed does nothing for a watch that is not followed.
    watch->m_following = true;
    // Closed while the words were written, or all back already.
    if (!watch->m_link || !watch->m_link->linkOpen())
        watch->closed();
    else if (watch->m_heard >= int(watch->m_written.size()))
        watch->end();
    else
        watch->m_deadline->start(kFollowMs);
}

void TBusHeardWatch::Drop(TBusHeardWatch *watch)
{
    if (watch)
        watch->end();
}

int TBusHeardWatch::Steps() const
{
    return int(std::count_if(m_written.begin(), m_written.end(), startsStep));
}

int TBusHeardWatch::HeardSteps() const
{
    // A step is back when its Program word and the two words after it are.
    int n = 0;
    // With Program words at positions 0 and 3 and 4 words heard, position 0 counts because words 0
    // to 2 are back; position 3 would need 6. The result is 1.
    for (int i = 0; i + 2 < m_heard && i < int(m_written.size()); ++i)
        n += startsStep(m_written[size_t(i)]) ? 1 : 0;
    return n;
}

void TBusHeardWatch::heard()
{
    if (m_heardBefore > 0) {
        --m_heardBefore;
        return;
    }
    ++m_heard;
    // Before Follow, having heard everything written so far is no end, as more words may still be
    // written.
    if (m_following && m_heard >= int(m_written.size()))
        end();
}

void TBusHeardWatch::closed()
{
    if (!m_following) {
        // Still being written: Follow finds the link closed.
        return;
    }
    if (m_heard < int(m_written.size())) {
        // Every module a step of which did not come back whole waits on
        // the to-synchronise list (listed once, by its Program word).
        int stepStart = -1;
        // Example: Program words at 0 and 3, 6 words written and 4 heard. Word 4 is the first one
        // missing, so the step at 3 is queued; the one at 0 came back whole. Clearing stepStart
        // keeps word 5 from queueing it again, and words before the first Program word belong to
        // no step.
        for (int i = 0; i < int(m_written.size()); ++i) {
            if (startsStep(m_written[size_t(i)]))
                stepStart = i;
            if (stepStart >= 0 && i >= m_heard && m_link) {
                m_link->QueueHeldWord(m_written[size_t(stepStart)]);
                stepStart = -1;
            }
        }
        trv::logError(QStringLiteral("TBusHeardWatch.Follow"),
                      QStringLiteral("the bus link went down before the bus gave back %1 of %2 words")
                          .arg(int(m_written.size()) - m_heard)
                          .arg(m_written.size()));
        // Runs before end, which clears m_lost.
        if (m_lost)
            m_lost(HeardSteps(), Steps());
    }
    end();
}

// Reached from the link's signals and the deadline's own callback, so deletion waits for the event
// loop. Disconnecting first keeps further words from reaching a finished watch. Callers must not
// use their pointer after Follow or Drop.
void TBusHeardWatch::end()
{
    m_following = false;
    m_lost = nullptr;
    m_deadline->stop();
    if (m_link)
        disconnect(m_link, nullptr, this, nullptr);
    deleteLater();
}

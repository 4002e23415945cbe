#pragma once
// A series of bus steps run on the window thread without blocking it: the
// long write series of the editors and dialogs (a line every 900 ms, a word
// every 200 ms, a question and its answer), in place of sleeps and nested
// event loops.
//
// Steps, queued before Start:
//   Batch(words)      words fixed now, sent whole and in order at their turn
//                     (never split: none goes out when the link is down)
//   Wait(ms)          a pause on trv::Timer (a ManualClock runs it in no
//                     wall time); the window handles events meanwhile
//   Call(step)        runs a function, typically a builder of the bus link
//                     (ProgramALine, SendParameters ...); false = failed
//   AwaitAnswer(ms)   waits until Answered() is called (by the answer's
//                     handler) or the time-out passes
//   Program(id, step) a Call step that programs the member id: while it
//                     runs the link's builders address that member, even
//                     when the installer has chosen another one meanwhile
//
// A series made ForMember() belongs to the member current at Start. Its
// Call steps read what the editor shows, so each runs only while that
// member is still the current one, addressed to it; once the installer has
// chosen another member the series ends MemberLeft before the step (in the
// log and on the bus monitor) and, when it programs, its member is listed
// to synchronise: the module missed part of what its rows hold. Batch
// words and Program steps name their member already and go on regardless.
// An answer that comes after the installer chose another member is not
// shown in that member's editor: its handler asks StillOnItsMember().
// A line builder inside a Program step that finds only another member's
// lines sends nothing and ends the series MemberLeft as well.
//
// A programming step (Program, or a step of a ForMember(Programs) series)
// that a down link keeps back lists its member to synchronise, and so does
// a held-back Batch word with MSB >= 240, exactly as the word sent while
// the network link is down would have: an edit made offline reaches the
// module later, whatever path it takes.
//
//   seq.Batch(ZavBusConnection::ProgramStepWords(m, 0, 0, 5))
//      .Wait(900)
//      .Call([] { return dmBusConnection->SendDS(3, false, 0); })
//      .AwaitAnswer(2000)
//      .Start([this](const TBusSequence::TResult &r) { ... r.end, r.sent ... });
//
// Its result also says which parts the bus gave back (partsHeard): a link
// takes words before they go out, and the break is found a few parts later.
//
// The series ends at its last step, at Cancel(), at a step that fails, at a
// link that is down (checked before every step; a link that drops during a
// wait is found at the next step) and at an answer's time-out. The finished
// callback then says how it ended and which words went out (every word the
// link wrote while a step ran, also those of Call steps). The page given is
// disabled while the series runs (and while others wait behind it) and
// enabled again afterwards. On one page one series runs at a time: a series
// started while another runs there waits for it and starts when it ends;
// they never interleave. Destroying a series cancels it without calling
// back. Window thread only.
#include "bus/BusFraming.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QWidget;
class ZavBusConnection;
namespace trv {
class Timer;
}

class TBusSequence : public QObject {
    Q_OBJECT
public:
    enum class TEnd {
        Completed,  // every step ran
        Cancelled,  // Cancel() was called
        LinkFailed, // the link was down before a step or a word could not be written
        StepFailed, // a Call step returned false or threw (link still open)
        TimedOut,   // no Answered() within an AwaitAnswer's time
        MemberLeft, // a step found another member's lines in view; not sent
    };
    // What a ForMember series does with its member.
    enum class TMemberUse {
        Programs, // writes into the module: listed to synchronise when held back
        Asks,     // only asks and tests: addressed, never listed
    };
    struct TResult {
        TEnd end = TEnd::Completed;
        std::vector<TBusWord> sent; // what went out, in order
        int stepsDone = 0;          // steps that ran to their end
        int steps = 0;              // steps queued
        QString step;               // the name of the step it ended on (not for Completed)
        // Words the link writes have only reached the bus once the bus gives
        // them back. heard: the words of the series given back before it
        // ended; partEnds: for each part (a Batch, Call or Program step that
        // ran to its end with the link still open) how many words had gone
        // out by its end.
        int heard = 0;
        std::vector<int> partEnds;
        bool linkFailed() const { return end == TEnd::LinkFailed; }
        // The parts, from the first, whose every word the bus gave back:
        // what a broken series tells the installer it got through.
        int partsHeard() const
        {
            int n = 0;
            for (int e : partEnds) {
                if (e > heard)
                    break;
                ++n;
            }
            return n;
        }
    };
    using TFinished = std::function<void(const TResult &)>;

    // name: the report place ("TframeSWC.btnProgramClick"); page: disabled
    // while the series runs (may be null); link: nullptr = dmBusConnection
    // at Start.
    explicit TBusSequence(const QString &name, QWidget *page = nullptr, ZavBusConnection *link = nullptr,
                          QObject *parent = nullptr);
    ~TBusSequence() override;

    // Queue steps; refused (logged) while the series runs or waits its turn.
    TBusSequence &Batch(std::vector<TBusWord> words, const QString &stepName = QString());
    TBusSequence &Wait(int ms);
    TBusSequence &Call(std::function<bool()> step, const QString &stepName = QString());
    TBusSequence &AwaitAnswer(int timeoutMs, const QString &stepName = QString());
    TBusSequence &Program(const QString &memberId, std::function<bool()> step, const QString &stepName = QString());
    // Every later Start binds the series to the member current then (kept
    // for the series' life). Refused while it runs.
    TBusSequence &ForMember(TMemberUse use = TMemberUse::Programs);
    // The member the running series belongs to; empty when none.
    const QString &Member() const { return m_member; }
    // For an answer handler while the series waits: true when the series
    // belongs to no member or its member is still the one shown; otherwise
    // the series ends MemberLeft (logged, on the bus monitor) and the answer
    // is not that member's to show.
    bool StillOnItsMember();

    // Starts the queued steps (or queues the series behind the one running
    // on its page). False when it runs already or has no link.
    bool Start(TFinished finished = TFinished());
    // Ends the series after the step running now; the callback gets Cancelled.
    void Cancel();
    // The answer an AwaitAnswer waits for has come.
    void Answered();

    // Started and not ended (also while waiting behind another on the page).
    bool Running() const { return m_state != State::Idle; }
    // Waiting for the series before it on the same page.
    bool Queued() const { return m_state == State::Queued; }
    const QString &Name() const { return m_name; }

private:
    struct Step {
        enum Kind { Batch, Wait, Call, Answer } kind;
        std::vector<TBusWord> words;
        int ms = 0;
        std::function<bool()> call;
        QString name;
        QString member;        // the member the step addresses; empty: the current one
        bool programs = false; // listed to synchronise when held back
        bool followsShown = false; // runs only while its member is the one shown
    };
    enum class State { Idle, Queued, Running, Waiting };

    bool refuseWhileRunning(const char *what);
    void begin();
    void runSteps();
    bool runStep(const Step &s);
    void timerDone();
    void finish(TEnd end, const QString &step, const Step *heldBack = nullptr);
    void listHeldBack(const Step &s);
    QString currentMember() const;
    void record(quint8 lsb, quint8 msb);
    void heard();
    void leavePage(QWidget *key);
    static void handOver(QWidget *key);

    QString m_name;
    QPointer<QWidget> m_page;
    QPointer<ZavBusConnection> m_link;
    ZavBusConnection *m_givenLink = nullptr;
    trv::Timer *m_timer = nullptr;
    std::deque<Step> m_steps;
    TFinished m_finished;
    TResult m_result;
    State m_state = State::Idle;
    bool m_inStep = false;
    bool m_cancel = false;
    bool m_answered = false;
    bool m_running = false; // inside runSteps
    QWidget *m_pageKey = nullptr; // the page this series is queued on
    QMetaObject::Connection m_sentConn, m_heardConn;
    int m_heardBefore = 0; // words written before the series that the bus has still to give back
    bool m_bound = false;
    TMemberUse m_use = TMemberUse::Programs;
    QString m_member;
};

// Words written at once (a section of a module, in one click) have only
// reached the bus once the bus gives them back: the link takes them all
// straight away, and a link that breaks right after loses what it still
// held. Made before the words are written, the watch counts them and
// those given back; Follow, after the writing, waits for the rest. When
// the link closes first, the modules whose programming steps were not
// given back whole are listed to synchronise and lost runs with the steps
// that did come back and the steps written. The watch ends itself when
// all came back, when the link closed, or kFollowMs after Follow with the
// link still open (a bus interface that gives nothing back is no break).
//
//   TBusHeardWatch *watch = TBusHeardWatch::Start();   // null without a link
//   ... the section's words ...
//   TBusHeardWatch::Follow(watch, [](int heard, int steps) { ... tell ... });
//   (or TBusHeardWatch::Drop(watch) when the writing told a break itself)
//
// Window thread only.
class TBusHeardWatch : public QObject {
public:
    static constexpr int kFollowMs = 5000;
    // A watch on the open link (nullptr = dmBusConnection); null when none.
    static TBusHeardWatch *Start(ZavBusConnection *link = nullptr);
    // Hands the watch its end (watch may be null: nothing to follow).
    static void Follow(TBusHeardWatch *watch, std::function<void(int heardSteps, int steps)> lost);
    // Ends the watch unfollowed: the writer found the break itself.
    static void Drop(TBusHeardWatch *watch);
    // Programming steps written since Start, and those the bus gave back whole.
    int Steps() const;
    int HeardSteps() const;

private:
    explicit TBusHeardWatch(ZavBusConnection *link);
    void heard();
    void closed();
    void end();

    QPointer<ZavBusConnection> m_link;
    std::vector<TBusWord> m_written;
    int m_heard = 0;
    int m_heardBefore = 0;
    bool m_following = false;
    std::function<void(int, int)> m_lost;
    trv::Timer *m_deadline = nullptr;
};

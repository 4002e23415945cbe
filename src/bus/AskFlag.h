#pragma once
// Ask flags and their ledger.
//
// An editor (or the main window) sets an ask flag just before it sends a
// question (or just after); the receive decoder takes the flag when the
// answering System word arrives, stores the answer byte and calls the
// asker. An answer carries no sign of the question it answers, so a flag
// left set would take the answer to somebody else's later question. Hence:
//   - a flag set more than 2 s ago is stale: it reads as clear and takes
//     nothing (the module did not answer in time);
//   - when a question goes out on the bus (ZavBusConnection::SendDS,
//     SendMiscSelect and the decoder's chained requests), every flag still
//     set from before the previous question is cleared: its answer no longer
//     comes first, and the next answer in its groups within its 2 s is taken
//     for that question and skipped, so neither question gets the other's
//     answer (a question whose module stays silent then costs the next one
//     its answer, a time-out, never a wrong value);
//   - a flag that goes while waiting (its editor closed) has its answer
//     skipped the same way.
// Answers later than 2 s after their question cannot be told from an answer
// to a newer question; they are taken by a flag that waits then.
//
// A question is asked of the member shown, and its answer is shown for the
// member shown: a flag asked while one member was shown takes no answer
// once the installer has chosen another (the selection list stays usable
// while a question waits), so one member's answer never lands in another
// member's editor or rows.
//
// A flag's mask names the words its answer comes in: System words of the
// groups in its low half (Group), Readout words of the groups in its high
// half (ReadoutGroup; the keypad answers in four Readout words). A late
// answer is skipped only in the words of the mask of the flag that asked,
// so a mask that misses the words its answer comes in lets that answer be
// taken for the next question; an empty mask is refused.
//
// A module answers in Readout words of its own group. A flag asked while a
// member is shown whose group its Readout half holds takes Readout words
// of that group only, until it is asked again: another module's Readout
// words (a read-out elsewhere, a module that reports) are not its answer.
// Within the group it takes the words of the member's module: once a Select
// word on the bus (a question of someone else) names another address of
// the group, the group's Readout words are that module's answer, until a
// question goes out again or a Select word names the member's address.
//
// An answer of several words taken one by one (the clock's time: six
// Readout words) names its length: the flag stays set until it has taken
// that many, each word taken opening the next word's window, and a late
// answer of it is skipped whole (the words it still owed).
//
//   SWCAskTimSec = true;                    // or SWCAskTimSec.Ask()
//   dmBusConnection->SendDS(10, true, 0);
//   ... the decoder: if (SWCAskTimSec.Take()) { value = lsb; CalcTimer(); }
//
// Window thread only.
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class TAskLedger;

class TAskFlag {
public:
    static constexpr int AnswerWindowMs = 2000;
    // The groups of the System word that answers, as a mask (bit g: group g).
    static constexpr std::uint32_t Group(int g) { return 1u << g; }
    // The groups of the Readout words that answer (bit 16 + g: group g).
    static constexpr std::uint32_t ReadoutGroup(int g) { return 1u << (16 + g); }
    static constexpr std::uint32_t AnyReadoutGroup = 0xFFFF0000u;

    // words: how many words one answer has, each taken (1 and more).
    explicit TAskFlag(std::uint32_t groups = Group(15), int words = 1);
    // A copy holds the state only; it belongs to no ledger.
    TAskFlag(const TAskFlag &other);
    TAskFlag &operator=(const TAskFlag &) = delete;
    ~TAskFlag();

    // Sets the flag: a question is asked (or about to be).
    void Ask();
    // Clears the flag; a question that went out and may still be answered
    // has that answer skipped.
    void Cancel();
    // true: Ask(), false: Cancel().
    TAskFlag &operator=(bool on);

    // Set and not stale.
    bool IsSet() const;
    operator bool() const { return IsSet(); }

    // For the decoder: clears the flag and returns true when it is set, not
    // stale, and the word being decoded is not a skipped late answer.
    bool Take();

    std::uint32_t Groups() const { return m_groups; }
    // The words this question is answered in: Groups(), its Readout half
    // narrowed to the group of the member asked.
    std::uint32_t AskedGroups() const { return m_asked; }
    // Whether the word being decoded is one of those (a word of another
    // function than System and Readout always is).
    bool InItsWords() const;
    int Words() const { return m_words; }
    bool Attached() const { return m_ledger != nullptr; }

private:
    friend class TAskLedger;
    bool stale() const;

    TAskLedger *m_ledger = nullptr;
    std::uint32_t m_groups;
    std::uint32_t m_asked;    // m_groups narrowed to the asked member's Readout group
    int m_words = 1;          // the words of one answer
    int m_left = 1;           // the words of this answer still to come
    bool m_on = false;
    qint64 m_at = 0;          // when it was set, on trv::clock()
    quint64 m_question = 0;   // the ledger's question count then
    QString m_member;         // the member shown when it was asked
    int m_address = -1;       // the bus address of that member's module (-1: any)
};

// The flags of one decoder and the questions sent: which flags went stale,
// which answers are skipped.
class TAskLedger {
public:
    TAskLedger() = default;
    TAskLedger(const TAskLedger &) = delete;
    TAskLedger &operator=(const TAskLedger &) = delete;
    ~TAskLedger();

    void Attach(TAskFlag &flag);
    void Detach(TAskFlag &flag);
    bool Holds(const TAskFlag *flag) const;

    // A question went out on the bus.
    void QuestionSent();
    // The decoder hands a System word of this group to the flags: when it is
    // the answer to a question whose flag was cleared, no flag takes it.
    void BeginAnswer(int group);
    // The same for the first Readout word of an answer of several words.
    void BeginReadoutAnswer(int group);
    void EndAnswer()
    {
        m_skipping = false;
        m_word = 0;
        m_wordGroup = -1;
    }
    bool SkippingFor(std::uint32_t groups) const;

    quint64 Questions() const { return m_questions; }
    // The member shown now (set by the decoder; none: flags follow no member).
    std::function<QString()> MemberShown;
    // Its bus group; -1 (or none set) when no member is shown.
    std::function<int()> GroupShown;
    // Its bus address; -1 (or none set) when no member is shown.
    std::function<int()> AddressShown;
    // The decoder saw a Select word naming the module at group.address:
    // the group's Readout words after it are that module's.
    void SelectSeen(int group, int address);
    // Late answers still to be skipped (expired ones not counted).
    int PendingSkips() const;

private:
    friend class TAskFlag;
    // A flag cleared while its answer may still come.
    void dropped(const TAskFlag &flag);
    QString memberShown() const;
    int groupShown() const;
    int addressShown() const;
    void addSkip(std::uint32_t groups, qint64 until, int words = 1);
    void beginAnswer(std::uint32_t word, const QString &what);

    struct Skip {
        std::uint32_t groups;
        qint64 until;
        int words = 1; // the words of the late answer still to pass over
    };
    std::vector<TAskFlag *> m_flags;
    std::deque<Skip> m_skips;
    quint64 m_questions = 0;
    bool m_skipping = false;
    std::uint32_t m_word = 0; // the mask bit of the word being decoded (0: none of an answer)
    int m_wordGroup = -1;     // the group of the Readout word being decoded
    std::array<int, 16> m_selected = filledSelected(); // per group: the address last selected (-1: none since the question)
    static std::array<int, 16> filledSelected()
    {
        std::array<int, 16> a;
        a.fill(-1);
        return a;
    }
};

// Clears the ledger's skipping state when a decoded word is done.
class TAnswerScope {
public:
    enum Kind { System, Readout };
    TAnswerScope(TAskLedger &ledger, int group, Kind kind = System) : m_l(ledger)
    {
        if (kind == Readout)
            m_l.BeginReadoutAnswer(group);
        else
            m_l.BeginAnswer(group);
    }
    ~TAnswerScope() { m_l.EndAnswer(); }
    TAnswerScope(const TAnswerScope &) = delete;
    TAnswerScope &operator=(const TAnswerScope &) = delete;

private:
    TAskLedger &m_l;
};

#include "bus/AskFlag.h"

#include "platform/core/Clock.h"
#include "platform/log/Log.h"

#include <QString>
#include <algorithm>

TAskFlag::TAskFlag(std::uint32_t groups, int words)
    : m_groups(groups), m_asked(groups), m_words(std::max(1, words)), m_left(m_words)
{
    // A flag with no words to be answered in could never have a late
    // answer skipped: it would take another question's answer.
    if (!groups) {
        trv::logError(QStringLiteral("TAskFlag"), QStringLiteral("an ask flag without the words of its answer takes group 15"));
        m_groups = m_asked = Group(15);
    }
}

TAskFlag::TAskFlag(const TAskFlag &other)
    : m_groups(other.m_groups), m_asked(other.m_asked), m_words(other.m_words), m_left(other.m_left), m_on(other.m_on), m_at(other.m_at),
      m_question(other.m_question), m_member(other.m_member), m_address(other.m_address)
{
}

TAskFlag::~TAskFlag()
{
    if (m_ledger) {
        m_ledger->dropped(*this);
        m_ledger->Detach(*this);
    }
}

bool TAskFlag::stale() const
{
    return trv::clock().elapsedMs() - m_at > AnswerWindowMs;
}

void TAskFlag::Ask()
{
    // Asked again while the answer to the question before may still come:
    // that answer is skipped, this question takes the one after it.
    if (m_ledger)
        m_ledger->dropped(*this);
    m_on = true;
    m_left = m_words;
    m_at = trv::clock().elapsedMs();
    m_question = m_ledger ? m_ledger->m_questions : 0;
    m_member = m_ledger ? m_ledger->memberShown() : QString();
    // Its module answers in Readout words of its own group.
    m_asked = m_groups;
    m_address = -1;
    const int g = m_ledger ? m_ledger->groupShown() : -1;
    if (g >= 0 && g <= 15 && (m_groups & ReadoutGroup(g))) {
        m_asked = (m_groups & ~AnyReadoutGroup) | ReadoutGroup(g);
        m_address = m_ledger->addressShown();
    }
}

bool TAskFlag::InItsWords() const
{
    const std::uint32_t word = m_ledger ? m_ledger->m_word : 0;
    if (!(word & AnyReadoutGroup))
        return true;
    if (!(word & m_asked))
        return false;
    // Of its group, the words of its module only.
    const int g = m_ledger->m_wordGroup;
    const int selected = g >= 0 && g <= 15 ? m_ledger->m_selected[size_t(g)] : -1;
    return m_address < 0 || selected < 0 || selected == m_address;
}

void TAskFlag::Cancel()
{
    if (m_ledger)
        m_ledger->dropped(*this);
    m_on = false;
}

TAskFlag &TAskFlag::operator=(bool on)
{
    if (on)
        Ask();
    else
        Cancel();
    return *this;
}

bool TAskFlag::IsSet() const
{
    return m_on && !stale();
}

bool TAskFlag::Take()
{
    if (!IsSet()) {
        m_on = false; // stale: gone for good
        return false;
    }
    if (!InItsWords())
        return false; // another module's Readout word
    if (m_ledger && m_ledger->SkippingFor(m_asked))
        return false; // the late answer to an earlier question
    if (!m_member.isEmpty() && m_ledger && m_ledger->memberShown() != m_member) {
        // Asked of a member no longer shown: its answer is not the shown one's.
        trv::logInfo(QStringLiteral("An answer for member %1 came after another member was chosen; it is not taken").arg(m_member));
        m_on = false;
        m_left = m_words;
        return false;
    }
    if (--m_left > 0) {
        // More words of this answer follow; the next has its own window.
        m_at = trv::clock().elapsedMs();
        return true;
    }
    m_on = false;
    m_left = m_words;
    return true;
}

// ---------------------------------------------------------------------------

int TAskLedger::groupShown() const
{
    if (!GroupShown)
        return -1;
    try {
        return GroupShown();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAskLedger.GroupShown"), e);
    }
    return -1;
}

int TAskLedger::addressShown() const
{
    if (!AddressShown)
        return -1;
    try {
        return AddressShown();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAskLedger.AddressShown"), e);
    }
    return -1;
}

void TAskLedger::SelectSeen(int group, int address)
{
    if (group >= 0 && group <= 15)
        m_selected[size_t(group)] = address;
}

QString TAskLedger::memberShown() const
{
    if (!MemberShown)
        return QString();
    try {
        return MemberShown();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAskLedger.MemberShown"), e);
    }
    return QString();
}

TAskLedger::~TAskLedger()
{
    for (TAskFlag *f : m_flags)
        f->m_ledger = nullptr;
}

void TAskLedger::Attach(TAskFlag &flag)
{
    if (flag.m_ledger == this)
        return;
    if (flag.m_ledger)
        flag.m_ledger->Detach(flag);
    flag.m_ledger = this;
    m_flags.push_back(&flag);
}

void TAskLedger::Detach(TAskFlag &flag)
{
    m_flags.erase(std::remove(m_flags.begin(), m_flags.end(), &flag), m_flags.end());
    if (flag.m_ledger == this)
        flag.m_ledger = nullptr;
}

bool TAskLedger::Holds(const TAskFlag *flag) const
{
    return std::find(m_flags.begin(), m_flags.end(), flag) != m_flags.end();
}

void TAskLedger::addSkip(std::uint32_t groups, qint64 until, int words)
{
    m_skips.push_back(Skip{groups, until, std::max(1, words)});
}

void TAskLedger::dropped(const TAskFlag &flag)
{
    // Only a question that went out can still be answered.
    if (flag.IsSet() && flag.m_question < m_questions)
        addSkip(flag.m_asked, flag.m_at + TAskFlag::AnswerWindowMs, flag.m_left);
}

void TAskLedger::QuestionSent()
{
    ++m_questions;
    // Its own Select word (the bus echoes it) names the module that answers.
    m_selected.fill(-1);
    std::vector<quint64> skipped; // one skip per earlier question
    for (TAskFlag *f : m_flags) {
        if (!f->IsSet() || f->m_question + 1 >= m_questions)
            continue;
        f->m_on = false;
        trv::logInfo(QStringLiteral("TMainform.TranslateData: an ask flag waited in vain; a new question was asked"));
        if (std::find(skipped.begin(), skipped.end(), f->m_question) == skipped.end()) {
            skipped.push_back(f->m_question);
            addSkip(f->m_asked, f->m_at + TAskFlag::AnswerWindowMs, f->m_left);
        }
    }
}

void TAskLedger::BeginAnswer(int group)
{
    const bool valid = group >= 0 && group <= 15;
    beginAnswer(valid ? TAskFlag::Group(group) : 0, QStringLiteral("group %1").arg(group));
}

void TAskLedger::BeginReadoutAnswer(int group)
{
    const bool valid = group >= 0 && group <= 15;
    beginAnswer(valid ? TAskFlag::ReadoutGroup(group) : 0, QStringLiteral("Readout words of group %1").arg(group));
    m_wordGroup = valid ? group : -1;
}

void TAskLedger::beginAnswer(std::uint32_t word, const QString &what)
{
    m_word = word;
    m_wordGroup = -1;
    m_skipping = false;
    const qint64 now = trv::clock().elapsedMs();
    m_skips.erase(std::remove_if(m_skips.begin(), m_skips.end(), [now](const Skip &s) { return s.until < now; }),
                  m_skips.end());
    if (!word)
        return;
    for (auto it = m_skips.begin(); it != m_skips.end(); ++it) {
        if (it->groups & word) {
            // The late answer's last word ends its skip; one before it
            // leaves the skip for the next, within the same window.
            if (--it->words <= 0)
                m_skips.erase(it);
            else
                it->until = now + TAskFlag::AnswerWindowMs;
            m_skipping = true;
            trv::logInfo(QStringLiteral("TMainform.TranslateData: a late answer in %1 is not taken").arg(what));
            return;
        }
    }
}

bool TAskLedger::SkippingFor(std::uint32_t groups) const
{
    return m_skipping && (groups & m_word);
}

int TAskLedger::PendingSkips() const
{
    const qint64 now = trv::clock().elapsedMs();
    return int(std::count_if(m_skips.begin(), m_skips.end(), [now](const Skip &s) { return s.until >= now; }));
}

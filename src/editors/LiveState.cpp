/*
 * Tells the installer whether an editor's values are current, by following a question to the
 * module until an answer, a timeout or a closed link. Ask starts the answer window and sends,
 * Answered ends it, and a timeout or a lost link writes the reason in the label. Each of these
 * paths ends in changed, which informs the owner through an optional callback.
 */
#include "editors/LiveState.h"

#include "bus/AskFlag.h"
#include "bus/TRV_BusConnection.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/EditorPage.h"

#include <QLabel>

TLiveState::TLiveState(QWidget *owner, std::vector<QWidget *> values) : QObject(owner), m_values(std::move(values))
{
    m_label = trv::ui::label(owner, QStringLiteral("lblLiveState"));
    m_label->setWordWrap(true);
    m_label->hide();
    m_noAnswer = new trv::Timer(this);
    m_noAnswer->setObjectName(QStringLiteral("tiNoAnswer"));
    m_noAnswer->setSingleShot(true);
    m_noAnswer->setInterval(TAskFlag::AnswerWindowMs);
    m_noAnswer->onTimeout = [this] { show(NoAnswerText(), false); };
    if (dmBusConnection)
        connect(dmBusConnection, &ZavBusConnection::linkClosed, this, [this] {
            // The timer is stopped first; otherwise the no-answer text would later replace the
            // stale one.
            m_noAnswer->stop();
            show(StaleText(), true);
        });
}

void TLiveState::Ask(const TEditorPage &page, const QString &where, const std::function<void()> &send)
{
    if (!dmBusConnection || !dmBusConnection->linkOpen()) {
        trv::logInfo(page.Where(where) + QStringLiteral(": no bus link, the question is not sent"));
        m_noAnswer->stop();
        show(NotAskedText(), true);
        return;
    }
    m_label->hide();
    // Started before sending, so an answer that comes in while send runs can already stop the
    // timer.
    m_noAnswer->start();
    // A question the link would not take waits for no answer.
    if (!page.Guard(where, send))
        m_noAnswer->stop();
    changed();
}

void TLiveState::Answered()
{
    m_noAnswer->stop();
    m_label->hide();
    for (QWidget *w : m_values)
        w->setEnabled(true);
    changed();
}

void TLiveState::Forget()
{
    m_noAnswer->stop();
    // With the link closed, greyed values and the label stay as they are, because Answered would
    // present old values as current.
    if (dmBusConnection && dmBusConnection->linkOpen())
        Answered();
    else
        changed();
}

bool TLiveState::Waiting() const
{
    return m_noAnswer->isActive();
}

QString TLiveState::NoReadingText()
{
    return dmBusConnection && dmBusConnection->linkOpen() ? QStringLiteral("De module antwoordt niet") : NotAskedText();
}

void TLiveState::show(const QString &text, bool stale)
{
    m_label->setText(trv::promptText(text));
    m_label->show();
    // Old values are greyed; values that only missed one answer stay.
    if (stale)
        for (QWidget *w : m_values)
            w->setEnabled(false);
    changed();
}

void TLiveState::changed()
{
    if (Changed)
        Changed();
}

#pragma once
// The line under a module editor's live values (what the module reported:
// a temperature, a preset, a measured level): what is wrong with them.
// The bus link going greys the values and says that they are old; a
// question asked without a link is not sent and says so; one the module
// leaves unanswered for the ask flags' window (2 s) says so. A report or an
// answer hides the line and shows the values current again. Made by the
// editor (its owner), which puts Label() into its layout; window thread.
//
//   live = new TLiveState(box, {lblMesTemp, lblHeatTemp});
//   layout->addWidget(live->Label());
//   live->Ask(page, QStringLiteral("imgbtnRefreshClick"), [] { dmBusConnection->SendStatus(true); });
//   ... in the report's handler: live->Answered();
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QWidget;
class TEditorPage;

namespace trv {
class Timer;
}

class TLiveState : public QObject {
public:
    TLiveState(QWidget *owner, std::vector<QWidget *> values);
    QLabel *Label() const { return m_label; }
    // Sends the question (send, guarded by the page) when the link is open
    // and waits for its answer; otherwise says that it was not sent.
    void Ask(const TEditorPage &page, const QString &where, const std::function<void()> &send);
    // An answer or a report of the member shown came.
    void Answered();
    // Another member is shown: the wait for the last one's answer ends, and
    // with the link open nothing is wrong yet.
    void Forget();
    // A question is out and its answer window still open.
    bool Waiting() const;
    // Runs after every change of the line (an editor that words its own
    // values around the wait follows it).
    std::function<void()> Changed;

    static QString StaleText() { return QStringLiteral("Geen busverbinding: de getoonde toestand is niet meer actueel."); }
    static QString NotAskedText() { return QStringLiteral("Geen busverbinding: de vraag werd niet naar de module gestuurd."); }
    static QString NoAnswerText() { return QStringLiteral("De module gaf geen antwoord."); }
    // Said when a measured value is to be used and none came: without a
    // link the module was not even asked.
    static QString NoReadingText();

private:
    void show(const QString &text, bool stale);
    void changed();
    QLabel *m_label = nullptr;
    trv::Timer *m_noAnswer = nullptr;
    std::vector<QWidget *> m_values;
};

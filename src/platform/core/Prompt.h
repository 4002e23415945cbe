#pragma once
// Every modal message, question and file choice goes through one prompt
// service, so that tests can answer them and nothing waits for a person.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace trv {

enum class PromptKind { Information, Warning, Error, Confirmation };

enum class PromptButton { None = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8, Abort = 16, Retry = 32, Ignore = 64 };

class PromptService {
public:
    virtual ~PromptService() = default;
    // A message with an OK button.
    virtual void message(const QString &text, PromptKind kind = PromptKind::Information) = 0;
    // Yes/No question; true for Yes.
    virtual bool confirm(const QString &text) = 0;
    // A question with a set of buttons (PromptButton flags); returns the one chosen.
    virtual PromptButton question(const QString &text, int buttons, PromptKind kind = PromptKind::Confirmation) = 0;
    // The same with one of the buttons preselected (the one Enter chooses),
    // for a question whose careless answer would lose data. A service that
    // cannot preselect asks as question() does.
    virtual PromptButton ask(const QString &text, int buttons, PromptButton preselected,
                             PromptKind kind = PromptKind::Confirmation)
    {
        (void)preselected;
        return question(text, buttons, kind);
    }
    // File pickers; an empty result means cancelled.
    virtual QString openFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString saveFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString chooseFolder(const QString &caption, const QString &folder) = 0;
    // A line of text; ok false when cancelled.
    virtual QString inputText(const QString &caption, const QString &label, const QString &value, bool *ok) = 0;
};

// The service in use (a QMessageBox-based one unless replaced). Every text
// handed to it (message, question, caption, label) first passes the prompt
// translator, so that a service, scripted ones included, sees what the user
// reads.
PromptService &prompts();

// Puts a program text into the language the user chose. The shell registers
// it at start; without one (and for Dutch) texts reach the service as the
// program wrote them.
using PromptTranslator = std::function<QString(const QString &)>;
void setPromptTranslator(PromptTranslator translator);
// A text through the registered translator (the default service's button
// captions, a caller that shows a text of its own in a dialog).
QString promptText(const QString &text);
// Replaces the service; returns the previous one. Passing nullptr restores
// the dialog-based service.
std::shared_ptr<PromptService> setPromptService(std::shared_ptr<PromptService> service);
// Parent window for the dialogs of the default service when none of the
// program's windows is active; an active window is their parent otherwise,
// so that the window the user works in stays in front when they close.
void setPromptParent(QWidget *parent);

// Wall time spent so far waiting in modal dialogs (the start-up time is
// reported without it). The default service counts its own dialogs; other
// modal dialogs put a ModalDialogTime around their exec(). Nested dialogs
// count once.
qint64 modalDialogMs();
class ModalDialogTime {
public:
    ModalDialogTime();
    ~ModalDialogTime();
    ModalDialogTime(const ModalDialogTime &) = delete;
    ModalDialogTime &operator=(const ModalDialogTime &) = delete;

private:
    QElapsedTimer m_timer;
};

} // namespace trv

#include "platform/core/Prompt.h"
#include "platform/core/Termination.h"
#include "platform/log/Log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace trv {

namespace {

QPointer<QWidget> g_parent;

// A dialog stands over the window the user works in: the program's active
// window (the add-member window, a dialog), else the one set. Parented to
// the main window while another window was in use, closing it gave the
// main window the focus and put it over the window the user was in.
QWidget *dialogParent()
{
    QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible() && !(active->windowType() == Qt::Popup || active->windowType() == Qt::ToolTip))
        return active;
    return g_parent;
}
// A message or question while a window of ours stays on top of the others
// (the splash, during the start) stays on top too: opened under the
// splash, a start's warning was out of sight and the start looked stuck.
// Shown later, it stands over the splash.
void keepInSight(QWidget &dialog)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &dialog && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
            return;
        }
}

qint64 g_modalMs = 0;
int g_modalDepth = 0;

// Texts keep the line breaks they were written with ("\r", "\r\n").
QString displayText(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// The program speaks Dutch: the standard buttons of its messages and
// questions carry Dutch words, not the toolkit's English ones.
const std::pair<QMessageBox::StandardButton, const char *> kButtonTexts[] = {
    {QMessageBox::Ok, "OK"},         {QMessageBox::Cancel, "Annuleren"}, {QMessageBox::Yes, "Ja"},
    {QMessageBox::No, "Nee"},        {QMessageBox::Abort, "Afbreken"},   {QMessageBox::Retry, "Opnieuw"},
    {QMessageBox::Ignore, "Negeren"}};

void dutchButtons(QMessageBox &box)
{
    for (const auto &[b, text] : kButtonTexts)
        if (QAbstractButton *button = box.button(b))
            button->setText(promptText(QString::fromUtf8(text)));
}

QMessageBox::Icon iconFor(PromptKind k)
{
    switch (k) {
    case PromptKind::Information: return QMessageBox::Information;
    case PromptKind::Warning: return QMessageBox::Warning;
    case PromptKind::Error: return QMessageBox::Critical;
    case PromptKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// What a question is answered once the program is told to end: what
// closing it would answer (No where it is offered, else Cancel), so that
// nothing goes on as if the user had agreed.
PromptButton unanswered(int buttons)
{
    for (PromptButton b : {PromptButton::No, PromptButton::Cancel, PromptButton::Abort})
        if (buttons & int(b))
            return b;
    return PromptButton::None;
}

// A dialog shown when the program is told to end closes as if closed by
// the user.
void closesWithTheProgram(QDialog &dialog, const std::function<int()> &exec)
{
    OnEnd ending([&dialog] { dialog.reject(); });
    exec();
}

class DialogPrompts : public PromptService {
public:
    void message(const QString &text, PromptKind kind) override
    {
        QMessageBox box(iconFor(kind), QStringLiteral("Tramvelo"), displayText(text), QMessageBox::Ok, dialogParent());
        dutchButtons(box);
        keepInSight(box);
        ModalDialogTime counted;
        closesWithTheProgram(box, [&box] { return box.exec(); });
    }
    bool confirm(const QString &text) override
    {
        return question(text, int(PromptButton::Yes) | int(PromptButton::No), PromptKind::Confirmation) == PromptButton::Yes;
    }
    PromptButton question(const QString &text, int buttons, PromptKind kind) override
    {
        return ask(text, buttons, PromptButton::None, kind);
    }
    PromptButton ask(const QString &text, int buttons, PromptButton preselected, PromptKind kind) override
    {
        static const std::pair<PromptButton, QMessageBox::StandardButton> map[] = {
            {PromptButton::Ok, QMessageBox::Ok},       {PromptButton::Cancel, QMessageBox::Cancel},
            {PromptButton::Yes, QMessageBox::Yes},     {PromptButton::No, QMessageBox::No},
            {PromptButton::Abort, QMessageBox::Abort}, {PromptButton::Retry, QMessageBox::Retry},
            {PromptButton::Ignore, QMessageBox::Ignore}};
        QMessageBox::StandardButtons sb;
        for (auto &[p, q] : map)
            if (buttons & int(p))
                sb |= q;
        QMessageBox box(iconFor(kind), QStringLiteral("Tramvelo"), displayText(text), sb, dialogParent());
        dutchButtons(box);
        // A question's safe answer is the default: No where it is offered,
        // unless the caller preselects another of the offered buttons.
        if (buttons & int(PromptButton::No))
            box.setDefaultButton(QMessageBox::No);
        for (auto &[p, q] : map)
            if (p == preselected && (buttons & int(p)))
                box.setDefaultButton(q);
        // Closing the question (Escape, the window's close button) is no
        // choice: it answers No where No is offered. Qt would take Cancel
        // beside Yes and No, where Cancel may do something of its own.
        if (buttons & int(PromptButton::No))
            box.setEscapeButton(QMessageBox::No);
        keepInSight(box);
        ModalDialogTime counted;
        int r = 0;
        closesWithTheProgram(box, [&box, &r] { return r = box.exec(); });
        if (endRequested())
            return unanswered(buttons);
        for (auto &[p, q] : map)
            if (r == q)
                return p;
        return PromptButton::None;
    }
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override
    {
        ModalDialogTime counted;
        return QFileDialog::getOpenFileName(dialogParent(), caption, folder, filter);
    }
    QString saveFile(const QString &caption, const QString &folder, const QString &filter) override
    {
        ModalDialogTime counted;
        return QFileDialog::getSaveFileName(dialogParent(), caption, folder, filter);
    }
    QString chooseFolder(const QString &caption, const QString &folder) override
    {
        ModalDialogTime counted;
        return QFileDialog::getExistingDirectory(dialogParent(), caption, folder);
    }
    QString inputText(const QString &caption, const QString &label, const QString &value, bool *ok) override
    {
        QInputDialog d(dialogParent());
        d.setWindowTitle(caption);
        d.setLabelText(label);
        d.setTextValue(value);
        d.setOkButtonText(promptText(QStringLiteral("OK")));
        d.setCancelButtonText(promptText(QStringLiteral("Annuleren")));
        keepInSight(d);
        ModalDialogTime counted;
        bool accepted = false;
        closesWithTheProgram(d, [&d, &accepted] { return int(accepted = d.exec() == QDialog::Accepted); });
        accepted = accepted && !endRequested();
        if (ok)
            *ok = accepted;
        return accepted ? d.textValue() : QString();
    }
};

std::shared_ptr<PromptService> &current()
{
    static std::shared_ptr<PromptService> s = std::make_shared<DialogPrompts>();
    return s;
}

PromptTranslator &translator()
{
    static PromptTranslator t;
    return t;
}

// What callers reach through prompts(): the service in use, handed the
// texts in the user's language. Once the program is told to end nothing
// is asked any more (nobody is left to answer, and a dialog's loop would
// hold the end): each call is answered as a closed dialog answers.
class TranslatedPrompts : public PromptService {
public:
    void message(const QString &text, PromptKind kind) override
    {
        if (!notAsked(text))
            current()->message(promptText(text), kind);
    }
    bool confirm(const QString &text) override { return !notAsked(text) && current()->confirm(promptText(text)); }
    PromptButton question(const QString &text, int buttons, PromptKind kind) override
    {
        return notAsked(text) ? unanswered(buttons) : current()->question(promptText(text), buttons, kind);
    }
    PromptButton ask(const QString &text, int buttons, PromptButton preselected, PromptKind kind) override
    {
        return notAsked(text) ? unanswered(buttons) : current()->ask(promptText(text), buttons, preselected, kind);
    }
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override
    {
        return notAsked(caption) ? QString() : current()->openFile(promptText(caption), folder, filter);
    }
    QString saveFile(const QString &caption, const QString &folder, const QString &filter) override
    {
        return notAsked(caption) ? QString() : current()->saveFile(promptText(caption), folder, filter);
    }
    QString chooseFolder(const QString &caption, const QString &folder) override
    {
        return notAsked(caption) ? QString() : current()->chooseFolder(promptText(caption), folder);
    }
    QString inputText(const QString &caption, const QString &label, const QString &value, bool *ok) override
    {
        if (notAsked(caption)) {
            if (ok)
                *ok = false;
            return {};
        }
        return current()->inputText(promptText(caption), promptText(label), value, ok);
    }

private:
    static bool notAsked(const QString &text)
    {
        if (!endRequested())
            return false;
        logInfo(QStringLiteral("Prompt: not shown, the program ends: ") + text);
        return true;
    }
};

} // namespace

PromptService &prompts()
{
    static TranslatedPrompts translated;
    return translated;
}

void setPromptTranslator(PromptTranslator t)
{
    translator() = std::move(t);
}

QString promptText(const QString &text)
{
    const PromptTranslator &t = translator();
    return t && !text.isEmpty() ? t(text) : text;
}

std::shared_ptr<PromptService> setPromptService(std::shared_ptr<PromptService> service)
{
    auto old = current();
    current() = service ? std::move(service) : std::make_shared<DialogPrompts>();
    return old;
}

void setPromptParent(QWidget *parent)
{
    g_parent = parent;
}

qint64 modalDialogMs()
{
    return g_modalMs;
}

ModalDialogTime::ModalDialogTime()
{
    if (g_modalDepth++ == 0)
        m_timer.start();
}

ModalDialogTime::~ModalDialogTime()
{
    if (--g_modalDepth == 0 && m_timer.isValid())
        g_modalMs += m_timer.elapsed();
}

} // namespace trv

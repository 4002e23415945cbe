// The dialogs of the prompt service speak the program's language: every
// standard button of a message or question carries its Dutch word, and a
// question offers No as the answer that Enter gives.
#include "platform/core/Prompt.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Seen {
    QStringList buttons;
    QString defaultButton;
};

// When the next modal dialog is up: its button texts and default button
// are noted, then the button `press` is pressed; "<Escape>" presses the
// Escape key and any other text closes the window as its close button does.
void answerNextDialog(Seen &seen, const QString &press)
{
    auto *wait = new QTimer;
    wait->setInterval(1);
    QObject::connect(wait, &QTimer::timeout, wait, [wait, &seen, press] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        wait->stop();
        wait->deleteLater();
        QAbstractButton *toPress = nullptr;
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
            if (!b->isVisible() || b->text().isEmpty())
                continue;
            seen.buttons << b->text();
            if (auto *pb = qobject_cast<QPushButton *>(b); pb && pb->isDefault())
                seen.defaultButton = b->text();
            if (b->text() == press)
                toPress = b;
        }
        seen.buttons.sort();
        if (toPress) {
            toPress->click();
        } else if (press == QLatin1String("<Escape>")) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(modal, &escape);
        } else {
            modal->close(); // the window's close button
        }
    });
    wait->start();
}

} // namespace

TEST(PromptButtons, MessagesAndQuestionsShowDutchButtons)
{
    auto previous = trv::setPromptService(nullptr); // the dialog-based service
    using B = trv::PromptButton;
    struct Case {
        const char *what;
        std::function<B()> ask;
        const char *press;
        QStringList buttons; // sorted
        QString defaultButton;
        B answer;
    };
    const std::vector<Case> cases = {
        {"message", [] { trv::prompts().message(QStringLiteral("Bericht")); return B::Ok; }, "OK", {"OK"}, "OK", B::Ok},
        {"yes/no question, No is the default",
         [] { return trv::prompts().question(QStringLiteral("Afsluiten?"), int(B::Yes) | int(B::No), trv::PromptKind::Warning); },
         "Ja", {"Ja", "Nee"}, "Nee", B::Yes},
        {"confirm answered No",
         [] { return trv::prompts().confirm(QStringLiteral("Zeker?")) ? B::Yes : B::No; }, "Nee", {"Ja", "Nee"}, "Nee",
         B::No},
        {"every standard button",
         [] {
             return trv::prompts().question(QStringLiteral("Alles"), int(B::Ok) | int(B::Cancel) | int(B::Abort)
                                                                     | int(B::Retry) | int(B::Ignore));
         },
         "Opnieuw", {"Afbreken", "Annuleren", "Negeren", "OK", "Opnieuw"}, QString(), B::Retry},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        answerNextDialog(seen, QString::fromUtf8(c.press));
        const B answer = c.ask();
        EXPECT_EQ(seen.buttons, c.buttons);
        if (!c.defaultButton.isEmpty()) {
            EXPECT_EQ(seen.defaultButton, c.defaultButton);
        }
        EXPECT_EQ(answer, c.answer);
    }
    // A line of text: OK and Annuleren; cancelled gives nothing.
    Seen seen;
    answerNextDialog(seen, QStringLiteral("Annuleren"));
    bool ok = true;
    const QString text = trv::prompts().inputText(QStringLiteral("Naam"), QStringLiteral("Naam:"), QStringLiteral("x"), &ok);
    EXPECT_EQ(seen.buttons, (QStringList{"Annuleren", "OK"}));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(text.isEmpty());
    trv::setPromptService(previous);
}

// Closing a question without choosing (Escape, the window's close button)
// never picks an action: where No is offered, closing answers No, also
// beside a Cancel that does something of its own and when Yes is the
// button Enter gives.
TEST(PromptButtons, AQuestionClosedWithoutAChoiceAnswersNo)
{
    auto previous = trv::setPromptService(nullptr);
    using B = trv::PromptButton;
    const int yesNoCancel = int(B::Yes) | int(B::No) | int(B::Cancel);
    const int yesNo = int(B::Yes) | int(B::No);
    struct Case {
        const char *what;
        std::function<B()> ask;
        B answer;
    };
    const std::vector<Case> cases = {
        {"yes/no/cancel, No preselected",
         [=] { return trv::prompts().ask(QStringLiteral("Wissen?"), yesNoCancel, B::No); }, B::No},
        {"yes/no/cancel, nothing preselected",
         [=] { return trv::prompts().question(QStringLiteral("Wissen?"), yesNoCancel); }, B::No},
        {"yes/no, Yes preselected", [=] { return trv::prompts().ask(QStringLiteral("Wissen?"), yesNo, B::Yes); }, B::No},
        {"OK/cancel: Cancel", [] { return trv::prompts().question(QStringLiteral("Doorgaan?"), int(B::Ok) | int(B::Cancel)); },
         B::Cancel},
    };
    for (const char *how : {"<Escape>", "<close>"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << how);
            Seen seen;
            answerNextDialog(seen, QString::fromLatin1(how));
            EXPECT_EQ(c.ask(), c.answer);
        }
    }
    trv::setPromptService(previous);
}

// A dialog stands over the window the user works in: parented to the
// active window (a second window of the program, such as the add-member
// window), so that the window system gives that window the focus back when
// the dialog closes, not the main window over it. With no window active,
// the parent set for the program.
TEST(PromptButtons, ADialogStandsOverTheWindowInUse)
{
    auto previous = trv::setPromptService(nullptr);
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    QWidget other(&mainWindow, Qt::Window);
    other.resize(200, 150);
    trv::setPromptParent(&mainWindow);
    const struct {
        const char *name;
        QWidget *active;
        QWidget *parent;
    } cases[] = {{"another window in use", &other, &other},
                 {"the main window in use", &mainWindow, &mainWindow},
                 {"none in use", nullptr, &mainWindow}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mainWindow.show();
        other.show();
        QApplication::setActiveWindow(c.active);
        if (!c.active) {
            other.hide();
            mainWindow.hide();
        }
        QWidget *parentSeen = nullptr;
        auto *wait = new QTimer;
        wait->setInterval(1);
        QObject::connect(wait, &QTimer::timeout, wait, [wait, &parentSeen] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            wait->stop();
            wait->deleteLater();
            parentSeen = modal->parentWidget();
            modal->close();
        });
        wait->start();
        trv::prompts().message(QStringLiteral("Bericht"));
        EXPECT_EQ(parentSeen, c.parent);
    }
    trv::setPromptParent(nullptr);
    trv::setPromptService(previous);
}

// While a window of the program stays on top of the others (the splash of
// the start), a message or question stays on top as well, shown over it:
// under it, nobody saw the start's warning. Without such a window a
// dialog is an ordinary one.
TEST(PromptButtons, AMessageAtTheStartStandsOverTheSplash)
{
    auto previous = trv::setPromptService(nullptr);
    QFrame splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash.resize(300, 200);
    const struct {
        const char *what;
        bool splashShown;
        std::function<void()> ask;
    } cases[] = {
        {"a warning while the splash shows", true,
         [] { trv::prompts().message(QStringLiteral("Bericht"), trv::PromptKind::Warning); }},
        {"a question while the splash shows", true,
         [] { trv::prompts().question(QStringLiteral("Vraag?"), int(trv::PromptButton::Yes) | int(trv::PromptButton::No)); }},
        {"a line of text while the splash shows", true,
         [] {
             bool ok = false;
             trv::prompts().inputText(QStringLiteral("Naam"), QStringLiteral("Naam"), QString(), &ok);
         }},
        {"a warning with no splash", false,
         [] { trv::prompts().message(QStringLiteral("Bericht"), trv::PromptKind::Warning); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        splash.setVisible(c.splashShown);
        bool onTop = !c.splashShown;
        bool visible = false;
        auto *wait = new QTimer;
        wait->setInterval(1);
        QObject::connect(wait, &QTimer::timeout, wait, [wait, &onTop, &visible] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            wait->stop();
            wait->deleteLater();
            onTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            visible = modal->isVisible();
            modal->close();
        });
        wait->start();
        c.ask();
        EXPECT_TRUE(visible);
        EXPECT_EQ(onTop, c.splashShown);
    }
    splash.hide();
    trv::setPromptService(previous);
}

// Time spent waiting in modal dialogs is counted once, so the start-up time
// can be reported without it.
#include "platform/core/Prompt.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Closes the modal dialog that is open `ms` after a modal dialog is there
// (making one takes its own time on a busy machine, which is not time spent
// in it).
void closeModalAfter(int ms)
{
    auto *wait = new QTimer;
    wait->setInterval(1);
    QObject::connect(wait, &QTimer::timeout, wait, [wait, ms] {
        if (!QApplication::activeModalWidget())
            return;
        wait->stop();
        wait->deleteLater();
        // Coarse timers may fire up to 5 % early, which would read as less
        // time spent in the dialog than the case waited for.
        QTimer::singleShot(ms, Qt::PreciseTimer, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
    });
    wait->start();
}

} // namespace

TEST(ModalDialogTime, DialogsOfThePromptServiceAndOthersCountOnce)
{
    auto previous = trv::setPromptService(nullptr); // the dialog-based service
    struct Case {
        const char *what;
        std::function<void()> run;
        qint64 atLeast;
    };
    const std::vector<Case> cases = {
        {"message", [] {
             closeModalAfter(250);
             trv::prompts().message(QStringLiteral("Bericht"));
         }, 240},
        {"question", [] {
             closeModalAfter(250);
             trv::prompts().confirm(QStringLiteral("Zeker?"));
         }, 240},
        {"own dialog", [] {
             QDialog d;
             closeModalAfter(250);
             trv::ModalDialogTime counted;
             d.exec();
         }, 240},
        {"a message inside a dialog counts once", [] {
             QDialog d;
             QTimer::singleShot(100, Qt::PreciseTimer, [] {
                 closeModalAfter(100);
                 trv::prompts().message(QStringLiteral("Binnen"));
                 closeModalAfter(100);
             });
             trv::ModalDialogTime counted;
             d.exec();
         }, 290},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = trv::modalDialogMs();
        QElapsedTimer wall;
        wall.start();
        c.run();
        const qint64 counted = trv::modalDialogMs() - before;
        EXPECT_GE(counted, c.atLeast);
        EXPECT_LE(counted, wall.elapsed());
    }
    trv::setPromptService(previous);
}

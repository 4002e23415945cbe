// The tests' wait for a quiet window thread, on which the shared click and
// key helpers rely: it ends after the work an action set on its way (queued
// calls, a window's one-off timer, a background task reporting back), and a
// timer that beats all the time or falls due much later does not hold it.
#include "platform/core/Clock.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QThread>
#include <QThreadPool>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct OnItsWay {
    const char *what;
    // Sets work on its way from the window that calls done() when it ran.
    std::function<void(QWidget *window, std::function<void()> done)> start;
};

// A call that queues the next, three deep: each turn of the loop brings
// one more.
void QueueChain(QWidget *window, int left, std::function<void()> done)
{
    QMetaObject::invokeMethod(
        window,
        [window, left, done] {
            if (left == 0)
                done();
            else
                QueueChain(window, left - 1, done);
        },
        Qt::QueuedConnection);
}

const OnItsWay kOnItsWay[] = {
    {"queued calls that queue the next", [](QWidget *w, std::function<void()> done) { QueueChain(w, 3, done); }},
    {"a one-off Qt timer of the window",
     [](QWidget *w, std::function<void()> done) {
         auto *t = new QTimer(w);
         t->setSingleShot(true);
         QObject::connect(t, &QTimer::timeout, w, done);
         t->start(60);
     }},
    {"a one-off timer of the program's", [](QWidget *w, std::function<void()> done) { trv::singleShot(60, w, done); }},
    {"a delayed call of Qt's", [](QWidget *w, std::function<void()> done) { QTimer::singleShot(60, w, done); }},
    {"a background task that reports back",
     [](QWidget *w, std::function<void()> done) {
         QThreadPool::globalInstance()->start([w, done] {
             QThread::msleep(80);
             QMetaObject::invokeMethod(w, done, Qt::QueuedConnection);
         });
     }},
};

} // namespace

TEST(Quiet, EndsAfterTheWorkOnItsWay)
{
    for (const OnItsWay &c : kOnItsWay) {
        SCOPED_TRACE(c.what);
        auto window = std::make_unique<QWidget>();
        bool ran = false;
        c.start(window.get(), [&ran] { ran = true; });
        EXPECT_TRUE(trv::test::quiet());
        EXPECT_TRUE(ran);
        ASSERT_TRUE(trv::test::backgroundTasksEnded());
    }
}

// A widget whose wanted height changes with every size it is given: its
// window's layout never settles.
class Flipper : public QWidget {
public:
    int resizes = 0;
    QSize sizeHint() const override { return {100, 100 + resizes % 2}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        ++resizes;
        updateGeometry();
    }
};

TEST(Quiet, ABeatingTimerALayoutThatNeverSettlesOrATimerDueLaterDoesNotHoldIt)
{
    // The endless layout in a plain window, and as the central widget of a
    // main window (whose layout moves it by an animation made each time).
    for (const bool inMainWindow : {false, true}) {
        SCOPED_TRACE(inMainWindow ? "in a main window" : "in a plain window");
        QMainWindow mainWindow;
        QWidget plain;
        QWidget *window = &plain;
        if (inMainWindow) {
            window = new QWidget;
            mainWindow.setCentralWidget(window);
        }
        auto *beat = new QTimer(window);
        int beats = 0;
        QObject::connect(beat, &QTimer::timeout, window, [&] { ++beats; });
        beat->start(5);
        trv::Timer later(window);
        later.setSingleShot(true);
        bool laterRan = false;
        later.onTimeout = [&] { laterRan = true; };
        later.start(2000);
        auto *flipper = new Flipper;
        flipper->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto *rows = new QVBoxLayout(window);
        rows->addWidget(flipper);
        rows->addStretch();
        QWidget *shown = inMainWindow ? static_cast<QWidget *>(&mainWindow) : &plain;
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        QElapsedTimer took;
        took.start();
        EXPECT_TRUE(trv::test::quiet(1500));
        EXPECT_LT(took.elapsed(), 1000);
        EXPECT_FALSE(laterRan);
        const int resizes = flipper->resizes;
        trv::test::waitFor([&] { return flipper->resizes > resizes + 20; }, 1000);
        EXPECT_GT(flipper->resizes, resizes + 20) << "the layout settled: the case shows no endless layout";
    }
}

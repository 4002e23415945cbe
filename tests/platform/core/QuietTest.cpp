// The tests' wait for a quiet window thread, on which the shared click and
// key helpers rely: it ends after the work an action set on its way (queued
// calls, a window's one-off timer, a background task reporting back), and a
// timer that beats all the time or falls due much later does not hold it;
// a layout that never settles fails the test.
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
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <algorithm>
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
// window's layout never settles. Or, with `settlesAfter` set, it does after
// that many sizes, each another.
class Flipper : public QWidget {
public:
    explicit Flipper(int settlesAfter = 0) : m_settlesAfter(settlesAfter) { setObjectName(QStringLiteral("flipper")); }
    int resizes = 0;
    QSize sizeHint() const override
    {
        return {100, 100 + (m_settlesAfter > 0 ? std::min(resizes, m_settlesAfter) : resizes % 2)};
    }

    // Counts its sizes afresh from here.
    void again()
    {
        resizes = 0;
        updateGeometry();
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        ++resizes;
        if (m_settlesAfter == 0 || resizes < m_settlesAfter)
            updateGeometry();
    }

private:
    int m_settlesAfter;
};

// The flipper shown in a plain window, or as the central widget of a main
// window (whose layout moves it by an animation made each time).
struct FlipperWindow {
    explicit FlipperWindow(bool inMainWindow, int settlesAfter = 0)
    {
        QWidget *window = &plain;
        if (inMainWindow) {
            window = new QWidget;
            mainWindow.setCentralWidget(window);
        }
        flipper = new Flipper(settlesAfter);
        flipper->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto *rows = new QVBoxLayout(window);
        rows->addWidget(flipper);
        rows->addStretch();
        shown = inMainWindow ? static_cast<QWidget *>(&mainWindow) : &plain;
        // Room enough that the window keeps its size whatever the flipper asks.
        shown->resize(400, 400);
        shown->show();
    }
    QMainWindow mainWindow;
    QWidget plain;
    QWidget *shown = nullptr;
    Flipper *flipper = nullptr;
};

TEST(Quiet, ABeatingTimerOrATimerDueLaterDoesNotHoldIt)
{
    QWidget window;
    auto *beat = new QTimer(&window);
    int beats = 0;
    QObject::connect(beat, &QTimer::timeout, &window, [&] { ++beats; });
    beat->start(5);
    trv::Timer later(&window);
    later.setSingleShot(true);
    bool laterRan = false;
    later.onTimeout = [&] { laterRan = true; };
    later.start(2000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(trv::test::waitFor([&] { return beats > 0; }));
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(trv::test::quiet(1500));
    EXPECT_LT(took.elapsed(), 1000);
    EXPECT_FALSE(laterRan);
}

// A layout that never settles is a fault of the screen: the wait fails the
// test at once, naming the widget it lays out again and again and the
// sizes it gives it. One that takes many turns to settle, each to another
// size, is waited for to its end.
TEST(Quiet, ALayoutThatNeverSettlesFailsTheTestNamingItsWidget)
{
    for (const bool inMainWindow : {false, true}) {
        SCOPED_TRACE(inMainWindow ? "in a main window" : "in a plain window");
        {
            FlipperWindow endless(inMainWindow);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(endless.shown));
            QElapsedTimer took;
            took.start();
            bool wasQuiet = true;
            EXPECT_NONFATAL_FAILURE(wasQuiet = trv::test::quiet(1500), "QWidget flipper: resized to ");
            EXPECT_FALSE(wasQuiet);
            EXPECT_LT(took.elapsed(), 1000);
            const int resizes = endless.flipper->resizes;
            trv::test::waitFor([&] { return endless.flipper->resizes > resizes + 20; }, 1000);
            EXPECT_GT(endless.flipper->resizes, resizes + 20) << "the layout settled: the case shows no endless layout";
        }
        constexpr int kSettlesAfter = 40;
        FlipperWindow settling(inMainWindow, kSettlesAfter);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settling.shown));
        // Its sizes begin now, not while the window was being shown.
        settling.flipper->again();
        EXPECT_TRUE(trv::test::quiet(1500));
        EXPECT_EQ(settling.flipper->resizes, kSettlesAfter);
    }
}

// Work put off until a window's first paint: not before it, once after it
// (later paints add nothing), and not at all when its context has gone.
#include "platform/ui/AfterFirstPaint.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the window's paint events, so the test knows the picture is there.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct FirstPaintCase {
    const char *name;
    bool contextGoesFirst;
    int expectedRuns;
};

class AfterFirstPaintTest : public ::testing::TestWithParam<FirstPaintCase> {};

TEST_P(AfterFirstPaintTest, RunsOnceAfterThePictureWhileItsContextLives)
{
    const FirstPaintCase &c = GetParam();
    QLabel window(QStringLiteral("Tramvelo"));
    window.resize(320, 200);
    PaintCount count;
    window.installEventFilter(&count);
    auto context = std::make_unique<QObject>();
    int runs = 0;
    int paintsAtRun = -1;
    trv::ui::AfterFirstPaint(&window, context.get(), [&] {
        ++runs;
        paintsAtRun = count.paints;
    });
    window.show();
    EXPECT_EQ(runs, 0) << "ran before the window was painted";
    if (c.contextGoesFirst)
        context.reset();
    ASSERT_TRUE(trv::test::waitFor([&] { return count.paints > 0; }, 5000));
    QCoreApplication::processEvents();
    window.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, c.expectedRuns);
    if (runs) {
        EXPECT_GE(paintsAtRun, 1) << "ran before the first paint had ended";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AfterFirstPaintTest,
                         ::testing::Values(FirstPaintCase{"ContextLives", false, 1},
                                           FirstPaintCase{"ContextGone", true, 0}),
                         [](const ::testing::TestParamInfo<FirstPaintCase> &i) { return std::string(i.param.name); });

} // namespace

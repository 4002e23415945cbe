// Pages of a page control that rest while another page is shown: the
// control answers as if it held the shown page alone, whatever larger or
// costlier pages it holds; what a resting page holds is not asked; the
// parent follows the page shown, and a page shown again gets back the room
// it had.
#include "platform/ui/StackPage.h"
#include "support/TestSupport.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// A word-wrapped label that counts the size questions put to it.
class CountingLabel : public QLabel {
public:
    CountingLabel(const QString &text, QWidget *parent) : QLabel(text, parent) { setWordWrap(true); }
    mutable int asked = 0;
    QSize sizeHint() const override
    {
        ++asked;
        return QLabel::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        ++asked;
        return QLabel::minimumSizeHint();
    }
    int heightForWidth(int w) const override
    {
        ++asked;
        return QLabel::heightForWidth(w);
    }
};

QString longText()
{
    return QStringLiteral("Een lange tekst die over meerdere regels loopt wanneer de pagina smal is, "
                          "zodat zijn hoogte van de breedte afhangt. ")
        .repeated(6);
}

// A large page of wrapped texts: what the shown page is measured against.
// It still fits the offscreen screen (800 x 600): a window that does not is
// made to scroll by the program's window watcher, which another test may
// have installed.
constexpr int kLargeRows = 3;
constexpr int kLargeButtonWidth = 450;
constexpr int kLargeButtonHeight = 100;

trv::ui::StackPage *largePage(CountingLabel **first = nullptr)
{
    auto *p = new trv::ui::StackPage;
    auto *l = new QVBoxLayout(p);
    for (int i = 0; i < kLargeRows; ++i) {
        auto *t = new CountingLabel(longText().left(200), p);
        if (i == 0 && first)
            *first = t;
        l->addWidget(t);
        auto *b = new QPushButton(QStringLiteral("Verstuur"), p);
        b->setMinimumSize(kLargeButtonWidth, kLargeButtonHeight);
        l->addWidget(b);
    }
    return p;
}

void wrappedText(QWidget *p)
{
    auto *l = new QVBoxLayout(p);
    auto *t = new QLabel(longText(), p);
    t->setWordWrap(true);
    l->addWidget(t);
    l->addWidget(new QPushButton(QStringLiteral("Aanmaken"), p));
}

void fixedMinimum(QWidget *p)
{
    auto *l = new QVBoxLayout(p);
    l->addWidget(new QPushButton(QStringLiteral("Home"), p));
    p->setMinimumSize(320, 240);
}

void ignoredPolicy(QWidget *p)
{
    wrappedText(p);
    p->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void bounded(QWidget *p)
{
    wrappedText(p);
    p->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    p->setMaximumSize(260, 120);
}

void noLayout(QWidget *) {}

struct PageCase {
    const char *name;
    std::function<void(QWidget *)> fill;
    int frameWidth; // the page control's own frame
};

void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

const PageCase kPageCases[] = {
    {"WrappedText", wrappedText, 0},         {"WrappedTextInAFrame", wrappedText, 3},
    {"FixedMinimum", fixedMinimum, 0},       {"IgnoredPolicy", ignoredPolicy, 0},
    {"FixedAndBounded", bounded, 2},         {"NoLayout", noLayout, 1},
};

void frame(QStackedWidget &s, int width)
{
    if (width > 0) {
        s.setFrameStyle(QFrame::Box | QFrame::Plain);
        s.setLineWidth(width);
    }
}

class StackPageAnswers : public ::testing::TestWithParam<PageCase> {};

TEST_P(StackPageAnswers, AsAPageControlHoldingTheShownPageAlone)
{
    const PageCase &c = GetParam();
    QStackedWidget stack;
    frame(stack, c.frameWidth);
    trv::ui::StackPage *large = largePage();
    stack.addWidget(large);
    auto *shown = new trv::ui::StackPage;
    c.fill(shown);
    stack.addWidget(shown);
    stack.addWidget(largePage());
    stack.setCurrentWidget(shown);

    QStackedWidget alone;
    frame(alone, c.frameWidth);
    auto *only = new QWidget;
    c.fill(only);
    alone.addWidget(only);

    EXPECT_EQ(stack.sizeHint(), alone.sizeHint());
    EXPECT_EQ(stack.minimumSizeHint(), alone.minimumSizeHint());
    ASSERT_EQ(stack.hasHeightForWidth(), alone.hasHeightForWidth());
    for (int w : {120, 300, 640, 1000})
        EXPECT_EQ(stack.heightForWidth(w), alone.heightForWidth(w)) << "width " << w;

    // The large page shown: its answers now.
    stack.setCurrentWidget(large);
    EXPECT_GE(stack.minimumSizeHint().height(), kLargeRows * kLargeButtonHeight);
    EXPECT_GE(stack.minimumSizeHint().width(), kLargeButtonWidth);
}

INSTANTIATE_TEST_SUITE_P(Pages, StackPageAnswers, ::testing::ValuesIn(kPageCases),
                         [](const ::testing::TestParamInfo<PageCase> &i) { return std::string(i.param.name); });

// A window whose page control holds Home (a wrapped text) and a large
// editor page whose text counts the size questions it gets.
struct HomeAndEditor {
    QWidget window;
    QStackedWidget *stack = new QStackedWidget(&window);
    trv::ui::StackPage *home = new trv::ui::StackPage;
    CountingLabel *text = nullptr;
    trv::ui::StackPage *editor = largePage(&text);
    HomeAndEditor()
    {
        (new QVBoxLayout(&window))->addWidget(stack);
        wrappedText(home);
    }
};

TEST(StackPage, WhatARestingPageHoldsIsNotAsked)
{
    HomeAndEditor f;
    QWidget &window = f.window;
    QStackedWidget *stack = f.stack;
    trv::ui::StackPage *home = f.home, *editor = f.editor;
    CountingLabel *text = f.text;
    stack->addWidget(home);
    stack->addWidget(editor);
    stack->setCurrentWidget(editor);
    window.resize(600, 500);
    window.show();
    ASSERT_TRUE(trv::test::waitFor([&] { return text->asked > 0; }, 2000)) << "the shown page's text was never asked";

    stack->setCurrentWidget(home);
    trv::test::quiet();
    text->asked = 0;
    // What a page shown elsewhere or a resize makes the parent ask.
    for (int w : {400, 520, 610}) {
        window.resize(w, 500);
        trv::test::quiet();
        (void)stack->heightForWidth(w);
        (void)stack->sizeHint();
        (void)stack->minimumSizeHint();
    }
    EXPECT_EQ(text->asked, 0);
}

TEST(StackPage, APageShownAgainGetsItsRoomBack)
{
    QWidget window;
    auto *l = new QVBoxLayout(&window);
    auto *stack = new QStackedWidget(&window);
    l->addWidget(stack);
    l->addWidget(new QPushButton(QStringLiteral("Busmonitor"), &window));
    auto *home = new trv::ui::StackPage;
    fixedMinimum(home);
    trv::ui::StackPage *large = largePage();
    stack->addWidget(home);
    stack->addWidget(large);
    window.resize(400, 300);
    window.show();
    trv::test::quiet();
    const QSize homeMinimum = window.minimumSizeHint();
    const QRect homeRect = home->geometry();

    stack->setCurrentWidget(large);
    trv::test::waitFor([&] { return window.minimumSizeHint().height() >= kLargeRows * kLargeButtonHeight; }, 2000);
    EXPECT_GE(window.minimumSizeHint().height(), kLargeRows * kLargeButtonHeight)
        << "the parent did not follow the large page";

    stack->setCurrentWidget(home);
    trv::test::quiet();
    window.resize(400, 300);
    trv::test::waitFor([&] { return window.minimumSizeHint() == homeMinimum && home->geometry() == homeRect; }, 2000);
    EXPECT_EQ(window.minimumSizeHint(), homeMinimum);
    EXPECT_EQ(home->geometry(), homeRect);
}

// A page shown again is drawn again: every control on it has its updates
// back (but one its owner turned off), and a change paints; a resting page
// is passed over when the page control turns its updates off and on.
TEST(StackPage, APageShownAgainIsDrawnAgain)
{
    HomeAndEditor f;
    QWidget &window = f.window;
    QStackedWidget *stack = f.stack;
    trv::ui::StackPage *home = f.home, *editor = f.editor;
    CountingLabel *text = f.text;
    auto *frozen = new QLabel(QStringLiteral("Busmonitor"), editor);
    editor->layout()->addWidget(frozen);
    frozen->setUpdatesEnabled(false); // turned off by its owner
    stack->addWidget(home);
    stack->addWidget(editor);
    window.resize(600, 500);
    window.show();
    trv::test::quiet();

    for (int round = 0; round < 3; ++round) {
        stack->setCurrentWidget(editor);
        trv::test::quiet();
        EXPECT_FALSE(home->findChild<QLabel *>()->updatesEnabled()) << "round " << round << ": the resting page was walked";
        stack->setCurrentWidget(home);
        trv::test::quiet();
        EXPECT_FALSE(text->updatesEnabled()) << "round " << round;
    }
    stack->setCurrentWidget(editor);
    trv::test::waitFor(
        [&] {
            const QList<QWidget *> all = editor->findChildren<QWidget *>();
            return std::all_of(all.begin(), all.end(), [&](QWidget *w) { return w->updatesEnabled() == (w != frozen); });
        },
        2000);
    for (QWidget *w : editor->findChildren<QWidget *>())
        EXPECT_EQ(w->updatesEnabled(), w != frozen) << w->objectName().toStdString() << " " << w->metaObject()->className();
    EXPECT_TRUE(editor->updatesEnabled());

    struct Paints : QObject {
        int n = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++n;
            return false;
        }
    } paints;
    text->installEventFilter(&paints);
    text->setText(QStringLiteral("Relais keuken"));
    ASSERT_TRUE(trv::test::waitFor([&] { return paints.n > 0; }, 2000)) << "the page shown again was not drawn";
}

} // namespace

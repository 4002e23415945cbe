// Escape closes what is shown over a window, the one on top first: with
// two or more shown at once (Qt then calls the key ambiguous) each press
// closes one, a pop-up before the panel it lies in, else the one opened
// last first, whichever was made first; a widget that is hidden or
// disabled takes no press.
#include "platform/ui/EscapeCloses.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A window with a page and three panels that Escape closes: a and b lie
// over the page side by side, c lies inside a (a pop-up of a panel).
struct TEscapeWindow {
    QWidget window;
    QWidget *page = nullptr;
    std::map<std::string, QFrame *> panels;
    std::vector<std::string> closed;

    TEscapeWindow()
    {
        window.resize(400, 300);
        page = new QWidget(&window);
        auto *l = new QVBoxLayout(&window);
        l->addWidget(page);
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("edPage"));
        for (const char *name : {"a", "b"})
            add(name, &window);
        add("c", panels["a"]);
    }
    void add(const char *name, QWidget *parent)
    {
        auto *p = new QFrame(parent);
        p->setObjectName(QString::fromLatin1(name));
        p->setGeometry(10, 10, 120, 80);
        p->hide();
        panels[name] = p;
        trv::ui::closeOnEscape(p, [this, p, name] {
            p->hide();
            closed.emplace_back(name);
        });
    }
};

struct TEscapeCase {
    const char *name;
    // Panels shown in this order; "-a" disables panel a, "^a" raises it.
    std::vector<std::string> shown;
    // The panels closed by three presses, in order.
    std::vector<std::string> closed;
};

std::ostream &operator<<(std::ostream &os, const TEscapeCase &c)
{
    return os << c.name;
}

const TEscapeCase kEscapeCases[] = {
    {"one panel", {"a"}, {"a"}},
    {"two side by side", {"a", "b"}, {"b", "a"}},
    {"two side by side, the first made opened last", {"b", "a"}, {"a", "b"}},
    {"two side by side, the first opened raised again", {"a", "b", "^a"}, {"b", "a"}},
    {"a pop-up inside a panel", {"a", "c"}, {"c", "a"}},
    {"a pop-up inside a panel opened before it", {"c", "a"}, {"c", "a"}},
    {"a pop-up inside a panel, then another panel", {"a", "c", "b"}, {"b", "c", "a"}},
    {"a disabled panel takes no press", {"a", "b", "-b"}, {"a"}},
    {"nothing shown", {}, {}},
};

class EscapeCloses : public ::testing::TestWithParam<TEscapeCase> {};

TEST_P(EscapeCloses, EachPressClosesTheOneOnTop)
{
    const TEscapeCase &c = GetParam();
    TEscapeWindow w;
    w.window.show();
    QApplication::setActiveWindow(&w.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    for (const std::string &s : c.shown) {
        if (s.front() == '-') {
            w.panels[s.substr(1)]->setEnabled(false);
            continue;
        }
        if (s.front() == '^') {
            w.panels[s.substr(1)]->raise();
            continue;
        }
        w.panels[s]->show();
        w.panels[s]->raise();
    }
    // The focus stays on the page, as after a click on the button that
    // opened the panels.
    auto *edit = w.page->findChild<QLineEdit *>(QStringLiteral("edPage"));
    edit->setFocus();
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w.window, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(w.closed, c.closed);
    for (const std::string &s : c.closed)
        EXPECT_FALSE(w.panels[s]->isVisible()) << s << " is still shown";
}

INSTANTIATE_TEST_SUITE_P(Panels, EscapeCloses, ::testing::ValuesIn(kEscapeCases));

} // namespace

// Pages whose controls are made when first shown: made once, at the first
// show of the page (the tab an editor opens on with the window, another
// tab when it is selected) or when code asks for them earlier, and shown
// at once with the page they were made on.
#include "shell/PagesOnFirstShow.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class PagesOnFirstShow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        auto *l = new QVBoxLayout(&window);
        tabs = new QTabWidget(&window);
        l->addWidget(tabs);
        for (const char *name : {"tiFirst", "tiSecond", "tiThird"}) {
            auto *page = new QWidget;
            page->setObjectName(QString::fromLatin1(name));
            new QVBoxLayout(page);
            tabs->addTab(page, QString::fromLatin1(name).mid(2));
            pages.Add(page, [this, page] {
                ++made[page];
                auto *shown = new QLabel(QStringLiteral("shown"), page);
                shown->setObjectName(QStringLiteral("lblShown"));
                page->layout()->addWidget(shown);
                auto *hidden = new QLabel(QStringLiteral("hidden"), page);
                hidden->setObjectName(QStringLiteral("lblHidden"));
                hidden->hide();
                page->layout()->addWidget(hidden);
            });
        }
    }
    QWidget *page(int i) const { return tabs->widget(i); }
    static QLabel *label(QWidget *page, const char *name) { return page->findChild<QLabel *>(QString::fromLatin1(name)); }

    QWidget window;
    QTabWidget *tabs = nullptr;
    TPagesOnFirstShow pages{&window};
    std::map<QWidget *, int> made;
};

TEST_F(PagesOnFirstShow, OnlyTheTabShownIsMadeAndAnotherOnceWhenFirstSelected)
{
    window.show();
    trv::test::waitFor([&] { return made[page(0)] == 1; }, 2000);
    EXPECT_EQ(made[page(0)], 1);
    EXPECT_EQ(made[page(1)], 0);
    EXPECT_EQ(made[page(2)], 0);
    EXPECT_EQ(label(page(1), "lblShown"), nullptr);

    tabs->setCurrentIndex(1);
    // Shown with the page at once, before the event loop turns; what the
    // function hid stays hidden.
    ASSERT_NE(label(page(1), "lblShown"), nullptr);
    EXPECT_TRUE(label(page(1), "lblShown")->isVisible());
    EXPECT_FALSE(label(page(1), "lblHidden")->isVisible());
    EXPECT_TRUE(pages.Made(page(1)));

    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(made[page(0)], 1);
    EXPECT_EQ(made[page(1)], 1);
    EXPECT_EQ(made[page(2)], 0);
    EXPECT_EQ(page(1)->findChildren<QLabel *>().size(), 2);
}

TEST_F(PagesOnFirstShow, CodeThatNeedsAPageBeforeItShowsMakesItOnce)
{
    // Before the window shows (an editor filled before it is shown).
    EXPECT_TRUE(pages.Make(page(2)));
    EXPECT_EQ(made[page(2)], 1);
    EXPECT_TRUE(pages.Make(page(2)));
    EXPECT_EQ(made[page(2)], 1);
    EXPECT_FALSE(pages.Made(page(1)));

    window.show();
    trv::test::quiet();
    tabs->setCurrentIndex(2);
    EXPECT_EQ(made[page(2)], 1);
    EXPECT_TRUE(label(page(2), "lblShown")->isVisible());
    EXPECT_FALSE(label(page(2), "lblHidden")->isVisible());

    // A page that was never added has nothing to make.
    QWidget other;
    EXPECT_FALSE(pages.Make(&other));
    EXPECT_FALSE(pages.Made(&other));
}

} // namespace

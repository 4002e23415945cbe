// The installation-key dialog opened from the main menu, and the security
// string's life with the main window.
#include "KeyEntries.h"
#include "KeypadFixture.h"

#include "editors/keypad/uSecretKey.h"
#include "shell/MainNavigation.h"
#include "support/Screenshots.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace trv::test;
using C = TEnDeCryptString;

namespace {

class SecretKeyDialog : public KeypadFixture {
protected:
    // The menu item "Secret Key", as the user chooses it.
    TSecretKey *OpenFromMenu()
    {
        QAction *item = main->findChild<QAction *>(QStringLiteral("mSecretKey"));
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        return main->findChild<TSecretKey *>();
    }
    bool Blurred() const { return !main->Navigation->rectBlurrMain->isHidden(); }
};

} // namespace

TEST_F(SecretKeyDialog, OKOnlyForAnEntryThatMakesAKey)
{
    TSecretKey *d = OpenFromMenu();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isModal());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("De sleutel"));
    EXPECT_EQ(d->edKey->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d->edKey->maxLength(), 6);
    EXPECT_TRUE(d->findChild<QCheckBox *>(QStringLiteral("cbSummary"))->isChecked());

    for (const auto &[entry, enabled] : KeyEntries()) {
        d->edKey->clear();
        QTest::keyClicks(d->edKey, entry); // keystroke by keystroke
        EXPECT_EQ(d->btnOK->isEnabled(), enabled) << entry.toStdString();
    }
}

TEST_F(SecretKeyDialog, OKSetsTheKeyCancelKeepsItEmptyGivesTheDefault)
{
    TSecretKey *d = OpenFromMenu();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(Blurred());
    QTest::keyClicks(d->edKey, QStringLiteral("864209"));
    d->btnOK->click();
    EXPECT_EQ(C::SecurityString(), TSecretKey::KeyPrefix + QStringLiteral("864209"));
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(Blurred());

    // Shown again, it holds the key in use; another entry cancelled changes nothing.
    EXPECT_EQ(OpenFromMenu(), d);
    EXPECT_EQ(d->edKey->text(), QStringLiteral("864209"));
    d->edKey->clear();
    QTest::keyClicks(d->edKey, QStringLiteral("135790"));
    d->btnCancel->click();
    EXPECT_EQ(C::SecurityString(), TSecretKey::KeyPrefix + QStringLiteral("864209"));
    EXPECT_FALSE(Blurred());

    OpenFromMenu();
    d->edKey->clear();
    ASSERT_TRUE(d->btnOK->isEnabled());
    d->btnOK->click();
    EXPECT_EQ(C::SecurityString(), C::DefaultKey);
    EXPECT_EQ(main->findChildren<TSecretKey *>().size(), 1);
}

TEST_F(SecretKeyDialog, TheDefaultKeyComesWithTheWindowsFirstShowingAndGoesWithItsEnd)
{
    C::ClearSecurityString();
    main->show();
    ASSERT_TRUE(waitFor([&] { return main->isVisible(); }));
    EXPECT_EQ(C::SecurityString(), C::DefaultKey);
    // A key entered stays when the window is shown again.
    C::SetSecurityString(TSecretKey::KeyFor(QStringLiteral("975310")));
    main->hide();
    main->show();
    EXPECT_EQ(C::SecurityString(), TSecretKey::KeyFor(QStringLiteral("975310")));
    main->close();
    EXPECT_EQ(C::SecurityString(), QString());
}

// Not a test: the dialog's picture. Run by hand under Xvfb to look at it:
//   TRAMVELO_SCREENSHOTS=<folder> xvfb-run -s "-screen 0 1024x768x24"
//       test_editors_keypad --gtest_also_run_disabled_tests --gtest_filter=*Screens*
// (one command line)
TEST_F(SecretKeyDialog, DISABLED_Screens)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    main->resize(1024, 768);
    main->show();
    TSecretKey *d = OpenFromMenu();
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->edKey, QStringLiteral("8642"));
    SaveScreenshot(d, dir, "secret-key-typing");
    QTest::keyClicks(d->edKey, QStringLiteral("09"));
    d->findChild<QToolButton *>(QStringLiteral("edKeyShow"))->click();
    SaveScreenshot(d, dir, "secret-key-ok");
    // The whole screen: the dialog over the blurred window.
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/secret-key-over-window.png"));
}

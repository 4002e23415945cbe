// Pictures of the code keyboard's two tabs and the card reader's editor for
// a person to look at (run by hand under Xvfb with TRAMVELO_SCREENSHOTS
// naming a folder).
#include "AccessHarness.h"

#include "editors/keypad/frAKQ.h"
#include "editors/keypad/frEID.h"
#include "support/Screenshots.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace trv::test;

namespace {

// Fills the harness's keyboard and reader rows with sample codes and targets, then opens X, K1 and
// E2 in turn, brings each into the state worth showing and saves the main window as a picture.
class AccessScreens : public AccessHarness {
protected:
    QStringList MoreSql() const override
    {
        // The base statements must run first: they insert the rows that these updates change, and
        // an UPDATE on a row not yet there changes nothing.
        QStringList sql = AccessHarness::MoreSql();
        sql << QStringLiteral("UPDATE AKQ SET ActionID = 'DATAW', DataName = 'Poetsvrouw', DataAd = 21 WHERE MemberID = 'X' AND ActionNr = 24");
        sql << QStringLiteral("UPDATE AKQ SET ActionID = 'DATAW', DataName = 'Tuinman', DataAd = 3 WHERE MemberID = 'X' AND ActionNr = 26");
        sql << QStringLiteral("UPDATE AKQ SET ActionID = 'R1', \"FUNCTION\" = 32, On_Off = -1 WHERE MemberID = 'X' AND ActionNr IN (3, 4, 117)");
        return sql;
    }
};

} // namespace

// GoogleTest passes over a DISABLED_ test unless it is run with --gtest_also_run_disabled_tests.
TEST_F(AccessScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    // 5.8 is X's address in Members(); the pairs 3/0xBF and 100/0xBF must match the WaitDecoded
    // calls below.
    AddModule(5, 8, {{7, {{3, 0xBF}}}, {8, {{100, 0xBF}}}});
    auto *f = OpenEditor<TframeAKQ>(QStringLiteral("X"), QStringLiteral("AKQ"), QStringLiteral("TframeAKQ"));
    ASSERT_NE(f, nullptr);
    f->timerBar->Load(22);
    f->btnLastUsedCode->click();
    // Waiting here gets the answer decoded before the next request and the picture.
    ASSERT_TRUE(WaitDecoded(3, 0xBF));
    f->btnAskEraseTimer->click();
    ASSERT_TRUE(WaitDecoded(100, 0xBF));
    SaveScreenshot(main.get(), dir, "code-keyboard-codes");
    f->tcAKQ->setCurrentWidget(f->tiOutputs);
    SaveScreenshot(main.get(), dir, "code-keyboard-outputs-xkp");
    auto *k = OpenEditor<TframeAKQ>(QStringLiteral("K1"), QStringLiteral("AKQ"), QStringLiteral("TframeAKQ"));
    // K1's output 2 has targets in rows 7 to 9.
    k->rbScreen[int(akq::TScreen::Output2)]->click();
    SaveScreenshot(main.get(), dir, "code-keyboard-outputs");
    // E2, unlike E1, has targets: R1 on odd lines, R2 on even.
    auto *e = OpenEditor<TframeEID>(QStringLiteral("E2"), QStringLiteral("EID"), QStringLiteral("TframeEID"));
    ASSERT_NE(e, nullptr);
    e->Memo1->setPlainText(QStringLiteral("14/12/2026 07:02:11 kaart 4521 toegelaten\n14/12/2026 07:40:53 kaart 0017 geweigerd"));
    SaveScreenshot(main.get(), dir, "eid-reader");
}

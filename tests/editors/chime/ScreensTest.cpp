// A picture of the door chime editor for a person to look at (run by hand
// under Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "editors/relay/RelayHarness.h"

#include "editors/chime/uCJ8.h"
#include "support/Screenshots.h"

#include <QTabBar>

using namespace trv::test;

namespace {

class ChimeScreens : public RelayHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        m.push_back({"CJ", 5, 1, 28, "CJ8_102", "Deurbel voordeur"});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        auto l = RelayHarness::Lines();
        for (int n = 3; n <= 30; ++n)
            l.push_back({"CJ8", "CJ", n, n == 10 ? "R1" : n == 18 ? "V" : "", n == 10 || n == 18 ? 48 : 0,
                         n == 10 || n == 18 ? -1 : 0});
        return l;
    }
};

} // namespace

TEST_F(ChimeScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    AddModule(5, 1, {{11, {{5, 0xBF}}}});
    auto *f = OpenEditor<TCJ8>(QStringLiteral("CJ"), QStringLiteral("CJ8"), QStringLiteral("TCJ8"));
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(2);
    f->btnAskBlock->click();
    // The picture has to wait for the block answer, as the labels would still show dashes
    // otherwise; its value 5 marks tones 1 and 3.
    ASSERT_TRUE(WaitDecoded(5, 0xBF));
    SaveScreenshot(main.get(), dir, "chime-editor");
}

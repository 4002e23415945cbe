// A picture of the one-channel dimmer editor for a person to look at (run
// by hand under Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "editors/relay/RelayHarness.h"

#include "editors/dimmer/uGlw1K.h"
#include "support/Screenshots.h"

using namespace trv::test;

namespace {

// Adds a dimmer and its line rows to the relay project, because the relay harness has no GLW1K
// member for the editor to open.
class DimmerScreens : public RelayHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        m.push_back({"D20", 3, 4, 2, "GLW1K_20", "Dimmer zithoek",
                     "MODINFO1 = 30, MODINFO2 = 7, MODINFO3 = 5, MODINFO12 = 80, MODINFO13 = 10, PARAM4 = -1, PARAM7 = -1"});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        auto l = RelayHarness::Lines();
        // The loop fills rows 2 to 20. Rows 10 and 16 carry a target with 48 and -1, so the
        // picture shows filled lines beside empty ones.
        for (int n = 2; n <= 20; ++n)
            l.push_back({"GLW1K", "D20", n, n == 10 ? "R1" : n == 16 ? "V" : "", n == 10 || n == 16 ? 48 : 0,
                         n == 10 || n == 16 ? -1 : 0});
        return l;
    }
};

} // namespace

TEST_F(DimmerScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    // The pair 48, 0xBF is registered for 3.4, the numbers in D20's member row, and is the pair
    // awaited after the click below, so change both together.
    AddModule(3, 4, {{6, {{48, 0xBF}}}});
    auto *f = OpenEditor<TGlw1K>(QStringLiteral("D20"), QStringLiteral("GLW1K"), QStringLiteral("TGlw1K"));
    ASSERT_NE(f, nullptr);
    f->btnAskNF->click();
    // The picture waits for the decoded answer, otherwise it would show the editor before its
    // values arrive.
    ASSERT_TRUE(WaitDecoded(48, 0xBF));
    SaveScreenshot(main.get(), dir, "dimmer-editor");
}

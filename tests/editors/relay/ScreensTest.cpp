// Pictures of the relay editors for a person to look at (run by hand under
// Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "RelayHarness.h"

#include "editors/relay/RelayTimerReadBack.h"
#include "editors/relay/frSWC.h"
#include "editors/relay/frSWQ.h"
#include "editors/relay/frVintRel.h"
#include "support/Screenshots.h"

using namespace trv::test;

namespace {

// Opens three editors in turn on the same main window and saves a picture of each, comparing
// nothing with a reference. The fixture puts its own members and lines behind those of
// RelayHarness, so that the editors have pairings, box relays and filled lines to show. Where a
// timer is asked for, the picture waits until the answer has been decoded.
class RelayScreens : public RelayHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        m.push_back({"S1", 5, 1, 20, "SWC_4", "Screen bureau op", "SCREENID = 'S2', PARAM4 = -1, PARAM1 = -1, PARAM3 = -1, "
                                                                 "PARAM5 = -1, PARAM6 = -1, MODINFO1 = 75"});
        m.push_back({"S2", 5, 2, 20, "SWC_4", "Screen bureau neer", "SCREENID = 'S1', PARAM4 = -1"});
        m.push_back({"FAN", 5, 3, 1, "SWC_4", "Ventilator badkamer"});
        m.push_back({"B1", 6, 1, 32, "SWQ_126", "Box relais 1", "BOXID = 'B1', BOXNR = 1, PARAM10 = -1"});
        m.push_back({"B2", 6, 2, 32, "SWQ_126", "Tuinverlichting", "BOXID = 'B1', BOXNR = 2, MODINFO1 = 10"});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        auto l = RelayHarness::Lines();
        for (int n = 2; n <= 10; ++n)
            l.push_back({"SWC", "S1", n, n == 3 ? "FAN" : n == 4 ? "V" : "", n == 3 || n == 4 ? 48 : 0, n == 3 || n == 4 ? -1 : 0});
        for (const char *m : {"B1", "B2"})
            for (int n = 2; n <= 20; ++n)
                l.push_back({"SWQ", m, n, "", 0, 0});
        setLineRow(l, {"SWQ", "B2", 10, "FAN", 48, -1});
        setLineRow(l, {"SWQ", "B2", 11, "FAN", 16, -1});
        return l;
    }
};

} // namespace

TEST_F(RelayScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    // The DISABLED_ prefix keeps the test out of a normal run; this covers a run that includes
    // disabled tests without naming a folder.
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    AddModule(5, 1, {{10, {{20, 0xBF}}}, {11, {{3, 0xBF}}}});
    auto *f = OpenEditor<TframeSWC>(QStringLiteral("S1"), QStringLiteral("SWC"), QStringLiteral("TframeSWC"));
    ASSERT_NE(f, nullptr);
    f->timer->btnAskTimer->click();
    // The answer comes in after the click, so a picture saved at once could show the timer still
    // unread.
    ASSERT_TRUE(WaitDecoded(20, 0xBF));
    SaveScreenshot(main.get(), dir, "relay-editor");
    auto *v = OpenEditor<TframeVintRel>(QStringLiteral("P1"), QStringLiteral("P_1"), QStringLiteral("TframeVintRel"));
    ASSERT_NE(v, nullptr);
    SaveScreenshot(main.get(), dir, "legacy-card");
    AddModule(6, 2, {{5, {{3, 0xBF}}}, {4, {{20, 0xBF}}}});
    auto *q = OpenEditor<TframeSWQ>(QStringLiteral("B2"), QStringLiteral("SWQ"), QStringLiteral("TframeSWQ"));
    ASSERT_NE(q, nullptr);
    q->timer->btnAskTimer->click();
    ASSERT_TRUE(WaitDecoded(20, 0xBF));
    SaveScreenshot(main.get(), dir, "relay-module");
}

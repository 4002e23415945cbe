// The program's orderly stop (SIGTERM) while an upload or a read-out is
// under way: the open dialog ends its own way, without a question, and
// what the project then holds is what was there or what was done whole;
// a member whose module may differ waits on the to-synchronise list.
#include "bus/BusDecoder.h"
#include "bus/uModToSoft.h"
#include "bus/uSoftToMod.h"
#include "platform/core/Termination.h"
#include "shell/TramveloMain.h"
#include "SelectionHarness.h"

#include <QPushButton>
#include <csignal>

using namespace trv::test;

namespace {

class OrderlyStop : public SelectionHarness {
protected:
    void TearDown() override
    {
        trv::setTerminationHandler([] {});
        SelectionHarness::TearDown();
    }
    // SIGTERM as the program receives it; true once the window ran its close.
    bool Stop()
    {
        CloseOnSignals(main);
        ::raise(SIGTERM);
        return waitFor([&] { return main->Terminating; }, 5000);
    }
    int Count(const QString &sql) { return Db().scalar(sql).toInt(); }
    int LinesTo(const char *target)
    {
        return Count(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE MEMBERID = 'R' AND ACTIONID = '%1'").arg(QLatin1String(target)));
    }
};

TEST_F(OrderlyStop, WhileTheUploadAsksTheModule)
{
    RelayModule().silent = true;
    SelectMember(QStringLiteral("R"));
    main->Navigation->btnSoftToMod->click();
    auto *dlg = main->findChild<TSoftToMod *>();
    ASSERT_NE(dlg, nullptr);
    dlg->btnStart->click();
    Quiet();
    ASSERT_TRUE(Stop());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(" | ").toStdString();
    EXPECT_TRUE(bus.memorySnapshot(1, 3).empty()) << "nothing written into the module";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TOSYNC")), 0);
}

TEST_F(OrderlyStop, WhileTheReadOutCollectsItsBytes)
{
    RelayModule().readoutStopAfter = 40;
    SelectMember(QStringLiteral("R"));
    main->Navigation->btnModToSoft->click();
    auto *dlg = main->findChild<TModToSoft *>();
    ASSERT_NE(dlg, nullptr);
    dlg->btnCheckMember->click();
    ASSERT_TRUE(waitFor([&] { return main->decoder.DownloadByte == 40; }));
    quiet();
    ASSERT_TRUE(Stop());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(main->decoder.DownloadRO);
    // No question asked: no one is left to answer it.
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(" | ").toStdString();
    // The project holds the member's lines as they were.
    EXPECT_EQ(LinesTo("T"), 6);
}

} // namespace

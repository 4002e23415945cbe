// Not a test: the screenshot driver of what the member list's actions show.
// Run by hand under Xvfb to look at them:
//   TRAMVELO_SCREENSHOTS=<folder> xvfb-run -s "-screen 0 1024x768x24"
//       test_members_selection --gtest_also_run_disabled_tests --gtest_filter=*Screens*
// (one command line)
#include "bus/BusDecoder.h"
#include "bus/uModToSoft.h"
#include "members/frMemberList.h"
#include "members/uDeleteMember.h"
#include "SelectionHarness.h"
#include "support/Screenshots.h"

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

using namespace trv::test;

namespace {

class MemberActionScreens : public SelectionHarness {};

TEST_F(MemberActionScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    main->resize(1024, 768);
    main->show();
    main->Navigation->ShowMembersList();
    SaveScreenshot(main.get(), dir, "memberlist-light");
    main->btnDayNightClick();
    SaveScreenshot(main.get(), dir, "memberlist-dark");
    main->btnDayNightClick();

    // A read-out whose link goes mid-way.
    RelayModule().readoutStopAfter = 60;
    SelectMember(QStringLiteral("R"));
    main->Navigation->btnModToSoft->click();
    auto *ro = main->findChild<TModToSoft *>();
    ASSERT_NE(ro, nullptr);
    ro->btnCheckMember->click();
    waitFor([&] { return main->decoder.DownloadByte == 60; }, 5000);
    bus.closeClients();
    waitFor([&] { return !link->linkOpen(); }, 5000);
    SaveScreenshot(ro, dir, "readout-link-lost");
    ro->close();

    // A deletion whose link goes mid-way.
    main->Navigation->ScreenArgument = QStringLiteral("T");
    main->Navigation->OpenScreen(QStringLiteral("TDeleteMember"));
    TDeleteMember *d = nullptr;
    for (QObject *o : main->findChildren<QObject *>())
        if (!d)
            d = dynamic_cast<TDeleteMember *>(o);
    ASSERT_NE(d, nullptr);
    d->btnDeleteMember->click();
    d->btnDeleteConfirm->click();
    Advance(900);
    Advance(900);
    SaveScreenshot(d, dir, "delete-link-lost");
    d->close();

    // The new-module panel at the start size.
    main->resize(1024, 768);
    main->Navigation->ShowNewModulePanel();
    SaveScreenshot(main.get(), dir, "new-module-panel");
}

} // namespace

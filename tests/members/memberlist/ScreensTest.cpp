// Not a test: the screenshot driver of the member list. Run by hand under
// Xvfb to look at the screen:
//   TRAMVELO_SCREENSHOTS=<folder> xvfb-run -s "-screen 0 1280x800x24"
//       test_members_memberlist --gtest_also_run_disabled_tests --gtest_filter=*Screens*
// (one command line)
// It shows the main window with the list on the fixture project, the home
// server's states and a few version answers, and saves one picture per page.
#include "members/MemberListHarness.h"

#include "data/DataMod.h"
#include "members/MemberListReport.h"
#include "members/uAddMember.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

using namespace memberlisttest;

namespace {

class MemberListScreens : public MemberListHarness {};

TEST_F(MemberListScreens, DISABLED_SavePictures)
{
    const QString dir = trv::test::ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    ASSERT_NO_FATAL_FAILURE(startHomeServer());
    main->resize(1280, 800);
    main->show();
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    trv::test::waitFor([] { return !UpdatingMemberListTimes.load(); }, 10000);
    f->Model()->SetItemVersion(0, TMemberListItem::TVersion::On);
    f->Model()->SetItemVersion(1, TMemberListItem::TVersion::Off);
    click(f, QStringLiteral("A1"));
    trv::test::waitFor([&] { return f->lblNOfSet->text() == QStringLiteral("Aantal 'Set': 7"); }, 10000);
    auto save = [&](const char *name) { trv::test::SaveScreenshot(main.get(), dir, name); };
    f->ShowTab(f->tiGeneral);
    save("general");
    f->ShowTab(f->tiParams);
    save("params");
    f->ShowTab(f->tiAdvanced);
    save("advanced");
    f->ShowTab(f->tiAddress);
    save("address");
    f->ShowTab(f->tiRol);
    save("rol");
    f->btnBuildingClick();
    save("building");
    click(f, QStringLiteral("D1"));
    f->ShowTab(f->tiParams);
    save("params_dimmer");

    // The single-member add dialog beside the list (the whole screen: the
    // dialog is a window of its own).
    f->ShowTab(f->tiGeneral);
    TAddMember *d = TAddMember::OpenAddMember(main.get());
    d->show();
    trv::test::ShownAndDrawn();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(dir + QStringLiteral("/adddialog.png"));
    d->hide();

    // The printed list in its preview.
    const trv::report::TReport r = MembersListReport(MembersReportRows(*DataModuleKVS->cdsMembers), QStringLiteral("Huis"));
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dlg(&printer);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&r](QPrinter *p) { trv::report::paint(r, *p); });
    dlg.resize(900, 800);
    dlg.show();
    trv::test::ShownAndDrawn();
    dlg.grab().save(dir + QStringLiteral("/report.png"));
}

} // namespace

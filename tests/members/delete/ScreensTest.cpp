// Not a test: the screenshot driver of the delete, change and training
// dialogs. Run by hand under Xvfb to look at them:
//   TRAMVELO_SCREENSHOTS=<folder> xvfb-run -s "-screen 0 1280x800x24"
//       test_members_delete --gtest_also_run_disabled_tests --gtest_filter=*Screens*
// (one command line)
#include "members/MemberScreenHarness.h"
#include "members/uChangeMember.h"
#include "members/uCreateTrainingProject.h"
#include "members/uDeleteMember.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

using trv::test::TLineRow;
using trv::test::TMemberRow;

// Opens the delete, change and training dialogs one after another on a small four-member project
// and saves a picture at each stage. ready() must succeed first: it fills the folder that save()
// writes to and shows the main window behind the dialogs.
class MemberDialogScreens : public trv::test::MemberScreenHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"P1", 1, 5, 3, "PQN_21", "Drukknop hal"}, {"O1", 1, 10, 1, "SWC_4", "Relais hal"},
                {"D", 1, 20, 2, "GLW1K_11", "Dimmer living"}, {"T", 3, 40, 1, "SWC_4", "Relais tuin"}};
    }
    // Six of the seven lines point at T, five from O1 and one from P1, so deleting T touches two
    // kinds of line. The seventh points at D, the member the change dialog opens on.
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (int nr : {2, 3, 4, 5, 6})
            l.push_back({"SWC", "O1", nr, "T", 48, -1});
        l.push_back({"PQN", "P1", 21, "T", 16, -1, "FLANK = 1"});
        l.push_back({"PQN", "P1", 23, "D", 48, -1});
        return l;
    }
    QString dir;
    void save(QWidget *w, const char *name) { trv::test::SaveScreenshot(w, dir, name); }
    bool ready()
    {
        dir = trv::test::ScreenshotFolder();
        if (dir.isEmpty())
            return false;
        main->resize(1280, 800);
        main->show();
        return true;
    }
};

TEST_F(MemberDialogScreens, DISABLED_SavePictures)
{
    // The skip stands here and not in ready() because GTEST_SKIP returns only from the function it
    // is written in.
    if (!ready())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    TDeleteMember *d = OpenScreen<TDeleteMember>("TDeleteMember", "T");
    ASSERT_NE(d, nullptr);
    save(d, "delete-start");
    d->btnDeleteMember->click();
    save(d, "delete-question");
    d->btnDeleteConfirm->click();
    // This stops the deletion part-way for the progress picture; the next 5000 takes it on to the
    // finished one.
    Advance(2700);
    save(d, "delete-progress");
    Advance(5000);
    save(d, "delete-done");
    d->close();

    TChangeMember *c = OpenScreen<TChangeMember>("TChangeMember", "D");
    ASSERT_NE(c, nullptr);
    save(c, "change-form");
    c->imgShowMemberDetailsClick();
    c->findChild<QAction *>("mShowAdvanced")->trigger();
    c->spbNewGroup->setValue(1);
    // 1.10 is the address of O1, so this picture shows an address that is taken.
    c->spbNewAddress->setValue(10);
    save(c, "change-advanced-taken");
    // Group 2 turns the choice into 2.10, which no member here has, so the change can go ahead.
    c->spbNewGroup->setValue(2);
    c->btnChange->click();
    Advance(2000);
    c->btnChangeOK->click();
    Advance(2000);
    save(c, "change-progress");
    c->close();

    TCreateTrainingProject *t = OpenScreen<TCreateTrainingProject>("TCreateTrainingProject", "Tovu Trainee");
    ASSERT_NE(t, nullptr);
    save(t, "training");
    t->close();
}

} // namespace

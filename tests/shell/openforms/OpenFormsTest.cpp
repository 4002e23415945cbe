// The utility windows and their openers: each window made once and shown
// modal or not as asked, the hardware list with its pictures and clock, the
// About facts and the links of About and the assistant.
#include "data/TRV_Pictures.h"
#include "data/uHelpFiles.h"
#include "platform/core/Clock.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/EditorRegistry.h"
#include "shell/MainNavigation.h"
#include "shell/uAbout.h"
#include "shell/uErrorListFMX.h"
#include "shell/uHardwareVersions.h"
#include "shell/uKVAssistant.h"
#include "shell/uOpenForms.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Exercises the utility windows with real widgets and reads back what they show. Windows opened
// through TOpenForms are held there and looked up again by the tests, while the tests of the
// hardware list, About and the assistant build their own window on the stack. A clicked link ends
// in THelpFiles::Opener, which the fixture replaces with a recorder, so a test compares addresses
// in opened. Opener, clock and opened windows are shared by the whole program, so each test has to
// give them back in TearDown.
class OpenForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda holds this, so it may not stay installed once the fixture is gone; TearDown
        // takes it out.
        THelpFiles::Opener = [this](const QUrl &u) {
            opened << u.toString();
            return true;
        };
    }
    void TearDown() override
    {
        TOpenForms::DestroyAll();
        THelpFiles::Opener = nullptr;
        // A manual clock left in place would keep later tests at the moment where
        // HardwareListPicturesAndClock stopped it.
        trv::setClock(nullptr);
    }
    QStringList opened;
};

TEST_F(OpenForms, EachWindowIsMadeOnceAndShownAsAsked)
{
    TOpenForms::OpenHardwareVersions(true);
    THardwareVersions *hw = TOpenForms::HardwareVersions();
    ASSERT_TRUE(hw);
    EXPECT_TRUE(hw->isVisible());
    EXPECT_EQ(hw->windowModality(), Qt::ApplicationModal);
    // The pointer is compared and used again after this, so closing may only hide the window, not
    // delete it.
    hw->close();
    TOpenForms::OpenHardwareVersions(false);
    EXPECT_EQ(TOpenForms::HardwareVersions(), hw);
    EXPECT_EQ(hw->windowModality(), Qt::NonModal);
    // Shown twice: each type listed once.
    EXPECT_EQ(hw->lvMembers->count(), 24);

    TOpenForms::OpenAssistant(false);
    TKVAssistant *a = TOpenForms::Assistant();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->windowModality(), Qt::NonModal);
    // The assistant is still up from the call before, so this covers the change of modality on a
    // visible window. Qt applies such a change only once the window is hidden and shown again.
    TOpenForms::OpenAssistant(true);
    EXPECT_EQ(TOpenForms::Assistant(), a);
    EXPECT_EQ(a->windowModality(), Qt::ApplicationModal);

    TOpenForms::OpenAbout();
    ASSERT_TRUE(TOpenForms::About());
    EXPECT_EQ(TOpenForms::About()->windowModality(), Qt::ApplicationModal);
    TOpenForms::OpenErrorList();
    ASSERT_TRUE(TOpenForms::ErrorList());
    EXPECT_EQ(TOpenForms::ErrorList()->windowModality(), Qt::NonModal);
    EXPECT_EQ(TOpenForms::ErrorList()->windowTitle(), "Korvanel Logging");
}

TEST_F(OpenForms, RegisteredWindowsOpenOnceAndMissingOnesSaySo)
{
    trv::test::LogCapture log;
    // Makes sure no maker is registered under this name, so the opening below has to take the path
    // that only logs.
    TEditorRegistry::Unregister(QStringLiteral("TTestStrings"));
    TOpenForms::OpenTestStrings(false);
    EXPECT_EQ(TOpenForms::Registered("TTestStrings"), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("TTestStrings is not available")));

    int made = 0, shown = 0;
    // The maker counts windows made and the function it returns counts showings, which tells a
    // reused window from a new one: two openings must give made 1 and shown 2. Both lambdas refer
    // to locals of this test, hence the Unregister at its end.
    TEditorRegistry::Register(QStringLiteral("TTestStrings"), [&](QWidget *owner) {
        ++made;
        auto *w = new QWidget(owner, Qt::Window);
        return TEditorInstance{w, {}, [w, &shown] {
                                   ++shown;
                                   w->show();
                               }};
    });
    // The same name failed to open above, so this also proves that a failed opening is not
    // remembered.
    TOpenForms::OpenTestStrings(true);
    QWidget *w = TOpenForms::Registered("TTestStrings");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    TOpenForms::OpenTestStrings(false);
    EXPECT_EQ(TOpenForms::Registered("TTestStrings"), w);
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shown, 2);
    // Made, not shown.
    TEditorRegistry::Register(QStringLiteral("TAddMember"), [&](QWidget *owner) {
        // Without a show function in the instance the opener has nothing to call, and the window
        // stays hidden.
        return TEditorInstance{new QWidget(owner, Qt::Window), {}, {}};
    });
    TOpenForms::OpenAddMember();
    ASSERT_TRUE(TOpenForms::Registered("TAddMember"));
    EXPECT_FALSE(TOpenForms::Registered("TAddMember")->isVisible());
    TEditorRegistry::Unregister(QStringLiteral("TTestStrings"));
    TEditorRegistry::Unregister(QStringLiteral("TAddMember"));
}

TEST_F(OpenForms, HardwareListPicturesAndClock)
{
    // Two seconds before midnight, and set before the window is made so that its first day, date
    // and time already come from this clock.
    auto clock = std::make_shared<trv::ManualClock>(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 58)));
    trv::setClock(clock);
    THardwareVersions w;
    w.show();
    ASSERT_EQ(w.lvMembers->count(), 24);
    EXPECT_EQ(w.lvMembers->item(0)->text(), "SWC - Relaismodule 1 Wisselcontact");
    struct Case {
        int row;
        const char *detail;
        const char *picture;
    };
    // The picture does not follow from the version text: row 23 has version PQN_24 but picture
    // OPT4.
    const Case cases[] = {{20, "Fabrieksadres: 46-47,  Huidige versie: PB6X6L_24", "PB6X6L"},
                          {23, "Fabrieksadres: 2,  Huidige versie: PQN_24", "OPT4"},
                          {5, "Fabrieksadres: 200,  Huidige versie: HQI_131", "HQI"}};
    const ZavPictures &pics = ZavPictures::instance();
    for (const Case &c : cases) {
        // The detail is read before the row is selected, so it has to be filled in with the list.
        QListWidgetItem *it = w.lvMembers->item(c.row);
        EXPECT_EQ(it->data(trv::ui::TwoLineItemDelegate::DetailRole).toString(), c.detail);
        w.lvMembers->setCurrentRow(c.row);
        EXPECT_EQ(w.Glyph1->property("pictureName").toString(), c.picture);
        ASSERT_FALSE(w.Glyph1->pixmap().isNull());
        // Looks the picture up by name and turns the result back into a name. A look-up that came
        // to another picture would fail here, while the pixmap check alone would pass.
        EXPECT_EQ(pics.ilModules.Name(pics.FindModuleBitmap(QLatin1String(c.picture))), c.picture);
    }
    // Sunday 1 March, then past midnight into Monday.
    EXPECT_EQ(w.lblDay->text(), "Zondag");
    EXPECT_EQ(w.lblDate->text(), "01/03/2026");
    EXPECT_EQ(w.lblTime->text(), "23:59:58");
    // 3000 ms takes 23:59:58 to 00:00:01 on the next day. No wait follows, so the labels must be
    // up to date when advance returns.
    clock->advance(3000);
    EXPECT_EQ(w.lblDay->text(), "Maandag");
    EXPECT_EQ(w.lblDate->text(), "02/03/2026");
    EXPECT_EQ(w.lblTime->text(), "00:00:01");
    // A second showing must not append to the list, which would give 48 rows.
    w.hide();
    w.show();
    EXPECT_EQ(w.lvMembers->count(), 24);
}

TEST_F(OpenForms, AboutShowsTheProgramAndItsLinks)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("tramvelo");
    ASSERT_TRUE(trv::test::writeFile(program, "x"));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Qt sets a file time only on an open file, and it comes after the writing, which would itself
    // change the modification time.
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2025, 11, 7), QTime(10, 0)), QFileDevice::FileModificationTime));
    f.close();
    TAbout::ProgramFile = program;
    TAbout about;
    // Cleared before the labels are checked, so the date must have been taken in the constructor.
    TAbout::ProgramFile.clear();
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.lblAppName->text(), "Tramvelo");
    EXPECT_EQ(about.lblPlatform->text(), "Platform: Linux 64bit");
    EXPECT_FALSE(about.lblAppVersion->text().isEmpty());
    EXPECT_EQ(about.lblAppDate->text(), "07/11/2025");
    // Without the file the design text stays.
    TAbout::ProgramFile = dir.filePath("weg");
    TAbout gone;
    TAbout::ProgramFile.clear();
    EXPECT_EQ(gone.lblAppDate->text(), "01/01/2024");

    about.show();
    QTest::mouseClick(about.lblWeb, Qt::LeftButton);
    QTest::mouseClick(about.lblCredit, Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{THelpFiles::HomePage, TAbout::IconSite}));
    QTest::mouseClick(about.btnClose, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(OpenForms, AssistantPagesAndLinks)
{
    TKVAssistant a;
    a.show();
    EXPECT_EQ(a.windowTitle(), "Korvanel Assistent");
    // The window starts on the page of item 1, not on that of the first item.
    EXPECT_EQ(a.tcMain->currentWidget(), a.tiRDT);
    const QStringList items = trv::test::itemTexts(a.lbItems);
    EXPECT_EQ(items, (QStringList{"Help Video's", "AnyDesk", "Netwerk", "Nieuwe module toevoegen", "Training"}));
    struct Case {
        int item;
        QWidget *page;
        QPushButton *button;
        QString address;
    };
    // Items 2 and 4 come twice because their pages carry two links each. Item 3 has no link here
    // and is checked after the loop.
    const Case cases[] = {
        {0, a.tiYoutube, a.btnYT, THelpFiles::VideoChannel},
        {1, a.tiRDT, a.btnStartDownloadTV, TMainNavigation::RemoteSupportDownload},
        {2, a.tiNetwerk, a.btnStartDownloadNetwork, THelpFiles::DataSheetAddress(TKVAssistant::NetworkGuide)},
        {2, a.tiNetwerk, a.btnDownLoadDeviceInstaller, TKVAssistant::DeviceInstallerPage},
        {4, a.tiTraining, a.btnDownload, THelpFiles::SiteBase + TKVAssistant::TrainingPdf},
        {4, a.tiTraining, a.btnOpenTOVU, THelpFiles::SiteBase + TKVAssistant::TovuPage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        a.lbItems->setCurrentRow(c.item);
        EXPECT_EQ(a.tcMain->currentWidget(), c.page);
        if (c.button == a.btnOpenTOVU)
            a.tcTraining->setCurrentIndex(1);
        // Emptied for each case, so the comparison also fails when one click opens two addresses.
        opened.clear();
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(opened, QStringList{c.address});
    }
    a.lbItems->setCurrentRow(3);
    EXPECT_EQ(a.tcMain->currentWidget(), a.TiAddModule);
}

} // namespace

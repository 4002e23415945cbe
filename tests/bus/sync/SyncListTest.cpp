// The synchronisation list offscreen, on a project database: what it lists,
// which member it selects, what it removes from TOSYNC, and its commands.
#include "bus/frSynchronize.h"
#include "bus/uSoftToMod.h"
#include "platform/dataset/DataSet.h"

#include "data/uHelpFiles.h"
#include "support/BusScreenHarness.h"
#include "support/ScreenCheck.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QUrl>

using namespace trv::test;

namespace {

class SyncList : public BusScreenHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"A", 1, 5, 1, "SWC_4"}, {"B", 1, 6, 3, "PQN_21"}, {"C", 2, 7, 12, "RTC_82"}, {"X", 3, 1, 1, "SWC_4"}};
    }
    // A row without a member id and a row of a member deleted since.
    std::vector<const char *> ToSync() const override { return {"A", "", "B", "GONE", "C"}; }

    void SetUp() override
    {
        BusScreenHarness::SetUp();
        frame = std::make_unique<TframeSynchronize>();
        frame->resize(700, 500);
        frame->CreateTheForm();
    }
    void TearDown() override
    {
        frame.reset();
        BusScreenHarness::TearDown();
    }

    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < frame->lvMembers->count(); ++i)
            out << frame->lvMembers->item(i)->text() + QStringLiteral(" | ")
                       + frame->lvMembers->item(i)->data(TframeSynchronize::DetailRole).toString();
        return out;
    }
    QString current() const
    {
        QListWidgetItem *i = frame->lvMembers->currentItem();
        return i ? i->data(TframeSynchronize::MemberIDRole).toString() : QString();
    }
    QString atMembers() const { return trv::currentText(dm->cdsMembers, QStringLiteral("MEMBERID")); }

    std::unique_ptr<TframeSynchronize> frame;
};

} // namespace

TEST_F(SyncList, ListsTheWaitingMembersAndDropsRowsWithoutOne)
{
    ZavCStuff::instance().SelectedMember = QStringLiteral("B");
    frame->ActivateTheForm();
    EXPECT_EQ(listed(), (QStringList{"A | 1.5 (SWC_4)", "B | 1.6 (PQN_21)", "C | 2.7 (RTC_82)"}));
    // The selected member is the selected item, and the members dataset stands on it.
    EXPECT_EQ(current(), QStringLiteral("B"));
    EXPECT_EQ(atMembers(), QStringLiteral("B"));
    EXPECT_GE(located, 1);
    // The rows without a member left the table, and the badge was told.
    EXPECT_EQ(toSyncInFile(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(dm->cdsToSync->recordCount(), 3);
    EXPECT_EQ(badgeUpdates, 1);
    EXPECT_EQ(homes, 0);
    EXPECT_FALSE(frame->lvMembers->item(0)->icon().isNull());

    // Built again: nothing more to remove, the badge is left alone.
    frame->btnRefreshClick();
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(badgeUpdates, 1);
}

TEST_F(SyncList, WithoutTheSelectedMemberTheFirstIsSelected)
{
    ZavCStuff::instance().SelectedMember = QStringLiteral("X"); // not waiting
    frame->ActivateTheForm();
    EXPECT_EQ(current(), QStringLiteral("A"));
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("A"));
    EXPECT_EQ(atMembers(), QStringLiteral("A"));
}

TEST_F(SyncList, NothingLeftToSynchroniseGoesHome)
{
    struct Case {
        const char *name;
        const char *sql;
    };
    for (const Case &c : {Case{"only rows without a member", "DELETE FROM TOSYNC WHERE MEMBERID IN ('A', 'B', 'C')"},
                          Case{"empty", "DELETE FROM TOSYNC"}}) {
        SCOPED_TRACE(c.name);
        project->check().exec(QStringLiteral("DELETE FROM TOSYNC"));
        project->check().exec(QStringLiteral("INSERT INTO TOSYNC (MEMBERID) VALUES ('GONE')"));
        project->check().exec(QStringLiteral("INSERT INTO TOSYNC (MEMBERID) VALUES (NULL)"));
        project->check().exec(QString::fromUtf8(c.sql));
        dm->cdsToSync->refresh();
        const int before = homes;
        frame->ActivateTheForm();
        EXPECT_EQ(homes, before + 1);
        EXPECT_EQ(frame->lvMembers->count(), 0);
        EXPECT_TRUE(toSyncInFile().isEmpty());
    }
}

// Removal by hand: the button beside Refresh, in sight, and "Wis Item" in
// the help picture's menu do the same.
TEST_F(SyncList, WisItemRemovesTheSelectedMember)
{
    const struct {
        const char *name;
        std::function<void()> remove;
    } ways[] = {
        {"the button beside Refresh", [&] {
             ASSERT_NE(frame->btnWisItem, nullptr);
             ASSERT_TRUE(frame->btnWisItem->isVisible());
             EXPECT_EQ(frame->btnWisItem->text(), QStringLiteral("Wis van de lijst"));
             frame->btnWisItem->click();
         }},
        {"the help picture's menu", [&] {
             ASSERT_TRUE(frame->pmHelp->actions().contains(frame->mWisItem));
             EXPECT_EQ(frame->mWisItem->text(), QStringLiteral("Wis Item"));
             frame->mWisItem->trigger();
         }},
    };
    frame->show();
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        project->check().exec(QStringLiteral("DELETE FROM TOSYNC"));
        for (const char *id : {"A", "B", "C"})
            project->check().exec(QStringLiteral("INSERT INTO TOSYNC (MEMBERID) VALUES (?)"), {QString::fromLatin1(id)});
        dm->cdsToSync->refresh();
        homes = 0;
        ZavCStuff::instance().SelectedMember = QStringLiteral("B");
        frame->ActivateTheForm();
        const int before = badgeUpdates;
        way.remove();
        EXPECT_EQ(toSyncInFile(), (QStringList{"A", "C"}));
        EXPECT_EQ(listed(), (QStringList{"A | 1.5 (SWC_4)", "C | 2.7 (RTC_82)"}));
        EXPECT_EQ(dm->cdsToSync->changeCount(), 0);
        EXPECT_GT(badgeUpdates, before);
        // The last one removed: home.
        for (const char *id : {"A", "C"}) {
            ZavCStuff::instance().SelectedMember = QString::fromUtf8(id);
            frame->ActivateTheForm();
            way.remove();
        }
        EXPECT_TRUE(toSyncInFile().isEmpty());
        EXPECT_EQ(homes, 1);
    }
}

TEST_F(SyncList, RefusedRemovalStaysPendingAndLogged)
{
    ZavCStuff::instance().SelectedMember = QStringLiteral("B");
    frame->ActivateTheForm();
    project->check().exec(QStringLiteral("CREATE EXCEPTION E_KEEP 'kept'"));
    project->check().exec(QStringLiteral("CREATE TRIGGER TOSYNC_KEEP FOR TOSYNC BEFORE DELETE AS BEGIN EXCEPTION E_KEEP; END"));
    LogCapture log;
    frame->mWisItem->trigger();
    EXPECT_EQ(toSyncInFile(), (QStringList{"A", "B", "C"}));
    EXPECT_GT(dm->cdsToSync->changeCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("cdsToSync")));
}

TEST_F(SyncList, ChoosingAnItemSelectsAndLocatesItsMember)
{
    frame->ActivateTheForm();
    const int before = located;
    QListWidgetItem *c = frame->lvMembers->item(2);
    frame->lvMembers->setCurrentItem(c);
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("C"));
    EXPECT_EQ(atMembers(), QStringLiteral("C"));
    frame->lvMembersItemClick(frame->lvMembers->item(0));
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("A"));
    EXPECT_EQ(located, before + 2);
}

TEST_F(SyncList, CommandsHelpAndButtonWidths)
{
    frame->ActivateTheForm();
    frame->btnSoftToMod->click();
    frame->btnModToSoft->click();
    EXPECT_EQ(softToMods, 1);
    EXPECT_EQ(modToSofts, 1);
    EXPECT_EQ(frame->btnSoftToMod->text(), QStringLiteral("Stuur gegevens uit de software naar de module"));
    EXPECT_EQ(frame->btnModToSoft->toolTip(), QStringLiteral("Haal alle gegevens UIT de module en laad ze in de software"));

    QStringList opened;
    THelpFiles::Opener = [&](const QUrl &u) {
        opened << u.toString();
        return true;
    };
    frame->imgHelp->click();
    THelpFiles::Opener = nullptr;
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("Synchroniseren.html"))) << opened.first().toStdString();

    // Half the page each, their captions whole; the page narrows with the
    // window after it was wide (beside the where-used results), a caption
    // then taking two lines.
    frame->show();
    for (int w : {700, 1000, 420}) {
        SCOPED_TRACE(w);
        frame->resize(w, 500);
        waitFor(
            [&] {
                const int half = frame->loButtons->width() / 2 - 20;
                return frame->width() == w && frame->btnSoftToMod->width() == half && frame->btnModToSoft->width() == half;
            },
            2000);
        quiet(); // the captions are laid out after the buttons
        EXPECT_EQ(frame->width(), w);
        EXPECT_EQ(frame->btnSoftToMod->width(), frame->loButtons->width() / 2 - 20);
        EXPECT_EQ(frame->btnModToSoft->width(), frame->loButtons->width() / 2 - 20);
        const QStringList cut = CutTexts(frame.get());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
}

// A listed member uploaded over the serial port while the network link is
// down: its words queue it again, the end of the upload takes it off, and
// the list follows.
TEST_F(SyncList, UploadOfAListedMemberWhileTheNetworkLinkIsDown)
{
    TBusScreenHooks::UpdateToSync = [this] {
        ++badgeUpdates;
        frame->FillMembersGrid(); // as the main window's badge refreshes the list
    };
    ZavCStuff::instance().SelectedMember = QStringLiteral("A");
    frame->ActivateTheForm();
    ASSERT_TRUE(connectSerial());
    module(1, 5, 4);
    TSoftToMod dlg;
    dlg.FormActivate();
    dlg.btnStart->click();
    ASSERT_TRUE(waitFor([&] { return dlg.Succeedded(); }, 5000));
    EXPECT_EQ(toSyncInFile(), (QStringList{"B", "C"}));
    EXPECT_EQ(listed(), (QStringList{"B | 1.6 (PQN_21)", "C | 2.7 (RTC_82)"}));
    EXPECT_EQ(current(), QStringLiteral("B"));
}

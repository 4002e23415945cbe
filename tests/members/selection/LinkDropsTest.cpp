// A bus whose link drops after every 50 words: an upload that lost words
// leaves its member on the to-synchronise list and says so; a read-out that
// lost its link says so and writes nothing; the link comes back and the
// next try works.
#include "bus/uModToSoft.h"
#include "bus/uSoftToMod.h"
#include "SelectionHarness.h"

#include <QLabel>
#include <QPushButton>

using namespace trv::test;

namespace {

class LinkDrops : public SelectionHarness {
protected:
    // Sixty lines of R: an upload of about two hundred words.
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (int nr = 3; nr <= 62; ++nr)
            l.push_back({"SWC", "R", nr, "T", 48, -1});
        return l;
    }
    // The link again, as the main window's clock would take it up.
    bool Reconnect()
    {
        main->SetConnection();
        return waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 5000);
    }
    int Listed() { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'R'")).toInt(); }
};

TEST_F(LinkDrops, UploadAndReadOutTellWhatWasLost)
{
    RelayModule();
    SelectMember(QStringLiteral("R"));
    Quiet();
    bus.setDropAfterWords(50);
    main->Navigation->btnSoftToMod->click();
    auto *up = main->findChild<TSoftToMod *>();
    ASSERT_NE(up, nullptr);
    up->btnStart->click();
    ASSERT_TRUE(waitFor([&] { return up->Succeedded() && !link->linkOpen(); }, 5000));
    waitFor([&] { return up->lblAnswerMember->text().startsWith(QStringLiteral("Uploaden mislukt")); }, 2000);
    EXPECT_TRUE(up->lblAnswerMember->text().startsWith(QStringLiteral("Uploaden mislukt"))) << up->lblAnswerMember->text().toStdString();
    EXPECT_TRUE(waitFor([&] { return Listed() == 1; })) << "the module did not get every word";
    up->close();

    // The read-out over the same bus: the link goes during the image.
    ASSERT_TRUE(Reconnect());
    main->Navigation->btnModToSoft->click();
    auto *ro = main->findChild<TModToSoft *>();
    ASSERT_NE(ro, nullptr);
    ro->btnCheckMember->click();
    ASSERT_TRUE(waitFor([&] { return ro->Succeedded() && !link->linkOpen(); }, 5000));
    waitFor([&] { return ro->lblUnknownMembers->text() == TModToSoft::LinkLostText(); }, 2000);
    EXPECT_EQ(ro->lblUnknownMembers->text(), TModToSoft::LinkLostText());
    EXPECT_TRUE(ro->lblInfo->text().contains(QStringLiteral("Er werd niets in het project veranderd")));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE MEMBERID = 'R' AND ACTIONID = 'T'")).toInt(), 60);
    EXPECT_EQ(Listed(), 1);
    ro->close();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(" | ").toStdString();
}

} // namespace

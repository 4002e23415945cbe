// The offline programming queue: a Program word sent while the TCP link is
// down lists its member for synchronisation, once.
#include "LinkHarness.h"

#include <gtest/gtest.h>

using namespace trv::test;

namespace {

enum class Link { Tcp, Serial, None };

struct QueueCase {
    const char *name;
    Link link;
    std::function<bool(ZavBusConnection &)> send; // returns what the builder returned
    std::vector<QString> toSync;
    bool wentOut;
};

} // namespace

TEST(BusOfflineQueue, FollowsItsTable)
{
    const std::vector<QueueCase> cases = {
        {"TCP up: nothing queued", Link::Tcp, [](auto &l) { return l.ProgramALine(false); }, {}, true},
        {"serial only: queued and sent", Link::Serial, [](auto &l) { return l.ProgramALine(false); }, {QStringLiteral("12")}, true},
        {"no link: queued, nothing sent", Link::None, [](auto &l) { return l.SendProgramToModule(); }, {QStringLiteral("12")}, false},
        {"same member twice: once", Link::Serial,
         [](auto &l) { return l.ProgramALine(true) && l.SendParameters() && l.ProgramALine(false); }, {QStringLiteral("12")}, true},
        {"non-Program words: nothing queued", Link::None,
         [](auto &l) { return l.SendDS(15, false, 0) || l.SendReset(false); }, {}, false},
        // The member is the one the Program word addresses (40 at 5.3), not
        // the owner of the line the editor shows (12).
        {"plain Program word: member by group and address", Link::Serial,
         [](auto &l) { return l.SendData(3, 245, false); }, {QStringLiteral("40")}, true},
        {"explicit address", Link::None, [](auto &l) { return l.SendDataSetDetailACTAG(3, 5, 0, 0, 7); }, {QStringLiteral("40")}, false},
        {"Program word to an address without member", Link::None,
         [](auto &l) { return l.SendData(99, 249, false); }, {}, false},
        // Text bytes that look like a Program word (3, 0xF5) are data.
        {"data words never queue", Link::None,
         [](auto &l) { return l.Prog8CharText(QString(QChar(3)) + QChar(0xF5), 0, 0); }, {QStringLiteral("12")}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LinkHarness h;
        if (c.link == Link::Tcp) {
            ASSERT_TRUE(h.connectTcp());
        } else if (c.link == Link::Serial) {
            ASSERT_TRUE(h.connectSerial());
        }
        EXPECT_EQ(c.send(*h.link), c.wentOut);
        EXPECT_EQ(h.queue.toSync, c.toSync);
        EXPECT_EQ(h.toSyncUpdates, int(c.toSync.size()));
        if (c.link == Link::Serial) {
            EXPECT_TRUE(h.bus.waitForWords(1)); // the words went out on the port too
        }
    }
}

TEST(BusOfflineQueue, QueueFailureIsLoggedAndTheWordStillLeaves)
{
    LinkHarness h;
    LogCapture log;
    ASSERT_TRUE(h.connectSerial());
    h.queue.failAppend = true;
    EXPECT_TRUE(h.link->SendProgramToModule());
    EXPECT_TRUE(log.contains(QStringLiteral("ZavBusConnection.SendData/Writing ToSend record(12): EDatabaseError")));
    EXPECT_EQ(h.sentWords(1), (Words{{17, 242}}));
    EXPECT_EQ(h.toSyncUpdates, 0);
}

TEST(BusOfflineQueue, WithoutAQueueRegisteredWordsStillGo)
{
    LinkHarness h;
    h.link->setOfflineQueue(nullptr);
    ASSERT_TRUE(h.connectSerial());
    EXPECT_TRUE(h.link->SendProgramToModule());
    EXPECT_EQ(h.sentWords(1), (Words{{17, 242}}));
}

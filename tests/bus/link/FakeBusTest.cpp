// The simulated installation answers the link as modules do; other test
// folders rely on it, so its module model is checked here through the link.
#include "LinkHarness.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace trv::test;
using trv::fake::FakeBusModule;

namespace {

// The base module for these tests, which change a copy where a case needs it. Its address 2.17 is
// that of the harness's member 12, so what the link sends for that member reaches this module.
FakeBusModule relay()
{
    FakeBusModule m;
    m.group = 2;
    m.address = 17;
    m.type = 1;
    m.firmware = 4;
    m.answerGroup = 0;
    m.factoryAddress = 1;
    m.readoutBytes = 24;
    return m;
}

// Stops at n words or more, so it does not notice a surplus. Callers compare the contents or the
// exact count afterwards.
bool waitWords(LinkHarness &h, size_t n, int ms = 3000)
{
    return waitFor([&] { return h.words.size() >= n; }, ms);
}

} // namespace

TEST(FakeBusModules, AnswerVersionQuestions)
{
    struct Case {
        const char *name;
        std::function<void(FakeBusModule &)> setup;
        // No value means that the module must stay silent.
        std::optional<TBusWord> answer;
    };
    // The low byte of an answer is the firmware, or answeredVersion where that is set. The high
    // byte is 0xB0 plus answerGroup, so group 15 gives 0xBF.
    const std::vector<Case> cases = {
        {"right version", [](auto &) {}, TBusWord{4, 0xB0}},
        {"answer group", [](auto &m) { m.answerGroup = 15; }, TBusWord{4, 0xBF}},
        {"wrong version", [](auto &m) { m.answeredVersion = 12; }, TBusWord{12, 0xB0}},
        {"newer version", [](auto &m) { m.firmware = 7; }, TBusWord{7, 0xB0}},
        {"silent module", [](auto &m) { m.silent = true; }, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LinkHarness h;
        PromptScope prompts;
        auto m = relay();
        c.setup(m);
        h.bus.addModule(m);
        ASSERT_TRUE(h.connectTcp());
        h.link->SendVersion(false);
        if (c.answer) {
            ASSERT_TRUE(waitWords(h, 1));
            EXPECT_EQ(h.words[0], *c.answer);
        } else {
            // Silence cannot be waited for, so a late answer gets time to turn up before the
            // check.
            quiet();
            EXPECT_TRUE(h.words.empty());
        }
    }
}

TEST(FakeBusModules, EchoDelayAndTimeScale)
{
    LinkHarness h;
    auto m = relay();
    m.answerDelayMs = 2000;
    h.bus.addModule(m);
    h.bus.setEcho(true);
    h.bus.setTimeScale(0.05); // 2 s become 100 ms
    ASSERT_TRUE(h.connectTcp());
    QElapsedTimer t;
    t.start();
    // Code 15 asks for the version. With the echo on, the link first gets its own two words back
    // and then the answer, three in all.
    h.link->SendDS(15, false, 0);
    ASSERT_TRUE(waitWords(h, 3));
    // Only a lower bound, a little under the scaled 100 ms: it shows that the delay was kept and
    // does not fail on a slow machine.
    EXPECT_GE(t.elapsed(), 80);
    EXPECT_EQ(h.words, (std::vector<TBusWord>{{15, 0xE0}, {17, 0xD2}, {4, 0xB0}}));
    // The log carries time stamps in order.
    const auto &log = h.bus.received();
    // The log holds what the link sent, so neither the echo nor the module's answer counts here.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_LE(log[0].atMs, log[1].atMs);
}

TEST(FakeBusModules, ProgrammingWritesMemoryAndParameters)
{
    LinkHarness h;
    h.bus.addModule(relay());
    ASSERT_TRUE(h.connectSerial());
    h.link->ProgramALine(false);                      // line 3: (9, 0x31)
    h.link->SendDataSetDetailActBank(1, 2, 40, 2);    // bank 2, line 40
    // Parameters are packed eight to a byte: index 0 is bit 0 of param1 (value 1), index 9 is bit
    // 1 of param2 (value 2).
    h.data.members[0].Params[0] = true;
    h.data.members[0].Params[9] = true;
    h.link->SendParameters();
    // Memory may be looked at only after the words of all three calls have arrived.
    ASSERT_TRUE(h.bus.waitForWords(9));
    // The snapshot is indexed by bank, then by line, and gives the low and high byte. ProgramALine
    // writes to bank 0.
    const auto mem = h.bus.memorySnapshot(2, 17);
    EXPECT_EQ(mem.at(0).at(3), (std::pair<std::uint8_t, std::uint8_t>{9, 0x31}));
    EXPECT_EQ(mem.at(2).at(40), (std::pair<std::uint8_t, std::uint8_t>{1, 2}));
    const auto *mod = h.bus.module(2, 17);
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(mod->param1, 1);
    EXPECT_EQ(mod->param2, 2);
}

TEST(FakeBusModules, ReadOutSendsTheImageAndCanStop)
{
    LinkHarness h;
    auto m = relay();
    m.param1 = 0x81;
    m.param2 = 0x02;
    m.memory[0][3] = {9, 0x31};
    h.bus.addModule(m);
    ASSERT_TRUE(h.connectTcp());
    h.link->SendDS(17, false, 0);
    // Each of the 24 bytes takes two words, hence 48. The loop below reads the first word of each
    // pair.
    ASSERT_TRUE(waitWords(h, 48));
    QByteArray image;
    for (size_t i = 0; i < h.words.size(); i += 2) {
        EXPECT_EQ(h.words[i].Msb, 0x92);
        image.append(char(h.words[i].Lsb));
    }
    EXPECT_EQ(image.left(8), QByteArray::fromHex("8102" "11b2" "0000" "0931"));
    EXPECT_EQ(image.size(), 24);

    // A read-out that stops after ten bytes.
    h.words.clear();
    // The pointer reaches the module on the bus itself, so the change holds for the next read-out.
    // Ten bytes make twenty words.
    h.bus.module(2, 17)->readoutStopAfter = 10;
    h.link->SendDS(17, false, 0);
    // The result is not needed: the exact count after the pause catches both too few and too many
    // words.
    waitWords(h, 20);
    quiet();
    EXPECT_EQ(h.words.size(), 20u);
}

TEST(FakeBusModules, RebootAnnouncesAfterTheDelayAndReaddressingMoves)
{
    LinkHarness h;
    PromptScope prompts;
    auto a = relay();
    h.bus.addModule(a);
    auto b = relay();
    b.address = 30;
    b.rebootDelayMs = 0;
    h.bus.addModule(b);
    h.bus.setTimeScale(0.005); // 20 s of group 2 become 100 ms
    ASSERT_TRUE(h.connectTcp());

    h.link->SendReboot(false);
    // Less than the reboot's 100 ms: the answer must not be there yet.
    settle(30);
    EXPECT_TRUE(h.words.empty());
    ASSERT_TRUE(waitWords(h, 1));
    EXPECT_EQ(h.words[0], (TBusWord{17, 0xB2}));

    // The restart of the whole group: every module of group 2 announces.
    h.words.clear();
    // The same pair of words as a data select, but with address 255, which stands for all modules
    // of group 2.
    h.link->SendData(16, 0xE0, false);
    h.link->SendData(255, 0xD2, false);
    ASSERT_TRUE(waitWords(h, 2));
    EXPECT_EQ(h.words[0], (TBusWord{30, 0xB2})); // no delay set
    EXPECT_EQ(h.words[1], (TBusWord{17, 0xB2}));

    // Back to the factory address 1 in group 0.
    h.link->SendDataSetDetailACTAG(17, 2, 1, 0xB0, 1);
    // Address 1 is the relay's factoryAddress, so arriving there must also set factoryState. The
    // old address must then be empty: the module moved and was not duplicated.
    ASSERT_TRUE(waitFor([&] { return h.bus.module(0, 1) != nullptr; }));
    EXPECT_TRUE(h.bus.module(0, 1)->factoryState);
    EXPECT_EQ(h.bus.module(2, 17), nullptr);
}

TEST(FakeBusModules, InjectedWordsAndAnnouncements)
{
    LinkHarness h;
    ASSERT_TRUE(h.connectSerial());
    FakeBusModule fresh;
    fresh.group = 0;
    fresh.address = 44;
    fresh.factoryAddress = 44;
    fresh.factoryState = true;
    // The module was not added to the bus; announcing it is enough to send its address 44 with
    // 0xB0 for group 0.
    h.bus.announce(fresh);
    h.bus.inject(0x80, 0x74); // a value report
    ASSERT_TRUE(waitWords(h, 2));
    EXPECT_EQ(h.words, (std::vector<TBusWord>{{44, 0xB0}, {0x80, 0x74}}));
}

TEST(FakeBusProbes, EnqIsAnsweredAckAnd249)
{
    trv::fake::FakeBus bus;
    // Serial: a plain port on the pty.
    const QString path = bus.openPty();
    ASSERT_FALSE(path.isEmpty());
    QSerialPort port;
    port.setPortName(path);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    port.write("\x05", 1);
    QByteArray got;
    // The two answer bytes may come in separate reads, so they are gathered until both are there.
    ASSERT_TRUE(waitFor([&] { got += port.readAll(); return got.size() >= 2; }));
    EXPECT_EQ(got, QByteArray("\x06\xF9", 2));

    // TCP: only when switched on, as the first byte of a connection.
    bus.setTcpProbe(true);
    ASSERT_TRUE(bus.listenTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), bus.tcpPort());
    ASSERT_TRUE(waitFor([&] { return s.state() == QAbstractSocket::ConnectedState; }));
    s.write("\x05", 1);
    QByteArray tcp;
    ASSERT_TRUE(waitFor([&] { tcp += s.readAll(); return tcp.size() >= 2; }));
    EXPECT_EQ(tcp, QByteArray("\x06\xF9", 2));
}

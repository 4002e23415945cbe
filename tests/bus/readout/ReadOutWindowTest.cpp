// The read-out window against the fake bus: the byte counts per version,
// the request and the image over TCP and the pty, the checks that refuse an
// image, the parameters asked from the modules that do not send them, the
// unknown members, the to-synchronise list, and closing or a module that
// stops in the middle.
#include "bus/uModToSoft.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"

#include "bus/readout/ReadOutFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

using namespace trv::test;

namespace {

using Word = std::pair<std::uint8_t, std::uint8_t>;

TEST(ReadOutCounts, ByteCountPerVersion)
{
    // The number is the position of the last byte, counted from 0, so an image is one byte longer:
    // CJ8_102 has 47 here and is read as 48 bytes, QSX_1 has 141 and is read as 142.
    const struct {
        const char *version;
        int max; // -1: not supported
    } cases[] = {
        {"SWC_4", 244},    {"SWC_31", 244},     {"RTC_82", 249},    {"PHQ_1", 180},     {"AN10V_2", 179},
        {"GLW1K_11", 31},  {"GLW1K_12", 31},    {"GLW1K_13", 31},   {"GLW1K_16", 33},   {"QTH_5", 136},
        {"HCQ_1", 151},    {"HVQ_2", 111},      {"PQN_21", 134},    {"PQN_2X", 134},    {"PQN_22", 136},
        {"PB6X6L_23", 136}, {"OPT4_24", 254},   {"PQN_30", 254},    {"MVD_4", 32},      {"HQI_1", 253},
        {"QPM_1", 254},    {"QPT_1", 79},       {"AKQ_41", 244},    {"XKP_42", 244},    {"AQP_1", 83},
        {"ANQ_1", 63},     {"QSX_1", 141},      {"DMX_1", 253},     {"VSN_1", 31},      {"CJ8_102", 47},
        {"CJ8_101", -1},   {"CJ8_1X1", -1},     {"SWQ_1", -1},      {"", -1},
    };
    for (const auto &c : cases) {
        // An unsupported version yields an empty optional, which is compared as -1, so that it
        // cannot be confused with a real count.
        const std::optional<int> max = TModToSoft::DownloadMaxFor(QString::fromUtf8(c.version));
        EXPECT_EQ(max.value_or(-1), c.max) << c.version;
    }
    // Firmware 3, 31 and 192 must be asked for their parameters, 192 whatever the type name; 4,
    // 193 and 21 must not.
    for (const char *v : {"SWC_3", "SWC_31", "PQN_192", "X_192"})
        EXPECT_TRUE(TModToSoft::AsksParameters(QString::fromUtf8(v))) << v;
    for (const char *v : {"SWC_4", "SWC_193", "PQN_21"})
        EXPECT_FALSE(TModToSoft::AsksParameters(QString::fromUtf8(v))) << v;
}

// Puts a project with a few members next to the fake bus. Tests set up a module with reader(),
// press Start through start(), wait with finished() and then compare the rows in the database.
class ReadOutWindow : public BusScreenHarness {
protected:
    // T1 at 3.9 is the known target that the images name. T2 is what the project's CJ8 and QSX
    // lines point to, and no image here names it, so a line that still says T2 was not replaced by
    // another target.
    std::vector<TMemberRow> Members() const override
    {
        // CJ starts with PARAM1 off and PARAM2 on, the opposite of what the module reports in the
        // full read-out, so both must change to pass.
        return {{"CJ", 2, 17, 28, "CJ8_102", "Poort", "PARAM1 = 0, PARAM2 = -1"},
                {"C1", 2, 18, 28, "CJ8_101"},
                {"Q", 2, 19, 27, "QSX_1"},
                {"S3", 2, 20, 1, "SWC_31"},
                {"T1", 3, 9, 1, "SWC_4"},
                {"T2", 4, 12, 1, "SWC_4"}};
    }
    std::vector<TLineRow> Rows() const override
    {
        std::vector<TLineRow> r;
        for (const char *m : {"CJ", "C1"})
            for (TLineRow row : DefaultRows("CJ8", m)) {
                // Function 16 with ON_OFF -1 differs both from the function 48 that the images
                // carry and from an emptied line.
                row.actionId = "T2";
                row.function = 16;
                row.onOff = -1;
                r.push_back(row);
            }
        for (TLineRow row : DefaultRows("QSX", "Q")) {
            row.actionId = "T2";
            r.push_back(row);
        }
        // The lines of S3 stay without a target, so the T1 found there later can only come from
        // the image.
        for (TLineRow row : DefaultRows("SWC", "S3"))
            r.push_back(row);
        return r;
    }
    // T1 is never read out and must stay on the list. A read-out that is carried through takes off
    // its own member and leaves the others.
    std::vector<const char *> ToSync() const override { return {"CJ", "Q", "S3", "T1"}; }

    void SetUp() override
    {
        BusScreenHarness::SetUp();
        TBusScreenHooks::ActivateAFrame = [this] { ++frames; };
        // Notes the member that would be made as "group.address id", for example "5.77 " and its
        // id, without touching the project.
        TMemberCreationHooks::CreateQMBR = [this](const QString &g, const QString &a, const QString &id) {
            created << g + QLatin1Char('.') + a + QLatin1Char(' ') + id;
        };
        // Passes parameter answers that the decoder receives on to the data module, which the
        // older relays need because their parameters are asked for separately.
        decoder->Register(TRoute::CalculateParameters,
                          [](const TRouteArgs &a) { DataModuleKVS->CalculateParameters(a.lsb, a.value2); });
    }
    void TearDown() override
    {
        // Emptied before the fixture goes, since the hook holds a pointer to it.
        TMemberCreationHooks::CreateQMBR = nullptr;
        BusScreenHarness::TearDown();
    }

    // The fake module of the member at 2.address, its image as long as the
    // version asks for; lines are (line, lsb, msb).
    trv::fake::FakeBusModule &reader(int address, int firmware, int bytes,
                                std::initializer_list<std::tuple<int, int, int>> lines = {})
    {
        // The module is always in group 2. The reference is returned so that a test can still set
        // parameters or a stopping point before Start is pressed.
        trv::fake::FakeBusModule &m = module(2, address, firmware);
        m.readoutBytes = bytes;
        for (auto [line, lsb, msb] : lines)
            m.memory[0][line] = {std::uint8_t(lsb), std::uint8_t(msb)};
        return m;
    }
    // Selects the member before the window is made and activated. It returns right after the click
    // while the read-out is still running, so the caller must wait before checking results.
    std::unique_ptr<TModToSoft> start(const QString &member)
    {
        select(member);
        auto dlg = std::make_unique<TModToSoft>(nullptr, decoder.get());
        dlg->FormActivate();
        dlg->btnCheckMember->click();
        return dlg;
    }
    // Says that the read-out has ended, not that it went well: Succeedded() is also true after a
    // refused image or a lost link. Tests must check the rows or the prompts as well.
    bool finished(TModToSoft &dlg) { return waitFor([&] { return dlg.Succeedded() && !dlg.Running(); }); }
    // Reads from the project database rather than from the open tables, so a change that is still
    // pending does not show.
    std::map<int, TRowValues> rows(const char *table, const char *member)
    {
        return RowsInFile(project->check(), QString::fromUtf8(table), QString::fromUtf8(member));
    }

    int frames = 0;
    QStringList created;
};

// The CJ8 image: rows from 5 (line 8) on; lines 8 and 9 name T1 and an
// unknown 5.77, line 10 the same unknown again, line 11 is empty.
const std::initializer_list<std::tuple<int, int, int>> kCJLines{{8, 9, 0x33}, {9, 77, 0x35}, {10, 77, 0x25}};

} // namespace

// The parameter picks the transport: false is TCP, true the serial line over a pty. Both must give
// the same words and the same rows.
class ReadOutOver : public ReadOutWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(ReadOutOver, ReadsTheImageIntoTheMember)
{
    ASSERT_TRUE(GetParam() ? connectSerial() : connectTcp());
    // 5 has bits 0 and 2 set, which stand for PARAM1 and PARAM3. Bit 0 of the second parameter
    // byte, set below, stands for PARAM9.
    reader(17, 102, 48, kCJLines).param1 = 5;
    bus.module(2, 17)->param2 = 1;
    auto dlg = start(QStringLiteral("CJ"));
    EXPECT_EQ(dlg->lblSelectedMember->text(), QStringLiteral("2.17 Poort"));
    ASSERT_TRUE(finished(*dlg));
    const TWords words = sent();
    ASSERT_GE(words.size(), 4u);
    // Two questions of two words each: first the version, then the image. The second word of each
    // names the module, with address 17 and group 2 in the low nibble of 0xD2.
    EXPECT_EQ(words[0], Word(15, 0xE0));
    EXPECT_EQ(words[1], Word(17, 0xD2));
    EXPECT_EQ(words[2], Word(17, 0xE0)) << "the read-out request";
    EXPECT_EQ(words[3], Word(17, 0xD2));

    const auto r = rows("CJ8", "CJ");
    EXPECT_EQ(r.at(7).actionId, QStringLiteral("T2")); // before the layout
    EXPECT_EQ(r.at(8).actionId, QStringLiteral("T1"));
    EXPECT_EQ(r.at(8).function.toInt(), 48);
    EXPECT_FALSE(r.at(9).actionId.isEmpty());
    EXPECT_EQ(r.at(9).actionId, r.at(10).actionId) << "one unknown target, one id";
    EXPECT_EQ(r.at(11).actionId, QString());
    EXPECT_EQ(r.at(11).onOff.toInt(), 0);
    EXPECT_EQ(r.at(23).actionId, QString()) << "line 23 is the image's last";
    EXPECT_EQ(r.at(24).actionId, QStringLiteral("T2")) << "beyond the image";
    EXPECT_EQ(created, QStringList{QStringLiteral("5.77 ") + r.at(9).actionId});
    EXPECT_TRUE(dlg->lblInfo->text().startsWith(QStringLiteral("Er zijn 1 members toegevoegd")));
    // Parameters from bytes 0 and 1.
    const auto p = project->check().select(QStringLiteral("SELECT PARAM1, PARAM2, PARAM3, PARAM9 FROM MEMBERS WHERE MEMBERID = 'CJ'"));
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].value(0).toInt(), -1);
    EXPECT_EQ(p[0].value(1).toInt(), 0);
    EXPECT_EQ(p[0].value(2).toInt(), -1);
    EXPECT_EQ(p[0].value(3).toInt(), -1);
    EXPECT_EQ(toSyncInFile(), (QStringList{"Q", "S3", "T1"}));
    EXPECT_GE(badgeUpdates, 1);
    EXPECT_EQ(frames, 1);
    // One list row for each byte of the image.
    EXPECT_EQ(dlg->lvMembers->count(), 48);
    // The unknown member's text stays readable for 5 s.
    EXPECT_TRUE(dlg->isVisible());
    Advance(TModToSoft::QMBRMs);
    EXPECT_FALSE(dlg->isVisible());
    // The decoder must leave read-out mode at the end, or later bus traffic would still be taken
    // as image bytes.
    EXPECT_FALSE(decoder->DownloadRO);
}

INSTANTIATE_TEST_SUITE_P(Transport, ReadOutOver, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "Pty" : "Tcp"; });

TEST_F(ReadOutWindow, VersionWithoutByteCountIsRefused)
{
    ASSERT_TRUE(connectTcp());
    reader(18, 101, 48);
    auto dlg = start(QStringLiteral("C1"));
    ASSERT_TRUE(finished(*dlg));
    // Lets the bus settle first, so that a read-out request sent late would still be seen by the
    // check below.
    quiet();
    // The version question still goes out; the refusal comes once the version has no byte count.
    EXPECT_EQ(sent(), (TWords{{15, 0xE0}, {18, 0xD2}})) << "no read-out request";
    EXPECT_EQ(prompts->shown, QStringList{TModToSoft::NotActiveText()});
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(ReadOutWindow, ImplausibleImagesAreRefused)
{
    ASSERT_TRUE(connectTcp());
    // The answer shifted by one word (its first byte lost): the window
    // keeps the module's counters 0, 1, 2 ... instead of the bytes.
    trv::fake::FakeBusModule &m = reader(17, 102, 48, kCJLines);
    // Taken from the module itself, so the shifted answer carries the real bytes and differs in
    // nothing but its alignment.
    const QByteArray img = m.image();
    TWords words;
    // Each byte normally takes two words and the window keeps the first. Leaving out byte 0 makes
    // the stream 0, byte 1, 1, byte 2, 2 and so on, so the kept words are the counters 0 to 47.
    for (int i = 0; i < img.size(); ++i) {
        if (i > 0)
            words.emplace_back(std::uint8_t(img[i]), 0x92);
        words.emplace_back(std::uint8_t(i), 0x92);
    }
    m.dsAnswers[17] = words;
    auto dlg = start(QStringLiteral("CJ"));
    ASSERT_TRUE(finished(*dlg));
    EXPECT_EQ(prompts->shown, QStringList{TModToSoft::NotCorrectText()});
    // After a refused image the window stays open with Start enabled, so the user can try again.
    EXPECT_TRUE(dlg->btnCheckMember->isEnabled());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(rows("CJ8", "CJ").at(8).actionId, QStringLiteral("T2"));
    EXPECT_TRUE(created.isEmpty());
    // A refused image must not count as synchronised, so CJ stays on the list.
    EXPECT_EQ(toSyncInFile(), (QStringList{"CJ", "Q", "S3", "T1"}));
}

TEST_F(ReadOutWindow, FourBytesAtTheirOwnPlaceAreTolerated)
{
    ASSERT_TRUE(connectTcp());
    // Bytes 0 .. 3 would be 0, 1, 2, 3: parameters 0 and 1, but the address
    // 17 and system byte 0xB2 are not; two lines hold their own position.
    reader(17, 102, 48, {{8, 16, 17}, {9, 9, 0x33}}).param2 = 1;
    auto dlg = start(QStringLiteral("CJ"));
    ASSERT_TRUE(finished(*dlg));
    // Bytes 0, 1, 16 and 17 equal their own position here. Four such bytes can occur in a real
    // image, so the check on counters must let them pass without a prompt.
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('|').toStdString();
    EXPECT_EQ(rows("CJ8", "CJ").at(8).function.toInt(), 16);
}

TEST_F(ReadOutWindow, WrongAddressOrSystemByteWritesNothing)
{
    ASSERT_TRUE(connectTcp());
    // The value is the position of the byte that is spoiled: 2 holds the address, 3 the system
    // byte.
    for (int which : {2, 3}) {
        SCOPED_TRACE(which == 2 ? "address" : "system byte");
        trv::fake::FakeBusModule &m = reader(17, 102, 48, kCJLines);
        QByteArray img = m.image();
        // The right values are 17 and 0xB2, which is 176 + 2. Changing one at a time shows that
        // each has its own check and its own log line.
        img[which] = char(which == 2 ? 99 : 0x92);
        TWords words;
        // Sends each byte as the window expects it, with a second word after it that is not kept.
        // The alignment is right, so only the spoiled byte can cause the refusal.
        for (int i = 0; i < img.size(); ++i) {
            words.emplace_back(std::uint8_t(img[i]), 0x92);
            words.emplace_back(std::uint8_t(0), 0x92);
        }
        m.dsAnswers[17] = words;
        LogCapture log;
        // The prompts add up over the passes, and the check below expects exactly one.
        prompts->shown.clear();
        auto dlg = start(QStringLiteral("CJ"));
        ASSERT_TRUE(finished(*dlg));
        EXPECT_TRUE(log.contains(which == 2 ? QStringLiteral("ReadOut Address <> Members Address")
                                            : QStringLiteral("Function <> 176 + ...")));
        EXPECT_EQ(prompts->shown, QStringList{TModToSoft::NotCorrectText()});
        EXPECT_TRUE(dlg->btnCheckMember->isEnabled());
        EXPECT_EQ(rows("CJ8", "CJ").at(8).actionId, QStringLiteral("T2"));
        EXPECT_FALSE(decoder->DownloadRO);
        dlg->close();
        // Drops the module together with its prepared answer, so the second pass builds a fresh
        // one.
        bus.modules().clear();
    }
}

TEST_F(ReadOutWindow, TypeWithoutLayoutStillLeavesTheList)
{
    ASSERT_TRUE(connectTcp());
    reader(19, 1, 142, {{8, 9, 0x33}});
    auto dlg = start(QStringLiteral("Q"));
    ASSERT_TRUE(finished(*dlg));
    EXPECT_EQ(dlg->lvMembers->count(), 142);
    for (const auto &[nr, v] : rows("QSX", "Q"))
        EXPECT_EQ(v.actionId, QStringLiteral("T2")) << nr;
    // Q leaves the list although none of its lines was written: what counts is that the image was
    // read to the end.
    EXPECT_EQ(toSyncInFile(), (QStringList{"CJ", "S3", "T1"}));
    EXPECT_FALSE(dlg->isVisible()) << "closes at once without unknown members";
}

TEST_F(ReadOutWindow, ParametersAskedFromOlderRelays)
{
    ASSERT_TRUE(connectTcp());
    trv::fake::FakeBusModule &m = reader(20, 31, 245, {{3, 9, 0x33}});
    // 0x81 sets bits 0 and 7, so PARAM1 and PARAM8 become -1 and PARAM2 stays 0. The 0x02 in the
    // second byte sets its bit 1, which is PARAM10.
    m.param1 = 0x81;
    m.param2 = 0x02;
    auto dlg = start(QStringLiteral("S3"));
    ASSERT_TRUE(finished(*dlg));
    const TWords words = sent();
    ASSERT_GE(words.size(), 8u);
    // Words 0 to 3 were the version and image questions. The parameters follow the image, one byte
    // at a time.
    EXPECT_EQ(words[4], Word(1, 0xE0)) << "the first parameter byte asked";
    EXPECT_EQ(words[5], Word(20, 0xD2));
    EXPECT_EQ(words[6], Word(0, 0xE0)) << "then the second";
    const auto p = project->check().select(QStringLiteral("SELECT PARAM1, PARAM8, PARAM2, PARAM10 FROM MEMBERS WHERE MEMBERID = 'S3'"));
    EXPECT_EQ(p[0].value(0).toInt(), -1);
    EXPECT_EQ(p[0].value(1).toInt(), -1);
    EXPECT_EQ(p[0].value(2).toInt(), 0);
    EXPECT_EQ(p[0].value(3).toInt(), -1);
    EXPECT_EQ(rows("SWC", "S3").at(3).actionId, QStringLiteral("T1"));
}

TEST_F(ReadOutWindow, ClosingMidReadOutLeavesEveryMemberUntouched)
{
    ASSERT_TRUE(connectTcp());
    // The module falls silent after 20 of its 48 bytes, so the window never gets a complete image.
    reader(17, 102, 48, kCJLines).readoutStopAfter = 20;
    auto dlg = start(QStringLiteral("CJ"));
    ASSERT_TRUE(waitFor([&] { return decoder->DownloadByte == 20; }));
    quiet();
    // The module stopped: the window waits.
    Advance(60000);
    // A minute of silence does not end the read-out by itself; the user has to close the window.
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->Succeedded());
    // Closing asks; No keeps it open, Yes closes.
    prompts->buttonAnswers.push_back(trv::PromptButton::No);
    // The first answer queued is No, so this close must be turned down and the read-out stays as
    // it was.
    dlg->close();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(prompts->shown, QStringList{TModToSoft::CloseQuestion()});
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(decoder->DownloadRO);
    EXPECT_FALSE(dlg->Running());
    // The rest of the bytes, and a parameter answer, arrive late: nothing changes.
    const size_t heard = decoded.size();
    // Pairs of 9 and 0 look like further image bytes. Were the decoder still in read-out mode,
    // these would fill up the image.
    for (int i = 0; i < 60; ++i)
        bus.inject(std::uint8_t(i % 2 ? 0 : 9), 0x92);
    bus.inject(5, 0xB1);
    // Waits for the 60 words plus the one parameter answer. Without it the checks below could pass
    // before the late words had arrived.
    ASSERT_TRUE(waitFor([&] { return decoded.size() >= heard + 61; })) << "the late words never reached the decoder";
    quiet();
    for (const auto &[nr, v] : rows("CJ8", "CJ"))
        EXPECT_EQ(v.actionId, QStringLiteral("T2")) << nr;
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(toSyncInFile(), (QStringList{"CJ", "Q", "S3", "T1"}));
}

// Opened and closed again without "Start": nothing runs, so nothing is
// asked.
TEST_F(ReadOutWindow, ClosingBeforeStartAsksNothing)
{
    ASSERT_TRUE(connectTcp());
    reader(17, 102, 48, kCJLines);
    select(QStringLiteral("CJ"));
    TModToSoft dlg(nullptr, decoder.get());
    // Activating the window shows it but sends nothing; even the version question waits for Start.
    dlg.FormActivate();
    ASSERT_TRUE(dlg.isVisible());
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(bus.received().empty()) << "nothing was asked of the module";
}

// The link lost while the module sends: the window says so and what was
// done (nothing written), its bar is back at zero, Start can be pressed
// again and the window closes without the question.
TEST_F(ReadOutWindow, ALostLinkEndsTheReadOutAndSaysSo)
{
    ASSERT_TRUE(connectTcp());
    reader(17, 102, 48, kCJLines).readoutStopAfter = 20;
    auto dlg = start(QStringLiteral("CJ"));
    ASSERT_TRUE(waitFor([&] { return decoder->DownloadByte == 20; }));
    quiet();
    bus.closeClients();
    ASSERT_TRUE(waitFor([&] { return !link->linkOpen(); }));
    // The result is ignored on purpose: if the text never comes, the comparison below fails and
    // prints what the label does say.
    waitFor([&] { return dlg->lblUnknownMembers->text() == TModToSoft::LinkLostText(); }, 2000);
    EXPECT_EQ(dlg->lblUnknownMembers->text(), TModToSoft::LinkLostText());
    // The count is what had arrived, 20, out of the full image length of 48, not out of the last
    // position 47.
    EXPECT_EQ(dlg->lblInfo->text(), QStringLiteral("Het uitlezen is afgebroken na 20 van de 48 bytes. Er werd niets in het "
                                                   "project veranderd.\nStart opnieuw zodra de busverbinding terug is."));
    EXPECT_EQ(dlg->pbBusy->value(), 0);
    EXPECT_TRUE(dlg->btnCheckMember->isEnabled());
    // Set here too, although the read-out failed: it marks the end, which is why closing asks no
    // question.
    EXPECT_TRUE(dlg->Succeedded());
    EXPECT_FALSE(dlg->Running());
    EXPECT_FALSE(decoder->DownloadRO);
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(prompts->shown.isEmpty()) << "no question: nothing runs";
    for (const auto &[nr, v] : rows("CJ8", "CJ"))
        EXPECT_EQ(v.actionId, QStringLiteral("T2")) << nr;
    EXPECT_TRUE(created.isEmpty());
}

// The link lost while the version is asked: the read-out never started.
TEST_F(ReadOutWindow, ALinkLostBeforeTheFirstByteSaysNothingStarted)
{
    ASSERT_TRUE(connectTcp());
    // The module hears the version question but gives no answer, which holds the window in the
    // step before the image.
    reader(17, 102, 48, kCJLines).silent = true;
    auto dlg = start(QStringLiteral("CJ"));
    ASSERT_TRUE(waitFor([&] { return bus.receivedPairs().size() >= 2; }));
    // Breaks the link from the program's side. The checks follow without waiting, so the window
    // must have handled the loss by the time this call returns.
    link->ResetConnection(false);
    EXPECT_EQ(dlg->lblUnknownMembers->text(), TModToSoft::LinkLostText());
    EXPECT_TRUE(dlg->lblInfo->text().startsWith(QStringLiteral("Het uitlezen is niet gestart.")));
    EXPECT_TRUE(dlg->Succeedded());
    EXPECT_FALSE(dlg->Running());
}

TEST_F(ReadOutWindow, DetailsKeepTheWindowOpenWithTheBytes)
{
    ASSERT_TRUE(connectTcp());
    // Three unknown targets: 15.77, 5.255 and 5.78. The last is the one that may become a member.
    reader(17, 102, 48, {{8, 77, 0x3F}, {9, 255, 0x35}, {10, 78, 0x35}});
    select(QStringLiteral("CJ"));
    auto dlg = std::make_unique<TModToSoft>(nullptr, decoder.get());
    dlg->mShowDetails->trigger();
    dlg->cbKeepData->setChecked(true);
    dlg->FormActivate();
    dlg->btnCheckMember->click();
    ASSERT_TRUE(finished(*dlg));
    // Group 15 and address 255 are counted but made no member.
    EXPECT_TRUE(dlg->lblInfo->text().startsWith(QStringLiteral("Er zijn 3 members toegevoegd")));
    ASSERT_EQ(created.size(), 1);
    EXPECT_TRUE(created[0].startsWith(QStringLiteral("5.78 ")));
    EXPECT_FALSE(dlg->lvMembers->isHidden());
    EXPECT_EQ(dlg->lvMembers->item(4)->text(), QStringLiteral("0"));
    // Twice the time after which a window without details closes.
    Advance(TModToSoft::QMBRMs * 2);
    EXPECT_TRUE(dlg->isVisible());
    // Kept data: the empty line 11 keeps its target.
    EXPECT_EQ(rows("CJ8", "CJ").at(11).actionId, QStringLiteral("T2"));
    dlg->close();
    // The options stay for the next read-out.
    dlg->FormActivate();
    // Activating the same window again must not reset the two options.
    EXPECT_TRUE(dlg->mShowDetails->isChecked());
    EXPECT_TRUE(dlg->KeepData);
}

// The box says what ticking it does: ticked keeps the fields of a line the
// module holds empty (only ON_OFF goes to 0), unticked empties them. Not
// ticked at first.
TEST_F(ReadOutWindow, KeepDataBoxKeepsTheFieldsOfAnEmptyLineWhenTicked)
{
    ASSERT_TRUE(connectTcp());
    reader(17, 102, 48, kCJLines);
    struct Case {
        bool ticked;
        QString actionId;
    } cases[] = {{true, QStringLiteral("T2")}, {false, QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticked ? "ticked" : "not ticked");
        // Line 11 names T2 in the project; the module holds it empty.
        ASSERT_EQ(rows("CJ8", "CJ").at(11).actionId, QStringLiteral("T2"));
        select(QStringLiteral("CJ"));
        auto dlg = std::make_unique<TModToSoft>(nullptr, decoder.get());
        EXPECT_EQ(dlg->cbKeepData->text(), QStringLiteral("Gegevens van uitgeschakelde lijnen bewaren"));
        // A new window starts unticked, even after the window of the previous pass had it ticked.
        EXPECT_FALSE(dlg->cbKeepData->isChecked());
        dlg->cbKeepData->setChecked(c.ticked);
        dlg->FormActivate();
        dlg->btnCheckMember->click();
        ASSERT_TRUE(finished(*dlg));
        const TRowValues line = rows("CJ8", "CJ").at(11);
        EXPECT_EQ(line.actionId, c.actionId);
        EXPECT_EQ(line.onOff.toInt(), 0);
        // Ticked, the function stays 16; unticked, it becomes null. ON_OFF goes to 0 both times.
        EXPECT_EQ(line.function.isNull(), !c.ticked);
        dlg->close();
    }
}

TEST_F(ReadOutWindow, RefusedWriteStaysPendingAndLogged)
{
    ASSERT_TRUE(connectTcp());
    // The database refuses every change of line 9 of the member.
    trv::db::Database &d = project->check();
    // The trigger below raises this exception for one row, so the database itself refuses the
    // update while the other rows go through.
    d.exec(QStringLiteral("CREATE EXCEPTION E_REFUSED 'refused'"));
    d.exec(QStringLiteral("CREATE TRIGGER T_REFUSED FOR CJ8 BEFORE UPDATE AS BEGIN "
                          "IF (NEW.MEMBERID = 'CJ' AND NEW.ACTIONNR = 9) THEN EXCEPTION E_REFUSED; END"));
    reader(17, 102, 48, kCJLines);
    LogCapture log;
    auto dlg = start(QStringLiteral("CJ"));
    ASSERT_TRUE(finished(*dlg));
    const auto r = rows("CJ8", "CJ");
    EXPECT_EQ(r.at(8).actionId, QStringLiteral("T1"));
    EXPECT_EQ(r.at(9).actionId, QStringLiteral("T2")) << "refused";
    EXPECT_FALSE(r.at(10).actionId.isEmpty());
    EXPECT_NE(r.at(10).actionId, QStringLiteral("T2"));
    EXPECT_GT(dm->cdsCJ8->changeCount(), 0) << "the refused row stays pending";
    EXPECT_TRUE(log.contains(QStringLiteral("refused"))) << log.lines.join('\n').toStdString();
    // CJ leaves the list even with a row refused; the pending change and the log are what remain
    // of the refusal.
    EXPECT_EQ(toSyncInFile(), (QStringList{"Q", "S3", "T1"}));
}

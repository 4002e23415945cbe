// The access keypad's part of the upload, word by word on the fake bus, and
// the output filter, names and pictures the keypad editor shows.
#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "fakes/bus/FakeBus.h"
#include "members/AQPSett.h"
#include "members/CreationHarness.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

// Runs the keypad code against a real project and a real TCP link to the fake bus, so an upload is
// judged by the words that arrive. A test makes one keypad at 3.9, shapes its lines, then calls
// TAQPSett. The door at 2.17 is the member those lines drive.
class Keypad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.project.ok()) << c.project.error().toStdString();
        // Group 2 and address 17 come back in the expected data words, and the name Voordeur set
        // below is what OutputNames looks for.
        c.seedMember("door", 2, 17, 1);
        dm().cdsMembers->locate("MEMBERID", {QString("door")});
        dm().cdsMembers->edit();
        dm().cdsMembers->fieldByName("NAME").setValue("Voordeur");
        dm().cdsMembers->post();
        link = std::make_unique<ZavBusConnection>();
        link->setBusData(&busData);
        link->setOfflineQueue(&busData);
        bus.setEcho(false);
        ASSERT_TRUE(bus.listenTcp());
        link->SetConnection("127.0.0.1", bus.tcpPort(), "test", false);
        // The connection is made asynchronously, so both ends must report it before a test sends
        // its first word.
        ASSERT_TRUE(trv::test::waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 3000));
    }
    // The link holds pointers to busData, so it goes first, while busData and the bus still exist.
    void TearDown() override { link.reset(); }

    TDataModuleKVS &dm() { return c.dm(); }

    // A keypad at 3.9 with the default settings bytes and its default lines.
    QString createKeypad()
    {
        const QStringList ids = c.prepare(3, "imgAQP", {{62, "AQP_44"}}, "Keypad opbouw");
        c.form.Rows[0].Address = 9;
        EXPECT_TRUE(c.form.CreateTheMembers());
        // Creation leaves a closed line table closed; the editor opens it.
        TOpenDataSets::AQPOpen();
        // OutputPictures edits the member under the cursor, so the cursor must end on the keypad
        // and not on the door that SetUp located.
        EXPECT_TRUE(dm().cdsMembers->locate("MEMBERID", {ids[0]}));
        return ids[0];
    }
    // A keypad at 3.9 whose lines are only the given numbers.
    QString keypadWithLines(const QString &id, const QList<int> &numbers)
    {
        c.seedMember(id, 3, 9, 62, "AQP_44");
        // The lines go straight into the table by SQL, so AQPOpen has to come after them. FUNCTION
        // and ON_OFF stay 0 because the caller checks line numbers, not contents.
        for (int nr : numbers)
            c.project.check().exec("INSERT INTO AQP (MEMBERID, ACTIONNR, \"FUNCTION\", ON_OFF) VALUES (?, ?, 0, 0)",
                                   {id, nr});
        TOpenDataSets::AQPOpen();
        EXPECT_TRUE(dm().cdsMembers->locate("MEMBERID", {id}));
        return id;
    }
    // Rewrites one existing line. ON_OFF is -1 for on and 0 for off; dataAd and dataGr matter for
    // a DATAW line, which carries its own address and group instead of a member's.
    void setLine(int nr, const QString &actionId, int function, int onOff, int dataAd = 0, int dataGr = 0)
    {
        trv::DataSet &l = *dm().cdsAQP;
        // A number that is missing or filtered out fails here, before the edit, so no other line
        // is overwritten.
        ASSERT_TRUE(l.locate("ACTIONNR", {nr}));
        l.edit();
        l.fieldByName("ACTIONID").setValue(actionId);
        l.fieldByName("FUNCTION").setValue(function);
        l.fieldByName("ON_OFF").setValue(onOff);
        l.fieldByName("DATAAD").setValue(dataAd);
        l.fieldByName("DATAGR").setValue(dataGr);
        l.post();
    }
    // Returns what one upload put on the bus. Older words are cleared first, and the wait after
    // the expected count lets surplus words show up too. A shortfall is not reported here; the
    // caller's comparison finds it.
    Words upload(size_t expectWords)
    {
        bus.clearReceived();
        TAQPSett::SoftToMod();
        bus.waitForWords(expectWords, 3000);
        trv::test::quiet(); // nothing more follows
        return bus.receivedPairs();
    }

    membertest::Creation c;
    TBusDataKVS busData;
    trv::fake::FakeBus bus;
    std::unique_ptr<ZavBusConnection> link;
};

TEST_F(Keypad, UploadSendsLines8To41ThenTheSettings)
{
    createKeypad();
    setLine(8, "door", 48, -1);              // Set on 2.17
    setLine(9, "DATAW", 224, -1, 5, 1);      // a data word
    setLine(10, "door", 16, 0);              // switched off: goes empty
    setLine(41, "door", 32, -1);             // the last line sent
    setLine(42, "door", 48, -1);             // never sent

    // The expected words, line by line: Program 3.9, the data word, the line.
    Words want;
    for (int nr = 8; nr <= 41; ++nr) {
        std::pair<std::uint8_t, std::uint8_t> data{0, 0};
        if (nr == 8)
            data = {17, 50};
        else if (nr == 9)
            data = {5, 225};
        else if (nr == 41)
            data = {17, 34};
        want.push_back({9, 243});
        want.push_back(data);
        want.push_back({std::uint8_t(nr), 0});
    }
    // Settings bytes MODINFO1-8 (1, 2, 3, 4, 220, 30, 3, 6) into lines 2-5.
    for (const auto &w : Words{{9, 243}, {1, 2}, {2, 0}, {9, 243}, {3, 4}, {3, 0},
                               {9, 243}, {220, 30}, {4, 0}, {9, 243}, {3, 6}, {5, 0}})
        want.push_back(w);

    EXPECT_EQ(upload(want.size()), want);
    EXPECT_EQ(dm().SelDataSet, dm().cdsAQP);
    EXPECT_EQ(c.count("SELECT COUNT(*) FROM TOSYNC"), 0);
}

TEST_F(Keypad, UploadStartsAtTheFirstLineFrom8)
{
    auto range = [](int a, int b) {
        QList<int> l;
        for (int i = a; i <= b; ++i)
            l << i;
        return l;
    };
    struct Case {
        const char *label;
        QList<int> lines;
        QList<int> sent;
    };
    const Case cases[] = {
        {"lines 2-127", range(2, 127), range(8, 41)},
        {"no lines 2-7", range(8, 127), range(8, 41)},
        {"no lines 3 and 5", QList<int>{2, 4} + range(6, 127), range(8, 41)},
        {"lines 10-50", range(10, 50), range(10, 41)},
        {"lines 2-20", range(2, 20), range(8, 20)},
        {"no 42, more after it", range(30, 41) + range(43, 60), range(30, 41)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        keypadWithLines(k.label, k.lines);
        const Words words = upload(3 * (k.sent.size() + 4));
        QList<int> sent;
        // The line number is the first byte of every third word, hence the start at 2. The upper
        // bound stops before the settings words, and the size check keeps a short upload from
        // being read past its end.
        for (size_t i = 2; i + 1 < words.size() && i < 3 * size_t(k.sent.size()); i += 3)
            sent << words[i].first;
        EXPECT_EQ(sent, k.sent);
        ASSERT_EQ(words.size(), 3 * size_t(k.sent.size() + 4));
        EXPECT_EQ(words[words.size() - 1], (std::pair<std::uint8_t, std::uint8_t>{5, 0}));
    }
}

TEST_F(Keypad, OutputFilter)
{
    createKeypad();
    dm().SelDataSet = dm().cdsAQP;
    trv::DataSet &l = *dm().cdsAQP;
    auto numbers = [&] {
        QList<int> n;
        for (l.first(); !l.eof(); l.next())
            n << l.fieldByName("ACTIONNR").asInteger();
        return n;
    };
    // Output k owns four lines from 4 * k + 4: output 1 has 8 to 11, output 8 has 36 to 39.
    for (int k = 1; k <= 8; ++k) {
        TAQPSett::SetOutputFilter(k);
        EXPECT_EQ(numbers(), (QList<int>{4 * k + 4, 4 * k + 5, 4 * k + 6, 4 * k + 7})) << k;
    }
    // Any other number switches the previous filter on again.
    TAQPSett::SetOutputFilter(3);
    l.setFiltered(false);
    for (int other : {0, 9, -1}) {
        TAQPSett::SetOutputFilter(other);
        EXPECT_TRUE(l.filtered());
        EXPECT_EQ(numbers(), (QList<int>{16, 17, 18, 19})) << other;
        l.setFiltered(false);
    }
}

// An output without a usable line keeps its default caption, trailing space included; otherwise it
// takes the name of the member it drives. The caller's SelDataSet must survive the call.
TEST_F(Keypad, OutputNames)
{
    createKeypad();
    trv::DataSet *editor = dm().cdsSWC;
    dm().SelDataSet = editor;
    TOutputName names = TAQPSett::LoadOutputNames();
    EXPECT_EQ(names.Out1, "Uitgang 1 ");
    EXPECT_EQ(names.Out2, "Uitgang 2 ");
    EXPECT_EQ(names.Out3, "Uitgang 3 ");
    EXPECT_EQ(names.Out4, "Uitgang 4 ");
    EXPECT_EQ(names.Out5, "Belknop: ");
    EXPECT_EQ(dm().SelDataSet, editor);

    dm().cdsAQP->setFiltered(false);
    setLine(12, "door", 48, -1); // output 2
    setLine(24, "door", 48, -1); // the bell button
    setLine(16, "door", 80, -1); // output 3: a status question names nothing
    names = TAQPSett::LoadOutputNames();
    EXPECT_EQ(names.Out1, "Uitgang 1 ");
    EXPECT_EQ(names.Out2, "Voordeur");
    EXPECT_EQ(names.Out3, "Uitgang 3 ");
    EXPECT_EQ(names.Out5, "Voordeur");
    // The keypad lines stay on the bell button's block.
    EXPECT_TRUE(dm().cdsAQP->filtered());
    dm().cdsAQP->first();
    // The bell button is block 5, which starts at 4 * 5 + 4 = 24.
    EXPECT_EQ(dm().cdsAQP->fieldByName("ACTIONNR").asInteger(), 24);
}

// A MODINFO of 0 falls back to the output's own number, so 3, 0, 0, 1 gives pictures 3, 2, 3, 1.
// Two outputs may share a picture.
TEST_F(Keypad, OutputPictures)
{
    struct Case {
        QList<int> modInfo; // MODINFO1-4
        QList<int> pictures;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{0, 0, 0, 0}, {1, 2, 3, 4}},
        {{3, 0, 0, 1}, {3, 2, 3, 1}},
        {{4, 4, 4, 4}, {4, 4, 4, 4}},
    };
    createKeypad();
    trv::DataSet &m = *dm().cdsMembers;
    for (const Case &k : cases) {
        m.edit();
        for (int i = 0; i < 4; ++i)
            m.fieldByName(QStringLiteral("MODINFO%1").arg(i + 1)).setValue(k.modInfo[i]);
        m.post();
        const TOutImage img = TAQPSett::GetOutImages();
        EXPECT_EQ((QList<int>{img.OutImg1, img.OutImg2, img.OutImg3, img.OutImg4}), k.pictures);
    }
}

} // namespace

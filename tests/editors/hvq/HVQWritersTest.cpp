// The air-conditioning module memory writers end to end: an action row,
// preset or settings row posted in the project database (through the
// shared data module's after-post hook, a private instance's, or a home
// server's providers) reaches the fake bus word for word and lands in the
// module's memory at its line; nothing goes out while a member is created,
// a read-out is stored or programming is held; bad input is logged and
// refused without raising.
#include "editors/ModuleEditors.h"
#include "editors/hvq/DB2Mod_HVQ.h"

#include "bus/ModuleMemoryWriter.h"
#include "bus/ReadOutLayouts.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "support/ModuleWriterHarness.h"

#include <functional>

using namespace trv::test;

namespace {

// H at group 2, address 10: every step is (10, 242), data, (line, bank).
std::vector<TWord> H(int lsb, int msb, int line, int bank = 0)
{
    // Group 2 and address 10 must stay equal to H's entry in Members(). The first post case spells
    // out the words of H(1, 0, 6) by hand, as (10, 242), (1, 0), (6, 0), so the writers are also
    // checked against literal values and not just against this helper.
    return programStep(2, 10, lsb, msb, line, bank);
}

// Each settings case names all eight measurement columns, as the row
// carries the previous case's values.
std::vector<std::pair<const char *, QVariant>> settings(int units, std::initializer_list<int> measured)
{
    std::vector<std::pair<const char *, QVariant>> v{{"UNITS", units}};
    static const char *const names[] = {"MEASURE1", "MEASURE2", "MEASURE3", "MEASURE4",
                                        "MEASURE5", "MEASURE6", "MEASURE7", "MEASURE8"};
    // Measured units become -1 and the others an explicit 0. For example settings(3, {1, 3}) sets
    // MEASURE1 and MEASURE3, for which the expected data byte is 1 + 4 = 5; with all eight
    // measured it is 255.
    for (int unit = 1; unit <= 8; ++unit)
        v.push_back({names[unit - 1], std::find(measured.begin(), measured.end(), unit) != measured.end() ? -1 : 0});
    return v;
}

const std::vector<TPostCase> &postCases()
{
    static const std::vector<TPostCase> cases = {
        {"row 6 as created: the preset recalled on Reset", {"HVQ", "H", "ACTIONNR", 6, {{"DATAAD", 1}}},
         {{10, 242}, {1, 0}, {6, 0}}},
        {"row 7 with data in both bytes", {"HVQ", "H", "ACTIONNR", 7, {{"DATAAD", 5}, {"DATAGR", 3}}}, H(5, 3, 7)},
        {"a target row", {"HVQ", "H", "ACTIONNR", 9, {{"ACTIONID", "T"}, {"FUNCTION", 48}, {"ON_OFF", -1}}}, H(20, 51, 9)},
        {"a data row switched off", {"HVQ", "H", "ACTIONNR", 7, {{"ON_OFF", 0}}}, H(0, 0, 7)},
        {"a target row switched off", {"HVQ", "H", "ACTIONNR", 10, {{"ACTIONID", "T"}, {"FUNCTION", 48}, {"ON_OFF", 0}}},
         H(0, 0, 10)},
        {"preset 8", {"HVQPRESET", "H", "PRESETNR", 8, {{"SETTMP", 10}, {"AIRFLOW", 1}}},
         H(1, 1, 52) + H(20, 1, 53) + H(0, 0, 54)},
        {"preset 1, in use", {"HVQPRESET", "H", "PRESETNR", 1, {{"DESCR", "Nacht"}}}, H(2, 4, 24) + H(72, 2, 25) + H(1, 0, 26)},
        {"preset 3, not in use",
         {"HVQPRESET", "H", "PRESETNR", 3, {{"ONOFF", 2}, {"MODE", 5}, {"AIRFLOW", 7}, {"SETTMP", 60}, {"ACTIVE", 0}}},
         H(2, 5, 32) + H(120, 7, 33) + H(0, 0, 34)},
        {"settings, unit 1 measured", {"HVQSETT", "H", nullptr, 0, settings(1, {1})},
         H(1, 1, 0, 1) + H(25, 50, 2, 1) + H(30, 5, 4, 1)},
        {"settings, all eight measured", {"HVQSETT", "H", nullptr, 0, settings(8, {1, 2, 3, 4, 5, 6, 7, 8})},
         H(8, 255, 0, 1) + H(25, 50, 2, 1) + H(30, 5, 4, 1)},
        {"settings, three units, 1 and 3 measured",
         {"HVQSETT", "H", nullptr, 0,
          [] {
              auto v = settings(3, {1, 3});
              v.push_back({"BROADCAST", 1});
              v.push_back({"RESPONSE", 255});
              v.push_back({"UPDATET", 10});
              v.push_back({"MODBERRORT", 2});
              return v;
          }()},
         H(3, 5, 0, 1) + H(1, 255, 2, 1) + H(10, 2, 4, 1)},
    };
    return cases;
}

class HVQWriters : public ModuleWriterHarness {
protected:
    // H: the air-conditioning module at 2.10; T: a relay at 3.20 as a target.
    std::vector<TMemberRow> Members() const override
    {
        // Moving T from 3.20 changes the pair (20, 51) expected of every row here that targets it.
        // The 34 in H's row is also the value the read-out test hands to Process.
        return {{"H", 2, 10, 34, "HVQ_2", "Airco living"}, {"T", 3, 20, 1, "SWC_4", "Relais hal"}};
    }
    // The writers must be in place when H's default rows are made, or the check that creating a
    // member sends nothing would prove nothing.
    void RegisterWriters() override { RegisterModuleEditors(); }
};

class HVQWritersOnHomeServer : public HVQWriters {
protected:
    // This one answer is the whole difference from the base fixture, so the same cases and
    // expected words serve both.
    bool OnHomeServer() const override { return true; }
};

} // namespace

TEST_F(HVQWriters, EachPostProgramsItsLinesWordForWord)
{
    // The cases run in table order on the same member, so a row posted twice starts from what the
    // earlier case left in it.
    ExpectEachPost(postCases(), "H");
}

TEST_F(HVQWritersOnHomeServer, TheSamePostsSendTheSameWords)
{
    ExpectEachPost(postCases(), "H");
}

TEST_F(HVQWriters, APostProgramsOnceThroughTheSharedModuleAndThroughAPrivateInstance)
{
    // Case 5 is preset 8: three steps of three words. A hook that fired twice would turn the nine
    // words into eighteen.
    ExpectOnceThroughEachInstance(postCases().at(5));
}

TEST_F(HVQWriters, TheWholeModuleInTheEditorsOrder)
{
    // Settings, presets 1 to 8, then the action rows: the member's default
    // configuration, as the editor programs it.
    const QString id = QStringLiteral("H");
    // The expected words are gathered in the order of the calls below, because the final
    // comparison covers sequence as well as content. The total is 3 settings steps, 8 × 3 preset
    // steps and 126 action steps: 153 steps, or 459 words.
    std::vector<TWord> expected = H(1, 1, 0, 1) + H(25, 50, 2, 1) + H(30, 5, 4, 1);
    struct Preset {
        int onOff, mode, airflow, setTmp, active;
    };
    const Preset presets[8] = {{2, 4, 2, 36, 1}, {2, 2, 3, 44, 1}, {1, 1, 1, 44, 0}, {1, 1, 1, 50, 0},
                               {1, 1, 1, 38, 0}, {1, 1, 1, 34, 0}, {1, 1, 3, 32, 0}, {1, 1, 1, 10, 0}};
    TDB2Mod_HVQSETT::ProgramDB2Mod_HVQSETT(id);
    for (int p = 1; p <= 8; ++p) {
        TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(id, p);
        const Preset &v = presets[p - 1];
        expected = expected + H(v.onOff, v.mode, 4 * p + 20) + H(2 * v.setTmp, v.airflow, 4 * p + 21) + H(v.active, 0, 4 * p + 22);
    }
    for (int n = 2; n <= 127; ++n) {
        TDB2Mod_HVQ::ProgramDB2Mod_HVQ(id, n);
        // Of the default action rows, 6 and 7 carry data, 1 and 2. The others still send a full
        // step with zeros, so an empty row is written and not skipped.
        expected = expected + H(n == 6 ? 1 : n == 7 ? 2 : 0, 0, n);
    }
    EXPECT_EQ(written, int(expected.size()));
    EXPECT_EQ(Written(), expected);
}

// A whole module written in a batch: one attachment for all its calls,
// freed when the batch ends; each call still reads its record as stored
// now, an action line after a call without dictionaries still finds its
// target, and a call that fails leaves the ones after it working.
TEST_F(HVQWriters, ABatchSharesOneReadingInstanceAndStillReadsWhatIsStored)
{
    const QString id = QStringLiteral("H");
    const int before = Attachments();
    {
        // The guard's scope is what keeps the attachment open between calls; the count drops back
        // to its old value once the block closes.
        const TModuleMemoryWriter::TBatch batch;
        TDB2Mod_HVQSETT::ProgramDB2Mod_HVQSETT(id);
        EXPECT_EQ(Written(), H(1, 1, 0, 1) + H(25, 50, 2, 1) + H(30, 5, 4, 1));
        TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(id, 1);
        EXPECT_EQ(Written(), H(2, 4, 24) + H(72, 2, 25) + H(1, 0, 26));
        // Two different writer classes have run by now and the count rose by one, so the instance
        // is shared across classes and not kept per class.
        EXPECT_EQ(Attachments(), before + 1);

        // A direct SQL update does not go through the after-post hook and sends nothing itself.
        // The call after it must therefore show the new record: 2 × 20 = 40 with air flow 3.
        Db().exec(QStringLiteral("UPDATE HVQPRESET SET SETTMP = 20, AIRFLOW = 3 WHERE MEMBERID = 'H' AND PRESETNR = 1"));
        TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(id, 1);
        EXPECT_EQ(Written(), H(2, 4, 24) + H(40, 3, 25) + H(1, 0, 26));

        Db().exec(QStringLiteral("UPDATE HVQ SET ACTIONID = 'T', \"FUNCTION\" = 48, ON_OFF = -1 "
                                 "WHERE MEMBERID = 'H' AND ACTIONNR = 9"));
        // Unlike the settings and preset calls before it, this line needs another member's record:
        // T's address 20 and group 3 make the pair (20, 48 + 3).
        TDB2Mod_HVQ::ProgramDB2Mod_HVQ(id, 9);
        EXPECT_EQ(Written(), H(20, 51, 9));
        EXPECT_EQ(Attachments(), before + 1);

        // 150 doubles to 300, which does not fit in one byte.
        Db().exec(QStringLiteral("UPDATE HVQPRESET SET SETTMP = 150 WHERE MEMBERID = 'H' AND PRESETNR = 2"));
        {
            LogCapture log;
            const int sent = written;
            TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(id, 2);
            // The preset's first step would have fitted, yet no word has left: the range check
            // comes before the first step is sent, so a refused preset is not half written.
            EXPECT_EQ(written, sent);
            EXPECT_EQ(log.errorLines.filter(QStringLiteral("ERangeError: SETTMP × 2 300")).size(), 1)
                << log.errorLines.join('\n').toStdString();
        }
        // The failed call's instance went; the next call makes a new one.
        EXPECT_EQ(Attachments(), before);
        TDB2Mod_HVQ::ProgramDB2Mod_HVQ(id, 7);
        EXPECT_EQ(Written(), H(2, 0, 7));
        EXPECT_EQ(Attachments(), before + 1);
    }
    EXPECT_EQ(Attachments(), before);
}

TEST_F(HVQWriters, NothingGoesOutWhileAMemberIsCreatedAReadOutIsStoredOrProgrammingIsHeld)
{
    // Creating H's default rows, with the writers registered, sent nothing.
    EXPECT_EQ(createdWords, 0);
    // Eight presets really were made, so the zero above is not just the result of nothing
    // happening.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM HVQPRESET WHERE MEMBERID = 'H'")).toInt(), 8);

    // A read-out stored through the module's layout: row 6 takes the
    // module's 5, row 9 its target.
    ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("H")}));
    // Byte 12 holds the 5 expected back in row 6. Bytes 16 and 17 hold 20 and 0x33, which is 51,
    // the same pair the writer sends for T with function 48.
    QByteArray image(112, '\0');
    image[12] = char(5);
    image[14] = char(2);
    image[16] = char(20);
    image[17] = char(0x33);
    TReadOutLines lines;
    lines.Members = dm->cdsMembers;
    // VERSION comes from the dataset's current row, so the locate above must already have put it
    // on H.
    lines.Version = trv::currentText(dm->cdsMembers, QStringLiteral("VERSION"));
    TReadOutLayouts layout(*dm, lines, image);
    ASSERT_TRUE(layout.Process(34));
    ASSERT_TRUE(dm->cdsHVQ->locate(QStringLiteral("ACTIONNR"), {6}));
    EXPECT_EQ(dm->cdsHVQ->fieldByName(QStringLiteral("DATAAD")).asInteger(), 5);
    ASSERT_TRUE(dm->cdsHVQ->locate(QStringLiteral("ACTIONNR"), {9}));
    EXPECT_EQ(dm->cdsHVQ->fieldByName(QStringLiteral("ACTIONID")).asString(), QStringLiteral("T"));
    EXPECT_EQ(written, 0);

    dm->HoldBusProgramming = true;
    LogCapture log;
    const QString id = QStringLiteral("H");
    // A held call returns OK like a completed one, so the result does not tell them apart; the log
    // line does.
    const QStringList results{TDB2Mod_HVQ::ProgramDB2Mod_HVQ(id, 6), TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(id, 1),
                              TDB2Mod_HVQSETT::ProgramDB2Mod_HVQSETT(id)};
    Post(postCases().at(5).post);
    dm->HoldBusProgramming = false;
    EXPECT_EQ(results, QStringList(3, QStringLiteral("OK")));
    EXPECT_EQ(written, 0);
    // Three direct calls and one post make four lines, which shows that the hook respects the hold
    // as well.
    EXPECT_EQ(log.lines, QStringList(4, QStringLiteral("Not written because the module is created, not changed")));
}

TEST_F(HVQWriters, WithTheNetworkDownTheWordsGoOverTheSerialPortAndTheMemberIsListedOnce)
{
    // Both cases belong to H, one with a single step and one with three, so the member comes up
    // more than once and a list that took duplicates would show it.
    ExpectSerialAndListedOnce(postCases().at(2), postCases().at(5), "H");
}

TEST_F(HVQWriters, BadInputIsLoggedAndNothingIsSent)
{
    const QString hvq = QStringLiteral("H"), nobody = QStringLiteral("nobody");
    struct Case {
        const char *name;
        // The lambdas capture the test's locals by reference, which holds because they run in the
        // loop below while those locals still exist.
        std::function<void()> run;
        const char *logged;
    };
    // A refused call still returns OK, so the logged line is what marks the failure.
    auto call = [](const QString &result) { EXPECT_EQ(result, QStringLiteral("OK")); };
    // Order counts for the two settings cases: the insert makes two rows and the delete then
    // removes both. The other way round, the insert would leave exactly one row, which is no
    // error. Preset 9 has no row either, yet the message names the range, so the number is checked
    // before the row is looked up.
    const std::vector<Case> cases = {
        {"unknown member, action line", [&] { call(TDB2Mod_HVQ::ProgramDB2Mod_HVQ(nobody, 6)); },
         "TDB2Mod_HVQ.ProgramDB2Mod_HVQ/MembersMemberID not located: nobody"},
        {"unknown member, preset", [&] { call(TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(nobody, 1)); },
         "TDB2Mod_HVQPRESET.ProgramDB2Mod_HVQPRESET/MembersMemberID not located: nobody"},
        {"unknown member, settings", [&] { call(TDB2Mod_HVQSETT::ProgramDB2Mod_HVQSETT(nobody)); },
         "TDB2Mod_HVQSETT.ProgramDB2Mod_HVQSETT/MembersMemberID not located: nobody"},
        {"missing action row",
         [&] {
             Db().exec(QStringLiteral("DELETE FROM HVQ WHERE MEMBERID = 'H' AND ACTIONNR = 12"));
             call(TDB2Mod_HVQ::ProgramDB2Mod_HVQ(hvq, 12));
         },
         "TDB2Mod_HVQ.ProgramDB2Mod_HVQ/Row not located: line 12 (member H)"},
        {"missing preset",
         [&] {
             Db().exec(QStringLiteral("DELETE FROM HVQPRESET WHERE MEMBERID = 'H' AND PRESETNR = 4"));
             call(TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(hvq, 4));
         },
         "TDB2Mod_HVQPRESET.ProgramDB2Mod_HVQPRESET/Row not located: preset 4 (member H)"},
        {"preset 9", [&] { call(TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(hvq, 9)); },
         "TDB2Mod_HVQPRESET.ProgramDB2Mod_HVQPRESET/Number: preset 9 lies outside 1-8 (member H)"},
        {"action line 0", [&] { call(TDB2Mod_HVQ::ProgramDB2Mod_HVQ(hvq, 0)); },
         "TDB2Mod_HVQ.ProgramDB2Mod_HVQ/Number: line 0 lies outside 2-127 (member H)"},
        {"two settings rows",
         [&] {
             Db().exec(QStringLiteral("INSERT INTO HVQSETT (MEMBERID, UNITS) VALUES ('H', 2)"));
             call(TDB2Mod_HVQSETT::ProgramDB2Mod_HVQSETT(hvq));
         },
         "TDB2Mod_HVQSETT.ProgramDB2Mod_HVQSETT.Recordcount <> 1: 2 for H"},
        {"no settings row",
         [&] {
             Db().exec(QStringLiteral("DELETE FROM HVQSETT WHERE MEMBERID = 'H'"));
             call(TDB2Mod_HVQSETT::ProgramDB2Mod_HVQSETT(hvq));
         },
         "TDB2Mod_HVQSETT.ProgramDB2Mod_HVQSETT.Recordcount <> 1: 0 for H"},
        {"a data byte of 300", [&] { Post({"HVQ", "H", "ACTIONNR", 6, {{"DATAAD", 300}}}); },
         "TDB2Mod_HVQ.ProgramDB2Mod_HVQ: ERangeError: DATAAD 300 lies outside 0-255 (member H)"},
        {"a set temperature beyond the byte", [&] { Post({"HVQPRESET", "H", "PRESETNR", 2, {{"SETTMP", 150}}}); },
         "TDB2Mod_HVQPRESET.ProgramDB2Mod_HVQPRESET: ERangeError: SETTMP × 2 300 lies outside 0-255 (member H)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The last message contains a ×, so the text has to be decoded as UTF-8.
        ExpectRefused(c.run, QString::fromUtf8(c.logged));
    }
}

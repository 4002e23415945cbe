// The logic clipboard on a project: copies from SWC and Vintrelais hosts,
// each paste's line mapping checked line by line in the target, the wait
// steps of a Vintrelais step machine on an SWC host, the whole logic of a
// Vintrelais member, refusals that leave the target alone, the two
// independent line sets, and removing logic from the source.
#include "LogicFixture.h"

#include "actions/uMoveLogic.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "support/TestSupport.h"

#include <QSqlRecord>
#include <functional>
#include <map>
#include <set>

using namespace trv::test;
using W = TMoveLogic::TWrite;

namespace {

// One stored logic line, reduced to the columns a paste can change. The defaults describe an
// emptied line, so an expected value needs to name only its leading fields.
struct TLine {
    QString id;
    int function = 0, onOff = 0, dataAd = 0, dataGr = 0;
    QString dataName = QString();
    bool operator==(const TLine &o) const
    {
        return id == o.id && function == o.function && onOff == o.onOff && dataAd == o.dataAd && dataGr == o.dataGr
               && dataName == o.dataName;
    }
};
// Lets a failed comparison print the fields. It stands in the same namespace as TLine because the
// test library finds it through the argument's type.
std::ostream &operator<<(std::ostream &os, const TLine &l)
{
    return os << "{" << l.id.toStdString() << ", " << l.function << ", " << l.onOff << ", " << l.dataAd << ", "
              << l.dataGr << ", " << l.dataName.toStdString() << "}";
}
// A line that exists but holds nothing, switched off included. A row that is absent compares
// differently, see Line().
const TLine Empty{};

// A project with an SWC source (S1), an SWC target (S2) and a Vintrelais source (V1); D1 and IN
// are the members their lines point to. The helpers read results straight from the database and
// build the word sequences that a paste is expected to send.
class MoveLogic : public LogicFixture {
protected:
    std::vector<TMemberRow> Members() const override
    {
        // The two numbers after the id are group and address, and they return in the expected
        // words: D1 at 4.17 with function 48 is sent as (17, 48 + 4). S2 starts with its flags at
        // 0 and S1 and V1 with theirs at -1, so a flag that a paste carries over is visible.
        return {
            {"S1", 2, 5, 1, "SWC_4", "Relais keuken", "PARAM9 = -1, PARAM10 = -1, PARAM11 = -1, ANDTEXT = 'Keuken', ORTEXT = 'Tuin', CYCLUSTEXT = 'Avond'"},
            {"S2", 2, 6, 1, "SWC_4", "Relais berging", "PARAM9 = 0, PARAM10 = 0, PARAM11 = 0"},
            {"V1", 3, 1, 228, "P_1.13", "Vintrelais hal", "PARAM9 = -1, PARAM10 = -1, PARAM12 = -1, ANDTEXT = 'Hal', ORTEXT = 'Zolder', CYCLUSTEXT = 'Nacht'"},
            {"D1", 4, 17, 2, "GLW1K_13", "Lamp keuken"},
            {"IN", 5, 1, 3, "PQN_24", "Drukknop hal", "PINS = 2"},
        };
    }
    std::vector<TLineRow> Lines() const override
    {
        // The blocks are first laid out as empty rows, then chosen lines get content. S1 and S2
        // have the whole range 14 to 122.
        std::vector<TLineRow> l;
        for (const char *h : {"S1", "S2"})
            for (int nr = 14; nr <= 122; ++nr)
                l.push_back({"SWC", h, nr});
        for (int nr = 8; nr <= 96; ++nr)
            if (nr <= 21 || nr >= 65)
                l.push_back({"OLDLOGIC", "V1", nr});
        // The last argument holds further column assignments as SQL text, or null when there are
        // none.
        auto set = [&l](const char *table, const char *host, int nr, const char *id, int fct, int on,
                        const char *more = nullptr) { trv::test::setLineRow(l, {table, host, nr, id, fct, on, more}); };
        // S1: an AND with a switched-off condition and an action in line 27,
        // an OR, a step machine with a wait.
        set("SWC", "S1", 14, "D1", 48, -1, "DATANAME = 'Dag', DATAAD = 3, DATAGR = 4");
        set("SWC", "S1", 15, "IN", 16, 0);
        set("SWC", "S1", 27, "D1", 32, -1);
        set("SWC", "S1", 20, "IN", 48, -1);
        set("SWC", "S1", 42, "IN", 48, -1);
        set("SWC", "S1", 43, "D1", 48, -1);
        set("SWC", "S1", 44, "PAUZE15", 0, -1);
        // S2, the target, holds lines that a paste must empty.
        set("SWC", "S2", 19, "D1", 48, -1);
        set("SWC", "S2", 27, "D1", 48, -1);
        set("SWC", "S2", 100, "D1", 48, -1);
        // V1: AND with old-style conditions (128), one action per outcome,
        // an OR, and a step machine of 31 steps with three kinds of wait.
        set("OLDLOGIC", "V1", 8, "D1", 128, -1, "DATANAME = 'Cond', DATAAD = 7, DATAGR = 1");
        set("OLDLOGIC", "V1", 9, "IN", 128, 0);
        set("OLDLOGIC", "V1", 13, "D1", 32, -1, "DATAAD = 9");
        set("OLDLOGIC", "V1", 14, "D1", 16, -1);
        set("OLDLOGIC", "V1", 15, "IN", 128, -1);
        set("OLDLOGIC", "V1", 20, "D1", 48, -1);
        set("OLDLOGIC", "V1", 21, "IN", 16, -1);
        set("OLDLOGIC", "V1", 65, "IN", 0, -1, "DATAGR = 3");
        for (int nr = 66; nr <= 96; ++nr)
            set("OLDLOGIC", "V1", nr, "D1", 48, -1);
        set("OLDLOGIC", "V1", 67, "PAUZE95", 224, -1);                         // made by the editor
        set("OLDLOGIC", "V1", 68, "PAUZE", 224, -1, "DATAGR = 9, DATAAD = 5");  // read back
        set("OLDLOGIC", "V1", 69, "PAUZE", 224, -1, "DATAGR = 8, DATAAD = 12");
        set("OLDLOGIC", "V1", 70, nullptr, 0, 0);                              // an empty step
        return l;
    }
    // The clipboard is reached through static methods and outlives a test, so it is emptied before
    // and after each one. OldLogic has to be open before a Vintrelais member is copied; the last
    // test shows what a closed table does.
    void SetUp() override
    {
        LogicFixture::SetUp();
        TMoveLogic::FreeClipboard();
        TOpenDataSets::Open(QStringLiteral("OldLogic"));
    }
    void TearDown() override
    {
        TMoveLogic::FreeClipboard();
        LogicFixture::TearDown();
    }

    // Reads the database and not a data set, so a test sees what was really stored. The table name
    // is put into the SQL text because a name cannot be a bound value; member and line number are
    // bound.
    TLine Line(const char *table, const char *member, int nr)
    {
        const auto rows = Db().select(QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF, DATAAD, DATAGR, DATANAME FROM %1 "
                                                     "WHERE MEMBERID = ? AND ACTIONNR = ?")
                                          .arg(QLatin1String(table)),
                                      {QString::fromLatin1(member), nr});
        // An absent row gets an id that no real line has, so a deleted line cannot pass for an
        // emptied one.
        if (rows.isEmpty())
            return {QStringLiteral("<none>")};
        const QSqlRecord &r = rows.first();
        // NULL columns become 0 or an empty text here, so they compare equal to a cleared field.
        return {r.value(0).toString(), r.value(1).toInt(), r.value(2).toInt(), r.value(3).toInt(), r.value(4).toInt(),
                r.value(5).toString()};
    }
    QVariant Field(const char *member, const char *field)
    {
        return Db().scalar(QStringLiteral("SELECT %1 FROM MEMBERS WHERE MEMBERID = ?").arg(QLatin1String(field)),
                           {QString::fromLatin1(member)});
    }
    // Flags are stored as -1 for on and 0 for off. A NULL also reads as 0.
    int Param(const char *member, const char *field) { return Field(member, field).toInt(); }
    QString Text(const char *member, const char *field) { return Field(member, field).toString(); }
    // The programming steps of the host 2.6, one per line, in line order.
    static std::vector<TWord> ProgramWords(const std::vector<std::pair<int, TWord>> &lines)
    {
        // A programmed line takes three words: the host, the content and the line number. The host
        // word is the address with 240 plus the group, so 2.6 gives (6, 242); V1 at 3.1 gives (1,
        // 243) in the same way.
        std::vector<TWord> out;
        for (const auto &l : lines) {
            out.push_back({6, 242});
            out.push_back(l.second);
            out.push_back({std::uint8_t(l.first), 0});
        }
        return out;
    }
    // With fewer than n words it returns them whole, which makes the caller's comparison fail
    // instead of stepping before the start of the vector.
    static std::vector<TWord> Tail(const std::vector<TWord> &w, size_t n)
    {
        return n > w.size() ? w : std::vector<TWord>(w.end() - std::ptrdiff_t(n), w.end());
    }
};

} // namespace

// Checks the mapping tables themselves, without a project. A mapping is a list of line ranges; a
// range either takes consecutive clipboard entries or clears its lines.
TEST(MoveLogicMaps, EveryTargetLineOnceAndEveryEntryOnce)
{
    using P = TMoveLogic::TPaste;
    const struct {
        P p;
        int first, last, entries;
    } cases[] = {
        {P::SWCToSWCAnd, 14, 33, 14},  {P::SWCToSWCOr, 20, 41, 14},  {P::SWCToSWCLoop, 42, 122, 81},
        {P::VintToSWCAnd, 14, 33, 7},  {P::VintToSWCOr, 20, 41, 7},  {P::VintToSWCLoop, 42, 122, 32},
        {P::VintToSWCLogica, 14, 122, 46},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.p));
        std::map<int, int> seen; // line -> times written
        std::set<int> entries;
        for (const auto &r : TMoveLogic::Mapping(c.p))
            for (int line = r.firstLine; line <= r.lastLine; ++line) {
                ++seen[line];
                // Cleared lines use no entry. In the other ranges the entry advances with the
                // line, and an insert that finds the number already present means two lines would
                // receive the same entry.
                if (r.write != W::Clear) {
                    EXPECT_TRUE(entries.insert(r.firstEntry + line - r.firstLine).second) << line;
                }
            }
        // A line covered twice would end up with whichever range came last.
        for (const auto &s : seen)
            EXPECT_EQ(s.second, 1) << s.first;
        // Guards the begin() and rbegin() below, which may not be dereferenced on an empty map.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.begin()->first, c.first);
        EXPECT_EQ(seen.rbegin()->first, c.last);
        // This many different numbers, the lowest 1 and the highest equal to the count, leave no
        // room for a gap. Entries start at 1 because entry 0 holds the id of the copied member.
        ASSERT_EQ(int(entries.size()), c.entries);
        EXPECT_EQ(*entries.begin(), 1);
        EXPECT_EQ(*entries.rbegin(), c.entries);
    }
}

TEST(MoveLogicMaps, VintrelaisStepsOnAnSwcHost)
{
    // Group 8 or 9 on a 224 step decides the unit, whatever the id says: group 8 with 12 becomes
    // PAUZE112, unit 1 (seconds) and count 12. With no such group the id decides: in PAUZE95 the 9
    // stands for minutes and 5 is the count, giving PAUZE25. A 224 step that fits neither form
    // comes back with keep set.
    const struct {
        const char *name, *id, *fct, *ad, *gr;
        const char *outId;
        int fct2, gr2, ad2;
        bool keep;
    } cases[] = {
        {"seconds read back", "PAUZE", "224", "12", "8", "PAUZE112", 0, 1, 12, false},
        {"minutes read back", "X", "224", "5", "9", "PAUZE25", 0, 2, 5, false},
        {"made by the editor, minutes", "PAUZE95", "224", "0", "0", "PAUZE25", 0, 2, 5, false},
        {"made by the editor, seconds", "PAUZE8254", "224", "", "", "PAUZE1254", 0, 1, 254, false},
        {"another 224 keeps the line's function", "D1", "224", "3", "4", "D1", 0, 0, 3, true},
        {"an action step", "D1", "48", "3", "4", "D1", 48, 4, 3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = TMoveLogic::StepOnSWC(QString::fromLatin1(c.id), QString::fromLatin1(c.fct),
                                             QString::fromLatin1(c.ad), QString::fromLatin1(c.gr));
        EXPECT_EQ(f.ActionID, QString::fromLatin1(c.outId));
        EXPECT_EQ(f.keep, c.keep);
        EXPECT_EQ(f.DataAd, c.ad2);
        // With keep set the target line retains its own function, so Function and DataGr are not
        // compared; the address is valid in both cases.
        if (!c.keep) {
            EXPECT_EQ(f.Function, c.fct2);
            EXPECT_EQ(f.DataGr, c.gr2);
        }
    }
}

// Follows one And block from copy to target: the clipboard's state, the stored lines, the flag and
// name, and last the words sent to the module.
TEST_F(MoveLogic, SwcAndToSwcKeepsLineNumbers)
{
    TMoveLogic::CopySWCAnd(QStringLiteral("S1"));
    EXPECT_EQ(TMoveLogic::ClipType(), QStringLiteral("And"));
    EXPECT_EQ(TMoveLogic::ClipSource(), QStringLiteral("SWC"));
    ASSERT_NE(TMoveLogic::SWCLines(), nullptr);
    // Fourteen lines of the block plus entry 0, which names the source member.
    EXPECT_EQ(TMoveLogic::SWCLines()->size(), 15);
    EXPECT_EQ(TMoveLogic::SWCLines()->ActionIDs.first(), QStringLiteral("S1"));
    EXPECT_EQ(TMoveLogic::VintLines(), nullptr);
    // Taken before the paste, to show afterwards that the neighbouring block kept its content.
    const TLine orLine = Line("SWC", "S2", 20);
    // Comes right before the paste, so that the words read below are the paste's own.
    Quiet();
    ASSERT_TRUE(TMoveLogic::PasteSWCToSWCAnd(QStringLiteral("S2")));
    const std::vector<std::pair<int, TLine>> cases = {
        {14, {"D1", 48, -1, 3, 4, "Dag"}},
        {15, {"IN", 16, -1}}, // switched off in the source, on in the target
        {16, Empty},
        {19, Empty},          // the target's own line is gone
        {26, Empty},
        {27, {"D1", 32, -1}},
        {33, Empty},
        {20, orLine},         // the OR block is not touched
    };
    for (const auto &c : cases)
        EXPECT_EQ(Line("SWC", "S2", c.first), c.second) << c.first;
    EXPECT_EQ(Param("S2", "PARAM9"), -1);
    EXPECT_EQ(Text("S2", "ANDTEXT"), QStringLiteral("Keuken"));
    // The parameters first (PARAM9 is the high byte's bit 0), then the
    // block programmed line by line.
    const std::vector<TWord> words = Words();
    // The range of three words below needs at least that many to exist.
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ(std::vector<TWord>(words.begin(), words.begin() + 3), (std::vector<TWord>{{6, 242}, {0, 0x01}, {0, 0}}));
    std::vector<std::pair<int, TWord>> lines;
    for (int nr : {14, 15, 16, 17, 18, 19, 26, 27, 28, 29, 30, 31, 32, 33})
        lines.push_back({nr, nr == 14 ? TWord(17, 48 + 4) : nr == 15 ? TWord(1, 16 + 5) : nr == 27 ? TWord(17, 32 + 4) : TWord(0, 0)});
    // Fourteen lines of three words make 42. Only the end is compared, since the parameter words
    // come first.
    EXPECT_EQ(Tail(words, 42), ProgramWords(lines));
}

TEST_F(MoveLogic, VintrelaisAndAndOrToSwc)
{
    // The seven source lines spread over fourteen target lines: 8 to 12 go to 14 to 18, 13 to 26
    // and 14 to 30; for Or, 15 to 19 go to 20 to 24, 20 to 34 and 21 to 38. The old condition
    // function 128 becomes 48, and a condition switched off in V1 arrives switched on. Both rows
    // paste into the same S2, which works because the blocks do not overlap.
    const struct {
        const char *name;
        void (*copy)(const QString &);
        bool (*paste)(const QString &);
        const char *flag, *textField, *text;
        std::vector<std::pair<int, TLine>> lines;
    } cases[] = {
        {"AND", &TMoveLogic::CopyVintAnd, &TMoveLogic::PasteVintToSWCAnd, "PARAM9", "ANDTEXT", "Hal",
         {{14, {"D1", 48, -1, 7, 1, "Cond"}}, {15, {"IN", 48, -1}}, {16, Empty}, {19, Empty},
          {26, {"D1", 32, -1}}, // an action keeps the line's data fields
          {27, Empty}, {28, Empty}, {29, Empty}, {30, {"D1", 16, -1}}, {31, Empty}, {33, Empty}}},
        {"OR", &TMoveLogic::CopyVintOr, &TMoveLogic::PasteVintToSWCOr, "PARAM10", "ORTEXT", "Zolder",
         {{20, {"IN", 48, -1}}, {21, Empty}, {25, Empty}, {34, {"D1", 48, -1}}, {35, Empty}, {37, Empty},
          {38, {"IN", 16, -1}}, {39, Empty}, {41, Empty}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.copy(QStringLiteral("V1"));
        EXPECT_EQ(TMoveLogic::ClipSource(), QStringLiteral("P_1"));
        ASSERT_NE(TMoveLogic::VintLines(), nullptr);
        // Seven lines of a Vintrelais block plus entry 0 with the member's id.
        EXPECT_EQ(TMoveLogic::VintLines()->size(), 8);
        ASSERT_TRUE(c.paste(QStringLiteral("S2")));
        for (const auto &l : c.lines)
            EXPECT_EQ(Line("SWC", "S2", l.first), l.second) << l.first;
        EXPECT_EQ(Param("S2", c.flag), -1);
        EXPECT_EQ(Text("S2", c.textField), QString::fromLatin1(c.text));
    }
}

TEST_F(MoveLogic, VintrelaisLoopToSwc)
{
    TMoveLogic::CopyVintLoop(QStringLiteral("V1"));
    EXPECT_EQ(TMoveLogic::ClipType(), QStringLiteral("Loop"));
    ASSERT_NE(TMoveLogic::VintLines(), nullptr);
    ASSERT_EQ(TMoveLogic::VintLines()->size(), 33);
    Quiet();
    ASSERT_TRUE(TMoveLogic::PasteVintToSWCLoop(QStringLiteral("S2")));
    const std::vector<std::pair<int, TLine>> cases = {
        {42, {"IN", 48, -1}},             // the cycle type is not carried: always 48
        {43, {"D1", 48, -1}},
        {44, {"PAUZE25", 0, -1, 5, 2}},   // the editor's "PAUZE95"
        {45, {"PAUZE25", 0, -1, 5, 2}},   // (224, group 9, 5) read back
        {46, {"PAUZE112", 0, -1, 12, 1}}, // (224, group 8, 12)
        {47, Empty},
        {73, {"D1", 48, -1}},             // the 31st step
        {74, Empty},
        {100, Empty},
        {122, Empty},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Line("SWC", "S2", c.first), c.second) << c.first;
    EXPECT_EQ(Param("S2", "PARAM11"), -1);
    EXPECT_EQ(Text("S2", "CYCLUSTEXT"), QStringLiteral("Nacht"));
    // The waits are programmed as SWC waits: (count, 1) and (count, 2).
    const std::vector<TWord> tail = Tail(Words(), 81 * 3);
    // Tail() returns fewer words when fewer were sent, and the slice of 18 below would then run
    // past the end.
    ASSERT_EQ(tail.size(), 243u);
    const std::vector<std::pair<int, TWord>> expect = {{42, {1, 48 + 5}}, {43, {17, 48 + 4}}, {44, {5, 2}},
                                                       {45, {5, 2}},      {46, {12, 1}},      {47, {0, 0}}};
    // Six lines of three words: the start line, the first step, the three waits and the empty
    // step.
    EXPECT_EQ(std::vector<TWord>(tail.begin(), tail.begin() + 18), ProgramWords(expect));
}

// The whole copy goes by other rules than the three separate ones: conditions arrive without their
// data fields, the start line brings its DATAGR along, and the names are pasted but the flags are
// not.
TEST_F(MoveLogic, WholeVintrelaisLogicToSwc)
{
    // Gives the clipboard a known type first, so the check below can tell that the whole copy did
    // not set one of its own.
    TMoveLogic::CopyVintAnd(QStringLiteral("V1"));
    TMoveLogic::CopyVintLogica(QStringLiteral("V1"));
    EXPECT_EQ(TMoveLogic::ClipType(), QStringLiteral("And")); // the whole copy leaves it
    ASSERT_NE(TMoveLogic::VintLines(), nullptr);
    // 7 And lines, 7 Or lines and 32 step lines, plus entry 0.
    ASSERT_EQ(TMoveLogic::VintLines()->size(), 47);
    ASSERT_TRUE(TMoveLogic::PasteVintToSWCLogica(QStringLiteral("S2")));
    const std::vector<std::pair<int, TLine>> cases = {
        {14, {"D1", 48, -1}}, // conditions keep the line's data fields
        {15, {"IN", 48, -1}}, {19, Empty},
        {20, {"IN", 48, -1}}, {25, Empty},
        {26, {"D1", 32, -1}}, {27, Empty}, {30, {"D1", 16, -1}}, {31, Empty},
        {34, {"D1", 48, -1}}, {35, Empty}, {38, {"IN", 16, -1}}, {41, Empty},
        {42, {"IN", 48, -1, 0, 3}}, // the start line brings its DATAGR
        {44, {"PAUZE25", 0, -1, 5, 2}}, {73, {"D1", 48, -1}}, {74, Empty}, {100, Empty},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Line("SWC", "S2", c.first), c.second) << c.first;
    EXPECT_EQ(Text("S2", "ANDTEXT"), QStringLiteral("Hal"));
    EXPECT_EQ(Text("S2", "ORTEXT"), QStringLiteral("Zolder"));
    EXPECT_EQ(Text("S2", "CYCLUSTEXT"), QStringLiteral("Nacht"));
    // No activation flag changes.
    EXPECT_EQ(Param("S2", "PARAM9"), 0);
    EXPECT_EQ(Param("S2", "PARAM11"), 0);
}

// A paste that does not fit leaves the target as it was and sends nothing.
TEST_F(MoveLogic, RefusedPasteTouchesNothing)
{
    // The refusals have different grounds: the type differs, the target is no SWC host, the
    // Vintrelais set is empty, or the set has the wrong size. The copy is a std::function because
    // the last case makes two copies in a row.
    const struct {
        const char *name;
        std::function<void()> copy;
        bool (*paste)(const QString &);
        const char *target;
    } cases[] = {
        {"another kind than copied", [] { TMoveLogic::CopyVintOr(QStringLiteral("V1")); }, &TMoveLogic::PasteVintToSWCAnd, "S2"},
        {"a Vintrelais target", [] { TMoveLogic::CopySWCAnd(QStringLiteral("S1")); }, &TMoveLogic::PasteSWCToSWCAnd, "V1"},
        {"nothing copied from that kind of host", [] { TMoveLogic::CopySWCAnd(QStringLiteral("S1")); }, &TMoveLogic::PasteVintToSWCAnd, "S2"},
        {"one kind's lines as the whole logic", [] { TMoveLogic::CopyVintAnd(QStringLiteral("V1")); }, &TMoveLogic::PasteVintToSWCLogica, "S2"},
        {"the whole logic as a step machine",
         [] {
             // The second copy leaves the type at Loop but replaces the 33 entries by 47, so the
             // type alone cannot tell that this set does not fit a step machine.
             TMoveLogic::CopyVintLoop(QStringLiteral("V1"));
             TMoveLogic::CopyVintLogica(QStringLiteral("V1"));
         },
         &TMoveLogic::PasteVintToSWCLoop, "S2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the Vintrelais lines of the first case would still be there for the third,
        // which needs that set to be empty.
        TMoveLogic::FreeClipboard();
        c.copy();
        const int flag = Param(c.target, "PARAM9"), loop = Param(c.target, "PARAM11");
        const QString text = Text(c.target, "ANDTEXT");
        const TLine l19 = Line("SWC", c.target, 19), l42 = Line("SWC", c.target, 42);
        Quiet();
        prompts->shown.clear();
        EXPECT_FALSE(c.paste(QString::fromLatin1(c.target)));
        // Comparing the whole list also proves that the message came exactly once.
        EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("Bron kan hier niet gekopieerd worden")});
        EXPECT_EQ(Param(c.target, "PARAM9"), flag);
        EXPECT_EQ(Param(c.target, "PARAM11"), loop);
        EXPECT_EQ(Text(c.target, "ANDTEXT"), text);
        EXPECT_EQ(Line("SWC", c.target, 19), l19);
        EXPECT_EQ(Line("SWC", c.target, 42), l42);
        EXPECT_TRUE(Words().empty());
    }
    // A member gone meanwhile: logged, nothing shown or written.
    TMoveLogic::CopySWCAnd(QStringLiteral("S1"));
    // Has to exist before the paste, since it is there to catch the line that the paste logs.
    LogCapture log;
    prompts->shown.clear();
    EXPECT_FALSE(TMoveLogic::PasteSWCToSWCAnd(QStringLiteral("GONE")));
    EXPECT_TRUE(log.contains(QStringLiteral("TMoveLogic.PasteSWCToSWCAnd")));
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// The clipboard keeps one set of lines per kind of source host, so copying from one kind leaves
// the other's lines in place. The block names are shared between the two and belong to the latest
// copy.
TEST_F(MoveLogic, TheTwoSetsStayIndependent)
{
    TMoveLogic::CopyVintAnd(QStringLiteral("V1"));
    TMoveLogic::CopySWCAnd(QStringLiteral("S1"));
    ASSERT_NE(TMoveLogic::VintLines(), nullptr);
    EXPECT_EQ(TMoveLogic::VintLines()->ActionIDs.first(), QStringLiteral("V1"));
    // The Vintrelais lines are the older copy's; the names the last copy's.
    ASSERT_TRUE(TMoveLogic::PasteVintToSWCAnd(QStringLiteral("S2")));
    EXPECT_EQ(Line("SWC", "S2", 14), (TLine{"D1", 48, -1, 7, 1, "Cond"}));
    EXPECT_EQ(Line("SWC", "S2", 30), (TLine{"D1", 16, -1}));
    // "Keuken" is S1's name, although the lines just pasted came from V1.
    EXPECT_EQ(Text("S2", "ANDTEXT"), QStringLiteral("Keuken"));
    TMoveLogic::CopyVintOr(QStringLiteral("V1"));
    ASSERT_NE(TMoveLogic::SWCLines(), nullptr);
    EXPECT_EQ(TMoveLogic::SWCLines()->ActionIDs.first(), QStringLiteral("S1"));
    EXPECT_EQ(TMoveLogic::SWCLines()->ActionIDs.at(1), QStringLiteral("D1"));
}

// Each removal is checked from both sides: the block's own lines become empty, and lines of
// neighbouring blocks stay as they were.
TEST_F(MoveLogic, RemovingClearsLinesNameAndFlag)
{
    // RemoveLoop serves both kinds of host and picks table and flag by the member: PARAM11 with
    // SWC lines, PARAM12 with OLDLOGIC lines.
    const struct {
        const char *name;
        bool (*remove)(const QString &);
        const char *member, *table, *flag, *textField;
        std::vector<int> cleared, untouched;
    } cases[] = {
        {"SWC AND", &TMoveLogic::RemoveAnd, "S1", "SWC", "PARAM9", "ANDTEXT", {14, 15, 27}, {20, 42}},
        {"SWC step machine", &TMoveLogic::RemoveLoop, "S1", "SWC", "PARAM11", "CYCLUSTEXT", {42, 43, 44}, {20}},
        {"Vintrelais step machine", &TMoveLogic::RemoveLoop, "V1", "OLDLOGIC", "PARAM12", "CYCLUSTEXT", {65, 66, 96}, {8, 15}},
        {"Vintrelais OR", &TMoveLogic::RemoveOr, "V1", "OLDLOGIC", "PARAM10", "ORTEXT", {15, 20, 21}, {8}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TLine> kept;
        // Kept in the order of c.untouched, because the comparison afterwards pairs the two by
        // index.
        for (int nr : c.untouched)
            kept.push_back(Line(c.table, c.member, nr));
        // A line that was empty from the start would pass the check after the removal without
        // proving anything.
        for (int nr : c.cleared)
            ASSERT_FALSE(Line(c.table, c.member, nr).id.isEmpty()) << nr;
        ASSERT_TRUE(c.remove(QString::fromLatin1(c.member)));
        EXPECT_EQ(Param(c.member, c.flag), 0);
        EXPECT_TRUE(Text(c.member, c.textField).isEmpty());
        for (int nr : c.cleared)
            EXPECT_EQ(Line(c.table, c.member, nr), Empty) << nr;
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(Line(c.table, c.member, c.untouched[i]), kept[i]) << c.untouched[i];
    }
    // Each line of the block goes to the module as an empty line.
    Quiet();
    ASSERT_TRUE(TMoveLogic::RemoveAnd(QStringLiteral("V1")));
    const std::vector<TWord> words = Words();
    ASSERT_EQ(words.size(), 3u + 7 * 3);
    // The last line of the block, 14, is sent to host 3.1 with empty content.
    EXPECT_EQ(Tail(words, 3), (std::vector<TWord>{{1, 243}, {0, 0}, {14, 0}}));
    // Another kind of member keeps everything; an unknown one is logged.
    const QString dimmerName = Text("D1", "NAME");
    LogCapture log;
    // D1 exists but is not a logic host, so the call returns false and leaves its name alone.
    EXPECT_FALSE(TMoveLogic::RemoveAnd(QStringLiteral("D1")));
    EXPECT_EQ(Text("D1", "NAME"), dimmerName);
    EXPECT_FALSE(TMoveLogic::RemoveOr(QStringLiteral("GONE")));
    EXPECT_TRUE(log.contains(QStringLiteral("No Locate in MoveLogic.RemoveOr")));
}

// A copy that cannot read its source leaves the clipboard as it was, and does not empty it or
// change its type.
TEST_F(MoveLogic, CopyFromAClosedOldLogicTableCopiesNothing)
{
    TMoveLogic::CopyVintAnd(QStringLiteral("V1"));
    DataModuleKVS->cdsOldLogic->close();
    TMoveLogic::CopyVintLoop(QStringLiteral("V1"));
    EXPECT_EQ(TMoveLogic::ClipType(), QStringLiteral("And"));
    ASSERT_NE(TMoveLogic::VintLines(), nullptr);
    // Still the eight entries of the And copy; a step machine would have given 33.
    EXPECT_EQ(TMoveLogic::VintLines()->size(), 8);
}

// The keypad's code blocks as they reach the fake bus, word for word, and
// the three operations on a keypad named by its member id.
#include "KeypadFixture.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "editors/keypad/AQPCSett.h"
#include "editors/keypad/uSecretKey.h"
#include "platform/dataset/DataSet.h"

using namespace trv::test;
using C = TEnDeCryptString;

namespace {

// Puts known values into a keypad's code rows, runs a send or by-id operation and compares three
// things: the words on the fake bus, the fields in the project database and the log. The first
// four tests send single blocks, which need the addressed line to be the current row, so SetLine
// or Line comes first. The later tests name a keypad by member id, mostly while another one is
// current, and check that the named one is programmed and stored. All expected words share one
// layout: a line's slot starts at 8 * (line mod 32) in bank line / 32 + 1, and block n lies 2 * n
// further.
class KeypadBlocks : public KeypadFixture {};

// "1234" enciphered under the installation key with the entry "975310"
// (one filler character in front).
const QString kUnderAnotherKey = QStringLiteral("2JXGG0115");

} // namespace

// Four characters fill two words, the first of each pair in the low nibble: "1234" gives 1 + 32 =
// 33 and 3 + 64 = 67. An empty code is valid and goes out as 221 twice, which is 13 + 16 * 13.
TEST_F(KeypadBlocks, TheDigitsGoOutDeciphered)
{
    // (stored text, words of block 0 of line 1 at bank 1, position 8)
    struct Case {
        const char *name;
        QString stored;
        // Left empty, this means the block must be refused, with nothing on the bus and a line in
        // the log.
        std::vector<TWord> words;
    };
    const std::vector<Case> cases{
        {"1234", C::EncodePWDEx(QStringLiteral("1234"), C::DefaultKey, 0, 5), programStep(4, 44, 1 + 16 * 2, 3 + 16 * 4, 8, 1)},
        {"the digit 0 as 11", C::EncodePWDEx(QStringLiteral("1034"), C::DefaultKey, 0, 5), programStep(4, 44, 1 + 16 * 11, 3 + 16 * 4, 8, 1)},
        {"empty", QString(), programStep(4, 44, 221, 221, 8, 1)},
        {"# as 13", C::EncodePWDEx(QStringLiteral("12#4"), C::DefaultKey, 0, 5), programStep(4, 44, 1 + 16 * 2, 13 + 16 * 4, 8, 1)},
        {"three characters", C::EncodePWDEx(QStringLiteral("123"), C::DefaultKey, 0, 5), {}},
        {"another key", kUnderAnotherKey, {}},
        {"cut short", QStringLiteral("-QTT366"), {}},
    };
    // Shows first that the text is sound under its own key, so that its refusal in the loop comes
    // from the key in use and not from damaged text.
    ASSERT_EQ(C::DecodePWDEx(kUnderAnotherKey, TSecretKey::KeyFor(QStringLiteral("975310"))), QStringLiteral("1234"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetLine(1, [&](trv::DataSet &r) { r.fieldByName(QStringLiteral("CODEDIGITS")).setAsString(c.stored); });
        LogCapture log;
        EXPECT_EQ(TAQPCSett::SendCodeBlock0(1), !c.words.empty());
        EXPECT_EQ(Written(), c.words);
        if (c.words.empty()) {
            EXPECT_TRUE(log.contains(QStringLiteral("TAQPCSett.SendCodeBlock0.IsValid Fails for ActionNr: 1")));
        }
        // Nothing is written back.
        EXPECT_EQ(Stored(QStringLiteral("K1"), 1, QStringLiteral("CODEDIGITS")).toString(), c.stored);
    }
}

TEST_F(KeypadBlocks, TheConditionTheFlagsAndTheTimer)
{
    // Line 40: bank 2, position 64.
    SetLine(40, [](trv::DataSet &r) {
        r.fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("R1"));
        // FUNCTION is held as a multiple of 16, already in the high nibble, so the module type can
        // be added without shifting.
        r.fieldByName(QStringLiteral("FUNCTION")).setAsInteger(3 * 16);
        r.fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
        r.fieldByName(QStringLiteral("SELFERASEVAL")).setAsInteger(30);
    });
    EXPECT_TRUE(TAQPCSett::SendCodeBlock1(40));
    EXPECT_EQ(Written(), programStep(4, 44, 17, 2 + 48, 64 + 2, 2));
    EXPECT_TRUE(TAQPCSett::SendCodeBlock3(40));
    EXPECT_EQ(Written(), programStep(4, 44, 30, 0, 64 + 6, 2));

    // The condition removed: function 0 and no member.
    SetLine(40, [](trv::DataSet &r) {
        // ON_OFF keeps its -1 from above, and the expected words are still 0 and 0: without a
        // member the flag adds nothing.
        r.fieldByName(QStringLiteral("ACTIONID")).setAsString(QString());
        r.fieldByName(QStringLiteral("FUNCTION")).setAsInteger(0);
    });
    EXPECT_TRUE(TAQPCSett::SendCodeBlock1(40));
    EXPECT_EQ(Written(), programStep(4, 44, 0, 0, 64 + 2, 2));
}

// Block 2 both sends and stores: it derives the four C_ flags from whether the row has a
// condition, and writes them back to the row.
TEST_F(KeypadBlocks, BlockTwoSettlesTheFlagsOfTheRow)
{
    // Reads through Stored, so the flags compared are those in the database and not just those in
    // the open dataset. A NULL counts as 0.
    auto flags = [&](int line) {
        QStringList f;
        for (const char *name : {"C_ACTIVE", "C_UPDATE", "C_BOOT_SET", "C_BOOT_RESET"})
            f << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(Stored(QStringLiteral("K1"), line, QLatin1String(name)).toInt());
        return f.join(QLatin1Char(' '));
    };
    // Without a condition: active, updated, set at start-up, whatever the row held.
    SetLine(124, [](trv::DataSet &r) {
        // C_BOOT_RESET and C_ACTIVE start as the opposite of what is expected, so the test fails
        // if either is merely left alone.
        for (const char *f : {"OUTPUT1", "OUTPUT3", "SELFERASE", "C_BOOT_RESET"})
            r.fieldByName(QLatin1String(f)).setAsInteger(-1);
        r.fieldByName(QStringLiteral("C_ACTIVE")).setAsInteger(0);
    });
    EXPECT_TRUE(TAQPCSett::SendCodeBlock2(124));
    EXPECT_EQ(Written(), programStep(4, 44, 1 + 4 + 16, 1 + 64 + 128, 224 + 4, 4));
    EXPECT_EQ(flags(124), QStringLiteral("C_ACTIVE=-1 C_UPDATE=-1 C_BOOT_SET=-1 C_BOOT_RESET=0"));

    // With one: not updated, not set at start-up; active and reset kept.
    SetLine(31, [](trv::DataSet &r) {
        r.fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("R2"));
        r.fieldByName(QStringLiteral("OUTPUT4")).setAsInteger(-1);
        for (const char *f : {"C_ACTIVE", "C_UPDATE", "C_BOOT_SET", "C_BOOT_RESET"})
            r.fieldByName(QLatin1String(f)).setAsInteger(-1);
    });
    EXPECT_TRUE(TAQPCSett::SendCodeBlock2(31));
    EXPECT_EQ(Written(), programStep(4, 44, 8, 1 + 32, 248 + 4, 1));
    EXPECT_EQ(flags(31), QStringLiteral("C_ACTIVE=-1 C_UPDATE=0 C_BOOT_SET=0 C_BOOT_RESET=-1"));
}

TEST_F(KeypadBlocks, ABlockOfAnotherLineThanTheCurrentRowIsNotSent)
{
    Line(5);
    LogCapture log;
    for (int block = 0; block < 4; ++block) {
        const bool sent = block == 0   ? TAQPCSett::SendCodeBlock0(6)
                          : block == 1 ? TAQPCSett::SendCodeBlock1(6)
                          : block == 2 ? TAQPCSett::SendCodeBlock2(6)
                                       : TAQPCSett::SendCodeBlock3(6);
        EXPECT_FALSE(sent) << block;
    }
    // Lines end at 124. The log expected below names the missing line, not a mismatch with the
    // current row.
    EXPECT_FALSE(TAQPCSett::SendCodeBlock1(125));
    EXPECT_EQ(Written(), std::vector<TWord>{});
    EXPECT_TRUE(log.contains(QStringLiteral("TAQPCSett.SendCodeBlock2: the current code row is line 5, not line 6")));
    EXPECT_TRUE(log.contains(QStringLiteral("TAQPCSett.SendCodeBlock1: there is no code line 125")));
    // A refused block 2 must not settle the flags of the row that happens to be current either;
    // C_ACTIVE is still unset and reads as 0.
    EXPECT_EQ(Stored(QStringLiteral("K1"), 5, QStringLiteral("C_ACTIVE")).toInt(), 0);
}

TEST_F(KeypadBlocks, DeletingACodeByIdProgramsTheKeypadItNames)
{
    SetLine(33, [](trv::DataSet &r) {
        r.fieldByName(QStringLiteral("CODENAME")).setAsString(QStringLiteral("Jan"));
        r.fieldByName(QStringLiteral("CODEDIGITS")).setAsString(C::EncodePWDEx(QStringLiteral("1234"), C::DefaultKey, 0, 5));
        r.fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("R1"));
        r.fieldByName(QStringLiteral("FUNCTION")).setAsInteger(48);
        r.fieldByName(QStringLiteral("SELFERASEVAL")).setAsInteger(9);
        r.fieldByName(QStringLiteral("OUTPUT2")).setAsInteger(-1);
    });
    // Another keypad is the current member.
    OpenKeypad(QStringLiteral("K2"));
    // Drops the words sent so far, so that Written() below holds the deletion alone.
    Quiet();

    EXPECT_TRUE(TAQPCSett::SetAQPDeleteCode(QStringLiteral("K1"), 33));
    // Line 33: bank 2, position 8; all four blocks to 4.44.
    EXPECT_EQ(Written(), programStep(4, 44, 221, 221, 8, 2) + programStep(4, 44, 0, 0, 10, 2)
                             + programStep(4, 44, 0, 1 + 64 + 128, 12, 2) + programStep(4, 44, 0, 0, 14, 2));
    for (const char *f : {"CODENAME", "CODEDIGITS", "ACTIONID"})
        EXPECT_EQ(Stored(QStringLiteral("K1"), 33, QLatin1String(f)).toString(), QString()) << f;
    // Stored pastes the name into its SELECT, where the quotes make Function an exact column name;
    // the dataset calls the same field FUNCTION.
    for (const char *f : {"OUTPUT2", "SELFERASEVAL", "\"Function\"", "ON_OFF", "C_BOOT_RESET"})
        EXPECT_EQ(Stored(QStringLiteral("K1"), 33, QLatin1String(f)).toInt(), 0) << f;
    for (const char *f : {"C_ACTIVE", "C_UPDATE", "C_BOOT_SET"})
        EXPECT_EQ(Stored(QStringLiteral("K1"), 33, QLatin1String(f)).toInt(), -1) << f;
    // K2's own line stays.
    EXPECT_EQ(Stored(QStringLiteral("K2"), 33, QStringLiteral("C_ACTIVE")).toInt(), 0);
}

TEST_F(KeypadBlocks, AUserCodeByIdIsStoredUnderTheKeyInUseAndGoesToItsKeypad)
{
    // Replaces the default key set by the fixture, so that the decoding checks can tell which of
    // the two enciphered the code.
    C::SetSecurityString(TSecretKey::KeyFor(QStringLiteral("246801")));
    OpenKeypad(QStringLiteral("K2"));
    Quiet();

    EXPECT_TRUE(TAQPCSett::SetAQPUserCode(nullptr, QStringLiteral("K1"), QStringLiteral("Piet"), QStringLiteral("4321"), 2));
    // Line 2: bank 1, position 16, on 4.44 although 4.45 is current.
    EXPECT_EQ(Written(), programStep(4, 44, 4 + 16 * 3, 2 + 16 * 1, 16, 1));
    const QString stored = Stored(QStringLiteral("K1"), 2, QStringLiteral("CODEDIGITS")).toString();
    EXPECT_EQ(C::DecodePWDEx(stored, C::SecurityString()), QStringLiteral("4321"));
    // Guards against storing under the default key, which would look right on any installation
    // still using that key.
    EXPECT_NE(C::DecodePWDEx(stored, C::DefaultKey), QStringLiteral("4321"));
    EXPECT_EQ(Stored(QStringLiteral("K1"), 2, QStringLiteral("CODENAME")).toString(), QStringLiteral("Piet"));

    // The code editor's block 0 reads it back under the same key.
    OpenKeypad(QStringLiteral("K1"));
    Quiet();
    Line(2);
    EXPECT_TRUE(TAQPCSett::SendCodeBlock0(2));
    EXPECT_EQ(Written(), programStep(4, 44, 4 + 16 * 3, 2 + 16 * 1, 16, 1));

    // In a private data module of its own.
    std::unique_ptr<TDataModuleKVS> own = TDataModuleKVS::CreatePrivate();
    ASSERT_NE(own, nullptr);
    TOpenDataSets::OpenADataSet(own->cdsMembers);
    EXPECT_TRUE(TAQPCSett::SetAQPUserCode(own.get(), QStringLiteral("K2"), QStringLiteral("Els"), QString(), 3));
    EXPECT_EQ(Written(), programStep(4, 45, 221, 221, 24, 1));
    // Compares the deciphered text, since an empty code need not be stored as an empty field.
    EXPECT_EQ(C::DecodePWDEx(Stored(QStringLiteral("K2"), 3, QStringLiteral("CODEDIGITS")).toString(), C::SecurityString()),
              QString());
    EXPECT_EQ(Stored(QStringLiteral("K2"), 3, QStringLiteral("CODENAME")).toString(), QStringLiteral("Els"));
}

// A name exists in the database only, so K2's row changes while K1 is current and the bus stays
// silent.
TEST_F(KeypadBlocks, NamingACodeById)
{
    EXPECT_TRUE(TAQPCSett::SetAQPUserName(QStringLiteral("K2"), QStringLiteral("Oma"), 124));
    EXPECT_EQ(Stored(QStringLiteral("K2"), 124, QStringLiteral("CODENAME")).toString(), QStringLiteral("Oma"));
    EXPECT_EQ(Stored(QStringLiteral("K1"), 124, QStringLiteral("CODENAME")).toString(), QString());
    EXPECT_EQ(Written(), std::vector<TWord>{});
}

TEST_F(KeypadBlocks, ByIdOperationsRefuseWhatIsNotThere)
{
    Db().exec(QStringLiteral("DELETE FROM AQPC WHERE MemberID = 'K1' AND ActionNr = 50"));
    TOpenDataSets::AQPCOpen();
    struct Case {
        const char *name;
        std::function<bool()> op;
        const char *log;
    };
    // Each operation is wrapped in a function so that it runs inside its own LogCapture. A relay
    // is a known member without code rows, so R1 is refused for its line and not as an unknown
    // keypad.
    const std::vector<Case> cases{
        {"name, no member", [] { return TAQPCSett::SetAQPUserName(QStringLiteral("XX"), QStringLiteral("Jan"), 1); },
         "TAQPCSett.SetAQPUserName/XX Jan line 1: the keypad is not found"},
        {"name, no line", [] { return TAQPCSett::SetAQPUserName(QStringLiteral("K1"), QStringLiteral("Jan"), 50); },
         "TAQPCSett.SetAQPUserName/K1 Jan line 50: the code line is not found"},
        {"code, no member",
         [] { return TAQPCSett::SetAQPUserCode(nullptr, QStringLiteral("XX"), QStringLiteral("Jan"), QStringLiteral("1234"), 1); },
         "TAQPCSett.SetAQPUserCode: Keypad cannot be located before programming"},
        {"code, no line",
         [] { return TAQPCSett::SetAQPUserCode(nullptr, QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("1234"), 50); },
         "TAQPCSett.SetAQPUserCode/K1 Jan line 50: the code line is not found"},
        {"code, three characters",
         [] { return TAQPCSett::SetAQPUserCode(nullptr, QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("123"), 1); },
         "TAQPCSett.SetAQPUserCode/K1 Jan line 1: the code is not four characters"},
        {"code, no key",
         [] {
             // The key stays cleared for the cases after this one; a later case that needs a key
             // must set it itself.
             C::ClearSecurityString();
             return TAQPCSett::SetAQPUserCode(nullptr, QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("1234"), 1);
         },
         "TAQPCSett.SetAQPUserCode/K1 Jan line 1: the security string is no key"},
        {"delete, no member", [] { return TAQPCSett::SetAQPDeleteCode(QStringLiteral("XX"), 1); },
         "TAQPCSett.SetAQPDeleteCode/XX line 1: the keypad is not found"},
        {"delete, a relay", [] { return TAQPCSett::SetAQPDeleteCode(QStringLiteral("R1"), 1); },
         "TAQPCSett.SetAQPDeleteCode/R1 line 1: the code line is not found"},
        {"delete, no line", [] { return TAQPCSett::SetAQPDeleteCode(QStringLiteral("K1"), 50); },
         "TAQPCSett.SetAQPDeleteCode/K1 line 50: the code line is not found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(c.op());
        EXPECT_TRUE(log.contains(QLatin1String(c.log))) << log.lines.join('\n').toStdString();
        EXPECT_EQ(Written(), std::vector<TWord>{});
    }
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM AQPC WHERE CodeName IS NOT NULL OR CodeDigits IS NOT NULL"
                                         " OR C_Active IS NOT NULL")).toInt(),
              2); // the two master codes
}

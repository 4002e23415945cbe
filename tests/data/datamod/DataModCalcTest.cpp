// Calculated-field rules of the action, input, relay, clock, touchscreen,
// designer, button and read-out datasets, as one table of cases.
#include "data/DataModCalc.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace datamod;

namespace {

// A row with case-insensitive field names; only the listed fields exist.
struct Row {
    // Keys are stored in upper case. Code that fills this map directly must write them that way,
    // because get() and set() look up the upper-case form.
    QMap<QString, QVariant> v;
    // A field that does not exist and one that was never given a value both come back as a null
    // QVariant.
    QVariant get(const QString &f) const { return v.value(f.toUpper()); }
    // Writing to a field that the row lacks does nothing. A test must therefore create each output
    // field beforehand, or the rule's result is lost without a sign.
    void set(const QString &f, const QVariant &x)
    {
        if (v.contains(f.toUpper()))
            v[f.toUpper()] = x;
    }
};

// Builds a row as the rules expect it. The output fields exist but are null, so a null after the
// run shows that the rule wrote nothing there.
Row actionRow(const QString &actionId, int function, int flank = 0, int actionNr = 0)
{
    Row r;
    for (const char *f : {"AAD", "AGR", "ANAME", "AFCT", "AFLANK", "AACTIONNR"})
        r.v[QString::fromLatin1(f)] = QVariant();
    r.v[QStringLiteral("ACTIONID")] = actionId;
    r.v[QStringLiteral("FUNCTION")] = function;
    r.v[QStringLiteral("FLANK")] = flank;
    r.v[QStringLiteral("ACTIONNR")] = actionNr;
    // The row's own data values differ from those in the dictionary (77 and 9 against 12 and 3),
    // so a result shows which of the two sources a rule used.
    r.v[QStringLiteral("DATAAD")] = 77;
    r.v[QStringLiteral("DATAGR")] = 9;
    r.v[QStringLiteral("DATANAME")] = QStringLiteral("data");
    return r;
}

// An entry reads group;address;name. The name holds a semicolon on purpose, so a split that goes
// too far shows up in each case with a known target.
const QHash<QString, QString> kDict{{QStringLiteral("1001"), QStringLiteral("3;12;Keuken;licht")}};
// Indexed by the function value divided by 16: 32 gives 2, "Toggle". Flanks below are indexed by
// their value as it is: 3 gives "Kort drukken".
const QStringList kFunctions{QStringLiteral("Null"), QStringLiteral("Reset"), QStringLiteral("Toggle"),
                             QStringLiteral("Set"), QStringLiteral("Misc"), QStringLiteral("Status"),
                             QStringLiteral("Timer/Direct"), QStringLiteral("Value"), QStringLiteral("Dimmer"),
                             QStringLiteral("Readout"), QStringLiteral("Teller"), QStringLiteral("System"),
                             QStringLiteral("Settings"), QStringLiteral("Select"), QStringLiteral("Data"),
                             QStringLiteral("Program")};
const QStringList kFlanks{QStringLiteral("Loslaten"), QStringLiteral("Indrukken"),
                          QStringLiteral("Indrukken en loslaten"), QStringLiteral("Kort drukken"),
                          QStringLiteral("Lang drukken"), QStringLiteral("Pulsen"),
                          QStringLiteral("Reactie pulsen"), QStringLiteral("Reactie bij Set"),
                          QStringLiteral("Reactie bij Reset"), QStringLiteral("Uitgang"),
                          QStringLiteral("Invers volgen")};

// The context only holds pointers. They stay valid after the return because they point at
// constants of namespace scope.
CalcContext ctx() { return CalcContext{&kDict, &kFunctions, &kFlanks}; }

// Names a rule together with its fixed arguments, so that a table row can choose both with one
// value.
enum class Rule { Action, Input, Swc, OldLogic, Clock, Touch, MTAct, MTCommAct };

void run(Rule rule, Row &r)
{
    const CalcContext c = ctx();
    switch (rule) {
    case Rule::Action: actionRule(r, c); break;
    case Rule::Input: inputRule(r, c); break;
    // The number is what the rule takes off the action number. The flag separates the two relay
    // generations: with true, pause digit 1 means seconds and RELTIM is known; with false, 1 means
    // minutes and RELTIM is an undefined target.
    case Rule::Swc: relayRule(r, c, 42, true); break;
    case Rule::OldLogic: relayRule(r, c, 65, false); break;
    case Rule::Clock: clockRule(r, c); break;
    case Rule::Touch: touchRule(r, c); break;
    // The flag decides what an unknown target shows: with true neither name nor flank is written,
    // with false the name reads "Undefined Member" and the flank is still filled in.
    case Rule::MTAct: designerActionRule(r, c, true); break;
    case Rule::MTCommAct: designerActionRule(r, c, false); break;
    }
}

} // namespace

TEST(DataModCalc, ActionLineRules)
{
    const QVariant none;
    // "PAUZE130" splits into unit digit 1 and count 30, which land in group and address. Function
    // 300 / 16 is 18, past the 16 names, and gives an empty text; function 0 is empty too and not
    // "Null". The clock's 17 is no multiple of 16 and shows "****". Input flank 5 replaces even a
    // known target with "Pulsteller" and zeros.
    const struct Case {
        const char *label;
        Rule rule;
        const char *actionId;
        int function, flank, actionNr;
        QVariant agr, aad, name, fct, aflank;
    } cases[] = {
        {"known target", Rule::Action, "1001", 32, 0, 0, 3, 12, "Keuken;licht", "Toggle", none},
        {"unknown target", Rule::Action, "999", 48, 0, 0, none, none, "Undefined Member", "Set", none},
        {"empty target", Rule::Action, "", 0, 0, 0, 0, 0, "", "", none},
        {"data word", Rule::Action, "DATAW", 224, 0, 0, 9, 77, "data", "Data", none},
        {"function above list", Rule::Action, "1001", 300, 0, 0, 3, 12, "Keuken;licht", "", none},
        {"input flank text", Rule::Input, "1001", 16, 3, 0, 3, 12, "Keuken;licht", "Reset", "Kort drukken"},
        {"input flank 5 pulse counter", Rule::Input, "1001", 16, 5, 0, 0, 0, "Pulsteller", "Reset", "----"},
        {"input push pulse", Rule::Input, "PushPulse3", 0, 1, 0, 9, 77, "data", "", "Indrukken"},
        {"input unknown flank", Rule::Input, "1001", 0, 40, 0, 3, 12, "Keuken;licht", "", ""},
        {"input empty", Rule::Input, "", 32, 2, 0, 0, 0, "", "Toggle", none},
        {"relay pause seconds", Rule::Swc, "PAUZE130", 0, 0, 50, 1, 30, "Internal Pauze: 30 sec", "", none},
        {"relay pause minutes", Rule::Swc, "PAUZE230", 0, 0, 50, 2, 30, "Internal Pauze: 30 min", "", none},
        {"relay timer value", Rule::Swc, "RELTIM15", 0, 0, 50, 0, 15, "Timer Value: 15", "", none},
        {"legacy pause seconds", Rule::OldLogic, "PAUZE845", 0, 0, 70, 8, 45, "Internal Pauze: 45 sec", "", none},
        {"legacy pause 1 is minutes", Rule::OldLogic, "PAUZE145", 0, 0, 70, 1, 45, "Internal Pauze: 45 min", "", none},
        {"legacy has no timer", Rule::OldLogic, "RELTIM15", 0, 0, 70, none, none, "Undefined Member", "", none},
        {"clock function 17", Rule::Clock, "1001", 17, 0, 0, 3, 12, "Keuken;licht", "****", none},
        {"clock function 0", Rule::Clock, "1001", 0, 0, 0, 3, 12, "Keuken;licht", "", none},
        {"touch flank", Rule::Touch, "1001", 48, 9, 0, 3, 12, "Keuken;licht", "Set", "Uitgang"},
        {"touch data word", Rule::Touch, "MISCW", 64, 1, 0, 9, 77, "data", "Misc", "Indrukken"},
        {"designer unknown shows nothing", Rule::MTAct, "999", 32, 1, 0, none, none, none, "Toggle", none},
        {"designer known", Rule::MTAct, "1001", 32, 1, 0, 3, 12, "Keuken;licht", "Toggle", "Indrukken"},
        {"comm button unknown", Rule::MTCommAct, "999", 32, 1, 0, none, none, "Undefined Member", "Toggle", "Indrukken"},
    };
    for (const Case &c : cases) {
        Row r = actionRow(QString::fromLatin1(c.actionId), c.function, c.flank, c.actionNr);
        run(c.rule, r);
        SCOPED_TRACE(c.label);
        // Compared as variants, so a field that was left alone (null) is told apart from one set
        // to 0. The two names below are compared as text, where null and empty count as equal.
        EXPECT_EQ(r.get(QStringLiteral("Agr")), c.agr);
        EXPECT_EQ(r.get(QStringLiteral("Aad")), c.aad);
        EXPECT_EQ(r.get(QStringLiteral("AName")).toString(), c.name.toString());
        EXPECT_EQ(r.get(QStringLiteral("AFct")).toString(), c.fct.toString());
        EXPECT_EQ(r.get(QStringLiteral("AFlank")), c.aflank);
        // Only the relay rules renumber the action: 50 - 42 gives 8 and 70 - 65 gives 5.
        if (c.rule == Rule::Swc || c.rule == Rule::OldLogic) {
            EXPECT_EQ(r.get(QStringLiteral("AActionNr")).toInt(), c.actionNr - (c.rule == Rule::Swc ? 42 : 65));
        }
    }
}

TEST(DataModCalc, PauseWithoutNumberStopsTheRule)
{
    // "xx" stands where the count should be. Function 32 would give "Toggle", so the field still
    // being null shows that the exception comes before the function name is written.
    Row r = actionRow(QStringLiteral("PAUZE1xx"), 32);
    EXPECT_THROW(relayRule(r, ctx(), 42, true), NotANumber);
    EXPECT_EQ(r.get(QStringLiteral("AFct")), QVariant()); // never reached
}

TEST(DataModCalc, LinkedMemberAndButtonRules)
{
    Row m;
    // The output fields must exist before the rule runs, since Row::set() skips unknown ones.
    for (const char *f : {"SCREENID", "SCREENADDRESS", "SCREENGROUP", "SCREENNAME"})
        m.v[QString::fromLatin1(f)] = QVariant();
    m.v[QStringLiteral("SCREENID")] = QStringLiteral("1001");
    linkedMemberRule(m, ctx(), "SCREENID", QStringLiteral("ScreenAddress"), QStringLiteral("ScreenGroup"),
                     QStringLiteral("ScreenName"));
    EXPECT_EQ(m.get(QStringLiteral("ScreenGroup")), 3);
    EXPECT_EQ(m.get(QStringLiteral("ScreenName")), QStringLiteral("Keuken;licht"));
    // The same row is used again, so this also checks that the rule overwrites the name left by
    // the run before.
    m.v[QStringLiteral("SCREENID")] = QStringLiteral("5");
    linkedMemberRule(m, ctx(), "SCREENID", QStringLiteral("ScreenAddress"), QStringLiteral("ScreenGroup"),
                     QStringLiteral("ScreenName"));
    EXPECT_EQ(m.get(QStringLiteral("ScreenName")), kUndefinedMember);
    // No target is not the same as an unknown one: the address becomes 0 and the name empty, with
    // no "undefined" text.
    m.v[QStringLiteral("SCREENID")] = QString();
    linkedMemberRule(m, ctx(), "SCREENID", QStringLiteral("ScreenAddress"), QStringLiteral("ScreenGroup"),
                     QStringLiteral("ScreenName"));
    EXPECT_EQ(m.get(QStringLiteral("ScreenAddress")), 0);
    EXPECT_EQ(m.get(QStringLiteral("ScreenName")), QString());

    Row b;
    for (const char *f : {"ACTIONID", "INDGR", "INDAD", "ACTIONCAPT"})
        b.v[QString::fromLatin1(f)] = QVariant();
    // For an unknown target the button rule leaves the caption null, where the linked-member rule
    // above writes a text.
    b.v[QStringLiteral("ACTIONID")] = QStringLiteral("999");
    buttonRule(b, ctx());
    EXPECT_EQ(b.get(QStringLiteral("ActionCapt")), QVariant());
    b.v[QStringLiteral("ACTIONID")] = QStringLiteral("1001");
    buttonRule(b, ctx());
    EXPECT_EQ(b.get(QStringLiteral("IndAd")), 12);
    EXPECT_EQ(b.get(QStringLiteral("ActionCapt")), QStringLiteral("Keuken;licht"));
}

TEST(DataModCalc, ReadOutBytes)
{
    // MSB 0x23 splits into function 0x20 = 32 and group 3, and 32 / 16 = 2 names "Toggle";
    // function 0 shows "-". In LSB1 the 128 bit becomes On_Off, -1 when set, and the rest is
    // mapped to a flank: 1 to 0, 8 to 4, 32 to 5 and 68 to 10. 32 + 128 thus gives On_Off -1 with
    // flank 5.
    const struct { int lsb1, msb; int onOff, flank, function, group; const char *fct; } cases[] = {
        {0x81, 0x23, -1, 0, 32, 3, "Toggle"},  // 129 - 128 = 1 -> flank 0
        {8, 0, 0, 4, 0, 0, "-"},
        {32 + 128, 0x3A, -1, 5, 48, 10, "Set"},
        {68, 0, 0, 10, 0, 0, "-"},
        {5, 0, 0, 5, 0, 0, "-"},               // unmapped values stay
    };
    for (const auto &c : cases) {
        Row r;
        // Inputs and outputs alike are created here, so a field that the rule fails to write stays
        // null and does not match the expected numbers.
        for (const char *f : {"LSB1", "MSB", "ON_OFF", "FLANK", "FUNCTION", "GROUP", "AFCT"})
            r.v[QString::fromLatin1(f)] = QVariant();
        r.v[QStringLiteral("LSB1")] = c.lsb1;
        r.v[QStringLiteral("MSB")] = c.msb;
        readOutRule(r, ctx());
        SCOPED_TRACE(c.lsb1);
        EXPECT_EQ(r.get(QStringLiteral("On_Off")), c.onOff);
        EXPECT_EQ(r.get(QStringLiteral("Flank")), c.flank);
        EXPECT_EQ(r.get(QStringLiteral("Function")), c.function);
        EXPECT_EQ(r.get(QStringLiteral("Group")), c.group);
        EXPECT_EQ(r.get(QStringLiteral("AFct")), QString::fromLatin1(c.fct));
    }
}

// Only the first two semicolons separate; what follows belongs to the name. Group and address stay
// text at this stage, so turning them into numbers is left to the caller.
TEST(DataModCalc, SplitTargetKeepsSemicolonsInTheName)
{
    const TargetInfo t = splitTarget(QStringLiteral("15;254;Groepssturing;Dim"));
    EXPECT_EQ(t.Group, QStringLiteral("15"));
    EXPECT_EQ(t.Address, QStringLiteral("254"));
    EXPECT_EQ(t.Name, QStringLiteral("Groepssturing;Dim"));
}

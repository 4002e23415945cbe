// Series that address several members a step at a time while the window
// stays free: the scenes screen's parameters (a member a second), the
// member list's version sweep (a module every 400 ms) and the sign-on's
// version check of a new module at its new place (two seconds after it took
// it). The installer starts one and goes on to the editor of a dimmer
// elsewhere before it has ended: every later step still reaches its own
// member, and the editor the installer went to keeps its member, its lines
// in view and its edits, whichever way the installer went there.
#include "JourneyProgram.h"

#include "bus/BusDecoder.h"
#include "data/TRV_CStuff.h"
#include "members/frNewFloating.h"
#include "platform/dataset/DataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <map>

using namespace trv::test;

namespace {

// How the installer reaches the other dimmer's editor.
enum class TWay {
    MemberList,   // its row in the member list, double clicked
    TileThenList, // the dimmers' tile (the first dimmer's editor), then the selection list
};

struct TSeriesCase {
    const char *name;
    // The scenes screen's control that starts the series.
    const char *start;
    TWay way;
};

std::ostream &operator<<(std::ostream &os, const TSeriesCase &c)
{
    return os << c.name;
}

const TSeriesCase kCases[] = {
    {"SceneOnlyOnThenMemberList", "cbparameter3", TWay::MemberList},
    {"ShortPressThenTileAndSelection", "cbparameter10", TWay::TileThenList},
    // Two series, the second waiting for the first on the scenes screen.
    {"ProgrammedThenMemberList", "imgProgSection", TWay::MemberList},
};

// What the editor the installer works in reads from the shared data: the
// member the members stand on, the action table the editor's lines are
// and the rows it shows of the dimmer table, with its filter.
struct TInstallerView {
    QString member;
    QString selected;
    QString selDataSet;
    QString lineFilter;
    QStringList lines; // "MEMBERID/ACTIONNR" of every row in view
    QString line;      // and of the row it stands on
    bool operator==(const TInstallerView &) const = default;
};

std::ostream &operator<<(std::ostream &os, const TInstallerView &v)
{
    return os << "member " << v.member.toStdString() << ", selected " << v.selected.toStdString() << ", SelDataSet "
              << v.selDataSet.toStdString() << ", lines filter '" << v.lineFilter.toStdString() << "', lines "
              << v.lines.join(QLatin1Char(' ')).toStdString() << " on " << v.line.toStdString();
}

class SeriesElsewhere : public JourneyProgram {
protected:
    // A dimmer made through its tile in the given group, with its module on
    // the fake bus; its group gets its scene members too.
    QString MakeDimmerInGroup(const QString &name, int group)
    {
        const QStringList before = AllMembers();
        TAddNewMember &tiles = TAddNewMember::Instance();
        if (!tiles.TileClick(QStringLiteral("imgGLW1K010V"))) {
            ADD_FAILURE() << "no dimmer tile";
            return {};
        }
        tiles.Rows[0].Name = name;
        tiles.Rows[0].Group = group;
        tiles.Rows[0].Address = tiles.FirstFreeAddress(group);
        if (!tiles.CreateTheMembers()) {
            ADD_FAILURE() << "the dimmer tile made no member in group " << group;
            return {};
        }
        for (const QString &id : NewMembersOnTheBus(before))
            if (Column(id, QStringLiteral("NAME")).toString() == name)
                return id;
        ADD_FAILURE() << "no member named " << name.toStdString();
        return {};
    }

    // The dimmer editor is a form: its controls stand on its page.
    QWidget *DimmerEditor() const
    {
        const auto row = std::find_if(EditorKeyTable().begin(), EditorKeyTable().end(),
                                      [](const TEditorKey &k) { return k.editorClass == QLatin1String("TGlw1K"); });
        return row == EditorKeyTable().end() ? nullptr : main->Navigation->Dispatcher().page(row->page);
    }

    static TInstallerView View()
    {
        TInstallerView v;
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        v.member = m->isEmpty() ? QString() : m->fieldByName(QStringLiteral("MEMBERID")).asString();
        v.selected = ZavCStuff::instance().SelectedMember;
        v.selDataSet = DataModuleKVS->SelDataSet ? DataModuleKVS->SelDataSet->name() : QStringLiteral("(none)");
        trv::DataSet *lines = DataModuleKVS->cdsGlw1K;
        v.lineFilter = lines->filtered() ? lines->filter() : QString();
        const QStringList fields = lines->fieldNames();
        const int id = int(fields.indexOf(QRegularExpression(QStringLiteral("^MEMBERID$"), QRegularExpression::CaseInsensitiveOption)));
        const int nr = int(fields.indexOf(QRegularExpression(QStringLiteral("^ACTIONNR$"), QRegularExpression::CaseInsensitiveOption)));
        const auto text = [&](int row) { return lines->valueAt(row, id).toString() + QLatin1Char('/') + lines->valueAt(row, nr).toString(); };
        for (int row = 0; row < lines->recordCount(); ++row)
            v.lines << text(row);
        v.line = lines->isEmpty() ? QString() : text(lines->currentRow());
        return v;
    }

    // The parameter word SendParameters writes for the member as stored:
    // PARAM1..8 in the LSB, PARAM9..16 in the MSB, a bit where -1; as
    // "lsb.msb".
    QString ParameterWord(const QString &member)
    {
        int lsb = 0, msb = 0;
        for (int i = 0; i < 8; ++i) {
            if (Column(member, QStringLiteral("PARAM%1").arg(i + 1)).toInt() == -1)
                lsb |= 1 << i;
            if (Column(member, QStringLiteral("PARAM%1").arg(i + 9)).toInt() == -1)
                msb |= 1 << i;
        }
        return QStringLiteral("%1.%2").arg(lsb).arg(msb);
    }
    // What the member's module holds at its parameter place (bank 0,
    // line 0), as "lsb.msb"; "nothing" when it was never written.
    QString ModuleParameters(const QString &member)
    {
        const auto &memory = ModuleOf(member)->memory;
        const auto bank = memory.find(0);
        if (bank == memory.end() || !bank->second.contains(0))
            return QStringLiteral("nothing");
        const auto word = bank->second.at(0);
        return QStringLiteral("%1.%2").arg(word.first).arg(word.second);
    }

    // Two dimmers in the scene group (5) and one in group 6: the scene
    // dimmers, and the other one.
    void MakeDimmers(QStringList &scene, QString &other)
    {
        scene = MakeMembers(QStringLiteral("imgGLW1K010V"), QStringLiteral("Eettafel"), OfTheTile);
        scene += MakeMembers(QStringLiteral("imgGLW1K010V"), QStringLiteral("Salon"), OfTheTile);
        ASSERT_EQ(scene.size(), 2);
        other = MakeDimmerInGroup(QStringLiteral("Terras 1"), 6);
        ASSERT_FALSE(other.isEmpty());
        for (const QString &id : scene)
            ASSERT_EQ(Column(id, QStringLiteral("\"GROUP\"")).toInt(), 5) << id.toStdString();
        // Their modules answer the version question with the member's own.
        for (const QString &id : scene + QStringList{other})
            ModuleOf(id)->firmware = Column(id, QStringLiteral("\"VERSION\"")).toString().section(QLatin1Char('_'), -1).toInt();
    }

    // The installer goes to the member's editor the given way.
    // Opens the dimmer's editor the given way; fails when it is not shown.
    void OpenOther(TWay way, const QString &member)
    {
        if (way == TWay::MemberList)
            ASSERT_TRUE(OpenFromMemberList(member)) << "the member list does not show " << member.toStdString();
        else
            OpenFromTileAndSelection(member);
        if (HasFatalFailure())
            return;
        QWidget *editor = DimmerEditor();
        ASSERT_TRUE(editor && editor->isVisible()) << "the dimmer editor is not shown; the program shows "
                                                   << DataModuleKVS->RetForm.toStdString();
    }

    // Every module asked its version in words, as "group.address": data
    // word 15, then the module's select word.
    static QStringList VersionsAsked(const std::vector<TWord> &words)
    {
        QStringList asked;
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == TWord(15, 0xE0) && words[i + 1].second >> 4 == 0xD)
                asked << QStringLiteral("%1.%2").arg(words[i + 1].second & 0x0F).arg(words[i + 1].first);
        return asked;
    }

    // The other dimmer's editor reached from its tile (which opens the
    // first dimmer's) and the selection list beside it.
    void OpenFromTileAndSelection(const QString &member)
    {
        ASSERT_TRUE(ClickTileOf(member));
        // The installer looks over the editor the tile opened before going
        // to the selection panel.
        QWidget *first = DimmerEditor();
        ASSERT_TRUE(first && first->isVisible()) << "the dimmer tile opens no dimmer editor";
        MovePointer(first, first->rect().center());
        ASSERT_TRUE(ChooseInSelection(member)) << "the selection list does not offer " << member.toStdString() << ": "
                                               << SelectionListed().join(QLatin1Char(' ')).toStdString();
    }

    // The editor shows the member, on lines of its own.
    void ExpectOnItsOwn(const TInstallerView &view, const QString &member)
    {
        EXPECT_EQ(view.member, member);
        EXPECT_FALSE(view.lines.isEmpty()) << "the editor shows no lines of " << member.toStdString();
        for (const QString &line : view.lines)
            EXPECT_TRUE(line.startsWith(member + QLatin1Char('/'))) << line.toStdString();
    }

    // The installer opens the other member's editor while a series runs;
    // the rest of the series runs under it, and what the editor reads stays
    // where it was. The editor; null after a fatal failure.
    QWidget *GoElsewhereWhileItRuns(TWay way, const QString &other, int seriesMs)
    {
        OpenOther(way, other);
        if (HasFatalFailure())
            return nullptr;
        QWidget *editor = DimmerEditor();
        const TInstallerView there = View();
        ExpectOnItsOwn(there, other);
        RunDelayedSteps(seriesMs);
        EXPECT_EQ(View(), there) << "what the editor reads moved under the installer";
        EXPECT_EQ(Blocked(), QStringList());
        return editor;
    }

    // A parameter box of the dimmer editor clicked: the member's row and
    // module get it, no member of others does.
    void ExpectAnEditLandsOn(QWidget *editor, const QString &member, const QStringList &others)
    {
        std::map<QString, int> memoBefore;
        for (const QString &id : others)
            memoBefore[id] = Column(id, QStringLiteral("PARAM4")).toInt();
        QCheckBox *memo = nullptr;
        for (QCheckBox *box : editor->findChildren<QCheckBox *>(QStringLiteral("cbparameter4")))
            if (box->isVisible())
                memo = box;
        ASSERT_TRUE(memo && memo->isEnabled()) << "the dimmer editor shows no memo box";
        const bool was = memo->isChecked();
        ClickBox(memo);
        RunDelayedSteps(500);
        EXPECT_EQ(Column(member, QStringLiteral("PARAM4")).toInt(), was ? 0 : -1) << "the edit missed its member";
        EXPECT_EQ(ModuleParameters(member), ParameterWord(member));
        for (const QString &id : others)
            EXPECT_EQ(Column(id, QStringLiteral("PARAM4")).toInt(), memoBefore.at(id)) << "the edit landed on " << id.toStdString();
        EXPECT_EQ(View().member, member);
    }
};

class SceneSeries : public SeriesElsewhere, public ::testing::WithParamInterface<TSeriesCase> {};

TEST_P(SceneSeries, LaterStepsLeaveTheOtherEditorItsMember)
{
    const TSeriesCase &c = GetParam();
    QStringList scene;
    QString other;
    MakeDimmers(scene, other);
    if (HasFatalFailure())
        return;
    Click(main->btnHome);

    // The scenes screen on group 5; its series started.
    Click(Find<QPushButton>(QStringLiteral("btnSferen")));
    waitFor([&] {
        auto *shown = Find<QComboBox>(QStringLiteral("cbeGroups"));
        return shown && shown->isVisible();
    }, 2000);
    auto *groups = Find<QComboBox>(QStringLiteral("cbeGroups"));
    ASSERT_TRUE(groups && groups->isVisible()) << "the scenes screen is not shown";
    ASSERT_EQ(groups->currentText(), QStringLiteral("5"));
    QWidget *start = Find<QWidget>(QString::fromLatin1(c.start));
    ASSERT_TRUE(start && start->isVisible()) << "the scenes screen shows no " << c.start;
    if (auto *box = qobject_cast<QCheckBox *>(start))
        ClickBox(box);
    else
        Click(start);
    if (HasFatalFailure())
        return;

    // The installer goes on to the other group's dimmer while the series'
    // later steps run.
    QWidget *editor = GoElsewhereWhileItRuns(c.way, other, 5000);
    if (HasFatalFailure())
        return;

    // Each scene dimmer's module holds its parameters as stored.
    for (const QString &id : scene)
        EXPECT_EQ(ModuleParameters(id), ParameterWord(id)) << id.toStdString() << " did not get its parameters";

    ExpectAnEditLandsOn(editor, other, scene);
}

INSTANTIATE_TEST_SUITE_P(ScenesScreen, SceneSeries, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TSeriesCase> &info) { return std::string(info.param.name); });

// The version sweep of the member list, started there; the installer goes
// on to a dimmer's editor while the list is greyed for the sweep.
TEST_F(SeriesElsewhere, TheVersionSweepAsksTheRestAndLeavesTheEditorItsMember)
{
    QStringList scene;
    QString other;
    MakeDimmers(scene, other);
    if (HasFatalFailure())
        return;
    const QStringList dimmers = scene + QStringList{other};
    Click(main->btnHome);
    Click(main->Navigation->btnMembersList);
    Written(); // what the sweep writes follows
    Click(Find<QPushButton>(QStringLiteral("btnVersionList")));
    if (HasFatalFailure())
        return;

    // The rest of the sweep runs.
    QWidget *editor = GoElsewhereWhileItRuns(TWay::TileThenList, other, 10000);
    if (HasFatalFailure())
        return;
    // Every dimmer's module was asked its version, the one shown among them.
    const QStringList asked = VersionsAsked(Written());
    for (const QString &id : dimmers)
        EXPECT_TRUE(asked.contains(Address(id))) << Address(id).toStdString() << " was not asked; asked: "
                                                 << asked.join(QLatin1Char(' ')).toStdString();

    ExpectAnEditLandsOn(editor, other, scene);
}

// A keypad module in factory state signs on as a new member; before its
// version check at the new place falls due the installer goes on to a
// dimmer's editor. The check asks the new module and its answer is taken
// for the new member; the editor keeps its dimmer and its edits.
class SignOnElsewhere : public SeriesElsewhere, public ::testing::WithParamInterface<TWay> {};

TEST_P(SignOnElsewhere, TheVersionCheckAsksTheNewModuleAndLeavesTheEditorItsMember)
{
    QStringList scene;
    QString other;
    MakeDimmers(scene, other);
    if (HasFatalFailure())
        return;
    Click(main->btnHome);

    trv::fake::FakeBusModule keypad;
    keypad.group = 0;
    keypad.address = keypad.factoryAddress = 13;
    keypad.factoryState = true;
    keypad.firmware = 42;
    bus.addModule(keypad);
    bus.inject(13, 0xB0);
    ASSERT_TRUE(WaitDecoded(13, 0xB0)) << "the module's announcement did not arrive";
    Click(Find<QPushButton>(QStringLiteral("btnrectNewModule")));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitDecoded(42, 0xB0)) << "the module did not answer the sign-on";
    waitFor([&] {
        auto *shown = Editor<TframeNewFloating>(QStringLiteral("TframeNewFloating"));
        return shown && shown->isVisible();
    }, 2000);
    auto *signOn = Editor<TframeNewFloating>(QStringLiteral("TframeNewFloating"));
    ASSERT_TRUE(signOn && signOn->isVisible()) << "the sign-on is not shown";
    Click(signOn->btnLinkAsNew);
    TypeInto(signOn->edNewMemberName, QStringLiteral("Klavier poort"));
    Click(signOn->btnCreateNewModule);
    if (HasFatalFailure())
        return;
    const QString made =
        Db().scalar(QStringLiteral("SELECT MEMBERID FROM MEMBERS WHERE NAME = 'Klavier poort'")).toString();
    ASSERT_FALSE(made.isEmpty()) << "the sign-on made no member";
    // The module is given the new member's address over the bus.
    waitFor([&] { return ModuleOf(made) != nullptr; }, 5000);
    ASSERT_NE(ModuleOf(made), nullptr) << "the module did not take the new member's place";
    const QString version = Column(made, QStringLiteral("\"VERSION\"")).toString();

    // The installer goes on to the other dimmer before the check.
    OpenOther(GetParam(), other);
    if (HasFatalFailure())
        return;
    QWidget *editor = DimmerEditor();
    const TInstallerView there = View();
    ExpectOnItsOwn(there, other);
    Quiet();
    prompts->shown.clear();

    RunDelayedSteps(2500);
    EXPECT_EQ(VersionsAsked(Written()), QStringList{Address(made)}) << "the check did not ask the new module";
    EXPECT_TRUE(BusDecoder->ledVersion) << "the new module's answer was not taken for its member";
    EXPECT_EQ(Column(made, QStringLiteral("\"VERSION\"")).toString(), version);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(View(), there) << "what the editor reads moved under the installer";
    EXPECT_EQ(Blocked(), QStringList());

    ExpectAnEditLandsOn(editor, other, scene + QStringList{made});
}

INSTANTIATE_TEST_SUITE_P(SignOn, SignOnElsewhere, ::testing::Values(TWay::MemberList, TWay::TileThenList),
                         [](const ::testing::TestParamInfo<TWay> &info) {
                             return std::string(info.param == TWay::MemberList ? "MemberList" : "TileThenList");
                         });

} // namespace

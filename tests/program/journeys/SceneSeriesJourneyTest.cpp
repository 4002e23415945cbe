// The scenes screen sends a group's parameters a member at a time, a second
// apart, and the window stays free meanwhile. The installer starts such a
// series and goes on to the editor of a dimmer of another group before it
// has ended: every later step still reaches its own scene dimmer, and the
// editor the installer went to keeps its member, its lines in view and its
// edits, whichever way the installer went there.
#include "JourneyProgram.h"

#include "data/TRV_CStuff.h"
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
    bool operator==(const TInstallerView &) const = default;
};

std::ostream &operator<<(std::ostream &os, const TInstallerView &v)
{
    return os << "member " << v.member.toStdString() << ", selected " << v.selected.toStdString() << ", SelDataSet "
              << v.selDataSet.toStdString() << ", lines filter '" << v.lineFilter.toStdString() << "', lines "
              << v.lines.join(QLatin1Char(' ')).toStdString();
}

class SceneSeriesJourney : public JourneyProgram, public ::testing::WithParamInterface<TSeriesCase> {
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

    // The delayed steps run: the manual clock on a tenth of a second at a
    // time, the link's words delivered between.
    void RunDelayedSteps(int ms)
    {
        for (int t = 0; t < ms; t += 100) {
            Advance(100);
            settle(5);
        }
        settle(100);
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
        for (int row = 0; row < lines->recordCount(); ++row)
            v.lines << lines->valueAt(row, id).toString() + QLatin1Char('/') + lines->valueAt(row, nr).toString();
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
};

TEST_P(SceneSeriesJourney, LaterStepsLeaveTheOtherEditorItsMember)
{
    const TSeriesCase &c = GetParam();
    // Two dimmers in the scene group (5), one in group 6.
    QStringList scene = MakeMembers(QStringLiteral("imgGLW1K010V"), QStringLiteral("Eettafel"), OfTheTile);
    scene += MakeMembers(QStringLiteral("imgGLW1K010V"), QStringLiteral("Salon"), OfTheTile);
    ASSERT_EQ(scene.size(), 2);
    const QString other = MakeDimmerInGroup(QStringLiteral("Terras 1"), 6);
    ASSERT_FALSE(other.isEmpty());
    for (const QString &id : scene)
        ASSERT_EQ(Column(id, QStringLiteral("\"GROUP\"")).toInt(), 5) << id.toStdString();
    Click(main->btnHome);

    // The scenes screen on group 5; its series started.
    Click(Find<QPushButton>(QStringLiteral("btnSferen")));
    settle(50);
    auto *groups = Find<QComboBox>(QStringLiteral("cbeGroups"));
    ASSERT_TRUE(groups && groups->isVisible()) << "the scenes screen is not shown";
    ASSERT_EQ(groups->currentText(), QStringLiteral("5"));
    QWidget *start = Find<QWidget>(QString::fromLatin1(c.start));
    ASSERT_TRUE(start && start->isVisible()) << "the scenes screen shows no " << c.start;
    std::map<QString, int> memoBefore;
    for (const QString &id : scene)
        memoBefore[id] = Column(id, QStringLiteral("PARAM4")).toInt();
    if (auto *box = qobject_cast<QCheckBox *>(start))
        ClickBox(box);
    else
        Click(start);
    if (HasFatalFailure())
        return;

    // The installer goes on to the other group's dimmer while the series runs.
    if (c.way == TWay::MemberList) {
        ASSERT_TRUE(OpenFromMemberList(other)) << "the member list does not show " << other.toStdString();
    } else {
        ASSERT_TRUE(ClickTileOf(other));
        // The installer looks over the editor the tile opened before going
        // to the selection panel.
        QWidget *first = DimmerEditor();
        ASSERT_TRUE(first && first->isVisible()) << "the dimmer tile opens no dimmer editor";
        MovePointer(first, first->rect().center());
        ASSERT_TRUE(ChooseInSelection(other)) << "the selection list does not offer " << other.toStdString() << ": "
                                              << SelectionListed().join(QLatin1Char(' ')).toStdString();
    }
    QWidget *editor = DimmerEditor();
    ASSERT_TRUE(editor && editor->isVisible()) << "the dimmer editor is not shown; the program shows "
                                               << DataModuleKVS->RetForm.toStdString();
    const TInstallerView there = View();
    ASSERT_EQ(there.member, other);
    ASSERT_FALSE(there.lines.isEmpty()) << "the editor shows no lines of " << other.toStdString();
    for (const QString &line : there.lines)
        ASSERT_TRUE(line.startsWith(other + QLatin1Char('/'))) << line.toStdString();

    // The series' later steps run.
    RunDelayedSteps(5000);
    EXPECT_EQ(View(), there) << "what the editor reads moved under the installer";
    EXPECT_EQ(Blocked(), QStringList());

    // Each scene dimmer's module holds its parameters as stored.
    for (const QString &id : scene)
        EXPECT_EQ(ModuleParameters(id), ParameterWord(id)) << id.toStdString() << " did not get its parameters";

    // An edit in the editor lands on its own member and module alone.
    QCheckBox *memo = nullptr;
    for (QCheckBox *box : editor->findChildren<QCheckBox *>(QStringLiteral("cbparameter4")))
        if (box->isVisible())
            memo = box;
    ASSERT_TRUE(memo && memo->isEnabled()) << "the dimmer editor shows no memo box";
    const bool was = memo->isChecked();
    ClickBox(memo);
    RunDelayedSteps(500);
    EXPECT_EQ(Column(other, QStringLiteral("PARAM4")).toInt(), was ? 0 : -1) << "the edit missed its member";
    EXPECT_EQ(ModuleParameters(other), ParameterWord(other));
    for (const QString &id : scene)
        EXPECT_EQ(Column(id, QStringLiteral("PARAM4")).toInt(), memoBefore.at(id)) << "the edit landed on " << id.toStdString();
    EXPECT_EQ(View().member, other);
}

INSTANTIATE_TEST_SUITE_P(ScenesSeries, SceneSeriesJourney, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TSeriesCase> &info) { return std::string(info.param.name); });

} // namespace

// Which members the picker lists: selection level, the caller's selection
// class and each member's SELECTABLE (with their colours), the member being
// edited, the family, group and name filters, and how the list lives
// between activations and across a save of the members.
#include "PickerFixture.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "members/frSearch.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QScopeGuard>
#include <QStackedWidget>

using namespace trv::test;

namespace {

const QString kOrange = QStringLiteral("#FFFFA500");
const QString kRed = QStringLiteral("#FFFF0000");

class MemberList : public PickerFixture {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = PickerFixture::Members();
        m.push_back({"K50P", 8, 1, 1, "SWC_4", "Kast 50%"});
        m.push_back({"K500", 8, 2, 1, "SWC_4", "Kast 500"});
        m.push_back({"OBR", 8, 3, 1, "SWC_4", "O'Brien keuken"});
        m.push_back({"STAR", 8, 4, 1, "SWC_4", "Alles*"});
        return m;
    }
    // The picker on an input line with every filter cleared.
    void openUnfiltered(int selPermission, int level)
    {
        ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3, TPickRequest::Line, selPermission));
        pick->tbSelPermission->setValue(level);
        pick->btnClearFilterName->click();
    }
    void typeName(const QString &text) { pick->edFilterName->setText(text); }
};

} // namespace

TEST_F(MemberList, LevelPermissionAndSelectionClassDecideWhatIsListedAndItsColour)
{
    struct Case {
        int permission, level;
        const char *member;
        bool listed;
        QString colour;
    } cases[] = {
        {0, 0, "R1", true, ""},        {0, 0, "S52", false, ""},     {0, 0, "S5", false, ""},
        {0, 0, "S120", false, ""},     {0, 0, "S103", true, kRed},   {0, 1, "S52", true, kOrange},
        {0, 1, "S5", true, kOrange},   {0, 1, "S120", false, ""},    {0, 2, "S120", true, kRed},
        {0, 2, "S52", true, kOrange},  {52, 0, "S52", true, ""},     {52, 0, "S5", false, ""},
        {52, 1, "S52", true, ""},      {1, 0, "S52", true, ""},      {1, 0, "S5", false, ""},
        {120, 0, "S120", true, kRed},  {5, 0, "S5", true, ""},       {5, 0, "S52", false, ""},
        {0, 2, "IN", false, ""}, // the member being edited, at every level
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("permission %1 level %2 %3").arg(c.permission).arg(c.level).arg(QLatin1String(c.member)).toStdString());
        ASSERT_NO_FATAL_FAILURE(openUnfiltered(c.permission, c.level));
        EXPECT_EQ(pick.Listed().contains(QLatin1String(c.member)), c.listed);
        if (c.listed) {
            EXPECT_EQ(pick.Colour(QLatin1String(c.member)), c.colour);
        }
        pick.Close();
        pick->tbSelPermission->setValue(0);
    }
}

TEST_F(MemberList, TheLevelBarAndTheTemporaryRaise)
{
    ASSERT_NO_FATAL_FAILURE(openUnfiltered(0, 0));
    EXPECT_TRUE(pick->rectSelPermission->isHidden());
    EXPECT_TRUE(pick.Press(QStringLiteral("imgShowSelLevel")));
    EXPECT_FALSE(pick->rectSelPermission->isHidden());
    const char *texts[] = {"Standaard selectieniveau",
                           "Laat geoefende gebruikers toe om te selecteren wat niet standaard is.",
                           "Geeft experts toegang tot alle members. Let op: Je kan fouten maken"};
    for (int level : {2, 1, 0}) {
        pick->tbSelPermission->setValue(level);
        EXPECT_EQ(pick->lblSelPermission->text(), QLatin1String(texts[level]));
        EXPECT_EQ(pick.Listed().contains(QStringLiteral("S120")), level == 2) << level;
    }
    EXPECT_TRUE(pick.Press(QStringLiteral("imgHideSelLevel")));
    EXPECT_TRUE(pick->rectSelPermission->isHidden());

    // "Toon verborgen Members": the raised level holds for this list only.
    ASSERT_TRUE(pick.Press(QStringLiteral("btnTempSelPermission")));
    EXPECT_TRUE(pick.Listed().contains(QStringLiteral("S52")));
    EXPECT_TRUE(pick->tempSelPerRaised);
    ASSERT_TRUE(pick.Press(QStringLiteral("btnClearFilterName"))); // the next fill
    EXPECT_FALSE(pick.Listed().contains(QStringLiteral("S52")));
    EXPECT_EQ(pick->tbSelPermission->value(), 0);
    EXPECT_FALSE(pick->tempSelPerRaised);
    // Pressed twice, it lowers the level again at once.
    ASSERT_TRUE(pick.Press(QStringLiteral("btnTempSelPermission")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnTempSelPermission")));
    EXPECT_FALSE(pick.Listed().contains(QStringLiteral("S52")));
    EXPECT_EQ(pick->tbSelPermission->value(), 0);

    EXPECT_TRUE(pick.Press(QStringLiteral("btnNoFunction")));
    EXPECT_EQ(prompts->shown.last(), QStringLiteral("Deze knop heeft nog geen functie"));
}

TEST_F(MemberList, FamilyGroupAndNameFilters)
{
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    // The first activation opens on the relay modules.
    EXPECT_EQ(pick->SelSpeedButton, pick->btnSelSWC);
    EXPECT_TRUE(pick->btnSelSWC->font().bold() && pick->btnSelSWC->font().underline());
    EXPECT_TRUE(pick.Listed().contains(QStringLiteral("P1")));
    EXPECT_FALSE(pick.Listed().contains(QStringLiteral("SWQ")));
    // On screen, the families show their module pictures.
    for (QPushButton *b : {pick->btnSelSWC, pick->btnSelDim, pick->btnSelRol, pick->btnSelHQI})
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();

    struct Case {
        const char *button;
        QStringList in, out;
    } cases[] = {
        {"btnSelSWC", {"R1", "RP1", "SWQ", "PW2", "P1"}, {"D16", "V", "G220"}},
        {"btnSelDim", {"D13", "D16", "RGBW", "G219", "G254", "G14"}, {"G220", "G221", "R1"}},
        {"btnSelMood", {"G221"}, {"G219", "G220", "G254", "D16"}},
        {"btnSelVirtM", {"V", "LOOP"}, {"R1"}},
        {"btnSelRol", {"RP1", "RP2"}, {"RS", "R1", "SWQ"}},
        {"btnSelHeat", {"QTH", "QPT", "HVQ"}, {"R1", "QPM"}},
        {"btnSelMusic", {"QPM", "QNV"}, {"NUVO", "QTH"}},
        {"btnSelMVD", {"MVD"}, {"S52", "R1"}}, // S52 is a VSN, but of a selection class
        {"btnSelDMX", {"DMX", "RGBW"}, {"D16"}},
        {"btnSelLoops", {"LOOP"}, {"V"}},
        {"btnSelHQI", {"HQI"}, {"R1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(pick.Press(QLatin1String(c.button)));
        EXPECT_EQ(pick->SelSpeedButton->objectName(), QLatin1String(c.button));
        const QStringList listed = pick.Listed();
        for (const QString &id : c.in)
            EXPECT_TRUE(listed.contains(id)) << id.toStdString();
        for (const QString &id : c.out)
            EXPECT_FALSE(listed.contains(id)) << id.toStdString();
        EXPECT_EQ(pick->btnNewVirtM->isHidden(), QLatin1String(c.button) != QLatin1String("btnSelVirtM"));
        EXPECT_EQ(pick->btnNewLoop->isHidden(), QLatin1String(c.button) != QLatin1String("btnSelLoops"));
    }
    EXPECT_FALSE(pick.Press(QStringLiteral("btnSelAllOff"))); // never enabled

    // The group list: "Group" names none.
    emit pick->cmbSelGroup->activated(0);
    EXPECT_TRUE(pick.Listed().isEmpty());
    emit pick->cmbSelGroup->activated(9); // group 8
    // The group filter decides which members are listed; their order is
    // not what this checks (it came out differently under load).
    QStringList inGroup = pick.Listed();
    inGroup.sort();
    EXPECT_EQ(inGroup, (QStringList{"K500", "K50P", "OBR", "STAR"}));

    // The name field matches the typed text as it is, quotes and % too.
    struct Typed {
        const char *text;
        QStringList listed;
    } typed[] = {
        {"kast 50", {"K50P", "K500"}}, {"50%", {"K50P"}},    {"%", {"K50P"}},
        {"O'B", {"OBR"}},              {"alles*", {"STAR"}}, {"Relais keu", {"R1"}},
    };
    LogCapture log;
    for (const Typed &t : typed) {
        SCOPED_TRACE(t.text);
        typeName(QString::fromUtf8(t.text));
        QStringList got = pick.Listed(), want = t.listed;
        got.sort();
        want.sort();
        EXPECT_EQ(got, want);
    }
    EXPECT_FALSE(log.contains(QStringLiteral(".Filter")));
    // Emptied by typing, the list stays; the clear button removes every filter.
    typeName(QString());
    EXPECT_EQ(pick.Listed(), (QStringList{"R1"}));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnClearFilterName")));
    EXPECT_TRUE(pick->edFilterName->text().isEmpty());
    EXPECT_TRUE(pick.Listed().contains(QStringLiteral("QTH")));
    EXPECT_TRUE(pick.Listed().contains(QStringLiteral("R1")));
}

TEST_F(MemberList, AnotherActivationKeepsTheListUnlessTheRequestChanges)
{
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    typeName(QStringLiteral("Buiten")); // the VSN of class 52
    EXPECT_TRUE(pick.Listed().isEmpty());
    pick.Close();
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 4, TPickRequest::Line, 52));
    EXPECT_EQ(pick.Listed(), QStringList{"S52"});
    EXPECT_EQ(pick->edFilterName->text(), QStringLiteral("Buiten"));
    // Items of a list that was kept carry what was put on them.
    const int mark = Qt::UserRole + 50;
    pick.Item(QStringLiteral("S52"))->setData(mark, true);
    pick.Close();
    // The same request: the very same list.
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 5, TPickRequest::Line, 52));
    EXPECT_TRUE(pick.Item(QStringLiteral("S52"))->data(mark).toBool());
    pick.Close();
    // A class above 100 is filled every time.
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 5, TPickRequest::Line, 120));
    typeName(QStringLiteral("Ventilator"));
    ASSERT_NE(pick.Item(QStringLiteral("S120")), nullptr);
    pick.Item(QStringLiteral("S120"))->setData(mark, true);
    pick.Close();
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 5, TPickRequest::Line, 120));
    ASSERT_NE(pick.Item(QStringLiteral("S120")), nullptr);
    EXPECT_FALSE(pick.Item(QStringLiteral("S120"))->data(mark).toBool());
    EXPECT_EQ(pick.Listed(), QStringList{"S120"});
}

// The list opens on the member chosen last; a list without it selects its
// first member.
TEST_F(MemberList, TheSelectionSurvivesBetweenActivations)
{
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    EXPECT_EQ(pick.Current(), pick.Listed().value(0));
    EXPECT_EQ(pick->TheSelectedMember, pick.Listed().value(0));
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 4, TPickRequest::Line, 52)); // refilled
    EXPECT_EQ(pick.Current(), QStringLiteral("R2"));
    typeName(QStringLiteral("Screen"));
    EXPECT_EQ(pick.Current(), QStringLiteral("RP1"));
    EXPECT_EQ(pick->TheSelectedMember, QStringLiteral("RP1"));
}

// The list's members survive a save that reopens the members: a member
// stored meanwhile is listed, the family filter still holds and a click
// finds the member.
TEST_F(MemberList, TheListFollowsTheMembersThroughASaveAndReopen)
{
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    pick.Close();
    Db().exec(QStringLiteral("INSERT INTO MEMBERS (MEMBERID, \"GROUP\", ADDRESS, MEMBERTYPE, \"VERSION\", NAME)"
                             " VALUES ('R9', 2, 40, 1, 'SWC_4', 'Relais zolder')"));
    Db().exec(QStringLiteral("INSERT INTO MEMBERS (MEMBERID, \"GROUP\", ADDRESS, MEMBERTYPE, \"VERSION\", NAME)"
                             " VALUES ('Q9', 2, 41, 7, 'QTH_51', 'Thermostaat zolder')"));
    TOpenDataSets::MembersSave(true);
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    EXPECT_TRUE(pick.Listed().contains(QStringLiteral("R9")));
    EXPECT_FALSE(pick.Listed().contains(QStringLiteral("Q9")));
    EXPECT_EQ(pick->SelSpeedButton, pick->btnSelSWC);
    ASSERT_TRUE(pick.Click(QStringLiteral("R9")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_EQ(Stored(QStringLiteral("PQN"), QStringLiteral("IN"), 3).actionId, QStringLiteral("R9"));
}

TEST_F(MemberList, AClickedMemberThatIsGoneWritesNothing)
{
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    ASSERT_TRUE(pick.Item(QStringLiteral("R2")));
    // Deleted elsewhere (the member list) while the picker shows it.
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    auto c = m->clone(true);
    ASSERT_TRUE(c->locate(QStringLiteral("MEMBERID"), {QStringLiteral("R2")}));
    c->remove();
    ASSERT_EQ(TOpenDataSets::MembersSave(false), true);
    LogCapture log;
    ASSERT_TRUE(pick.Click(QStringLiteral("R2")));
    EXPECT_TRUE(log.contains(QStringLiteral("TframeInsertMember.lvMembersItemClick")));
    EXPECT_TRUE(pick.OnMembers());
    EXPECT_TRUE(pick.IsOpen());
    EXPECT_EQ(Stored(QStringLiteral("PQN"), QStringLiteral("IN"), 3).actionId, QString());
}

// A step machine of a relay may switch its own host from its step lines,
// firmware 4 and up (SWC_10 too).
TEST_F(MemberList, OwnHostOnlyOnStepLinesOfARecentRelay)
{
    auto step = std::make_unique<TFakeStepEditor>();
    TframeInsertMember::StepEditor = step.get();
    struct Case {
        const char *host;
        int line;
        bool doRefill, listed;
    } cases[] = {
        {"HOST", 45, true, true},  {"HOST10", 45, true, true}, {"HOST", 41, true, false},
        {"HOST", 45, false, false}, {"HOST10", 42, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + std::to_string(c.line));
        step->doRefill = c.doRefill;
        ASSERT_TRUE(PickFor(QStringLiteral("SWC"), QLatin1String(c.host), c.line, TPickRequest::Line, 0));
        pick->btnClearFilterName->click();
        EXPECT_EQ(pick.Listed().contains(QLatin1String(c.host)), c.listed);
        pick.Close();
    }
}

// The where-used search lists every member, the one being edited too, and
// writes nothing.
TEST_F(MemberList, TheSearchChoiceStartsTheSearch)
{
    QList<bool> searches;
    TMainNavigation::Instance()->Links.StartSearch = [&](bool via) { searches << via; };
    // The search's picture opens the picker in its search mode.
    ASSERT_TRUE(pick.StandOn(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    ASSERT_TRUE(TframeSearch::OpenPicker);
    TframeSearch::OpenPicker();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->GotoRetVal20);
    pick->btnClearFilterName->click();
    EXPECT_TRUE(pick.Listed().contains(QStringLiteral("S120")));
    EXPECT_TRUE(pick.Listed().contains(QStringLiteral("IN")));
    ASSERT_TRUE(pick.Click(QStringLiteral("S120")));
    EXPECT_EQ(searches, QList<bool>{false});
    EXPECT_EQ(frameSearchReturn.FindMemberID, QStringLiteral("S120"));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(Stored(QStringLiteral("PQN"), QStringLiteral("IN"), 3).actionId, QString());
    TMainNavigation::Instance()->Links.StartSearch = nullptr;
}

// The where-used panel shows the member just picked as a target: it is
// searched again once the line is written (its "Geen resultaten voor" was
// stale); a panel showing another member, or closed, is left alone.
TEST_F(MemberList, TheWhereUsedOfThePickedMemberIsSearchedAgain)
{
    QList<bool> searches;
    TMainNavigation *nav = TMainNavigation::Instance();
    nav->Links.StartSearch = [&](bool via) { searches << via; };
    const auto stop = qScopeGuard([nav] { nav->Links.StartSearch = nullptr; });
    const struct {
        const char *what;
        const char *shown; // the member the panel shows
        bool open;
        int searches;
    } cases[] = {
        {"the picked member shown", "R2", true, 1},
        {"another member shown", "S120", true, 0},
        {"the panel closed", "R2", false, 0},
    };
    int line = 3;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        searches.clear();
        frameSearchReturn.FindMemberID = QString::fromLatin1(c.shown);
        nav->rectSearch->setVisible(c.open);
        ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), line));
        ASSERT_TRUE(pick.Click(QStringLiteral("R2")));
        ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
        EXPECT_EQ(Stored(QStringLiteral("PQN"), QStringLiteral("IN"), line).actionId, QStringLiteral("R2"));
        if (c.searches)
            EXPECT_TRUE(waitFor([&] { return searches.size() == c.searches; }));
        else
            quiet();
        EXPECT_EQ(searches.size(), c.searches);
        EXPECT_EQ(frameSearchReturn.FindMemberID, QString::fromLatin1(c.shown));
        line += 2;
    }
}

// After a pick for a Nuvo player (its assigned member) the next pick of an
// ordinary editor writes the line's target again.
TEST_F(MemberList, APlayerPickDoesNotStayForTheNextEditor)
{
    Db().exec(QStringLiteral("INSERT INTO NUVOPLAYERS (MAC, NUVONAME) VALUES ('00:11', 'Keuken')"));
    TOpenDataSets::NuvoPlayersOpen();
    trv::DataSet *players = DataModuleKVS->cdsNuvoPlayers;
    ASSERT_EQ(players->recordCount(), 1);
    DataModuleKVS->SelDataSet = players;
    DataModuleKVS->RetForm = QStringLiteral("IOT_NOVU");
    pick->Pick(TPickRequest::Line);
    EXPECT_EQ(pick->RetVal, 25);
    ASSERT_TRUE(pick.Choose(QStringLiteral("NUVO")));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT MEMBERID FROM NUVOPLAYERS")).toString(), QStringLiteral("NUVO"));
    EXPECT_EQ(pick->RetVal, 0);
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
    EXPECT_EQ(Stored(QStringLiteral("PQN"), QStringLiteral("IN"), 3).actionId, QStringLiteral("R1"));
}

// Closed with its close image in the middle of a request: every flag goes,
// nothing is written, the panels are as before and the editor shows again.
TEST_F(MemberList, ClosingMidRequestClearsItAndShowsTheEditor)
{
    TMainNavigation *nav = TMainNavigation::Instance();
    const int width = nav->RightPanelWidth();
    ASSERT_LT(width, 500);
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3, TPickRequest::SelectSetReset, 0,
                        {.SelectOneLine = true, .RolInAutomation = true}));
    EXPECT_EQ(nav->RightPanelWidth(), 500);
    EXPECT_TRUE(nav->RectBlurrInsert->isVisible());
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    EXPECT_TRUE(pick.OnFunctions());
    const int shown = TframePickCaller::Activations;
    pick.Close();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(pick.OnMembers());
    EXPECT_FALSE(pick->SelectSetReset || pick->SelectOneLine || pick->RolInAutomation);
    EXPECT_EQ(pick->RetVal, 0);
    EXPECT_FALSE(nav->RectBlurrInsert->isVisible());
    EXPECT_EQ(nav->RightPanelWidth(), width);
    EXPECT_EQ(TframePickCaller::Activations, shown + 1);
    EXPECT_EQ(Stored(QStringLiteral("PQN"), QStringLiteral("IN"), 3).function, 0);
}

// "Nieuwe Software Member": a new software member of group 10 is made and
// taken as the choice.
TEST_F(MemberList, ANewSoftwareMemberIsMadeAndChosen)
{
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSelVirtM")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnNewVirtM")));
    EXPECT_EQ(pick->tcMain->currentWidget(), pick->tiNewVirtM);
    EXPECT_FALSE(pick->btnNewVirtMOK->isEnabled());
    pick->edNewVirtM->setText(QStringLiteral("Alles uit"));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnNewVirtMOK")));
    const QString id = pick->ChoosenMember;
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(pick->ChoosenMemberType, 4);
    EXPECT_TRUE(pick.Listed().contains(id));
    EXPECT_TRUE(pick.OnFunctions());
    EXPECT_TRUE(pick->edNewVirtM->text().isEmpty());
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_EQ(Stored(QStringLiteral("PQN"), QStringLiteral("IN"), 3).actionId, id);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT \"GROUP\" FROM MEMBERS WHERE MEMBERID = ?"), {id}).toInt(), 10);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT NAME FROM MEMBERS WHERE MEMBERID = ?"), {id}).toString(),
              QStringLiteral("Alles uit"));
}

// The training projects in the running program: the project emptied member
// by member (also while deletions pause for the bus) and built through the
// add-member tiles, the question, and the preselect by the client's name.
#include "members/MemberEditors.h"
#include "members/uCreateTrainingProject.h"

#include "data/DataMod.h"
#include "members/MemberScreenHarness.h"
#include "support/EditorHarness.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using trv::test::TLineRow;
using trv::test::TMemberRow;

// Fixture that seeds the project to be emptied and supplies the two steps the tests share: opening
// the screen for a client name, and moving the clock until the run stops. Derived fixtures can
// replace the seed by overriding Members and Lines.
class Training : public trv::test::MemberScreenHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        // Twenty members; some lines target others, so deleting pauses.
        static const char *ids[] = {"M01", "M02", "M03", "M04", "M05", "M06", "M07", "M08", "M09", "M10",
                                    "M11", "M12", "M13", "M14", "M15", "M16", "M17", "M18", "M19", "M20"};
        // Group and address follow from the index: M01 gets group 1 and address 10, M10 group 1
        // and address 19, M11 group 2 and address 20, M20 group 2 and address 29. No two members
        // share an address.
        std::vector<TMemberRow> m;
        for (int i = 0; i < 20; ++i)
            m.push_back({ids[i], 1 + i / 10, 10 + i, 1, "SWC_4"});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        return {{"SWC", "M01", 4, "M02", 48, -1}, {"SWC", "M01", 5, "M03", 48, -1}, {"SWC", "M05", 4, "M01", 48, -1}};
    }

    // The argument is the client's name, which decides the project selected at the start. The
    // result can be null, so the tests assert it before use.
    TCreateTrainingProject *Open(const QString &argument) { return OpenScreen<TCreateTrainingProject>("TCreateTrainingProject", argument); }
    void RunToTheEnd(TCreateTrainingProject *d)
    {
        // The bound of 200 rounds keeps a stuck run from looping forever. The helper then returns
        // without a failure of its own, so callers must assert that Busy() is false.
        for (int i = 0; i < 200 && d->Busy(); ++i)
            Advance(900);
    }
};

TEST_F(Training, TheFirstProjectReplacesEveryMember)
{
    TCreateTrainingProject *d = Open("Jansens");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Training project modules aanmaken");
    EXPECT_EQ(d->cbeSelectDemo->currentIndex(), 0);
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    d->btnStartDemo->click();
    EXPECT_EQ(prompts->shown.value(0),
              "Ben je zeker dat je alle members wil verwijderen?? \rAlle gegevens gaan onherroepelijk verloren!!");
    EXPECT_TRUE(d->Busy()); // the first deletion pauses for the bus
    RunToTheEnd(d);
    ASSERT_FALSE(d->Busy());
    EXPECT_FALSE(d->isVisible());
    // Each underscore in LIKE matches exactly one character, so 'M__' covers M01 to M20. The count
    // also relies on new members not getting ids of that shape.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE MEMBERID LIKE 'M__'"), 0);
    // Together with the next count this gives 26 members. A row whose VERSION is NULL would fall
    // in neither count.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE \"VERSION\" <> 'SDim'"), 14);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE \"VERSION\" = 'SDim'"), 12);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE NAME = 'Living Achter'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SWC WHERE ACTIONID LIKE 'M__'"), 0);
    QStringList lines;
    // The screen is hidden by now but still read here, so closing it must not delete it.
    for (int i = 0; i < d->lbProgress->count(); ++i)
        lines << d->lbProgress->item(i)->text();
    EXPECT_TRUE(lines.contains("Verwijderen: M20"));
    EXPECT_TRUE(lines.contains("SWC4 aanmaken -> "));
    EXPECT_TRUE(lines.contains("   ->WC Vent"));
    EXPECT_TRUE(lines.contains("Lichtsensor aanmaken -> Lichtsensor"));
}

// The second project, preselected by the trainee's name: seventeen entries,
// among them the push-button and LED pair (one progress line with its first
// name), the four relays with their input module (their prefix alone), the
// touchscreen and the thermostat.
TEST_F(Training, TheSecondProjectIsBuiltWithItsProgressLines)
{
    TCreateTrainingProject *d = Open("Tovu Trainee");
    ASSERT_NE(d, nullptr);
    // An assertion that stops the test, since the checks below compare against Project(1) and mean
    // nothing if another project was built.
    ASSERT_EQ(d->cbeSelectDemo->currentIndex(), 1);
    EXPECT_EQ(TCreateTrainingProject::Project(1).size(), 17u);
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    d->btnStartDemo->click();
    RunToTheEnd(d);
    ASSERT_FALSE(d->Busy());
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE MEMBERID LIKE 'M__'"), 0);
    // Every name of every entry is a member.
    for (const TCreateTrainingProject::TEntry &e : TCreateTrainingProject::Project(1))
        for (const QString &name : e.names)
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE NAME = '%1'").arg(name)), 1) << name.toStdString();
    // One entry yields both of these members, although the progress list names just the first.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE \"VERSION\" STARTING WITH 'PB6X6L'"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE \"VERSION\" STARTING WITH 'HQI'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE \"VERSION\" STARTING WITH 'QTH'"), 1);
    // This member's name appears in no progress line, so the table is where its creation shows.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE NAME = 'PQN Rolmodule' AND \"VERSION\" = 'PQN_24'"), 1);

    QStringList lines;
    for (int i = 0; i < d->lbProgress->count(); ++i)
        lines << d->lbProgress->item(i)->text();
    // indexOf gives -1 when the separator is absent. Without the assertion, mid(start + 1) would
    // then start at 0 and compare the deletion lines too.
    const int start = int(lines.indexOf(QStringLiteral("--------------------------------")));
    ASSERT_GE(start, 0);
    // After the deletions, the build's lines in the entries' order.
    EXPECT_EQ(lines.mid(start + 1),
              (QStringList{"SWC4 aanmaken -> ", "   ->Slaapkamer1", "   ->Hal", "   ->Nachthal", "   ->Vestiaire",
                           "SWC4 aanmaken -> ", "   ->Inkom", "   ->Badkamer", "   ->WC", "   ->Stopcontact",
                           "SWC aanmaken -> Zithoek dimmer", "SWC aanmaken -> Kookeiland", "Dimmer aanmaken -> DIM 0-10V",
                           "Dimmer aanmaken -> Dim 300W", "DMX aanmaken -> RGB Ledstrip", "Drukknopmodule aanmaken -> PQN1.1",
                           "Drukknopmodule aanmaken -> PQN1.2", "Drukknopmodule aanmaken -> PQN1.3",
                           "Drukknopmodule aanmaken -> PQN1.4", "Klok aanmaken -> Klok", "Tocuscreendisplay aanmaken -> HQI",
                           "Thermostaat aanmaken -> QTH", "Drukknopmodule aanmaken -> PB6X6L_Butt",
                           "Relaismodule 4 relais met Drukknopmodule aanmaken -> ", "Lichtsensor aanmaken -> Lichtsensor"}));
    // The delete question itself does not contain "niet", so it passes the filter. A message that
    // does contain it fails the test and is printed.
    EXPECT_TRUE(prompts->shown.filter(QStringLiteral("niet")).isEmpty()) << prompts->shown.join('|').toStdString();
}

TEST_F(Training, DecliningLeavesTheProjectAndTheClientPreselects)
{
    // The capitals differ from the other test's "Tovu Trainee" on purpose of the match: case must
    // not matter.
    TCreateTrainingProject *d = Open("TOVU trainee");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->cbeSelectDemo->currentIndex(), 1);
    prompts->buttonAnswers.push_back(trv::PromptButton::No);
    d->btnStartDemo->click();
    EXPECT_FALSE(d->Busy());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS"), 20);
    struct Case {
        const char *client;
        int index;
    };
    // The whole name has to match, in either case: "tovu trainee" gives 1, while "Tovu" alone and
    // an empty name fall back to 0.
    for (const Case &c : {Case{"Tovu Trainee", 1}, Case{"tovu trainee", 1}, Case{"Tovu", 0}, Case{"", 0}})
        EXPECT_EQ(TCreateTrainingProject::PreselectIndex(c.client), c.index) << c.client;
}

// Same screen and helpers, but with no members or lines, so there is nothing to delete and no bus
// pause to wait for.
class TrainingOnAnEmptyProject : public Training {
protected:
    std::vector<TMemberRow> Members() const override { return {}; }
    std::vector<TLineRow> Lines() const override { return {}; }
};

TEST_F(TrainingOnAnEmptyProject, AsksNothing)
{
    TCreateTrainingProject *d = Open(QString());
    ASSERT_NE(d, nullptr);
    // No answer is queued and the clock is not advanced: the build has to finish within the click
    // itself.
    d->btnStartDemo->click();
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_FALSE(d->Busy());
    // The empty client name selects project 0, hence the same 14 as when that project replaces
    // twenty members.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE \"VERSION\" <> 'SDim'"), 14);
}

} // namespace

// Deleting a member in the running program on a fixture project and the
// fake bus: the words that reprogram the lines that targeted it and their
// spacing, what is gone from the database afterwards and what stays, the
// member selected next, the dialog's way through its pages, and the walk
// when the member is gone, a table fails, the link drops or the dialog is
// closed while it waits.
#include "members/MemberEditors.h"
#include "members/MemberRemoval.h"
#include "members/frMemberList.h"
#include "members/uDelChange.h"
#include "members/uDeleteMember.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/ToSyncWriter.h"
#include "data/TRV_Languages.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "support/ProgramWords.h"
#include "members/MemberScreenHarness.h"
#include "support/EditorHarness.h"
#include "support/TestSupport.h"
#include "platform/core/Termination.h"
#include "shell/TramveloMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>

namespace {

using trv::test::TLineRow;
using trv::test::TMemberRow;
using trv::test::TWord;
using trv::test::operator+;
using trv::test::programStep;

// (address, 240 + group), (0, 0), (line, 0): a line programmed empty.
std::vector<TWord> emptied(int group, int address, int line) { return programStep(group, address, 0, 0, line); }

class DeleteMember : public trv::test::MemberScreenHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        // Listed by group and address: T (3.40) is followed by A (3.41).
        return {{"P1", 1, 5, 3, "PQN_21", "Drukknop hal"}, {"O1", 1, 10, 1, "SWC_4", "Relais hal"},
                {"O2", 1, 11, 1, "SWC_4", "Relais bad"},  {"T", 3, 40, 121, "RGBW_205", "Ledstrip"},
                {"A", 3, 41, 1, "SWC_4", "Relais tuin"}};
    }
    std::vector<TLineRow> Lines() const override
    {
        return {{"SWC", "O1", 4, "T", 48, -1},
                {"PQN", "P1", 21, "T", 16, -1, "FLANK = 1"},
                {"PQN", "P1", 23, "T", 32, -1, "FLANK = 2"},
                {"PQN", "P1", 25, "A", 48, -1, "FLANK = 1"}, // another target: untouched
                {"RGBW", "T", 3, "A", 48, -1},               // T's own line
                {"SWC", "A", 4, "O1", 48, -1}};
    }
    QStringList MoreSql() const override
    {
        return {
            "INSERT INTO RGBWC (MEMBERID, COLORNR, COLORNAME) VALUES ('T', 1, 'Rood')",
            "INSERT INTO RGBWC (MEMBERID, COLORNR, COLORNAME) VALUES ('T', 2, 'Groen')",
            "INSERT INTO RGBWC (MEMBERID, COLORNR, COLORNAME) VALUES ('A', 1, 'Blauw')",
            "INSERT INTO HVQPRESET (MEMBERID, PRESETNR) VALUES ('T', 1)",
            "INSERT INTO MTEXPORT (MTEXPORTID, NAAM) VALUES (1, 'Woning')",
            "INSERT INTO MTADDMEMBERS (MTEXPORTID, MEMBERID, NAME) VALUES (1, 'T', 'Ledstrip')",
            "INSERT INTO MTADDMEMBERS (MTEXPORTID, MEMBERID, NAME) VALUES (1, 'A', 'Relais tuin')",
            "INSERT INTO MTACT (MTEXPORTID, NAME, BUTTON, SCREEN, ACTIONID, \"FUNCTION\", ON_OFF)"
            " VALUES (1, 'A1', 'B7', 'Scherm1', 'T', 48, -1)",
            "INSERT INTO EXTMSG (ACTIONID, ON_OFF, \"FUNCTION\") VALUES ('T', -1, 48)",
            "INSERT INTO REACT (ACTIONID, ON_OFF, \"FUNCTION\") VALUES ('T', -1, 48)",
            "INSERT INTO QTHDIFF (ACTIONID, ON_OFF, \"FUNCTION\", ACTIONNR) VALUES ('T', -1, 48, 2)",
            "INSERT INTO TOSYNC (MEMBERID) VALUES ('T')",
            "INSERT INTO TOSYNC (MEMBERID) VALUES ('O2')",
        };
    }

    TDeleteMember *OpenDialog(const QString &argument) { return OpenScreen<TDeleteMember>("TDeleteMember", argument); }
    // The dialog for a member in use, confirmed: its walk has begun.
    TDeleteMember *StartDeleting(const QString &id)
    {
        SelectMember(id);
        TDeleteMember *d = OpenDialog(id);
        if (!d)
            return nullptr;
        d->btnDeleteMember->click();
        d->btnDeleteConfirm->click();
        return d;
    }
    // The member's traces left in the database.
    void ExpectGone(const char *id)
    {
        const QString q = QStringLiteral("'%1'").arg(QLatin1String(id));
        EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE MEMBERID = " + q), 0);
        for (const char *t : {"SWC", "PQN", "RGBW", "RGBWC", "HVQPRESET", "MTADDMEMBERS", "TOSYNC"})
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MEMBERID = %2").arg(QLatin1String(t), q)), 0) << t;
        for (const char *t : {"SWC", "PQN", "RGBW"})
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ACTIONID = %2").arg(QLatin1String(t), q)), 0) << t;
    }

    // The walk with the dialog's own remover, as the training and the
    // unknown-members screen use it.
    TMemberRemoval &Remover()
    {
        if (!remover)
            remover = std::make_unique<TMemberRemoval>();
        return *remover;
    }
    void TearDown() override
    {
        remover.reset();
        EditorHarness::TearDown();
    }
    std::unique_ptr<TMemberRemoval> remover;
};

TEST_F(DeleteMember, ClearsAndReprogramsEveryLineThatTargetsIt900MsApart)
{
    trv::test::LogCapture log;
    SelectMember("O2"); // another member is selected while T goes
    std::vector<QString> progress;
    Remover().Progress = [&](const QString &l) { progress.push_back(l); };
    std::optional<TMemberRemoval::TResult> result;
    ASSERT_TRUE(Remover().RemoveIt("T", [&](const TMemberRemoval::TResult &r) { result = r; }));

    // Relay O1 (1.10) line 4 at once; then nothing until 900 ms have passed.
    EXPECT_EQ(Sent(3), emptied(1, 10, 4));
    EXPECT_FALSE(result);
    Advance(899);
    EXPECT_TRUE(Sent().empty());
    // The input module P1 (1.5): line 21 and, its flank cleared, line 22.
    Advance(1);
    EXPECT_EQ(Sent(6), emptied(1, 5, 21) + emptied(1, 5, 22));
    Advance(900);
    EXPECT_EQ(Sent(6), emptied(1, 5, 23) + emptied(1, 5, 24));
    Advance(900);
    ASSERT_TRUE(result);
    EXPECT_TRUE(Sent(0, 300).empty());
    EXPECT_TRUE(result->removed);
    EXPECT_EQ(result->linesProgrammed, 3);
    EXPECT_FALSE(Remover().Running());

    ExpectGone("T");
    // Cleared lines keep their rows; the line for another target stays.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PQN WHERE MEMBERID = 'P1' AND COALESCE(ACTIONID, '') = '' AND ON_OFF = 0 AND FLANK = 0"
                    " AND \"FUNCTION\" = 0"),
              2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PQN WHERE ACTIONID = 'A' AND FLANK = 1 AND ON_OFF = -1"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RGBWC WHERE MEMBERID = 'A'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MTADDMEMBERS WHERE MEMBERID = 'A'"), 1);
    // Stored by the offline queue's worker, which may lag behind on a busy machine.
    EXPECT_TRUE(trv::test::waitFor([&] { return Count("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'O2'") == 1; }));
    // The app button keeps its row with an empty target.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MTACT WHERE NAME = 'A1' AND COALESCE(ACTIONID, '') = '' AND ON_OFF = 0"), 1);
    // Bus reactions and their like have no module: cleared, not programmed.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EXTMSG WHERE COALESCE(ACTIONID, '') = '' AND ON_OFF = 0"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM REACT WHERE ACTIONID = 'T' AND ON_OFF = 0 AND \"FUNCTION\" = 0"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QTHDIFF WHERE ON_OFF = 0 AND \"FUNCTION\" = 0"), 1);
    EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join('\n').toStdString();

    // The next member is selected and searched for.
    EXPECT_EQ(result->selected, "A");
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, "A");
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, "MEMBERID"), "A");
    EXPECT_EQ(frameSearchReturn.FindMemberID, "A");

    EXPECT_NE(std::find(progress.begin(), progress.end(), "Gegevens verwijderen in: Ingangsmodule"), progress.end());
    EXPECT_NE(std::find(progress.begin(), progress.end(), "Verwijderen: 1.5, in record: 2"), progress.end());
    EXPECT_NE(std::find(progress.begin(), progress.end(), "RGBW led dimmer Recordcount: 1 Moduleregisters to delete"),
              progress.end());
}

TEST_F(DeleteMember, TheLastMemberSelectsTheOneBeforeIt)
{
    std::optional<TMemberRemoval::TResult> result;
    ASSERT_TRUE(Remover().RemoveIt("A", [&](const TMemberRemoval::TResult &r) { result = r; }));
    // A line of P1 (with its flank) and one of T target A.
    EXPECT_EQ(Sent(6), emptied(1, 5, 25) + emptied(1, 5, 26));
    Advance(900);
    EXPECT_EQ(Sent(3), emptied(3, 40, 3));
    Advance(900);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->selected, "T");
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, "T");
    ExpectGone("A");
}

// The member's own rows (its lines, its colours) and its members row go in
// one commit: when the database refuses one, the member stays whole and is
// not reported removed; taken, all of it goes.
TEST_F(DeleteMember, ItsOwnRowsAndItsRowGoTogetherOrNotAtAll)
{
    for (const char *t : {"MEMBERS", "RGBW", "RGBWC"})
        NoteWrites(QString::fromLatin1(t));
    const auto own = [&] {
        return Count("SELECT COUNT(*) FROM MEMBERS WHERE MEMBERID = 'T'") + Count("SELECT COUNT(*) FROM RGBW WHERE MEMBERID = 'T'")
               + Count("SELECT COUNT(*) FROM RGBWC WHERE MEMBERID = 'T'");
    };
    const int before = own();
    ASSERT_GT(before, 3);
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "taken");
        std::optional<TMemberRemoval::TResult> result;
        const int transactions = Storing(refuse, [&] {
            ASSERT_TRUE(Remover().RemoveIt("T", [&](const TMemberRemoval::TResult &r) { result = r; }));
            for (int i = 0; i < 10 && !result; ++i)
                Advance(900);
        }, 2);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->removed, !refuse);
        EXPECT_EQ(own(), refuse ? before : 0);
        EXPECT_EQ(transactions, refuse ? 0 : 1);
        EXPECT_EQ(DataModuleKVS->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("T")}), refuse);
    }
    ExpectGone("T");
}

// A removal the database refuses leaves the window as the project shows
// when opened again: the member list (still on the member), the tiles,
// the where-used list and the page shown.
TEST_F(DeleteMember, ARefusedRemovalLeavesTheWindowAsReopened)
{
    for (const char *t : {"MEMBERS", "RGBW", "RGBWC"})
        NoteWrites(QString::fromLatin1(t));
    // The member list on T, as the installer picks it there.
    const auto listOnT = [&] {
        SelectMember("T");
        main->Navigation->ShowMembersList();
        TframeMemberList *list = TframeMemberList::Instance();
        ASSERT_NE(list, nullptr);
        const int row = list->Model()->IndexOf(QStringLiteral("T"));
        ASSERT_GE(row, 0);
        list->lvMembers->setCurrentIndex(list->Model()->index(row));
    };
    ASSERT_NO_FATAL_FAILURE(listOnT());
    EXPECT_EQ(Storing(true, [&] {
        TDeleteMember *d = StartDeleting("T");
        ASSERT_NE(d, nullptr);
        for (int i = 0; i < 10 && d->Removing(); ++i)
            Advance(900);
        ASSERT_FALSE(d->Removing());
        d->btnClose->click();
    }, 2), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE MEMBERID = 'T'"), 1);
    // Its place on the synchronisation list stays with it.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'T'"), 1);
    // Opened again, the list on T and T's where-used search, as the dialog
    // ran it.
    ExpectShownAsReopened([&] { return main->tiMain; }, [&] {
        ASSERT_NO_FATAL_FAILURE(listOnT());
        main->Navigation->LaunchTheSearch(QStringLiteral("T"), false);
    });
}

TEST_F(DeleteMember, AMemberThatIsGoneDeletesNothing)
{
    trv::test::LogCapture log;
    std::optional<TMemberRemoval::TResult> result;
    ASSERT_TRUE(Remover().RemoveIt("GONE", [&](const TMemberRemoval::TResult &r) { result = r; }));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->removed);
    EXPECT_TRUE(log.contains("MemberID not found"));
    EXPECT_TRUE(Sent(0, 300).empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS"), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SWC WHERE ACTIONID = 'T'"), 1);
}

// The window goes on while the walk waits; ten lines of one relay (each
// row read before any is cleared, so none is skipped) take nine pauses.
class DeleteTenLines : public DeleteMember {
protected:
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (int nr : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
            l.push_back({"SWC", "O1", nr, "T", 48, -1});
        return l;
    }
};

TEST_F(DeleteTenLines, TheWindowThreadKeepsRunning)
{
    int ticks = 0;
    trv::Timer tick;
    tick.setInterval(100);
    tick.onTimeout = [&] { ++ticks; };
    tick.start();
    std::optional<TMemberRemoval::TResult> result;
    ASSERT_TRUE(Remover().RemoveIt("T", [&](const TMemberRemoval::TResult &r) { result = r; }));
    EXPECT_TRUE(Remover().Running()); // RemoveIt returned at its first pause
    std::vector<TWord> words = Sent(3);
    for (int i = 0; i < 9; ++i) {
        Advance(900);
        words = words + Sent(3);
    }
    EXPECT_FALSE(result); // the pause after the last line
    Advance(900);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->linesProgrammed, 10);
    EXPECT_GE(ticks, 80);
    std::vector<TWord> expected;
    for (int nr = 2; nr <= 11; ++nr)
        expected = expected + emptied(1, 10, nr);
    EXPECT_EQ(words, expected);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SWC WHERE ACTIONID = 'T'"), 0);
}

// While the walk waits, the lines it has cleared are in the database
// already: nothing it changed waits unwritten through a pause.
TEST_F(DeleteTenLines, EachPauseFindsTheClearedLinesWritten)
{
    std::optional<TMemberRemoval::TResult> result;
    ASSERT_TRUE(Remover().RemoveIt("T", [&](const TMemberRemoval::TResult &r) { result = r; }));
    for (int done = 1; done <= 3; ++done) {
        EXPECT_EQ(Sent(3), emptied(1, 10, done + 1));
        ASSERT_TRUE(Remover().Running());
        EXPECT_EQ(Count("SELECT COUNT(*) FROM SWC WHERE MEMBERID = 'O1' AND ACTIONID = 'T'"), 10 - done) << done;
        Advance(900);
    }
    Advance(900 * 8);
    ASSERT_TRUE(result);
}

// A line the user gives another target while the walk waits is no longer
// the member's: it keeps that target and is not programmed empty.
TEST_F(DeleteTenLines, ALineGivenAnotherTargetMeanwhileIsLeftAlone)
{
    std::optional<TMemberRemoval::TResult> result;
    ASSERT_TRUE(Remover().RemoveIt("T", [&](const TMemberRemoval::TResult &r) { result = r; }));
    EXPECT_EQ(Sent(3), emptied(1, 10, 2));
    // During the first pause line 5 is given relay A.
    trv::DataSet *swc = DataModuleKVS->DataSetByName(QStringLiteral("SWC"));
    ASSERT_NE(swc, nullptr);
    auto row = swc->clone(true);
    ASSERT_TRUE(row->locate(QStringLiteral("MEMBERID;ACTIONNR"), {QStringLiteral("O1"), 5}));
    trv::writeRow(*row, trv::RowWrite::Edit, [&] { row->fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("A")); });
    TDataModuleKVS::ApplyUpdates(*swc);
    for (int i = 0; i < 10 && !result; ++i)
        Advance(900);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->linesProgrammed, 9);
    std::vector<TWord> expected;
    for (int nr : {3, 4, 6, 7, 8, 9, 10, 11})
        expected = expected + emptied(1, 10, nr);
    EXPECT_EQ(Sent(expected.size()), expected);
    EXPECT_EQ(Text("SELECT ACTIONID FROM SWC WHERE MEMBERID = 'O1' AND ACTIONNR = 5"), QStringLiteral("A"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SWC WHERE ACTIONID = 'T'"), 0);
}

TEST_F(DeleteTenLines, TheLinkDroppingMidWalkLeavesTheRestToSynchronisation)
{
    std::optional<TMemberRemoval::TResult> result;
    ASSERT_TRUE(Remover().RemoveIt("T", [&](const TMemberRemoval::TResult &r) { result = r; }));
    EXPECT_EQ(Sent(3), emptied(1, 10, 2));
    link->ResetConnection(false);
    ASSERT_TRUE(trv::test::waitFor([&] { return !link->linkOpen(); }, 3000));
    Advance(900); // the pause running ends; no further pause without a link
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->removed);
    EXPECT_EQ(result->linesProgrammed, 1);
    EXPECT_EQ(result->linesQueued, 9); // sent to no module, so listed (stored by the queue's worker):
    EXPECT_TRUE(result->linkLost);
    EXPECT_TRUE(trv::test::waitFor([&] { return Count("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'O1'") == 1; }));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SWC WHERE ACTIONID = 'T'"), 0);
    ExpectGone("T");
}

// The dialog says in its progress list, in the user's language, that the
// link went, what was and was not done, and the log has it too; no line
// names a dataset.
struct TSummaryCase {
    const char *lang; // "nl": no translator
    const char *lines[4];
    const char *firstTable; // the first table walked, as the list names it
};
class DeleteTenLinesIn : public DeleteTenLines, public ::testing::WithParamInterface<TSummaryCase> {};

TEST_P(DeleteTenLinesIn, TheDialogSaysWhenTheLinkIsLost)
{
    const TSummaryCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ZavLanguages table(dir.filePath(QStringLiteral("Languages.xml"))); // seeded from the shipped table
    const QString lang = QString::fromLatin1(c.lang);
    if (lang != QLatin1String("nl"))
        trv::setPromptTranslator([&](const QString &t) { return table.TextIn(t, lang); });
    const auto untranslate = qScopeGuard([] { trv::setPromptTranslator(nullptr); });
    trv::test::LogCapture log;
    TDeleteMember *d = StartDeleting("T");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Sent(3), emptied(1, 10, 2));
    Advance(900);
    EXPECT_EQ(Sent(3), emptied(1, 10, 3));
    link->ResetConnection(false);
    ASSERT_TRUE(trv::test::waitFor([&] { return !link->linkOpen(); }, 3000));
    Advance(900);
    ASSERT_FALSE(d->Removing());
    QStringList lines;
    for (int i = 0; i < d->lbProgress->count(); ++i)
        lines << d->lbProgress->item(i)->text();
    ASSERT_GE(lines.size(), 5);
    QStringList expected;
    for (const char *l : c.lines)
        expected << QString::fromUtf8(l);
    EXPECT_EQ(lines.mid(lines.size() - 4), expected);
    EXPECT_EQ(lines.first(), QString::fromUtf8(c.firstTable));
    const QStringList named = lines.filter(QRegularExpression(QStringLiteral("\\bcds\\w+")));
    EXPECT_TRUE(named.isEmpty()) << named.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("the bus link is gone after 2 lines")));
    EXPECT_TRUE(log.contains(QStringLiteral("8 cleared lines of T left to the synchronisation list")));
    EXPECT_TRUE(trv::test::waitFor([&] { return Count("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'O1'") == 1; }));
    ExpectGone("T");
    d->btnClose->click();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DeleteTenLinesIn,
    ::testing::Values(
        TSummaryCase{"nl",
                     {"De busverbinding is weggevallen.", "2 lijnen zijn in hun module gewist, 8 lijnen niet.",
                      "De modules van die lijnen staan op de lijst om te synchroniseren: stuur ze naar hun module "
                      "zodra de busverbinding terug is.",
                      "De member is uit het project verwijderd."},
                     "Gegevens verwijderen in: Relaismodule 1 Wisselcontact"},
        TSummaryCase{"ge",
                     {"Die Busverbindung ist weggefallen.", "2 Zeilen wurden in ihrem Modul gelöscht, 8 Zeilen nicht.",
                      "Die Module dieser Zeilen stehen auf der Liste zum Synchronisieren: Senden Sie sie an ihr Modul, "
                      "sobald die Busverbindung wieder besteht.",
                      "Das Member wurde aus dem Projekt entfernt."},
                     "Daten löschen in: Relaismodul 1 Wechselkontakt"}),
    [](const ::testing::TestParamInfo<TSummaryCase> &i) { return std::string(i.param.lang); });

// The program's orderly stop (SIGTERM) while the walk waits ends it as
// closing the dialog does: the member is gone, the rest of its lines are
// cleared in the project, and the module that did not get them waits on
// the to-synchronise list, logged.
TEST_F(DeleteTenLines, AnOrderlyStopMidWalkEndsItAsClosingTheDialogDoes)
{
    trv::test::LogCapture log;
    TDeleteMember *d = StartDeleting("T");
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 6; ++i)
        Advance(900);
    EXPECT_EQ(Sent(21).size(), 21u); // seven lines went out
    ASSERT_TRUE(d->Removing());
    CloseOnSignals(main);
    ::raise(SIGTERM);
    ASSERT_TRUE(trv::test::waitFor([&] { return !d->Removing() && !main->isVisible(); }, 5000));
    trv::setTerminationHandler([] {});
    // What a restart would find: the program went without another turn.
    EXPECT_TRUE(trv::test::waitFor([&] { return Count("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'O1'") == 1; }));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE MEMBERID = 'T'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SWC WHERE ACTIONID = 'T'"), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("3 cleared lines of T left to the synchronisation list")));
}

TEST_F(DeleteTenLines, ClosingTheDialogWhileItWaitsEndsTheWalkAtOnce)
{
    SelectMember("T");
    TDeleteMember *d = OpenDialog("T");
    ASSERT_NE(d, nullptr);
    d->btnDeleteMember->click();
    ASSERT_EQ(d->tcMain->currentWidget(), d->tiStepNext); // in use: the question
    d->btnDeleteConfirm->click();
    EXPECT_EQ(Sent(3), emptied(1, 10, 2));
    EXPECT_TRUE(d->Removing());
    d->close();
    EXPECT_FALSE(d->Removing());
    Advance(10000);
    EXPECT_TRUE(Sent(0, 300).empty()); // no stray pause sends on
    ExpectGone("T");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SWC WHERE MEMBERID = 'O1' AND COALESCE(ACTIONID, '') = ''"), 10);
    // The relay still holds nine old lines: it waits for an upload.
    EXPECT_TRUE(trv::test::waitFor([&] { return Count("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'O1'") == 1; }));
}

// The member was listed a moment ago, while the link was down: the offline
// queue's worker may still be storing its entry when the member goes.
TEST_F(DeleteMember, AnEntryStillBeingStoredLeavesWithItsMember)
{
    link->ResetConnection(false);
    ASSERT_TRUE(trv::test::waitFor([&] { return !link->linkOpen(); }, 3000));
    TOpenDataSets::ToSyncOpen();
    TToSyncWriter *writer = DataModuleKVS->ToSyncWriter();
    ASSERT_TRUE(writer && writer->CanAppend());
    writer->Append(QStringLiteral("A"));
    std::optional<TMemberRemoval::TResult> result;
    ASSERT_TRUE(Remover().RemoveIt("A", [&](const TMemberRemoval::TResult &r) { result = r; }));
    for (int i = 0; i < 5 && !result; ++i)
        Advance(900);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->removed);
    EXPECT_EQ(writer->Pending(), 0);
    EXPECT_EQ(DataModuleKVS->cdsToSync->changeCount(), 0);
    ExpectGone("A");
}

TEST_F(DeleteMember, TheDialogAsksWhenInUseAndShowsItsProgress)
{
    SelectMember("T");
    TDeleteMember *d = OpenDialog("T");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Wissen member");
    EXPECT_EQ(d->lblGA->text(), "3 . 40");
    EXPECT_EQ(d->lblName->text(), "Ledstrip");
    EXPECT_EQ(d->tcMain->currentWidget(), d->tiStart);
    d->btnDeleteMember->click();
    EXPECT_EQ(d->tcMain->currentWidget(), d->tiStepNext);
    EXPECT_EQ(d->lblStepNext->text(),
              "Deze member wordt nog gebruikt in de installatie.\nBen je zeker dat je hem wil verwijderen?");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE MEMBERID = 'T'"), 1); // nothing yet
    d->btnDeleteConfirm->click();
    EXPECT_EQ(d->tcMain->currentWidget(), d->tiProgress);
    EXPECT_FALSE(d->btnClose->isVisible());
    EXPECT_TRUE(d->AniIndicator1->isVisible());
    Advance(2700);
    EXPECT_TRUE(d->btnClose->isVisible());
    EXPECT_FALSE(d->AniIndicator1->isVisible());
    EXPECT_TRUE(d->isVisible()); // "Ok" waits without cbAutoClose
    EXPECT_GT(d->lbProgress->count(), 40);
    d->btnClose->click();
    EXPECT_FALSE(d->isVisible());
    ExpectGone("T");
}

// A member nothing refers to goes without the question; the dialog closes.
class DeleteUnused : public DeleteMember {
protected:
    std::vector<TLineRow> Lines() const override { return {{"SWC", "A", 4, "O1", 48, -1}}; }
    QStringList MoreSql() const override { return {}; }
};

TEST_F(DeleteUnused, GoesWithoutTheQuestion)
{
    SelectMember("O2");
    TDeleteMember *d = OpenDialog("O2");
    ASSERT_NE(d, nullptr);
    d->btnDeleteMember->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(Sent(0, 300).empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE MEMBERID = 'O2'"), 0);
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, "T"); // 1.11 was followed by 3.40
}

TEST_F(DeleteUnused, WithAutoCloseTheDialogClosesAtTheEnd)
{
    // Deleting O1 reprograms A's line 4 once.
    TDeleteMember *d = OpenDialog("O1");
    ASSERT_NE(d, nullptr);
    d->btnDeleteMember->click();
    ASSERT_EQ(d->tcMain->currentWidget(), d->tiStepNext);
    d->cbAutoClose->setChecked(true);
    d->btnDeleteConfirm->click();
    EXPECT_EQ(Sent(3), emptied(3, 41, 4));
    EXPECT_TRUE(d->isVisible());
    Advance(900);
    EXPECT_FALSE(d->isVisible());
}

// A table that cannot be read is logged; the walk goes on with the others.
class DeleteWithABrokenTable : public DeleteMember {
protected:
    QStringList MoreSql() const override { return {"DROP TABLE QTH"}; }
};

TEST_F(DeleteWithABrokenTable, TheOtherTablesStillFollow)
{
    trv::test::LogCapture log;
    std::optional<TMemberRemoval::TResult> result;
    ASSERT_TRUE(Remover().RemoveIt("T", [&](const TMemberRemoval::TResult &r) { result = r; }));
    for (int i = 0; i < 3 && !result; ++i)
        Advance(900);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->removed);
    EXPECT_EQ(result->linesProgrammed, 3);
    EXPECT_TRUE(log.contains("cdsQTH"));
    ExpectGone("T");
}

// The headless erase: lines cleared and programmed at once, own lines
// gone, the members row kept.
TEST_F(DeleteMember, EraseClearsWithoutPausesAndKeepsTheMember)
{
    ZavDelChange dc;
    dc.DeleteMemberID = "T";
    ASSERT_TRUE(dc.DelChangeMember("Erase"));
    EXPECT_EQ(Sent(15), emptied(1, 10, 4) + emptied(1, 5, 21) + emptied(1, 5, 22) + emptied(1, 5, 23)
                            + emptied(1, 5, 24));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MEMBERS WHERE MEMBERID = 'T'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SWC WHERE ACTIONID = 'T'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PQN WHERE ACTIONID = 'T'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MTACT WHERE ACTIONID = 'T'"), 0);
    EXPECT_FALSE(dc.DelChangeMember("Change"));
}

} // namespace

// Converting an older project of XML table files into a new project
// database: rows keep their keys, defaults only where nothing came, app
// exports get new ids, and damaged input never leaves a database behind.
#include "ProjectDbSupport.h"
#include "platform/db/Database.h"
#include "support/LegacyProject.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QProgressBar>
#include <QWidget>
#include <gtest/gtest.h>

using namespace dbtest;
using trv::test::LegacyProject;

namespace {

// Names the database file and is expected back in PROJS.GUID.
const QString kGuid = QStringLiteral("3C1D5E7F-0A2B-4C6D-8E0F-1A2B3C4D5E6F");

// Gives each test its own copy of the garage project in a temporary folder. The folder serves as
// both source and target, so the new database appears among the old table files.
class Conversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        useShippedResources();
        folder = dir.path() + QStringLiteral("/Garage/");
        LegacyProject::writeGarage(folder);
    }
    // Closes the connection while the temporary folder that holds its file still exists.
    void TearDown() override { db.reset(); }

    // Converts the folder; the database file when it was made.
    bool convert(TCreateDB &form)
    {
        form.Quiet = true;
        return form.CreateNewDatabase(folder, kGuid, folder);
    }
    QString dbFile() const { return folder + kGuid + QStringLiteral(".fdb"); }
    // Must come before count() and texts(), which use db without checking it. The connection stays
    // open until db is reset or replaced.
    trv::db::Database &open()
    {
        db = std::make_unique<trv::db::Database>(trv::db::ConnectionParams{dbFile(), FBUser, FBPassword});
        db->open();
        return *db;
    }
    int count(const QString &sql, const QVariantList &params = {}) { return db->scalar(sql, params).toInt(); }
    // Collects the first column only, so the queries join what they need with ||. One NULL part
    // makes such a joined value NULL, which arrives here as an empty string; queries that expect a
    // NULL wrap it in COALESCE.
    QStringList texts(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        for (const auto &r : db->select(sql, params))
            out << r.value(0).toString();
        return out;
    }
    QStringList fdbFiles() const { return QDir(folder).entryList({QStringLiteral("*.fdb")}, QDir::Files); }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<trv::db::Database> db;
};

} // namespace

TEST_F(Conversion, GarageKeepsEveryReferenceAndGetsDefaultsOnlyWhereNothingCame)
{
    TCreateDB form;
    // Taken before the conversion, so that the comparison below shows a changed or removed older
    // file as well as an added one.
    const auto before = LegacyProject::snapshot(folder);
    ASSERT_TRUE(convert(form)) << form.LastError.toStdString();
    EXPECT_TRUE(form.ConversionProblems.isEmpty()) << form.ConversionProblems.join('\n').toStdString();
    EXPECT_EQ(LegacyProject::differences(before, LegacyProject::snapshot(folder)).toStdString(), ("new: " + kGuid + ".fdb").toStdString())
        << "only the database was added";

    trv::db::Database &d = open();
    ASSERT_EQ(TDataBaseVersions::CheckDataBaseVersions(d, 15), 15);

    EXPECT_EQ(count("SELECT COUNT(*) FROM MEMBERS"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SWC"), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TOSYNC"), 0) << "the list to synchronise belongs to the old installation";
    // Every member still names its own building and fuse box.
    const struct { const char *member; const char *building; const char *fuseBox; } refs[] = {
        {"Lamp garage", "Garagegebouw", "Kast Bé"},
        {"Poort", "Woning", "Kast A"},
        {"Drukknop", "Garagegebouw", "Kast Bé"},
    };
    // The joins go through the stored keys, so a building or fuse box that got another number
    // would show up as a wrong name or as no row at all.
    for (const auto &r : refs) {
        SCOPED_TRACE(r.member);
        EXPECT_EQ(texts("SELECT B.BUILDING FROM MEMBERS M JOIN BUILDING B ON B.BUILDINGID = M.BUILDINGID WHERE M.NAME = ?", {r.member}),
                  QStringList{QString::fromUtf8(r.building)});
        EXPECT_EQ(texts("SELECT F.FUSEBOX FROM MEMBERS M JOIN FUSEBOX F ON F.FUSEBOXID = M.FUSEBOXID WHERE M.NAME = ?", {r.member}),
                  QStringList{QString::fromUtf8(r.fuseBox)});
    }
    // The gaps are the point: renumbering would give 1, 2, 3 instead of 4, 9, 12, and references
    // to the old keys would no longer fit.
    EXPECT_EQ(texts("SELECT MEMBERKEY || ':' || MEMBERID || ':' || SELECTABLE FROM MEMBERS ORDER BY MEMBERKEY"),
              (QStringList{"4:M004:-1", "9:M009:0", "12:M012:-1"}));
    EXPECT_EQ(texts("SELECT SWCID || ':' || MEMBERID || '>' || ACTIONID FROM SWC ORDER BY SWCID"),
              (QStringList{"3:M004>M009", "4:M004>M012", "5:M009>M004", "8:M009>DATAW", "11:M012>M004"}));

    // The older project brought buildings and logins: no defaults beside them.
    EXPECT_EQ(texts("SELECT BUILDING FROM BUILDING ORDER BY BUILDINGID"), (QStringList{"Woning", "Garagegebouw"}));
    // Floors and rooms have defaults of their own, nine and ten rows in the next test; none of
    // them may appear beside the buildings that were converted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"FLOOR\""), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ROOM"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PASSWD WHERE USERNAME = 'Admin'"), 1);
    // The hash from the older file, not DefaultAdminHash(): the existing login keeps its password.
    EXPECT_EQ(texts("SELECT PASSWORDHASHED FROM PASSWD WHERE USERNAME = 'Admin'"), QStringList{"0123456789ABCDEF0123456789ABCDEF"});

    // PROJS: only the GUID and the registration time.
    const auto projs = d.select("SELECT * FROM PROJS");
    ASSERT_EQ(projs.size(), 1);
    EXPECT_EQ(projs[0].value("GUID").toString(), kGuid);
    EXPECT_TRUE(projs[0].value("REGISTRATION").toDateTime().isValid());
    EXPECT_TRUE(projs[0].value("TCPPORT").isNull());
    EXPECT_TRUE(projs[0].value("PRESET1").isNull());

    // The older exports keep their ids; the app export of "Touch" is a new one
    // above them, its names made its own.
    EXPECT_EQ(texts("SELECT MTEXPORTID || ':' || NAAM FROM MTEXPORT ORDER BY MTEXPORTID"), (QStringList{"1:Tablet", "2:Gsm", "3:Export1"}));
    // The 3 at the end of each name is the new export's id. The references have to get the same
    // ending, or the button would no longer find its screen, nor the action its button.
    EXPECT_EQ(texts("SELECT NAME || '/' || SCREEN || '/' || CAPTION FROM MTBUT WHERE MTEXPORTID = 3"), QStringList{"Knop3/Scherm3/Garagepoort"});
    EXPECT_EQ(texts("SELECT NAME || '/' || BUTTON || '/' || SCREEN FROM MTACT WHERE MTEXPORTID = 3"), QStringList{"Act13/Knop3/Scherm3"});
    EXPECT_EQ(texts("SELECT NAME || '/' || SCREEN || '/' || BUTTON FROM MTNAV WHERE MTEXPORTID = 3"), QStringList{"Nav3/Scherm3/5"})
        << "a button number stays that number";
    // Each of the nine export tables must have delivered its row under the new id; a table skipped
    // on the way would count 0 here.
    for (const char *t : {"MTACT", "MTADDMEMBERS", "MTBUT", "MTCOMMACT", "MTCOMMBUT", "MTNAV", "MTREACT", "MTSPEEDACT", "MTSPEEDBUT"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MTEXPORTID = 3").arg(t)), 1) << t;

    // New rows are numbered above the kept keys.
    d.exec("INSERT INTO SWC (MEMBERID) VALUES ('M004')");
    d.exec("INSERT INTO MEMBERS (MEMBERID) VALUES ('M013')");
    d.exec("INSERT INTO BUILDING (BUILDING) VALUES ('Schuur')");
    // The highest kept SWCID is 11, so the new row gets 12; MEMBERS goes from 12 to 13 in the same
    // way. For BUILDING the 8 shows that numbering follows the kept keys and not the number of
    // rows, as two buildings would then give 3. Numbering from 1 would sooner or later run into a
    // kept key.
    EXPECT_EQ(count("SELECT MAX(SWCID) FROM SWC"), 12);
    EXPECT_EQ(count("SELECT MEMBERKEY FROM MEMBERS WHERE MEMBERID = 'M013'"), 13);
    EXPECT_EQ(count("SELECT BUILDINGID FROM BUILDING WHERE BUILDING = 'Schuur'"), 8);
}

// The counterpart of the garage test: with both files gone, the default buildings, floors, rooms
// and the one default login have to be written.
TEST_F(Conversion, WithoutBuildingOrLoginFilesTheDefaultsAreWritten)
{
    QFile::remove(folder + "BUILDING.xml");
    QFile::remove(folder + "Passwd.xml");
    TCreateDB form;
    ASSERT_TRUE(convert(form)) << form.LastError.toStdString();
    open();
    EXPECT_EQ(texts("SELECT BUILDING FROM BUILDING ORDER BY BUILDINGID"), (QStringList{"Hoofdgebouw", "Tuinhuis", "Poolhouse"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"FLOOR\""), 9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ROOM"), 10);
    EXPECT_EQ(texts("SELECT USERNAME || '/' || PASSWORDHASHED FROM PASSWD"), QStringList{"Admin/" + TCreateDB::DefaultAdminHash()});
}

// Each case replaces or adds one file in a fresh garage project. The conversion must succeed all
// the same, name the problem and keep the rest.
TEST_F(Conversion, RowsAndValuesThatDoNotFitAreNamedAndTheRestIsConverted)
{
    struct Case {
        const char *what;
        const char *file;
        QByteArray bytes;
        // Null means that the conversion must report no problem at all.
        const char *problem;   // part of one line of ConversionProblems
        const char *check;     // a query ...
        QStringList expect;    // ... and its rows
    };
    // 23 characters in a column the file declares as 30 wide: the file itself is valid, and only
    // the 20 characters of MEMBERID force the cut, to "M0123456789012345678".
    const QString longId = QStringLiteral("M0123456789012345678901");
    // What does not fit is lost at the smallest level possible. An unknown column or a mistyped
    // value leaves a NULL, seen as '-' or -1, a missing key column has the rows numbered 1, 2, and
    // a row without its required value or with a used key is dropped alone. A cut export name
    // gives up one more character so that its ending 3 still fits in 20. The damaged Export2 uses
    // up id 4, which is why Export3 gets 5.
    const Case cases[] = {
        {"an extra column", "Members.xml",
         LegacyProject::packet({"MemberKey:autoinc", "MemberID:string:20", "Kleur:string:10"}, {{"4", "M004", "rood"}}),
         "Members.xml: kolommen zonder plaats in de tabel MEMBERS: Kleur", "SELECT MEMBERID FROM MEMBERS", {"M004"}},
        {"a misnamed column", "Members.xml",
         LegacyProject::packet({"MemberKey:autoinc", "MemberIdent:string:20", "Name:string:100"}, {{"4", "M004", "Lamp"}}),
         "MemberIdent", "SELECT COALESCE(MEMBERID, '-') || NAME FROM MEMBERS", {"-Lamp"}},
        {"a missing key column", "swc.xml",
         LegacyProject::packet({"MemberID:string:20", "ActionNr:i4"}, {{"M004", "0"}, {"M004", "1"}}),
         nullptr, "SELECT SWCID || ':' || ACTIONNR FROM SWC ORDER BY SWCID", {"1:0", "2:1"}},
        {"a value too long", "Members.xml",
         LegacyProject::packet({"MemberKey:autoinc", "MemberID:string:30"}, {{"4", longId}}),
         "Members.xml record 1, kolom MEMBERID: ingekort tot 20 tekens", "SELECT MEMBERID FROM MEMBERS", {longId.left(20)}},
        {"a mistyped value", "Members.xml",
         LegacyProject::packet({"MemberKey:autoinc", "MemberID:string:20", "Address:string:5"}, {{"4", "M004", "vijf"}, {"9", "M009", "6"}}),
         "Members.xml record 1, kolom ADDRESS: 'vijf' is geen geheel getal",
         "SELECT MEMBERID || ':' || COALESCE(ADDRESS, -1) FROM MEMBERS ORDER BY MEMBERKEY", {"M004:-1", "M009:6"}},
        {"a row without a required value", "Passwd.xml",
         LegacyProject::packet({"PasswdID:autoinc", "Username:string:64"}, {{"1", "Admin"}, {"2", ""}, {"3", "Jan"}}),
         "Passwd.xml record 2: niet overgenomen", "SELECT PASSWDID || USERNAME FROM PASSWD ORDER BY 1", {"1Admin", "3Jan"}},
        {"a key used twice", "swc.xml",
         LegacyProject::packet({"SWCID:autoinc", "MemberID:string:20"}, {{"3", "M004"}, {"3", "M009"}, {"4", "M012"}}),
         "swc.xml record 2: niet overgenomen", "SELECT SWCID || MEMBERID FROM SWC ORDER BY 1", {"3M004", "4M012"}},
        {"an export name at the column's width keeps its export id", "Touch/Export1/mtbut.XML",
         LegacyProject::packet({"MTButID:autoinc", "Name:string:20"}, {{"1", "KnopKnopKnopKnopKnop"}}),
         "Export1/mtbut.XML record 1, kolom NAME: ingekort tot 20 tekens", "SELECT NAME FROM MTBUT WHERE MTEXPORTID = 3",
         {"KnopKnopKnopKnopKno3"}},
        {"a table this version does not have at its base", "HVQ.xml",
         LegacyProject::packet({"HVQID:autoinc", "MemberID:string:20"}, {{"1", "M004"}}),
         "HVQ.xml: geen tabel HVQ", "SELECT COUNT(*) FROM MEMBERS", {"3"}},
        {"an export with a damaged table among good ones", "Touch/Export2/MTBut.xml", QByteArray("<DATAPACKET Version=\"2.0\"><METADATA>"),
         "touch/Export2: export niet overgenomen", "SELECT MTEXPORTID || NAAM FROM MTEXPORT ORDER BY 1", {"1Tablet", "2Gsm", "3Export1", "5Export3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a clean folder, so that neither the damaged file nor an added export of the
        // previous case takes part in this one.
        QDir(folder).removeRecursively();
        LegacyProject::writeGarage(folder);
        // A good export on either side of the damaged one shows that the import goes on after it.
        // Both are written first, because the case's bytes then overwrite one table of Export2.
        if (QString::fromUtf8(c.file).startsWith("Touch/Export2")) {
            LegacyProject::writeExport(folder + "Touch/Export2/");
            LegacyProject::writeExport(folder + "Touch/Export3/");
        }
        ASSERT_TRUE(trv::test::writeFile(folder + c.file, c.bytes));
        TCreateDB form;
        trv::test::PromptScope prompts;
        trv::test::LogCapture log;
        // The messages are part of what is checked, so they must be shown; PromptScope records
        // them.
        form.Quiet = false;
        ASSERT_TRUE(form.CreateNewDatabase(folder, kGuid, folder)) << form.LastError.toStdString();
        if (c.problem) {
            bool named = false;
            for (const QString &p : form.ConversionProblems)
                named = named || p.contains(QString::fromUtf8(c.problem));
            EXPECT_TRUE(named) << form.ConversionProblems.join('\n').toStdString();
            // One message at the end names them all.
            ASSERT_FALSE(prompts->shown.isEmpty());
            // The last message, because a damaged export also shows one of its own before the
            // summary.
            EXPECT_TRUE(prompts->shown.last().startsWith("Niet alles uit het oude project kon overgenomen worden"));
            EXPECT_TRUE(prompts->shown.last().contains(QString::fromUtf8(c.problem))) << prompts->shown.last().toStdString();
        } else {
            EXPECT_TRUE(form.ConversionProblems.isEmpty()) << form.ConversionProblems.join('\n').toStdString();
        }
        open();
        EXPECT_EQ(texts(c.check), c.expect);
        // The connection has to be closed before its file is removed. Every case converts to the
        // same file name, so a leftover would be in the way of the next.
        db.reset();
        QFile::remove(dbFile());
    }
}

// An export goes in whole or not at all, and the project itself is still converted.
TEST_F(Conversion, ABrokenExportIsShownAndLeavesNothingOfItself)
{
    LegacyProject::writeExport(folder + "Touch/Export2/");
    // Its last table is damaged: the eight before it must not stay behind.
    ASSERT_TRUE(trv::test::writeFile(folder + "Touch/Export2/MTSpeedBut.xml", "<DATAPACKET Version=\"2.0\"><ROWDATA><ROW"));
    TCreateDB form;
    trv::test::PromptScope prompts;
    ASSERT_TRUE(form.CreateNewDatabase(folder, kGuid, folder)) << form.LastError.toStdString();
    ASSERT_GE(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("Er is wat mis met het importeren van de mobiele en touch bestanden. Neem gerust contact "
                                             "met ons op.\r\n"))
        << prompts->shown[0].toStdString();
    EXPECT_TRUE(prompts->shown[0].contains("MTSpeedBut.xml"));
    open();
    // Export2 must not leave its row in MTEXPORT either. The counts of 1 below are the rows of
    // Export1; a second one would come from the tables of Export2 read before the damaged one.
    EXPECT_EQ(texts("SELECT NAAM FROM MTEXPORT ORDER BY MTEXPORTID"), (QStringList{"Tablet", "Gsm", "Export1"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MTACT"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MTBUT WHERE NAME STARTING WITH 'Knop'"), 1);
}

// Where a value that does not fit only costs that value or row, a file that cannot be read as a
// packet ends the whole conversion, with one message and no database file.
TEST_F(Conversion, AFileThatCannotBeReadStopsItAndLeavesNoDatabase)
{
    const QByteArray swc = LegacyProject::swc();
    struct Case {
        const char *what;
        const char *file;
        QByteArray bytes;
    };
    // The last case differs from the "vijf" of the earlier test: there the packet declared the
    // column as text, so it could be read and only the conversion to a number failed. Here the
    // packet itself declares a number and holds "een", so reading the file fails.
    const Case cases[] = {
        {"a cut-off table file", "swc.xml", swc.left(swc.size() / 2)},
        {"a table file that is no packet", "BUILDING.xml", QByteArray("Dit is geen tabel")},
        {"a value of the wrong kind in the packet", "Passwd.xml",
         LegacyProject::packet({"PasswdID:autoinc", "Username:string:64"}, {{"een", "Admin"}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        LegacyProject::writeGarage(folder);
        ASSERT_TRUE(trv::test::writeFile(folder + c.file, c.bytes));
        // Taken after the damaged file is written, so the comparison shows only what the
        // conversion did.
        const auto before = LegacyProject::snapshot(folder);
        TCreateDB form;
        trv::test::PromptScope prompts;
        EXPECT_FALSE(form.CreateNewDatabase(folder, kGuid, folder));
        // Exactly one message, the same text as LastError: the failure is not told again by a
        // second summary.
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_EQ(prompts->shown[0], form.LastError);
        EXPECT_TRUE(form.LastError.startsWith("Probleem bij " + folder + c.file + "\r\n")) << form.LastError.toStdString();
        EXPECT_TRUE(fdbFiles().isEmpty()) << "no half-made database; " << form.LastError.toStdString();
        EXPECT_EQ(LegacyProject::differences(before, LegacyProject::snapshot(folder)).toStdString(), "") << "the older files are untouched";
    }
}

// Watches the bars through their signals while the conversion runs, since only their end state
// could be seen after it returns.
TEST_F(Conversion, ProgressBarsMoveWhileTheWindowPaints)
{
    // 200 lines: the records bar is moved every 37 records and at the end.
    QList<QStringList> rows;
    for (int i = 1; i <= 200; ++i)
        rows << QStringList{QString::number(i), QStringLiteral("M004"), QString::number(i)};
    ASSERT_TRUE(trv::test::writeFile(folder + "swc.xml", LegacyProject::packet({"SWCID:autoinc", "MemberID:string:20", "ActionNr:i4"}, rows)));
    QWidget owner;
    owner.show();
    TCreateDB form(&owner);
    form.Quiet = true;
    auto *records = form.findChild<QProgressBar *>("pbRecords");
    auto *tablesBar = form.findChild<QProgressBar *>("pbTables");
    ASSERT_TRUE(records && tablesBar);
    QList<int> seen;
    bool modal = true;
    // Runs inside each move of the bar, so the check for the modal window covers the time of the
    // work itself. One move without it leaves modal false for good.
    QObject::connect(records, &QProgressBar::valueChanged, [&](int v) {
        modal = modal && QApplication::activeModalWidget() == &form;
        // The bar is used for the other tables too; the maximum of 200 picks out the moves for
        // swc.xml.
        if (records->maximum() == 200)
            seen << v;
    });
    QList<int> tablesSeen;
    QObject::connect(tablesBar, &QProgressBar::valueChanged, [&](int v) { tablesSeen << v; });
    ASSERT_TRUE(form.CreateNewDatabase(folder, kGuid, folder)) << form.LastError.toStdString();
    // The 0 shows that the bar goes back to its start with the maximum already at 200. Five steps
    // of 37 reach 185; the next would be 222, past the end, so the 200 has to be set separately
    // when the table is done.
    EXPECT_EQ(seen, (QList<int>{0, 37, 74, 111, 148, 185, 200}));
    // tables 1 (Members), 17 (SWC), 25 (MTExport), 41 .. 43, then the export's nine
    EXPECT_TRUE(tablesSeen.contains(17));
    EXPECT_TRUE(tablesSeen.contains(43));
    EXPECT_TRUE(modal) << "nothing else takes clicks while it works";
    EXPECT_FALSE(form.isVisible()) << "the form closes when done";
}

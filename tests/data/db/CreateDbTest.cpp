// Creating a new project database: tables from the schema script, default
// rows, the progress form, and everything that must fail cleanly.
#include "ProjectDbSupport.h"
#include "data/TRV_Languages.h"
#include "platform/db/Database.h"
#include "platform/db/FirebirdApi.h"
#include "platform/db/FirebirdServices.h"
#include "support/TempProjectDatabase.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace dbtest;

namespace {
// TCreateDB::SchemaFile is static, so a test that points it at a script in its own QTemporaryDir
// would leave the next test with a path to a deleted file. Clearing it before and after each test
// prevents that.
class CreateDb : public ::testing::Test {
protected:
    void SetUp() override { useShippedResources(); }
    void TearDown() override { TCreateDB::SchemaFile.clear(); }
};

// Gives the first column of each row as text, in the order the engine returns the rows. A query
// that can give several rows needs an ORDER BY before its result can be compared with a fixed
// list.
QStringList column0(trv::db::Database &db, const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    for (const auto &r : db.select(sql, params))
        out << r.value(0).toString();
    return out;
}
} // namespace

TEST_F(CreateDb, NewProjectHasTheVersion15SchemaColumnByColumn)
{
    BaseProject p;
    ASSERT_TRUE(p.created) << p.error.toStdString();
    ZavDSConnection &c = ZavDSConnection::instance();
    // The project is still at version 0, so the connect below runs the upgrades too. The scope has
    // to exist before that, or messages shown on the way would not be recorded; a fresh project
    // must get through without any.
    trv::test::PromptScope prompts;
    ASSERT_TRUE(c.Connect2LocalDataBase(p.guid, p.path()));
    EXPECT_EQ(c.DBVersion, 15);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QLatin1Char('|')).toStdString();
    const Schema expected = expectedSchema();
    // expectedSchema() gives an empty map when its text can't be opened. The fixed count stops the
    // test there, before every table is reported as unexpected.
    ASSERT_EQ(expected.size(), 74);
    const QStringList diff = compare(expected, actualSchema(c.fdcLocal));
    EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
    // The connection object is a singleton that outlives p. It has to let go of the file before p,
    // which owns the copy, is destroyed.
    c.fdcLocal.close();
}

TEST_F(CreateDb, NewProjectHasTheDefaultRows)
{
    BaseProject p;
    ASSERT_TRUE(p.created) << p.error.toStdString();
    trv::db::Database &db = p.db();
    TDataBaseVersions::CheckDataBaseVersions(db, 15);

    EXPECT_EQ(column0(db, "SELECT BUILDING FROM BUILDING ORDER BY BUILDINGID"),
              (QStringList{"Hoofdgebouw", "Tuinhuis", "Poolhouse"}));
    const QString floorsOf = "SELECT F.\"FLOOR\" FROM \"FLOOR\" F JOIN BUILDING B ON B.BUILDINGID = F.BUILDINGID WHERE B.BUILDING = ? ORDER BY F.FLOORID";
    EXPECT_EQ(column0(db, floorsOf, {"Hoofdgebouw"}), (QStringList{"Gelijkvloers", "Kelder", "Verdiep1", "Verdiep2", "Zolder", "Buiten"}));
    EXPECT_EQ(column0(db, floorsOf, {"Poolhouse"}), (QStringList{"Gelijkvloers", "Kelder", "Verdiep1"}));
    EXPECT_TRUE(column0(db, floorsOf, {"Tuinhuis"}).isEmpty());
    EXPECT_EQ(column0(db, "SELECT R.ROOM FROM ROOM R JOIN \"FLOOR\" F ON F.FLOORID = R.FLOORID JOIN BUILDING B ON B.BUILDINGID = F.BUILDINGID "
                          "WHERE B.BUILDING = 'Hoofdgebouw' AND F.\"FLOOR\" = 'Gelijkvloers' ORDER BY R.ROOMID"),
              (QStringList{"Inkom", "Zithoek", "Eethoek", "Keuken", "Gang", "Slaapkamer1", "Slaapkamer2", "Badkamer", "Garage", "Veranda"}));
    // Ten is also the length of the list above, so no other floor or building may have a room.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ROOM").toInt(), 10);
    EXPECT_EQ(column0(db, "SELECT USERNAME || '/' || PASSWORDHASHED FROM PASSWD"),
              QStringList{"Admin/7C2F0A9D4B61E8305DA2C7F19B3E4A86"});

    const auto projs = db.select("SELECT * FROM PROJS");
    ASSERT_EQ(projs.size(), 1);
    const QSqlRecord r = projs.first();
    EXPECT_EQ(r.value("GUID").toString(), p.guid);
    // The time is set when the project is made, so it can't be compared exactly. The hour counts
    // in both directions: a REGISTRATION of 20 minutes ago gives 1200 and passes, one of yesterday
    // gives about 86400 and fails.
    EXPECT_LE(qAbs(r.value("REGISTRATION").toDateTime().secsTo(QDateTime::currentDateTime())), 3600);
    const struct { const char *col; int value; } ports[] = {{"TCPPORT", 10013}, {"HTTPPORT", 10013}, {"BUSPORT", 10012},
                                                            {"RESTPORT", 10015}, {"LANPORT", 10001}, {"WANPORT", 10001}};
    for (const auto &port : ports)
        EXPECT_EQ(r.value(port.col).toInt(), port.value) << port.col;
    const QStringList presets{"Nacht", "Dag", "Afwezig", "Vakantie", "Lente", "Zomer", "Herst", "Hibernate"};
    // The PRESET columns count from 1 and the list from 0: i = 0 compares PRESET1 with Nacht, i =
    // 7 compares PRESET8 with Hibernate. The SFEERGROEP columns count from 0, so they take i as it
    // is.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.value(QStringLiteral("PRESET%1").arg(i + 1)).toString(), presets[i]);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r.value(QStringLiteral("SFEERGROEP%1").arg(i)).toString(), QStringLiteral("SfeerGroep%1").arg(i));
    EXPECT_EQ(r.value("DBVERSION").toInt(), 15);

    // what the upgrades add
    EXPECT_EQ(column0(db, "SELECT FUSETYPENL || '|' || FUSETYPEFR || '|' || FUSETYPEEN || '|' || FUSETYPEGE FROM FUSETYPE ORDER BY FUSETYPEID").size(), 16);
    EXPECT_EQ(column0(db, "SELECT FUSETYPENL FROM FUSETYPE ORDER BY FUSETYPEID"), TFuseSett::DefaultFuseTypes());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM FUSETYPE WHERE FUSETYPENL <> FUSETYPEFR OR FUSETYPENL <> FUSETYPEEN OR FUSETYPENL <> FUSETYPEGE").toInt(), 0);
    EXPECT_EQ(column0(db, "SELECT PWSOURCEID || ' ' || FUSEBOXID || ' ' || DESCRIPTION FROM BUS_PWSOURCE"), QStringList{"1 1 VOEDING 1"});
    // DBVERSIE and DBVERSION are two tables with their own numbering: after all upgrades the first
    // stands at 3, while the second and the DBVERSION column of PROJS stand at 15.
    EXPECT_EQ(db.scalar("SELECT VERSIE FROM DBVERSIE").toInt(), 3);
    EXPECT_EQ(db.scalar("SELECT DBVERSIONNR FROM DBVERSION WHERE DBVERSIONID = 1").toInt(), 15);
}

TEST_F(CreateDb, BaseScriptIsVersionZero)
{
    BaseProject p;
    ASSERT_TRUE(p.created) << p.error.toStdString();
    trv::db::Database &db = p.db();
    // There is no DBVERSION table yet, as the list below checks, so ReadVersion has to give 0 for
    // a database without it instead of failing.
    EXPECT_EQ(TDataBaseVersions::ReadVersion(db), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM DBVERSIE").toInt(), 0);
    EXPECT_TRUE(trv::db::primaryKey(db, "DBVERSIE").isEmpty());
    EXPECT_EQ(trv::db::primaryKey(db, "MEMBERS"), QStringList{"MEMBERKEY"});
    for (const char *t : {"FCM", "DBVERSION", "AQP", "AQPC", "SONOSPLAYERS", "EID", "RGBW", "MSTATE", "FUSE", "FUSETYPE",
                          "BUS_PWSOURCE", "BUS_LINK", "SMESSAGE", "HVQ", "HVQSETT", "HVQPRESET"})
        EXPECT_FALSE(trv::db::tableExists(db, t)) << t;
    EXPECT_EQ(trv::db::tables(db).size(), 51);
}

TEST_F(CreateDb, CreateStatements)
{
    // CreateStatement makes the first column the primary key, except for a table named DBVERSIE,
    // in capitals or not. Columns are separated by a comma, a space and CR LF. The comparison is
    // exact, so spacing and the case of the table name count too.
    const struct { TCreateDB::TableDef t; const char *sql; } cases[] = {
        {{"Members", {"MEMBERID VARCHAR(20)", "NAME VARCHAR(100)"}},
         "RECREATE TABLE Members (\r\nMEMBERID VARCHAR(20) primary key, \r\nNAME VARCHAR(100)\r\n)"},
        {{"DBVERSIE", {"VERSIE INTEGER"}}, "RECREATE TABLE DBVERSIE (\r\nVERSIE INTEGER\r\n)"},
        {{"dbversie", {"A INTEGER", "B INTEGER"}}, "RECREATE TABLE dbversie (\r\nA INTEGER, \r\nB INTEGER\r\n)"},
        // one column that is the key: no trailing comma
        {{"LONELY", {"LONELYID INTEGER"}}, "RECREATE TABLE LONELY (\r\nLONELYID INTEGER primary key\r\n)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TCreateDB::CreateStatement(c.t).toStdString(), std::string(c.sql));

    // and the one-column keyed table is really created
    QTemporaryDir dir;
    const QString ini = dir.filePath("one.ini");
    QByteArray text = trv::test::readFile(TCreateDB::SchemaFileName());
    // The section goes after the complete shipped script, because creation also needs the tables
    // that receive the default rows. The leading line break keeps [LONELY] on a line of its own.
    text += "\n[LONELY]\nFieldCount=1\nField0=LONELYID INTEGER generated by default as identity\n";
    ASSERT_TRUE(trv::test::writeFile(ini, text));
    TCreateDB::SchemaFile = ini;
    // A copy would come from the shared template, which either has no LONELY table or, if it were
    // made right now, would hand that table to later tests.
    BaseProject p(true);
    ASSERT_TRUE(p.created) << p.error.toStdString();
    EXPECT_EQ(trv::db::primaryKey(p.db(), "LONELY"), QStringList{"LONELYID"});
}

TEST_F(CreateDb, BadInputFailsCleanlyWithADutchMessage)
{
    QTemporaryDir dir;
    const QByteArray good = trv::test::readFile(TCreateDB::SchemaFileName());
    ASSERT_FALSE(good.isEmpty());
    // Each variant changes one spot in a good script, so the failure can be traced to that spot.
    // QByteArray::replace leaves the text alone when it finds nothing; the ASSERT_NE lines catch
    // that.
    QByteArray noFieldCount = good, holeInFields = good, badColumn = good, noProjs = good;
    noFieldCount.replace("[TOSYNC]\nFieldCount=3", "[TOSYNC]\nFieldCount=drie");
    holeInFields.replace("Field3=IMAGE BLOB\nField4=IMAGEEXT VARCHAR(3)\n\n[NAVIGATION]", "Field3=IMAGE BLOB\n\n[NAVIGATION]");
    // The script itself stays well-formed here. Only the engine can refuse the type, when the
    // table is created, which is why this case expects the other message below.
    badColumn.replace("Field2=ROOM VARCHAR(30)", "Field2=ROOM NOTATYPE(30)");
    noProjs.replace("[ProjS]", "[ProjectX]");
    ASSERT_NE(noFieldCount, good);
    ASSERT_NE(holeInFields, good);
    ASSERT_NE(badColumn, good);
    ASSERT_NE(noProjs, good);

    struct Case {
        const char *name;
        QByteArray ini;        // empty: no schema file at all
        bool writeIni;
        const char *message;   // part of the Dutch message
    };
    // The garbage starts with a zero byte, so its length is given: 16 takes the 15 bytes written
    // out plus the closing zero of the literal. Without a length QByteArray would stop at once and
    // the case would equal the empty script.
    const Case cases[] = {
        {"missing script", {}, false, "EmbedFB.ini ontbreekt of is beschadigd"},
        {"empty script", "", true, "EmbedFB.ini ontbreekt of is beschadigd"},
        {"binary garbage", QByteArray("\x00\x01\xff\xfe garbage \x80\x81", 16), true, "EmbedFB.ini ontbreekt of is beschadigd"},
        {"FieldCount not a number", noFieldCount, true, "EmbedFB.ini ontbreekt of is beschadigd"},
        {"a FieldN missing", holeInFields, true, "EmbedFB.ini ontbreekt of is beschadigd"},
        {"table of the default rows missing", noProjs, true, "EmbedFB.ini ontbreekt of is beschadigd"},
        {"a column the engine refuses", badColumn, true, "Het aanmaken van de projectdatabase is mislukt"},
    };
    for (const Case &c : cases) {
        const QString ini = dir.filePath(QStringLiteral("EmbedFB-%1.ini").arg(&c - cases));
        if (c.writeIni) {
            ASSERT_TRUE(trv::test::writeFile(ini, c.ini));
        }
        TCreateDB::SchemaFile = ini;
        QTemporaryDir project;
        trv::test::PromptScope prompts;
        trv::test::LogCapture log;
        TCreateDB form;
        EXPECT_FALSE(form.CreateNewDatabase(project.path() + "/", "GUID-X")) << c.name;
        ASSERT_EQ(prompts->shown.size(), 1) << c.name;
        EXPECT_TRUE(prompts->shown.first().contains(QString::fromUtf8(c.message))) << c.name << ": " << prompts->shown.first().toStdString();
        EXPECT_TRUE(log.contains("TCreateDB.CreateNewDatabase")) << c.name;
        // The engine meets the refused column only when it is already working on a database, so
        // the failing path has to remove an unfinished file as well.
        EXPECT_TRUE(QDir(project.path()).entryList(QDir::Files).isEmpty()) << c.name << ": nothing may be left behind";
    }
}

TEST_F(CreateDb, NeverOverwritesAndNeedsAWritableFolder)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("GUID-EXISTS.fdb");
    ASSERT_TRUE(trv::test::writeFile(existing, "an older project"));
    QTemporaryDir blocker;
    // A path below a plain file can't be a folder, so this case fails without depending on the
    // access rights of the account that runs the tests.
    const QString notAFolder = blocker.filePath("plainfile");
    ASSERT_TRUE(trv::test::writeFile(notAFolder, "x"));

    const struct { const char *name; QString location; const char *guid; const char *message; } cases[] = {
        {"existing file", dir.path() + "/", "GUID-EXISTS", "wordt niet overschreven"},
        {"folder missing", dir.path() + "/no/such/folder/", "GUID-NEW", "Kan de projectdatabase niet aanmaken"},
        {"location is a file", notAFolder + "/", "GUID-NEW", "Kan de projectdatabase niet aanmaken"},
    };
    for (const auto &c : cases) {
        trv::test::PromptScope prompts;
        TCreateDB form;
        EXPECT_FALSE(form.CreateNewDatabase(c.location, c.guid)) << c.name;
        ASSERT_EQ(prompts->shown.size(), 1) << c.name;
        EXPECT_TRUE(prompts->shown.first().contains(QString::fromUtf8(c.message))) << c.name << ": " << prompts->shown.first().toStdString();
    }
    EXPECT_EQ(trv::test::readFile(existing), QByteArray("an older project"));
}

// A project's file carries its cache size, and the template the test
// programs copy was made the same way: what a test opens behaves like a
// project an installer made.
TEST_F(CreateDb, ProjectFilesCarryTheirCacheSize)
{
    BaseProject made(true);
    ASSERT_TRUE(made.created) << made.error.toStdString();
    trv::test::TempProjectDatabase copied;
    ASSERT_TRUE(copied.ok()) << copied.error().toStdString();
    const struct { const char *name; QString path; } cases[] = {
        {"made now", made.path()},
        {"the tests' template", copied.path()},
    };
    for (const auto &c : cases) {
        // Opened with a plain Database and not through ZavDSConnection, whose connect fills in an
        // absent cache size itself and would hide a file made without one.
        trv::db::Database db({c.path, FBUser, FBPassword});
        db.open();
        EXPECT_EQ(trv::db::cachePages(db), TCreateDB::PageBuffers) << c.name;
        db.close();
    }
}

// A project made before its file carried the cache size gets it at its
// first open, and keeps it from the next open on.
TEST_F(CreateDb, OlderProjectGetsItsCacheSizeWhenOpened)
{
    trv::test::TempProjectDatabase older;
    ASSERT_TRUE(older.ok()) << older.error().toStdString();
    older.closeDb();
    QString error;
    // 0 takes the stored size out of the file, after which Firebird uses its configured default.
    // That is the state of a project from before the size was stored.
    ASSERT_TRUE(trv::db::setPageBuffers({older.path(), FBUser, FBPassword}, 0, &error)) << error.toStdString();
    ZavDSConnection &c = ZavDSConnection::instance();
    ASSERT_TRUE(c.Connect2LocalDataBase(older.guid(), older.path(), true)) << c.LastErrorMessage.toStdString();
    // Closed before the check, so that the number read below comes from the file at a new open and
    // not from the connection that set it.
    c.CloseLocal();
    trv::db::Database db({older.path(), FBUser, FBPassword});
    db.open();
    EXPECT_EQ(trv::db::cachePages(db), TCreateDB::PageBuffers);
}

// The progress form in every language, as the screens show it when a
// project is made (the translator takes its rows by their controls).
TEST_F(CreateDb, ProgressFormSpeaksEveryLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ZavLanguages table(dir.filePath("Languages.xml")); // seeded from the shipped table
    TCreateDB form;
    auto *title = form.findChild<QLabel *>("lblTitle");
    auto *help = form.findChild<QPushButton *>("Button2");
    ASSERT_TRUE(title && help);
    const struct {
        const char *lang, *title, *help;
    } cases[] = {
        {"fr", "Nous effectuons quelques ajustements...", "Plus d'infos sur cette conversion"},
        {"en", "We are making a few adjustments...", "More about this conversion"},
        {"ge", "Wir nehmen ein paar Anpassungen vor...", "Mehr über diese Umwandlung"},
        {"nl", "We doen even wat aanpassingen...", "Meer info over deze conversie"},
    };
    // One form goes through all the languages, so each text has to be found by its control and not
    // by the Dutch text it started with. Dutch comes last and has to replace the German.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        table.TranslateMyObject(&form, "CreateDB", QString::fromLatin1(c.lang));
        EXPECT_EQ(title->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(help->text(), QString::fromUtf8(c.help));
    }
}

TEST_F(CreateDb, ProgressFormShowsOnlyWithAParent)
{
    QWidget window;
    window.setObjectName("Mainform");
    TCreateDB form(&window);
    EXPECT_EQ(form.objectName(), "CreateDB");
    auto *tables = form.findChild<QProgressBar *>("pbTables");
    auto *records = form.findChild<QProgressBar *>("pbRecords");
    auto *help = form.findChild<QPushButton *>("Button2");
    ASSERT_TRUE(tables && records && help);
    EXPECT_EQ(help->text(), "Meer info over deze conversie");

    // The form is hidden again when CreateNewDatabase returns, so its visibility has to be sampled
    // during the work. Each move of the bar is a sample, and the || keeps a single true.
    bool seenVisible = false;
    QTemporaryDir dir;
    // watch the form while the tables are made
    TDataBaseVersions::BeforeStatement = nullptr;
    QObject::connect(tables, &QProgressBar::valueChanged, [&](int) { seenVisible = seenVisible || form.isVisible(); });
    ASSERT_TRUE(form.CreateNewDatabase(dir.path() + "/", "GUID-FORM")) << form.LastError.toStdString();
    EXPECT_TRUE(seenVisible);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(tables->value(), tables->maximum());
    EXPECT_EQ(records->value(), records->maximum());
    {
        // a project keeps synchronous writes on
        trv::db::Database made({dir.path() + "/GUID-FORM.fdb", FBUser, FBPassword});
        made.open();
        // 1 means forced writes are on. BaseProject::make switches them off after creation, so
        // this has to look at a file that comes straight from CreateNewDatabase.
        EXPECT_EQ(made.scalar("SELECT MON$FORCED_WRITES FROM MON$DATABASE").toInt(), 1);
    }

    // the file and its tables are made off the window thread: the window
    // keeps turning (and the bars above moved on it)
    trv::test::LoopTurns turns;
    TCreateDB unseen;
    unseen.Quiet = true;
    ASSERT_TRUE(unseen.CreateNewDatabase(dir.path() + "/", "GUID-TURNS")) << unseen.LastError.toStdString();
    EXPECT_GT(turns.count(), 0);

    TCreateDB hidden;
    bool shownWithoutParent = false;
    QObject::connect(hidden.findChild<QProgressBar *>("pbTables"), &QProgressBar::valueChanged,
                     [&](int) { shownWithoutParent = shownWithoutParent || hidden.isVisible(); });
    ASSERT_TRUE(hidden.CreateNewDatabase(dir.path() + "/", "GUID-HIDDEN"));
    EXPECT_FALSE(shownWithoutParent);

    QString opened;
    TCreateDB::OpenHelpPage = [&](const QString &page) { opened = page; };
    help->click();
    // OpenHelpPage is static and the lambda holds a reference to the local opened, so it has to be
    // reset before the test ends. click() calls its slots directly, so opened is filled by then.
    TCreateDB::OpenHelpPage = nullptr;
    EXPECT_EQ(opened, "Conversie.html");
}

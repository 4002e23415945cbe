// A project on a disk that fills up, for real: a small file system, the
// database file on it, the program's locale Dutch with the C library's Dutch
// messages. A write the disk refuses is told once in Dutch, undone rather
// than tried again, and after a restart the database holds what was stored
// before and nothing of what was refused.
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "support/FullFileSystem.h"
#include "support/ProjectDataModule.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <gtest/gtest.h>

using trv::DataSet;

namespace {

// Longer than the rows that fill the database.
const QString kLongName = QStringLiteral("Volle schijf");

class DiskFull : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs.ok()) << fs.error();
        ASSERT_TRUE(nl.ok()) << nl.error();
        project = std::make_unique<trv::test::ProjectDataModule>(fs.folder());
        ASSERT_TRUE(project->ok()) << project->error().toStdString();
        dm = &project->dm();
    }
    void TearDown() override
    {
        dm = nullptr;
        project.reset();
    }
    // The disk full, and the room the database file holds inside taken by
    // short rows of table's column, each statement stored on its own and
    // ever fewer rows, until even one finds no room: a longer row of that
    // table needs a page the disk has no room for.
    void FillTheDisk(const QString &table, const QString &column)
    {
        trv::db::Database &d = project->check();
        ASSERT_TRUE(fs.fill());
        QString refused;
        for (const int rows : {1000, 100, 10, 1})
            for (;;) {
                try {
                    d.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %3) DO BEGIN "
                                          "INSERT INTO %1 (%2) VALUES ('j'); I = I + 1; END END")
                               .arg(table, column)
                               .arg(rows));
                } catch (const std::exception &e) {
                    refused = QString::fromUtf8(e.what());
                    break;
                }
            }
        // The engine's words are the C library's Dutch ones.
        ASSERT_TRUE(refused.contains(QStringLiteral("Geen ruimte meer over op apparaat"))) << refused.toStdString();
    }
    // Each action of the user is one turn of the window thread.
    static void NextAction() { QCoreApplication::processEvents(); }
    // What the file holds, read by a new attachment after every other one
    // is gone (the engine reads the file anew, as after a restart).
    QStringList StoredAfterRestart(const QString &sql)
    {
        project->closeCheck();
        trv::db::Database &local = ZavDSConnection::instance().fdcLocal;
        const trv::db::ConnectionParams params = local.params();
        local.close();
        QStringList rows;
        {
            trv::db::Database d(params);
            d.open();
            for (const QSqlRecord &r : d.select(sql))
                rows << r.value(0).toString();
        }
        local.open();
        return rows;
    }

    trv::test::FullFileSystem fs{16 << 20};
    trv::test::DutchMessages nl;
    std::unique_ptr<trv::test::ProjectDataModule> project;
    TDataModuleKVS *dm = nullptr;
};

const QString kToldFull = QStringLiteral("De schijf van het project is vol");

} // namespace

// One write of one table, outside any group: told once in Dutch and undone,
// not kept to go with the table's next save; the row stored before stays
// whole.
TEST_F(DiskFull, ASingleWriteIsToldOnceUndoneAndNotTriedAgain)
{
    DataSet &building = *dm->cdsBuilding;
    TOpenDataSets::OpenADataSet(&building);
    building.append();
    building.fieldByName(QStringLiteral("BUILDING")).setValue(QStringLiteral("Voor"));
    building.post();
    ASSERT_EQ(building.changeCount(), 0);
    ASSERT_NO_FATAL_FAILURE(FillTheDisk(QStringLiteral("BUILDING"), QStringLiteral("BUILDING")));

    trv::test::PromptScope prompts;
    trv::test::LogCapture log;
    NextAction();
    building.append();
    building.fieldByName(QStringLiteral("BUILDING")).setValue(kLongName);
    building.post();
    NextAction();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.first().startsWith(kToldFull)) << prompts->shown.first().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Geen ruimte meer over op apparaat")));
    // Undone: nothing waits to be tried again, the screen shows what is stored.
    EXPECT_EQ(building.changeCount(), 0);
    EXPECT_FALSE(building.locate(QStringLiteral("BUILDING"), {kLongName}));

    // Room again: the table's next save sends its own change only.
    fs.release();
    ASSERT_TRUE(building.locate(QStringLiteral("BUILDING"), {QStringLiteral("Voor")}));
    building.edit();
    building.fieldByName(QStringLiteral("IMAGEEXT")).setValue(QStringLiteral("png"));
    building.post();
    NextAction();
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(building.changeCount(), 0);
    EXPECT_EQ(StoredAfterRestart(QStringLiteral("SELECT BUILDING || '/' || COALESCE(IMAGEEXT, '') FROM BUILDING "
                                                "WHERE BUILDING <> 'j' AND BUILDING IN ('Voor', '%1')")
                                     .arg(kLongName)),
              QStringList{QStringLiteral("Voor/png")});
}

// A group of writes on a full disk: nothing of it stored, told once, naming
// the tables the group wrote and no other.
TEST_F(DiskFull, AGroupIsStoredWholeOrNotAtAllAndToldOnce)
{
    DataSet &passwd = *dm->cdsPasswd, &floor = *dm->cdsFloor;
    TOpenDataSets::OpenADataSet(&passwd);
    TOpenDataSets::OpenADataSet(&floor);
    floor.clearMasterSource();
    ASSERT_NO_FATAL_FAILURE(FillTheDisk(QStringLiteral("FLOOR"), QStringLiteral("FLOOR")));

    trv::test::PromptScope prompts;
    NextAction();
    bool stored = true;
    {
        TStoreTogether group(*dm);
        passwd.append();
        passwd.fieldByName(QStringLiteral("USERNAME")).setValue(QStringLiteral("nieuw"));
        passwd.post();
        floor.append();
        floor.fieldByName(QStringLiteral("FLOOR")).setValue(kLongName);
        floor.post();
        stored = group.Commit();
    }
    NextAction();
    EXPECT_FALSE(stored);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.first().startsWith(kToldFull)) << prompts->shown.first().toStdString();
    EXPECT_TRUE(prompts->shown.first().contains(QStringLiteral("(Passwd, Floor)"))) << prompts->shown.first().toStdString();
    EXPECT_EQ(passwd.changeCount() + floor.changeCount(), 0);
    EXPECT_FALSE(passwd.locate(QStringLiteral("USERNAME"), {QStringLiteral("nieuw")}));

    fs.release();
    EXPECT_EQ(StoredAfterRestart(QStringLiteral("SELECT USERNAME FROM PASSWD WHERE USERNAME = 'nieuw' UNION ALL "
                                                "SELECT FLOOR FROM FLOOR WHERE FLOOR = '%1'")
                                     .arg(kLongName)),
              QStringList{});
}

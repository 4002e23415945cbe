// A database attachment held by a thread of its own: while it is held the
// database stays started through the closes and opens of other connections
// to it, nothing of it is left once the hold is gone or released, and a
// refused attachment reports what an attachment on the caller's thread
// would have met.
#include "platform/db/AttachmentHold.h"
#include "platform/db/Database.h"
#include "support/TempDatabase.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace trv::db;
using trv::test::TempDatabase;

TEST(AttachmentHold, KeepsTheDatabaseStartedUntilItIsGone)
{
    TempDatabase tdb;
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    tdb.closeDb();
    ASSERT_EQ(Database::attachEpoch(tdb.path()), 0u);
    {
        AttachmentHold hold(tdb.params());
        ASSERT_TRUE(hold.awaitAttached()) << hold.errorMessage().toStdString();
        EXPECT_TRUE(hold.attached());
        EXPECT_TRUE(hold.errorClass().isEmpty());
        const quint64 held = Database::attachEpoch(tdb.path());
        EXPECT_NE(held, 0u);
        // Another connection comes and goes without the database being
        // started again: the same stretch of attachment throughout.
        Database db(tdb.params());
        for (int i = 0; i < 2; ++i) {
            db.open();
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
            db.close();
            EXPECT_EQ(Database::attachEpoch(tdb.path()), held);
        }
    }
    // Gone with the hold: the file is free to be replaced.
    EXPECT_EQ(Database::attachEpoch(tdb.path()), 0u);
}

TEST(AttachmentHold, TakesTheLastDetachmentOverAndEndsItWhenReleased)
{
    TempDatabase tdb;
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    Database &db = tdb.db();
    db.exec(QStringLiteral("CREATE TABLE T (I INTEGER)"));
    const quint64 before = Database::attachEpoch(tdb.path());
    AttachmentHold last(db.params());
    ASSERT_TRUE(last.awaitAttached());
    db.close();
    EXPECT_EQ(Database::attachEpoch(tdb.path()), before);
    last.awaitReleased();
    EXPECT_EQ(Database::attachEpoch(tdb.path()), 0u);
    // Released twice (again by its destructor) is no fault.
    last.awaitReleased();
}

TEST(AttachmentHold, ARefusalIsTheOneTheCallersOwnAttachmentMeets)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.fdb"));
    ASSERT_TRUE(trv::test::writeFile(garbage, QByteArray(64 * 1024, 'x')));
    const struct {
        const char *name;
        QString path;
    } cases[] = {
        {"missing file", dir.filePath(QStringLiteral("missing.fdb"))},
        {"not a database", garbage},
        {"empty name", QString()},
    };
    for (const auto &c : cases) {
        const ConnectionParams params{c.path, QStringLiteral("SYSDBA"), {}};
        AttachmentHold hold(params);
        EXPECT_FALSE(hold.awaitAttached()) << c.name;
        EXPECT_FALSE(hold.attached()) << c.name;
        Database direct(params);
        EXPECT_THROW(direct.open(), trv::Error) << c.name;
        EXPECT_EQ(hold.errorClass(), direct.lastErrorClass()) << c.name;
        EXPECT_EQ(hold.errorMessage(), direct.lastError()) << c.name;
        EXPECT_FALSE(hold.errorMessage().isEmpty()) << c.name;
        EXPECT_EQ(Database::attachEpoch(c.path), 0u) << c.name;
        hold.awaitReleased();
    }
}

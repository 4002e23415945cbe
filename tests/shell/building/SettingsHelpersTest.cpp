// The building and power settings helpers on a real project database:
// cascading deletes, test data, status texts, and what a database that
// refuses a delete half-way leaves behind.
#include "data/DataMod.h"
#include "data/uFuseSett.h"
#include "shell/StructureData.h"
#include "shell/uBuildingSett.h"
#include "shell/uPowerSett.h"
#include "support/ProjectDataModule.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"
#include "StructureTestRows.h"

#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The fixture behind every test here. Its helpers write and read rows with plain SQL, not through
// TBuildingSett or TPowerSett, so an error in those classes cannot hide itself in the setup or in
// the checks.
class SettingsHelpers : public trv::test::ProjectDataModuleTest {
protected:
    // Callers pass table and where as SQL text, so table may carry an alias or a join. FLOOR has
    // to come with its own double quotes, as in "\"FLOOR\"".
    int count(const QString &table, const QString &where = QString()) { return structuretest::Count(db(), table, where); }
    // A null or non-numeric result turns into 0, which is why ASSERT_GT(b, 0) works as a check
    // that the row was found.
    int id(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }
    // The values must follow the order of the names in columns. The result is the key of the new
    // row, which the tests use as parent id for the next level.
    int insertRow(const char *table, const char *key, const char *columns, const QVariantList &values)
    {
        return structuretest::NewRow(db(), table, key, columns, values);
    }
    int newBuilding(const QString &name) { return insertRow("BUILDING", "BUILDINGID", "BUILDING", {name}); }
    int newFloor(int building, const QString &name)
    {
        return insertRow("FLOOR", "FLOORID", "BUILDINGID, \"FLOOR\"", {building, name});
    }
    int newRoom(int floor, const QString &name) { return insertRow("ROOM", "ROOMID", "FLOORID, ROOM", {floor, name}); }
    int newBox(const QString &name) { return insertRow("FUSEBOX", "FUSEBOXID", "FUSEBOX", {name}); }
    // Without a type the default QVariant is null, so the fuse is stored with no FUSETYPE.
    int newFuse(int box, const QString &name, const QVariant &type = QVariant())
    {
        return insertRow("FUSE", "FUSEID", "FUSEBOXID, FUSE, FUSETYPE", {box, name, type});
    }
    // A building with two floors of three rooms each.
    int twoByThree(const QString &name)
    {
        const int b = newBuilding(name);
        for (const char *f : {"Beneden", "Boven"}) {
            const int fl = newFloor(b, QString::fromLatin1(f));
            for (const char *r : {"A", "B", "C"})
                newRoom(fl, QString::fromLatin1(r));
        }
        return b;
    }
    // Needs exactly five ids: they follow the member id, which is used twice (MEMBERID and NAME),
    // to fill the seven placeholders. The tests pass 0 for a level where the member has no place.
    void placeMember(const QString &memberId, const QVariantList &ids) // building, floor, room, box, fuse
    {
        db().exec(QStringLiteral("INSERT INTO MEMBERS (MEMBERID, NAME, BUILDINGID, FLOORID, ROOMID, FUSEBOXID, POWERSOURCE)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  QVariantList{memberId, memberId} + ids);
    }
    // Returns the ids in the order placeMember takes them, so the two lists can be compared
    // directly. A NULL column reads as 0. A member that does not exist gives an empty list, which
    // never equals a list of five, so a lost member fails the comparison too.
    QVariantList placement(const QString &memberId)
    {
        const auto rows = db().select(
            QStringLiteral("SELECT BUILDINGID, FLOORID, ROOMID, FUSEBOXID, POWERSOURCE FROM MEMBERS WHERE MEMBERID = ?"),
            {memberId});
        QVariantList out;
        if (!rows.isEmpty())
            for (int i = 0; i < 5; ++i)
                out << rows.first().value(i).toInt();
        return out;
    }
    // The database refuses to delete the row of table whose key is key.
    void refuseDeleting(const QString &table, const QString &keyField, int key)
    {
        // The exception and the trigger have fixed names, so this helper can run only once per
        // database.
        db().exec(QStringLiteral("CREATE EXCEPTION E_KEEP 'this row stays'"));
        // The trigger compares the key, so other rows of the table can still be deleted and a
        // cascade can fail half-way. The table name is quoted here, so pass it bare (FLOOR),
        // unlike in count(). The first arg call fills %1 and %2 together; the second fills the
        // lowest marker left, %3.
        db().exec(QStringLiteral("CREATE TRIGGER KEEP_ROW FOR \"%1\" BEFORE DELETE AS BEGIN IF (OLD.%2 = %3) THEN "
                                 "EXCEPTION E_KEEP; END")
                      .arg(table, keyField)
                      .arg(key));
    }
    // The order by id matters: an index into this list is the same position that
    // ChangeFuseBoxFuseType expects.
    QList<int> fuseTypeIds()
    {
        QList<int> out;
        for (const QSqlRecord &r : db().select(QStringLiteral("SELECT FUSETYPEID FROM FUSETYPE ORDER BY FUSETYPEID")))
            out << r.value(0).toInt();
        return out;
    }

    trv::test::PromptScope prompts;
    // Collects messages during the whole test. Tests that check several calls in a row clear
    // log.lines before each one, or an earlier message could satisfy a later check.
    trv::test::LogCapture log;
};

} // namespace

// ------------------------------------------------------------ building

TEST_F(SettingsHelpers, DeletingABuildingTakesItsFloorsAndRooms)
{
    // A second building of the same shape shows that the cascade stays within the one deleted.
    const int keep = twoByThree(QStringLiteral("Blijft"));
    const int gone = twoByThree(QStringLiteral("Weg"));
    // Any floor and any of its rooms will do, so there is no ORDER BY; the member only needs a
    // floor and a room that belong together.
    const int goneFloor = id(QStringLiteral("SELECT FIRST 1 FLOORID FROM \"FLOOR\" WHERE BUILDINGID = ?"), {gone});
    const int goneRoom = id(QStringLiteral("SELECT FIRST 1 ROOMID FROM ROOM WHERE FLOORID = ?"), {goneFloor});
    placeMember(QStringLiteral("M1"), {gone, goneFloor, goneRoom, 0, 0});
    // Counts are taken before the delete and compared as differences, so rows that were already in
    // the project do not matter.
    const int buildings = count("BUILDING"), floors = count("\"FLOOR\""), rooms = count("ROOM");

    TBuildingSett::DeleteBuilding(QString::number(gone));

    // One building, its 2 floors and 2 x 3 = 6 rooms must go.
    EXPECT_EQ(buildings - count("BUILDING"), 1);
    EXPECT_EQ(floors - count("\"FLOOR\""), 2);
    EXPECT_EQ(rooms - count("ROOM"), 6);
    // The totals above cannot tell whose floors were deleted; this shows that the other building
    // kept both of its own.
    EXPECT_EQ(count("\"FLOOR\"", QStringLiteral("BUILDINGID = %1").arg(keep)), 2);
    // The member keeps where it was.
    EXPECT_EQ(placement(QStringLiteral("M1")), (QVariantList{gone, goneFloor, goneRoom, 0, 0}));
    EXPECT_GT(dm->UpdateNrBuilding, -1);
}

// Deleting the rooms must not depend on finding the floor row: both rooms go, and the failed
// lookup is only logged.
TEST_F(SettingsHelpers, DeletingAFloorThatIsNotThereStillTakesItsRooms)
{
    const int b = newBuilding(QStringLiteral("Huis"));
    const int f = newFloor(b, QStringLiteral("Zolder"));
    // The floor is removed with plain SQL and its rooms are inserted afterwards under the old id.
    // That only works while the database accepts a FLOORID that has no floor.
    db().exec(QStringLiteral("DELETE FROM \"FLOOR\" WHERE FLOORID = ?"), {f});
    newRoom(f, QStringLiteral("Wees 1"));
    newRoom(f, QStringLiteral("Wees 2"));
    const int rooms = count("ROOM");

    TBuildingSett::DeleteFloor(QString::number(f), QString::number(b));

    EXPECT_EQ(rooms - count("ROOM"), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("TBuildingSett.DeleteFloor/Locate fail: %1-%2").arg(f).arg(b)));
}

// DeleteRoom looks for the room and its floor as a pair. The wrong floor is a real one in the same
// building, so the first call can only fail because the two do not belong together.
TEST_F(SettingsHelpers, DeletingARoomNeedsItsFloor)
{
    const int b = newBuilding(QStringLiteral("Huis"));
    const int f1 = newFloor(b, QStringLiteral("Beneden"));
    const int f2 = newFloor(b, QStringLiteral("Boven"));
    const int r = newRoom(f1, QStringLiteral("Keuken"));

    TBuildingSett::DeleteRoom(QString::number(r), QString::number(f2)); // the wrong floor
    // The room must still be there, or the second call with the right floor would prove nothing.
    EXPECT_EQ(count("ROOM", QStringLiteral("ROOMID = %1").arg(r)), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("TBuildingSett.DeleteRoom/Locate fail: %1-%2").arg(r).arg(f2)));

    TBuildingSett::DeleteRoom(QString::number(r), QString::number(f1));
    EXPECT_EQ(count("ROOM", QStringLiteral("ROOMID = %1").arg(r)), 0);
}

TEST_F(SettingsHelpers, TestBuildingReplacesEverything)
{
    // This building must be gone afterwards. Since CreateTestBuilding empties the structure first,
    // the counts below are absolute: 3 buildings x 3 floors = 9 floors, and 9 x 3 = 27 rooms.
    twoByThree(QStringLiteral("Oud"));
    TBuildingSett::CreateTestBuilding();
    EXPECT_EQ(count("BUILDING"), 3);
    EXPECT_EQ(count("\"FLOOR\""), 9);
    EXPECT_EQ(count("ROOM"), 27);
    EXPECT_EQ(count("BUILDING", QStringLiteral("BUILDING = 'Oud'")), 0);
    for (const QSqlRecord &r : db().select(QStringLiteral("SELECT BUILDINGID FROM BUILDING"))) {
        // The first check limits the number of floors in the building, the second requires that
        // those three carry the expected names.
        EXPECT_EQ(count("\"FLOOR\"", QStringLiteral("BUILDINGID = %1").arg(r.value(0).toInt())), 3);
        EXPECT_EQ(count("\"FLOOR\"", QStringLiteral("BUILDINGID = %1 AND \"FLOOR\" IN ('Floor 1', 'Floor 2', 'Floor 3')")
                                         .arg(r.value(0).toInt())),
                  3);
    }
    // With 27 rooms in all and three with expected names on each of the 9 floors, there is no room
    // left over with another name or without a floor.
    for (const QSqlRecord &r : db().select(QStringLiteral("SELECT FLOORID FROM \"FLOOR\"")))
        EXPECT_EQ(count("ROOM", QStringLiteral("FLOORID = %1 AND ROOM IN ('Room 1', 'Room 2', 'Room 3')").arg(r.value(0).toInt())), 3);
    // Again: still 3, 9, 27.
    TBuildingSett::CreateTestBuilding();
    // Adding to the existing rows instead of replacing them would give 6, 18 and 54.
    EXPECT_EQ(count("BUILDING"), 3);
    EXPECT_EQ(count("\"FLOOR\""), 9);
    EXPECT_EQ(count("ROOM"), 27);
}

TEST_F(SettingsHelpers, MissingArgumentsAndUnknownIdsOnlyLog)
{
    // A real building and floor, for the cases in which only the other argument is missing;
    // otherwise a failed lookup could be taken for the missing argument.
    const int b = newBuilding(QStringLiteral("Huis"));
    const int f = newFloor(b, QStringLiteral("Beneden"));
    const QString B = QString::number(b), F = QString::number(f);
    // One call that must change nothing: name appears in the failure output, logged is the message
    // that the call must leave in the log.
    struct Case {
        const char *name;
        std::function<void()> run;
        QString logged;
    };
    // A name of only spaces counts as missing. Ids that match nothing reach the lookup and appear
    // unchanged in its message. The two ids with quotes would make a condition true for every row
    // if they were pasted into it, as in BUILDINGID = '1' or '1'='1'; they have to be handled as
    // one plain value that matches no row.
    const Case cases[] = {
        {"blank building", [] { TBuildingSett::AddBuilding(QStringLiteral("   ")); }, "TBuildingSett.AddBuilding/No buildingID"},
        {"floor without building", [] { TBuildingSett::AddFloor(QStringLiteral("Kelder"), QString()); }, "TBuildingSett.AddFloor/No BuildingID"},
        {"floor without name", [&] { TBuildingSett::AddFloor(QString(), B); }, "TBuildingSett.AddFloor/No FloorName"},
        {"floor of a building that is gone", [] { TBuildingSett::AddFloor(QStringLiteral("Kelder"), QStringLiteral("987654")); },
         "TBuildingSett.AddFloor/Locate fail: 987654"},
        {"room without floor", [] { TBuildingSett::AddRoom(QStringLiteral("Bad"), QString()); }, "TBuildingSett.AddRoom/No FloorID"},
        {"room without name", [&] { TBuildingSett::AddRoom(QString(), F); }, "TBuildingSett.AddRoom/No RoomName"},
        {"room of a floor that is gone", [] { TBuildingSett::AddRoom(QStringLiteral("Bad"), QStringLiteral("987654")); },
         "TBuildingSett.AddRoom/Locate fail: 987654"},
        {"delete room without floor", [] { TBuildingSett::DeleteRoom(QStringLiteral("1"), QString()); }, "TBuildingSett.DeleteRoom/No AFloorID"},
        {"delete room without room", [&] { TBuildingSett::DeleteRoom(QString(), F); }, "TBuildingSett.DeleteRoom/No ARoomID"},
        {"unknown building", [] { TBuildingSett::DeleteBuilding(QStringLiteral("987654")); },
         "TBuildingSett.DeleteBuilding/Locate fail: 987654"},
        {"quotes in an id", [] { TBuildingSett::DeleteBuilding(QStringLiteral("1' or '1'='1")); },
         "TBuildingSett.DeleteBuilding/Locate fail: 1' or '1'='1"},
        {"quotes in a floor id", [] { TBuildingSett::DeleteFloor(QStringLiteral("0' or ''='"), QStringLiteral("x")); },
         "TBuildingSett.DeleteFloor/Locate fail: 0' or ''='-x"},
    };
    // Taken once, before the loop: no case may add or remove a row, so the same numbers hold after
    // each of them.
    const int buildings = count("BUILDING"), floors = count("\"FLOOR\""), rooms = count("ROOM");
    for (const Case &c : cases) {
        log.lines.clear();
        c.run();
        EXPECT_TRUE(log.contains(c.logged)) << c.name << ": " << log.lines.join(" | ").toStdString();
        EXPECT_EQ(count("BUILDING"), buildings) << c.name;
        EXPECT_EQ(count("\"FLOOR\""), floors) << c.name;
        EXPECT_EQ(count("ROOM"), rooms) << c.name;
    }
}

TEST_F(SettingsHelpers, NamesAreStoredAsTyped)
{
    TBuildingSett::AddBuilding(QStringLiteral("Villa 'T Hof"));
    // The name is bound as a parameter, so the apostrophe needs no escaping in this query.
    const int b = id(QStringLiteral("SELECT BUILDINGID FROM BUILDING WHERE BUILDING = ?"), {QStringLiteral("Villa 'T Hof")});
    // Stops the test here, because the floor below needs a real building id.
    ASSERT_GT(b, 0);
    // Spaces around the name are dropped, while the double quotes inside it are kept: the stored
    // text is Kelder "oud", as the next query expects.
    TBuildingSett::AddFloor(QStringLiteral("  Kelder \"oud\" "), QString::number(b));
    const int f = id(QStringLiteral("SELECT FLOORID FROM \"FLOOR\" WHERE BUILDINGID = ? AND \"FLOOR\" = ?"),
                     {b, QStringLiteral("Kelder \"oud\"")});
    ASSERT_GT(f, 0);
    TBuildingSett::AddRoom(QStringLiteral("Wijn's"), QString::number(f));
    // The doubled apostrophe is how an SQL literal writes a single one; the stored name is Wijn's.
    EXPECT_EQ(count("ROOM", QStringLiteral("FLOORID = %1 AND ROOM = 'Wijn''s'").arg(f)), 1);
}

TEST_F(SettingsHelpers, ARefusedDeleteStopsTheCascadeWithoutOrphans)
{
    const int b = newBuilding(QStringLiteral("Huis"));
    const int f1 = newFloor(b, QStringLiteral("A-beneden"));
    const int f2 = newFloor(b, QStringLiteral("B-boven"));
    for (int f : {f1, f2})
        for (const char *r : {"1", "2"})
            newRoom(f, QString::fromLatin1(r));
    // Only the second floor refuses, so the first one can be deleted before the cascade is
    // stopped.
    refuseDeleting(QStringLiteral("FLOOR"), QStringLiteral("FLOORID"), f2);

    // DeleteBuilding lets the database error through to its caller, whereas
    // TPowerSett::DeleteFuseBox turns it into a status text.
    EXPECT_THROW(TBuildingSett::DeleteBuilding(QString::number(b)), std::exception);

    // The building and the refused floor stay; nothing is left without its parent.
    EXPECT_EQ(count("BUILDING", QStringLiteral("BUILDINGID = %1").arg(b)), 1);
    EXPECT_EQ(count("\"FLOOR\"", QStringLiteral("FLOORID = %1").arg(f2)), 1);
    // Whether the first floor is gone or still there is left open. What counts is that no floor
    // lacks its building and no room lacks its floor; a floor that has lost its rooms is accepted.
    EXPECT_EQ(count("\"FLOOR\" F", QStringLiteral("NOT EXISTS (SELECT 1 FROM BUILDING B WHERE B.BUILDINGID = F.BUILDINGID)")), 0);
    EXPECT_EQ(count("ROOM R", QStringLiteral("NOT EXISTS (SELECT 1 FROM \"FLOOR\" F WHERE F.FLOORID = R.FLOORID)")), 0);
}

// ------------------------------------------------------------ power

TEST_F(SettingsHelpers, DefaultFuseTypesAreAddedToThoseThere)
{
    // A new project already holds the 16 default types. The numbers below build on that, so the
    // test stops if it is not so.
    ASSERT_EQ(count("FUSETYPE"), 16);
    EXPECT_EQ(TFuseSett::MakeDefaultFuses(), QStringLiteral("OK"));
    // MakeDefaultFuses does not look for types that exist already: 16 + 16 = 32, so each default
    // type is there twice, with the same text in all four language columns.
    EXPECT_EQ(count("FUSETYPE"), 32);
    EXPECT_EQ(count("FUSETYPE", QStringLiteral("FUSETYPENL = '4P/63A' AND FUSETYPEFR = '4P/63A' AND FUSETYPEEN = '4P/63A'"
                                               " AND FUSETYPEGE = '4P/63A'")),
              2);
}

TEST_F(SettingsHelpers, TestFuseBoxesReplaceThePowerStructure)
{
    const int oldBox = newBox(QStringLiteral("Oud bord"));
    const int oldFuse = newFuse(oldBox, QStringLiteral("Oude automaat"));
    placeMember(QStringLiteral("M1"), {0, 0, 0, oldBox, oldFuse});
    // Makes 17 types. Only 16 may remain below, which shows that CreateTestFuseBox replaces the
    // types, where MakeDefaultFuses adds to them.
    TPowerSett::AddFuseType(QStringLiteral("Extra"));

    EXPECT_EQ(TPowerSett::CreateTestFuseBox(), QStringLiteral("OK"));

    EXPECT_EQ(count("FUSEBOX"), 3);
    EXPECT_EQ(count("FUSE"), 9);
    EXPECT_EQ(count("FUSETYPE"), 16);
    // Index 2 is the third type in id order. All 3 x 3 = 9 test fuses must have it, and it must be
    // the 2P/16A type.
    const int third = fuseTypeIds().value(2);
    EXPECT_EQ(count("FUSE", QStringLiteral("FUSETYPE = %1").arg(third)), 9);
    EXPECT_EQ(count("FUSETYPE", QStringLiteral("FUSETYPEID = %1 AND FUSETYPENL = '2P/16A'").arg(third)), 1);
    // arg(i) replaces every %1 in the text, so for i = 2 this looks for 'Aut. 2.1' to 'Aut. 2.3'
    // in 'Bord 2'.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(count("FUSE F JOIN FUSEBOX B ON B.FUSEBOXID = F.FUSEBOXID",
                        QStringLiteral("B.FUSEBOX = 'Bord %1' AND F.FUSE IN ('Aut. %1.1', 'Aut. %1.2', 'Aut. %1.3')").arg(i)),
                  3)
            << i;
    // Members are left alone: M1 still carries the ids of the old box and fuse.
    EXPECT_EQ(placement(QStringLiteral("M1")), (QVariantList{0, 0, 0, oldBox, oldFuse}));
}

TEST_F(SettingsHelpers, DeletingAFuseBoxTakesItsFusesOnly)
{
    const int a = newBox(QStringLiteral("A")), b = newBox(QStringLiteral("B"));
    const int fa = newFuse(a, QStringLiteral("A1"));
    newFuse(a, QStringLiteral("A2"));
    newFuse(b, QStringLiteral("B1"));
    placeMember(QStringLiteral("M1"), {0, 0, 0, a, fa});

    EXPECT_EQ(TPowerSett::DeleteFuseBox(QString::number(a)), QStringLiteral("OK"));

    // Absolute counts work here because a new project has no boxes or fuses. Box A goes with its
    // two fuses, box B stays with its one.
    EXPECT_EQ(count("FUSEBOX"), 1);
    EXPECT_EQ(count("FUSE"), 1);
    EXPECT_EQ(count("FUSE", QStringLiteral("FUSEBOXID = %1").arg(b)), 1);
    // The member keeps the ids of the deleted box and fuse; they are not reset to 0.
    EXPECT_EQ(placement(QStringLiteral("M1")), (QVariantList{0, 0, 0, a, fa}));
}

TEST_F(SettingsHelpers, TheChosenFuseTypeIsThatPositionInIdOrder)
{
    // Ids with gaps, and a new type whose id lies above the others.
    const QList<int> before = fuseTypeIds();
    // Removes the second and fourth type. Positions then no longer run along with the ids:
    // position 4 is now the type that was at index 6 before.
    db().exec(QStringLiteral("DELETE FROM FUSETYPE WHERE FUSETYPEID IN (?, ?)"), {before.value(1), before.value(3)});
    TPowerSett::AddFuseType(QStringLiteral("Nieuw"));
    // Read again after the changes: 16 - 2 + 1 = 15 types, at positions 0 to 14.
    const QList<int> ids = fuseTypeIds();
    const int box = newBox(QStringLiteral("Bord"));
    const int fuse = newFuse(box, QStringLiteral("F1"));

    EXPECT_EQ(TPowerSett::ChangeFuseBoxFuseType(QString::number(fuse), 4), QStringLiteral("OK"));
    EXPECT_EQ(id(QStringLiteral("SELECT FUSETYPE FROM FUSE WHERE FUSEID = ?"), {fuse}), ids.value(4));

    // The last position, 14, is the type added above, so new types can be chosen as well.
    EXPECT_EQ(TPowerSett::ChangeFuseBoxFuseType(QString::number(fuse), ids.size() - 1), QStringLiteral("OK"));
    EXPECT_EQ(id(QStringLiteral("SELECT FUSETYPE FROM FUSE WHERE FUSEID = ?"), {fuse}), ids.last());
}

TEST_F(SettingsHelpers, ChangesReachTheirRows)
{
    const int box = newBox(QStringLiteral("Bord"));
    const int fuse = newFuse(box, QStringLiteral("F1"));
    // The first default type, 2P/6A. The French name is checked below against that original text.
    const int type = fuseTypeIds().first();
    EXPECT_EQ(TPowerSett::ChangeFuseBox(QString::number(box), QStringLiteral("Hoofdbord")), QStringLiteral("OK"));
    EXPECT_EQ(TPowerSett::ChangeFuse(QString::number(fuse), QStringLiteral("Keuken")), QStringLiteral("OK"));
    EXPECT_EQ(TPowerSett::ChangeFuseType(QString::number(type), QStringLiteral("2P/6A kort")), QStringLiteral("OK"));
    // The first number goes to NOF_ROWS and the second to MODS_ROW; two different values would
    // show a swap.
    EXPECT_EQ(TPowerSett::ChangeFuseBoxRowColum(QString::number(box), 4, 18), QStringLiteral("OK"));
    EXPECT_EQ(count("FUSEBOX", QStringLiteral("FUSEBOXID = %1 AND FUSEBOX = 'Hoofdbord' AND NOF_ROWS = 4 AND MODS_ROW = 18").arg(box)), 1);
    EXPECT_EQ(count("FUSE", QStringLiteral("FUSEID = %1 AND FUSE = 'Keuken'").arg(fuse)), 1);
    // Only the Dutch name changes.
    EXPECT_EQ(count("FUSETYPE", QStringLiteral("FUSETYPEID = %1 AND FUSETYPENL = '2P/6A kort' AND FUSETYPEFR = '2P/6A'").arg(type)), 1);
    EXPECT_EQ(TPowerSett::AddFuse(QStringLiteral("F2"), QString::number(box)), QStringLiteral("OK"));
    EXPECT_EQ(count("FUSE", QStringLiteral("FUSEBOXID = %1").arg(box)), 2);
    EXPECT_EQ(TPowerSett::DeleteFuse(QString::number(fuse)), QStringLiteral("OK"));
    EXPECT_EQ(count("FUSE", QStringLiteral("FUSEBOXID = %1").arg(box)), 1);
    // A type still in use can go.
    const int used = newFuse(box, QStringLiteral("F3"), type);
    EXPECT_EQ(TPowerSett::DeleteFuseType(QString::number(type)), QStringLiteral("OK"));
    EXPECT_EQ(count("FUSETYPE", QStringLiteral("FUSETYPEID = %1").arg(type)), 0);
    // The fuse keeps the id of a type that no longer exists, so code that reads FUSETYPE must
    // expect an id without a row.
    EXPECT_EQ(id(QStringLiteral("SELECT FUSETYPE FROM FUSE WHERE FUSEID = ?"), {used}), type);
}

TEST_F(SettingsHelpers, StatusTextsOfFailures)
{
    const int box = newBox(QStringLiteral("Bord"));
    const int fuse = newFuse(box, QStringLiteral("F1"));
    const QString B = QString::number(box), F = QString::number(fuse), X = QStringLiteral("987654");
    // Here the call returns its message as well. logged says whether that text must also be in the
    // log; false means that it must not be there.
    struct Case {
        const char *name;
        std::function<QString()> run;
        QString status;
        bool logged;
    };
    // The status texts are compared whole, so their uneven wording counts: some have no colon
    // after Error, and one has two spaces before "in". A missing fuse and a position past the end
    // give the same kind of message; with 16 types the last valid position is 15, so 99 is out of
    // range.
    const Case cases[] = {
        {"box without name", [] { return TPowerSett::AddFuseBox(QStringLiteral(" ")); }, "Error: TPowerSett.AddFuseBox/No FuseBoxID", true},
        {"fuse without box", [] { return TPowerSett::AddFuse(QStringLiteral("F"), QString()); }, "Error: TPowerSett.AddFuse/No FuseBoxID", true},
        {"fuse without name", [&] { return TPowerSett::AddFuse(QString(), B); }, "Error: TPowerSett.AddFuse/No FuseName", true},
        {"fuse in a box that is gone", [&] { return TPowerSett::AddFuse(QStringLiteral("F"), X); },
         "Error: TPowerSett.AddFuse/Locate fail: 987654", true},
        {"type without name", [] { return TPowerSett::AddFuseType(QString()); }, "Error: TPowerSett.AddFuseType/No FuseTypeName", true},
        {"delete unknown box", [&] { return TPowerSett::DeleteFuseBox(X); }, "Error: TPowerSett.DeleteFuseBox/Locate fail 987654", true},
        {"delete unknown fuse", [&] { return TPowerSett::DeleteFuse(X); }, "Error: TPowerSett.DeleteFuse/Locate fail: 987654", true},
        {"delete type without id", [] { return TPowerSett::DeleteFuseType(QString()); }, "Error: TPowerSett.DeleteFuseType/No AFuseTypeID: ", true},
        {"delete unknown type", [&] { return TPowerSett::DeleteFuseType(X); }, "OK", true},
        {"rename unknown box", [&] { return TPowerSett::ChangeFuseBox(X, QStringLiteral("N")); },
         "Error TframeFuseBox.btnChangeFuseBoxClick/Fail locate 987654", false},
        {"rename unknown fuse", [&] { return TPowerSett::ChangeFuse(X, QStringLiteral("N")); },
         "Error: TframeBuilding.btnChangeFuseClick/Locate fail 987654", true},
        {"rename type without id", [] { return TPowerSett::ChangeFuseType(QString(), QStringLiteral("N")); },
         "Error: TPowerSett.ChangeFuseType/No AFuseTypeID", true},
        {"rename unknown type", [&] { return TPowerSett::ChangeFuseType(X, QStringLiteral("N")); },
         "Error: TPowerSett.ChangeFuseType/Locate fail 987654/N", true},
        {"size of unknown box", [&] { return TPowerSett::ChangeFuseBoxRowColum(X, 2, 12); },
         "Error TPowerSett.ChangeFuseBoxRowColum/Fail locate 987654", false},
        {"type of unknown fuse", [&] { return TPowerSett::ChangeFuseBoxFuseType(X, 2); },
         "Error TPowerSett.ChangeFuseBoxFuseType/Fail locate  in cdsFuseType 987654/2", true},
        {"type position past the end", [&] { return TPowerSett::ChangeFuseBoxFuseType(F, 99); },
         "Error TPowerSett.ChangeFuseBoxFuseType/Fail locate  in cdsFuseType " + F + "/99", true},
        {"quotes in an id", [] { return TPowerSett::DeleteFuseBox(QStringLiteral("1' or '1'='1")); },
         "Error: TPowerSett.DeleteFuseBox/Locate fail 1' or '1'='1", true},
    };
    const int boxes = count("FUSEBOX"), fuses = count("FUSE"), types = count("FUSETYPE");
    for (const Case &c : cases) {
        log.lines.clear();
        EXPECT_EQ(c.run(), c.status) << c.name;
        // Deleting an unknown type is the one case that returns OK although nothing was found. Its
        // failure shows only in the log, so the text to look for is written out here.
        const QString logText = c.status == QLatin1String("OK") ? QStringLiteral("Error: TPowerSett.DeleteFuseType/Locate fail: 987654")
                                                                : c.status;
        // Compares with the flag instead of expecting true, so a message that is logged where it
        // should not be also fails the test.
        EXPECT_EQ(log.contains(logText), c.logged) << c.name << ": " << log.lines.join(" | ").toStdString();
        EXPECT_EQ(count("FUSEBOX"), boxes) << c.name;
        EXPECT_EQ(count("FUSE"), fuses) << c.name;
        EXPECT_EQ(count("FUSETYPE"), types) << c.name;
    }
}

TEST_F(SettingsHelpers, StatusTextsWithoutAProject)
{
    // The project is closed through dm before the shared pointer is cleared. From here on the test
    // looks only at returned texts, exceptions and the log, not at the database.
    dm->SaveAndCloseAll();
    DataModuleKVS = nullptr; // no shared module: every operation fails
    const QString why = QStringLiteral("no project is open");
    // Each call has arguments that get past the checks for missing values, so the failure comes
    // from the database access. The separators before the reason differ from method to method and
    // are part of the expected text.
    const std::pair<std::function<QString()>, QString> cases[] = {
        {[] { return TPowerSett::AddFuseBox(QStringLiteral("B")); }, "Exception: TPowerSett.AddFuseBox B;" + why},
        {[] { return TPowerSett::AddFuse(QStringLiteral("F"), QStringLiteral("1")); }, "Exception: TPowerSett.AddFuse ;" + why},
        {[] { return TPowerSett::AddFuseType(QStringLiteral("T")); }, "Exception: TPowerSett.AddFuseType/T; " + why},
        {[] { return TPowerSett::DeleteFuseBox(QStringLiteral("1")); }, "Exception: TPowerSett.DeleteFuseBox/ 1; " + why},
        {[] { return TPowerSett::DeleteFuse(QStringLiteral("1")); }, "Exception TPowerSett.DeleteFuse/1" + why},
        {[] { return TPowerSett::DeleteFuseType(QStringLiteral("1")); }, "Exception: DeleteFuseType/ 1; " + why},
        {[] { return TPowerSett::ChangeFuseBox(QStringLiteral("1"), QStringLiteral("N")); }, "TPowerSett.ChangeFuseBox/ 1; " + why},
        {[] { return TPowerSett::ChangeFuse(QStringLiteral("1"), QStringLiteral("N")); }, "Exception: TPowerSett.ChangeFuse/ 1/N; " + why},
        {[] { return TPowerSett::ChangeFuseBoxRowColum(QStringLiteral("1"), 2, 3); }, "TPowerSett.ChangeFuseBoxRowColum/ 1; " + why},
        {[] { return TPowerSett::ChangeFuseBoxFuseType(QStringLiteral("1"), 2); }, "TPowerSett.ChangeFuseBoxFuseType/ 1/2; " + why},
        {[] { return TPowerSett::CreateTestFuseBox(); }, "Exception: TPowerSett.CreateTestFuseBox" + why},
        {[] { return TFuseSett::MakeDefaultFuses(); }, "Exception: TFuseSett.MakeDefaultFuses; " + why},
    };
    for (const auto &[run, status] : cases)
        EXPECT_EQ(run(), status);
    // The one that passes database failures to its caller.
    EXPECT_THROW(TPowerSett::ChangeFuseType(QStringLiteral("1"), QStringLiteral("N")), std::exception);
    // AddBuilding throws as well, while AddFloor below catches the same failure and logs it.
    EXPECT_THROW(TBuildingSett::AddBuilding(QStringLiteral("B")), std::exception);
    // Drops what the earlier calls logged, so the message checked next can only come from
    // AddFloor.
    log.lines.clear();
    TBuildingSett::AddFloor(QStringLiteral("F"), QStringLiteral("1")); // logs instead
    EXPECT_TRUE(log.contains(QStringLiteral("TBuildingSett.AddFloor: EDatabaseError: ") + why));
}

TEST_F(SettingsHelpers, ARefusedFuseDeleteKeepsTheBox)
{
    const int box = newBox(QStringLiteral("Bord"));
    newFuse(box, QStringLiteral("F1"));
    const int kept = newFuse(box, QStringLiteral("F2"));
    // F1 can still be deleted, so the refusal may come after part of the work is done.
    refuseDeleting(QStringLiteral("FUSE"), QStringLiteral("FUSEID"), kept);
    const QString status = TPowerSett::DeleteFuseBox(QString::number(box));
    // Only the start is compared, because the rest is the database's own error text. The error
    // comes back as a status and is not thrown.
    EXPECT_TRUE(status.startsWith(QStringLiteral("Exception: TPowerSett.DeleteFuseBox/ %1; ").arg(box))) << status.toStdString();
    // The box must outlive the fuse that could not be deleted, or that fuse would point to no box.
    // What happens to F1 is left open.
    EXPECT_EQ(count("FUSEBOX", QStringLiteral("FUSEBOXID = %1").arg(box)), 1);
    EXPECT_EQ(count("FUSE", QStringLiteral("FUSEID = %1").arg(kept)), 1);
}

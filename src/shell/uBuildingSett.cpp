/*
 * Adds and deletes buildings, floors and rooms, and can replace the whole structure by test data.
 * Each public operation checks its arguments, takes a module from structure::PrivateModule(),
 * opens the datasets it needs with Links::Off and then changes rows through the helpers of the
 * structure namespace. Deletes work from the bottom up: rooms, then floors, then the building, so
 * a refusal halfway leaves no row below a parent that is gone. The three add helpers take a module
 * from their caller, which lets the test building make all its rows in one instance.
 */
#include "shell/uBuildingSett.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"
#include "shell/StructureData.h"

using structure::Links;

namespace {

const QString kBuildingId = QStringLiteral("BUILDINGID");
const QString kFloorId = QStringLiteral("FLOORID");
const QString kRoomId = QStringLiteral("ROOMID");

void log(const QString &text)
{
    trv::logInfo(text);
}

// Every row of the view, from the first; stops at the first refusal.
void deleteAll(trv::DataSet &ds)
{
    // Each pass deletes the first row that is left, so the loop ends when the view is empty. What
    // counts as the view is the filter in force: callers that mean only some rows must set it
    // before the call.
    while (!ds.isEmpty()) {
        ds.first();
        structure::DeleteCurrent(ds);
    }
}

void filterOn(trv::DataSet &ds, const QString &field, const QString &id)
{
    // A filter that is refused must stop the operation here. Going on would leave the dataset
    // unfiltered or on its previous filter, and the deletes that follow would hit rows of other
    // floors or buildings.
    if (!ds.setFilter(trv::filters::equals(field, id)))
        throw trv::Error(QStringLiteral("EDatabaseError"), ds.filterError());
    ds.setFiltered(true);
}

// An id that is no number is no key of any row (and no filter value of an
// integer column): there is nothing below it to delete.
bool isKey(const QString &id)
{
    // DeleteBuilding and DeleteFloor ask this before they filter. With an id such as "abc" they
    // skip the cascade and go on to the locate, which reports the id in the log.
    return !structure::IdValue(id).isNull();
}

// The operations on an instance the caller holds (one instance serves a
// whole test building).
void addBuilding(TDataModuleKVS &p, const QString &name)
{
    // Nothing here compares the name with the buildings already there. AddBuilding has trimmed it
    // and refused an empty one; a new caller has to do the same.
    trv::DataSet &b = *p.cdsBuilding;
    structure::Open(&b, Links::Off);
    structure::AppendRow(b, [&] { b.fieldByName(QStringLiteral("BUILDING")).setAsString(name); });
}

void addFloor(TDataModuleKVS &p, const QString &name, const QString &buildingId)
{
    structure::Open(p.cdsBuilding, Links::Off);
    structure::Open(p.cdsFloor, Links::Off);
    // The parent row is looked up by its id first. When it is not there AppendChild returns false,
    // and all that happens is a line in the log.
    if (!structure::AppendChild(*p.cdsBuilding, *p.cdsFloor, kBuildingId, buildingId, QStringLiteral("FLOOR"), name))
        log(QStringLiteral("TBuildingSett.AddFloor/Locate fail: ") + buildingId);
}

void addRoom(TDataModuleKVS &p, const QString &name, const QString &floorId)
{
    structure::Open(p.cdsFloor, Links::Off);
    structure::Open(p.cdsRoom, Links::Off);
    // Same pattern as addFloor, one level down: the floor is the parent and the room gets its
    // FLOORID.
    if (!structure::AppendChild(*p.cdsFloor, *p.cdsRoom, kFloorId, floorId, QStringLiteral("ROOM"), name))
        log(QStringLiteral("TBuildingSett.AddRoom/Locate fail: ") + floorId);
}

} // namespace

void TBuildingSett::AddBuilding(const QString &ABuilding)
{
    const QString name = ABuilding.trimmed();
    if (name.isEmpty()) {
        log(QStringLiteral("TBuildingSett.AddBuilding/No buildingID"));
        return;
    }
    auto p = structure::PrivateModule();
    addBuilding(*p, name);
}

void TBuildingSett::AddFloor(const QString &AFloor, const QString &ABuildingID)
{
    if (ABuildingID.trimmed().isEmpty()) {
        log(QStringLiteral("TBuildingSett.AddFloor/No BuildingID"));
        return;
    }
    const QString name = AFloor.trimmed();
    if (name.isEmpty()) {
        log(QStringLiteral("TBuildingSett.AddFloor/No FloorName"));
        return;
    }
    // The try also covers making the private module, so a failure to get one is logged here as
    // well. CreateTestBuilding calls the addFloor helper directly and therefore does see the
    // exceptions.
    try {
        auto p = structure::PrivateModule();
        addFloor(*p, name, ABuildingID);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TBuildingSett.AddFloor"), e);
    }
}

void TBuildingSett::AddRoom(const QString &ARoom, const QString &AFloorID)
{
    if (AFloorID.trimmed().isEmpty()) {
        log(QStringLiteral("TBuildingSett.AddRoom/No FloorID"));
        return;
    }
    const QString name = ARoom.trimmed();
    if (name.isEmpty()) {
        log(QStringLiteral("TBuildingSett.AddRoom/No RoomName"));
        return;
    }
    auto p = structure::PrivateModule();
    addRoom(*p, name, AFloorID);
}

void TBuildingSett::DeleteBuilding(const QString &ABuildingID)
{
    auto p = structure::PrivateModule();
    trv::DataSet &b = *p->cdsBuilding;
    trv::DataSet &f = *p->cdsFloor;
    trv::DataSet &r = *p->cdsRoom;
    structure::Open(&b, Links::Off);
    structure::Open(&f, Links::Off);
    structure::Open(&r, Links::Off);
    if (isKey(ABuildingID)) {
        // The floors are filtered before the building is looked up, so floors and rooms that carry
        // this BUILDINGID go even when the building row itself is missing.
        filterOn(f, QStringLiteral("BuildingID"), ABuildingID);
        const int floors = f.recordCount();
        f.first();
        // There is no next() here: a delete has to leave the cursor on a remaining row, and the
        // floor just handled drops out of the view. The count taken beforehand limits the passes
        // to the floors found at the start.
        for (int i = 0; i < floors && !f.isEmpty(); ++i) {
            // The room filter is set anew for every floor, from the floor the cursor is on. It
            // must come before that floor is deleted, because afterwards its id can no longer be
            // read.
            filterOn(r, QStringLiteral("FloorID"), structure::IdText(f, kFloorId));
            deleteAll(r);
            structure::DeleteCurrent(f);
        }
    }
    if (!structure::LocateId(b, kBuildingId, ABuildingID)) {
        log(QStringLiteral("TBuildingSett.DeleteBuilding/Locate fail: ") + ABuildingID);
        return;
    }
    structure::DeleteCurrent(b);
}

void TBuildingSett::DeleteFloor(const QString &AFloorID, const QString &ABuildingID)
{
    auto p = structure::PrivateModule();
    trv::DataSet &f = *p->cdsFloor;
    trv::DataSet &r = *p->cdsRoom;
    structure::Open(&f, Links::Off);
    structure::Open(&r, Links::Off);
    if (isKey(AFloorID)) {
        filterOn(r, QStringLiteral("FloorID"), AFloorID);
        deleteAll(r);
    }
    if (!structure::LocateId(f, kFloorId, AFloorID)) {
        // ABuildingID serves only this log line; the floor is found and deleted by AFloorID alone.
        log(QStringLiteral("TBuildingSett.DeleteFloor/Locate fail: ") + AFloorID + QLatin1Char('-') + ABuildingID);
        return;
    }
    structure::DeleteCurrent(f);
}

void TBuildingSett::DeleteRoom(const QString &ARoomID, const QString &AFloorID)
{
    if (AFloorID.trimmed().isEmpty()) {
        log(QStringLiteral("TBuildingSett.DeleteRoom/No AFloorID"));
        return;
    }
    if (ARoomID.trimmed().isEmpty()) {
        log(QStringLiteral("TBuildingSett.DeleteRoom/No ARoomID"));
        return;
    }
    auto p = structure::PrivateModule();
    trv::DataSet &r = *p->cdsRoom;
    structure::Open(&r, Links::Off);
    const QVariant room = structure::IdValue(ARoomID), floor = structure::IdValue(AFloorID);
    // Both ids must match one row. A room that exists but belongs to another floor is not found,
    // so it stays and the pair is logged.
    if (room.isNull() || floor.isNull() || !r.locate(QStringLiteral("ROOMID;FLOORID"), {room, floor})) {
        log(QStringLiteral("TBuildingSett.DeleteRoom/Locate fail: ") + ARoomID + QLatin1Char('-') + AFloorID);
        return;
    }
    structure::DeleteCurrent(r);
}

void TBuildingSett::CreateTestBuilding()
{
    auto p = structure::PrivateModule();
    trv::DataSet &b = *p->cdsBuilding;
    trv::DataSet &f = *p->cdsFloor;
    trv::DataSet &r = *p->cdsRoom;
    structure::Open(&b, Links::Off);
    structure::Open(&f, Links::Off);
    structure::Open(&r, Links::Off);
    // Rooms first: a refusal on the way leaves no floor without its building.
    deleteAll(r);
    // The datasets carry no filter in this new module, so these calls empty the tables completely
    // and not just one building.
    deleteAll(f);
    deleteAll(b);
    for (int i = 1; i <= 3; ++i)
        addBuilding(*p, QStringLiteral("Building %1").arg(i));
    // The new rows are read back before their ids are used as parent keys for the floors.
    b.refresh();
    const int buildings = b.recordCount();
    b.first();
    // addFloor works on this same b and looks up the id of the row the loop is on, so next()
    // relies on b still being on that building. Three buildings with three floors each make 9
    // floors.
    for (int i = 0; i < buildings; ++i, b.next()) {
        const QString id = structure::IdText(b, kBuildingId);
        for (int j = 1; j <= 3; ++j)
            addFloor(*p, QStringLiteral("Floor %1").arg(j), id);
    }
    f.refresh();
    const int floors = f.recordCount();
    f.first();
    // All floors of all buildings are walked in one loop, as f has no filter: 9 floors with three
    // rooms each make 27 rooms.
    for (int i = 0; i < floors; ++i, f.next()) {
        const QString id = structure::IdText(f, kFloorId);
        for (int j = 1; j <= 3; ++j)
            addRoom(*p, QStringLiteral("Room %1").arg(j), id);
    }
}

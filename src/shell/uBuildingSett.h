#pragma once
// Adding, deleting and test data for the building structure of a project:
// buildings, their floors and the floors' rooms (tables BUILDING, FLOOR and
// ROOM). Class operations without state; ids are passed as text. Each
// operation works on a private instance of the data module, so the shared
// cursors stay where they are, and reports only to the log.
//
// Missing arguments and rows that are not there are logged and change
// nothing. Database failures pass to the caller (the screens catch, log
// and refill their trees), except in AddFloor, which logs them. A delete
// the database refuses stops a cascade there: the rows below it are gone,
// the refused row and everything above it stay. Members placed in a
// deleted building, floor or room keep their ids.
//
// Window thread only.
#include <QString>

class TBuildingSett {
public:
    static void AddBuilding(const QString &ABuilding);
    static void AddFloor(const QString &AFloor, const QString &ABuildingID);
    static void AddRoom(const QString &ARoom, const QString &AFloorID);
    // The building, all its floors and all their rooms.
    static void DeleteBuilding(const QString &ABuildingID);
    // The floor and all its rooms; rooms whose FLOORID is the id go also
    // when the floor itself is not there.
    static void DeleteFloor(const QString &AFloorID, const QString &ABuildingID);
    static void DeleteRoom(const QString &ARoomID, const QString &AFloorID);
    // Replaces the whole structure by "Building 1".."Building 3", each with
    // "Floor 1".."Floor 3", each with "Room 1".."Room 3".
    static void CreateTestBuilding();
};

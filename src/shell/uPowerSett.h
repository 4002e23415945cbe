#pragma once
// Adding, changing and deleting the power structure of a project: fuse
// boxes ("borden", table FUSEBOX), their fuses ("automaten", FUSE) and the
// fuse types (FUSETYPE). Class operations without state; ids are passed as
// text. Each works on a private instance of the data module and returns a
// status text: "OK", or an "Error..." / "Exception..." text that names the
// operation (failures are also logged unless noted). No caller acts on the
// status. Members keep their POWERSOURCE when their fuse or fuse box goes.
//
// Window thread only.
#include <QString>

class TPowerSett {
public:
    static QString AddFuseBox(const QString &AFuseBox);
    static QString AddFuse(const QString &AFuse, const QString &AFuseBoxID);
    // The name in all four language columns.
    static QString AddFuseType(const QString &AFuseType);
    // The box and every fuse in it.
    static QString DeleteFuseBox(const QString &AFuseBoxID);
    static QString DeleteFuse(const QString &AFuseID);
    // Fuses of that type keep it and show their name only.
    static QString DeleteFuseType(const QString &AFuseTypeID);
    static QString ChangeFuseBox(const QString &AFuseBoxID, const QString &AFuseBox);
    static QString ChangeFuse(const QString &AFuseID, const QString &AFuse);
    // Only the Dutch name. Database failures pass to the caller.
    static QString ChangeFuseType(const QString &AFuseTypeID, const QString &AFuseType);
    static QString ChangeFuseBoxRowColum(const QString &AFuseBoxID, int ARows, int AModsRow);
    // Gives the fuse the type at the 0-based position in fuse-type-id order.
    static QString ChangeFuseBoxFuseType(const QString &AFuseID, int APosition);
    // Replaces the power structure: "Bord 1".."Bord 3" with the fuses
    // "Aut. i.1".."Aut. i.3", the 16 standard fuse types, and every fuse of
    // the third type in id order.
    static QString CreateTestFuseBox();
};

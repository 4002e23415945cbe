#pragma once
// Open, save and close of the shared data module's datasets, per table and
// for the whole project. Generic over the table registry: T + "Open",
// T + "Save" and T + "Close" for each of the 66 tables of the facade call the
// three generic operations.
//
// "WithQuery" stands for the table's own query: saving with it reloads the
// dataset from the database afterwards (it then stands on its first row).
#include <QString>

namespace trv {
class DataSet;
}

class TOpenDataSets {
public:
    // Close, drop the filter, open with the change log on and every row fetched.
    static void OpenADataSet(trv::DataSet *TheDataSet, bool WithQuery = true);
    // Applies pending changes; with the query, reloads. Returns false when
    // changes stay pending (a failed apply): the dataset is then not
    // reloaded, so nothing the user entered is dropped.
    static bool SaveADataSet(trv::DataSet *TheDataSet, bool WithQuery);
    // Closes the dataset. One that still holds changes the database refused
    // stays open (they would be lost otherwise); returns false then.
    static bool CloseADataSet(trv::DataSet *TheDataSet);

    // By short name ("SWC", "Members" ...), table or dataset name.
    static void Open(const QString &table);
    // As Open, for a screen being shown: the rows of a table of the project
    // database are read on a worker while the window keeps painting and
    // holds back clicks and keys (trv::openOffWindowThread), so that a large
    // action table does not freeze it.
    static void OpenForScreen(const QString &table);
    static bool Save(const QString &table, bool WithQuery = false);
    static bool Close(const QString &table);

#define TOPEN_DECLARE(T)                                        \
    static void T##Open() { Open(QStringLiteral(#T)); }          \
    static bool T##Save(bool WithQuery = false) { return Save(QStringLiteral(#T), WithQuery); } \
    static bool T##Close() { return Close(QStringLiteral(#T)); }
    TOPEN_DECLARE(Members) TOPEN_DECLARE(Passwd) TOPEN_DECLARE(ToSync) TOPEN_DECLARE(ProjS)
    TOPEN_DECLARE(Versie) TOPEN_DECLARE(DBVersion) TOPEN_DECLARE(Building) TOPEN_DECLARE(Floor)
    TOPEN_DECLARE(Room) TOPEN_DECLARE(FuseBox) TOPEN_DECLARE(Navigation) TOPEN_DECLARE(CClients)
    TOPEN_DECLARE(SWC) TOPEN_DECLARE(GLW1K) TOPEN_DECLARE(PQN) TOPEN_DECLARE(MVD) TOPEN_DECLARE(VSN)
    TOPEN_DECLARE(RTC) TOPEN_DECLARE(PHQ) TOPEN_DECLARE(QTH) TOPEN_DECLARE(HCQ) TOPEN_DECLARE(HVQ)
    TOPEN_DECLARE(QPT) TOPEN_DECLARE(QPM) TOPEN_DECLARE(DMX) TOPEN_DECLARE(ANQ) TOPEN_DECLARE(AKQ)
    TOPEN_DECLARE(AQP) TOPEN_DECLARE(AQPC) TOPEN_DECLARE(RGBW) TOPEN_DECLARE(RGBWC) TOPEN_DECLARE(RGBWS)
    TOPEN_DECLARE(RGBWF) TOPEN_DECLARE(RGBWCameleon) TOPEN_DECLARE(RGBWSurprise) TOPEN_DECLARE(RGBWConfig)
    TOPEN_DECLARE(RGBWDMX) TOPEN_DECLARE(EID) TOPEN_DECLARE(SWQ) TOPEN_DECLARE(AN10V) TOPEN_DECLARE(QSX)
    TOPEN_DECLARE(CJ8) TOPEN_DECLARE(EXTMSG) TOPEN_DECLARE(InOld) TOPEN_DECLARE(OldLogic)
    TOPEN_DECLARE(OldRC5) TOPEN_DECLARE(OldDim) TOPEN_DECLARE(React) TOPEN_DECLARE(WOLAct) TOPEN_DECLARE(QTHDiff)
    TOPEN_DECLARE(NuvoPlayers) TOPEN_DECLARE(NuvoFavorites) TOPEN_DECLARE(SonosPlayers) TOPEN_DECLARE(UPNP)
    TOPEN_DECLARE(FCM) TOPEN_DECLARE(MTExport) TOPEN_DECLARE(MTNav) TOPEN_DECLARE(MTBut) TOPEN_DECLARE(MTAct)
    TOPEN_DECLARE(MTReact) TOPEN_DECLARE(MTAddMembers) TOPEN_DECLARE(MTSpeedBut) TOPEN_DECLARE(MTSpeedAct)
    TOPEN_DECLARE(MTCommBut) TOPEN_DECLARE(MTCommAct)
#undef TOPEN_DECLARE
    static bool HQISave(bool WithQuery = false) { return Save(QStringLiteral("HQI"), WithQuery); }
    static bool HQIClose() { return Close(QStringLiteral("HQI")); }
    // Opens cdsHQI and makes cdsTextDataSet a second cursor on it.
    static void HQIOpen();
    // Empties the read-out buffer, or creates it when closed.
    static void ReadOutOpen();

    // The project-wide save: every open table in the fixed order, then the
    // app-designer tables, MEMBERS last: pending changes applied, then read
    // again when rows may have reached the table through another dataset
    // (NewerRowsElsewhere), or closed when Close. Tables that are not open
    // are left alone (nothing of theirs is pending). Does nothing without a
    // project folder and without a home-server link.
    static void SaveAllXML(bool Close);
    static void SaveAll_MT_XML(bool Close);
    static void OpenAll_MT_XML();
};

#pragma once
// The central data module: one client dataset per project table (built from
// the table registry), the in-memory datasets, the state that editors, the
// action-target picker and the bus layer share, and the dataset handlers:
// write-through after every post and delete, the update counters, the
// module-programming hooks, new-row keys, calculated fields and the
// action-test panel.
//
// One shared instance (DataModuleKVS) lives for the whole program. Code that
// must not move the shared cursors makes a private instance with
// TDataModuleKVS::CreatePrivate(): it opens its own connection with the
// shared one's full login and raises the same counters.
//
// This header names the datasets, the table registry, the database and the
// day files by declaration only: a unit that uses one of them includes its
// header itself (platform/dataset/DataSet.h, data/DataModTables.h ...).
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <set>
#include <array>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class QWidget;
class TDayFile;
class TToSyncWriter;

namespace trv {
class DataProvider;
class DataSet;
enum class ReconcileAction;
struct ReconcileError;
struct UpdateRecord;
} // namespace trv

namespace trv::db {
class Database;
struct ConnectionParams;
} // namespace trv::db

namespace datamod {
enum class AfterPost;
enum class CalcRule;
struct SunLocation;
struct TableDef;
struct TargetInfo;
} // namespace datamod

// The table datasets, by component name (each is the registry's dataset).
#define DATAMOD_TABLE_DATASETS(X)                                                                          \
    X(cdsMembers) X(cdsPasswd) X(cdsToSync) X(cdsProjS) X(cdsVersie) X(cdsDBVersion) X(cdsBuilding)        \
    X(cdsFloor) X(cdsRoom) X(cdsFuseBox) X(cdsNavigation) X(cdsCClients) X(cdsSWC) X(cdsGlw1K) X(cdsPQN)   \
    X(cdsMVD) X(cdsVSN) X(cdsRTC) X(cdsPHQ) X(cdsQTH) X(cdsHCQ) X(cdsHVQ) X(cdsQPT) X(cdsQPM) X(cdsDMX)     \
    X(cdsANQ) X(cdsAKQ) X(cdsAQP) X(cdsAQPC) X(cdsRGBW) X(cdsEID) X(cdsSWQ) X(cdsAN10V) X(cdsQSX) X(cdsCJ8) \
    X(cdsHQI) X(cdsInOld) X(cdsOldLogic) X(cdsOldRC5) X(cdsOldDim) X(cdsEXTMSG) X(cdsReact) X(cdsWOLAct)   \
    X(cdsQTHDiff) X(cdsSMESSAGE) X(cdsFCM) X(cdsFuse) X(cdsFuseType) X(cdsBUS_PWSOURCE) X(cdsBUS_LINK)     \
    X(cdsMState) X(cdsNuvoPlayers) X(cdsNuvoFavorites) X(cdsSonosPlayers) X(cdsUPNP) X(cdsRGBWC)          \
    X(cdsRGBWS) X(cdsRGBWF) X(cdsRGBWCameleon) X(cdsRGBWSurprise) X(cdsRGBWConfig) X(cdsRGBWDMX)          \
    X(cdsHVQSETT) X(cdsHVQPRESET) X(cdsMTExport) X(cdsMTNav) X(cdsMTBut) X(cdsMTAct) X(cdsMTReact)        \
    X(cdsMTAddMembers) X(cdsMTSpeedBut) X(cdsMTSpeedAct) X(cdsMTCommBut) X(cdsMTCommAct)

#define DATAMOD_MEMORY_DATASETS(X)                                                                         \
    X(cdsBusMonitor) X(cdsIClientDataMonitor) X(cdsReadBusMonitor) X(cdsReadOut) X(cdsLoopList) X(cdsInsert) \
    X(cdsSunTime)

// The change counters and the backup-ready flag of the open project. One
// object shared by the shared instance and every private instance made from
// it, so a change applied anywhere makes the backup due.
struct TUpdateCounters {
    int CloudProjectUpdateNr = 0;
    int UpdateNr = -1;
    int UpdateNrModules = -1;
    int UpdateNrUpNP = -1;
    int UpdateNrMT = -1;
    int UpdateNrBuilding = -1;
    int UpdateNrProject = -1;
    bool BackupReadyForVLT = false;
};

struct Tdi_ID2GrAdNm_rec {
    QString Group;
    QString Address;
    QString Name;
};

// The module writers of the RGBW and air-conditioning editors. Empty until
// those subsystems register them; an empty writer is simply not called.
// Each gets the MEMBERID of the row that was posted.
struct TModuleWriters {
    std::function<QString(const QString &AMemberId, int AActionNr)> ProgramDB2Mod_RGBW;
    std::function<QString(const QString &AMemberId, int AColorNr)> ProgramDB2Mod_RGBWC;
    std::function<QString(const QString &AMemberId, int ASfeerNr)> ProgramDB2Mod_RGBWS;
    std::function<QString(const QString &AMemberId, int AFlashNr)> ProgramDB2Mod_RGBWFlash;
    std::function<QString(const QString &AMemberId)> ProgramDB2Mod_RGBWCameleon;
    std::function<QString(const QString &AMemberId)> ProgramDB2Mod_RGBWSurprise;
    std::function<QString(const QString &AMemberId)> ProgramDB2Mod_RGBWConfig;
    std::function<QString(const QString &AMemberId)> ProgramDB2Mod_RGBWDMX;
    std::function<QString(const QString &AMemberId, int AActionNr)> ProgramDB2Mod_HVQ;
    std::function<QString(const QString &AMemberId, int APresetNr)> ProgramDB2Mod_HVQPRESET;
    std::function<QString(const QString &AMemberId)> ProgramDB2Mod_HVQSETT;
};

class TDataModuleKVS : public QObject {
    Q_OBJECT
public:
    // Makes the provider a table dataset reads and applies through. The
    // shared instance's factory is copied into private instances (local
    // database or home server alike).
    using ProviderFactory =
        std::function<std::shared_ptr<trv::DataProvider>(const datamod::TableDef &, TDataModuleKVS &)>;

    // The creation handler: flags cleared, counters at their start values,
    // every dataset built (closed), the sun times filled.
    explicit TDataModuleKVS(QObject *parent = nullptr);
    ~TDataModuleKVS() override;

    // A private instance of `shared` (the shared instance by default): its
    // own connection with the same database and login, the same kind of
    // providers, and the same counters. Null when there is no shared one.
    static std::unique_ptr<TDataModuleKVS> CreatePrivate(TDataModuleKVS *shared = nullptr);
    bool IsPrivate() const { return m_private; }

    // Creates the shared instance (DataModuleKVS) and ties it to the
    // program's connections: local mode uses ZavDSConnection's database,
    // home-server mode the home server's providers; switching projects
    // saves and closes every dataset first.
    static TDataModuleKVS *CreateShared(QObject *parent = nullptr);
    // Providers on this instance's Firebird connection ("dsp" + short name).
    static ProviderFactory LocalProviders();
    // Whether the dataset reads and stores through this process's local
    // project database (not a home server or a test's store).
    static bool StoredLocally(const trv::DataSet &ds);
    // Whether rows may have reached the dataset's table through another
    // dataset (a private instance, another program on a home server) since
    // the dataset read it; false only when this process knows it did not.
    static bool NewerRowsElsewhere(const trv::DataSet &ds);
    // Saves the project and closes every table dataset (also those the
    // project-wide save leaves open), before another project is opened.
    void SaveAndCloseAll();

    // ---- connection ----
    // The connection the local providers use. The shared instance is given
    // the program's connection (not owned); a private instance owns one.
    trv::db::Database *fdcLocal() const { return m_db; }
    void UseConnection(trv::db::Database *db);
    // Opens this instance's own connection with these parameters.
    bool OpenOwnConnection(const trv::db::ConnectionParams &params);

    void SetProviderFactory(ProviderFactory f);
    const ProviderFactory &GetProviderFactory() const { return m_providers; }
    // Gives every table dataset a fresh provider from the factory.
    void AssignProviders();

    // ---- datasets ----
#define DATAMOD_DECLARE(n) trv::DataSet *n = nullptr;
    DATAMOD_TABLE_DATASETS(DATAMOD_DECLARE)
    DATAMOD_MEMORY_DATASETS(DATAMOD_DECLARE)
#undef DATAMOD_DECLARE
    // Second cursors on cdsMembers (CreateDictionaries) and on cdsHQI (its opening).
    trv::DataSet *cdsIncoming = nullptr;
    trv::DataSet *cdsInsertData = nullptr;
    trv::DataSet *cdsTextDataSet = nullptr;

    // A table or in-memory dataset by component name, table or short name.
    trv::DataSet *DataSetByName(const QString &name) const;
    const datamod::TableDef *TableOf(const trv::DataSet *ds) const;
    const std::vector<trv::DataSet *> &TableDataSets() const { return m_tableSets; }

    // Makes cdsTextDataSet a second cursor on cdsHQI.
    void MakeTextDataSet();

    // An empty cursor on the table of `table` (a table dataset of this
    // instance): its fields, key and provider, and its handlers for new
    // rows, refused rows and stored changes (temporary keys, the update
    // counters). Rows appended to it reach the table with its apply without
    // the table's rows being read, which in a large project's line tables
    // are 100,000. `table` shows them once it reads the table again: meant
    // for a table that is not open. Throws for a dataset of no table.
    std::unique_ptr<trv::DataSet> InsertCursor(const trv::DataSet &table);

    // ---- shared state ----
    QString RetForm;
    QString PreviousRetForm;
    trv::DataSet *SelDataSet = nullptr;
    bool CreatingModule = false;
    bool ReadingOut = false;
    bool HoldBusProgramming = false;
    bool MembersOpenClose = false;
    bool MembersUpdated = false;
    QString TheCreatedMemberID;
    QString TheNewButton;

    std::shared_ptr<TUpdateCounters> Counters;
    // The fields of Counters under their usual names.
    int &CloudProjectUpdateNr = Counters->CloudProjectUpdateNr;
    int &UpdateNr = Counters->UpdateNr;
    int &UpdateNrModules = Counters->UpdateNrModules;
    int &UpdateNrUpNP = Counters->UpdateNrUpNP;
    int &UpdateNrMT = Counters->UpdateNrMT;
    int &UpdateNrBuilding = Counters->UpdateNrBuilding;
    int &UpdateNrProject = Counters->UpdateNrProject;
    bool &BackupReadyForVLT = Counters->BackupReadyForVLT;

    QHash<QString, QString> Dict_Name;
    QHash<QString, QString> Dict_GroupAddresToName;
    QHash<QString, QString> Dict_GroupAddresToMemberID;
    QHash<QString, QString> Dict_GroupAddresToNameMemberID;
    QHash<QString, QString> di_ID2GrAdNm;
    Tdi_ID2GrAdNm_rec di_ID2GrAdNm_Res(const QString &AMemberID) const;

    QPointer<QWidget> rectTestButtons;
    std::function<void()> LedDataSetEventOn;
    std::function<void()> LedDataSetEventOff;

    // The switch-row clipboard: up to seven consecutive action rows.
    std::array<QString, 7> varActionID;
    std::array<int, 7> varFunction{};
    std::array<int, 7> varFlank{};
    std::array<int, 7> varDataAd{};
    std::array<int, 7> varDataGr{};
    std::array<QString, 7> varDataName;
    std::array<bool, 7> varOn_Off{};

    // ---- hooks that higher subsystems register ----
    static TModuleWriters &ModuleWriters();
    // Shows the app designer's "Update Ready!!" when its frame exists.
    static inline std::function<void()> OnMTUpdateReady;
    // True while the home-server connection is up (the project-wide save
    // also runs then without a project folder).
    static inline std::function<bool()> HGWConnected;

    // The process-wide counter of temporary keys for new rows (-1, -2 ...).
    static int NextTempKey();

    // ---- sun times ----
    // Refills cdsSunTime for the place, one row per day from 2020-01-01 to
    // the end of the year five years from now.
    void SetSunLocation(const datamod::SunLocation &where);
    const datamod::SunLocation &SunLocation() const;
    // cdsSunTime, filled. The data module reckons the table on a worker
    // thread while the window is built; the first reader takes it over (and
    // waits for the rest of the reckoning if it comes early).
    trv::DataSet *SunTimes();

    // ---- services ----
    // Rebuilds the five dictionaries from MEMBERS as stored (through a
    // private instance) and the members' second cursors. Where two members
    // share a key (a group and address, or an id), the one with the lower
    // row key is in the dictionary.
    void CreateDictionaries();
    // Makes cdsIncoming and cdsInsertData anew on the rows of cdsMembers (no
    // filter, index or master link); done by CreateDictionaries and by every
    // open of cdsMembers, so that they never stay on the rows of a closed
    // table. Readers take the pointers afresh each time.
    void MakeMemberCursors();
    // Brings the dictionaries in step with the rows an apply of cdsMembers
    // (this instance's, or a private instance's on the same project) stored
    // (its lastApplied), with the same contents a full rebuild would give.
    // Rebuilds in full when they were never built, and on a home server,
    // whose members others may change too.
    void UpdateDictionaries(const trv::DataSet &members);
    // Appends a button and its four action rows, stored together (a part of
    // the caller's TStoreTogether group when one is open); the new button is
    // current at the end. False, logged, when they were not all stored:
    // then none of them is. Rows is not used.
    bool CreateButtonNActions(trv::DataSet *ActDataSet, trv::DataSet *ButDataSet, int Rows);
    // Tells the user that the project's disk is full and that what (the
    // tables of the change) was not stored; once per action of the user.
    void TellDiskFull(const QString &what);
    // Tells the user that the database refused a row of a group of writes
    // and that nothing of what (its tables) was stored, in words to act on;
    // the database's own text goes to the error log.
    void TellRefused(const QString &what, const QString &databaseText);

    // Applies the dataset's pending changes (ApplyUpdates(0)) and returns the
    // number of rows the database refused. An apply that stores nothing (every
    // row refused) moves no counter and makes no backup due.
    static int ApplyUpdates(trv::DataSet &ds);
    // The offline queue's writer of cdsToSync (ToSyncWriter.h), made at its
    // first use; nullptr on a private instance.
    TToSyncWriter *ToSyncWriter();

    // ---- member services ----
    // The highest bus address a member is created at: 253 and 254 are kept
    // for group control (254 is a dimmer group's "Groepssturing Dim").
    static constexpr int LastMemberAddress = 252;
    // Shows a progress text on the splash screen when it exists; the shell
    // registers it (CreateDictionaries reports through it).
    static inline std::function<void(const QString &)> SplashText;
    // Draws the random numbers of new member ids (0 .. 2147483646); tests
    // replace it.
    static inline std::function<quint32()> MemberIdDraw;
    // A new MEMBERID: a random number's text, with a second one appended
    // when the first is taken.
    QString GenerateMemberID();
    // Append a member through a second cursor (temporary key, no other
    // handler): the row reaches the database with the next apply of
    // cdsMembers. Return the new id; empty (logged) on failure.
    QString CreateANewVirtM(const QString &TheName, bool OpenClosen, int TheGroup);
    QString CreateANewMember(const QString &AName, const QString &AVersion, int AMemberType, int AGroup,
                             int AAddress);
    // The first address from 1 to LastMemberAddress free in the group; 0 when none.
    int SearchNextAddress(int InGroup);
    // Of the current member of cdsMembers.
    int GetFactoryAddress();
    int GetVersionNr();
    // The one-line description of the current row of SelDataSet.
    QString DisplayDetailTexts(bool Funct, bool Flank);
    // Whether SelDataSet has rows (true when there is none to check); fires
    // LedDataSetEventOff / LedDataSetEventOn.
    bool IsDataSetComplete();
    // Fills the empty preset texts of the project row.
    void CheckPresetTexts();
    // Empties the current row of SelDataSet and posts it.
    void ClearSmartDataLine();
    // Recomputes MEMBERTYPE of every member from its VERSION.
    void SetMemberTypes();
    // Unlinks the current member from its screen (and a shutter pair from
    // its relay output).
    bool RemoveRolConnectionData();
    // The relays of the four-relay modules (SWQ 32, RFJ 323, PW2 321, PW4
    // 322): paired into a shutter they keep their type, and the parameter
    // bit of their box position (BOXNR 1 to 4) marks the shutter.
    static bool IsRelayModuleType(int memberType);
    // The field of the bit that marks a relay member as a shutter: PARAM4
    // for a single relay (SWC), "PARAM" + BOXNR for a relay-module member
    // (PARAM1 when BOXNR is not 1 to 4).
    static QString ShutterParamName(int memberType, int boxNr);
    // PARAM1..8 from the bits of ParamLn1, PARAM9..16 from ParamLn2.
    void CalculateParameters(int ParamLn1, int ParamLn2);
    // The switch-row clipboard: the first 4 to 7 rows of SelDataSet.
    void CopyASwitchLine(int NOfLines);
    void PasteSwitchLines(int NOfLines);
    // Rebuilds cdsLoopList from the relay (line 42) and legacy logic (65) tables.
    void FindLoops();
    // Recomputes BUS_LOAD and completes BUS_PWR of every member.
    void UpdateBusLoad();
    // Makes the day's file the open one of cdsBusMonitor or
    // cdsIClientDataMonitor (DayFile.h): a new day's file is made, a file
    // cut off half-way is mended, one that cannot be read is moved aside,
    // never written over. The dataset holds only the rows not written yet.
    bool OpenLocalDataSet(trv::DataSet *TheDataSet);
    // Hands the dataset's rows to its day file's writer and empties it; false
    // (the rows kept for the next try) when they could not be taken. With
    // `wait`, or while rows of a failed write wait, it returns once they are
    // written, and whether they are.
    bool SaveLocalDataSet(trv::DataSet *TheDataSet, bool wait = false);
    // Whether rows of a failed write wait for the next save.
    bool LocalDataSetWaiting(trv::DataSet *TheDataSet);
    // The rows of the day so far: in the file and not written yet.
    int LocalDataSetRows(trv::DataSet *TheDataSet);

    // ---- group-control pseudo-members ----
    // Add the missing pseudo-members of a dimmer group (219..229, 254), or
    // of a legacy dimmer group (2..31, only where a legacy dimmer of type
    // 219 sits at address 1); remove them when no such dimmer is left.
    void CreateGlw1KAddMembers(int Grp);
    void CreateOrtelDimAddMembers(int Grp);
    // The name of a legacy dimmer group's address 2 to 31 ("Record",
    // "Alles uit", "Sfeer1 Dim" ..., "Gereserveerd" for the free ones).
    static QString OrtelDimName(int address);
    void DeleteGlw1KAddMembers(int Grp);
    void DeleteOrtelAddMembers(int Grp);

    // ---- handlers (bound from the registry) ----
    void cdsAfterPostOrDelete(trv::DataSet &ds);
    void cdsAfterApplyUpdates(trv::DataSet &ds);
    void cdsAfterBuildingApplyUpdates(trv::DataSet &ds);
    void cdsAfterProjectApplyUpdates(trv::DataSet &ds);
    void cdsAfterApplyMTUpdates(trv::DataSet &ds);
    void cdsAfterApplyUpNPUpdates(trv::DataSet &ds);
    void cdsMStateAfterApplyUpdates(trv::DataSet &) {}
    // False while an apply made through ApplyUpdates stored nothing.
    static bool StoredSomething(const trv::DataSet &ds);
    void cdsModuleAfterPost(trv::DataSet &ds, datamod::AfterPost hook);
    // The module writer of hook for the member's record nr.
    void programModule(datamod::AfterPost hook, const QString &memberId, int nr, const QString &where);
    void cdsAfterInsert(trv::DataSet &ds);
    void cdsFloorAfterInsert(trv::DataSet &ds);
    void cdsRoomAfterInsert(trv::DataSet &ds);
    void cdsMTExportChildAfterInsert(trv::DataSet &ds);
    void cdsMTActAfterInsert(trv::DataSet &ds, trv::DataSet *buttons);
    void cdsMTActBeforePost(trv::DataSet &ds);
    trv::ReconcileAction cdsReconcileError(trv::DataSet &ds, const trv::ReconcileError &e);
    trv::ReconcileAction cdsVersieReconcileError(trv::DataSet &ds, const trv::ReconcileError &e);
    void cdsAfterScroll(trv::DataSet &ds);
    void CalcFields(trv::DataSet &ds, datamod::CalcRule rule);
    void cdsReadBusMonitorCalcFields(trv::DataSet &ds);
    void cdsReadOutCalcFields(trv::DataSet &ds);

private:
    struct PrivateTag {};
    TDataModuleKVS(PrivateTag, std::shared_ptr<TUpdateCounters> counters);
    void build();
    void bindHandlers(trv::DataSet &ds, const datamod::TableDef &d);
    void linkMasters();
    void fillSunTimes();
    void openSunTimes(std::vector<std::vector<QVariant>> rows);

    bool m_private = false;
    trv::db::Database *m_db = nullptr;
    std::unique_ptr<trv::db::Database> m_ownDb;
    ProviderFactory m_providers;
    std::vector<std::unique_ptr<trv::DataSet>> m_owned;
    std::vector<trv::DataSet *> m_tableSets;
    QHash<QString, trv::DataSet *> m_byName;
    QHash<const trv::DataSet *, const datamod::TableDef *> m_tableOf;
    std::unique_ptr<trv::DataSet> m_incoming, m_insertData, m_textDataSet;
    std::unique_ptr<datamod::SunLocation> m_sun;
    std::future<std::vector<std::vector<QVariant>>> m_sunRows;
    std::unique_ptr<TDayFile> m_busMonitorDay, m_clientDataDay;
    TDayFile *dayFileOf(const trv::DataSet &ds);

    // The members the dictionaries were built from, by row key, and the row
    // keys under each group;address and each member id (first = lowest), so
    // an apply updates only what its rows touch.
    struct DictMember {
        QString id, group, address, name;
    };
    std::map<qint64, DictMember> m_dictRows;
    QHash<QString, std::set<qint64>> m_dictByPlace, m_dictById;
    bool m_dictBuilt = false;
    // The calculated target fields' split dictionary entries (CalcContext).
    QHash<QString, datamod::TargetInfo> m_targets;
    void dictAdd(qint64 key, DictMember m);
    void dictRemove(qint64 key);
    void dictRefreshPlace(const QString &place);
    void dictRefreshId(const QString &id);

    // Set from telling the user that the disk is full until the window
    // thread is idle again: one message per action, not one per row.
    bool m_diskFullTold = false;

    // Last, so it is gone (drained) before the datasets it settles rows in.
    std::unique_ptr<TToSyncWriter> m_toSyncWriter;
};

// What one action of the user stores reaches the project database in one
// transaction of the instance's connection, committed when the scope ends
// (or at Commit): one wait for the disk instead of one per table and row,
// and the group whole or not at all. When a row of it is refused (its apply
// fails), when the writes are given up (Fail) or when the commit fails,
// nothing of it is stored: the transaction is rolled back, the open tables
// it wrote drop what they still hold pending and read their rows again, so
// that they show what the database holds (the members' dictionaries too),
// each on the row that was current when that row is still there; the
// failure is logged and Commit returns false. Inside a group that is open
// already (whose owner commits) a scope adds nothing of its own, but its
// refused rows and its Fail undo the whole group as well, and its Commit
// says whether its own part went well. Without a local connection it only
// tells refused rows. Window thread, like the connection.
class TStoreTogether {
public:
    // What a row the database refuses does to the group: it undoes the
    // whole group, or (for a group whose rows are worth having without it,
    // told and tried again with the table's next save) it stays pending in
    // its table and the others are stored. A full disk undoes the group
    // either way.
    enum class TRefusedRow { UndoesTheGroup, StaysPending };
    explicit TStoreTogether(TDataModuleKVS &dm, TRefusedRow refused = TRefusedRow::UndoesTheGroup);
    ~TStoreTogether();
    TStoreTogether(const TStoreTogether &) = delete;
    TStoreTogether &operator=(const TStoreTogether &) = delete;

    // The writes did not all happen (a step threw or gave up halfway): the
    // group is not to be stored. A scope left by an exception fails too.
    void Fail();
    // A row that the database refused while a group of dm's connection is
    // open: the group notes it (and tells the user once, at its end, when
    // nothing of it is stored). False when no such group is open.
    static bool NoteRefusal(const TDataModuleKVS &dm, const trv::DataSet &ds, const trv::ReconcileError &e);
    // What must wait until a group of dm's connection is stored (a module
    // writer reads what the database holds): run after its commit, dropped
    // when nothing of it is stored. False when no such group is open.
    static bool AfterCommit(const TDataModuleKVS &dm, std::function<void()> step);
    // Commits now; false when a row was refused, the group failed or the
    // commit failed (then as described above). Later calls return the first
    // one's answer.
    bool Commit();

private:
    // Reads the tables the group wrote again; returns their names.
    QStringList undo();

    TDataModuleKVS &m_dm;
    trv::db::Database *m_db = nullptr; // set while this scope's transaction is open
    TStoreTogether *m_outer = nullptr;  // the group this scope is a part of
    TStoreTogether *m_before = nullptr; // the group open (elsewhere) when this one began
    bool m_done = false;
    bool m_ok = true;
    bool m_failed = false;
    QString m_database;
    quint64 m_refusedBefore = 0;
    int m_uncaught = 0; // exceptions in flight when the scope began
    // The first refusal of the group, told when nothing of it is stored.
    QString m_refusal;
    bool m_diskFull = false;
    std::vector<std::function<void()>> m_afterCommit;
    QStringList m_refusedTables; // of the rows the group's tables refused
    TRefusedRow m_refusedRow = TRefusedRow::UndoesTheGroup;
    // The table datasets' applies when the transaction began.
    std::vector<std::pair<trv::DataSet *, quint64>> m_writesBefore;
    // The changes then pending in them (refused rows waiting for a save).
    std::vector<std::pair<trv::DataSet *, std::vector<trv::UpdateRecord>>> m_pendingBefore;
};

// The shared instance, created at program start.
inline TDataModuleKVS *DataModuleKVS = nullptr;

// The shared instance's member table, or null before there is one.
inline trv::DataSet *SharedMembers()
{
    return DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
}

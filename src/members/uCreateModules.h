#pragma once
// The default rows of a new member: one routine per member type appends the
// type's action lines, numbered as the module numbers its memory lines, and
// for some types the rows of side tables (colours, scenes, settings,
// presets, codes) or a few preset data-word lines.
//
// The layouts are data (createmodules::Routines()), one writer appends any
// of them; the routine names below stay the callable entry points.
//
// Window thread, on the shared data module (DataModuleKVS). The caller
// positions cdsMembers on the member first, so that the action tables show
// its rows. A creating routine does not look at the rows that exist: it is
// called for a member without rows in that table; the extension routines
// append only the lines the member lacks. Failures are logged, never raised.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

void CreateSWCDataSet(const QString &MemberID);
void CreateGLW1KDataSet(const QString &MemberID);
void CreatePQNDataSet(const QString &MemberID);
void ExtendPQNDataSet(const QString &MemberID);
void CreateMVDDataSet(const QString &MemberID);
void CreateAKQDataSet(const QString &MemberID);
void CreateQTHDataSet(const QString &MemberID);
void CreateQPTDataSet(const QString &MemberID);
void CreateQPMDataSet(const QString &MemberID);
void CreatePHQDataSet(const QString &MemberID);
void CreateRTCDataSet(const QString &MemberID);
void CreateANQDataSet(const QString &MemberID);
void ExtendANQDataSet(const QString &MemberID);
void CreateVSNDataSet(const QString &MemberID);
void CreateDMXDataSet(const QString &MemberID);
void CreateQSXDataSet(const QString &MemberID);
void CreateCJ8DataSet(const QString &MemberID);
void CreateHQIDataSet(const QString &MemberID);
void CreateHCQDataSet(const QString &MemberID);
void CreateSWQDataSet(const QString &MemberID);
void CreateAN10VDataSet(const QString &MemberID);
void CreateHVQDataSet(const QString &MemberID);
void CreateAQPDataSet(const QString &MemberID);
void CreateRGBWDataSet(const QString &MemberID);
void CreateEIDDataSet(const QString &MemberID);
void CreateInOldDataSet(const QString &MemberID);
void CreateOldRC5DataSet(const QString &MemberID);
void CreateOldLogicDataSet(const QString &MemberID);
void CreateOldDimDataSet(const QString &MemberID);

namespace createmodules {

enum class TRoutine {
    None, SWC, GLW1K, PQN, ExtendPQN, MVD, AKQ, QTH, QPT, QPM, PHQ, RTC, ANQ, VSN, DMX, QSX, CJ8, HQI,
    HCQ, SWQ, AN10V, HVQ, AQP, RGBW, EID, InOld, OldRC5, OldLogic, OldDim,
};

// What a row of a run holds besides MEMBERID and ACTIONNR.
enum class TCells {
    F0O0,    // FUNCTION 0, ON_OFF 0
    O0,      // ON_OFF 0, FUNCTION left empty
    Nothing, // neither
};

// A run of action lines. Without switch and register: one line per number
// from `first` to `last`. As a grid: for each switch s of [first, last] and,
// within it, each register r of [regFirst, regLast], the line
// base + sStride * (s - first) + rStride * (r - regFirst). Fixed: every line
// of [first, last] with the same switch and register.
struct TRowRun {
    enum Kind { Lines, Grid, Fixed } kind = Lines;
    int first = 0, last = 0;
    int regFirst = 0, regLast = 0;
    int base = 0, sStride = 0, rStride = 0;
    int fixedSwitch = 0, fixedRegister = 0;
    TCells cells = TCells::F0O0;
    bool clockFields = false; // MIN, HRS, DOW, DAY, MON 0
};

// Values that replace a line's defaults (data-word lines).
struct TLineValues {
    int actionNr = 0;
    QList<QPair<QString, QVariant>> values;
};

// The rows of a side table appended after the action lines.
struct TSideRows {
    QString table;
    QList<QList<QPair<QString, QVariant>>> rows;
    enum Finish {
        Save,            // applied and read again
        ApplyClose,      // applied, table closed
        ApplyCloseOpen,  // applied, table closed and opened again
    } finish = Save;
    // Fills the rows just made (the factory values of an RGBW member).
    void (*filler)(const QString &MemberID) = nullptr;
};

struct TRoutineDef {
    TRoutine id = TRoutine::None;
    QString name;   // the routine's name, for the log
    QString table;  // action table (short name), empty for none
    QList<TRowRun> runs;
    QList<TLineValues> lines;
    QList<TSideRows> sides;
    // Holds TDataModuleKVS::CreatingModule from start to end, so that the
    // tables' after-post hooks neither apply nor program the module.
    bool holdsCreatingModule = false;
    // Runs after this one with the same member.
    TRoutine then = TRoutine::None;
    // Appends only the lines the member does not hold yet: an extension may
    // meet a member that already has some or all of its lines.
    bool onlyMissing = false;
};

const QList<TRoutineDef> &Routines();
const TRoutineDef *FindRoutine(TRoutine id);

// Appends the routine's rows for the member and saves each table. False
// when a row could not be written or stored (logged, with the routine's
// name and the member); the rows stored so far stay.
bool CreateDefaultRows(TRoutine id, const QString &MemberID);
// ExtendANQDataSet with a result: false after a failure.
bool ExtendANQ(const QString &MemberID);

} // namespace createmodules

#pragma once
// Carries the logic of one relay host to another: the AND function, the OR
// function or the step machine ("Loop") of a host is copied into a
// clipboard and pasted into the same kind of logic of an SWC host; lines of
// a legacy Vintrelais host ("P_1") are converted to the SWC layout on the
// way. After a move the logic is removed from the source. A Vintrelais
// member's whole logic can be carried at once, for replacing that module by
// an SWC module.
//
//   TMoveLogic::CopyVintAnd(source);
//   if (TMoveLogic::PasteVintToSWCAnd(target))   // false: refused, nothing touched
//       TMoveLogic::RemoveAnd(source);
//
// Every operation works on the shared data module (cdsMembers, cdsSWC,
// cdsOldLogic, SelDataSet) and writes through dmBusConnection; each written
// line is posted at once. The clipboard is state of this unit: it lives
// until the program ends or FreeClipboard. Two independent sets of lines,
// one filled by copies from Vintrelais hosts, one by copies from SWC hosts.
//
// Window thread only; no lock.
#include <QList>
#include <QString>
#include <QStringList>

namespace trv {
class DataSet;
}

class TMoveLogic {
public:
    TMoveLogic() = delete;

    // ---- copies --------------------------------------------------------------
    // The whole logic of a Vintrelais member (all its lines), ClipType kept.
    static void CopyVintLogica(const QString &MemberID);
    static void CopyVintAnd(const QString &MemberID);
    static void CopyVintOr(const QString &MemberID);
    static void CopyVintLoop(const QString &MemberID);
    static void CopySWCAnd(const QString &MemberID);
    static void CopySWCOr(const QString &MemberID);
    static void CopySWCLoop(const QString &MemberID);

    // ---- pastes into an SWC host -------------------------------------------
    // True when the lines were written and programmed. A paste that does not
    // fit (another kind than the last copy, a target that is not an SWC
    // host, a clipboard without the kind's lines, a target without the
    // block's lines) shows "Bron kan hier niet gekopieerd worden" and leaves
    // the target as it was: flag, name and lines. An exception is logged
    // under the operation's name and gives false; lines written before it
    // stay written.
    static bool PasteSWCToSWCAnd(const QString &MemberID);
    static bool PasteSWCToSWCOr(const QString &MemberID);
    static bool PasteSWCToSWCLoop(const QString &MemberID);
    static bool PasteVintToSWCAnd(const QString &MemberID);
    static bool PasteVintToSWCOr(const QString &MemberID);
    static bool PasteVintToSWCLoop(const QString &MemberID);
    // The whole Vintrelais set (from CopyVintLogica) into lines 14 to 122;
    // no activation flag is changed.
    static bool PasteVintToSWCLogica(const QString &MemberID);

    // ---- removing from the source -------------------------------------------
    // Clears the kind's lines (each sent empty to the module), its name and
    // its activation flag. A member that is neither an SWC nor a Vintrelais
    // host keeps everything (logged). False when nothing was removed.
    static bool RemoveAnd(const QString &MemberID);
    static bool RemoveOr(const QString &MemberID);
    static bool RemoveLoop(const QString &MemberID);

    // ---- the clipboard --------------------------------------------------------
    // One list set: entry 0 is the header (source MEMBERID in ActionIDs and
    // Functions, empty texts in the others); entry i the i-th copied line.
    struct TLineSet {
        QStringList ActionIDs, Functions, DataNames, DataAds, DataGrs;
        int size() const { return int(ActionIDs.size()); }
    };
    static QString ClipType();   // "And", "Or", "Loop" or ""
    static QString ClipSource(); // "P_1", "SWC", or the prefix of the last target
    static QString ClipAndText();
    static QString ClipOrText();
    static QString ClipCyclusText();
    // What a paste that does not fit shows (also the upgrade screen's, for
    // a target that cannot take the copied logic).
    static QString RefusedText();
    // Null before the first copy from its kind of host (or after FreeClipboard).
    static const TLineSet *VintLines();
    static const TLineSet *SWCLines();
    // Frees both sets and empties the texts (the wizard's end).
    static void FreeClipboard();

    // ---- the mappings as data --------------------------------------------------
    enum class TPaste { SWCToSWCAnd, SWCToSWCOr, SWCToSWCLoop, VintToSWCAnd, VintToSWCOr, VintToSWCLoop, VintToSWCLogica };
    // How one target line is written from its clipboard entry.
    enum class TWrite {
        Clear,         // no entry: the line is emptied and sent empty
        Whole,         // ACTIONID, FUNCTION, DATANAME, DATAAD, DATAGR from the entry
        Condition,     // ACTIONID; FUNCTION 48; DATANAME, DATAAD, DATAGR from the entry
        ConditionBare, // ACTIONID; FUNCTION 48; the line's data fields stay
        Action,        // ACTIONID, FUNCTION from the entry; the line's data fields stay
        Start,         // ACTIONID; FUNCTION 48; DATANAME, DATAAD from the entry
        StartWhole,    // as Start, and DATAGR from the entry
        Step,          // ACTIONID, DATANAME, DATAAD; FUNCTION, DATAGR by the wait-step rule
    };
    // Target lines firstLine..lastLine take entries firstEntry.. in order
    // (firstEntry 0 for TWrite::Clear).
    struct TMapRow {
        int firstLine, lastLine, firstEntry;
        TWrite write;
    };
    static const QList<TMapRow> &Mapping(TPaste p);

    // The fields a Vintrelais step line gets on an SWC host. A wait step
    // (FUNCTION 224 with DATAGR 8 or 9, or an ACTIONID "PAUZE8"/"PAUZE9" +
    // count) becomes the SWC wait "PAUZE1"/"PAUZE2" + count with FUNCTION 0,
    // DATAGR 1 or 2 and the count in DATAAD, so it is programmed as (count,
    // 1) or (count, 2). Another 224 keeps the target line's FUNCTION and
    // DATAGR (keep = true); any other entry gives them from the entry.
    struct TStepFields {
        QString ActionID;
        int Function = 0, DataGr = 0, DataAd = 0;
        bool keep = false;
    };
    static TStepFields StepOnSWC(const QString &actionId, const QString &function, const QString &dataAd,
                                 const QString &dataGr);
};

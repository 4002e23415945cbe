/*
 * Carries the And, Or and step logic of one relay member to another through an in-memory
 * clipboard, and removes such logic again. A copy moves the shared members dataset to the source,
 * limits its line table to the wanted block and reads the rows into a line set. A paste first
 * checks host, kind, size and target lines, then writes the member fields, fills the lines as the
 * mapping table says and programs them over the bus. P1 and SWC sources each have their own line
 * set, but share the clipboard type, source and texts, so a paste depends on the latest copy.
 */
#include "actions/uMoveLogic.h"

#include "actions/LogicBlocks.h"
#include "actions/MemberFamily.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/SharedCursors.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"

#include <QSet>
#include <functional>
#include <memory>

namespace {

// ---- the clipboard ----------------------------------------------------------
QString gClipType, gClipSource, gClipAndText, gClipOrText, gClipCyclusText;
// Both sets are null until the first copy from their kind of host. Later copies refill the same
// object, so a pointer from VintLines or SWCLines stays valid but shows new contents, until
// FreeClipboard destroys it.
std::unique_ptr<TMoveLogic::TLineSet> gVint, gSWC;
// What each set holds: "And", "Or", "Loop", or "Logica" (a Vintrelais
// member's whole logic). A paste takes only the set of its own kind.
QString gVintKind, gSWCKind;

// Marks a line set that holds a whole logic. It is stored in gVintKind but not in gClipType, which
// keeps the kind of the last single-block copy.
const QString kLogica = QStringLiteral("Logica");
// The whole-logic paste writes SWC lines 14 to 122.
const QString kLogicaFilter = QStringLiteral("(ActionNr>=14 and ActionNr<=19) or (ActionNr>=26 and ActionNr<=33)or"
                                             "(ActionNr>=20 and ActionNr<=25) or (ActionNr>=34 and ActionNr<=41)or"
                                             "(ActionNr>=42 and ActionNr<=122)");

// These names double as clipboard tags: a copy stores one and a paste compares it. They have to
// stay equal to the literals the CopyVint functions pass, where Step is called "Loop".
QString kindName(logic::TFunction f)
{
    switch (f) {
    case logic::TFunction::And: return QStringLiteral("And");
    case logic::TFunction::Or: return QStringLiteral("Or");
    case logic::TFunction::Step: return QStringLiteral("Loop");
    }
    return QString();
}

// The member field that holds the name of this kind of logic. takeTexts reads the same three
// fields, so a change here has to be made there too.
QString nameField(logic::TFunction f)
{
    switch (f) {
    case logic::TFunction::And: return QStringLiteral("ANDTEXT");
    case logic::TFunction::Or: return QStringLiteral("ORTEXT");
    case logic::TFunction::Step: return QStringLiteral("CYCLUSTEXT");
    }
    return QString();
}

// The copied name that belongs to the field from nameField. All three names are taken at each
// copy, but a single-kind paste writes just the one picked here.
QString clipText(logic::TFunction f)
{
    switch (f) {
    case logic::TFunction::And: return gClipAndText;
    case logic::TFunction::Or: return gClipOrText;
    case logic::TFunction::Step: return gClipCyclusText;
    }
    return QString();
}

// The host's activation flag of a kind of logic.
QString flagField(logic::TFunction f, logic::THost h)
{
    // Only the step machine's flag depends on the host: PARAM12 on P1, PARAM11 otherwise. And and
    // Or use PARAM9 and PARAM10 on both.
    switch (f) {
    case logic::TFunction::And: return QStringLiteral("PARAM9");
    case logic::TFunction::Or: return QStringLiteral("PARAM10");
    case logic::TFunction::Step: return h == logic::THost::P1 ? QStringLiteral("PARAM12") : QStringLiteral("PARAM11");
    }
    return QString();
}

// Puts the members dataset (and with it the host's lines) on a member.
bool locateMember(const QString &id)
{
    return LocateMemberAnyFilter(id);
}

// The host's line table in line order, limited by filter ("" = all lines).
void limit(trv::DataSet *ds, bool swc, const QString &filter)
{
    // The index matters as much as the filter: readLines numbers its entries by row order, and
    // Mapping counts on that being line order. Filtering is off while the filter text changes, and
    // it stays off for an empty filter, which gives the whole table.
    ds->setIndexName(swc ? QStringLiteral("cdsSWCIndexAction") : QStringLiteral("cdsOldLogicIndexAction"));
    ds->setFiltered(false);
    ds->setFilter(filter);
    ds->setFiltered(!filter.isEmpty());
}

void readLines(TMoveLogic::TLineSet &s, trv::DataSet *ds, const QString &memberId)
{
    // Entry 0 is a header with the member's id, padded with empty strings so that the five lists
    // stay parallel. The first line is therefore entry 1, and a set of n lines has n + 1 entries.
    // An empty table still leaves the header, a size no mapping accepts.
    s = TMoveLogic::TLineSet();
    s.ActionIDs << memberId;
    s.Functions << memberId;
    s.DataNames << QString();
    s.DataAds << QString();
    s.DataGrs << QString();
    const int rows = ds->recordCount();
    ds->first();
    for (int i = 0; i < rows && !ds->eof(); ++i) {
        s.ActionIDs << ds->fieldByName(QStringLiteral("ACTIONID")).asString();
        s.Functions << ds->fieldByName(QStringLiteral("FUNCTION")).asString();
        s.DataNames << ds->fieldByName(QStringLiteral("DATANAME")).asString();
        s.DataAds << ds->fieldByName(QStringLiteral("DATAAD")).asString();
        s.DataGrs << ds->fieldByName(QStringLiteral("DATAGR")).asString();
        ds->next();
    }
}

void takeTexts()
{
    // Reads the current row of the shared members dataset, so locateMember must have succeeded
    // first. A copy of any one kind replaces all three texts.
    trv::DataSet *m = SharedMembers();
    gClipAndText = trv::currentText(m, QStringLiteral("ANDTEXT"));
    gClipOrText = trv::currentText(m, QStringLiteral("ORTEXT"));
    gClipCyclusText = trv::currentText(m, QStringLiteral("CYCLUSTEXT"));
}

// A copy from a Vintrelais host: a kind's block, or (kind "Logica") all lines.
void copyVint(const QString &kind, const QString &filter, const QString &memberId)
{
    trv::DataSet *ds = DataModuleKVS ? DataModuleKVS->cdsOldLogic : nullptr;
    if (!ds || !ds->active())
        return;
    try {
        // The type is set before the member is looked up, so a failed copy also blocks pasting the
        // older block. If And was copied and a copy of Or then fails, the type is "Or" while the
        // set still holds "And": an And paste fails on the type and an Or paste on the set. A
        // whole-logic copy leaves the type alone, and its paste does not test it.
        if (kind != kLogica)
            gClipType = kind;
        if (!locateMember(memberId)) {
            trv::logError(QStringLiteral("TMoveLogic.CopyOldLogicData"), QStringLiteral("member %1 not found").arg(memberId));
            return;
        }
        limit(ds, false, filter);
        gClipSource = QStringLiteral("P_1");
        takeTexts();
        if (!gVint)
            gVint = std::make_unique<TMoveLogic::TLineSet>();
        // The kind is empty while the set is being filled and is set again only after the last
        // row. If reading throws halfway, the partial set has no kind and no paste will take it.
        gVintKind.clear();
        readLines(*gVint, ds, memberId);
        gVintKind = kind;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMoveLogic.CopyOldLogicData"), e);
    }
}

void copySWC(logic::TFunction f, const QString &memberId)
{
    try {
        // Shares gClipType with the Vintrelais copies. After a Vintrelais And copy, an SWC Or copy
        // makes the type "Or", and the And set can no longer be pasted although it is still held.
        gClipType = kindName(f);
        if (!locateMember(memberId)) {
            trv::logError(QStringLiteral("TMoveLogic.CopySWCData"), QStringLiteral("member %1 not found").arg(memberId));
            return;
        }
        trv::DataSet *ds = DataModuleKVS->cdsSWC;
        // Unlike copyVint, which gives up when its table is closed, this opens the SWC table on
        // demand.
        if (!ds->active())
            TOpenDataSets::Open(QStringLiteral("SWC"));
        limit(ds, true, logic::BlockFilter(f, logic::THost::SWC));
        takeTexts();
        gClipSource = QStringLiteral("SWC");
        if (!gSWC)
            gSWC = std::make_unique<TMoveLogic::TLineSet>();
        // Emptied first and set after reading, for the same reason as in copyVint: a set cut short
        // by an exception must not match a paste.
        gSWCKind.clear();
        readLines(*gSWC, ds, memberId);
        gSWCKind = kindName(f);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMoveLogic.CopySWCData"), e);
    }
}

int entriesNeeded(const QList<TMoveLogic::TMapRow> &map)
{
    int n = 0;
    for (const auto &r : map)
        if (r.write != TMoveLogic::TWrite::Clear)
            n = std::max(n, r.firstEntry + r.lastLine - r.firstLine);
    return n;
}

// Every line the mapping writes is a row of the filtered line set.
bool hasAllLines(trv::DataSet *ds, const QList<TMoveLogic::TMapRow> &map)
{
    // Lines that are only cleared count as well, since paste has to locate those too. The walk
    // leaves the cursor moved, which does no harm because paste looks up each line by number
    // afterwards.
    QSet<int> present;
    const int rows = ds->recordCount();
    ds->first();
    for (int i = 0; i < rows && !ds->eof(); ++i) {
        present.insert(ds->fieldByName(QStringLiteral("ACTIONNR")).asInteger());
        ds->next();
    }
    for (const auto &r : map)
        for (int line = r.firstLine; line <= r.lastLine; ++line)
            if (!present.contains(line))
                return false;
    return true;
}

int num(const QString &t)
{
    // Empty or non-numeric text gives 0, as QString::toInt does on failure, so an unreadable field
    // is written as 0 and does not stop the paste.
    return t.trimmed().toInt();
}

void setInt(trv::DataSet *ds, const QString &field, int v)
{
    ds->fieldByName(field).setAsInteger(v);
}
void setText(trv::DataSet *ds, const QString &field, const QString &v)
{
    ds->fieldByName(field).setAsString(v);
}

// Writes entry e of the set into the current line as the mapping says.
void writeLine(trv::DataSet *ds, TMoveLogic::TWrite how, const TMoveLogic::TLineSet &s, int e)
{
    using W = TMoveLogic::TWrite;
    // Entry 0 is the header and never a line, so anything below 1 clears the target, as does an
    // entry past the end. An entry with an empty ACTIONID is an unused source line; clearing the
    // target keeps its old contents from surviving the paste.
    if (how == W::Clear || e < 1 || e >= s.size() || s.ActionIDs[e].isEmpty()) {
        dmBusConnection->ClearADataLine(false, true, false);
        return;
    }
    trv::writeRow(*ds, trv::RowWrite::Edit, [&] {
        // Written for each kind of line that is not cleared. The Step case overwrites it below
        // when a wait gets a new name.
        setText(ds, QStringLiteral("ACTIONID"), s.ActionIDs[e]);
        switch (how) {
        // Not reached, because Clear has returned above; it keeps the switch complete over the
        // enum.
        case W::Clear: break;
        case W::Whole:
            setInt(ds, QStringLiteral("FUNCTION"), num(s.Functions[e]));
            setText(ds, QStringLiteral("DATANAME"), s.DataNames[e]);
            setInt(ds, QStringLiteral("DATAAD"), num(s.DataAds[e]));
            setInt(ds, QStringLiteral("DATAGR"), num(s.DataGrs[e]));
            break;
        case W::Condition:
            // A condition gets FUNCTION 48 on the target whatever the source line held, while its
            // name, address and group are taken over.
            setInt(ds, QStringLiteral("FUNCTION"), 48);
            setText(ds, QStringLiteral("DATANAME"), s.DataNames[e]);
            setInt(ds, QStringLiteral("DATAAD"), num(s.DataAds[e]));
            setInt(ds, QStringLiteral("DATAGR"), num(s.DataGrs[e]));
            break;
        // Used by the whole-logic mapping: only ACTIONID and FUNCTION are written, and the line's
        // DATANAME, DATAAD and DATAGR are left as they are.
        case W::ConditionBare: setInt(ds, QStringLiteral("FUNCTION"), 48); break;
        // Keeps the source's own FUNCTION, but leaves name, address and group of the target line
        // untouched.
        case W::Action: setInt(ds, QStringLiteral("FUNCTION"), num(s.Functions[e])); break;
        case W::Start:
        case W::StartWhole:
            setInt(ds, QStringLiteral("FUNCTION"), 48);
            setText(ds, QStringLiteral("DATANAME"), s.DataNames[e]);
            setInt(ds, QStringLiteral("DATAAD"), num(s.DataAds[e]));
            // The single loop paste uses Start and leaves DATAGR alone; the whole-logic paste uses
            // StartWhole and writes it too.
            if (how == W::StartWhole)
                setInt(ds, QStringLiteral("DATAGR"), num(s.DataGrs[e]));
            break;
        case W::Step: {
            const auto f = TMoveLogic::StepOnSWC(s.ActionIDs[e], s.Functions[e], s.DataAds[e], s.DataGrs[e]);
            setText(ds, QStringLiteral("ACTIONID"), f.ActionID);
            setText(ds, QStringLiteral("DATANAME"), s.DataNames[e]);
            setInt(ds, QStringLiteral("DATAAD"), f.DataAd);
            // With keep set, FUNCTION and DATAGR stay as the target line had them, while ACTIONID,
            // DATANAME and DATAAD have already been written.
            if (!f.keep) {
                setInt(ds, QStringLiteral("FUNCTION"), f.Function);
                setInt(ds, QStringLiteral("DATAGR"), f.DataGr);
            }
            break;
        }
        }
        // Set on each line that receives an entry, whichever way it was written. Cleared lines
        // return before this point.
        setInt(ds, QStringLiteral("ON_OFF"), -1);
    });
}

// Programs every line of the current (filtered) line set into the member.
void programAllLines(trv::DataSet *ds)
{
    const int rows = ds->recordCount();
    ds->first();
    for (int i = 0; i < rows; ++i)
        dmBusConnection->ProgramALine(true);
}

bool writeMember(const std::function<void()> &fill)
{
    // Edits whatever member is current, so the caller must have located it. The result is always
    // true; a failure can reach the caller only as an exception, which is why paste and remove
    // call this inside their try blocks.
    trv::writeRow(*SharedMembers(), trv::RowWrite::Edit, fill);
    return true;
}

// The pastes: checks everything first; a paste that does not fit touches
// nothing. Then flag (single kinds) and names, then the lines, then
// programming.
bool paste(TMoveLogic::TPaste p, const char *op, const QString &memberId)
{
    using P = TMoveLogic::TPaste;
    const QString where = QStringLiteral("TMoveLogic.") + QLatin1String(op);
    // Chooses which line set is read. The kinds not listed here all come from a Vintrelais host.
    const bool vint = p != P::SWCToSWCAnd && p != P::SWCToSWCOr && p != P::SWCToSWCLoop;
    const bool whole = p == P::VintToSWCLogica;
    // For the whole logic f stays And but is not used: the kind, the filter and the member fields
    // each have their own branch for that case.
    logic::TFunction f = logic::TFunction::And;
    if (p == P::SWCToSWCOr || p == P::VintToSWCOr)
        f = logic::TFunction::Or;
    else if (p == P::SWCToSWCLoop || p == P::VintToSWCLoop)
        f = logic::TFunction::Step;
    const QList<TMoveLogic::TMapRow> &map = TMoveLogic::Mapping(p);
    try {
        if (!DataModuleKVS || !dmBusConnection) {
            trv::logError(where, QStringLiteral("no data module or bus link"));
            return false;
        }
        if (!locateMember(memberId)) {
            trv::logError(where, QStringLiteral("member %1 not found").arg(memberId));
            return false;
        }
        // Read after locateMember, since it comes from the current member row. It decides whether
        // the target is an SWC host, the only kind a paste accepts.
        const QString version = trv::currentText(SharedMembers(), QStringLiteral("VERSION"));
        const TMoveLogic::TLineSet *set = vint ? gVint.get() : gSWC.get();
        const QString setKind = vint ? gVintKind : gSWCKind;
        const QString kind = whole ? kLogica : kindName(f);
        // The set must exist, hold the right kind and have exactly the entries the mapping reads
        // plus the header: 8 for a Vintrelais And, 33 for its loop, 47 for the whole logic. A
        // larger set is refused as well, because its entries would not line up with the mapping.
        // The order of the tests matters, as set may be null.
        bool fits = logic::HostOf(version) == logic::THost::SWC && set && setKind == kind
                    && set->size() == entriesNeeded(map) + 1 && (whole || gClipType == kind);
        trv::DataSet *ds = nullptr;
        if (fits) {
            ds = DataModuleKVS->cdsSWC;
            if (!ds->active())
                TOpenDataSets::Open(QStringLiteral("SWC"));
            // The filter stays on for the rest of the paste, so locate and programAllLines below
            // work on just these lines. It is also what hasAllLines tests against.
            limit(ds, true, whole ? kLogicaFilter : logic::BlockFilter(f, logic::THost::SWC));
            fits = hasAllLines(ds, map);
        }
        // Runs before the refusal test, so after a refused single-kind paste ClipSource already
        // holds the first three characters of the target's VERSION. A whole-logic paste leaves it
        // alone.
        if (!whole)
            gClipSource = version.left(3);
        if (!fits) {
            trv::logError(where, QStringLiteral("%1 refused for %2 (%3)").arg(kind, memberId, version));
            trv::prompts().message(TMoveLogic::RefusedText());
            return false;
        }
        // The set is read from here on; a later copy cannot change it meanwhile
        // (window thread), but keep a copy to be plain about what is written.
        const TMoveLogic::TLineSet lines = *set;
        // A whole paste writes the three names and then sends the parameters, without setting an
        // activation flag. A single paste sets its flag, sends the parameters and writes the name
        // after that.
        if (whole) {
            writeMember([&] {
                setText(SharedMembers(), QStringLiteral("ANDTEXT"), gClipAndText);
                setText(SharedMembers(), QStringLiteral("ORTEXT"), gClipOrText);
                setText(SharedMembers(), QStringLiteral("CYCLUSTEXT"), gClipCyclusText);
            });
            dmBusConnection->SendParameters();
        } else {
            writeMember([&] { setInt(SharedMembers(), flagField(f, logic::THost::SWC), -1); });
            dmBusConnection->SendParameters();
            writeMember([&] { SharedMembers()->fieldByName(nameField(f)).setAsString(clipText(f)); });
        }
        DataModuleKVS->SelDataSet = ds;
        for (const auto &r : map)
            for (int line = r.firstLine; line <= r.lastLine; ++line) {
                if (!ds->locate(QStringLiteral("ACTIONNR"), {line}))
                    throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("line %1 is gone").arg(line));
                writeLine(ds, r.write, lines, r.write == TMoveLogic::TWrite::Clear ? 0 : r.firstEntry + line - r.firstLine);
            }
        // Programming starts only after all lines are written, so an exception while filling them
        // means none of them is sent by this step.
        programAllLines(ds);
        return true;
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

bool remove(logic::TFunction f, const char *op, const QString &memberId)
{
    const QString where = QStringLiteral("TMoveLogic.") + QLatin1String(op);
    if (!DataModuleKVS || !dmBusConnection)
        return false;
    // Must come first: the VERSION read, the name and the flag below all use the current member
    // row.
    if (!locateMember(memberId)) {
        trv::logError(where, QStringLiteral("No Locate in MoveLogic.") + QLatin1String(op));
        return false;
    }
    const QString version = trv::currentText(SharedMembers(), QStringLiteral("VERSION"));
    const logic::THost h = logic::HostOf(version);
    if (h == logic::THost::None) {
        // Only relay hosts carry these blocks; another member's lines are
        // something else altogether.
        trv::logError(where, QStringLiteral("%1 (%2) is no logic host, nothing removed").arg(memberId, version));
        return false;
    }
    trv::DataSet *ds = nullptr;
    try {
        // Only the name of this kind is emptied; the names of the other two kinds stay.
        writeMember([&] { SharedMembers()->fieldByName(nameField(f)).setAsString(QString()); });
        gClipSource = version.left(3);
        // Positions on the lines of this kind for this host, P1 or SWC. On null nothing further is
        // done, so the flag keeps its value and no line is cleared.
        ds = logic::TLogicLines::Select(f, h, where);
        if (!ds)
            return false;
        // The flag is switched off and sent before the lines are cleared, so the host is told
        // first that this logic is no longer active.
        writeMember([&] { setInt(SharedMembers(), flagField(f, h), 0); });
        dmBusConnection->SendParameters();
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
    try {
        // The row count is taken before the first line is cleared and bounds the loop together
        // with eof. A failure in this part returns false after the name and the flag have already
        // been changed.
        const int rows = ds->recordCount();
        ds->first();
        for (int i = 0; i < rows && !ds->eof(); ++i) {
            dmBusConnection->ClearADataLine(false, true, false);
            ds->next();
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("MoveLogic.RemoveVintSWCData"), e);
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------

void TMoveLogic::CopyVintLogica(const QString &MemberID) { copyVint(kLogica, QString(), MemberID); }
void TMoveLogic::CopyVintAnd(const QString &MemberID)
{
    // The three block copies pass the P1 layout, because the same kind of logic sits on other line
    // numbers there than on an SWC host.
    copyVint(QStringLiteral("And"), logic::BlockFilter(logic::TFunction::And, logic::THost::P1), MemberID);
}
void TMoveLogic::CopyVintOr(const QString &MemberID)
{
    copyVint(QStringLiteral("Or"), logic::BlockFilter(logic::TFunction::Or, logic::THost::P1), MemberID);
}
void TMoveLogic::CopyVintLoop(const QString &MemberID)
{
    copyVint(QStringLiteral("Loop"), logic::BlockFilter(logic::TFunction::Step, logic::THost::P1), MemberID);
}
// The SWC copies need only the kind; copySWC derives both the filter and the clipboard tag from
// it.
void TMoveLogic::CopySWCAnd(const QString &MemberID) { copySWC(logic::TFunction::And, MemberID); }
void TMoveLogic::CopySWCOr(const QString &MemberID) { copySWC(logic::TFunction::Or, MemberID); }
void TMoveLogic::CopySWCLoop(const QString &MemberID) { copySWC(logic::TFunction::Step, MemberID); }

// The name passed along is used only for the log, as "TMoveLogic." plus this text. What is pasted
// depends on the TPaste value alone.
bool TMoveLogic::PasteSWCToSWCAnd(const QString &MemberID) { return paste(TPaste::SWCToSWCAnd, "PasteSWCToSWCAnd", MemberID); }
bool TMoveLogic::PasteSWCToSWCOr(const QString &MemberID) { return paste(TPaste::SWCToSWCOr, "PasteSWCToSWCOr", MemberID); }
bool TMoveLogic::PasteSWCToSWCLoop(const QString &MemberID) { return paste(TPaste::SWCToSWCLoop, "PasteSWCToSWCLoop", MemberID); }
bool TMoveLogic::PasteVintToSWCAnd(const QString &MemberID) { return paste(TPaste::VintToSWCAnd, "PasteVintToSWCAnd", MemberID); }
bool TMoveLogic::PasteVintToSWCOr(const QString &MemberID) { return paste(TPaste::VintToSWCOr, "PasteVintToSWCOr", MemberID); }
bool TMoveLogic::PasteVintToSWCLoop(const QString &MemberID) { return paste(TPaste::VintToSWCLoop, "PasteVintToSWCLoop", MemberID); }
bool TMoveLogic::PasteVintToSWCLogica(const QString &MemberID) { return paste(TPaste::VintToSWCLogica, "PasteVintToSWCLogica", MemberID); }

// Removal works on P1 as well as SWC hosts, unlike the pastes, and does not use the copied lines.
bool TMoveLogic::RemoveAnd(const QString &MemberID) { return remove(logic::TFunction::And, "RemoveAnd", MemberID); }
bool TMoveLogic::RemoveOr(const QString &MemberID) { return remove(logic::TFunction::Or, "RemoveOr", MemberID); }
bool TMoveLogic::RemoveLoop(const QString &MemberID) { return remove(logic::TFunction::Step, "RemoveLoop", MemberID); }

QString TMoveLogic::ClipType() { return gClipType; }
QString TMoveLogic::ClipSource() { return gClipSource; }
QString TMoveLogic::ClipAndText() { return gClipAndText; }
QString TMoveLogic::ClipOrText() { return gClipOrText; }
QString TMoveLogic::ClipCyclusText() { return gClipCyclusText; }
QString TMoveLogic::RefusedText() { return QStringLiteral("Bron kan hier niet gekopieerd worden"); }
// Null before the first copy and after FreeClipboard, so callers have to test it. The set stays
// owned here.
const TMoveLogic::TLineSet *TMoveLogic::VintLines() { return gVint.get(); }
const TMoveLogic::TLineSet *TMoveLogic::SWCLines() { return gSWC.get(); }

void TMoveLogic::FreeClipboard()
{
    // Destroys both sets, so pointers obtained earlier from VintLines or SWCLines must not be used
    // any more. Each paste is refused after this until a new copy is made.
    gVint.reset();
    gSWC.reset();
    gVintKind.clear();
    gSWCKind.clear();
    gClipType.clear();
    gClipSource.clear();
    gClipAndText.clear();
    gClipOrText.clear();
    gClipCyclusText.clear();
}

// Each row reads: first target line, last target line, first source entry, way of writing. The
// entry counts up with the line, and Clear rows carry 0 because they have no source. The lists are
// static, so the returned reference stays valid.
const QList<TMoveLogic::TMapRow> &TMoveLogic::Mapping(TPaste p)
{
    using W = TWrite;
    // Line numbers stay between SWC hosts.
    static const QList<TMapRow> swcAnd{{14, 19, 1, W::Whole}, {26, 33, 7, W::Whole}};
    static const QList<TMapRow> swcOr{{20, 25, 1, W::Whole}, {34, 41, 7, W::Whole}};
    static const QList<TMapRow> swcLoop{{42, 122, 1, W::Whole}};
    // A Vintrelais function: five conditions and one action per outcome.
    static const QList<TMapRow> vintAnd{{14, 18, 1, W::Condition}, {19, 19, 0, W::Clear}, {26, 26, 6, W::Action},
                                        {27, 29, 0, W::Clear},     {30, 30, 7, W::Action}, {31, 33, 0, W::Clear}};
    static const QList<TMapRow> vintOr{{20, 24, 1, W::Condition}, {25, 25, 0, W::Clear}, {34, 34, 6, W::Action},
                                       {35, 37, 0, W::Clear},     {38, 38, 7, W::Action}, {39, 41, 0, W::Clear}};
    // A Vintrelais step machine: a start line and 31 steps.
    static const QList<TMapRow> vintLoop{{42, 42, 1, W::Start}, {43, 73, 2, W::Step}, {74, 122, 0, W::Clear}};
    // The whole logic, entries in Vintrelais line order 8-21, 65-96.
    static const QList<TMapRow> logica{
        {14, 18, 1, W::ConditionBare}, {19, 19, 0, W::Clear},  {20, 24, 8, W::ConditionBare}, {25, 25, 0, W::Clear},
        {26, 26, 6, W::Action},        {27, 29, 0, W::Clear},  {30, 30, 7, W::Action},        {31, 33, 0, W::Clear},
        {34, 34, 13, W::Action},       {35, 37, 0, W::Clear},  {38, 38, 14, W::Action},       {39, 41, 0, W::Clear},
        {42, 42, 15, W::StartWhole},   {43, 73, 16, W::Step},  {74, 122, 0, W::Clear}};
    switch (p) {
    case TPaste::SWCToSWCAnd: return swcAnd;
    case TPaste::SWCToSWCOr: return swcOr;
    case TPaste::SWCToSWCLoop: return swcLoop;
    case TPaste::VintToSWCAnd: return vintAnd;
    case TPaste::VintToSWCOr: return vintOr;
    case TPaste::VintToSWCLoop: return vintLoop;
    case TPaste::VintToSWCLogica: return logica;
    }
    // Reached only for a value outside the enum, as each TPaste has its own case above.
    return swcAnd;
}

TMoveLogic::TStepFields TMoveLogic::StepOnSWC(const QString &actionId, const QString &function, const QString &dataAd,
                                              const QString &dataGr)
{
    // Turns one Vintrelais step into the fields an SWC line needs. Only a FUNCTION of 224 is
    // translated; other steps are returned with their values unchanged.
    TStepFields out;
    out.ActionID = actionId;
    out.DataAd = num(dataAd);
    if (function.trimmed() != QLatin1String("224")) {
        out.Function = num(function);
        out.DataGr = num(dataGr);
        return out;
    }
    // A Vintrelais wait: seconds in group 8, minutes in group 9, named
    // "PAUZE8"/"PAUZE9" + count when the editor made it.
    int unit = 0, count = out.DataAd;
    // The name takes precedence over the group, and the count then comes from the name, not from
    // DATAAD. "PAUZE815" gives unit 1 and count 15. A bare "PAUZE9" has no digits left after the
    // prefix and gives count 0. The prefix is six characters long, so reading position 5 is within
    // the text.
    if (actionId.startsWith(QLatin1String("PAUZE8")) || actionId.startsWith(QLatin1String("PAUZE9"))) {
        unit = actionId.at(5) == QLatin1Char('8') ? 1 : 2;
        count = num(actionId.mid(6));
    } else if (dataGr.trimmed() == QLatin1String("8")) {
        unit = 1;
    } else if (dataGr.trimmed() == QLatin1String("9")) {
        unit = 2;
    }
    // A 224 step with neither a known name nor group 8 or 9 has no unit to translate. The caller
    // then leaves FUNCTION and DATAGR alone; DATAAD was already filled in above.
    if (!unit) {
        out.keep = true;
        return out;
    }
    // The unit digit changes from 8 or 9 to 1 or 2, and the group follows it. Group 9 with DATAAD
    // 5 and another name becomes "PAUZE25" with FUNCTION 0, group 2 and address 5.
    out.ActionID = QStringLiteral("PAUZE%1%2").arg(unit).arg(count);
    out.Function = 0;
    out.DataGr = unit;
    out.DataAd = count;
    return out;
}

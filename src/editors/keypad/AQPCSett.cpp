/*
 * Stores the code lines of a keypad in the database and programs them into the module as blocks of
 * two bytes. There are two routes. The SendCodeBlock methods work on the shared cdsAQPC and the
 * current member, so the caller must have put both on the right row first. The SetAQP methods take
 * a member id and work through cursors of their own; they save the row, and those that change the
 * code itself then send it to the named keypad. Both routes log a failure and return false, also
 * for a caught exception.
 */
#include "editors/keypad/AQPCSett.h"

#include "editors/keypad/CodeRows.h"
#include "editors/keypad/uEnDeCryptString.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"

#include <functional>
#include <memory>
#include <optional>

using trv::DataSet;

namespace {

const QString kSettClass = QStringLiteral("TAQPCSett.");

// The shared cdsAQPC on the row of line ActionNr, as the block writers
// need it; null (logged) when it is not there.
DataSet *currentCodeRow(int ActionNr, const QString &where)
{
    if (ActionNr < TAQPCSett::MasterCodeLine || ActionNr > TAQPCSett::LastCodeLine) {
        trv::logError(where, QStringLiteral("there is no code line %1").arg(ActionNr));
        return nullptr;
    }
    DataSet *ds = DataModuleKVS ? DataModuleKVS->cdsAQPC : nullptr;
    if (!ds || !ds->active() || ds->isEmpty()) {
        trv::logError(where, QStringLiteral("no code row for line %1").arg(ActionNr));
        return nullptr;
    }
    const int current = trv::currentInt(ds, QStringLiteral("ACTIONNR"), -1);
    // Without this comparison the content of one code line would be programmed into the slot of
    // another whenever the shared cursor stands elsewhere.
    if (current != ActionNr) {
        trv::logError(where, QStringLiteral("the current code row is line %1, not line %2").arg(current).arg(ActionNr));
        return nullptr;
    }
    return ds;
}

// Runs a block writer on the shared code row of line ActionNr; false when
// the row is not there or the writer throws (logged under the method).
bool withCodeRow(const char *method, int ActionNr, const std::function<bool(DataSet &, const QString &)> &step)
{
    const QString where = kSettClass + QLatin1String(method);
    try {
        DataSet *ds = currentCodeRow(ActionNr, where);
        // The step runs only with a row, so the writers can take the data set by reference without
        // testing it.
        return ds && step(*ds, where);
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

// One block's word into the slot of line ActionNr: to target when one is
// given, else to the shared current member.
bool sendBlock(const TBusMember *target, int ActionNr, int block, TBusWord word, const QString &where)
{
    if (!dmBusConnection) {
        trv::logError(where, QStringLiteral("no bus link"));
        return false;
    }
    const TCodeLocation at = TAQPCSett::GetCodeLocation(ActionNr);
    const int pos = at.Code_Pos + block;
    if (target)
        return dmBusConnection->SendProgramStep(*target, word.Lsb, word.Msb, pos, at.Code_Bank);
    return dmBusConnection->SendDataSetDetailActBank(word.Lsb, word.Msb, pos, at.Code_Bank);
}

// Block 0 of a plain code.
bool sendDigits(const TBusMember *target, int ActionNr, const QString &plain, const QString &where)
{
    if (!target) {
        if (!dmBusConnection) {
            trv::logError(where, QStringLiteral("no bus link"));
            return false;
        }
        const TCodeLocation at = TAQPCSett::GetCodeLocation(ActionNr);
        return dmBusConnection->ProgCode4D_AQP(plain, at.Code_Pos, at.Code_Bank);
    }
    // No link test is needed on this path: the byte conversion is called on the class, and
    // sendBlock tests the link itself.
    const TAQPCodeBytes b = ZavBusConnection::GetLSBMSBFromAQPCode(plain);
    return sendBlock(target, ActionNr, keypad::kDigitsBlock, TBusWord{std::uint8_t(b._LSB), std::uint8_t(b._MSB)}, where);
}

// The keypad a by-id operation names, from a cursor of its own on members.
std::optional<TBusMember> namedKeypad(TDataModuleKVS &dm, const QString &MemberID)
{
    if (!dm.cdsMembers->active() || MemberID.isEmpty())
        return std::nullopt;
    // The clone is moved instead of cdsMembers, so the member selected in the program stays the
    // current one.
    std::unique_ptr<DataSet> members = dm.cdsMembers->clone(true);
    if (!members->locate(QStringLiteral("MEMBERID"), {MemberID}))
        return std::nullopt;
    TBusMember m;
    m.MemberID = MemberID;
    m.Group = members->fieldByName(QStringLiteral("GROUP")).asInteger();
    m.Address = members->fieldByName(QStringLiteral("ADDRESS")).asInteger();
    m.MemberType = members->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
    m.Version = members->fieldByName(QStringLiteral("VERSION")).asString();
    return m;
}

// "Class.Method/member name line" for the reports of the by-id operations.
QString byIdWhere(const char *method, const QString &MemberID, const QString &Naam, int CodeNr)
{
    QString w = kSettClass + QLatin1String(method) + QLatin1Char('/') + MemberID;
    if (!Naam.isEmpty())
        w += QLatin1Char(' ') + Naam;
    return w + QStringLiteral(" line %1").arg(CodeNr);
}

} // namespace

bool TAQPCSett::IsCodeValid(const QString &CodeDigits)
{
    // An empty code passes, so SetAQPUserCode can store a line without digits; any other code must
    // have exactly four characters.
    if (CodeDigits.isEmpty())
        return true;
    if (CodeDigits.size() != 4)
        return false;
    for (QChar c : CodeDigits)
        if (QStringLiteral("0123456789#").contains(c))
            return true;
    return false;
}

TCodeLocation TAQPCSett::GetCodeLocation(int ActionNr)
{
    int bank = 4;
    if (ActionNr < 32)
        bank = 1;
    else if (ActionNr < 64)
        bank = 2;
    else if (ActionNr < 96)
        bank = 3;
    return TCodeLocation{8 * ActionNr - 256 * (bank - 1), bank};
}

bool TAQPCSett::SendCodeBlock0(int ActionNr)
{
    return withCodeRow("SendCodeBlock0", ActionNr, [&](DataSet &ds, const QString &where) {
        // The row holds the code enciphered. It must be deciphered before the check, because the
        // length rule applies to the digits as typed.
        const QString plain = TEnDeCryptString::DecodePWDEx(trv::currentText(&ds, QStringLiteral("CODEDIGITS")),
                                                            TEnDeCryptString::SecurityString());
        if (!IsCodeValid(plain)) {
            trv::logError(kSettClass + QStringLiteral("SendCodeBlock0.IsValid Fails for ActionNr"), QString::number(ActionNr));
            return false;
        }
        return sendDigits(nullptr, ActionNr, plain, where);
    });
}

bool TAQPCSett::SendCodeBlock1(int ActionNr)
{
    return withCodeRow("SendCodeBlock1", ActionNr, [&](DataSet &ds, const QString &where) {
        // The word is built from the row as it stands in the shared data set, so edits must be in
        // that row before the block is sent.
        return sendBlock(nullptr, ActionNr, keypad::kConditionBlock, keypad::ConditionWord(keypad::ReadCodeRow(ds)), where);
    });
}

// Unlike the other three block writers this one also changes the row: the flags are settled first,
// then written back and sent, so database and module get the same values.
bool TAQPCSett::SendCodeBlock2(int ActionNr)
{
    return withCodeRow("SendCodeBlock2", ActionNr, [&](DataSet &ds, const QString &where) {
        keypad::TCodeRow row = keypad::ReadCodeRow(ds);
        keypad::SettleFlags(row);
        // The keypad gets the settled flags even when the row cannot keep them.
        const bool saved = trv::tryWriteRow(&ds, where, trv::RowWrite::Edit, [&] { keypad::WriteFlags(ds, row); });
        const bool sent = sendBlock(nullptr, ActionNr, keypad::kFlagsBlock, keypad::FlagsWord(row), where);
        // Both results are taken before they are combined, so a failed write does not hold back
        // the sending, yet still makes the method return false.
        return saved && sent;
    });
}

bool TAQPCSett::SendCodeBlock3(int ActionNr)
{
    return withCodeRow("SendCodeBlock3", ActionNr, [&](DataSet &ds, const QString &where) {
        return sendBlock(nullptr, ActionNr, keypad::kTimeBlock, keypad::TimeWord(keypad::ReadCodeRow(ds)), where);
    });
}

// Changes the database only; nothing goes over the bus. The keypad is looked up just to refuse an
// id that no member has.
bool TAQPCSett::SetAQPUserName(const QString &MemberID, const QString &Naam, int CodeNr)
{
    const QString where = byIdWhere("SetAQPUserName", MemberID, Naam, CodeNr);
    try {
        TDataModuleKVS *dm = DataModuleKVS;
        if (!dm || !namedKeypad(*dm, MemberID)) {
            trv::logError(where, QStringLiteral("the keypad is not found"));
            return false;
        }
        if (!dm->cdsAQPC->active())
            TOpenDataSets::AQPCOpen();
        {
            // Every keypad's rows: a cursor without the link to the members.
            std::unique_ptr<DataSet> codes = dm->cdsAQPC->clone(true);
            // The cursor sees the rows of every keypad and line numbers repeat between them, so
            // both fields are needed to find the right row.
            if (!codes->locate(QStringLiteral("MemberID;ActionNr"), {MemberID, CodeNr})) {
                trv::logError(where, QStringLiteral("the code line is not found"));
                return false;
            }
            trv::writeRow(*codes, trv::RowWrite::Edit,
                          [&] { codes->fieldByName(QStringLiteral("CODENAME")).setAsString(Naam); });
        }
        return TOpenDataSets::AQPCSave(true);
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

bool TAQPCSett::SetAQPUserCode(TDataModuleKVS *dm, const QString &MemberID, const QString &Naam, const QString &Code,
                               int CodeNr)
{
    const QString where = byIdWhere("SetAQPUserCode", MemberID, Naam, CodeNr);
    try {
        if (!dm)
            dm = DataModuleKVS;
        if (!dm)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no data module"));
        // The code, the keypad and the enciphering are all checked before the first write, so a
        // refusal at any of these leaves the row as it was.
        if (!IsCodeValid(Code)) {
            trv::logError(where, QStringLiteral("the code is not four characters with a digit or #"));
            return false;
        }
        // The keypad that the row belongs to gets the code, whichever member
        // is current.
        const std::optional<TBusMember> keypad = namedKeypad(*dm, MemberID);
        if (!keypad) {
            trv::logError(kSettClass + QStringLiteral("SetAQPUserCode"), QStringLiteral("Keypad cannot be located before programming"));
            return false;
        }
        // Under the key every other code operation deciphers with.
        const QString enciphered = TEnDeCryptString::EncodePWDEx(Code, TEnDeCryptString::SecurityString(), 0, 5);
        // An empty result for a code that has digits means the enciphering failed. Storing it
        // would wipe the line's code in the database.
        if (enciphered.isEmpty() && !Code.isEmpty()) {
            trv::logError(where, QStringLiteral("the security string is no key; the code is not stored"));
            return false;
        }
        if (!dm->cdsAQPC->active())
            TOpenDataSets::OpenADataSet(dm->cdsAQPC);
        {
            std::unique_ptr<DataSet> codes = dm->cdsAQPC->clone(true);
            if (!codes->locate(QStringLiteral("MemberID;ActionNr"), {MemberID, CodeNr})) {
                trv::logError(where, QStringLiteral("the code line is not found"));
                return false;
            }
            // Code and name go into one edit, so the row does not get a new code under the old
            // name.
            trv::writeRow(*codes, trv::RowWrite::Edit, [&] {
                codes->fieldByName(QStringLiteral("CODEDIGITS")).setAsString(enciphered);
                codes->fieldByName(QStringLiteral("CODENAME")).setAsString(Naam);
            });
        }
        // The save comes before the bus: if it fails, the keypad keeps its old code. If the
        // sending fails afterwards, the method returns false although the new code is already
        // stored.
        if (!TOpenDataSets::SaveADataSet(dm->cdsAQPC, true))
            return false;
        return sendDigits(&*keypad, CodeNr, Code, where);
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

// Empties the line rather than removing it: the row stays and gets the cleared values, and all
// four blocks of its slot are overwritten in the keypad.
bool TAQPCSett::SetAQPDeleteCode(const QString &MemberID, int CodeNr)
{
    const QString where = byIdWhere("SetAQPDeleteCode", MemberID, QString(), CodeNr);
    try {
        TDataModuleKVS *dm = DataModuleKVS;
        const std::optional<TBusMember> keypad = dm ? namedKeypad(*dm, MemberID) : std::nullopt;
        if (!keypad) {
            trv::logError(where, QStringLiteral("the keypad is not found"));
            return false;
        }
        TOpenDataSets::AQPCOpen();
        // The cleared row, with the flags block 2 settles for a code without
        // condition.
        keypad::TCodeRow cleared;
        // The same record later fills both the row and the block words, so it has to be settled
        // before either is written.
        keypad::SettleFlags(cleared);
        {
            std::unique_ptr<DataSet> codes = dm->cdsAQPC->clone(true);
            // The filter limits the cursor to this keypad, which is why the search below needs the
            // line number alone.
            codes->setFilter(trv::filters::equals(QStringLiteral("MemberID"), MemberID));
            codes->setFiltered(true);
            if (!codes->locate(QStringLiteral("ActionNr"), {CodeNr})) {
                trv::logError(where, QStringLiteral("the code line is not found"));
                return false;
            }
            trv::writeRow(*codes, trv::RowWrite::Edit, [&] { keypad::WriteCodeRow(*codes, cleared); });
        }
        // Nothing is sent unless the cleared row is saved, so the keypad does not lose a code that
        // the database still holds.
        if (!TOpenDataSets::AQPCSave(true))
            return false;
        bool ok = sendDigits(&*keypad, CodeNr, QString(), where);
        // The &= evaluates its right side even when ok is already false, so one failed block does
        // not stop the rest. A false result can therefore mean a slot that is partly cleared, with
        // the database row already emptied.
        ok &= sendBlock(&*keypad, CodeNr, keypad::kConditionBlock, keypad::ConditionWord(cleared), where);
        ok &= sendBlock(&*keypad, CodeNr, keypad::kFlagsBlock, keypad::FlagsWord(cleared), where);
        ok &= sendBlock(&*keypad, CodeNr, keypad::kTimeBlock, keypad::TimeWord(cleared), where);
        return ok;
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

/*
 * Copies a code row between a dataset and a plain TCodeRow, and packs such a row into the
 * condition, flags and time words for the keypad. The writing functions only set fields; opening
 * the edit and posting are up to the caller. SettleFlags changes the struct alone, so it has to
 * run before WriteFlags and FlagsWord if the dataset and the keypad are to get the settled flags.
 */
#include "editors/keypad/CodeRows.h"

#include "platform/dataset/DataSet.h"

namespace keypad {

namespace {

int intOf(trv::DataSet &ds, const QString &name)
{
    // A missing field and a null one both read as 0.
    trv::Field *f = ds.findField(name);
    return f && !f->isNull() ? f->asInteger() : 0;
}

QString textOf(trv::DataSet &ds, const QString &name)
{
    trv::Field *f = ds.findField(name);
    return f ? f->asString() : QString();
}

// A flag is set exactly when its field holds -1.
bool flagOf(trv::DataSet &ds, const QString &name)
{
    return intOf(ds, name) == -1;
}

void set(trv::DataSet &ds, const QString &name, const QVariant &v)
{
    ds.fieldByName(name).setValue(v);
}

void setFlag(trv::DataSet &ds, const QString &name, bool on)
{
    set(ds, name, on ? -1 : 0);
}

std::uint8_t bit(bool on, int n)
{
    return on ? std::uint8_t(1u << n) : 0;
}

QString outputField(int i)
{
    return QStringLiteral("OUTPUT%1").arg(i + 1);
}

} // namespace

TCodeRow ReadCodeRow(trv::DataSet &ds)
{
    TCodeRow r;
    r.CodeName = textOf(ds, QStringLiteral("CODENAME"));
    r.CodeDigits = textOf(ds, QStringLiteral("CODEDIGITS"));
    r.ActionID = textOf(ds, QStringLiteral("ACTIONID"));
    r.Function = intOf(ds, QStringLiteral("FUNCTION"));
    r.On_Off = intOf(ds, QStringLiteral("ON_OFF"));
    // Aad and Agr are only read; WriteCodeRow does not write them back.
    r.Aad = intOf(ds, QStringLiteral("Aad"));
    r.Agr = intOf(ds, QStringLiteral("Agr"));
    for (int i = 0; i < 4; ++i)
        r.Output[size_t(i)] = flagOf(ds, outputField(i));
    r.SelfErase = flagOf(ds, QStringLiteral("SELFERASE"));
    r.SelfEraseVal = intOf(ds, QStringLiteral("SELFERASEVAL"));
    r.C_Active = flagOf(ds, QStringLiteral("C_ACTIVE"));
    r.C_Update = flagOf(ds, QStringLiteral("C_UPDATE"));
    r.C_Boot_Set = flagOf(ds, QStringLiteral("C_BOOT_SET"));
    r.C_Boot_Reset = flagOf(ds, QStringLiteral("C_BOOT_RESET"));
    return r;
}

void WriteFlags(trv::DataSet &ds, const TCodeRow &row)
{
    setFlag(ds, QStringLiteral("C_ACTIVE"), row.C_Active);
    setFlag(ds, QStringLiteral("C_UPDATE"), row.C_Update);
    setFlag(ds, QStringLiteral("C_BOOT_SET"), row.C_Boot_Set);
    setFlag(ds, QStringLiteral("C_BOOT_RESET"), row.C_Boot_Reset);
}

void WriteCodeRow(trv::DataSet &ds, const TCodeRow &row)
{
    set(ds, QStringLiteral("CODENAME"), row.CodeName);
    set(ds, QStringLiteral("CODEDIGITS"), row.CodeDigits);
    set(ds, QStringLiteral("ACTIONID"), row.ActionID);
    set(ds, QStringLiteral("FUNCTION"), row.Function);
    set(ds, QStringLiteral("ON_OFF"), row.On_Off);
    for (int i = 0; i < 4; ++i)
        setFlag(ds, outputField(i), row.Output[size_t(i)]);
    setFlag(ds, QStringLiteral("SELFERASE"), row.SelfErase);
    set(ds, QStringLiteral("SELFERASEVAL"), row.SelfEraseVal);
    WriteFlags(ds, row);
}

void SettleFlags(TCodeRow &row)
{
    // With a condition, C_Active and C_Boot_Reset keep the values they had.
    if (row.ActionID.isEmpty()) {
        row.C_Active = true;
        row.C_Update = true;
        row.C_Boot_Set = true;
        row.C_Boot_Reset = false;
    } else {
        row.C_Update = false;
        row.C_Boot_Set = false;
    }
}

TBusWord ConditionWord(const TCodeRow &row)
{
    // Group and function share the high byte by addition: Agr 3 with Function 32 gives 35. The
    // casts keep only the low eight bits.
    return TBusWord{std::uint8_t(row.Aad), std::uint8_t(row.Agr + row.Function)};
}

TBusWord FlagsWord(const TCodeRow &row)
{
    // Outputs 1 and 3 alone give a low byte of 1 + 4 = 5. A row settled without a condition has a
    // high byte of 1 + 64 + 128 = 193.
    std::uint8_t lo = 0;
    for (int i = 0; i < 4; ++i)
        lo |= bit(row.Output[size_t(i)], i);
    lo |= bit(row.SelfErase, 4);
    const std::uint8_t hi = bit(row.C_Active, 0) | bit(row.C_Boot_Reset, 5) | bit(row.C_Boot_Set, 6) | bit(row.C_Update, 7);
    return TBusWord{lo, hi};
}

TBusWord TimeWord(const TCodeRow &row)
{
    // Only the low eight bits of the time go out.
    return TBusWord{std::uint8_t(row.SelfEraseVal), 0};
}

} // namespace keypad

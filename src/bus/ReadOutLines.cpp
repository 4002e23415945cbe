/*
 * Turns the raw bytes of a read-out line into field values on the current row of Actions.
 * DecodeLine2 and DecodeLine3 deal with empty lines first, then hand the rest to ApplyStandardLine
 * inside WriteRow, which puts edit and post around the field writes. A line that names a target
 * asks FindTargetMember, which looks in a clone of Members and falls back on the UKM lists, so one
 * placeholder serves repeated targets until ClearUnknowns. The caller must put Actions on the
 * right row before each decode; ClearRemainingRows steps that cursor itself.
 */
#include "bus/ReadOutLines.h"

#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QDateTime>
#include <optional>

using trv::DataSet;

namespace {

const QString kReadOutLinesWhere = QStringLiteral("TModToSoft");

// A dataset without this field is skipped, so the same list of names can be cleared on differing
// action tables.
void setNull(DataSet &ds, const char *name)
{
    if (trv::Field *f = ds.findField(QLatin1String(name)))
        f->clear();
}

void setValue(DataSet &ds, const char *name, const QVariant &v)
{
    ds.fieldByName(QLatin1String(name)).setValue(v);
}

// Both bytes must agree: (0, 255) is not empty and goes on as function 240, group 15.
bool isEmptyLine(int A, int B)
{
    return (A == 0 && B == 0) || (A == 255 && B == 255);
}

// The flank code of an input line's third byte (without its on bit).
std::optional<int> FlankOf(int C)
{
    switch (C) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 8: return 4;
    case 32: return 5;
    case 64: return 9;
    case 68: return 10;
    // For an unlisted code DecodeLine3 leaves FLANK as it was on the row.
    default: return std::nullopt;
    }
}

void dataLine(DataSet &ds, const QString &name, int G, int A)
{
    setValue(ds, "ACTIONID", QStringLiteral("DATAW"));
    setValue(ds, "DATANAME", name);
    setValue(ds, "DATAAD", A);
    setValue(ds, "DATAGR", G);
}

} // namespace

void ApplyStandardLine(DataSet &ds, int A, int B, bool pauseRule, const std::function<QString(int, int)> &target)
{
    const int F = TReadOutLines::FunctionOf(B);
    // B = 114 gives F = 112 and G = 2.
    const int G = B - F;
    // The name a data word was given in the project (a dim percentage, a
    // time) is the installer's; the module holds only the word. The same
    // word read back keeps it.
    const auto same = [&](const char *name, int v) {
        const trv::Field *f = ds.findField(QLatin1String(name));
        return f && !f->isNull() && f->asInteger() == v;
    };
    const trv::Field *oldId = ds.findField(QStringLiteral("ACTIONID"));
    const trv::Field *oldName = ds.findField(QStringLiteral("DATANAME"));
    // Must be worked out before FUNCTION is written below; after that write the FUNCTION
    // comparison would match in every case and a changed word could keep an old name.
    const bool sameWord = oldId && oldId->asString() == QLatin1String("DATAW") && oldName && !oldName->asString().isEmpty()
                          && same("FUNCTION", F) && same("DATAAD", A) && same("DATAGR", G);
    const QString keptName = sameWord ? oldName->asString() : QString();
    setValue(ds, "FUNCTION", F);
    setValue(ds, "ON_OFF", -1);
    // The first match wins, so the order matters. With F = 0, G = 0 and A = 5 the pause rule gives
    // PAUZE25; without it the same bytes become a ProductionAddress data line.
    if (F == 64 || F == 112 || F == 224)
        dataLine(ds, sameWord ? keptName : QStringLiteral("Data value"), G, A);
    else if (F == 0 && pauseRule)
        setValue(ds, "ACTIONID", (G == 1 ? QStringLiteral("PAUZE1") : QStringLiteral("PAUZE2")) + QString::number(A));
    else if ((A < 100 && G == 0) || (A == 253 && G == 15))
        dataLine(ds, QStringLiteral("ProductionAddress"), G, A);
    else if (F == 208 && A == 254)
        dataLine(ds, QStringLiteral("Groepssfeer"), G, A);
    else
        setValue(ds, "ACTIONID", target(A, G));
}

void ClearLineFields(DataSet &ds, bool keepData, bool flank)
{
    if (!keepData) {
        for (const char *f : {"ACTIONID", "FUNCTION", "DATANAME", "DATAAD", "DATAGR"})
            setNull(ds, f);
        if (flank)
            setNull(ds, "FLANK");
    }
    setValue(ds, "ON_OFF", 0);
}

TReadOutLines::TReadOutLines() = default;
TReadOutLines::~TReadOutLines() = default;

// The lists are emptied together because an index found in UKMShortList is used to read
// UKMembersList.
void TReadOutLines::ClearUnknowns()
{
    UKMembersList.clear();
    UKMShortList.clear();
    UKMShortAd.clear();
    UKMShortGr.clear();
}

// X = 33 and Y = 180 give the nibbles 1, 2, 4 and 11, so the text is "1240". A nibble of 10 or 12
// to 15 adds two characters and makes the text longer than four.
QString TReadOutLines::CodeText(int X, int Y)
{
    auto digit = [](int nibble) { return QString::number(nibble == 11 ? 0 : nibble); };
    return digit(X & 15) + digit((X >> 4) & 15) + digit(Y & 15) + digit((Y >> 4) & 15);
}

// A text ending in "24" gives 24; a single character, or an ending such as "V7", gives the
// fallback.
int TReadOutLines::VersionTail(const QString &version, int fallback)
{
    if (version.size() < 2)
        return fallback;
    bool ok = false;
    const int n = version.right(2).toInt(&ok);
    return ok ? n : fallback;
}

// Scans from row 1 and stops at the first match. After a miss the cursor is left on the last row,
// not where it started.
bool TReadOutLines::LocateActionNr(DataSet &ds, int nr)
{
    if (!ds.active())
        return false;
    for (int k = 1; k <= ds.recordCount(); ++k) {
        ds.setRecNo(k);
        if (ds.fieldByName(QStringLiteral("ACTIONNR")).asInteger() == nr)
            return true;
    }
    return false;
}

// Writes into an existing row and adds none: a missing, closed or empty dataset returns false
// without a log entry.
bool TReadOutLines::WriteRow(const QString &where, const std::function<void(DataSet &)> &fill)
{
    if (!Actions || !Actions->active() || Actions->isEmpty())
        return false;
    DataSet &ds = *Actions;
    try {
        ds.edit();
        fill(ds);
        ds.post();
        return true;
    } catch (const std::exception &e) {
        // A throw from fill or post can leave the row in edit state; cancelling drops the fields
        // set so far, so no half-decoded line stays behind.
        if (ds.active() && ds.state() != trv::DataSetState::Browse)
            ds.cancel();
        trv::logException(kReadOutLinesWhere + QLatin1Char('.') + where, e);
        return false;
    }
}

void TReadOutLines::DecodeLine2(int A, int B)
{
    if (isEmptyLine(A, B)) {
        ClearLine(false);
        return;
    }
    WriteRow(QStringLiteral("DecodeLine2"), [&](DataSet &ds) {
        ApplyStandardLine(ds, A, B, SWCTable, [this](int a, int g) { return FindTargetMember(a, g); });
    });
}

void TReadOutLines::DecodeLine3(int A, int B, int C, bool pulse)
{
    if (isEmptyLine(A, B)) {
        ClearLine(true);
        // A version without a readable number counts as 21, below 24, so the row just stays
        // cleared. The pulse is a second write over the row ClearLine has handled.
        if (pulse && VersionTail(Version, 21) >= 24 && C == 160)
            WriteRow(QStringLiteral("CheckPulseLine"), [](DataSet &ds) {
                setValue(ds, "FLANK", 5);
                setValue(ds, "ACTIONID", QStringLiteral("PULS"));
                setValue(ds, "ON_OFF", -1);
                setValue(ds, "FUNCTION", 0);
            });
        return;
    }
    WriteRow(QStringLiteral("DecodeLine3"), [&](DataSet &ds) {
        // No pause rule on input lines.
        ApplyStandardLine(ds, A, B, false, [this](int a, int g) { return FindTargetMember(a, g); });
        // ApplyStandardLine has set ON_OFF to -1, so the flank byte must be applied after it. C =
        // 130 gives ON_OFF -1 and flank code 2, stored as 1; C = 2 gives the same flank with
        // ON_OFF 0.
        int c = C;
        if (c >= 128) {
            setValue(ds, "ON_OFF", -1);
            c -= 128;
        } else {
            setValue(ds, "ON_OFF", 0);
        }
        if (const std::optional<int> flank = FlankOf(c))
            setValue(ds, "FLANK", *flank);
    });
}

QString TReadOutLines::FindTargetMember(int A, int G)
{
    try {
        if (Members && Members->active()) {
            // The clone is kept between calls and made anew only when Members points at another
            // dataset.
            if (!m_lookup || m_lookupOf != Members) {
                m_lookup = Members->clone(true);
                m_lookupOf = Members;
            }
            const QVariant id = m_lookup->lookup(QStringLiteral("ADDRESS;GROUP"), {A, G}, QStringLiteral("MEMBERID"));
            if (id.isValid() && !id.isNull())
                return id.toString();
        }
    } catch (const std::exception &e) {
        trv::logException(kReadOutLinesWhere + QStringLiteral(".FindTargetMember"), e);
    }
    // A byte address stays below 1000, so the key is unique per target: group 3, address 12 gives
    // 3012.
    const QString key = QString::number(G * 1000 + A);
    const int known = UKMShortList.indexOf(key);
    if (known >= 0)
        return UKMembersList.at(known);
    const QDateTime now = trv::clock().now();
    // Key 3012 at second 7 in May becomes "3012757".
    QString id = key + QString::number(now.time().second()) + QString::number(now.date().month())
                 + QString::number(now.time().second());
    // Two targets whose keys and times run into the same digits must not
    // share an id: the second would become the first's member.
    const QString base = id;
    for (int n = 1; UKMembersList.contains(id); ++n)
        id = base + QLatin1Char('_') + QString::number(n);
    // Append to all four lists together, or their indexes no longer belong to the same target.
    UKMembersList << id;
    UKMShortList << key;
    UKMShortAd << QString::number(A);
    UKMShortGr << QString::number(G);
    return id;
}

// FUNCTION and ON_OFF keep the values they had on the row.
void TReadOutLines::SetDataLine(const QString &name, int G, int A)
{
    WriteRow(QStringLiteral("SetDataLine"), [&](DataSet &ds) { dataLine(ds, name, G, A); });
}

void TReadOutLines::ClearLine(bool flank)
{
    WriteRow(QStringLiteral("ClearLine"), [&](DataSet &ds) { ClearLineFields(ds, KeepData, flank); });
}

// The uchar cast keeps bytes above 127 from turning negative: byte 233 becomes character 233.
void TReadOutLines::ReadTextLine(const QByteArray &eight)
{
    QString text;
    for (char c : eight)
        text += QChar(uchar(c));
    WriteRow(QStringLiteral("ReadTextLine"), [&](DataSet &ds) {
        setValue(ds, "ACTIONID", QStringLiteral("DATAW"));
        setValue(ds, "DATANAME", text);
    });
}

bool TReadOutLines::ClearRemainingRows()
{
    if (!Actions || !Actions->active() || Actions->isEmpty())
        return false;
    bool any = false;
    while (true) {
        any |= WriteRow(QStringLiteral("ClearRemainingLines"), [](DataSet &ds) {
            ClearLineFields(ds, false, true);
        });
        // Tested before next(), so the loop ends on the last row after emptying it.
        if (Actions->recNo() >= Actions->recordCount())
            break;
        Actions->next();
    }
    return any;
}

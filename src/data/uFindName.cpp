/*
 * Works out a label from the first few rows of an action dataset, starting at its current row.
 * FUNCTION of the first row picks a pattern, and the branch for it steps the cursor forward, and
 * sometimes back, to the rows that supply the name. The field lambdas read whatever row the cursor
 * is on, so moving a read across a next or prior changes its result. Member details come through a
 * separate cursor, and the id goes out in the global FoundActionID.
 */
#include "data/uFindName.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <optional>

namespace {

constexpr int fReset = 16, fToggle = 32, fMisc = 64, fTimer = 96, fDimmer = 128, fSelect = 208, fData = 224;

// 64 and 224 are left out because GiveAName has branches of their own for them; as later rows in
// its last branch they are passed over.
bool isSwitching(int f)
{
    return f == 16 || f == 32 || f == 48 || f == 96 || f == 128 || f == 208;
}

struct MemberFacts {
    int type = 0;
    QStringList strVals; // StrVal1 .. StrVal8
};

std::optional<MemberFacts> findMember(trv::DataSet *members, const QString &id)
{
    if (!members || !members->active() || id.isEmpty())
        return std::nullopt;
    // A second cursor without filter, so the shared one stays where it is.
    auto c = members->clone(true);
    if (!c->locate(QStringLiteral("MEMBERID"), {id}))
        return std::nullopt;
    MemberFacts m;
    m.type = c->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
    for (int i = 1; i <= 8; ++i)
        m.strVals << c->fieldByName(QStringLiteral("STRVAL") + QString::number(i)).asString();
    return m;
}

} // namespace

QString TFindName::GiveAName(bool HasFlank)
{
    // Cleared before the null check, so that a call without a data module doesn't leave the id of
    // an earlier call behind.
    FoundActionID.clear();
    if (!DataModuleKVS || !DataModuleKVS->SelDataSet)
        return QStringLiteral("**");
    return GiveAName(*DataModuleKVS->SelDataSet, HasFlank, DataModuleKVS->cdsMembers);
}

QString TFindName::GiveAName(trv::DataSet &ds, bool HasFlank, trv::DataSet *members)
{
    QString result = QStringLiteral("**");
    FoundActionID.clear();
    if (!members && DataModuleKVS)
        members = DataModuleKVS->cdsMembers;
    try {
        if (!ds.active() || ds.isEmpty())
            return result;
        auto fct = [&] { return ds.fieldByName(QStringLiteral("FUNCTION")).asInteger(); };
        auto aad = [&] { return ds.fieldByName(QStringLiteral("AAD")).asInteger(); };
        auto actionId = [&] { return ds.fieldByName(QStringLiteral("ACTIONID")).asString(); };
        auto aname = [&] { return ds.fieldByName(QStringLiteral("ANAME")).asString(); };
        auto take = [&] {
            result = aname();
            FoundActionID = actionId();
        };

        const int first = fct();
        if (first == 0) {
            take();
        } else if (isSwitching(first)) {
            take();
            if (first == fReset) {
                ds.next();
                const bool toggle = fct() == fToggle;
                // A 16 row followed by a 32 row is named after the 32 row. With HasFlank that row
                // must also have FLANK 0, otherwise the name of the 16 row stands.
                if (HasFlank ? toggle && ds.fieldByName(QStringLiteral("FLANK")).asInteger() == 0 : toggle)
                    take();
            }
        } else if (first == fData) {
            const int dataValue = aad();
            ds.next();
            if (fct() == fSelect) {
                ds.next();
                if (fct() == fDimmer) {
                    // For rows 224, 208, 128 the name normally comes from the 128 row. With AAD
                    // 220 there and 62 or 63 on the 224 row, the cursor goes back and the 208 row
                    // gives both name and id.
                    if (aad() == 220 && (dataValue == 62 || dataValue == 63))
                        ds.prior();
                    result = aname();
                } else {
                    result = aname();
                    // Without an id on the third row, the 208 row before it is used to look up the
                    // member.
                    if (actionId().isEmpty())
                        ds.prior();
                    if (const auto m = findMember(members, actionId())) {
                        // Makes a difference only after the step back above: for these types the
                        // name of the 208 row replaces that of the third row.
                        if (m->type == 7 || m->type == 31 || m->type == 34)
                            result = aname();
                        ds.prior();
                        result += QStringLiteral(": ") + ds.fieldByName(QStringLiteral("DATANAME")).asString();
                    }
                }
                FoundActionID = actionId();
            } else if (fct() == fTimer) {
                take();
            }
        } else if (first == fMisc) {
            // Both values must be kept before next() leaves this row; the name is the fallback for
            // an empty StrVal.
            const int command = aad();
            const QString miscName = aname();
            ds.next();
            if (!actionId().isEmpty() && fct() == fSelect) {
                FoundActionID = actionId();
                const auto m = findMember(members, actionId());
                if (m && (m->type == 15 || m->type == 16 || m->type == 22 || m->type == 23 || m->type == 26)) {
                    QString text = QStringLiteral("**");
                    // Commands 1 to 8 map to list positions 0 to 7: command 3 shows StrVal3, or
                    // the name of the 64 row when that is empty.
                    if (command == 0)
                        text = QStringLiteral("Stop");
                    else if (command >= 1 && command <= 8)
                        text = m->strVals.at(command - 1).isEmpty() ? miscName : m->strVals.at(command - 1);
                    else if (command == 9)
                        text = QStringLiteral("Vol +");
                    else if (command == 10)
                        text = QStringLiteral("Vol -");
                    result = aname() + QStringLiteral(": ") + text;
                }
            }
        } else {
            // Looks at no more than three further rows, and the first switching one gives the
            // name; without one the result stays "**".
            for (int step = 0; step < 3; ++step) {
                ds.next();
                if (isSwitching(fct())) {
                    take();
                    break;
                }
            }
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TFindName.GiveAName"), e);
    }
    return result;
}

/*
 * Brings one (A, B) pair into the row found by its line number, within one edit. Empty pairs go to
 * ClearLineFields and the others to ApplyStandardLine, which gets TargetMember as a callback for
 * finding or making the member id. A failure cancels the edit and is logged, not thrown, so a
 * caller that works through several lines can go on with the next.
 */
#include "bus/uMod2Soft_ProcessStandardLines.h"

#include "bus/MemberCreationHooks.h"
#include "bus/ReadOutLines.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <memory>

using trv::DataSet;

namespace {
// The member at (G, A); a new unknown member when there is none.
QString TargetMember(int A, int G)
{
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dm || !dm->cdsMembers || !dm->cdsMembers->active())
        return QString();
    // The lookup runs on a clone, apart from the row on which the shared cdsMembers stands.
    std::unique_ptr<DataSet> c = dm->cdsMembers->clone(true);
    const QVariant id = c->lookup(QStringLiteral("GROUP;ADDRESS"), {G, A}, QStringLiteral("MEMBERID"));
    if (id.isValid() && !id.isNull())
        return id.toString();
    const QString made = dm->GenerateMemberID();
    if (TMemberCreationHooks::CreateQMBR)
        TMemberCreationHooks::CreateQMBR(QString::number(G), QString::number(A), made);
    return made;
}
} // namespace

void TMod2Soft_ProcessStandardLines::Process(int A, int B, int lineNr, DataSet *dataset, bool keepData, bool flank,
                                             const QString &)
{
    const QString where = QStringLiteral("TMod2Soft_ProcessStandardLines.Process");
    if (!dataset)
        return;
    DataSet &ds = *dataset;
    try {
        if (!TReadOutLines::LocateActionNr(ds, lineNr)) {
            trv::logError(where, QStringLiteral("%1, %2,%3-%4").arg(A).arg(B).arg(lineNr).arg(ds.fileName().isEmpty() ? ds.name() : ds.fileName()));
            return;
        }
        ds.edit();
        // Both bytes have to match: (0, 5) is an ordinary line and goes through ApplyStandardLine.
        if ((A == 0 && B == 0) || (A == 255 && B == 255)) {
            ClearLineFields(ds, keepData, flank);
        } else {
            const bool swc = DataModuleKVS && dataset == DataModuleKVS->cdsSWC;
            ApplyStandardLine(ds, A, B, swc, TargetMember);
        }
        // Posts only when the row is still in edit after the calls above.
        if (ds.state() != trv::DataSetState::Browse)
            ds.post();
    } catch (const std::exception &e) {
        if (ds.active() && ds.state() != trv::DataSetState::Browse)
            ds.cancel();
        trv::logException(where + QStringLiteral(" %1, %2,%3").arg(A).arg(B).arg(lineNr), e);
    }
}

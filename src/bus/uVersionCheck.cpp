#include "bus/uVersionCheck.h"

#include "bus/BusDecoder.h"
#include "bus/BusScreenHooks.h"
#include "bus/BusSequence.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"

#include <QPointer>
#include <QStringList>

namespace {

const QString kVersionCheckWhere = QStringLiteral("TVersionCheck.CheckVersions");

QPointer<TBusSequence> &running()
{
    static QPointer<TBusSequence> s;
    return s;
}

// One member's turn: the members dataset on it (it is also made the
// selected member, so that the decoder's "locate the member" after adopting
// a newer number stays on it and asks it again), the separator line, the
// question. False ends the sweep (the project closed, the link failed).
bool AskMember(const QString &id)
{
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dm || !dm->cdsMembers || !dm->cdsMembers->active() || !dmBusConnection) {
        trv::logError(kVersionCheckWhere, QStringLiteral("the project closed; the sweep stops"));
        return false;
    }
    if (!dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {id})) {
        trv::logInfo(kVersionCheckWhere + QStringLiteral(": member %1 is gone, not asked").arg(id));
        return true;
    }
    ZavCStuff::instance().SelectedMember = id;
    if (dmBusConnection->BusMonitorLine)
        dmBusConnection->BusMonitorLine(TVersionCheck::Separator());
    return dmBusConnection->SendVersion(false);
}

} // namespace

bool TVersionCheck::Asked(int memberType)
{
    switch (memberType) {
    case 1: case 2: case 3:
    case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 13: case 14: case 15: case 16: case 17: case 18:
    case 20: case 21: case 22: case 23: case 24:
    case 27: case 28: case 29: case 31: case 32: case 33:
    case 61: case 219: case 222: case 223: case 228: case 230:
        return true;
    default:
        return false;
    }
}

bool TVersionCheck::Running()
{
    return running() && running()->Running();
}

void TVersionCheck::CheckVersions()
{
    if (Running()) {
        trv::logInfo(kVersionCheckWhere + QStringLiteral(": a sweep runs already"));
        return;
    }
    TDataModuleKVS *dm = DataModuleKVS;
    TBusDecoder *decoder = BusDecoder;
    if (!dm || !dmBusConnection || !decoder) {
        trv::logError(kVersionCheckWhere, QStringLiteral("no project, bus link or decoder"));
        return;
    }
    QStringList ids;
    try {
        TOpenDataSets::MembersOpen();
        trv::DataSet &m = *dm->cdsMembers;
        for (m.first(); !m.eof(); m.next())
            if (Asked(trv::currentInt(&m, QStringLiteral("MEMBERTYPE"))))
                ids << trv::currentText(&m, QStringLiteral("MEMBERID"));
    } catch (const std::exception &e) {
        trv::logException(kVersionCheckWhere, e);
        return;
    }

    // The series goes with the link at the latest.
    auto *seq = new TBusSequence(QStringLiteral("TVersionCheck.CheckVersions"), nullptr, dmBusConnection, dmBusConnection);
    for (const QString &id : ids)
        seq->Call([id] { return AskMember(id); }, QStringLiteral("ask ") + id).Wait(SpacingMs);
    const QString selected = ZavCStuff::instance().SelectedMember;
    QPointer<TBusDecoder> dec(decoder);
    running() = seq;
    decoder->AskingVersions = true;
    const bool started = seq->Start([seq, dec, selected](const TBusSequence::TResult &) {
        if (dec)
            dec->AskingVersions = false;
        // The member selected before the sweep is the selected one again.
        ZavCStuff::instance().SelectedMember = selected;
        if (TBusScreenHooks::LocateTheMember)
            TBusScreenHooks::LocateTheMember();
        seq->deleteLater();
    });
    if (!started) {
        decoder->AskingVersions = false;
        delete seq;
    }
}

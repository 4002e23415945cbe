#pragma once
// Clearing the lines of a function (a logic function, a step machine): the
// cleared lines and what goes with them (the member's name and flag) reach
// the project database in one group of writes (TEditorPage::StoreTogether)
// before anything is sent, and the module hears of the cleared lines only
// once they are stored, so that a refused line leaves neither the module
// nor the project partly cleared.
//
//   if (!page.StoreTogether(method, [&] { linesclearing::ClearAll(*ds); page.Edit(member, ...); }))
//       return;                       // nothing stored, nothing sent
//   linesclearing::SendAllCleared(*ds);
//
// Window thread only; the shared bus link (dmBusConnection) clears and sends.
#include "bus/TRV_BusConnection.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

namespace linesclearing {

inline ZavBusConnection &Link()
{
    if (!dmBusConnection)
        throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
    return *dmBusConnection;
}

// Runs step on each line of ds, first to last.
template <typename Step> void EachLine(trv::DataSet &ds, Step step)
{
    const int rows = ds.recordCount();
    ds.first();
    for (int i = 0; i < rows && !ds.eof(); ++i) {
        step();
        ds.next();
    }
}

// Clears every line of ds through the link's line clear (nothing sent);
// throws trv::Error when a line keeps its target (the line clear logs its
// own failures and goes on), so that the group around it stores nothing.
inline void ClearAll(trv::DataSet &ds)
{
    ZavBusConnection &link = Link();
    EachLine(ds, [&] { link.ClearADataLine(false, false, false); });
    trv::Field *target = ds.findField(QStringLiteral("ACTIONID"));
    if (!target)
        return;
    EachLine(ds, [&] {
        if (!target->asString().isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"),
                             QStringLiteral("line %1 of %2 was not cleared").arg(ds.recNo()).arg(ds.name()));
    });
}

// Sends every line of ds as a cleared line to the module that owns it.
inline void SendAllCleared(trv::DataSet &ds)
{
    ZavBusConnection &link = Link();
    EachLine(ds, [&] { link.SendDataSetDetail(0, 0); });
}

} // namespace linesclearing

/*
 * Asks one named member's module for its version by moving the shared cursors onto that member
 * first.
 */
#include "members/MemberQuestions.h"

#include "bus/TRV_BusConnection.h"
#include "data/SharedCursors.h"
#include "platform/log/Log.h"

bool AskVersionOf(const QString &memberId, bool eraseBusMonitor, const QString &where)
{
    ZavBusConnection *link = dmBusConnection;
    if (!link) {
        trv::logError(where, QStringLiteral("no bus link; the version of member %1 is not asked").arg(memberId));
        return false;
    }
    // Must exist before the lookup moves the cursors; it lives until SendVersion has returned, and
    // also covers the early return.
    const TKeepSharedCursors keep;
    if (memberId.isEmpty() || !LocateMemberAnyFilter(memberId)) {
        trv::logError(where, QStringLiteral("member %1 is gone; its version is not asked").arg(memberId));
        return false;
    }
    return link->SendVersion(eraseBusMonitor);
}

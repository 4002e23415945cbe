/*
 * A thin front to TMemberRemoval: accepts the exact, case-sensitive mode "Erase" and hands over
 * DeleteMemberID as it stands at that moment.
 */
#include "members/uDelChange.h"

#include "members/MemberRemoval.h"
#include "platform/log/Log.h"

ZavDelChange::ZavDelChange(QObject *parent) : QObject(parent), m_walk(new TMemberRemoval(this)) {}

bool ZavDelChange::DelChangeMember(const QString &funct)
{
    if (funct != QLatin1String("Erase")) {
        trv::logError(QStringLiteral("ZavDelChange.DelChangeMember"), QStringLiteral("mode not supported: ") + funct);
        return false;
    }
    return m_walk->Erase(DeleteMemberID);
}

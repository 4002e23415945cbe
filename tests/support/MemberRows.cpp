/*
 * Builds one member row field by field and stores it with a single post, leaving the dataset open
 * for the caller.
 */
#include "support/MemberRows.h"

#include "platform/dataset/DataSet.h"

namespace trv::test {

void appendMember(trv::DataSet &m, const QString &id, int group, int address, const QString &name,
                  const QString &version, int memberType)
{
    if (!m.active())
        m.open();
    // The assignments below fill the row begun here, so they must stay between this call and the
    // post.
    m.append();
    m.fieldByName(QStringLiteral("MEMBERID")).setValue(id);
    m.fieldByName(QStringLiteral("GROUP")).setValue(group);
    m.fieldByName(QStringLiteral("ADDRESS")).setValue(address);
    m.fieldByName(QStringLiteral("NAME")).setValue(name);
    m.fieldByName(QStringLiteral("VERSION")).setValue(version);
    m.fieldByName(QStringLiteral("MEMBERTYPE")).setValue(memberType);
    m.post();
}

} // namespace trv::test

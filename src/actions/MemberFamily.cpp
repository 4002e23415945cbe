/*
 * Builds member filter texts in two notations and applies one to the shared members dataset. An
 * editor gets its text from one of the builders and passes it to ShowMemberFamily, which sets the
 * dataset's filter and then has the selection list refill. The dataset and the list are shared, so
 * a new filter replaces the previous editor's.
 */
#include "actions/MemberFamily.h"

#include "actions/frSelection.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"

#include <QLabel>

namespace {

// The glue goes in only once there is text, so one part gives a bare condition and an empty list
// an empty text. The callers' glue has no leading space because the closing quote already
// separates it from the value.
QString joined(const QStringList &parts, const QString &field, const QString &glue)
{
    QString out;
    for (const QString &p : parts) {
        if (!out.isEmpty())
            out += glue;
        out += field + trv::filters::quoted(p);
    }
    return out;
}

} // namespace

QString MemberTypeFilter(std::initializer_list<int> types)
{
    QStringList ids;
    for (int t : types)
        ids << QString::number(t);
    return joined(ids, QStringLiteral("MemberType="), QStringLiteral("or "));
}

QString VersionFilter(const QStringList &patterns)
{
    return joined(patterns, QStringLiteral("Version="), QStringLiteral("or "));
}

QString VersionFilterInBrackets(const QStringList &patterns)
{
    if (patterns.size() == 1)
        return QStringLiteral("version = ") + trv::filters::quoted(patterns.first());
    QStringList parts;
    for (const QString &p : patterns)
        parts << QStringLiteral("(version = ") + trv::filters::quoted(p) + QLatin1Char(')');
    return parts.join(QStringLiteral(" or "));
}

void ShowMemberFamily(const QString &filter, bool asBasicFilter)
{
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    if (!m) {
        trv::logError(QStringLiteral("ShowMemberFamily"), QStringLiteral("no members dataset"));
        return;
    }
    // The order matters: the filter and BasicFilter must both be in place before the list is
    // refilled, or it would still work from the previous family.
    m->setFilter(filter);
    TframeSelection *s = TframeSelection::Instance();
    if (s && asBasicFilter)
        s->BasicFilter = filter;
    m->setFiltered(true);
    // The name the user searched for stays added to the family's filter,
    // as the search box still shows it.
    if (s && asBasicFilter)
        s->ApplyTheSearch();
    else if (s)
        s->SetTheLVItems();
}

void HideVersionIndicator()
{
    if (TMainNavigation *nav = TMainNavigation::Instance())
        if (nav->imgledVersion)
            nav->imgledVersion->hide();
}

QString DimmingMembersFilter()
{
    return VersionFilter({QStringLiteral("GLW1K*"), QStringLiteral("DMX*"), QStringLiteral("RGBW_*"), QStringLiteral("ana_*")});
}

/*
 * Turns the listed members and their action rows into the printed details list, in three steps:
 * two readers copy the datasets into plain structs, PQNDetailRows() joins and filters those, and
 * PQNDetailsReport() gives the rows their columns and rules. The middle step touches no dataset,
 * so it can be run on made-up rows. PQNReportLines() needs the result of PQNReportMembers(),
 * because it keeps only rows of those members.
 */
#include "editors/input/PQNReport.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>

namespace {

int intOf(trv::DataSet &ds, const char *name)
{
    return trv::currentInt(&ds, QLatin1String(name));
}

QString textOf(trv::DataSet &ds, const char *name)
{
    return trv::currentText(&ds, QLatin1String(name));
}

// With 6 pins the last test already drops switch 9 (timer) and 10 (block address); the tests on 7
// and 8 matter when PINS is larger than 6.
bool printed(const TPQNReportLine &l, int pins)
{
    return !l.ActionID.isEmpty() && l.Switch != 7 && l.Switch != 8 && l.Switch <= pins;
}

} // namespace

std::vector<TPQNReportRow> PQNDetailRows(const std::vector<TPQNReportMember> &members,
                                         const std::vector<TPQNReportLine> &lines)
{
    // Holds pointers into lines, which must stay unchanged until the rows are built.
    QHash<QString, std::vector<const TPQNReportLine *>> byMember;
    for (const TPQNReportLine &l : lines)
        byMember[l.MemberID].push_back(&l);
    std::vector<TPQNReportRow> rows;
    for (const TPQNReportMember &m : members) {
        rows.push_back({true, true,
                        {m.Name, QString(), m.Group, m.Address, m.Version, QStringLiteral("Aansluitingen: %1").arg(m.Pins),
                         QString()}});
        // A copy of the pointer list, empty for a member without lines, so sorting it leaves the
        // hash alone.
        auto own = byMember.value(m.MemberID);
        std::stable_sort(own.begin(), own.end(),
                         [](const TPQNReportLine *a, const TPQNReportLine *b) { return a->ActionNr < b->ActionNr; });
        for (const TPQNReportLine *l : own) {
            if (!printed(*l, m.Pins))
                continue;
            rows.push_back({false, l->Register == 1 && l->Switch != 1,
                            {QString::number(l->Switch), QString::number(l->Register), QString::number(l->Agr),
                             QString::number(l->Aad), l->AName, l->AFlank, l->Afct}});
        }
    }
    return rows;
}

trv::report::TReport PQNDetailsReport(const std::vector<TPQNReportRow> &rows, const QString &RepName)
{
    using namespace trv::report;
    TReport r;
    r.title = QStringLiteral("PQN Details lijst");
    r.subtitle = QStringLiteral("[RepName]");
    // The value is put in quoted because the subtitle names it as a variable between brackets.
    r.variables.insert(QStringLiteral("RepName"), trv::filters::quoted(RepName));
    r.columns = {{QStringLiteral("Schakelaar"), 2}, {QStringLiteral("Register"), 2}, {QStringLiteral("Gr"), 1},
                 {QStringLiteral("Ad"), 1},         {QStringLiteral("Naam"), 6},     {QStringLiteral("Flank"), 4},
                 {QStringLiteral("Functie"), 3}};
    r.footerTime = true;
    for (const TPQNReportRow &row : rows) {
        // bands and styles run in parallel: each row appends one entry to both, or the rules would
        // shift to other rows.
        r.bands.append(row.cells);
        if (row.member)
            r.styles.append({TBandRule::Solid, true});
        else
            r.styles.append({row.separatorAbove ? TBandRule::Dotted : TBandRule::None, false});
    }
    return r;
}

std::vector<TPQNReportMember> PQNReportMembers(trv::DataSet &members)
{
    std::vector<TPQNReportMember> out;
    if (!members.active())
        return out;
    std::unique_ptr<trv::DataSet> c = members.clone(); // its filter and order
    out.reserve(size_t(c->recordCount()));
    for (c->first(); !c->eof(); c->next())
        out.push_back({textOf(*c, "MEMBERID"), textOf(*c, "NAME"), textOf(*c, "GROUP"), textOf(*c, "ADDRESS"),
                       textOf(*c, "VERSION"), intOf(*c, "PINS")});
    return out;
}

std::vector<TPQNReportLine> PQNReportLines(trv::DataSet &lines, const std::vector<TPQNReportMember> &members)
{
    std::vector<TPQNReportLine> out;
    if (!lines.active())
        return out;
    QSet<QString> wanted;
    for (const TPQNReportMember &m : members)
        wanted.insert(m.MemberID);
    std::unique_ptr<trv::DataSet> c = lines.clone(true); // every member's rows
    for (c->first(); !c->eof(); c->next()) {
        const QString id = textOf(*c, "MEMBERID");
        // Rows without a target are dropped here already, which keeps the copy small; printed()
        // tests again for callers that bring their own lines.
        if (!wanted.contains(id) || textOf(*c, "ACTIONID").isEmpty())
            continue;
        out.push_back({id, intOf(*c, "ACTIONNR"), intOf(*c, "SWITCH"), intOf(*c, "REGISTER"), textOf(*c, "ACTIONID"),
                       intOf(*c, "Agr"), intOf(*c, "Aad"), textOf(*c, "AName"), textOf(*c, "AFlank"), textOf(*c, "Afct")});
    }
    return out;
}

/*
 * Turns the members a dataset lists into a printable report in two steps: one function copies the
 * records into plain strings through a cursor of its own, the other lays those strings out as
 * columns and bands and needs no dataset.
 */
#include "members/MemberListReport.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"

#include <memory>

std::vector<TMembersReportRow> MembersReportRows(trv::DataSet &members)
{
    std::vector<TMembersReportRow> rows;
    // A closed dataset gives no rows; the report made from them then has its title and columns but
    // no bands.
    if (!members.active())
        return rows;
    // A second cursor with the dataset's index and filter.
    std::unique_ptr<trv::DataSet> c = members.clone();
    // These references belong to the clone's fields and give the value of its current record, so
    // one lookup before the loop serves every row.
    trv::Field &group = c->fieldByName(QStringLiteral("GROUP"));
    trv::Field &address = c->fieldByName(QStringLiteral("ADDRESS"));
    trv::Field &name = c->fieldByName(QStringLiteral("NAME"));
    trv::Field &version = c->fieldByName(QStringLiteral("VERSION"));
    trv::Field &power = c->fieldByName(QStringLiteral("POWERINFO"));
    trv::Field &info = c->fieldByName(QStringLiteral("ADDITIONALINFO"));
    rows.reserve(size_t(c->recordCount()));
    for (c->first(); !c->eof(); c->next()) {
        // The dimmer groups' scene and control addresses are no modules.
        if (version.asString() == QLatin1String("SDim") && address.asInteger() > 228)
            continue;
        rows.push_back({group.asString(), address.asString(), name.asString(), version.asString(), power.asString(),
                        info.asString()});
    }
    return rows;
}

trv::report::TReport MembersListReport(const std::vector<TMembersReportRow> &rows, const QString &RepName)
{
    trv::report::TReport r;
    r.title = QStringLiteral("Members lijst [RepName]");
    r.variables.insert(QStringLiteral("RepName"), trv::filters::quoted(RepName));
    r.columns = {{QStringLiteral("Gr"), 1},
                 {QStringLiteral("Ad"), 1},
                 {QStringLiteral("Omschrijving"), 6},
                 {QStringLiteral("Versie"), 2},
                 {QStringLiteral("Info:"), 7}};
    for (const TMembersReportRow &m : rows) {
        // Both infos share one cell: "A" and "B" become two lines, while an empty power info puts
        // no blank line before "B".
        QString infoCell = m.PowerInfo;
        if (!m.AdditionalInfo.isEmpty())
            infoCell += (infoCell.isEmpty() ? QString() : QStringLiteral("\n")) + m.AdditionalInfo;
        r.bands.append({m.Group, m.Address, m.Name, m.Version, infoCell});
    }
    return r;
}

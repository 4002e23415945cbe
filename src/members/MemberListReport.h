#pragma once
// The member-list report "Members lijst": one band per listed member (the
// members dataset with its filter) with its group, address, name, version,
// power info and extra info. The group-control pseudo-members ("SDim")
// above address 228 are left out. Window thread (it reads a second cursor
// of the dataset, so the dataset's own cursor does not move).
#include "platform/report/Report.h"

#include <QString>
#include <vector>

namespace trv {
class DataSet;
}

struct TMembersReportRow {
    QString Group, Address, Name, Version, PowerInfo, AdditionalInfo;
    bool operator==(const TMembersReportRow &) const = default;
};

// The rows of the members the dataset lists now (its filter and order).
std::vector<TMembersReportRow> MembersReportRows(trv::DataSet &members);

// The report of those rows; RepName is the project folder's name.
trv::report::TReport MembersListReport(const std::vector<TMembersReportRow> &rows, const QString &RepName);

#pragma once
// The input-module list "PQN Details lijst": every listed input member
// (name, group, address, version, number of connections) with, under it,
// its action rows (switch, register, target group and address, target name,
// flank and function). A row is printed only when it has a target, is not a
// row of connection 7 or 8 (the editor shows six connections) and not of a
// connection the member does not have (above PINS). A separating line
// stands above the first action of every connection but the first.
//
// The rows come from a pure function of the members and their lines; the
// reader takes them from the datasets without moving their cursors.
#include "platform/report/Report.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace trv {
class DataSet;
}

struct TPQNReportMember {
    QString MemberID, Name, Group, Address, Version;
    int Pins = 0;
};
struct TPQNReportLine {
    QString MemberID;
    int ActionNr = 0;
    int Switch = 0, Register = 0;
    QString ActionID;
    int Agr = 0, Aad = 0;
    QString AName, AFlank, Afct;
};
struct TPQNReportRow {
    bool member = false;       // a member's band (the lines follow it)
    bool separatorAbove = false;
    QStringList cells;
    bool operator==(const TPQNReportRow &) const = default;
};

// The rows of the report, members in the order given, each member's lines
// in ActionNr order.
std::vector<TPQNReportRow> PQNDetailRows(const std::vector<TPQNReportMember> &members,
                                         const std::vector<TPQNReportLine> &lines);

// The report; RepName is the project folder's name (the line under the title).
trv::report::TReport PQNDetailsReport(const std::vector<TPQNReportRow> &rows, const QString &RepName);

// The members the dataset lists now (its filter and order), and the lines
// of table PQN of those members; neither cursor moves.
std::vector<TPQNReportMember> PQNReportMembers(trv::DataSet &members);
std::vector<TPQNReportLine> PQNReportLines(trv::DataSet &lines, const std::vector<TPQNReportMember> &members);

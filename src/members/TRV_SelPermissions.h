#pragma once
// The selection permissions: every member's selection class
// (MEMBERS.SELECTABLE) from how other modules' fixed lines use it. A relay
// that another relay drives as its fan contact or slave, the control relay
// of a dimmer or DMX controller, a thermostat's heating relay and the
// outputs sensors switch are classed, so that the action-target picker does
// not offer them as ordinary targets. The scans and their codes are data
// (PermissionScans()); codes of 100 or more mean "coupled, never to be used
// elsewhere" and are not replaced by a later scan in the same run.
//
// Made on first use by the main window's member-list button, through the
// factory RegisterMemberEditors() registers; SetSelectionPermissions runs
// each time the member list opens. It reads private cursors of the members
// and the action tables only: no shared cursor, filter or master link
// moves. Window thread.
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

namespace trv {
class DataSet;
}

// One rule of a scan: lines [first, last] of the table give their target
// the code.
struct TPermissionRule {
    int first;
    int last;
    int code;
};

// One scan: a table (its log code) and its rules in order.
struct TPermissionScan {
    QString table;
    QList<TPermissionRule> rules;
};

// The eight scans in the order they run.
const QList<TPermissionScan> &PermissionScans();

class ZavSelPermissions : public QObject {
public:
    explicit ZavSelPermissions(QObject *owner = nullptr);
    ~ZavSelPermissions() override;

    // Recomputes the codes of all members: every member starts at 0, then
    // the scans run in order. A scan that fails is logged ("SelPermossions
    // <table>: ...") and the next one runs. Only rows whose code changes are
    // written; they are applied together at the end.
    void SetSelectionPermissions();

    // Only during a run: the scanned table's cursor and the members' cursor.
    std::unique_ptr<trv::DataSet> ADataSet;
    std::unique_ptr<trv::DataSet> MembersClone;
};

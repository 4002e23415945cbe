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
// factory RegisterMemberEditors() registers; a run starts each time the
// member list opens. It reads private cursors of the members and the
// action tables, or the action lines straight from the project's database
// (a table not loaded is not loaded for this): no shared cursor, filter or
// master link moves. The button's run reads the database on a pool thread
// and writes the codes when they come, so the list opens at once with the
// codes of the run before. Window thread, but for that read.
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
    // The same without holding up the window: the lines are read on a pool
    // thread from the project's database, over an attachment of its own,
    // and the codes written on the window thread when they come (Ended
    // then runs, told whether a code changed). Where the database is not
    // what the datasets hold (a home server's project, a change the
    // database refused) it runs SetSelectionPermissions at once. A start
    // while a run is under way runs once more after it.
    void StartSelectionPermissions();
    bool Running() const { return m_running; }

    // The codes are written a slice of members per turn of the window's
    // event loop, each slice stored as one; a slice takes about kSliceNs.
    static constexpr qint64 kSliceNs = 12'000'000;
    static constexpr size_t kFirstSliceRows = 20;
    static constexpr size_t kMinSliceRows = 4;
    static constexpr size_t kMaxSliceRows = 200;
    // The rows of the next slice, after a slice of rows took tookNs.
    static size_t NextSliceRows(size_t rows, qint64 tookNs);
    std::function<void(bool changed)> Ended;

    // Only during a run: the scanned table's cursor and the members' cursor.
    std::unique_ptr<trv::DataSet> ADataSet;
    std::unique_ptr<trv::DataSet> MembersClone;

private:
    // Writes the codes (member -> code; 0 for a member not named) where
    // they differ; true when one changed.
    bool writeCodes(const QHash<QString, int> &codes);
    // The same a slice of rows per turn of the window's event loop; the
    // run ends after the last slice.
    void writeCodesInTurns(const QHash<QString, int> &codes);
    void writeSlice(std::shared_ptr<std::vector<std::pair<QString, int>>> todo, size_t from);
    void runEnded(bool changed);
    size_t m_sliceRows = kFirstSliceRows;
    bool m_running = false;
    bool m_again = false;
};

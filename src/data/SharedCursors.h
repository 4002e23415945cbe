#pragma once
// Puts the shared cursors back after a step that borrowed them. A bus
// series step runs later than the click that queued it, often while the
// installer has gone on to another member's editor; a step that asks or
// programs "the current member" or a line has to put the shared members on
// its own member, a line table on that line and SelDataSet on that table,
// and the editor shown reads and edits exactly those. The scope remembers
// what the installer left: the member the shared members stand on (by
// MEMBERID) and their filter, SelDataSet, and of every open line table that
// follows the members its filter and the row it stands on (by its key). At
// its end it puts back what differs, the members first (their line tables
// follow them), so that the editor shows, and edits, its own member and
// line again.
//
//   {
//       const TKeepSharedCursors keep;
//       LocateMemberAnyFilter(id);
//       ... the line located, SelDataSet set, the line programmed ...
//   }   // the installer's member, filters, line and SelDataSet again
//
// What the step left as it was is not touched (no view is rebuilt). What
// cannot be put back (a member deleted meanwhile) is logged with the class
// and method, and the rest is still put back. Window thread only, on the
// shared data module (DataModuleKVS).
#include <QPointer>
#include <QString>
#include <QVariant>
#include <vector>

namespace trv {
class DataSet;
}

// Puts the shared members dataset (and with it the member's action lines)
// on a member. A filter left on the members by a list or an editor does not
// hide it: the filter is switched off then. False when the member is not in
// the project.
bool LocateMemberAnyFilter(const QString &id);

class TKeepSharedCursors {
public:
    TKeepSharedCursors();
    ~TKeepSharedCursors();
    TKeepSharedCursors(const TKeepSharedCursors &) = delete;
    TKeepSharedCursors &operator=(const TKeepSharedCursors &) = delete;

private:
    // A dataset's view and row as the installer left them.
    struct TKept {
        QPointer<trv::DataSet> ds;
        QString filter;
        bool filtered = false;
        QString keyField;
        QVariant key; // invalid: it stood on no row
    };
    static TKept remember(trv::DataSet *ds, const QString &keyField);
    static void putBack(const TKept &k);

    TKept m_members;
    std::vector<TKept> m_lines;
    QPointer<trv::DataSet> m_sel;
    bool m_remembered = false;
};

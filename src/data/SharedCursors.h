#pragma once
// Puts the shared cursors back after a step that borrowed them. A bus
// series step runs later than the click that queued it, often while the
// installer has gone on to another member's editor; a step that programs a
// line has to put the shared members on its own member, a line table on
// that line and SelDataSet on that table, and the editor shown reads and
// edits exactly those. The scope remembers what the installer left: the
// member the shared members stand on (by MEMBERID) and their filter,
// SelDataSet, and of each line table given its filter and the row it
// stands on (by its key). At its end it puts back what differs, the
// members first (their line tables follow them), so that the editor shows,
// and edits, its own member and lines again.
//
//   {
//       const TKeepSharedCursors keep({DataModuleKVS->cdsGlw1K});
//       LocateMemberAnyFilter(id);
//       ... the line located, SelDataSet set, the line programmed ...
//   }   // the installer's member, filters, line and SelDataSet again
//
// What cannot be put back (a member deleted meanwhile) is logged with the
// class and method, and the rest is still put back. Window thread only, on
// the shared data module (DataModuleKVS).
#include <QPointer>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <vector>

namespace trv {
class DataSet;
}

class TKeepSharedCursors {
public:
    explicit TKeepSharedCursors(std::initializer_list<trv::DataSet *> lineTables = {});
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

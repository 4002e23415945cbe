#pragma once
// The offline queue's writer of the to-synchronise list. A member queued
// while the network link is down is listed in the shared cdsToSync at once
// (in memory, under a temporary key, outside the list's change log), and a
// worker thread stores the row in TOSYNC through an attachment of its own,
// so the commit and its forced write to disk never hold up the window.
//
// Owned by the shared data module (TDataModuleKVS::ToSyncWriter). Append,
// Drain and the hand-back of results run on the window thread; only the
// writes run on the worker.
//  - Rows are written in the order queued, one batch (one transaction) at
//    a time; the attachment is closed when nothing is left to write.
//  - A stored row takes the key the database assigned, and the project
//    counters move as after the list's own posts.
//  - A write that fails is logged ("TToSyncWriter.Write: class: message")
//    and its row becomes a pending change of cdsToSync, so the list's next
//    apply (its next post or delete, the Home save, closing) stores it.
//  - Drain waits for the writes handed over so far. The list drains before
//    a row of it is edited or deleted and before it closes (Home, switching
//    projects, closing the program), so nothing queued is lost and nobody
//    works on a temporary key.
#include "platform/dataset/FieldDefs.h"
#include "platform/db/Database.h"

#include <QObject>
#include <QVariant>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class TDataModuleKVS;

class TToSyncWriter : public QObject {
    Q_OBJECT
public:
    explicit TToSyncWriter(TDataModuleKVS &dm);
    // Drains, then ends the worker.
    ~TToSyncWriter() override;

    // Whether the list is open on the local project database (a home
    // server's list is written through as before).
    bool CanAppend() const;
    // Lists the member in cdsToSync and hands the write to the worker.
    // Throws when the row cannot be added to the list.
    void Append(const QString &memberId);
    // Waits for the writes handed over so far and settles their rows.
    // rowsMayMove = false (a row of the list is being edited or deleted):
    // stored rows only take their keys, and failed ones wait for the
    // window's next turn to move into the change log.
    void Drain(bool rowsMayMove = true);
    // Rows handed over whose result has not been settled yet.
    int Pending() const;

private:
    struct Job {
        int tempKey = 0;
        QString memberId;
        trv::db::ConnectionParams params;
        trv::FieldDefList fields;
        int keyField = -1;
        std::vector<QVariant> values;
    };
    struct Result {
        Job job;
        bool ok = false;
        QVariant key;
        QString errorClass, message;
    };
    void run();
    static std::vector<Result> write(std::vector<Job> jobs);
    void takeResults(bool rowsMayMove);
    bool settle(const Result &r);

    TDataModuleKVS &m_dm;
    mutable std::mutex m_mutex;
    std::condition_variable m_work, m_idle;
    std::deque<Job> m_jobs;
    std::vector<Result> m_results;
    std::vector<Result> m_failed; // logged, waiting to move into the change log
    int m_unsettled = 0; // handed over, not settled (window thread)
    bool m_busy = false, m_stop = false;
    bool m_settling = false;
    std::thread m_thread;
};

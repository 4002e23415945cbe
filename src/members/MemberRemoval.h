#pragma once
// Deleting a member from the project: the walk that clears every line of
// every table that names the member as its target (programming each cleared
// line into the module that owns it, and the line after it where the flank
// is cleared), then removes the member's own lines, its side-table rows,
// its app-designer entries, its members row and its to-synchronise entry.
// The delete dialog (uDeleteMember.h), the training projects and the
// unknown-members screen delete through it; the headless erase of
// ZavDelChange (uDelChange.h) walks its own table list with it, without
// pauses.
//
// Window thread only. After each programmed line the walk pauses 900 ms on
// trv::Timer (only while a bus link is open), so the window keeps handling
// events and the modules keep up. Every dataset step is made whole between
// two pauses: rows are found by their keys on a cursor of its own, cleared
// and posted, and what was cleared is written through before the walk
// waits (or at the end of the table, in one commit, when it does not), so
// the shared datasets are never left detached, filtered, moved or with
// unwritten changes while the walk waits.
//
//   auto *r = new TMemberRemoval(this);              // lives as long as its owner
//   r->Progress = [this](const QString &line) { lbProgress->addItem(line); };
//   r->RemoveIt(id, [](const TMemberRemoval::TResult &res) { ... res.removed ... });
//
// The callback runs once when the walk has ended; without a link (no
// pauses) that is before RemoveIt returns. Destroying the object mid-walk
// stops it without calling back.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace trv {
class DataSet;
class Timer;
} // namespace trv

class TMemberRemoval : public QObject {
public:
    // One step of the walk over one table.
    enum class TStepKind {
        Lines,      // lines that target the member are cleared (RemoveAnItem)
        Side,       // the member's own rows of a side table go (RemoveSideTable)
        AppEntries, // the member's entries of the app designer go
    };
    struct TWalkStep {
        const char *dataSet;
        TStepKind kind;
        bool module = false; // program the cleared lines; delete the member's own rows
        bool flank = false;  // FLANK cleared: the line after is programmed too
        bool function = true;
        bool actionId = true;
        bool onOff = true;
    };
    // The delete walk (RemoveIt) and the erase walk (ZavDelChange), in order.
    static const std::vector<TWalkStep> &DeleteWalk();
    static const std::vector<TWalkStep> &EraseWalk();

    struct TResult {
        QString memberId;
        bool removed = false;   // the members row is gone
        bool hurried = false;   // Hurry() ended the pauses early
        int linesProgrammed = 0; // lines sent to their modules (flank lines count once)
        int linesQueued = 0;    // cleared lines left to the synchronisation list
        bool linkLost = false;  // lines were left to the list because the bus link was gone
        QString selected;       // the member selected afterwards
    };
    using TDone = std::function<void(const TResult &)>;

    explicit TMemberRemoval(QObject *parent = nullptr);
    ~TMemberRemoval() override;

    // Each progress line of the delete walk ("Gegevens verwijderen in: ...").
    std::function<void(const QString &)> Progress;
    // Called at the start of the delete walk and at its end (the busy sign).
    std::function<void(bool)> Busy;

    // Deletes the member: the walk of DeleteWalk(), the members row, the
    // project save, its TOSYNC row, then the next member (the previous for
    // the last) selected, the where-used search shown for it and the main
    // window refreshed. False (and no callback) while a walk runs already.
    // A member that cannot be found is logged and nothing is deleted; the
    // callback then gets removed == false.
    bool RemoveIt(const QString &memberId, TDone done = TDone());
    // Deletes the members one after the other: RemoveIt for each, the next
    // started when the one before has ended (from its callback, or at once
    // when it needed no pause). before(id) runs first for each and may skip
    // it (false). done(true) once every id was walked; done(false) when
    // StopEach() dropped the rest or a removal could not start. False (and
    // no callback) while a walk runs already.
    bool RemoveEach(const QStringList &ids, std::function<bool(const QString &id)> before,
                    std::function<void(bool complete)> done);
    // No further member of RemoveEach starts; the one running ends as it
    // would (Hurry() ends it at once).
    void StopEach();
    bool EachRunning() const { return m_eachActive; }

    // The erase walk: EraseWalk() without pauses and without progress lines,
    // then the project save. Runs to its end before it returns.
    bool Erase(const QString &memberId);

    bool Running() const { return m_running; }
    // No further pauses and no further bus words: the walk runs to its end
    // at once, and the module of every line still to be programmed goes on
    // the synchronisation list instead (the dialog was closed mid-walk).
    void Hurry();

    // How long the walk pauses after a programmed line.
    static constexpr int LinePauseMs = 900;

private:
    struct TRowRef {
        QVariant key;
        QString owner;
        int actionNr = 0;
    };
    enum class TMode { Delete, Erase };

    bool start(TMode mode, const QString &memberId, TDone done);
    void run();
    void beginStep();
    void endStep();
    bool clearRow(const TRowRef &row, int recordNr);
    void writeCleared();
    void removeOwnRows();
    void removeSideRows();
    void removeAppEntries();
    // The member's own rows of the steps noted on the way, and (deleting)
    // its members row, in one group of writes; true when it was stored.
    bool removeOwnData();
    void finishWalk();
    void progress(const QString &line);
    bool pauses() const;
    QString where(const char *delPlace, const char *erasePlace) const;

    TMode m_mode = TMode::Delete;
    const std::vector<TWalkStep> *m_steps = nullptr;
    QString m_id;
    TDone m_done;
    TResult m_result;
    QString m_keep; // the member to select afterwards
    int m_step = -1;
    bool m_stepOpen = false;
    trv::DataSet *m_ds = nullptr;
    std::unique_ptr<trv::DataSet> m_cursor;  // the rows of this step's table
    std::unique_ptr<trv::DataSet> m_members; // owners' group and address
    std::vector<TRowRef> m_rows;
    size_t m_row = 0;
    bool m_unwritten = false; // cleared rows of this step not yet written through
    std::vector<int> m_ownSteps; // the steps whose member's own rows go at the end
    bool m_ownFailed = false;    // a removal of the member's own rows failed
    bool m_running = false;
    bool m_inRun = false;
    bool m_ended = false;
    bool m_hurry = false;
    trv::Timer *m_timer = nullptr;

    // RemoveEach.
    void eachNext();
    void finishEach(bool complete);
    QStringList m_each;
    std::function<bool(const QString &)> m_eachBefore;
    std::function<void(bool)> m_eachDone;
    bool m_eachActive = false;
    bool m_eachStopped = false;
    bool m_eachStarting = false;   // inside RemoveIt
    bool m_eachEndedAtOnce = false; // its walk ended before RemoveIt returned
};

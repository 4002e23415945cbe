#pragma once
// The window thread waiting for an answer inside a nested event loop (a
// network call, an outside program). While it waits, the events of the loop
// still run; work that would change what the waiting code is in the middle
// of (a bus word that posts to a dataset being read from the home server)
// asks Active() and puts itself off with WhenDone, which runs it from the
// event loop once the outermost wait has returned. Every trv::Timer does so
// by itself (platform/core/Clock.h): a time-out that falls due in the
// wait's loop runs after the wait. So nothing that waits here may wait for
// a trv::Timer of the window thread, but the wait's own deadline (marked
// setEndsAWait); a plain QTimer still runs.
//
//   trv::NestedWait waiting;   // around loop.exec()
//
// Only a wait of the window thread counts: one made on another thread (a
// remote call that a pool task makes the same way) holds nothing back.
//
// awaitFuture waits the same way for work already under way elsewhere;
// awaitUnlessCut for work that owns everything it touches, whose wait may
// end before it (WaitCut).
//
// awaitOffWindowThread runs long work that touches no dataset, widget or
// bus link (a database file of its own, DDL on a private connection) on a
// pool thread inside such a wait: the window keeps painting, while clicks,
// keys, bus words and the time-outs of its timers are held back until the
// work is done, so nothing new starts meanwhile.
#include <QFuture>
#include <functional>
#include <memory>

class QEventLoop;

namespace trv {

class NestedWait {
public:
    NestedWait();
    ~NestedWait();
    NestedWait(const NestedWait &) = delete;
    NestedWait &operator=(const NestedWait &) = delete;

    static bool Active();
    // True while the window thread turns the loop of the innermost wait (or
    // runs no deeper loop): a modal dialog opened from inside a wait runs a
    // loop of its own, and its timers run there.
    static bool InItsLoop();
    // Runs f (queued, on the window thread) after the outermost wait ended;
    // at once (queued) when none is active.
    static void WhenDone(std::function<void()> f);

private:
    bool m_counted; // made on the window thread
};

// Runs work on a pool thread and returns when it has ended, rethrowing what
// it threw. Called off the window thread (or without an application) it
// runs work in place.
void awaitOffWindowThread(const std::function<void()> &work);

// Returns when future has finished. On the window thread its event loop
// runs meanwhile, clicks and keys held back, inside a NestedWait; elsewhere
// (or without an application) it blocks.
void awaitFuture(QFuture<void> future);

// What may end a wait of awaitUnlessCut before its work: cut() (window
// thread), by whoever gives the work up (a connection closed without the
// read it could not stop). A wait begun after the cut returns at once.
// Shared by the wait and whoever may cut it.
class WaitCut {
public:
    void cut();
    bool isCut() const { return m_cut; }

private:
    friend bool awaitUnlessCut(QFuture<void> future, const std::shared_ptr<WaitCut> &cut);
    bool m_cut = false;
    QEventLoop *m_loop = nullptr; // the wait's loop while it turns
};

// As awaitFuture, for work that owns everything it touches (nothing of the
// waiting caller's): true once it has finished; false when the wait ended
// first, cut or its loop ended from outside (the program's end quits every
// loop of the window thread). The work then goes on by itself, its result
// unused; nothing here waits for it. Off the window thread (or with the
// display gone) it blocks, as awaitFuture does, until it is finished.
bool awaitUnlessCut(QFuture<void> future, const std::shared_ptr<WaitCut> &cut);

} // namespace trv

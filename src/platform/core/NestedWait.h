#pragma once
// The window thread waiting for an answer inside a nested event loop (a
// network call, an outside program). While it waits, the events of the loop
// still run; work that would change what the waiting code is in the middle
// of (a bus word that posts to a dataset being read from the home server)
// asks Active() and puts itself off with WhenDone, which runs it from the
// event loop once the outermost wait has returned.
//
//   trv::NestedWait waiting;   // around loop.exec()
//
// Window thread only.
//
// awaitFuture waits the same way for work already under way elsewhere.
//
// awaitOffWindowThread runs long work that touches no dataset, widget or
// bus link (a database file of its own, DDL on a private connection) on a
// pool thread inside such a wait: the window keeps painting and its timers
// run, while clicks and keys are held back until the work is done, so
// nothing new starts meanwhile.
#include <QFuture>
#include <functional>

namespace trv {

class NestedWait {
public:
    NestedWait();
    ~NestedWait();
    NestedWait(const NestedWait &) = delete;
    NestedWait &operator=(const NestedWait &) = delete;

    static bool Active();
    // Runs f (queued, on the window thread) after the outermost wait ended;
    // at once (queued) when none is active.
    static void WhenDone(std::function<void()> f);
};

// Runs work on a pool thread and returns when it has ended, rethrowing what
// it threw. Called off the window thread (or without an application) it
// runs work in place.
void awaitOffWindowThread(const std::function<void()> &work);

// Returns when future has finished. On the window thread its event loop
// runs meanwhile, clicks and keys held back, inside a NestedWait; elsewhere
// (or without an application) it blocks.
void awaitFuture(QFuture<void> future);

} // namespace trv

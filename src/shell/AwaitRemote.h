#pragma once
#include "platform/core/Clock.h"
#include "platform/core/NestedWait.h"
#include "platform/core/Termination.h"
#include "platform/remote/RemoteTask.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Runs a remote call on the pool and waits for it with the window painting
// (its controls disabled, so nothing else starts meanwhile): the window
// thread never blocks on the network. With a deadline (withinMs >= 0, on
// the program's clock) the wait ends then, answered or not: empty means no
// answer came in time; the call goes on by itself on the pool and its
// outcome is dropped. Without a deadline (withinMs < 0) the wait also ends
// when the program is told to end (a signal, the window closed), and does
// not begin once it has been: empty then too. With the display gone no
// loop turns at all.
template <class R>
inline std::optional<trv::remote::Outcome<R>> awaitRemoteWithin(QWidget *window, int withinMs, std::function<R()> work)
{
    std::optional<trv::remote::Outcome<R>> result;
    QEventLoop loop;
    const bool wasEnabled = window->isEnabled();
    window->setEnabled(false);
    // 0 running, 1 finished, 2 given up on (counted as left behind until
    // it finishes after all).
    auto state = std::make_shared<std::atomic<int>>(0);
    std::function<R()> counted = [work = std::move(work), state]() -> R {
        const auto finished = qScopeGuard([&state] {
            if (state->exchange(1) == 2)
                trv::leftBehindEnded();
        });
        return work();
    };
    trv::remote::runRemote<R>(&loop, std::move(counted), [&](const trv::remote::Outcome<R> &o) {
        result = o;
        loop.quit();
    });
    if (!result && withinMs != 0 && !trv::displayGone()) {
        trv::Timer deadline;
        deadline.setSingleShot(true);
        deadline.setEndsAWait(true);
        QObject::connect(&deadline, &trv::Timer::timeout, &loop, &QEventLoop::quit);
        if (withinMs > 0)
            deadline.start(withinMs);
        // Work that would change what the caller is in the middle of (a bus
        // word posting to a dataset) holds back until the answer is in.
        trv::NestedWait waiting;
        if (withinMs > 0)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        else
            trv::execUnlessEnding(loop, QEventLoop::ExcludeUserInputEvents);
    }
    window->setEnabled(wasEnabled);
    if (!result && state->exchange(2) == 0)
        trv::leftBehind();
    return result;
}

// The wait as long as the call takes, ended only by the program's end: an
// outcome with cutShort set then (errorClass "EAborted"), which the caller
// takes as no answer and tells nobody of.
template <class R>
inline trv::remote::Outcome<R> awaitRemote(QWidget *window, std::function<R()> work)
{
    if (auto outcome = awaitRemoteWithin<R>(window, -1, std::move(work)))
        return std::move(*outcome);
    trv::remote::Outcome<R> cut;
    cut.cutShort = true;
    cut.errorClass = QStringLiteral("EAborted");
    cut.errorMessage = QStringLiteral("the wait ended with the program");
    return cut;
}

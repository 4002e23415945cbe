#pragma once
// A blocking call run where a test can bound its wait: on a thread of its
// own while this thread's event loop turns, so that the peers a test serves
// from this thread answer it. A call that does not end in time fails the
// test with a message instead of holding the program until ctest's
// time-out (and the tests after it from running).
#include "support/TestSupport.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

namespace trv::test {

// Runs call() on a thread of its own for at most boundMs and returns its
// result; empty when it had not ended by then. A call still running is
// then stopped by stop() (a peer that drops its connections, so that the
// call's socket closes) and given boundMs more to end; one that does not is
// left to its thread, so call() holds nothing of the test's by reference.
// An exception call() ends with is thrown again here, on the test's
// thread, where it fails the one test; let out of call()'s own thread it
// would end the whole test program.
template <class F>
auto callWithin(int boundMs, F call, const std::function<void()> &stop = {}) -> std::optional<std::invoke_result_t<F &>>
{
    using R = std::invoke_result_t<F &>;
    struct State {
        std::mutex m;
        std::optional<R> result;
        std::exception_ptr failure;
        std::atomic<bool> done{false};
    };
    auto state = std::make_shared<State>();
    QThread *thread = QThread::create([state, call = std::move(call)]() mutable {
        std::optional<R> r;
        std::exception_ptr failure;
        try {
            r.emplace(call());
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(state->m);
        state->result = std::move(r);
        state->failure = failure;
        state->done = true;
    });
    thread->start();
    const auto ended = [&state] { return state->done.load(); };
    const bool inTime = waitFor(ended, boundMs);
    if (!inTime) {
        if (stop)
            stop();
        if (!waitFor(ended, boundMs)) {
            // Deleted if it ever ends.
            QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
            return std::nullopt;
        }
    }
    thread->wait();
    delete thread;
    if (!inTime)
        return std::nullopt;
    const std::lock_guard lock(state->m);
    if (state->failure)
        std::rethrow_exception(state->failure);
    return std::move(state->result);
}

} // namespace trv::test

#pragma once
// Runs remote work off the window thread and hands the outcome back to a
// context object's thread by a queued call. The work builds its own proxy
// (and so its own socket) on the pool thread; it must touch no dataset,
// widget or bus link. If the context is gone when the work ends, the
// outcome is dropped.
#include "platform/remote/RemoteError.h"
#include "platform/core/Threads.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <optional>

namespace trv::remote {

template <class R>
struct Outcome {
    std::optional<R> value;             // set on success
    QString errorClass;                 // set on failure
    QString errorMessage;
    std::optional<RemoteError::Kind> kind; // set when the failure was a RemoteError
    QString cause;                      // a RemoteError's cause, without its place (for the user)
    // The wait for it ended first (the program ends): no answer, and no
    // failure of the peer's either; nothing to tell the user.
    bool cutShort = false;
    bool ok() const { return value.has_value(); }
};

template <class R>
void runRemote(QObject *context, std::function<R()> work, std::function<void(const Outcome<R> &)> done)
{
    QPointer<QObject> guard(context);
    (void)QtConcurrent::run(&trv::peerThreads(), [guard, work = std::move(work), done = std::move(done)]() {
        Outcome<R> out;
        try {
            out.value = work();
        } catch (const RemoteError &e) {
            out.errorClass = e.className();
            out.errorMessage = e.message();
            out.kind = e.kind();
            out.cause = e.cause();
        } catch (const std::exception &e) {
            out.errorClass = trv::exceptionClassName(e);
            out.errorMessage = QString::fromUtf8(e.what());
        } catch (...) {
            out.errorClass = QStringLiteral("Exception");
            out.errorMessage = QStringLiteral("unknown failure");
        }
        QObject *target = guard.data();
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target,
            [guard, done, out]() {
                if (guard)
                    done(out);
            },
            Qt::QueuedConnection);
    });
}

} // namespace trv::remote

#pragma once
#include "platform/core/NestedWait.h"
#include "platform/remote/RemoteTask.h"

#include <QEventLoop>
#include <QWidget>
#include <functional>

// Runs a remote call on the pool and waits for it with the window painting
// (its controls disabled, so nothing else starts meanwhile): the window
// thread never blocks on the network.
template <class R>
inline trv::remote::Outcome<R> awaitRemote(QWidget *window, std::function<R()> work)
{
    trv::remote::Outcome<R> result;
    QEventLoop loop;
    const bool wasEnabled = window->isEnabled();
    window->setEnabled(false);
    bool finished = false;
    trv::remote::runRemote<R>(&loop, std::move(work), [&](const trv::remote::Outcome<R> &o) {
        result = o;
        finished = true;
        loop.quit();
    });
    if (!finished) {
        // Work that would change what the caller is in the middle of (a bus
        // word posting to a dataset) holds back until the answer is in.
        trv::NestedWait waiting;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    window->setEnabled(wasEnabled);
    return result;
}


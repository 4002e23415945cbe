// A library opened on first use: its functions usable once ready, a missing
// library or function a message (the same one each time) instead of a
// crash, and one opening however many threads ask at once.
#include "platform/core/LazyLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Version = const char *(*)();

struct Case {
    const char *name;
    const char *library;
    // Resolved in this order into slots of the same index; a ready case needs `zlibVersion` first,
    // because the test calls slot 0.
    std::vector<const char *> functions;
    bool ready;
    // Text the reason must contain; not looked at when `ready` is true.
    const char *reasonHas;
};

const Case kCases[] = {
    {"library and function there", "z", {"zlibVersion"}, true, ""},
    {"no such library", "trv-no-such-library", {"zlibVersion"}, false, "trv-no-such-library"},
    {"a function missing", "z", {"zlibVersion", "trv_no_such_function"}, false, "trv_no_such_function"},
};

} // namespace

TEST(LazyLibrary, ReadyOnlyWithEveryFunctionAndTheSameReasonEachTime)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // Starts as nulls, so a non-null slot 0 later shows that the binder filled it.
        std::vector<Version> fns(c.functions.size(), nullptr);
        int binds = 0;
        trv::LazyLibrary lib(QString::fromLatin1(c.library), 1, [&](trv::LazyLibrary &l) {
            ++binds;
            for (size_t i = 0; i < fns.size(); ++i)
                l.resolve(fns[i], c.functions[i]);
        });
        QString first, second;
        EXPECT_EQ(lib.ready(&first), c.ready);
        EXPECT_EQ(lib.ready(&second), c.ready);
        // Two calls to `ready()` may run the binder once at most; zero also passes, which leaves
        // room for a library that never opened.
        EXPECT_LE(binds, 1);
        if (c.ready) {
            ASSERT_NE(fns[0], nullptr);
            EXPECT_EQ(QString::fromLatin1(fns[0]()).left(2), QStringLiteral("1."));
        } else {
            EXPECT_TRUE(first.contains(QLatin1String(c.reasonHas))) << first.toStdString();
            EXPECT_EQ(second, first);
        }
    }
}

TEST(LazyLibrary, ThreadsAskingAtOnceShareOneOpening)
{
    // A plain pointer shared by the threads: each reads it only after its own `ready()` returned
    // true, so the `&&` order below matters.
    Version version = nullptr;
    std::atomic<int> binds {0};
    trv::LazyLibrary lib(QStringLiteral("z"), 1, [&](trv::LazyLibrary &l) {
        ++binds;
        l.resolve(version, "zlibVersion");
    });
    std::atomic<int> ready {0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            if (lib.ready() && version && version()[0] == '1')
                ++ready;
        });
    // Joined before the counts are read and before the locals captured by reference go away.
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(binds.load(), 1);
    // Each thread adds at most one, so 8 means none saw a half-finished opening.
    EXPECT_EQ(ready.load(), 8);
}

#include "support/BoundedCall.h"

#include <gtest/gtest.h>
#include <stdexcept>

// A bounded call hands back what the call ended with: its result, or the
// exception it threw, on the test's own thread, where a failing call fails
// its one test instead of ending the test program from the call's thread.
TEST(BoundedCall, HandsBackTheResultOrTheExceptionOnTheTestsThread)
{
    const struct {
        const char *what;
        bool throws;
    } cases[] = {
        {"an answer", false},
        {"an exception", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto call = [throws = c.throws]() -> int {
            if (throws)
                throw std::runtime_error("the peer went away");
            return 42;
        };
        if (c.throws) {
            EXPECT_THROW(trv::test::callWithin(5000, call), std::runtime_error);
        } else {
            EXPECT_EQ(trv::test::callWithin(5000, call), std::optional<int>(42));
        }
    }
}

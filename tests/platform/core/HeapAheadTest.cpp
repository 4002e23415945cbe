// The heap put in place ahead of a start: the blocks taken after it, a
// window's first picture buffer among them, are written without a page
// fault each.
#include "platform/core/Memory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

long pageFaults()
{
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    return ru.ru_minflt + ru.ru_majflt;
}

} // namespace

// The program puts its heap in place at its start; in a test program that
// has run other cases the heap has a past of its own, so the case runs in
// a fresh process.
TEST(ResidentHeapAhead, BlocksTakenAfterItAreWrittenWithoutPageFaults)
{
    if (qEnvironmentVariableIsEmpty("TRV_HEAP_AHEAD_CHILD")) {
        const trv::test::ChildRun child = trv::test::runCaseInChild(
            QStringLiteral("ResidentHeapAhead.BlocksTakenAfterItAreWrittenWithoutPageFaults"),
            {QStringLiteral("TRV_HEAP_AHEAD_CHILD=1")}, 30000);
        ASSERT_TRUE(child.ended);
        EXPECT_EQ(child.exitCode, 0);
        return;
    }
    constexpr qint64 kAhead = 3 << 20;
    const qint64 resident = trv::memory::residentHeapAhead(kAhead);
    if (resident == 0)
        GTEST_SKIP() << "this kernel cannot make memory resident ahead (Linux 5.14 and later can)";
    EXPECT_GE(resident, kAhead);

    const long before = pageFaults();
    // A splash window's picture buffer (558 x 465, four bytes a pixel),
    // then widgets' and texts' small blocks: 256 and some hundred faults
    // when each page is first written.
    constexpr std::size_t kPicture = 558 * 465 * 4;
    auto *picture = static_cast<char *>(std::malloc(kPicture));
    ASSERT_NE(picture, nullptr);
    std::memset(picture, 0x7f, kPicture);
    char *small[400] = {};
    for (char *&b : small) {
        b = static_cast<char *>(std::malloc(2000));
        ASSERT_NE(b, nullptr);
        std::memset(b, 1, 2000);
    }
    const long faults = pageFaults() - before;
    for (char *b : small)
        std::free(b);
    std::free(picture);
    EXPECT_LT(faults, 16);
}

TEST(ResidentHeapAhead, ASizeOutOfReasonChangesNothing)
{
    for (const qint64 bytes : {qint64(0), qint64(-1), qint64(4) << 30})
        EXPECT_EQ(trv::memory::residentHeapAhead(bytes), 0) << bytes;
}

/*
 * Runs small steps through RunUnlessOutOfMemory and checks that memory exceptions become a FALSE
 * result while others reach the caller. Memory can run out by a thrown std::bad_alloc or by a
 * CMemoryException thrown as a pointer, which the boundary must also delete.
 */
#include "platform/base/MemoryBoundary.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Counts how many memory exceptions were freed, so a test sees the boundary deletes what it caught.
int g_freedMemoryExceptions = 0;

class CCountedMemoryException : public CMemoryException {
public:
    ~CCountedMemoryException() override { ++g_freedMemoryExceptions; }
};

TEST(MemoryBoundary, AFinishedStepIsASuccess)
{
    int steps = 0;
    EXPECT_TRUE(RunUnlessOutOfMemory([&] { ++steps; }));
    EXPECT_EQ(steps, 1);
}

TEST(MemoryBoundary, RunningOutOfMemoryEitherWayIsAFailureAndKeepsTheWorkBefore)
{
    const struct {
        const char* name;
        std::function<void()> runOut;
        // The expected number of deletions is 0 for std::bad_alloc, which is thrown by value and
        // leaves nothing to delete.
        int freed;
    } cases[] = {
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, 0},
        {"CMemoryException*", [] { throw new CCountedMemoryException(); }, 1},
    };
    for (const auto& c : cases) {
        g_freedMemoryExceptions = 0;
        int before = 0;
        int after = 0;
        EXPECT_FALSE(RunUnlessOutOfMemory([&] {
            ++before;
            c.runOut();
            // Not reached, as the exception leaves the step; work done before it is kept.
            ++after;
        })) << c.name;
        EXPECT_EQ(before, 1) << c.name;
        EXPECT_EQ(after, 0) << c.name;
        EXPECT_EQ(g_freedMemoryExceptions, c.freed) << c.name;
    }
}

TEST(MemoryBoundary, OtherExceptionsPassThrough)
{
    EXPECT_THROW(RunUnlessOutOfMemory([] { throw std::runtime_error("not memory"); }), std::runtime_error);
    CInvalidArgException* caught = nullptr;
    try {
        RunUnlessOutOfMemory([] { throw new CInvalidArgException(); });
    } catch (CInvalidArgException* e) {
        // Kept for after the assertion. The boundary passed this pointer on, so the catcher owns
        // the exception and has to delete it.
        caught = e;
    }
    ASSERT_NE(caught, nullptr);
    caught->Delete();
}

} // namespace

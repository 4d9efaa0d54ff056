// The marking of the threads a service action starts, and the wait for their end.
#include "db/ServiceThreads.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

namespace {

std::string NameOfThisThread()
{
    char name[16] = {};
    ::prctl(PR_GET_NAME, name);
    return name;
}

long ThisThread() { return long(::syscall(SYS_gettid)); }

} // namespace

TEST(ServiceThreadMark, ThreadsStartedUnderTheMarkAreFoundAndTheNameComesBack)
{
    const std::string own = NameOfThisThread();
    std::atomic<bool> release{false};
    const auto waitForRelease = [&] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    // A thread that was there before the mark is none of its threads.
    std::thread earlier(waitForRelease);
    std::promise<long> markedId;
    std::thread marked;
    std::vector<long> found;
    {
        CServiceThreadMark mark;
        EXPECT_NE(NameOfThisThread(), own);
        marked = std::thread([&] {
            markedId.set_value(ThisThread());
            waitForRelease();
        });
        const long markedThread = markedId.get_future().get();
        found = mark.MarkedThreads();
        EXPECT_EQ(found, std::vector<long>{markedThread});
        // Two marks are never the same.
        CServiceThreadMark inner;
        EXPECT_TRUE(inner.MarkedThreads().empty());
    }
    EXPECT_EQ(NameOfThisThread(), own);
    ASSERT_EQ(found.size(), 1u);

    EXPECT_EQ(WaitForThreadsToEnd(found, 20), found);
    EXPECT_TRUE(IsThreadAlive(found[0]));
    release = true;
    EXPECT_TRUE(WaitForThreadsToEnd(found, 10000).empty());
    EXPECT_FALSE(IsThreadAlive(found[0]));
    marked.join();
    earlier.join();
}

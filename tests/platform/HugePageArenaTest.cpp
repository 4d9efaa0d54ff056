#include "platform/kernel/CHugePageArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::CHugePageArena;

// The VmFlags line of the mapping of /proc/self/smaps that holds the address.
std::string MappingFlags(const void* address)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> start >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
            inside = wanted >= start && wanted < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

TEST(HugePageArena, HandsOutAlignedZeroedMemoryThatDoesNotOverlap)
{
    CHugePageArena arena(CHugePageArena::kHugePage * 2);
    struct Case {
        std::size_t size, alignment, granted;
    };
    const Case cases[] = {
        {1, 8, 8},
        {8192, 8192, 8192},
        {100, 4096, 4096},
        {3 << 20, 8192, 3 << 20},           // larger than what is left of the reservation
        {5 << 20, 2 << 20, 6 << 20},        // larger than the reservation itself, at a huge page's edge
        {12288, 8192, 16384},
    };
    std::vector<std::pair<char*, char*>> given;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::size_t granted = 0;
        auto* memory = static_cast<char*>(arena.Take(c.size, c.alignment, &granted));
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % c.alignment, 0u);
        EXPECT_EQ(granted, c.granted);
        for (const auto& [start, end] : given)
            EXPECT_TRUE(memory >= end || memory + granted <= start);
        EXPECT_EQ(memory[0], 0);
        EXPECT_EQ(memory[granted - 1], 0);
        std::memset(memory, 0x5a, granted);
        given.emplace_back(memory, memory + granted);
    }
    EXPECT_EQ(arena.Taken(), 8u + 8192 + 4096 + (3 << 20) + (6 << 20) + 16384);
}

TEST(HugePageArena, ItsReservationsAskForHugePages)
{
    CHugePageArena arena;
    void* memory = arena.Take(64 * 1024, 8192, nullptr);
    ASSERT_NE(memory, nullptr);
    // "hg": the range was advised MADV_HUGEPAGE (whether the kernel has huge pages to give is its own
    // affair).
    EXPECT_NE(MappingFlags(memory).find(" hg"), std::string::npos) << MappingFlags(memory);
}

TEST(HugePageArena, RefusesWhatItCannotAlignOrHold)
{
    CHugePageArena arena;
    EXPECT_EQ(arena.Take(4096, 3000, nullptr), nullptr);                    // not a power of two
    EXPECT_EQ(arena.Take(4096, CHugePageArena::kHugePage * 2, nullptr), nullptr); // beyond a huge page
    EXPECT_EQ(arena.Take(0, 4096, nullptr), nullptr);
    EXPECT_EQ(arena.Take(~std::size_t(0) - 100, 4096, nullptr), nullptr);   // the rounding would overflow
    EXPECT_EQ(arena.Taken(), 0u);
}

} // namespace

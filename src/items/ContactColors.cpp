/*
 * Hands out contact colours from a fixed palette, avoiding the ten given out last. A pick starts
 * at an index taken from the clock and steps forward past recent ones; the list of recent picks is
 * shared by the whole process and guarded by a lock. Looking up a colour by index reads only the
 * constant palette and needs no lock.
 */
#include "items/ContactColors.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>

namespace {

constexpr size_t kContactColorsKept = 10;

constexpr DWORD kContactPalette[kContactColorCount] = {
    0x004D4DE5, 0x003A8CF0, 0x0026B3F5, 0x0033C2A8, 0x0066B24C, 0x00A0A033, 0x00C88A2E, 0x00D9653B,
    0x00C04D7A, 0x00A64DB8, 0x007A4DCC, 0x005A6BD6, 0x006E8C3A, 0x00998040, 0x00B36B59, 0x00808080,
    0x00596D8C, 0x004C7FB3, 0x0040A6D9, 0x0070C080, 0x00B39966, 0x00CC7399, 0x00996699,
};

std::mutex& ContactColorLock()
{
    static std::mutex lock;
    return lock;
}

std::deque<int>& RecentContactColors()
{
    static std::deque<int> recent;
    return recent;
}

int ContactColorMillisecond()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
}

} // namespace

DWORD PickContactColor()
{
    // Held over both the search and the push, so two threads cannot settle on the same free index.
    std::lock_guard<std::mutex> hold(ContactColorLock());
    std::deque<int>& recent = RecentContactColors();
    // Millisecond 530 gives index 1 of 23; if 1 and 2 are recent, 3 is taken.
    int index = ContactColorMillisecond() % kContactColorCount;
    // Ten of 23 are skipped at most, so a free colour is always found.
    while (std::find(recent.begin(), recent.end(), index) != recent.end())
        index = (index + 1) % kContactColorCount;
    // The index is stored, not the colour; the eleventh entry pushes out the oldest, which may
    // then be picked again.
    recent.push_back(index);
    if (recent.size() > kContactColorsKept)
        recent.pop_front();
    return kContactPalette[index];
}

DWORD GetContactColor(int index) { return index >= 0 && index < kContactColorCount ? kContactPalette[index] : 0; }

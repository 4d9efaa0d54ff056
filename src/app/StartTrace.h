// CStartTrace: when each step of the program's start began and the moments after it (the main window
// shown, its first paint on screen), so that the log tells which step took how long. The numbers are
// the start-up's step numbers; the text goes to the log at the detail level once the window is painted.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <chrono>
#include <vector>

class QRVN_APP_EXPORT CStartTrace {
public:
    using Clock = std::chrono::steady_clock;

    // Step numbers in the order they ran (what the start-up's tests check).
    const std::vector<int>& Steps() const { return m_steps; }
    void Step(int number);
    // A named moment after the steps (the text is kept as given: a literal).
    void Mark(const char16_t* what);
    bool HasMark(const char16_t* what) const;
    // "Start trace (ms): ..." with one line per step: its number, when it began after the process
    // started and how long it took up to the next step or moment; the moments follow, and the CPU time
    // the process used so far ends it.
    CString Describe() const;

private:
    struct Entry {
        int step = 0;                 // 0 for a named moment
        const char16_t* name = nullptr;
        Clock::time_point at;
    };
    std::vector<int> m_steps;
    std::vector<Entry> m_entries;
};

// Milliseconds from the process's start (as the kernel recorded it) to now; -1 when unknown.
QRVN_APP_EXPORT double MillisecondsSinceProcessStart();

/*
 * Records when each step of the start-up was reached and turns the records into a readable report.
 * Step and Mark append to one list in call order, and Describe places the entries on a time line
 * that begins at the process's own start, read from the system. Entries carry times of the trace's
 * own clock, so the two clocks are joined once, at the first entry.
 */
#include "app/StartTrace.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double Milliseconds(CStartTrace::Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

} // namespace

double MillisecondsSinceProcessStart()
{
    // Field 22 of /proc/self/stat: the start in clock ticks after the boot; the command's name (field 2)
    // may hold spaces, so the fields are counted after its closing parenthesis.
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last parenthesis is taken because the name may contain one itself.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    unsigned long long startTicks = 0;
    const char* p = text.c_str() + close + 1;
    // p starts at the blank before field 3, and each of the 19 rounds moves it to the next blank,
    // so it ends at the one before field 22. A line that is too short makes it null.
    for (int field = 3; field < 22 && p; ++field)
        p = std::strchr(p + 1, ' ');
    if (!p || std::sscanf(p, " %llu", &startTicks) != 1)
        return -1;
    timespec now{};
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    // Time since boot less the start's time since boot: 100.5 s now and a start at tick 10000 with
    // 100 ticks a second give 0.5 s, so 500 ms. The ticks limit the precision, here to 10 ms.
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - double(startTicks) / double(ticksPerSecond)) * 1000.0;
}

void CStartTrace::Step(int number)
{
    m_steps.push_back(number);
    // A step is stored without a name; that is how HasMark and Describe tell it from a mark, whose
    // number is 0.
    m_entries.push_back(Entry{number, nullptr, Clock::now()});
}

void CStartTrace::Mark(const char16_t* what)
{
    m_entries.push_back(Entry{0, what, Clock::now()});
}

bool CStartTrace::HasMark(const char16_t* what) const
{
    // The texts are compared, not the pointers, and steps are passed over first because a string
    // view must not be made from null.
    for (const Entry& entry : m_entries)
        if (entry.name && std::u16string_view(entry.name) == what)
            return true;
    return false;
}

CString CStartTrace::Describe() const
{
    if (m_entries.empty())
        return CString(u"Start trace: no steps");
    // The time before the first step is the loading of the program and its libraries.
    const double before = MillisecondsSinceProcessStart() - Milliseconds(Clock::now() - m_entries.front().at);
    CString text;
    text.Format(u"Start trace (ms after the process started; the libraries loaded by %.1f):", before);
    const Clock::time_point first = m_entries.front().at;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        const double at = before + Milliseconds(entry.at - first);
        CString line;
        // A step lasts until the next entry of either kind, so a mark inside it cuts its time
        // short: a step at 120 followed by a mark at 150 took 30. The last entry has no successor
        // and gets no duration.
        if (entry.name)
            line.Format(u"\n%s at %.1f", CString(entry.name).GetString(), at);
        else if (i + 1 < m_entries.size())
            line.Format(u"\nstep %d at %.1f took %.1f", entry.step, at, Milliseconds(m_entries[i + 1].at - entry.at));
        else
            line.Format(u"\nstep %d at %.1f", entry.step, at);
        text += line;
    }
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) == 0) {
        // User and system time added up over all threads, so the sum can exceed the time that has
        // passed; 1 s and 250000 microseconds give 1250.0.
        const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
        CString line;
        line.Format(u"\nthe process's CPU time so far %.1f", cpu);
        text += line;
    }
    return text;
}

/*
 * Copies recent boots and shutdowns from the login records into the application log.
 * LogSystemEvents first probes the file, then ReadEvents turns its records into a list in file
 * order, and LogEvent writes one line for each event chosen. The list is walked from its end once
 * per event kind, so each kind has its own limit.
 */
#include "core/log/CEventLogHelper.h"

#include "core/log/CLogMan.h"
#include "core/log/LogDateFormatters.h"

#include <paths.h>
#include <utmpx.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kStarted = 12;
constexpr int kShutdown = 13;
constexpr int kBootVersion = 6009;

// record is the zero-based position of the entry in the file; the two events made from one boot
// share it.
struct SystemEvent {
    int id;
    long long record;
    FILETIME local;
    unsigned remainder; // 100-ns units beyond the second
    std::string userData;
};

// Uses the zone offset in force at the event itself, so summer time follows the event's date. The
// 11644473600 seconds lie between 1601 and 1970: second 0 at an offset of 3600 gives 11644477200
// seconds, times 10000000. 250000 microseconds leave a remainder of 2500000.
FILETIME LocalFileTime(const struct timeval& when, unsigned& remainder)
{
    // Seconds and microseconds since 1970 as a local file time (100-ns units since 1601).
    time_t seconds = when.tv_sec;
    struct tm local {};
    localtime_r(&seconds, &local);
    const long long offset = local.tm_gmtoff;
    const unsigned long long ticks =
        (static_cast<unsigned long long>(seconds + offset) + 11644473600ULL) * 10000000ULL +
        static_cast<unsigned long long>(when.tv_usec) * 10ULL;
    remainder = static_cast<unsigned>(ticks % 10000000ULL);
    FILETIME ft;
    ft.dwLowDateTime = DWORD(ticks & 0xFFFFFFFFu);
    ft.dwHighDateTime = DWORD(ticks >> 32);
    return ft;
}

// The fixed-size fields of a record need not end in a null character when full, so the length is
// bounded by the field's size.
std::string Field(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

// The events of the records, oldest first.
std::vector<SystemEvent> ReadEvents(const std::string& path)
{
    std::vector<SystemEvent> events;
    std::ifstream in(path, std::ios::binary);
    struct utmpx entry {};
    // An incomplete record at the end of the file fails the read and ends the loop without an
    // event.
    for (long long index = 0; in.read(reinterpret_cast<char*>(&entry), sizeof entry); ++index) {
        struct timeval when {};
        when.tv_sec = entry.ut_tv.tv_sec;
        when.tv_usec = entry.ut_tv.tv_usec;
        unsigned remainder = 0;
        const FILETIME local = LocalFileTime(when, remainder);
        if (entry.ut_type == BOOT_TIME) {
            events.push_back({kStarted, index, local, remainder, std::string()});
            events.push_back({kBootVersion, index, local, remainder, Field(entry.ut_host, sizeof entry.ut_host)});
        } else if (entry.ut_type == RUN_LVL && Field(entry.ut_user, sizeof entry.ut_user) == "shutdown") {
            events.push_back({kShutdown, index, local, remainder, std::string()});
        }
    }
    return events;
}

void LogEvent(const SystemEvent& event)
{
    char id[8];
    // Padded to five characters, so 12 and 6009 line up.
    std::snprintf(id, sizeof id, "% 5d", event.id);
    std::u16string time = FormatLogFileTime(event.local);
    if (event.remainder != 0) {
        char fraction[16];
        std::snprintf(fraction, sizeof fraction, ".%07u", event.remainder);
        time += CString(fraction).GetString();
    } else {
        // Eight blanks, as wide as the point and seven digits above, keep the next column aligned.
        time += u"        ";
    }
    CString line;
    line.Format(u"EVR%s %s %lld %s", CString(id).GetString(), time.c_str(), event.record,
                event.userData.empty() ? u"" : (CString(event.userData.c_str()) + u" / ").GetString());
    GetAppLog()->WriteLine(line, 0, "EventLogHelpers", __LINE__);
}

} // namespace

CEventLogHelper::CEventLogHelper(const char* recordsPath) : m_path(recordsPath ? recordsPath : _PATH_WTMP) {}

void CEventLogHelper::LogSystemEvents()
{
    // Tells a file that cannot be opened, which is logged as an error, from an empty one, which
    // just gives no lines.
    std::ifstream probe(m_path, std::ios::binary);
    if (!probe) {
        GetAppLog()->LogError(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), CString(m_path.c_str()), CString(), 2,
                              "EventLogHelpers", __LINE__);
        return;
    }
    const std::vector<SystemEvent> events = ReadEvents(m_path);
    for (int id : {kBootVersion, kStarted, kShutdown}) {
        int logged = 0;
        // Backwards through the list for the newest first. With ten boots, one shutdown and a
        // batch of 3, this writes three, three and one lines.
        for (auto it = events.rbegin(); it != events.rend() && logged < m_batch; ++it) {
            if (it->id != id)
                continue;
            LogEvent(*it);
            ++logged;
        }
    }
}

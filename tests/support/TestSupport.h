// Test helpers shared by all test programs: temporary folders that remove themselves, environment
// variables set for one test, a temporary HOME with its XDG folders, and the dates tests write.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"

#include <ctime>
#include <optional>
#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    // The path of a name inside the folder.
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    CString WFile(const std::string& name) const { return CString(File(name).c_str()); }

private:
    std::string m_path;
};

// Sets (or, with nullopt, unsets) an environment variable and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const std::string& name, const std::optional<std::string>& value);
    ~ScopedEnv();

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Sets TZ for one test so the C library and the platform's zone code read it; the old zone comes
// back at the end.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : m_env("TZ", std::string(zone)) { ::tzset(); }

private:
    struct Retzset {
        ~Retzset() { ::tzset(); } // runs after m_env has restored TZ
    } m_after;
    ScopedEnv m_env;
};

// Points HOME, the XDG folders (the runtime folder, which holds the names of objects shared with
// other processes, included) and the machine-wide folders (QRVN_MACHINE_CONFIG_DIR for the
// local-machine registry, QRVN_MACHINE_DATA_DIR for the common application data) at a temporary
// folder for the lifetime of the object.
class TempHome {
public:
    TempHome();
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    ScopedEnv m_home, m_config, m_data, m_cache, m_state, m_runtime, m_machineConfig, m_machineData, m_temp;
};

// A date and time as the tests write them; an impossible date gives the value's invalid status.
inline COleDateTime Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return COleDateTime(year, month, day, hour, minute, second);
}

// A date with null status: no date at all.
inline COleDateTime NullDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::null);
    return date;
}

// Whole content of a file as bytes ("" when it cannot be read).
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

} // namespace testsupport

#include <ostream>

// Lets test failures show string values.
inline void PrintTo(const CStringW& s, std::ostream* os) { *os << '"' << CStringA(s).GetString() << '"'; }
inline void PrintTo(const CStringA& s, std::ostream* os) { *os << '"' << s.GetString() << '"'; }

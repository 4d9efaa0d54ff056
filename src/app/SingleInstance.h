// SingleInstance: one copy of the program per user. The first start holds the named mutex
// "Local\m_qrvn_32" (a lock file in the user's private runtime folder, let go by the system however
// the process ends) until ExitInstance; a later start hands its command line to the running copy
// through the copy's socket (CInstanceListener, served for the hidden frame's class) and ends.
// The hand-over never retries; it waits for the running copy's answer as long as the listener's time-out.
// A file's path is made absolute first (the running copy works in another folder). Nothing here logs: it
// runs before the log opens.
#pragma once

#include "app/CommandLine.h"
#include "app/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

// Names shared with the running copy.
namespace instance {
inline constexpr const char16_t* kMutexName = u"Local\\m_qrvn_32";
inline constexpr const char16_t* kTrayClass = u"zt_qrvn_tray_32";
inline constexpr const char16_t* kMainClass = u"zt_qrvn_main_32";
inline constexpr const char16_t* kTaskbarCreated = u"TaskbarCreated";
constexpr ULONG_PTR kCommandLineRecordId = 0x10000000;
constexpr size_t kRecordSize = 524;
constexpr int kMaxRecordPath = 259; // characters; longer paths are refused, never cut
} // namespace instance

enum class InstanceOutcome {
    FirstInstance, // go on with the start-up
    EndStart,      // the request was handed over, refused or needed nothing more
};

class QRVN_APP_EXPORT CSingleInstance {
public:
    CSingleInstance() = default;
    ~CSingleInstance(); // Release
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // Takes the mutex and decides. A mutex that cannot be made lets the start go on as the first.
    InstanceOutcome Decide(const CCommandLineInfo& info);
    // Closes the mutex handle (ExitInstance); a second start's handle leaves the first's in place.
    void Release();
    bool IsFirst() const { return m_first; }
    // Why the running copy did not answer a file's hand-over (ERROR_TIMEOUT when it kept the start
    // waiting); 0 when it answered or nothing was handed over.
    DWORD GetHandOverError() const { return m_handOverError; }

private:
    InstanceOutcome HandOver(const CCommandLineInfo& info);

    HANDLE m_mutex = nullptr;
    bool m_first = false;
    DWORD m_handOverError = 0;
};

// The 524-byte record of a command-line item: mode (int32 LE), then 260 UTF-16LE units with the path
// and a terminator. Empty when the path has more than kMaxRecordPath characters.
QRVN_APP_EXPORT std::vector<uint8_t> MakeCommandLineRecord(int mode, const CString& path);
// The mode and path of a received record; false for a record of another size or identifier, or whose
// path has no terminator within its 260 units.
QRVN_APP_EXPORT bool ReadCommandLineRecord(ULONG_PTR id, const uint8_t* data, size_t size, int& mode, CString& path);

// The path of a file item (/ics, /vcf) as the running copy must see it: a relative path joined to this
// process's working folder (the running copy has its own). Addresses (/subscribe) and absolute paths stay.
QRVN_APP_EXPORT CString AbsoluteItemPath(int mode, const CString& path);

// Removes the autostart entry, the value "Quorvane" of the user's key
// Software\Microsoft\Windows\CurrentVersion\Run; a missing value counts as done.
QRVN_APP_EXPORT void RemoveAutostartEntry();

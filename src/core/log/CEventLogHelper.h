// CEventLogHelper: writes the computer's latest starts and shutdowns into the application log, one
// "EVR" line each, so a log sent to support shows whether the program's trouble followed a crash of
// the computer. The events come from the login records (wtmp): a boot gives 12 (started) and 6009
// (with the kernel's version), a shutdown 13; the newest come first, at most a batch of each.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <string>

class QRVN_CORE_EXPORT CEventLogHelper {
public:
    // The login records of the system unless a test names a file.
    explicit CEventLogHelper(const char* recordsPath = nullptr);
    virtual ~CEventLogHelper() = default;

    void LogSystemEvents();

    int m_batch = 3; // events per kind
private:
    std::string m_path;
};

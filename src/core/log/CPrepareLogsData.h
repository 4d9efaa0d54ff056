// CPrepareLogsData: gathers what support needs (the program's logs, the synchronization log, the
// database engine's log, the program's settings and, for a crash, the dump) into one zip archive in
// a staging folder under the user's temporary folder. PrepareZipReal does the whole job on the
// calling thread; every failing step is logged and skipped, so the collection always ends.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"

// What a collection gathers.
namespace preparelogs {
constexpr int kBasic = 0;
constexpr int kCurrentLogs = 1;
constexpr int kAllLogs = 2; // the whole logs folder
} // namespace preparelogs

class QRVN_CORE_EXPORT CPrepareLogsData {
public:
    CPrepareLogsData() = default;
    virtual ~CPrepareLogsData() = default;

    // Runs the collection and sets m_strArchive (empty when no archive was made).
    void PrepareZipReal();

    int m_nMode = preparelogs::kBasic;
    int m_bSettings = 0;  // export the program's settings into "settings.txt"
    int m_bBugReport = 0; // a crash report with m_strDumpFile as its dump
    CString m_strDumpFile;
    CString m_strArchive;
};

// The work of RunWorkerWithProgress for a collection (the CPrepareLogsData is the user data): 0.
class CThreadBase;
QRVN_CORE_EXPORT HRESULT PrepareLogsWorker(CThreadBase* worker, void* data);

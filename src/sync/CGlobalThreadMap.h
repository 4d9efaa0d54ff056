// CGlobalThreadMap: which log object each thread of the synchronization library writes to. Entries
// point to log objects owned by whoever registered them (the entry point's run log lives for one call),
// so the map never deletes them and a caller removes its entry before its log object dies.
#pragma once

#include "core/log/CLogMan.h"
#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

#include <map>
#include <mutex>

class QRVN_SYNC_EXPORT CGlobalThreadMap {
public:
    virtual ~CGlobalThreadMap() = default;

    // Enters or replaces the calling thread's log object.
    void Register(CLogMan* log);
    // Removes the calling thread's entry when it still names this log object.
    void Unregister(CLogMan* log);
    // The calling thread's log object; null when the thread registered none.
    CLogMan* GetCurrent() const;

private:
    mutable std::mutex m_lock;
    std::map<DWORD, CLogMan*> m_logs;
};

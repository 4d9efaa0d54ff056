// ServiceThreads: the threads the embedded engine starts in this process for an action of its service
// manager (backup, restore, properties, statistics, users). The engine lets such a thread run on after
// the caller has read the action's last line and detached: after an error line the utility is still
// ending, and after the last line the thread still files itself with the engine's collector of ended
// threads, under a lock that belongs to the engine's globals. A process that ends meanwhile unloads the
// engine under that thread, which then crashes on the freed lock; a file the caller removes after a
// failed restore may still be open in it. So the caller notes the threads an action starts and waits
// for their end before it reports the action over.
//
// A thread takes the name of the thread that starts it: while a service action is started the starting
// thread carries a name of its own, and the threads found under that name right after are the action's.
// The threads these start later carry it too but are not noted: they are the engine's own (a database's
// writer, the mapping cache), which it ends itself when it shuts down.
#pragma once

#include "db/LibraryExport.h"

#include <vector>

// Gives the calling thread a name no other thread has, for its lifetime, and then its name back.
class QRVN_DB_EXPORT CServiceThreadMark {
public:
    CServiceThreadMark();
    ~CServiceThreadMark();
    CServiceThreadMark(const CServiceThreadMark&) = delete;
    CServiceThreadMark& operator=(const CServiceThreadMark&) = delete;

    // The ids of this process's threads that carry the mark now, the calling thread aside.
    std::vector<long> MarkedThreads() const;

private:
    char m_name[16] = {};
    char m_previous[16] = {};
};

// True while the thread of this process with that id lives.
QRVN_DB_EXPORT bool IsThreadAlive(long thread);

// Waits until none of the threads lives any more, at most timeoutMs milliseconds. The threads still
// alive then (none when all ended).
QRVN_DB_EXPORT std::vector<long> WaitForThreadsToEnd(const std::vector<long>& threads, unsigned timeoutMs);

// CSyncManGoogleTasks: the session of one local task folder with one Google task list. Tasks are equal
// when their names, locations, due dates, completion and descriptions are (start dates, priorities and
// reminders are not Google's). A recurring local task that Google reports completed completes its due
// occurrence: the series moves on and stays bound, the completed occurrence becomes a task of its own,
// stored locally and sent to Google.
#pragma once

#include "sync/CSyncManGoogleItems.h"
#include "sync/LibraryExport.h"

namespace synctasks {
// The range mode that switches tasks off.
constexpr int kDisabledRange = 3;
} // namespace synctasks

class QRVN_SYNC_EXPORT CSyncManGoogleTasks : public CSyncManGoogleItems {
public:
    CSyncManGoogleTasks(HWND parentWindow, CSyncStorageDatabase* databaseStorage, CSyncStorageBase* googleStorage,
                        CCategoryMan* categories);

    HRESULT SyncTasks(CSyncCounters& local, CSyncCounters& remote) override;
    HRESULT ResyncTasks(CSyncCounters& local, CSyncCounters& remote) override;
    HRESULT PrepareKind(int forKind) override;

    // 7 equal, 0 different.
    int CompareTasks(CSyncObj& local, CSyncObj& google);
    // The re-read's test: whether Google's task differs from the local one.
    bool TasksDiffer(const CTaskObj& local, const CTaskObj& google);
    // Takes Google's task into the local one; 1, 0 when an occurrence could not be completed, 14 without
    // memory.
    HRESULT UpdateLocalTask(CSyncObj& local, CSyncObj& google);

protected:
    int CompareContent(CSyncObj& local, CSyncObj& google) override { return CompareTasks(local, google); }
    HRESULT TakeGoogleVersion(CSyncObj& local, CSyncObj& google) override { return UpdateLocalTask(local, google); }
    bool DiffersOnResync(CSyncObj& local, CSyncObj& google) override;

private:
    // Completes the due occurrence of the recurring local task; the completed occurrence joins the
    // database list. false when the task cannot be completed (logged; the task is left as it was).
    HRESULT CompleteLocalOccurrence(CSyncObj& local, const CTaskObj& google, bool& seriesMoved);
};

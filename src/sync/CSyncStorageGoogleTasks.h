// CSyncStorageGoogleTasks: the Google side of the synchronization of one task list (collectionId). It
// asks the Tasks API whether the list changed since the time mark, loads the changed tasks (all of
// them without a usable mark) into Google records of the session, checks before a full run whether any
// task differs from the local records, and writes the session's additions, changes and deletions one
// task at a time through the shared save loop.
//
// No sync token: only times. Marks are local file times from the "Date" header of Google's answers.
// "updatedMin" is the mark itself: Google compares whole update times, so asking from one second later
// would miss what changed in the mark's own second; a task read twice is bound again by its id and
// update time. A listing whose tasks are all known moves the mark a millisecond past the newest of
// them, so that a run does not read its own writes again. A task that cannot be read fails the load:
// dropping it would let a full run take it for deleted on Google and delete the local copy.
#pragma once

#include "online/CGoogleFolderInfo.h"
#include "platform/base/PlatformTypes.h"
#include "sync/CSyncStorageGoogleRecordSave.h"
#include "sync/LibraryExport.h"

#include <cstdint>

namespace googletasks {
constexpr HRESULT kNotJsonInCheck = HRESULT(0x80004001);
} // namespace googletasks

class QRVN_SYNC_EXPORT CSyncStorageGoogleTasks : public CSyncStorageGoogleRecordSave {
public:
    // side is 2; folder is the session's task-list record (not owned, may be null).
    CSyncStorageGoogleTasks(int side, const CGoogleAccountInfo& account, CServiceGCal* service,
                            CGoogleFolderInfo* folder);
    ~CSyncStorageGoogleTasks() override;

    // changed ends 0 only when Google certainly has nothing new since the mark; no request without a
    // mark or with one more than 20 days old.
    HRESULT CheckForChanges(int kind, int& changed) override;
    HRESULT ReadModifiedRecords(int) override { return LoadTasks(); }
    // Before a full run: changed 1 when a task listed since the next time mark is unknown locally or
    // differs from its local record; else both marks move to the server's time.
    HRESULT LoadRecords(int kind, int& changed) override;
    // Every task changed since the mark (every task without one) into the host's records; the server
    // time of the last page, or a millisecond past the newest task listed when that is later, goes to
    // nextTimeMark.
    HRESULT LoadTasks();
    // The end of a run: the account record is stored when the run renewed its tokens.
    HRESULT SaveAccountData(int) override { return FinishRun(); }

    // The single-task requests; status receives the request's status word (0 when none was sent).
    HRESULT InsertTask(CSyncObj& record, DWORD* status);
    HRESULT UpdateTask(CSyncObj& record, DWORD* status);
    // A task already gone counts as deleted when its deletion was pending or the run is a full one.
    HRESULT DeleteTask(CSyncObj& record, DWORD* status);

    // The address of the list's tasks and of one task (its id encoded as one path segment).
    CStringA TasksUrl() const;
    CStringA TaskUrl(const CSyncObj& record) const;

protected:
    const SaveKind& Kind() const override;
    HRESULT AddOnGoogle(CSyncObj& record, DWORD& status) override { return InsertTask(record, &status); }
    HRESULT UpdateOnGoogle(CSyncObj& record, DWORD& status) override { return UpdateTask(record, &status); }
    HRESULT DeleteOnGoogle(CSyncObj& record, DWORD& status) override { return DeleteTask(record, &status); }

private:
    // The list address with "?maxResults=" and the page size.
    CStringA PageBase() const;
    // A failed read: HandleRequestError with the answer as the text.
    HRESULT ReadFailure(HRESULT code, DWORD status, const CStringA& body);
    // One listed task into a new record handed to the host; newest receives the latest update time
    // listed so far (local file-time ticks, as the marks).
    HRESULT TakeTask(const void* element, const void* items, uint64_t& newest);
    // One listed task of the updated-records check; changed set to 1 on the first difference; newest
    // receives the latest update time listed so far (local file-time ticks, as the marks).
    HRESULT CheckListedTask(const void* element, const void* items, int& changed, uint64_t& newest);
    // The answer to an insert or update into the record.
    HRESULT ReadWriteAnswer(CSyncObj& record, const CStringA& response, bool insert);
    HRESULT Write(CSyncObj& record, DWORD* status, bool insert);

    CGoogleFolderInfo* m_folder = nullptr;
};

// CSyncStorageGoogle: the Google side of a synchronization session, shared by the event, contact and
// task storages (and built plain by the folder synchronization to read the calendar list and the
// task lists). It holds a copy of the account record, the run's HTTP service (not owned) and the
// "Sync" profile settings every Google storage shares, writes the session's changes through the
// kind's SaveChanges, and turns failed requests into the session's result codes and user texts.
//
// No HTTP of its own: every request goes through the service, which adds the tokens, retries and
// maps HTTP failures to codes. The service's status word carries libcurl's error number in its top
// eight bits when a request could not be carried out at all.
#pragma once

#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleCalendarInfo.h"
#include "online/CGoogleFolderInfo.h"
#include "online/HttpHeaders.h"
#include "platform/base/COwningPtrArray.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/CSyncStorageBase.h"
#include "sync/LibraryExport.h"

class CServiceGCal;
class CSyncObj;
class IGoogleSessionHost;

namespace googlesync {
// recordFlags[1]: the record's request failed or was skipped.
constexpr int kRequestFailed = 0x10;
} // namespace googlesync

class QRVN_SYNC_EXPORT CSyncStorageGoogle : public CSyncStorageBase {
public:
    // side is 2 for every Google storage; host and service are not owned and may be null until set.
    CSyncStorageGoogle(int side, const CGoogleAccountInfo& account, CServiceGCal* service, void* ownerObject);
    ~CSyncStorageGoogle() override;

    // "Sync" profile values "GSMR" (25..1000), "GSBB" (10..1000), "GSRC" and "GSDC"; clears writeLocked.
    HRESULT LoadSettings() override;
    // The kind's write of the records [first, end) of the host's list; 0x80040554 here.
    virtual HRESULT SaveChanges(int first, int end);
    // The account's S_DEVICE row, the remote folder the session works on (its Google id and name),
    // and the account record stored again when the service renewed its tokens.
    int GetDeviceUid() const override { return account.m_deviceRow; }
    void SetRemoteFolder(const CString& id, const CString& name, int readOnly) override;
    HRESULT SaveAccountData(int kind) override;

    // Counts the records to write, then writes them unless writing is skipped or locked; on success
    // the time mark becomes nextTimeMark.
    HRESULT ApplyChanges(int) override;

    // After a failed request: marks the record (when given), logs the body in diagnostic mode, and
    // maps the failure: a transfer failure is 0x80040705 with the session error 0x8004070C, Google's
    // back-end failures are 0x80040708, anything else stays. Logged.
    HRESULT HandleRequestError(HRESULT code, DWORD status, CSyncObj* record, const CString* body);
    // Every page of the account's calendar list into calendars (appended). status receives the
    // failed request's status word.
    HRESULT ReadCalendarList(COwningPtrArray<CGoogleCalendarInfo>& calendars, DWORD* status);
    // Every page of the account's task lists into lists (item kind 6; the default list among them).
    HRESULT ReadTaskLists(COwningPtrArray<CGoogleFolderInfo>& lists, DWORD* status);
    // Stores the account record once after the service renewed its tokens.
    void SaveAccountIfChanged();
    HRESULT FinishRun();

    int GetContactDataVersion() const override { return account.m_contactsDataVersion; }

    const CString& GetStoredText() const { return storedText; }
    void SetStoredText(const char16_t* text) { storedText = text ? CString(text) : CString(); }

    CGoogleAccountInfo account;
    CServiceGCal* service = nullptr;
    IGoogleSessionHost* host = nullptr;
    int itemsPerRequest = 300;
    int itemsPerBatch = 100;
    int skipWrite = 0;
    int diagnostic = 0;
    int writeLocked = 1;
    int restoreChanged = 1;
    int deleteChanged = 0;
    FILETIME nextTimeMark{0, 0};
    CString collectionId;
    CString collectionName;
    CString storedText;
    CString accessRole;
    // F_READONLY of the folder's pairing: nothing is written while it is set.
    int readOnly = 0;
    void* ownerObject = nullptr;

protected:
    // A fast run reads nothing from Google: the load keeps the stored mark. True (logged) on a fast run.
    bool SkipLoadOfFastRun();
    // The end of a change check that listed count items: none listed sets changed to 0 and moves the mark
    // to the listing's time.
    void EndChangeCheck(unsigned count, const FILETIME& listedAt, int& changed);
    // One GET with the service's header rule; the body is the answer's, also on failure.
    HRESULT Get(const CStringA& url, CStringA& body, CStringA& dateText, DWORD& status);
    // The headers of a request without body: "Accept-Encoding: gzip" when the gzip switch is on.
    HttpHeaderList ReadHeaders() const;
};

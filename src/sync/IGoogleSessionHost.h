// IGoogleSessionHost: what a Google storage needs of the session that drives it: the session's error
// report, its full-synchronization request, whether the run is a fast one, the Google side's record
// list, and the place where a renewed account record is stored (the local side's device row). The
// session's manager implements it; tests give a small host of their own.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

#include <vector>

class CCategoryObj;
class CSyncObj;

class QRVN_SYNC_EXPORT IGoogleSessionHost {
public:
    virtual ~IGoogleSessionHost() = default;

    // The session ends with this code and text unless a later error replaces them.
    virtual void ReportError(HRESULT code, const CString& text) = 0;
    virtual bool IsFullSyncRequired() const = 0;
    virtual void SetFullSyncRequired(int flag) = 0;
    // A fast run reads nothing from Google and sends only what changed locally.
    virtual bool IsFastRun() const = 0;
    // The Google side's records; the list owns them.
    virtual std::vector<CSyncObj*>& GoogleRecords() = 0;
    // Appends a Google record (the list takes it) and indexes it by its identifier.
    virtual void AddGoogleRecord(CSyncObj* record) = 0;
    // The record whose Google identifier is exactly id; null when none.
    virtual CSyncObj* FindGoogleRecord(const CString& id) = 0;
    // The local side's record bound to that Google identifier; null when none.
    virtual CSyncObj* FindLocalRecord(const CString& id) = 0;
    // Stores the serialized account record; 0 or the failure.
    virtual HRESULT SaveAccountRecord(const std::vector<BYTE>& bytes) = 0;
    // Stores a category that arrived with an item and that the session's list lacks (its uid is set
    // on success); 0 or the failure. A host without a database refuses.
    virtual HRESULT SaveNewCategory(CCategoryObj&) { return E_NOTIMPL; }
};

// A Google service and a session host for the Google storages' tests. The host owns the Google
// records, remembers the reported error and the stored account records, and answers the run's
// switches as the test sets them.
#pragma once

#include "online/CServiceGCal.h"
#include "sync/CSyncObj.h"
#include "sync/IGoogleSessionHost.h"

#include <memory>
#include <vector>

namespace synctest {

// The Google service of a test: a handle, back-off waits skipped, no gzip, no clock check, tokens set.
struct TestGoogleService : CServiceGCal {
    TestGoogleService()
    {
        EnsureHandle();
        RetryHooks().sleep = [](DWORD) {};
        RetryHooks().random = [] { return 0; };
        m_gzip = 0;
        m_clockCheck = 0;
        SetTokens(u"user@example.com", u"ya29.fake-0", u"1//refresh");
    }
};

class TestSessionHost : public IGoogleSessionHost {
public:
    ~TestSessionHost() override
    {
        for (CSyncObj* record : records)
            delete record;
        for (CSyncObj* record : localRecords)
            delete record;
    }

    void ReportError(HRESULT code, const CString& text) override
    {
        errorCode = code;
        errorText = text;
    }
    bool IsFullSyncRequired() const override { return fullSyncRequired != 0; }
    void SetFullSyncRequired(int flag) override { fullSyncRequired = flag; }
    bool IsFastRun() const override { return fastRun; }
    std::vector<CSyncObj*>& GoogleRecords() override { return records; }
    void AddGoogleRecord(CSyncObj* record) override { records.push_back(record); }
    CSyncObj* FindGoogleRecord(const CString& id) override
    {
        for (CSyncObj* record : records)
            if (record && !id.IsEmpty() && record->id == id)
                return record;
        return nullptr;
    }
    CSyncObj* FindLocalRecord(const CString& id) override
    {
        for (CSyncObj* record : localRecords)
            if (record && !id.IsEmpty() && record->id == id)
                return record;
        return nullptr;
    }
    HRESULT SaveAccountRecord(const std::vector<BYTE>& bytes) override
    {
        if (FAILED(saveResult))
            return saveResult;
        savedAccounts.push_back(bytes);
        return 0;
    }

    HRESULT errorCode = 0;
    CString errorText;
    int fullSyncRequired = 0;
    bool fastRun = false;
    HRESULT saveResult = 0;
    std::vector<CSyncObj*> records;
    std::vector<CSyncObj*> localRecords;
    std::vector<std::vector<BYTE>> savedAccounts;
};

} // namespace synctest

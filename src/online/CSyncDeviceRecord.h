// CSyncDeviceRecord: one synchronization account of the database user as its S_DEVICE row holds it; for
// a Google account the data is the stored account record (GoogleRecordBlobs.h). CSyncDeviceRecordStorage
// holds the rows of one read and owns them.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/COwningPtrArray.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/files/CMemFile.h"

namespace syncdevice {
constexpr int kGoogle = 1;   // the only kind the program writes
constexpr int kNameLength = 255;
constexpr int kIdLength = 32;
} // namespace syncdevice

class QRVN_ONLINE_EXPORT CSyncDeviceRecord {
public:
    CSyncDeviceRecord() : m_data(1024) {}
    virtual ~CSyncDeviceRecord() = default;
    CSyncDeviceRecord(const CSyncDeviceRecord&) = delete;
    CSyncDeviceRecord& operator=(const CSyncDeviceRecord&) = delete;

    int m_deviceType = 0;
    int m_uid = 0;
    CString m_name;       // "Google Account" for the rows the program writes
    CString m_account;    // the Google account's e-mail address
    CString m_deviceId;   // BuildSyncDeviceId of the account
    CMemFile m_data;      // the BDATA blob; empty when the column is null
    FILETIME m_created{}; // UTC, as stored
};

class QRVN_ONLINE_EXPORT CSyncDeviceRecordStorage : public COwningPtrArray<CSyncDeviceRecord> {
public:
    void Clear() { DeleteAll(); }
};

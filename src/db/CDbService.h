// CDbService: one attachment to the engine's service manager, which runs backups, restores, the
// switch to single-user maintenance and the server information queries. Attach with user and
// password, start actions with their service parameter blocks, query progress and output, detach.
// The service name is "service_mgr" for the in-process engine and "host:service_mgr" for a server
// (BuildServiceManagerString).
#pragma once

#include "db/CDbStatus.h"
#include "db/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <ibase.h>
#include <vector>

class QRVN_DB_EXPORT CDbService : public CDbStatus {
public:
    CDbService() = default;
    ~CDbService() override;
    CDbService(const CDbService&) = delete;
    CDbService& operator=(const CDbService&) = delete;

    // 0x80040552 when user name or password takes more than 255 bytes of UTF-8.
    HRESULT Attach(ISC_STATUS* status, const CString& serviceName, const CString& user, const CString& password);
    HRESULT Start(unsigned short blockLength, const char* block);
    HRESULT Query(unsigned short sendLength, const char* sendItems, unsigned short requestLength,
                  const char* requestItems, unsigned short answerLength, char* answer);
    // 0 with a zeroed status vector when not attached.
    HRESULT Detach();

    // The attachment's block: 2, 2 (version), then user name and password as tag, length, UTF-8 bytes,
    // sized to its contents. False when a value takes more than 255 bytes.
    static bool BuildAttachBlock(const CString& user, const CString& password, std::vector<char>& block);

    bool IsAttached() const { return m_hService != 0; }

    isc_svc_handle m_hService = 0;
};

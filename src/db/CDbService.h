// CDbService: one attachment to the engine's service manager, which runs backups, restores, the
// switch to single-user maintenance and the server information queries. Attach with user and
// password, start actions with their service parameter blocks, query progress and output, detach.
// The service name is "service_mgr" for the in-process engine and "host:service_mgr" for a server
// (BuildServiceManagerString).
//
// The in-process engine runs each started action in a thread of its own that outlives the action's
// last output; Detach waits for the end of those threads (ServiceThreads.h), so that nothing of an
// action runs on once it has been reported, nor while the process ends and unloads the engine.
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
    // 0 with a zeroed status vector when not attached. Then waits for the end of the threads the
    // engine started here for this attachment's actions, at most kActionThreadsEndTimeoutMs (a warning
    // in the log names those that ran on).
    HRESULT Detach();

    static constexpr unsigned kActionThreadsEndTimeoutMs = 30000;

    // The attachment's block: 2, 2 (version), then user name and password as tag, length, UTF-8 bytes,
    // sized to its contents. False when a value takes more than 255 bytes.
    static bool BuildAttachBlock(const CString& user, const CString& password, std::vector<char>& block);

    bool IsAttached() const { return m_hService != 0; }

    isc_svc_handle m_hService = 0;

private:
    void WaitForActionThreads();

    std::vector<long> m_actionThreads;
};

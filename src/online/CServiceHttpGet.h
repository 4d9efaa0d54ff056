// CServiceHttpGet: the dictionary download's GET requests (IHttpGetService) through the program's HTTP
// service, so that they go through the user's proxy, with the service's certificate checks, time-outs,
// size limit and request log like every other request of the program.
#pragma once

#include "online/CServiceBase.h"
#include "online/LibraryExport.h"
#include "spelling/IHttpGetService.h"

class QRVN_ONLINE_EXPORT CServiceHttpGet : public IHttpGetService {
public:
    // The service's settings come from the profile (proxy, gzip, diagnostic log).
    CServiceHttpGet();

    HRESULT Get(const CStringA& url, const std::vector<CStringA>& headers, size_t maxBody, DWORD& status,
                std::string& body) override;

    CServiceBase& Service() { return m_service; }

private:
    CServiceBase m_service;
};

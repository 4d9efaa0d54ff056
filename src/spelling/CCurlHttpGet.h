// CCurlHttpGet: IHttpGetService over libcurl. Redirects are not followed; only the schemes allowed
// are used (https; http too when asked, for a server on this machine). A gzip answer is decoded.
#pragma once

#include "spelling/IHttpGetService.h"

class CCurlHttpGet : public IHttpGetService {
public:
    explicit CCurlHttpGet(bool allowPlainHttp = false, bool gzip = true);

    HRESULT Get(const CStringA& url, const std::vector<CStringA>& headers, size_t maxBody, DWORD& status,
                std::string& body) override;

    // Seconds a request may take as a whole.
    static constexpr long kTimeoutSeconds = 120;

private:
    bool m_allowPlainHttp;
    bool m_gzip;
};

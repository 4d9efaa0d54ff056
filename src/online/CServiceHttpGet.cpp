#include "online/CServiceHttpGet.h"

#include "core/log/CLogMan.h"

#include <cstdlib>

namespace {

// The status of the answer's status line ("HTTP/1.1 200 OK"), 0 without one.
DWORD StatusOfAnswer(const HttpHeaderList& headers)
{
    if (headers.empty())
        return 0;
    const CStringA& line = headers.front();
    const int space = line.Find(' ');
    return space < 0 ? 0 : DWORD(std::strtoul(line.GetString() + space + 1, nullptr, 10));
}

} // namespace

CServiceHttpGet::CServiceHttpGet()
{
    m_service.LoadSettings();
    m_service.EnsureHandle();
    m_service.BuildUserAgent();
}

HRESULT CServiceHttpGet::Get(const CStringA& url, const std::vector<CStringA>& headers, size_t maxBody,
                             DWORD& status, std::string& body)
{
    status = 0;
    body.clear();
    HttpHeaderList lines(headers.begin(), headers.end());
    if (m_service.m_gzip)
        lines.push_back("Accept-Encoding: gzip");
    const size_t usualLimit = m_service.TransportOptions().maxResponseBytes;
    m_service.TransportOptions().maxResponseBytes = maxBody;
    HttpHeaderList answer;
    CStringA received, finalAddress, dateText;
    const HRESULT hr = m_service.ExecuteWithRetry("GET", url, lines, HttpRequestBody{}, &answer, received, finalAddress,
                                                  dateText, status);
    m_service.TransportOptions().maxResponseBytes = usualLimit;
    if (hr == httpresult::kResponseTooLarge)
        return hr;   // nothing of a body past the limit is kept
    body.assign(received.GetString(), size_t(received.GetLength()));
    if (FAILED(hr))
        return hr;
    // The service reports a success as 0; the interface's word carries the answer's status.
    status = MakeHttpStatusWord(0, StatusOfAnswer(answer));
    return S_OK;
}

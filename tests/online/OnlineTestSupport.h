// One request through a service with every output kept, for the tests of the HTTP service.
#pragma once

#include "online/CServiceBase.h"

#include <string>

namespace onlinetest {

struct Outcome {
    HRESULT result = S_OK;
    DWORD status = 0;
    HttpHeaderList headers;
    CStringA body, finalAddress, dateText;
};

inline Outcome Send(CServiceBase& service, const char* verb, const std::string& address, const char* body = nullptr,
                    const HttpHeaderList& extra = HttpHeaderList())
{
    Outcome outcome;
    HttpRequestBody request{body, body ? std::char_traits<char>::length(body) : 0};
    outcome.result = service.ExecuteWithRetry(verb, CStringA(address.c_str()), extra, request, &outcome.headers,
                                              outcome.body, outcome.finalAddress, outcome.dateText, outcome.status);
    return outcome;
}

} // namespace onlinetest

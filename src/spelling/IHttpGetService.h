// IHttpGetService: the GET requests the dictionary download makes, in front of the program's HTTP
// service. The status word is the HTTP layer's: the transfer library's code in the top byte and the
// HTTP status in the low 16 bits (0x07000000: could not connect; 404: not found).
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "spelling/LibraryExport.h"

#include <cstddef>
#include <string>
#include <vector>

class QRVN_SPELLING_EXPORT IHttpGetService {
public:
    virtual ~IHttpGetService() = default;

    // Sends GET with the extra header lines ("Name: value"); the service asks for a gzip answer itself
    // when its gzip option is on, and decodes it. S_OK with the whole (decoded) body when the
    // transfer worked and the server answered 2xx; otherwise a failure code, the status word and what
    // body there was. A body above maxBody bytes fails the request (nothing of it is kept).
    virtual HRESULT Get(const CStringA& url, const std::vector<CStringA>& headers, size_t maxBody, DWORD& status,
                        std::string& body) = 0;
};

// The transfer library's code of a status word.
constexpr DWORD TransferCodeOf(DWORD status) { return status >> 24; }
constexpr DWORD MakeHttpStatusWord(DWORD transferCode, DWORD httpStatus)
{
    return (transferCode << 24) | (httpStatus & 0xFFFF);
}

// The request-validation header's value for an address: the upper-case SHA-256 hex of the address's
// UTF-8 bytes (64 digits). Made here only.
QRVN_SPELLING_EXPORT CStringA MakeRequestValidationValue(const CStringA& url);

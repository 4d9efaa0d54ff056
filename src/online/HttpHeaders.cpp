/*
 * Looks up values in collected header lines and uses that lookup to decide whether a response body
 * must be inflated. Bodies with no gzip encoding pass through untouched and count as success.
 */
#include "online/HttpHeaders.h"

#include "core/log/CLogMan.h"
#include "online/CGzipDecoder.h"
#include "platform/base/LegacyCodePage.h"

#include <algorithm>

#include <cstring>
#include <string>

CStringA FindHeaderValue(const HttpHeaderList& headers, const char* name, bool ignoreCase)
{
    const size_t nameLength = std::strlen(name);
    for (const CStringA& line : headers) {
        if (size_t(line.GetLength()) < nameLength)
            continue;
        CStringA start = line.Left(int(nameLength));
        // Only the copied start is lower-cased; the value is taken from the original line.
        if (ignoreCase)
            start.MakeLower();
        if (start == name)
            return line.Mid(int(nameLength));
    }
    return CStringA();
}

bool DecodeResponseBody(const HttpHeaderList& headers, CStringA& body, size_t maxBytes)
{
    if (body.IsEmpty())
        return true;
    CStringA encoding = FindHeaderValue(headers, "content-encoding: ", true);
    encoding.Trim();
    if (encoding.CompareNoCase("gzip") != 0)
        return true;
    // The caller can lower the decoder's default limit but not raise it.
    const DWORD limit = DWORD(std::min<size_t>(maxBytes, CGzipDecoder::kDefaultOutputLimit));
    CGzipDecoder decoder(reinterpret_cast<const BYTE*>(body.GetString()), DWORD(body.GetLength()), limit);
    const int decoded = decoder.Decode();
    // The decoder refuses output past its limit as it refuses memory it cannot have.
    const bool tooLarge = decoded == Z_MEM_ERROR;
    if (decoded != 1) {
        QLOG_ERROR_DETAILS(HRESULT(tooLarge ? 0x800700DF : 0x80004005), CString(std::to_string(body.GetLength()).c_str()),
                           CString(platform::LegacyBytesToWide(std::string_view(body.GetString(), size_t(std::min(body.GetLength(), 256)))).c_str()));
        // A damaged body still returns true, so the caller goes on with the bytes as they came;
        // only the size limit gives false.
        return !tooLarge;
    }
    body = CStringA(reinterpret_cast<const char*>(decoder.GetOutput()), int(decoder.GetOutputLength()));
    return true;
}

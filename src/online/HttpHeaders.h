// HttpHeaders: the header lines of an HTTP response as the request engine collects them, one line
// per entry without its line end, and the reading of the response body they describe.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <cstddef>
#include <vector>

using HttpHeaderList = std::vector<CStringA>;

// The rest of the first line that begins with name (given with its ": "); with ignoreCase the name is
// given in lower case and compared with the line lower-cased, the value keeping the line's case.
// Empty when no line matches.
QRVN_ONLINE_EXPORT CStringA FindHeaderValue(const HttpHeaderList& headers, const char* name, bool ignoreCase);
// With "Content-Encoding: gzip" (any case), the body is inflated in place; a body that does not
// inflate stays as it was, and the failure is logged with the body's start. False (logged, the body
// as it came) only when the body inflates to more than maxBytes.
QRVN_ONLINE_EXPORT bool DecodeResponseBody(const HttpHeaderList& headers, CStringA& body, size_t maxBytes = size_t(256) << 20);

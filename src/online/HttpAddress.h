// HttpAddress: the pieces of a request address the HTTP service decides on. The values placed into
// form bodies and queries are percent-encoded with core/text/UrlEncoding.h.
#pragma once

#include "core/text/UrlEncoding.h"
#include "platform/base/CStringT.h"

// The host of "scheme://host[:port]/..." in lower case ("[::1]" keeps its brackets); empty when the
// address has no "://".
CStringA GetAddressHost(const CStringA& address);
// True for "localhost", 127.0.0.0/8 and [::1]: traffic that never leaves the machine.
bool IsLoopbackHost(const CStringA& host);
// True for an address beginning with "http:" (any case), whose traffic anyone on the way can read.
bool IsPlainHttpAddress(const CStringA& address);

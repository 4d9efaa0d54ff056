// HttpAddress: the pieces of a request address the HTTP service decides on, and percent-encoding of
// the values placed into form bodies and queries.
#pragma once

#include "platform/base/CStringT.h"

// The host of "scheme://host[:port]/..." in lower case ("[::1]" keeps its brackets); empty when the
// address has no "://".
CStringA GetAddressHost(const CStringA& address);
// True for "localhost", 127.0.0.0/8 and [::1]: traffic that never leaves the machine.
bool IsLoopbackHost(const CStringA& host);
// True for an address beginning with "http:" (any case), whose traffic anyone on the way can read.
bool IsPlainHttpAddress(const CStringA& address);
// RFC 3986 unreserved characters stay, every other byte becomes "%XX" (upper-case digits).
CStringA PercentEncode(const CStringA& value);

// LocalServer: whether a server name denotes this computer, and this computer's IPv4 addresses.
// Local addresses are those of the network interfaces and those the computer's own host name
// resolves to; a server is local when its first IPv4 address is one of them, or when its address
// resolves back to the name this computer's first address resolves to. "127.0.0.1" and the empty
// name are local without any lookup. Failures are logged and give the neutral answer (not local).
#pragma once

#include "db/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"

// Port given to reverse look-ups (numeric service), the program's server port.
constexpr int kLocalServerLookupPort = 16040;

QRVN_DB_EXPORT bool IsLocalServer(const CString& server);
// A dotted IPv4 address (at most 65 characters are looked at) as the 32-bit value of a socket
// address (network byte order). False, logged, for anything else.
QRVN_DB_EXPORT bool ParseIPv4Address(const CString& text, ULONG& address);
// Appends the text of every IPv4 address of this computer and logs each as its 32-bit value and then
// their number. False (logged) when no address could be found at all.
QRVN_DB_EXPORT bool GetLocalIPv4Addresses(CStringArray& addresses);

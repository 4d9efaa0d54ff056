// ConnectionStrings: the texts that name a database or a server's service manager for the client
// library. Protocol 4 (or an empty server) is a local file opened in-process; 1 is TCP
// ("server:file", "server/port:file"). A server that is this computer is always reached without an
// explicit port. Protocols 2 and 3 are the named-pipe ("\\server\file") and "server@file" forms of
// the original platform: stored settings may still hold them, but they have no meaning here, so they
// are refused with QRVN_E_NOT_IMPLEMENTED instead of producing a text the client cannot use.
#pragma once

#include "db/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

constexpr int kDbProtocolTcp = 1;
constexpr int kDbProtocolNamedPipe = 2;
constexpr int kDbProtocolSpx = 3;
constexpr int kDbProtocolLocal = 4;
// The port the program's server listens on; it is left out of TCP connection strings.
constexpr int kDbDefaultPort = 16040;
// The character set every database of the program is created and attached with.
inline constexpr const char16_t* kDbCharacterSet = u"UTF8";
// The service manager's name in a service-manager connection string.
inline constexpr const char16_t* kServiceManagerName = u"service_mgr";

// 0 when a connection with these settings can be made here: protocol 4, an empty server (the file is
// opened in-process whatever the protocol says) or TCP. QRVN_E_NOT_IMPLEMENTED for named pipes and
// the "server@file" form, QRVN_E_INVALID_DATA for any other protocol number; both are logged with
// the protocol and the server.
QRVN_DB_EXPORT HRESULT CheckConnectionProtocol(int protocol, const CString& server);

// The connection string of a database file: the file alone for protocol 4 or an empty server;
// "server:file" for TCP when the port is 16040, the server already names a port ("host/3051") or
// the server is this computer (IsLocalServer); "server/port:file" otherwise. A refused or unknown
// protocol is logged and gives an empty text.
QRVN_DB_EXPORT CString BuildConnectionString(int protocol, int port, const CString& server, const CString& file);
// The same forms naming the server's "service_mgr".
QRVN_DB_EXPORT CString BuildServiceManagerString(int protocol, int port, const CString& server);

// True when a stored database name is a server's ("host:path", "host/port:path") rather than a file
// of this computer: it does not start with '/', and a ':' follows a host part of more than one
// character (a one-letter part is a drive of the original platform's paths, not a host) and holds
// no backslash; a slash in the host part may only lead to a port number.
QRVN_DB_EXPORT bool IsServerDatabaseName(const CString& name);

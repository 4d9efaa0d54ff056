// ConnectionStrings: the texts that name a database or a server's service manager for the client
// library. Protocol 4 (or an empty server) is a local file opened in-process; 1 is TCP
// ("server:file", "server/port:file"); 2 and 3 are the named-pipe and "server@file" forms of the
// original platform, kept so stored settings read the same.
#pragma once

#include "CStringT.h"

constexpr int kDbProtocolTcp = 1;
constexpr int kDbProtocolNamedPipe = 2;
constexpr int kDbProtocolSpx = 3;
constexpr int kDbProtocolLocal = 4;
// The port the program's server listens on; it is left out of TCP connection strings.
constexpr int kDbDefaultPort = 16040;

// The connection string of a database file. An unknown protocol writes an error line and gives an
// empty text.
CString BuildConnectionString(int protocol, int port, const CString& server, const CString& file);
// The same forms naming the server's "service_mgr".
CString BuildServiceManagerString(int protocol, const CString& server, int port);

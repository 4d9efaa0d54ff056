/*
 * Turns connection settings into the text the client library opens, and tells server names from
 * local paths. Checking and building share OpensFileInProcess, so they agree on when the protocol
 * number is ignored. A service manager string takes the same path, with a fixed name in place of
 * the file.
 */
#include "db/ConnectionStrings.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/LocalServer.h"

namespace {

// "host/port" already names its port; so does an IPv6 address in brackets followed by "/port".
bool ServerCarriesPort(const CString& server) { return server.Find(u'/') >= 0; }

bool OpensFileInProcess(int protocol, const CString& server)
{
    return protocol == kDbProtocolLocal || server.IsEmpty();
}

} // namespace

HRESULT CheckConnectionProtocol(int protocol, const CString& server)
{
    // The empty server is tested before the number is judged, so even protocol 9 passes without a
    // server.
    if (OpensFileInProcess(protocol, server) || protocol == kDbProtocolTcp)
        return 0;
    const HRESULT code = (protocol == kDbProtocolNamedPipe || protocol == kDbProtocolSpx) ? QRVN_E_NOT_IMPLEMENTED
                                                                                          : QRVN_E_INVALID_DATA;
    CString details;
    details.Format(u"Connection protocol %d is not available (server %s)", protocol, server.GetString());
    return GetAppLog()->LogError(code, details, CString(), 3, __FILE__, __LINE__);
}

CString BuildConnectionString(int protocol, int port, const CString& server, const CString& file)
{
    if (OpensFileInProcess(protocol, server))
        return file;
    CString text;
    if (protocol == kDbProtocolTcp) {
        // With server "db1" and file "/a.fdb", port 3051 gives "db1/3051:/a.fdb" and port 16040
        // gives "db1:/a.fdb".
        if (port == kDbDefaultPort || ServerCarriesPort(server) || IsLocalServer(server))
            text.Format(u"%s:%s", server.GetString(), file.GetString());
        else
            text.Format(u"%s/%d:%s", server.GetString(), port, file.GetString());
        return text;
    }
    if (protocol != kDbProtocolNamedPipe && protocol != kDbProtocolSpx) {
        text.Format(u"Unknown connection protocol %d, port %d", protocol, port);
        QLOG_LINE(text, 3);
        return CString();
    }
    // Called for its log entry; the caller learns of the refusal from the empty text.
    CheckConnectionProtocol(protocol, server);
    return CString();
}

CString BuildServiceManagerString(int protocol, int port, const CString& server)
{
    return BuildConnectionString(protocol, port, server, CString(kServiceManagerName));
}

bool IsServerDatabaseName(const CString& name)
{
    if (name.IsEmpty() || name[0] == u'/')
        return false;
    const int colon = name.Find(u':');
    // Covers three cases at once: no colon (-1), an empty host (0) and a drive letter (1).
    if (colon <= 1)
        return false;
    const CString host = name.Left(colon);
    if (host.Find(u'\\') >= 0)
        return false;   // a path of the original platform
    const int slash = host.Find(u'/');
    if (slash < 0)
        return true;
    // "host/port": only digits after the host's slash.
    const CString port = host.Mid(slash + 1);
    // SpanIncluding returns the leading digits, so equality means there is nothing else:
    // "db1/3051" passes, "a/b" does not.
    return slash > 0 && !port.IsEmpty() && port.SpanIncluding(u"0123456789") == port;
}

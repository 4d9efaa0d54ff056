#include "db/ConnectionStrings.h"

#include "core/log/CLogMan.h"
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
    if (OpensFileInProcess(protocol, server) || protocol == kDbProtocolTcp)
        return 0;
    const HRESULT code = (protocol == kDbProtocolNamedPipe || protocol == kDbProtocolSpx) ? kDbProtocolNotAvailable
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
    CheckConnectionProtocol(protocol, server);
    return CString();
}

CString BuildServiceManagerString(int protocol, int port, const CString& server)
{
    return BuildConnectionString(protocol, port, server, CString(kServiceManagerName));
}

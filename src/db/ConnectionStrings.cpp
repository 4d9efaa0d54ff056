#include "ConnectionStrings.h"

#include "CLogMan.h"

namespace {

// "host/port" already names its port; so does an IPv6 address in brackets followed by "/port".
bool ServerCarriesPort(const CString& server) { return server.Find(u'/') >= 0; }

} // namespace

CString BuildConnectionString(int protocol, int port, const CString& server, const CString& file)
{
    if (protocol == kDbProtocolLocal || server.IsEmpty())
        return file;
    CString text;
    switch (protocol) {
    case kDbProtocolTcp:
        if (port == kDbDefaultPort || ServerCarriesPort(server))
            text.Format(u"%s:%s", server.GetString(), file.GetString());
        else
            text.Format(u"%s/%d:%s", server.GetString(), port, file.GetString());
        return text;
    case kDbProtocolNamedPipe:
        return u"\\\\" + server + u"\\" + file;
    case kDbProtocolSpx:
        text.Format(u"%s@%s", server.GetString(), file.GetString());
        return text;
    default:
        text.Format(u"Unknown connection protocol %d, port %d", protocol, port);
        QLOG_LINE(text, 3);
        return CString();
    }
}

CString BuildServiceManagerString(int protocol, const CString& server, int port)
{
    return BuildConnectionString(protocol, port, server, CString(u"service_mgr"));
}

/*
 * Tells whether a server name means this computer and lists the computer's IPv4 addresses, using
 * the system resolver and the interface list. Both public queries first fill a LocalAddresses
 * through CollectLocalAddresses, which merges the two sources without duplicates. IsLocalServer
 * then resolves the server's name and compares it by address text, and after that by the name the
 * address resolves back to. Nothing is kept between calls, so each one repeats its look-ups and
 * can wait on the resolver.
 */
#include "db/LocalServer.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaxParsedAddressLength = 65;

// EAI_SYSTEM means that the cause is in errno, so that value is reported. Any other resolver code
// keeps its low byte: EAI_NONAME, -2 with glibc, becomes 0x800400FE.
HRESULT ResolverCode(int result)
{
    return result == EAI_SYSTEM ? HRESULT_FROM_WIN32(DWORD(errno)) : HRESULT(0x80040000 | (result & 0xFF));
}

void LogResolverError(int result, const char* step, const std::string& name)
{
    CString details;
    details.Format(u"%S %S: %S", step, name.c_str(), gai_strerror(result));
    GetAppLog()->LogError(ResolverCode(result), details, CString(), 3, __FILE__, __LINE__);
}

std::string AddressText(const in_addr& address)
{
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &address, text, sizeof text) ? std::string(text) : std::string();
}

// The IPv4 addresses a name resolves to, in the resolver's order. False (logged) when it fails.
bool ResolveIPv4(const std::string& name, std::vector<in_addr>& addresses)
{
    addrinfo hints{};
    // Fixing the family, socket type and protocol keeps the resolver from listing one address
    // several times, once for each socket type.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* results = nullptr;
    const int result = getaddrinfo(name.c_str(), nullptr, &hints, &results);
    if (result != 0) {
        LogResolverError(result, "getaddrinfo", name);
        return false;
    }
    // The addresses are copied out by value, because the list they stand in is freed right after
    // the loop.
    for (const addrinfo* entry = results; entry != nullptr; entry = entry->ai_next)
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr)
            addresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr);
    freeaddrinfo(results);
    return true;
}

// The host name an address resolves back to (or its numeric form when it has none); empty, logged,
// when the look-up fails.
std::string ReverseLookup(const in_addr& address)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(kLocalServerLookupPort);
    socketAddress.sin_addr = address;
    char host[NI_MAXHOST] = {};
    // No service name is requested, so the port has no part in the answer. NI_NAMEREQD is left
    // out, which is why an address without a name comes back as digits and not as an error.
    const int result = getnameinfo(reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress, host,
                                   sizeof host, nullptr, 0, NI_NUMERICSERV);
    if (result != 0) {
        LogResolverError(result, "getnameinfo", AddressText(address));
        return std::string();
    }
    return host;
}

// texts and values run in parallel: the same index means the same address. AddAddress appends to
// both together and must stay the only way in.
struct LocalAddresses {
    std::vector<std::string> texts;
    std::vector<in_addr> values;
    std::string hostName; // what the first address of the computer's own name resolves back to
};

void AddAddress(LocalAddresses& local, const in_addr& address)
{
    // The text is the key for duplicates. An address found by host name and again on an interface
    // is kept once, at its first position.
    const std::string text = AddressText(address);
    if (text.empty() || std::find(local.texts.begin(), local.texts.end(), text) != local.texts.end())
        return;
    local.texts.push_back(text);
    local.values.push_back(address);
}

bool AddOwnHostNameAddresses(LocalAddresses& local)
{
    char name[256] = {};
    // One byte less than the buffer is offered, so the last zero stays in place even if a long
    // name is cut without a terminator.
    if (gethostname(name, sizeof name - 1) != 0) {
        GetAppLog()->LogError(HRESULT_FROM_WIN32(DWORD(errno)), u"gethostname", CString(), 3, __FILE__, __LINE__);
        return false;
    }
    std::vector<in_addr> addresses;
    if (!ResolveIPv4(name, addresses))
        return false;
    for (const in_addr& address : addresses) {
        AddAddress(local, address);
        // The reverse look-up is tried address by address until one gives a name; after that no
        // more are made.
        if (local.hostName.empty())
            local.hostName = ReverseLookup(address);
    }
    return true;
}

bool AddInterfaceAddresses(LocalAddresses& local)
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        GetAppLog()->LogError(HRESULT_FROM_WIN32(DWORD(errno)), u"getifaddrs", CString(), 3, __FILE__, __LINE__);
        return false;
    }
    // An interface without an address has a null ifa_addr, hence the test. Interface flags are not
    // looked at, so loopback addresses are collected too.
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET)
            AddAddress(local, reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr);
    freeifaddrs(interfaces);
    return true;
}

// Both sources are asked; either one suffices.
bool CollectLocalAddresses(LocalAddresses& local)
{
    // Both calls are made before their results are joined. Written inside the || expression, the
    // second would be skipped whenever the first succeeds, and the interface addresses would be
    // missing.
    const bool byName = AddOwnHostNameAddresses(local);
    const bool byInterface = AddInterfaceAddresses(local);
    CString line;
    line.Format(u"Local addresses: %d", int(local.texts.size()));
    QLOG_LINE(line, 1);
    return byName || byInterface;
}

} // namespace

bool IsLocalServer(const CString& server)
{
    if (server.IsEmpty() || server == u"127.0.0.1")
        return true;
    LocalAddresses local;
    if (!CollectLocalAddresses(local))
        return false;
    std::vector<in_addr> serverAddresses;
    const std::string serverName(CStringA(server).GetString());
    if (!ResolveIPv4(serverName, serverAddresses) || serverAddresses.empty())
        return false;
    // Only the resolver's first address for the server counts; further ones are not compared.
    const std::string serverText = AddressText(serverAddresses.front());
    if (std::find(local.texts.begin(), local.texts.end(), serverText) != local.texts.end())
        return true;
    const std::string serverHost = ReverseLookup(serverAddresses.front());
    // The test for an empty name matters: when both reverse look-ups fail, both names are empty
    // and would otherwise compare equal, making a remote server local.
    return !serverHost.empty() && serverHost == local.hostName;
}

bool ParseIPv4Address(const CString& text, ULONG& address)
{
    // The cut cannot turn a bad text into a good one, since a dotted IPv4 address has at most 15
    // characters.
    const std::string narrow(CStringA(text.Left(kMaxParsedAddressLength)).GetString());
    in_addr parsed{};
    if (inet_pton(AF_INET, narrow.c_str(), &parsed) != 1) {
        GetAppLog()->LogError(QRVN_E_INVALID_DATA, u"Not an IPv4 address", text, 3, __FILE__, __LINE__);
        return false;
    }
    address = parsed.s_addr;
    return true;
}

bool GetLocalIPv4Addresses(CStringArray& addresses)
{
    LocalAddresses local;
    if (!CollectLocalAddresses(local))
        return false;
    for (size_t i = 0; i < local.texts.size(); ++i) {
        addresses.Add(CString(local.texts[i].c_str()));
        QLOG_LINE(CString(FormatHex32(uint32_t(local.values[i].s_addr)).c_str()), 0);
    }
    CString line;
    line.Format(u"IPv4 addresses: %d", int(local.texts.size()));
    QLOG_LINE(line, 0);
    return true;
}

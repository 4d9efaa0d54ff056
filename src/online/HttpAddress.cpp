/*
 * Cuts the host out of an address by text search and tests hosts and schemes. IsLoopbackHost
 * compares lower-case text, the form GetAddressHost returns.
 */
#include "online/HttpAddress.h"

#include <cctype>
#include <string>

CStringA GetAddressHost(const CStringA& address)
{
    const std::string& text = address.Std();
    const size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos)
        return CStringA();
    const size_t start = schemeEnd + 3;
    size_t end = text.find_first_of("/?#", start);
    if (end == std::string::npos)
        end = text.size();
    std::string authority = text.substr(start, end - start);
    if (const size_t at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    std::string host;
    // An IPv6 address contains colons itself, so "[::1]:80" is cut after the bracket, not at the
    // first colon.
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        host = authority.substr(0, close == std::string::npos ? authority.size() : close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    for (char& c : host)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return CStringA(host);
}

bool IsLoopbackHost(const CStringA& host)
{
    return host == "localhost" || host == "[::1]" || host.Std().rfind("127.", 0) == 0;
}

bool IsPlainHttpAddress(const CStringA& address)
{
    return address.Left(5).CompareNoCase("http:") == 0;
}

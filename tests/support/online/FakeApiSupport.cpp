/*
 * Converts between the text a Google API client sends or expects and plain values, without keeping
 * state between calls. FormatMs and ParseMs are counterparts for time stamps, as Token and
 * ReadToken are for page tokens. ParseMs, RequestBody and ReadToken report malformed input through
 * their result, so a fake can answer it with Error.
 */
#include "support/online/FakeApiSupport.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace testsupport::fakeapi {

std::string FormatMs(int64_t ms)
{
    const time_t seconds = time_t(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(ms % 1000));
    return text;
}

int64_t ParseMs(const std::string& text)
{
    // %n stores how many characters were read and is not counted among the six conversions; the
    // fraction and the "Z" are then read by hand from there.
    int y, mo, d, h, mi, s, consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &consumed) != 6)
        return -1;
    int ms = 0;
    size_t at = size_t(consumed);
    if (at < text.size() && text[at] == '.') {
        int digits = 0;
        // Digits past the third are skipped and missing ones count as zero: ".5" gives 500 and
        // ".1239" gives 123.
        for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++digits)
            if (digits < 3)
                ms = ms * 10 + (text[at] - '0');
        for (; digits < 3; ++digits)
            ms *= 10;
    }
    // An offset such as "+01:00" or trailing text is refused here.
    if (text.substr(at) != "Z")
        return -1;
    std::tm utc{};
    utc.tm_year = y - 1900;
    utc.tm_mon = mo - 1;
    utc.tm_mday = d;
    utc.tm_hour = h;
    utc.tm_min = mi;
    utc.tm_sec = s;
    // timegm reads the fields as UTC, whatever the machine's time zone.
    return int64_t(timegm(&utc)) * 1000 + ms;
}

std::map<std::string, std::string> Arguments(const std::string& query)
{
    std::map<std::string, std::string> args;
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t eq = pair.find('=');
        // Only the first "=" splits, so the value "Ck+/100==" stays whole. A repeated name keeps
        // its last value.
        args[pair.substr(0, eq)] = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
        start = end + 1;
    }
    return args;
}

bool RequestBody(const FakeGoogleServer::Request& request, std::string& body)
{
    if (request.Header("content-encoding") != "gzip") {
        body = request.body;
        return true;
    }
    body.clear();
    z_stream stream{};
    if (inflateInit2(&stream, 16 + 15) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(request.body.data()));
    stream.avail_in = uInt(request.body.size());
    char buffer[16384];
    int code = Z_OK;
    // Each pass yields up to 16 KiB. A body cut short runs out of input, which ends the loop with
    // a code other than Z_STREAM_END, so the result is false.
    while (code == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        code = inflate(&stream, Z_NO_FLUSH);
        body.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return code == Z_STREAM_END;
}

std::string Token(const std::string& prefix, int64_t number)
{
    return prefix + "+/" + std::to_string(number) + "==";
}

bool ReadToken(const std::string& prefix, const std::string& token, int64_t& number)
{
    const std::string head = prefix + "+/";
    // The 3 stands for at least one digit and the closing "==".
    if (token.rfind(head, 0) != 0 || token.size() < head.size() + 3 || token.substr(token.size() - 2) != "==")
        return false;
    const std::string digits = token.substr(head.size(), token.size() - head.size() - 2);
    // Digits only, so a sign is refused and the number is never negative.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::stoll(digits);
    return true;
}

std::vector<std::string> PathSegments(const std::string& target)
{
    const std::string path = target.substr(0, target.find('?'));
    std::vector<std::string> segments;
    // Skips the leading "/". "/a/b" gives "a" and "b"; "/a/" gives "a" and an empty segment.
    size_t start = 1;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        std::string segment;
        for (size_t i = start; i < end; ++i) {
            // "%2F" becomes one character and i passes both digits; a "%" without two hex digits
            // stays as text.
            if (path[i] == '%' && i + 2 < end + 1 && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
                segment.push_back(char(std::stoi(path.substr(i + 1, 2), nullptr, 16)));
                i += 2;
            } else {
                segment.push_back(path[i]);
            }
        }
        segments.push_back(segment);
        start = end + 1;
    }
    return segments;
}

std::string Quote(const std::string& text)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The length is passed, so a zero byte inside the text is escaped instead of ending it. The
    // result includes its surrounding quotes.
    writer.String(text.c_str(), rapidjson::SizeType(text.size()));
    return buffer.GetString();
}

void Error(FakeGoogleServer::Reply& reply, int status, const std::string& reason, const std::string& message)
{
    reply.status = status;
    reply.body = FakeGoogleServer::GoogleErrorBody(status, reason, message);
}

} // namespace testsupport::fakeapi

// Fuzzes the header lines of an HTTP answer as the request engine collects and reads them: the input
// is the answer's head, handed to the collector one line at a time as the transfer library does (each
// with its line end), then read as the program reads it (the validators, the encoding with a small
// body behind it, the retry time, the address of a redirect). Whatever a server sends, every line is
// taken whole, kept without its line end, and a value found is the rest of one of the lines.
#include "fuzz/FuzzInput.h"
#include "online/CServiceBase.h"
#include "online/HttpHeaders.h"

#include <string>

namespace {

// The collector is the engine's own, reached as the engine reaches it.
struct HeaderCollector : CServiceBase {
    static size_t Take(std::string& line, HttpHeaderList& headers)
    {
        return HeaderLineCallback(line.data(), 1, line.size(), &headers);
    }
};

bool IsRestOfALine(const HttpHeaderList& headers, const CStringA& value)
{
    for (const CStringA& line : headers) {
        const std::string text(line.GetString(), size_t(line.GetLength()));
        const std::string rest(value.GetString(), size_t(value.GetLength()));
        if (text.size() >= rest.size() && text.compare(text.size() - rest.size(), rest.size(), rest) == 0)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    FuzzInput input(data, size);
    const std::string head = input.TakeRestAsText();
    HttpHeaderList headers;
    for (size_t start = 0; start < head.size();) {
        const size_t end = head.find('\n', start);
        std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
        start = end == std::string::npos ? head.size() : end + 1;
        FUZZ_CHECK(HeaderCollector::Take(line, headers) == line.size());
    }
    for (const CStringA& line : headers)
        FUZZ_CHECK(line.GetLength() < 2 || !(line[line.GetLength() - 2] == '\r' && line[line.GetLength() - 1] == '\n'));
    for (const char* name : {"etag: ", "last-modified: ", "date: ", "location: ", "retry-after: ", "content-type: ",
                             "content-encoding: ", "www-authenticate: "}) {
        const CStringA value = FindHeaderValue(headers, name, true);
        FUZZ_CHECK(value.IsEmpty() || IsRestOfALine(headers, value));
    }
    CStringA body("a body that is not gzip");
    FUZZ_CHECK(DecodeResponseBody(headers, body, 1u << 20) || body.GetLength() > 0);
    return 0;
}

// FakeApiSupport: what the stateful fakes of Google's APIs share: Google's time stamps with
// milliseconds, the decoded query arguments, gzip request bodies, page tokens that hold characters a
// client must percent-encode, and Google's JSON error replies.
#pragma once

#include "support/online/FakeGoogleServer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport::fakeapi {

// "2024-03-05T10:00:00.123Z".
std::string FormatMs(int64_t msUtc);
// That form (fraction optional, "Z" only) as milliseconds; -1 for anything else.
int64_t ParseMs(const std::string& text);
// "a=1&b=2" (already decoded) into its pairs; a name without "=" gets "".
std::map<std::string, std::string> Arguments(const std::string& query);
// The request's body, inflated when it came with "Content-Encoding: gzip"; false for a bad gzip body.
bool RequestBody(const FakeGoogleServer::Request& request, std::string& body);
// "<prefix>+/<number>==": a token whose "+", "/" and "=" break a client that does not encode them.
std::string Token(const std::string& prefix, int64_t number);
// The number of a token of that prefix; false for any other text.
bool ReadToken(const std::string& prefix, const std::string& token, int64_t& number);
// The segments of a request's path as sent (request.target), each percent-decoded on its own, so an
// encoded "/" inside an identifier stays inside its segment.
std::vector<std::string> PathSegments(const std::string& target);
// A JSON string literal of the text.
std::string Quote(const std::string& text);
void Error(FakeGoogleServer::Reply& reply, int status, const std::string& reason, const std::string& message);

} // namespace testsupport::fakeapi

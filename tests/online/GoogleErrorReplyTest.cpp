/*
 * Feeds reply bodies to the Google error parser and checks the result, the reason, the message and
 * the number of log entries. The table covers a list of errors, a plain status, a bare error
 * string and a body that is not JSON.
 */
#include "core/log/ResultCodesSync.h"
#include "online/GoogleErrorReply.h"
#include "support/CapturedAppLog.h"

#include <gtest/gtest.h>

TEST(GoogleErrorReply, ReasonAndMessageComeFromEitherReplyForm)
{
    const struct {
        const char* body;
        HRESULT result;
        const char16_t* reason;
        const char16_t* message;
        int logEntries;
    } cases[] = {
        {R"({"error":{"code":403,"message":"outer","errors":[{"reason":"rateLimitExceeded","message":"Rate"}]}})", S_OK,
         u"rateLimitExceeded", u"Rate", 0},
        {R"({"error":{"message":"outer","errors":[{"reason":"a","message":"A"},{"reason":"b"}]}})", S_OK, u"a", u"A", 1},
        {R"({"error":{"message":"outer","errors":[]}})", S_OK, u"", u"outer", 1},
        {R"({"error":{"message":"Not found","status":"NOT_FOUND"}})", S_OK, u"NOT_FOUND", u"Not found", 0},
        {R"({"error":{"message":"m","status":"S","errors":null}})", S_OK, u"S", u"m", 0},
        {R"({"error":{"message":"m","status":"S","errors":7}})", S_OK, u"", u"m", 0},
        {R"({"error":"invalid_grant","error_description":"Bad Request"})", S_OK, u"invalid_grant", u"", 0},
        {"<html>502 Bad Gateway</html>", QRVN_E_REPLY_NOT_JSON, u"", u"", 2},
    };
    for (const auto& c : cases) {
        testsupport::CapturedAppLog log;
        // The old text must be overwritten even when parsing fails.
        CString reason = u"old", message = u"old";
        EXPECT_EQ(ParseGoogleErrorReply(c.body, reason, message), c.result) << c.body;
        EXPECT_EQ(reason, c.reason) << c.body;
        EXPECT_EQ(message, c.message) << c.body;
        EXPECT_EQ(log.Lines(), c.logEntries) << c.body << "\n" << log.Text();
    }
}

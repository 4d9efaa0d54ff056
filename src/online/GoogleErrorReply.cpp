/*
 * Turns the body of a failed reply into a reason and a message. The type of the root's "error"
 * member decides the path: an object goes to ReadApiError, anything else is read as the plain
 * OAuth text. Only a body that does not parse gives a failure code; a parsed reply without usable
 * texts still gives S_OK.
 */
#include "online/GoogleErrorReply.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"

#include <string>

namespace {

void LogBody(const char* body)
{
    QLOG_ERROR(HRESULT(0), Utf8ToWide(body));
}

// The API form: the first entry of "errors", else the object's own "status".
void ReadApiError(const void* error, const char* body, CString& reason, CString& message)
{
    message = CParserJSON::GetStringW(error, "message");
    if (!CParserJSON::HasMember(error, "errors")) {
        reason = CParserJSON::GetStringW(error, "status");
        return;
    }
    const void* errors = CParserJSON::GetSubObject(error, "errors");
    if (!CParserJSON::IsArray(errors)) {
        // A JSON null counts as if "errors" were absent, so the status is used. Other values that
        // are not arrays leave the reason empty and keep the object's own message.
        if (CParserJSON::GetStringA(error, "errors") == nullptr && !CParserJSON::IsObject(errors) &&
            CParserJSON::WriteDocument(errors) == u"null")
            reason = CParserJSON::GetStringW(error, "status");
        return;
    }
    const unsigned count = CParserJSON::GetArraySize(errors);
    if (count != 1)
        LogBody(body);
    // With no entries the object's message stays and the reason is empty; with several, only the
    // first is used.
    if (count == 0)
        return;
    const void* first = CParserJSON::GetArrayObject(errors, 0);
    reason = CParserJSON::GetStringW(first, "reason");
    message = CParserJSON::GetStringW(first, "message");
}

} // namespace

HRESULT ParseGoogleErrorReply(const char* body, CString& reason, CString& message)
{
    reason.Empty();
    message.Empty();
    CParserJSON parser;
    const void* root = nullptr;
    if (!body || !parser.Parse(body, &root)) {
        const char* error = parser.GetParseError();
        QLOG_LINE(Utf8ToWide(error ? error : "") + u" : " + CString(std::to_string(parser.GetErrorOffset()).c_str()),
                  0);
        QLOG_ERROR(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(body ? body : ""));
        return QRVN_E_REPLY_NOT_JSON;
    }
    const void* error = CParserJSON::GetSubObject(root, "error");
    if (CParserJSON::IsObject(error))
        ReadApiError(error, body, reason, message);
    else
        reason = CParserJSON::GetStringW(root, "error");
    return S_OK;
}

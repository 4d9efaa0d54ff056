/*
 * Supplies service names and text tests, and writes the closing block of a session that did not
 * succeed. LogSyncResult picks the text from the result code and the session's message, WriteFrame
 * puts it between rules, and each log line passes through Line. The lines after the frame give the
 * code and ask the user to contact support.
 */
#include "sync/SupportSync.h"

#include "core/log/ProductInfo.h"
#include "core/log/ResultCodeTexts.h"
#include "core/log/ResultCodesSync.h"
#include "sync/SyncLog.h"

#include <string>

namespace {

constexpr const char* kSupportSource = "SupportSync";
constexpr int kFrameWidth = 84;

void Line(const CString& text) { SyncLogLine(text, 0, kSupportSource, __LINE__); }

CString Replaced(CString text, const char16_t* from, const char16_t* to)
{
    text.Replace(from, to);
    return text;
}

// WriteFrame splits at LF alone, so CR LF is reduced first and no CR is left at a line's end.
CString CodeText(HRESULT code) { return Replaced(GetErrorMessageText(code), u"\r\n", u"\n"); }

void WriteFrame(const CString& body, bool doubled)
{
    const CString rule(std::u16string(kFrameWidth, u'#'));
    Line(u" ");
    Line(rule);
    if (doubled)
        Line(rule);
    // Each line of a message on its own, so that every one carries the log's prefix.
    for (int start = 0;;) {
        // "a\nb" gives two lines. The last part has no LF after it and runs to the end of the
        // body, so an empty body still writes one empty line.
        const int end = body.Find(u'\n', start);
        Line(body.Mid(start, end < 0 ? body.GetLength() - start : end - start));
        if (end < 0)
            break;
        start = end + 1;
    }
    Line(rule);
    if (doubled)
        Line(rule);
    Line(u" ");
}

} // namespace

const char16_t* GetSyncServiceName(int kind, int provider)
{
    switch (kind) {
    case 3:
        return provider == 1 ? u"Google Calendar" : provider == 4 ? u"CalDAV Calendar" : u"Calendar";
    case 4:
        return provider == 1 ? u"Google Contacts" : provider == 4 ? u"CardDAV Contacts" : u"Contacts";
    case 6:
        return provider == 1 ? u"Google Tasks" : provider == 4 ? u"CalDAV Tasks" : u"Tasks";
    default:
        return u"";
    }
}

const char16_t* GetDatabaseServiceName(int) { return u"Database"; }

bool IsEmptyText(const CString& text) { return text.IsEmpty(); }

bool EqualTextNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) == 0; }

void LogSyncResult(HRESULT code, const SyncSessionMessage* session)
{
    // A stopped or skipped session gets one word, without a frame or a request to contact support.
    if (code == QRVN_E_SYNC_STOPPED) {
        Line(u"STOPPED");
        return;
    }
    if (code == QRVN_E_SYNC_SKIPPED) {
        Line(u"SKIPPED");
        return;
    }
    CString text;
    // A notice has no text of its own: the session's code is logged as the error, and text stays
    // empty.
    if (code == QRVN_E_SYNC_NOTICE) {
        if (session && session->code != 0)
            SyncLogError(session->code, CString(), kSupportSource, __LINE__);
    } else {
        text = CodeText(code);
    }
    if (session) {
        CString block;
        if (!session->text.IsEmpty()) {
            if (code != QRVN_E_SYNC_NOTICE)
                Line(text);
            // Each line of the message gets the mark: "a\nb" becomes "### a\n### b".
            block = u"### " + Replaced(session->text, u"\n", u"\n### ");
        }
        // The session's message stands between doubled rules, with the code's own text already
        // written above it. Without a message the code's text goes inside single rules.
        WriteFrame(block.IsEmpty() ? text : block, !block.IsEmpty());
        // From here the session's code replaces the notice, so that the connection test and the
        // failure line below work on the real cause.
        if (code == QRVN_E_SYNC_NOTICE && session->code != 0)
            code = session->code;
    } else {
        Line(text);
    }
    // A failed connection ends here, without the failure line and the request to send the log to
    // support.
    if (code == QRVN_E_GOOGLE_CANNOT_CONNECT)
        return;
    Line(u" ");
    CString failed;
    failed.Format(u"Synchronization failed [%#010x]", uint32_t(code));
    Line(failed);
    if (code == QRVN_E_SYNC_OTHER_VERSION) {
        Line(u"   -- Unable to work with calendar data file created by another version of the program.");
        CString update;
        update.Format(u"      Update %s or contact support at %s", product::kName, product::SupportEmail().GetString());
        Line(update);
    } else {
        Line(u"Please send a copy of this information to " + product::SupportEmail());
    }
}

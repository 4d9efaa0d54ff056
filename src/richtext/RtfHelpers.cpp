/*
 * Turns UTF-16 text into RTF, prepares and opens link addresses, and cuts pieces out of existing
 * RTF. Plain text is split into words at white space; a word with an @ after its first character
 * is tried as a mail address and, on version classes below 5, written as a link field. A control's
 * link notification is read back as text and handed to the shell. Group measuring rests on one
 * brace counter, and the simplifier uses it to drop pictures and objects and to keep only the
 * results of fields.
 */
#include "richtext/RtfHelpers.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/WindowsVersion.h"
#include "core/paths/ShellLaunch.h"
#include "platform/window/MessageCore.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMaxLinkLength = 2047;

int VersionClass(int versionClass)
{
    return versionClass < 0 ? GetWindowsVersionClass() : versionClass;
}

void WriteText(CByteStream& stream, const char* text)
{
    stream.Write(text, std::strlen(text));
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool StartsWith(const CString& text, const char16_t* prefix)
{
    return text.GetView().substr(0, std::char_traits<char16_t>::length(prefix)) == prefix;
}

// The index just after the brace that brings the nesting, starting at depth, to 0; -1 at the end.
int GroupEndFrom(const char* text, int depth)
{
    for (int i = 0; text[i]; ++i) {
        // A backslash takes the next character with it, so "\{" and "\}" do not count as braces. A
        // backslash right before the terminator ends the scan, since stepping over it would run
        // past the text.
        if (text[i] == '\\') {
            if (!text[i + 1])
                return -1;
            ++i;
        } else if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && --depth == 0) {
            // With depth 1, "a{b}c}" goes to 2 at index 1, back to 1 at index 3 and to 0 at index
            // 5, so the result is 6.
            return i + 1;
        }
    }
    return -1;
}

HRESULT SimplifyFailed(const char* what)
{
    return QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"SimplifyRtfForText: ") + CString(what));
}

} // namespace

CString EscapeNonAsciiForRtf(const CString& text)
{
    CString result;
    char buffer[16];
    for (char16_t c : text.Std()) {
        if (c < 0x7F) {
            result += c;
            continue;
        }
        if (c <= 0xFF)
            std::snprintf(buffer, sizeof buffer, "\\'%02x", unsigned(c));
        else
            std::snprintf(buffer, sizeof buffer, "\\u%d?", int(int16_t(c)));
        result += CString(buffer);
    }
    return result;
}

bool IsEmailAddress(const CString& text)
{
    if (text.IsEmpty() || text[0] == u'.' || text.FindOneOf(u" \t") >= 0)
        return false;
    const int at = text.Find(u'@');
    if (at < 0 || text.Find(u'@', at + 1) >= 0)
        return false;
    const int dot = text.Find(u'.', at + 1);
    if (dot < 0 || dot == at + 1 || dot == text.GetLength() - 1)
        return false;
    const int question = text.Find(u'?');
    if (question >= 0 && question < at)
        return false;
    const int colon = text.Find(u':');
    return !(colon >= 0 && colon < at);
}

void WriteRtfSeparator(const CString& text, int index, CByteStream& stream)
{
    if (index < 0 || index >= text.GetLength())
        return;
    switch (text[index]) {
    case u'\t': WriteText(stream, "\\tab "); break;
    case u'\r': WriteText(stream, "\\par "); break;
    case u' ': WriteText(stream, " "); break;
    // A CR LF pair therefore makes one paragraph break, and a line feed on its own makes none.
    default: break;
    }
}

void WriteRtfEscapedText(const CString& text, int first, int last, CByteStream& stream)
{
    char buffer[16];
    if (first < 0)
        first = 0;
    for (int i = first; i <= last && i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        if (c == u'\\' || c == u'{' || c == u'}') {
            buffer[0] = '\\';
            buffer[1] = char(c);
            stream.Write(buffer, 2);
        } else if (c > 0xFF) {
            // RTF's \u takes a signed 16-bit number: units from 0x8000 on are written negative.
            WriteText(stream, (std::snprintf(buffer, sizeof buffer, "\\u%d?", int(int16_t(c))), buffer));
        } else if (c >= 0x7F) {
            // From 0x7F up, %x gives two digits by itself, so no zero padding is needed. The comma
            // operator fills the buffer before it is passed on.
            WriteText(stream, (std::snprintf(buffer, sizeof buffer, "\\'%x", unsigned(c)), buffer));
        } else {
            buffer[0] = char(c);
            stream.Write(buffer, 1);
        }
    }
}

void WriteRtfTextWithLineTabs(const CString& text, int last, CByteStream& stream)
{
    for (int i = 0; i <= last && i < text.GetLength(); ++i) {
        if (text[i] == u'\r')
            WriteText(stream, "\\line\\tab ");
        else
            WriteRtfEscapedText(text, i, i, stream);
    }
}

bool WriteRtfWordOrMailLink(const CString& text, int first, int last, int colorIndex, CByteStream& stream,
                            int versionClass)
{
    // last is included, hence the + 1 in the length.
    if (VersionClass(versionClass) < 5 && first >= 0 && IsEmailAddress(text.Mid(first, last - first + 1))) {
        WriteText(stream, "{\\field{\\*\\fldinst{HYPERLINK \"mailto:");
        WriteRtfEscapedText(text, first, last, stream);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "\"}}{\\fldrslt{\\ul\\cf%d ", colorIndex);
        WriteText(stream, buffer);
        WriteRtfEscapedText(text, first, last, stream);
        // Closes the underlined run, the \fldrslt group and the field; the two groups of the
        // instruction were closed by the text in buffer.
        WriteText(stream, "}}}");
        return true;
    }
    WriteRtfEscapedText(text, first, last, stream);
    return false;
}

void WritePlainTextAsRtf(const CString& text, int sizeHalfPoints, int colorIndex, CByteStream& stream,
                         int versionClass)
{
    // -1 means that no word is open. hasAt spares words without an @ the address test, and as it
    // is set only after a word's first character, a word whose only @ comes first is written as
    // text.
    int wordStart = -1;
    bool hasAt = false;
    const auto writeWord = [&](int last, bool restoreFont) {
        if (wordStart < 0)
            return;
        if (!hasAt) {
            // restoreFont is false for the last word, because no text follows it that would need
            // the font again.
            WriteRtfEscapedText(text, wordStart, last, stream);
        } else if (WriteRtfWordOrMailLink(text, wordStart, last, colorIndex, stream, versionClass) && restoreFont) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "\\f0\\fs%d ", sizeHalfPoints);
            WriteText(stream, buffer);
        }
        wordStart = -1;
        hasAt = false;
    };
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u' ') {
            // The word goes out before its separator. Between two separators no word is open and
            // the call writes nothing.
            writeWord(i - 1, true);
            WriteRtfSeparator(text, i, stream);
        } else if (wordStart < 0) {
            wordStart = i;
        } else if (c == u'@') {
            hasAt = true;
        }
    }
    writeWord(text.GetLength() - 1, false);
}

CString NormalizeLinkAddress(const CString& address, bool guess)
{
    CString result = address;
    result.Trim();
    CString lower = result;
    lower.MakeLower();
    if (StartsWith(lower, u"mailto:")) {
        if (lower.Mid(7, 2) == u"//")
            result.Delete(7, 2);
        return result;
    }
    const int colon = result.Find(u':');
    // A scheme is made of letters up to the first colon. A single letter is left for the drive
    // test further down ("c:\x"); a colon at index 0 counts as a scheme, and such an address is
    // returned as it is.
    bool scheme = colon >= 0 && colon != 1;
    for (int i = 0; scheme && i < colon; ++i)
        scheme = IsAsciiLetter(result[i]);
    if (scheme) {
        if (StartsWith(lower, u"https:") || StartsWith(lower, u"http:") || StartsWith(lower, u"ftp:")
            || StartsWith(lower, u"file:")) {
            // The slashes are put in one at a time: "http:x" gets one at index 5 and one at index
            // 6, while "http:/x" gets only the second.
            if (colon + 1 >= result.GetLength() || result[colon + 1] != u'/')
                result.Insert(colon + 1, u'/');
            if (colon + 2 >= result.GetLength() || result[colon + 2] != u'/')
                result.Insert(colon + 2, u'/');
        }
        return result;
    }
    // The length test also makes it valid to read the first two characters below.
    if (!guess || result.GetLength() <= 2)
        return result;
    if (StartsWith(result, u"\\\\") || (IsAsciiLetter(result[0]) && result[1] == u':'))
        return CString(u"file://") + result;
    if (IsEmailAddress(result))
        return CString(u"mailto:") + result;
    return result;
}

int OpenLink(HWND parent, const CString& address, int versionClass)
{
    CString link = address;
    // From class 5 on a bare mail address is not written as a mailto field, so it can arrive here
    // without its scheme.
    if (VersionClass(versionClass) >= 5 && link.Find(u':') < 0 && IsEmailAddress(link)) {
        QLOG_LINE(CString(u"OpenLink: e-mail address ") + link, 0);
        link = CString(u"mailto:") + link;
    }
    if (link.GetLength() > 2 && IsAsciiLetter(link[0]) && link[1] == u':')
        link = CString(u"file://") + link;
    ShellExecuteWithLog(TRUE, link, parent);
    return 1;
}

int OnRichEditLinkNotify(HWND parent, const ENLINK* notification)
{
    if (!notification)
        return OpenLink(parent, CString());
    CHARRANGE range = notification->chrg;
    // The range is shortened along with the buffer, because the control copies as much as the
    // range asks for.
    if (range.cpMax - range.cpMin > kMaxLinkLength)
        range.cpMax = range.cpMin + kMaxLinkLength;
    const LONG length = range.cpMax > range.cpMin ? range.cpMax - range.cpMin : 0;
    std::vector<char16_t> buffer(size_t(length) + 1, 0);
    TEXTRANGEW request{range, buffer.data()};
    SendMessageW(GetDlgItem(parent, int(notification->nmhdr.idFrom)), EM_GETTEXTRANGE, 0,
                 reinterpret_cast<LPARAM>(&request));
    // Keeps the text terminated whatever the message left in the last unit, since it is read as a
    // C string next.
    buffer.back() = 0;
    return OpenLink(parent, CString(buffer.data()));
}

int GetRtfGroupEnd(const char* text)
{
    if (!text || text[0] != '{')
        return -1;
    // The scan starts behind the opening brace, at depth 1, and the result adds that brace back:
    // for "{a}" the scan gives 2 and the function 3.
    const int end = GroupEndFrom(text + 1, 1);
    return end < 0 ? -1 : end + 1;
}

int GetRtfGroupRestEnd(const char* text)
{
    return text ? GroupEndFrom(text, 1) : -1;
}

HRESULT SimplifyRtfForText(const char* rtf, CStringA& out)
{
    out.Empty();
    if (!rtf)
        return QRVN_S_NOTHING_DONE;
    std::string result;
    bool changed = false;
    const char* rest = rtf;
    for (;;) {
        const char* field = std::strstr(rest, "{\\field{\\*\\fldinst{");
        const char* picture = std::strstr(rest, "{\\pict");
        const char* object = std::strstr(rest, "{\\object");
        // The earliest of the three comes first, so that no picture or object before another is kept.
        const char* next = field;
        for (const char* candidate : {picture, object})
            if (candidate && (!next || candidate < next))
                next = candidate;
        if (!next)
            break;
        // Text is only left out, never added, so the length of the input is enough for the whole
        // result.
        if (!changed)
            result.reserve(std::strlen(rtf));
        changed = true;
        result.append(rest, size_t(next - rest));
        if (next != field) {
            const int end = GetRtfGroupEnd(next);
            if (end < 0)
                return SimplifyFailed("a picture or object group has no end");
            rest = next + end;
            continue;
        }
        const char* marker = std::strstr(next, "{\\fldrslt{");
        if (!marker)
            return SimplifyFailed("a field has no result");
        const char* content = marker + std::strlen("{\\fldrslt{");
        const int innerEnd = GetRtfGroupRestEnd(content);
        if (innerEnd < 0)
            return SimplifyFailed("a field result has no end");
        // innerEnd counts the closing brace, which is not copied. With "ab}}}" at content,
        // innerEnd is 3 and "ab" is kept; resultEnd and fieldEnd are then 1 each, which puts rest
        // right behind the field.
        result.append(content, size_t(innerEnd - 1));
        const int resultEnd = GetRtfGroupRestEnd(content + innerEnd);
        if (resultEnd < 0)
            return SimplifyFailed("a field result group has no end");
        const int fieldEnd = GetRtfGroupRestEnd(content + innerEnd + resultEnd);
        if (fieldEnd < 0)
            return SimplifyFailed("a field group has no end");
        rest = content + innerEnd + resultEnd + fieldEnd;
    }
    if (!changed)
        return QRVN_S_NOTHING_DONE;
    result += rest;
    // out is filled only here, after the last group was measured, so a damaged document leaves it
    // empty.
    out = CStringA(result.c_str(), int(result.size()));
    return S_OK;
}

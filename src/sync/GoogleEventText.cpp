/*
 * Brings event values into forms that can be compared and stored: line ends, checksums, colour
 * numbers, time spans and reminder lists. The checksum is taken of the text as given, so a
 * description has to be normalised first, or the same text with other line ends gives another
 * value. Spans are counted in days as floating point, and half a second serves both as the
 * rounding allowance and as the tolerance for equal reminders.
 */
#include "sync/GoogleEventText.h"

#include "core/crypto/Crc32.h"
#include "core/log/CLogMan.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"

#include <cmath>
#include <string>

namespace {

constexpr double kHalfSecond = 0.5 / 86400.0;
constexpr int kUnterminatedLength = 131070;

// Makes up for inexact fractions before truncation: 2.999998 days becomes about 3.000004 and
// counts as 3, not 2.
double Rounded(double days)
{
    return days < 0 ? days - kHalfSecond : days + kHalfSecond;
}

CString ReplaceAll(const CString& text, const char16_t* from, const char16_t* to)
{
    std::u16string out;
    const std::u16string_view source = text.GetView();
    const std::u16string_view what(from);
    size_t at = 0;
    for (;;) {
        const size_t found = source.find(what, at);
        if (found == std::u16string_view::npos) {
            out.append(source.substr(at));
            break;
        }
        out.append(source.substr(at, found - at));
        out.append(to);
        at = found + what.size();
    }
    return CString(std::move(out));
}

} // namespace

CString NormaliseDescription(const CString& text)
{
    // The pairs must go first; otherwise "a\r\nb" would end up with two "\r" instead of one.
    CString normalised = ReplaceAll(ReplaceAll(text, u"\r\n", u"\r"), u"\n", u"\r");
    if (!normalised.IsEmpty() && normalised.GetLength() != kUnterminatedLength &&
        normalised[normalised.GetLength() - 1] != u'\r')
        normalised += u'\r';
    return normalised;
}

DWORD DescriptionChecksum(const CString& normalised)
{
    if (normalised.IsEmpty())
        return 0;
    const CStringA bytes = WideToUtf8(normalised.GetString());
    return CalcCrc32(bytes.GetString(), size_t(bytes.GetLength()), false);
}

int ParseColorId(const CString& text)
{
    // Three digits at most keep the sum below 1000, so it cannot overflow; "007" gives 7 and "256"
    // gives 0.
    if (text.IsEmpty() || text.GetLength() > 3)
        return 0;
    int value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return 0;
        value = value * 10 + (text[i] - u'0');
    }
    return value <= 255 ? value : 0;
}

long WholeDays(const COleDateTimeSpan& span)
{
    return long(std::trunc(Rounded(double(span))));
}

long WholeMinutes(const COleDateTimeSpan& span)
{
    return long(std::trunc(Rounded(double(span)) * 1440.0));
}

void InsertReminderSpan(CReminderSpanArray& spans, const COleDateTimeSpan& span)
{
    auto& list = spans.Std();
    for (size_t i = 0; i < list.size(); ++i) {
        // Tested before the order, or a stored span a fraction of a second larger would let a near
        // duplicate in.
        if (std::fabs(double(list[i]) - double(span)) < kHalfSecond)
            return;
        if (double(list[i]) > double(span)) {
            list.insert(list.begin() + long(i), span);
            return;
        }
    }
    list.push_back(span);
}

HRESULT EventFailure(HRESULT code, const CString& detail, const char* sourceFile, int sourceLine)
{
    return GetAppLog()->LogError(code, detail, CString(), 3, sourceFile, sourceLine, TRUE, TRUE);
}

CString EventTimeValue(const void* member)
{
    CString value = CParserJSON::GetStringW(member, "date");
    if (value.IsEmpty())
        value = CParserJSON::GetStringW(member, "dateTime");
    return value;
}

CString LogDateText(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid ? date.Format(u"%m/%d/%Y %H:%M:%S") : CString(u"<unk>");
}

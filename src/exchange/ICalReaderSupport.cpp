/*
 * Turns libical's raw texts into cleaned strings and puts the results on items as notes and
 * categories. Texts pass through DecodeICalText first, and the single-line and multi-line variants
 * then strip control characters. Category names end in ApplyCategory, which writes to the store
 * before it changes the shared list in the import context. Extension properties and oversized
 * lines are handled here too, the latter being reported and left out.
 */
#include "exchange/ICalReaderSupport.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/text/StringConversions.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/ICalDocument.h"
#include "exchange/ICalPropertyIndex.h"
#include "exchange/IImportItemStore.h"
#include "exchange/LibicalSupport.h"
#include "items/CBaseObj.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "platform/base/LegacyCodePage.h"
#include "richtext/RichTextConversion.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <new>
#include <cstdlib>
#include <cstring>

namespace {

// Enables or creates one category and labels the item with it (once); with hiddenOnly, only an
// existing hidden category is taken. The store's failure code when a category cannot be written.
HRESULT ApplyCategory(CImportInfoICAL& context, CBaseObj& item, const CString& name, DWORD kindFlag, bool hiddenOnly)
{
    // Dereferenced without a check: both callers return early when the context has no category
    // list.
    CCategoryMan& list = *context.m_categories;
    UINT uid = 0;
    if (hiddenOnly) {
        const int index = list.FindHiddenIndexByName(name);
        if (index < 0) {
            QLOG_LINE(name, 2);
            return S_OK;
        }
        uid = list.GetAt(index)->m_uid;
    } else if (const int index = list.FindIndexByName(name); index >= 0) {
        CCategoryObj* existing = list.GetAt(index);
        if (!(existing->m_flags & kindFlag)) {
            // The flag is set on a copy and written first, so a failed write leaves the list's
            // entry as it was and the next use of the name tries again.
            CCategoryObj copy(*existing);
            copy.m_flags |= kindFlag;
            if (context.m_store)
                if (const HRESULT hr = context.m_store->WriteCategory(copy); FAILED(hr))
                    return hr;
            existing->m_flags |= kindFlag;
            ++context.m_categoryWriteCount;
        }
        uid = existing->m_uid;
    } else {
        QLOG_LINE(name, 0);
        CCategoryObj category;
        category.SetName(name);
        category.m_modified = DateTimeToFileTime(GetCurrentDateTime());
        category.m_flags = kindFlag;
        if (context.m_store)
            if (const HRESULT hr = context.m_store->WriteCategory(category); FAILED(hr))
                return hr;
        ++context.m_categoryWriteCount;
        list.AddOrUpdate(category);
        uid = category.m_uid;
    }
    // Names that resolve to the same category label the item once.
    if (item.GetCategories().Find(uid) < 0)
        item.GetCategories().Add(uid);
    return S_OK;
}

void SetPrimaryFromFirst(CBaseObj& item)
{
    // Takes the first of all the item's categories, so one it had before the import's names were
    // applied stays primary.
    if (!item.GetCategories().IsEmpty())
        item.SetPrimaryCategoryUid(item.GetCategories()[0]);
}

} // namespace

CString DecodeICalText(const char* text)
{
    if (!text)
        return CString();
    // Plain ASCII, as nearly every value is, is its own UTF-16: widened without a validation and a
    // conversion of its own.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = bytes;
    // Stops at the terminator or at the first byte outside ASCII; only the terminator proves the
    // whole text plain.
    while (*end && *end < 0x80)
        ++end;
    if (!*end)
        return CString(std::u16string(bytes, end));
    // One malformed sequence sends the whole text to the legacy code page: "é" as C3 A9 is read as
    // UTF-8, a lone E9 before the terminator is not.
    if (ValidateUtf8Text(text) == kUtf8WellFormed)
        return Utf8ToWide(text);
    return CString(platform::LegacyBytesToWide(std::string_view(text, std::strlen(text))).c_str());
}

CString DecodeSingleLine(const char* text)
{
    CString decoded = DecodeICalText(text);
    RemoveControlCharacters(decoded, true);
    return decoded;
}

CString DecodeMultiLine(const char* text)
{
    CString decoded = DecodeICalText(text);
    RemoveControlCharacters(decoded, false);
    return decoded;
}

HRESULT WarnAndRefuse(icalcomponent* component)
{
    const char* text = component ? icalcomponent_as_ical_string(component) : nullptr;
    QLOG_LINE(DecodeICalText(text), 2);
    return QRVN_E_ICAL_NOT_FORMATTED;
}

int ReadICalNumber(const char* text)
{
    if (!text)
        return 0;
    // strtol skips leading blanks and stops at the first non-digit, so "12abc" gives 12. Where
    // long has 64 bits the clamp matters: "3000000000" gives 2147483647 instead of a wrapped
    // value.
    const long value = std::strtol(text, nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

void SetNotesFromText(CBaseObj& item, const CString& text)
{
    if (text.IsEmpty())
        return;
    // The plain notes are read back from the rich text, not taken from the input, so both forms
    // come from the same RTF. Empty input returns earlier and leaves existing notes alone.
    CStringA rtf;
    if (!PlainTextToRtf(text, rtf))
        return;
    item.SetNotesRtf(rtf);
    CStringA plain;
    if (RtfToPlainText(rtf.GetString(), plain, false))
        item.SetNotesText(Utf8ToWide(plain.GetString()), INT_MAX);
}

HRESULT ApplyCategoryNames(CImportInfoICAL& context, CBaseObj& item, const CString& names, DWORD kindFlag,
                           bool hiddenOnly)
{
    if (!context.m_categories)
        return S_OK;
    CString separated = names;
    separated.Replace(u"\t", u",");
    CStringArray split;
    SplitCategoryNames(separated, split);
    HRESULT hr = S_OK;
    try {
        // A failed write stops the loop, but labels given by earlier names stay on the item.
        for (int i = 0; i < split.GetSize() && SUCCEEDED(hr); ++i)
            hr = ApplyCategory(context, item, split[i], kindFlag, hiddenOnly);
    } catch (const std::bad_alloc&) {
        hr = HRESULT(14);
    } catch (...) {
        hr = QRVN_E_UNEXPECTED_EXCEPTION;
    }
    if (FAILED(hr))
        QLOG_ERROR(hr, CString());
    SetPrimaryFromFirst(item);
    return hr;
}

void ApplyItemTypeCategory(CImportInfoICAL& context, CBaseObj& item, const CString& value, DWORD kindFlag)
{
    if (!context.m_categories)
        return;
    CString name = value;
    RemoveControlCharacters(name, true);
    // Separators become blanks because the value is one name, not a list: "Call;Home" gives the
    // single category "Call Home". Trimming comes afterwards, so a value of separators alone ends
    // up empty and is dropped.
    name.Replace(u"\t", u" ");
    name.Replace(u",", u" ");
    name.Replace(u";", u" ");
    name.Trim();
    if (name.IsEmpty())
        return;
    HRESULT hr = S_OK;
    try {
        hr = ApplyCategory(context, item, name.Left(63), kindFlag, false);
    } catch (...) {
        hr = QRVN_E_UNEXPECTED_EXCEPTION;
    }
    if (FAILED(hr))
        QLOG_ERROR(hr, CString());
    SetPrimaryFromFirst(item);
}

void ForEachExtension(icalcomponent* component, const std::function<void(int code, const CString& value, int number)>& visit)
{
    // The temporary index lives until the call returns, which covers every visit.
    ForEachExtension(ICalPropertyIndex(component), visit);
}

void ForEachExtension(const ICalPropertyIndex& properties,
                      const std::function<void(int code, const CString& value, int number)>& visit)
{
    properties.ForEach(ICAL_X_PROPERTY, [&](icalproperty* p) {
        const int code = FindXPropertyCode(icalproperty_get_x_name(p));
        if (code < 0)
            return;
        // The number is read from the raw bytes and the value from the decoded text. A missing
        // text decodes to empty and is not visited; "abc" is visited with number 0.
        const char* text = icalproperty_get_x(p);
        const CString value = DecodeICalText(text);
        if (!value.IsEmpty())
            visit(code, value, ReadICalNumber(text));
    });
}

icalproperty* FirstProperty(icalcomponent* component, icalproperty_kind kind)
{
    // libical keeps its property cursor inside the component, so calling this within a
    // get_next_property loop over the same component moves that loop's place.
    icalcomponent* inner = component ? icalcomponent_get_inner(component) : nullptr;
    return inner ? icalcomponent_get_first_property(inner, kind) : nullptr;
}

bool LeaveOutOversizedLine(const char* line, CImportInfoICAL* context)
{
    return line && LeaveOutOversizedLine(line, std::strlen(line), context);
}

bool LeaveOutOversizedLine(const char* line, size_t length, CImportInfoICAL* context)
{
    // A line of exactly the limit is kept.
    if (!line || length <= kMaxICalPropertyBytes)
        return false;
    length = std::max(length, ICalTakeCutLineLength());
    // The name ends at the first colon or semicolon, at most 40 bytes in:
    // "DESCRIPTION;LANGUAGE=en:" gives 11. The line must be zero-terminated even though its length
    // is passed, as strcspn relies on it.
    const size_t nameLength = std::min(std::strcspn(line, ":;"), size_t(40));
    const CString name = DecodeSingleLine(std::string(line, nameLength).c_str());
    CString reason;
    // The size is rounded up to whole megabytes, so 10485761 bytes, one over 10 MB, is shown as
    // 11.
    reason.Format(u"a %s value of %d MB was left out (values are kept up to %d MB)", name.GetString(),
                  int((length + (1 << 20) - 1) >> 20), int(kMaxICalPropertyBytes >> 20));
    QLOG_LINE(reason, 2);
    if (context)
        context->NoteSkippedItem(reason);
    return true;
}

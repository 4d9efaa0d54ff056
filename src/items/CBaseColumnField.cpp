/*
 * Gives table cells their copying and their display text. Each Clone makes a new cell of the same
 * type with the same field id and value, which the caller owns, or returns null when memory runs
 * out. Format turns the typed value into text, and only the date-time cell lets the mode change
 * the result.
 */
#include "items/CBaseColumnField.h"

#include "core/text/CStringTable.h"
#include "core/dates/DateTimeTexts.h"
#include "core/dates/DurationTexts.h"
#include "items/FieldIds.h"
#include "core/dates/FileTimes.h"

#include <new>

namespace {
constexpr UINT IDS_FIELD_NO_DATE = 59550; // "None"
} // namespace

CDateTimeColumnField::CDateTimeColumnField(const FILETIME& fileTime)
    : CBaseColumnField(fieldid::kCreated), m_value(FileTimeToDateTime(fileTime)), m_dateOnly(FALSE)
{
}

CBaseField* CDateTimeColumnField::Clone() const { return new (std::nothrow) CDateTimeColumnField(*this); }

CString CDateTimeColumnField::Format(int mode) const
{
    // Only a null date gives this text, although IsEmpty is also true for an invalid one.
    if (m_value.GetStatus() == COleDateTime::null)
        return LoadResourceString(IDS_FIELD_NO_DATE);
    if (mode == 1)
        return m_dateOnly ? FormatDate(m_value) : FormatDateTime(m_value, false);
    return m_dateOnly ? FormatDateWithWeekday(m_value) : FormatDateTimeWithWeekday(m_value, false);
}

CBaseField* CDateTimeSpanColumnField::Clone() const { return new (std::nothrow) CDateTimeSpanColumnField(*this); }

CString CDateTimeSpanColumnField::Format(int) const { return FormatDuration(m_value); }

CBaseField* CIntegerColumnField::Clone() const { return new (std::nothrow) CIntegerColumnField(*this); }

CString CIntegerColumnField::Format(int) const
{
    CString text;
    text.Format(u"%d", m_value);
    return text;
}

CTextColumnField::CTextColumnField(UINT fieldId, const CString& text) : CBaseColumnField(fieldId), m_text(text)
{
    // Each tab becomes one blank, so the length stays the same; SetText stores its text unchanged.
    m_text.Replace(u'\t', u' ');
}

CBaseField* CTextColumnField::Clone() const { return new (std::nothrow) CTextColumnField(*this); }

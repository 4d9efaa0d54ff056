/*
 * Supplies inherited getters that give zero values and setters that do nothing, so a caller may
 * use any accessor on any field without testing its class first. The field classes override the
 * pair for their own value, copy themselves through their copy constructors and turn the value
 * into display text.
 */
#include "items/CBaseField.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DurationTexts.h"

#include <new>

CBaseField::~CBaseField() = default;

COleDateTime CBaseField::GetDateTime() const { return COleDateTime(); }
COleDateTimeSpan CBaseField::GetDateTimeSpan() const { return COleDateTimeSpan(); }
int CBaseField::GetInteger() const { return 0; }
CString CBaseField::GetText() const { return CString(); }
void CBaseField::SetDateTime(const COleDateTime&) {}
void CBaseField::SetDateTimeSpan(const COleDateTimeSpan&) {}
void CBaseField::SetInteger(int) {}
void CBaseField::SetText(const CString&) {}

// Failure to allocate the object gives null instead of an exception, so a caller must test the
// result before using it.
CBaseField* CDateTimeField::Clone() const { return new (std::nothrow) CDateTimeField(*this); }

CString CDateTimeField::Format(int mode) const
{
    if (mode == 1)
        return FormatDateTime(*this, false);
    return FormatDateTimeWithWeekday(*this, false);
}

CBaseField* CDateTimeSpanField::Clone() const { return new (std::nothrow) CDateTimeSpanField(*this); }

CString CDateTimeSpanField::Format(int) const { return FormatDuration(*this); }

CBaseField* CIntegerField::Clone() const { return new (std::nothrow) CIntegerField(*this); }

CString CIntegerField::Format(int) const
{
    CString text;
    text.Format(u"%d", m_value);
    return text;
}

CTextField::CTextField(const CString& text) : CString(text)
{
    Replace(u'\t', u' ');
}

// The copy keeps the text as it is now (SetText may have stored tabs).
CBaseField* CTextField::Clone() const { return new (std::nothrow) CTextField(*this); }

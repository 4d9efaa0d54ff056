/*
 * Creates the date picker and converts between COleDateTime and the SYSTEMTIME that its messages
 * carry. A control without a date corresponds to a null COleDateTime in both directions.
 */
#include "controls/CDateTimeCtrl.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterDateTimeClass();
    return CWnd::Create(DATETIMEPICK_CLASSW, u"", style, rect, parent, id);
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& time) const
{
    SYSTEMTIME st{};
    // The pointer argument picks the header's overload, which sends the message.
    switch (GetTime(&st)) {
    case DWORD(GDT_VALID): time = COleDateTime(st); return TRUE;
    // Having no date is an answer and not a failure, hence TRUE; on an error the caller's time
    // stays untouched.
    case DWORD(GDT_NONE): time.SetStatus(COleDateTime::null); return TRUE;
    default: return FALSE;
    }
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& time)
{
    SYSTEMTIME st{};
    if (time.GetStatus() != COleDateTime::valid || !time.GetAsSystemTime(st))
        return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    return SetTime(&st);
}

BOOL CDateTimeCtrl::SetRange(const COleDateTime* first, const COleDateTime* last)
{
    SYSTEMTIME range[2] = {};
    // The flags say which slots of the array count: with only a valid last date they are GDTR_MAX,
    // and the zeroed range[0] is ignored.
    WPARAM flags = 0;
    if (first && first->GetStatus() == COleDateTime::valid && first->GetAsSystemTime(range[0]))
        flags |= GDTR_MIN;
    if (last && last->GetStatus() == COleDateTime::valid && last->GetAsSystemTime(range[1]))
        flags |= GDTR_MAX;
    return BOOL(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}

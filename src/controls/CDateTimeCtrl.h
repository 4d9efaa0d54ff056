// CDateTimeCtrl: the framework's object of a "SysDateTimePick32" control.
#pragma once

#include "controls/DateTimeControl.h"
#include "controls/LibraryExport.h"
#include "framework/CWnd.h"
#include "platform/dates/COleDateTime.h"

class QRVN_CONTROLS_EXPORT CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    CDateTimeCtrl() = default;
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // GDT_VALID with the date, GDT_NONE (the date untouched), or GDT_ERROR.
    DWORD GetTime(SYSTEMTIME* time) const { return DWORD(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time))); }
    // A null date when the control holds none.
    BOOL GetTime(COleDateTime& time) const;
    // Null: no date (only with DTS_SHOWNONE).
    BOOL SetTime(const SYSTEMTIME* time)
    {
        return BOOL(SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(time)));
    }
    // A null or invalid date sets no date.
    BOOL SetTime(const COleDateTime& time);
    // Null ends leave that end at the control's limit.
    BOOL SetRange(const COleDateTime* first, const COleDateTime* last);
    BOOL SetFormat(LPCWSTR picture) { return BOOL(SendMessage(DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(picture))); }
    HWND GetMonthCalCtrl() const { return reinterpret_cast<HWND>(SendMessage(DTM_GETMONTHCAL)); }
    void CloseMonthCal() { SendMessage(DTM_CLOSEMONTHCAL); }
};

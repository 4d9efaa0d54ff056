// CCustomDateTimeCtrl: the date field of the editors and dialogs. The standard date picker underneath
// does the editing; themed, the field paints itself from the control colour set (no-date check box,
// weekday, day, month and year in the locale's order, the current field selected, the last date
// greyed while there is none) and tracks the current field and the digits being typed. Its arrow
// (CComboBtn), F4 and Alt+Down open the program's month calendar (DatePickerPopup); the parent hears
// DTN_CLOSEUP when a date was committed: chosen in the calendar, or changed by keys and left.
#pragma once

#include "controls/CDateTimeCtrl.h"
#include "framework/MessageMap.h"
#include "platform/base/Containers.h"
#include "ui/controls/CComboBtn.h"
#include "ui/controls/DatePickerPopup.h"
#include "ui/controls/LibraryExport.h"

#include <memory>

struct ControlColorSet;

class QRVN_UICONTROLS_EXPORT CCustomDateTimeCtrl : public CDateTimeCtrl {
    DECLARE_DYNAMIC(CCustomDateTimeCtrl)
public:
    CCustomDateTimeCtrl() = default;
    ~CCustomDateTimeCtrl() override;

    using CDateTimeCtrl::Create;
    // Creates the field and sets it up as subclassing does.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The format in the locale's order (day first for day-month-year locales, else month first),
    // with the weekday first when asked; measures the fields.
    void InitFormat(BOOL withWeekday);
    void SetDateTime(const COleDateTime& date);
    virtual void SetColors(const ControlColorSet* colors);
    // Opens the calendar at the field's date (nothing without a calendar).
    void OpenCalendar();

    BOOL IsDayFirst() const { return m_bDayFirst; }
    int GetCurrentField() const { return m_nCurrentField; }
    const CString& GetTypedDigits() const { return m_strTyped; }
    const COleDateTime& GetLastDate() const { return m_lastDate; }
    IDatePickerPopup* GetCalendar() const { return m_calendar.get(); }
    CComboBtn& GetButton() { return m_button; }

protected:
    void PreSubclassWindow() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    LRESULT OnKillFocusMessage(WPARAM wParam, LPARAM lParam);
    void OnEnable(BOOL enable);
    void OnDestroy();
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void SetUp();
    void MeasureFields();
    void CreateButton();
    // The calendar's date taken: the last date and the control's; unchanged follows the success.
    void TakeDate(const COleDateTime& date);
    void CloseCalendar();
    void ReportCloseUp();
    void TypeDigit(char16_t digit);
    void NextField(int step);
    // The x where the fields start (after the check box and the weekday).
    int FieldsLeft() const;
    void PaintThemed(HDC dc);

    BOOL m_bWithWeekday = FALSE;
    BOOL m_bDayFirst = FALSE;
    int m_nCurrentField = 0;
    COleDateTime m_working{0.0};
    int m_nCheckWidth = 0;
    CString m_strTyped;
    CString m_strSeparator;
    CUIntArray m_widths; // weekday, month number, day number, year, separator
    const ControlColorSet* m_pColors = nullptr;
    BOOL m_bUnchanged = TRUE;
    COleDateTime m_lastDate;
    CComboBtn m_button;
    std::unique_ptr<IDatePickerPopup> m_calendar;
};

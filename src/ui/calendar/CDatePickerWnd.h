// CDatePickerWnd: the drop-down month calendar of the date fields, a small pop-up that hosts one
// month-calendar engine, forwards paint, size, pointer, timer and key events to it and tells the field
// that owns it (id 741): code 3 while the focus moves, 1 when a date is chosen, 2 when the drop-down is
// cancelled (with the date it opened with; a click outside gives today). The calendar library
// installs it as the fields' drop-down (InstallDatePickerFactory).
#pragma once

#include "ui/calendar/CDatePickerMan.h"
#include "ui/calendar/LibraryExport.h"
#include "ui/controls/CBaseWnd.h"

class QRVN_UICALENDAR_EXPORT CDatePickerWnd : public CBaseWnd, public IDatePickerPopup {
public:
    CDatePickerWnd() = default;
    ~CDatePickerWnd() override;

    using CBaseWnd::Create;
    // Makes the hidden pop-up owned by the field, one month block plus the margins and the border;
    // FALSE when the engine's fonts cannot be made.
    BOOL Create(HWND owner, BOOL systemColors, BOOL weekNumbers);
    // Opens on the date (the one a cancel gives back): the engine shows its month with the day chosen.
    BOOL SetDate(const COleDateTime& date) override;
    // The engine's focus date; today without a window.
    COleDateTime GetDate() const;
    HWND GetHwnd() const override { return m_hWnd; }
    CDatePickerMan& GetEngine() { return m_engine; }
    // Points to the flag that makes WM_ERASEBKGND fill the client area (null: never).
    void SetBackgroundFlag(const BOOL* flag) { m_backgroundFlag = flag; }

    // The keys of the drop-down; TRUE when the message was the calendar's.
    BOOL HandleKey(UINT message, WPARAM key);
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    void PaintFrame();
    // Moves the focus date and tells the field; nothing when the engine refuses the date.
    void MoveFocus(const COleDateTime& date, int action);

    const BOOL* m_backgroundFlag = nullptr;
    COleDateTime m_openingDate;
    CDatePickerMan m_engine;
};

// Makes the date fields drop this calendar down (an empty factory before: none).
QRVN_UICALENDAR_EXPORT void InstallDatePickerFactory();

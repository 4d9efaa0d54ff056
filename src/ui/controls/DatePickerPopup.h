// DatePickerPopup: what the date field asks of its drop-down month calendar, which the calendar
// library provides (CDatePickerWnd) by installing a factory. The calendar is a pop-up with id 741
// that tells its parent, by WM_NOTIFY with NMDATEPICK, code 3 while a date is being chosen, 1 when
// one is chosen and 2 when the choice is cancelled. Without a factory the field opens nothing.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "framework/ControlMessages.h" // NMHDR
#include "ui/controls/LibraryExport.h"

#include <functional>
#include <memory>

constexpr UINT kDatePickerId = 741;
enum DatePickerCode : UINT { kDatePickerChosen = 1, kDatePickerCancelled = 2, kDatePickerChoosing = 3 };

struct QRVN_UICONTROLS_EXPORT NMDATEPICK {
    NMHDR hdr;
    DATE date;
};

class QRVN_UICONTROLS_EXPORT IDatePickerPopup {
public:
    virtual ~IDatePickerPopup() = default;
    virtual HWND GetHwnd() const = 0;
    // Shows the month of the date with the date marked; FALSE when it cannot.
    virtual BOOL SetDate(const COleDateTime& date) = 0;
};

// Makes the calendar (hidden) with the field as parent and owner; null when it cannot be made.
using DatePickerFactory =
    std::function<std::unique_ptr<IDatePickerPopup>(HWND field, BOOL systemLook, BOOL weekNumbers)>;
// Installs the factory (an empty one removes it); the previous one is returned.
QRVN_UICONTROLS_EXPORT DatePickerFactory SetDatePickerFactory(DatePickerFactory factory);
QRVN_UICONTROLS_EXPORT const DatePickerFactory& GetDatePickerFactory();
// Set while a field's calendar is open: frames keep their caption active meanwhile.
QRVN_UICONTROLS_EXPORT bool IsDatePickerOpen();
QRVN_UICONTROLS_EXPORT void SetDatePickerOpen(bool open);

// CDatePickerData: one month block of the date navigator: where it is drawn, its 42 day cells (six
// rows of seven, the first column being the first day of the week), the week number beside each row
// (-1: none) and the first day of the month it shows. The navigator lays the block out, filling the
// cells and all six week numbers.
#pragma once

#include "items/views/CDatePickerDay.h"
#include "items/views/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/window/WindowTypes.h"

constexpr int kDatePickerRows = 6;
constexpr int kDatePickerColumns = 7;
constexpr int kDatePickerCells = kDatePickerRows * kDatePickerColumns;

class QRVN_ITEMVIEWS_EXPORT CDatePickerData {
public:
    // An empty rectangle, 42 new cells, week numbers 0 and the month 0.0 (valid).
    CDatePickerData() = default;
    CDatePickerData(const CDatePickerData&) = default;
    CDatePickerData& operator=(const CDatePickerData&) = default;
    ~CDatePickerData();

    RECT m_rect{};
    CDatePickerDay m_days[kDatePickerCells];
    int m_weekNumbers[kDatePickerRows] = {};
    COleDateTime m_month;
};

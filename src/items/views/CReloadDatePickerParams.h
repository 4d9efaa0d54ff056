// CReloadDatePickerParams: a request to refresh the date navigator: the date it shows and marks (null:
// today), the view's period unit and day count, whether its cached day data is dropped first, whether
// it repaints at once, and an open transaction it may read its day marks in (null: its own).
#pragma once

#include "items/views/LibraryExport.h"
#include "platform/dates/COleDateTime.h"

class CDbTransaction;

class QRVN_ITEMVIEWS_EXPORT CReloadDatePickerParams {
public:
    CReloadDatePickerParams() { m_date.SetStatus(COleDateTime::null); }
    virtual ~CReloadDatePickerParams() = default;

    COleDateTime m_date;
    int m_periodDays = -1;  // 1 day, 5 work week, 7 week, 31 month; -1 none
    int m_dayCount = 1;
    int m_reloadDayData = 0;
    int m_repaint = 1;
    CDbTransaction* m_transaction = nullptr;
};

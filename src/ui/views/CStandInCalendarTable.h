// CStandInCalendarTable: the calendar table the stand-in views show until the month, multi-day and
// agenda tables land: its days in a grid of up to seven columns, each day under a heading with the
// items that start in it, drawn by the calendar item drawing, one under the other.
#pragma once

#include "ui/views/CBaseTableCalendar.h"

class QRVN_UIVIEWS_EXPORT CStandInCalendarTable : public CBaseTableCalendar {
public:
    void Draw(HDC dc) override;
    int HitTestCell(CPoint point, BOOL* outside) override;
    void GetCellRect(int cell, RECT& rect, int part) override;
    void GetItemRect(int index, RECT& rect) override;

private:
    int Columns() const { return std::max(1, std::min(m_cellCount, 7)); }
    int Rows() const { return std::max(1, (m_cellCount + Columns() - 1) / Columns()); }
    int HeadingHeight() const { return m_nRowHeight + 6; }
};

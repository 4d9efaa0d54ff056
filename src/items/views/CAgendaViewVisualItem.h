// CAgendaViewVisualItem: an entry of the agenda view, made from any calendar drawn item. Beside the
// calendar item's members it keeps three values the agenda table sets and reads for its own layout,
// and the date a completed task was completed (the zero date for every other item).
#pragma once

#include "items/views/CCalendarVisualItem.h"
#include "items/views/LibraryExport.h"

class QRVN_ITEMVIEWS_EXPORT CAgendaViewVisualItem : public CCalendarVisualItem {
public:
    CAgendaViewVisualItem() = default;
    // A copy of the calendar item; a completed task (kTaskCompleted) with a "Date Completed" field
    // keeps that date.
    explicit CAgendaViewVisualItem(const CCalendarVisualItem& item);
    CAgendaViewVisualItem(const CAgendaViewVisualItem&) = default;
    ~CAgendaViewVisualItem() override = default;

    CBaseVisualItem* Clone() const override { return new CAgendaViewVisualItem(*this); }
    BOOL IsAgendaItem() const override { return TRUE; }
    COleDateTime GetCompletionDate() const override { return m_completed; }
    // Show-time-as belongs to events; other kinds answer 0.
    BYTE GetShowTimeAs() const override;

    int m_agendaValue1 = 0;
    double m_agendaValue2 = 0.0;
    int m_agendaValue3 = 0;
    COleDateTime m_completed{0.0};
};

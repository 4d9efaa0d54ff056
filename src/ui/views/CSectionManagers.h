// CBaseSectionManager: the manager of the section the canvas shows (2 folders, 3 calendar, 4 contacts,
// 5 notes, 6 tasks): it owns the section's views, knows the active one, makes each view window the
// first time it is needed, and stores in the profile the folder and the view last used when the
// section is left. CCalendarSectionManager holds the calendar's four views (days and weeks, month,
// agenda, event list) and switches between them. Until the month, multi-day, agenda and event list
// views land, a plain view of each kind with an empty table of the right type stands in.
#pragma once

#include "ui/views/CBaseTableCalendar.h"
#include "ui/views/CBaseViewCalendar.h"

#include <memory>

class CChangeActiveSectionParams;
class CWnd;

// A calendar view standing in for the views still to come: one calendar table of the view's type
// showing the view's number of days from the date it is asked to show.
class QRVN_UIVIEWS_EXPORT CStandInCalendarView : public CBaseViewCalendar {
public:
    explicit CStandInCalendarView(int tableType);
    void SetDayCount(int days) { m_nDays = days; }
    int GetDayCount() const { return m_nDays; }
    CBaseTableCalendar& Table() { return m_table; }
    void ShowPreviousPeriod(BOOL single) override;
    void ShowNextPeriod(BOOL single) override;
    void ShowDate(int reason, const COleDateTime& hint, const COleDateTime& target) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CBaseTableCalendar m_table;
    int m_nDays = 1;
};

class QRVN_UIVIEWS_EXPORT CBaseSectionManager {
public:
    explicit CBaseSectionManager(int section) : m_nSection(section) {}
    virtual ~CBaseSectionManager() = default;
    CBaseSectionManager(const CBaseSectionManager&) = delete;
    CBaseSectionManager& operator=(const CBaseSectionManager&) = delete;

    int GetSection() const { return m_nSection; }
    virtual CBaseViewWnd* GetActiveView() { return m_pActiveView; }
    // Makes the section's view (the requested type, 0: the remembered one) the active view, creating
    // its window under the canvas on first use; false when the window cannot be made.
    virtual BOOL ActivateView(CWnd* canvas, CChangeActiveSectionParams* request, int viewType) = 0;
    // Stores the selected folder ("LF"), the view type ("LView", not for search results of the
    // calendar section) and the section ("Common"/"LSect"), empties and destroys the active view.
    virtual void Deactivate();

    // The profile section of a section number's folder ("Folders" ... "Tasks"), and of a view type's
    // last view ("Contacts", "Notes", "Tasks", "DeletedItems", else "Calendar").
    static const char16_t* SectionProfileName(int section);
    static const char16_t* ViewTypeProfileName(int viewType);

protected:
    // Creates the view window under the canvas with the control id; false (logged) on failure.
    static BOOL CreateViewWindow(CBaseViewWnd& view, CWnd* canvas, UINT id);

    int m_nSection;
    CBaseViewWnd* m_pActiveView = nullptr;
};

class QRVN_UIVIEWS_EXPORT CCalendarSectionManager : public CBaseSectionManager {
public:
    CCalendarSectionManager();
    ~CCalendarSectionManager() override;

    BOOL ActivateView(CWnd* canvas, CChangeActiveSectionParams* request, int viewType) override;
    void Deactivate() override;
    // Shows the days and weeks view in mode 1 (days, with the day count), 2 (work week) or 3 (week) at
    // the date (null: the active calendar view's first visible date, else today), kept within the
    // calendar: a last day on or after 4001-01-01 moves the start back, with a beep.
    BOOL ShowMultiDayView(CWnd* canvas, int days, int mode, const COleDateTime* date);

    // The view type to open: the requested one, else "Calendar"/"SView", else "Calendar"/"LView" (4).
    static int ViewTypeToOpen(int requested);
    // "Calendar\Day"/"MDN" within 1..14.
    static int StoredDayCount();

    CStandInCalendarView& MultiDayView() { return m_multiDay; }
    CStandInCalendarView& MonthView() { return m_month; }
    CStandInCalendarView& AgendaView() { return m_agenda; }
    CStandInCalendarView& EventListView() { return m_eventList; }

private:
    CStandInCalendarView m_multiDay;
    CStandInCalendarView m_month;
    CStandInCalendarView m_agenda;
    CStandInCalendarView m_eventList;
};

// CBaseSectionManager: the manager of the section the canvas shows (2 folders, 3 calendar, 4 contacts,
// 5 notes, 6 tasks): it owns the section's views, knows the active one, makes each view window the
// first time it is needed, and stores in the profile the folder and the view last used when the
// section is left. CCalendarSectionManager holds the calendar's four views (days and weeks, month,
// agenda, event list) and switches between them. The month view comes from the calendar library's
// maker when the program gives one; until the multi-day, agenda and event list views land, and
// without a maker, a plain view of each kind with an empty table of the right type stands in.
#pragma once

#include "ui/views/CBaseTableCalendar.h"
#include "ui/views/CBaseViewCalendar.h"
#include "ui/views/CStandInCalendarTable.h"
#include "ui/views/CStandInListView.h"

#include <array>
#include <memory>

class CChangeActiveSectionParams;
class CItemObjMan;
class CReloadItemsParamsNEW;
class CWnd;
class ICalendarViewMaker;
class ISectionManagerMaker;

// The session a section's views are set up with: the item manager (null: no session), the user whose
// items they show and that user's access level.
struct QRVN_UIVIEWS_EXPORT CViewContext {
    CItemObjMan* items = nullptr;
    CString userName;
    int accessLevel = 0;
    void ApplyTo(CBaseViewWnd& view) const { view.SetContext(items, userName, accessLevel); }
};

// A calendar view standing in for the views still to come: one calendar table of the view's type
// showing the view's number of days from the date it is asked to show.
class QRVN_UIVIEWS_EXPORT CStandInCalendarView : public CBaseViewCalendar {
public:
    explicit CStandInCalendarView(int tableType);
    void SetDayCount(int days) { m_nDays = days; }
    int GetDayCount() const { return m_nDays; }
    CStandInCalendarTable& Table() { return m_table; }
    void ShowPreviousPeriod(BOOL single) override;
    void ShowNextPeriod(BOOL single) override;
    using CBaseViewCalendar::ShowDate;
    void ShowDate(int reason, const COleDateTime& hint, const COleDateTime& target) override;
    // The events (and calendar notes and tasks) of the view's folders within the shown days.
    void LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CStandInCalendarTable m_table;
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
    // The active view reloads (failures logged: 1 and the silent codes as warnings), is redrawn and,
    // when asked, takes the focus. 0.
    virtual HRESULT ReloadView(const CReloadItemsParamsNEW& request, BOOL focus);
    // The context of every view the manager sets up from now on, and of its active view.
    void SetViewContext(const CViewContext& context);
    const CViewContext& GetViewContext() const { return m_context; }
    // The look of a list section's view (contacts 5, 6, 7, 10; notes 8, 9, 12); false when the section
    // shows no such type or the view could not take it.
    virtual BOOL SetListViewType(int viewType) { return FALSE; }

    // The profile section of a section number's folder ("Folders" ... "Tasks"), and of a view type's
    // last view ("Contacts", "Notes", "Tasks", "DeletedItems", else "Calendar").
    static const char16_t* SectionProfileName(int section);
    static const char16_t* ViewTypeProfileName(int viewType);

protected:
    // Creates the view window under the canvas with the control id; false (logged) on failure.
    static BOOL CreateViewWindow(CBaseViewWnd& view, CWnd* canvas, UINT id);

    int m_nSection;
    CBaseViewWnd* m_pActiveView = nullptr;
    CViewContext m_context;
};

// The manager of a section the list views will serve (2 folders, 4 contacts, 5 notes, 6 tasks): one
// stand-in list view of the kind its section and opened folder ask for.
class QRVN_UIVIEWS_EXPORT CListSectionManager : public CBaseSectionManager {
public:
    // maker: the program's list views (the deleted items, the event list) for the folders it opens;
    // null: the plain list shows every kind. It outlives the manager.
    explicit CListSectionManager(int section, const ISectionManagerMaker* maker = nullptr);
    ~CListSectionManager() override;

    BOOL ActivateView(CWnd* canvas, CChangeActiveSectionParams* request, int viewType) override;
    HRESULT ReloadView(const CReloadItemsParamsNEW& request, BOOL focus) override;
    CStandInListView& ListView() { return m_view; }
    // Contacts 5, 6, 7, 10 and notes 8, 9, 12 show one list until their own views land; the view
    // takes the type asked for. False when the section shows no such kind.
    BOOL SetListViewType(int viewType) override;

private:
    // Shows the maker's view of the kind in place of the active one (the plain list when the maker
    // makes none); false when its window cannot be made.
    BOOL ShowViewOfKind(int viewKind);

    CStandInListView m_view;
    const ISectionManagerMaker* m_maker;
    std::unique_ptr<CBaseViewWnd> m_made;
    CWnd* m_canvas = nullptr;
};

class QRVN_UIVIEWS_EXPORT CCalendarSectionManager : public CBaseSectionManager {
public:
    // maker: the calendar's own views (null: the plain ones); it outlives the manager.
    explicit CCalendarSectionManager(const ICalendarViewMaker* maker = nullptr);
    ~CCalendarSectionManager() override;

    BOOL ActivateView(CWnd* canvas, CChangeActiveSectionParams* request, int viewType) override;
    void Deactivate() override;
    // Shows the days and weeks view in mode 1 (days, with the day count), 2 (work week) or 3 (week) at
    // the date (null: the active calendar view's first visible date, else today), kept within the
    // calendar: a last day on or after 4001-01-01 moves the start back, with a beep.
    BOOL ShowMultiDayView(CWnd* canvas, int days, int mode, const COleDateTime* date);
    // The month, agenda (days -1: unchanged) and event list views at the date (null as above).
    BOOL ShowMonthView(CWnd* canvas, const COleDateTime* date);
    BOOL ShowAgendaView(CWnd* canvas, const COleDateTime* date, int days);
    BOOL ShowEventListView(CWnd* canvas);

    // The view type (and day count of a day view) a search left, to return to when it ends; 0 none.
    int m_nPreviousType = 0;
    int m_nPreviousDays = 0;

    // The view type to open: the requested one, else "Calendar"/"SView", else "Calendar"/"LView" (4).
    static int ViewTypeToOpen(int requested);
    // "Calendar\Day"/"MDN" within 1..14.
    static int StoredDayCount();

    CStandInCalendarView& MultiDayView() { return m_multiDay; }
    // The day and week view (made or standing in) and the days it shows.
    CBaseViewCalendar& DayView() { return *m_pMultiDay; }
    int MultiDayCount();
    // The agenda's days: those it shows, before its window the stored "MDN" (1..366).
    int AgendaDays();
    CBaseViewCalendar& MonthView() { return *m_pMonth; }
    // The agenda view (made or standing in).
    CBaseViewCalendar& AgendaView() { return *m_pAgenda; }
    // The event list (made or standing in).
    CBaseViewCalendar& EventListView() { return *m_pEventList; }

private:
    // The date a switch starts from: the given one, else the active calendar view's, else today.
    COleDateTime SwitchDate(const COleDateTime* date);
    // The selection of the active calendar view's table: the start of its lower cell and the span to its
    // other cell; without a calendar view, now (to the minute) and one minute.
    void TakeSelection(COleDateTime& start, COleDateTimeSpan& length);
    // Makes the target the active view showing days from the date: created when it has no window,
    // given the context, reloaded (the request's session-opened flag, and view-created and
    // reload-settings when the mode changed; the day and week view also the selection of the view left);
    // the old view is emptied and hidden. False (the session's error reaction run) when the reload failed.
    BOOL SwitchTo(CWnd* canvas, CBaseViewCalendar& target, UINT id, int days, const COleDateTime& date,
                  BOOL sessionOpened, BOOL modeChanged);
    // The manager's four views (the month view made or standing in).
    std::array<CBaseViewCalendar*, 4> Views() { return {m_pMultiDay, m_pMonth, m_pAgenda, m_pEventList}; }

    CStandInCalendarView m_multiDay;
    CStandInCalendarView m_month;
    CStandInCalendarView m_agenda;
    CStandInCalendarView m_eventList;
    std::unique_ptr<CBaseViewCalendar> m_madeMonth;
    CBaseViewCalendar* m_pMonth = &m_month;
    std::unique_ptr<CBaseViewCalendar> m_madeMultiDay;
    CBaseViewCalendar* m_pMultiDay = &m_multiDay;
    std::unique_ptr<CBaseViewCalendar> m_madeAgenda;
    CBaseViewCalendar* m_pAgenda = &m_agenda;
    std::unique_ptr<CBaseViewCalendar> m_madeEventList;
    CBaseViewCalendar* m_pEventList = &m_eventList;
};

// CCanvasWnd: the child of the main window that holds the active section (control id 0xE900): the
// header bar at the top and the active view of the section manager below it. The main window switches
// sections, calendar views and searches through it and tells it when the database session opens and
// closes; the canvas makes the section managers on demand and deletes them when another section is
// shown. Every view it sets up shows the items of the session's user with that user's own access level.
#pragma once

#include "ui/controls/CBaseWnd.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/views/CInfoPaneWnd.h"
#include "ui/views/CSectionManagers.h"

#include <memory>

class CFolderTreeSectionManager;
class CItemObjMan;
class ICalendarViewMaker;
class IMainFrame;
class ISectionManagerMaker;

class QRVN_UIVIEWS_EXPORT CCanvasWnd : public CBaseWnd, public ICanvasWnd {
public:
    // items: the program's item manager (null: no session can open); calendarViews: the maker of the
    // calendar's own views (null: plain views stand in), outliving the canvas.
    explicit CCanvasWnd(CItemObjMan* items, const ICalendarViewMaker* calendarViews = nullptr);
    ~CCanvasWnd() override;

    using CBaseWnd::Create;
    // ICanvasWnd.
    BOOL Create(CWnd* parent, UINT id) override;
    CWnd* GetWnd() override { return this; }
    int GetActiveSection() const override;
    ICanvasView* GetActiveView() override;
    IInfoPane* GetInfoPane() override { return m_infoPane.m_hWnd ? &m_infoPane : nullptr; }
    // Makes the section's manager (0x80040552 for the active section or a number outside 2..6,
    // 0x80040553 when its view cannot be made), sets its view up for the session and loads it.
    HRESULT ActivateSectionManager(int section, CChangeActiveSectionParams* request) override;
    // Loads the view a switch only prepared (the request's open flag 0) and focuses it when asked.
    HRESULT FinishSectionSwitch(BOOL focus, CChangeActiveSectionParams* request) override;
    HRESULT ReloadSection(const CReloadItemsParamsNEW& reload, CChangeActiveSectionParams* request) override;
    // Reasons 9 and 10 (the main window closes) and a closed session delete the manager (it stores its
    // folder, view and section first, except for reason 11); an open one sets the view up and reloads.
    void OnConnectionChanged(BOOL connected, int reason) override;
    void LayoutToClient() override;
    void LoadState(const RECT&) override {}
    void OnSysColorChange() override;
    void GetSearchText(CString& text) override;
    void EndSearch(BOOL keepFilter, BOOL reload) override;
    HRESULT ApplySearch(const CSearchItemsParams& criteria) override;
    BOOL FocusSearchBox() override;
    // Calendar commands: only the calendar section (the day counts only while the session is open).
    HRESULT ShowDayView(int days) override;
    HRESULT ShowWorkWeekView() override;
    HRESULT ShowFullWeekView() override;
    HRESULT ShowMonthView() override;
    HRESULT ShowAgendaView() override;
    HRESULT ShowEventListView() override;
    HRESULT SetMonthWeeks(BOOL weeksMode, int weeks) override;
    HRESULT SetMonthShownDays(BOOL weekdays, BOOL weekends) override;
    HRESULT SetAgendaPeriod(int days) override;
    HRESULT SetContactViewKind(int kind) override;
    HRESULT SetNoteViewKind(int kind) override;
    HRESULT SetTaskFilter(int filter) override;

    // The maker of the contacts and notes sections' own managers (null: the plain lists stand in); it
    // outlives the canvas.
    void SetSectionManagerMaker(const ISectionManagerMaker* maker) { m_sectionManagers = maker; }
    // The header bar at the top (its fixed height) and the active view below it.
    void LayoutPanes(int width, int height);
    CBaseSectionManager* GetSectionManager() { return m_manager.get(); }
    CInfoPaneWnd& InfoPane() { return m_infoPane; }
    // The session's context for a user (empty: the session's own user); no items without a session.
    CViewContext SessionContext(const CString& userName) const;
    BOOL IsSessionOpen() const;
    // The ribbon's day button for a day count: "Day" for 1, else "%d Days".
    static CString DayButtonLabel(int days);
    // The caption the header shows for a view type.
    static CString ViewCaption(int viewType);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Fills the client area with the colour theme's bar background (the system window colour without
    // the flat visual manager).
    void FillWithThemeBackground(HDC dc);
    std::unique_ptr<CBaseSectionManager> MakeManager(int section) const;
    CCalendarSectionManager* CalendarManager();
    // Sets a list section's view type and reloads the view; 0x80040552 outside the section.
    HRESULT SetListViewKind(int section, int type);
    // Runs a calendar command and sets the header up for the view it shows; 0x80040552 outside the
    // calendar section, 0x80040553 when the switch failed.
    HRESULT RunCalendarCommand(const std::function<BOOL(CCalendarSectionManager&)>& command);
    // Shows the month view and hands it one of its week (32881 one week ... 32891 the month) or
    // weekday (34862 weekends, 34863 weekdays, 34864 all days) commands.
    HRESULT RunMonthLayoutCommand(UINT command);
    // A calendar view command in the folders section while it shows a calendar folder: the section's
    // view becomes the type (days: the day view's count, the agenda's, -1 the stored one);
    // kNoSuitableSection elsewhere, so that the calendar section's road runs.
    HRESULT ChangeFolderCalendarView(int viewType, int days);
    // The Folders section's manager while that section is shown, else null.
    CFolderTreeSectionManager* FolderManager();
    void SetUpHeader();
    void DeleteManager(BOOL deactivate);

    CItemObjMan* m_items;
    const ICalendarViewMaker* m_calendarViews;
    const ISectionManagerMaker* m_sectionManagers = nullptr;
    std::unique_ptr<CBaseSectionManager> m_manager;
    CInfoPaneWnd m_infoPane;
};

// ICanvasWnd: the view canvas (control id 0xE900), the window around the active view. It owns the
// section managers (sections 2 folders, 3 calendar, 4 contacts, 5 notes, 6 tasks) and the information
// pane above the view. The main window reaches it only through these operations; the view library
// builds the real canvas and the main-window library a plain one that records what it is asked.
// Operations returning HRESULT give 0 or a code they have logged.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/window/WindowTypes.h"
#include "ui/extensions/LibraryExport.h"

class CWnd;
class CChangeActiveSectionParams;
class CReloadItemsParamsNEW;
class CSearchItemsParams;
class ICanvasView;
class IInfoPane;


class QRVN_UIEXTENSIONS_EXPORT ICanvasWnd {
public:
    static constexpr UINT kControlId = 0xE900;

    virtual ~ICanvasWnd() = default;

    // Class "zt_qrvn_base_32", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, empty
    // rectangle.
    virtual BOOL Create(CWnd* parent, UINT id) = 0;
    virtual CWnd* GetWnd() = 0;

    // The active section manager's section type; 0 when none is active.
    virtual int GetActiveSection() const = 0;
    // The active section manager's active view; null without one.
    virtual ICanvasView* GetActiveView() = 0;
    // The information pane; null while it does not exist.
    virtual IInfoPane* GetInfoPane() = 0;

    // Creates the section manager when missing, makes it active and creates its view.
    virtual HRESULT ActivateSectionManager(int section, CChangeActiveSectionParams* request) = 0;
    // Reloads the view at the request's date when the request asks for it (open flag 0) and gives
    // the view the focus when asked.
    virtual HRESULT FinishSectionSwitch(BOOL focus, CChangeActiveSectionParams* request) = 0;
    virtual HRESULT ReloadSection(const CReloadItemsParamsNEW& reload, CChangeActiveSectionParams* request) = 0;
    // Reason 9 (the main window closes): the active manager stores its folder and view and goes.
    virtual void OnConnectionChanged(BOOL connected, int reason) = 0;
    virtual void LayoutToClient() = 0;
    // Reads its state with the free client rectangle when the main window is restored.
    virtual void LoadState(const RECT& freeClient) = 0;
    virtual void OnSysColorChange() = 0;

    // Search.
    virtual void GetSearchText(CString& text) = 0;
    // Leaves search mode; without keepFilter the view's filter goes off too.
    virtual void EndSearch(BOOL keepFilter, BOOL flag) = 0;
    virtual HRESULT ApplySearch(const CSearchItemsParams& criteria) = 0;
    // Ctrl+F outside the navigation pane: the view header's search box takes the focus. FALSE while
    // the header has no box.
    virtual BOOL FocusSearchBox() { return FALSE; }

    // The view commands of the calendar and folders sections.
    virtual HRESULT ShowDayView(int days) = 0;
    virtual HRESULT ShowWorkWeekView() = 0;
    virtual HRESULT ShowFullWeekView() = 0;
    virtual HRESULT ShowMonthView() = 0;
    virtual HRESULT ShowAgendaView() = 0;
    virtual HRESULT ShowEventListView() = 0;
    virtual HRESULT SetMonthWeeks(BOOL weeksMode, int weeks) = 0;
    virtual HRESULT SetMonthShownDays(BOOL weekdays, BOOL weekends) = 0;
    virtual HRESULT SetAgendaPeriod(int days) = 0;
    // Contacts (kinds 5, 6, 7, 10), notes (8, 9, 12), tasks (filter 0..5).
    virtual HRESULT SetContactViewKind(int kind) = 0;
    virtual HRESULT SetNoteViewKind(int kind) = 0;
    virtual HRESULT SetTaskFilter(int filter) = 0;
};

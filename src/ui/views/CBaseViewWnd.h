// CBaseViewWnd: the window of a view in the canvas. It holds the view's tables side by side, knows
// which one is active (the focused one, else the first), gives the focus on to it, and turns the
// view's "New Items" command into the new item of its kind. The view kind (1..15) and the profile
// section of its settings are set by the section manager that makes the view.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/views/LibraryExport.h"

#include <vector>

class CBaseTable;

// The new-item commands of the views.
namespace newitemcommand {
constexpr UINT kNewItems = 35089; // of the view's kind
constexpr UINT kContact = 35090;
constexpr UINT kEvent = 35091;
constexpr UINT kNote = 35092;
constexpr UINT kTask = 35093;
} // namespace newitemcommand

class QRVN_UIVIEWS_EXPORT CBaseViewWnd : public CBaseWnd {
public:
    CBaseViewWnd();
    ~CBaseViewWnd() override;

    // The view kind and the profile section of its settings (handed to every table added).
    void SetKind(int viewKind, int sectionId);
    int GetViewKind() const { return m_nKind; }

    // Takes a table the view shows (the view does not own it); it gets the view's settings section.
    void AddTable(CBaseTable* table);
    int GetTableCount() const { return int(m_tables.size()); }
    CBaseTable* GetTable(int index) const;
    // The table with the keyboard focus, else the first table, else null.
    virtual CBaseTable* GetActiveTable();
    virtual CBaseTable* GetMainTable() { return GetActiveTable(); }
    // The tables side by side, each the full height and width / n wide; the last one reaches the
    // right edge.
    virtual void LayoutTables(int width, int height, BOOL repaint);
    virtual BOOL IsCalendarView() { return FALSE; }
    // The view shows search results.
    BOOL IsSearchResults() const { return m_bSearchResults; }
    void SetSearchResults(BOOL on) { m_bSearchResults = on; }
    // Empties the active table's drawn items.
    void ClearActiveTable();

    // The new-item command of a view kind: events for the calendar views, notes, tasks, else contacts.
    static UINT NewItemCommandOfKind(int viewKind);
    // The line the load writes to the log: session opened, relayout, folder source and view kind,
    // then [folders,drawn items] and the milliseconds ("0,1,2,15,[1,37],16").
    static CString FormatLoadLogLine(BOOL sessionOpened, BOOL relayout, int folderSource, int viewKind, int folders,
                                     int drawnItems, int milliseconds);

    // Sends a command to the program's main window (the window's top-level window without one).
    static void SendToMainWindow(HWND from, UINT command);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SendToMainWindow(UINT command) { SendToMainWindow(m_hWnd, command); }

    int m_nKind = 0;
    BOOL m_bSearchResults = FALSE;
    std::vector<CBaseTable*> m_tables;
};

// CAgendaPadTable: the upcoming items of the support pane's agenda bar: seven day rows ("Today",
// "Tomorrow", then the weekday names), each followed by the events, notes and tasks of that day that
// have not ended yet; "There are no scheduled events in the next 7 days." when none has any.
//
// The bar reloads the pad in a read-only transaction of its own: OnOptionsChanged with today,
// BuildDayRows, then the seven days' enumeration through AgendaEnumCallback, which hands every
// occurrence to AddVisualItem. An item over several days gets a row under each of its days; an item
// that has ended is not listed. Now and today come from the program's clock.
#pragma once

#include "ui/calendar/LibraryExport.h"
#include "ui/tables/CBaseTableReportEx.h"

class CUpdateObjectsParams;

// The window kind of the agenda pad (profile section "AgendaPad").
constexpr int kAgendaPadViewKind = 76;

class QRVN_UICALENDAR_EXPORT CAgendaPadTable : public CBaseTableReportEx {
public:
    CAgendaPadTable();
    ~CAgendaPadTable() override;

    BOOL GetVisualItemRect(const CBaseVisualItem* item, RECT& rect) override;
    void SortItems() override;
    BOOL AddVisualItem(CBaseVisualItem* item) override;
    BOOL CanPaste() override { return FALSE; }
    void Draw(HDC dc) override;
    BOOL ShowsItemTooltips() override { return TRUE; }
    void OnOptionsChanged(const CReloadItemsParamsNEW* request) override;
    CWnd* GetViewWnd() override { return nullptr; }
    void RequestNewItem() override;
    void CalcRowMetrics(HDC dc) override;
    void GetShownPeriod(COleDateTime& from, COleDateTime& to) override;
    void DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rect) override;
    void LoadSettings(int loadColumns) override;
    CString GetUserName() override { return m_userName; }
    HGLOBAL CopyAsText(CVisualItemList& list) override;
    void GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds) override;

    // The seven day rows from the request's focus date; false when a row cannot be added.
    bool BuildDayRows(const CReloadItemsParamsNEW& request);
    // The item broadcast: the rows of changed events and occurrences are made again (when their folder
    // feeds the agenda); notes and tasks change only with the next reload.
    void OnItemsUpdated(const CUpdateObjectsParams& update);
    // The clock's tick: the rows of items that have ended go.
    void RemoveEndedItems();
    void SetUserName(const CString& name) { m_userName = name; }
    using CBaseTableReportEx::GetStartDate;
    const COleDateTime& GetStartDate() const { return m_startDate; }
    const COleDateTime& GetEndDate() const { return m_endDate; }
    int GetTimeColumnWidth() const { return m_nTimeColumnWidth; }

    // The order of the pad's rows: by day, the day row first, then by start, subject and item id;
    // negative when left comes first, 0 for rows that are alike.
    static int CompareRows(const CBaseVisualItem& left, const CBaseVisualItem& right);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Appends a row at the day index (its key and the day row's fold taken); false on failure.
    bool AppendDayRow(CBaseVisualItem* row, int day);

    int m_nDayRows = 7;
    int m_nTimeColumnWidth = 0;
    COleDateTime m_startDate;
    COleDateTime m_endDate;
    CString m_userName;
};

// The text the pad shows when none of its days has an item.
QRVN_UICALENDAR_EXPORT extern const char16_t kAgendaPadEmptyText[];

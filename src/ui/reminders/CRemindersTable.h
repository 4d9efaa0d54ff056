// CRemindersTable: the list of the reminder window, one row (CReminderVisualItem) per fired reminder
// of an event occurrence or a task: the Due In text, the schedule date, the snooze span, when it was
// shown, whether its sound still repeats, the title and the item's icons. Rows come from the reminder
// manager (AddReminder), are sorted by the user's sort ("Notified" descending by default) and each
// plays its sound while it lives. Its settings live in the profile section "Reminders" (view kind 79).
#pragma once

#include "items/views/CBaseVisualItem.h"
#include "ui/common/CSoundSettings.h"
#include "ui/reminders/LibraryExport.h"
#include "ui/tables/CBaseTableReport.h"

#include <functional>

class CBaseObj;
class CEventObj;
class CItemObjMan;
class CReminderVisualItem;
class CTaskObj;

// The order of two reminder rows by the sorting columns (direction 512 descending), then by start and
// item id: negative when left comes first.
QRVN_UIREMINDERS_EXPORT int CompareReminderRows(const std::vector<CSortingColumnInfo>& columns,
                                                const CReminderVisualItem& left, const CReminderVisualItem& right);

class QRVN_UIREMINDERS_EXPORT CRemindersTable : public CBaseTableReport {
public:
    CRemindersTable();
    ~CRemindersTable() override;

    // What the rows need of the program: the item manager (folders, categories, the user), whether
    // sounds are on, the default sound and the work-day end.
    struct Sources {
        std::function<CItemObjMan*()> items;
        std::function<bool()> soundEnabled;
        std::function<CSoundSettings()> defaultSound;
        std::function<DWORD()> workEnd;
    };
    void SetSources(Sources sources) { m_sources = std::move(sources); }

    // Adds or replaces the item's rows: kListChanged when the list changed, with kAdded when a row
    // was added; 0 when the row shown is up to date.
    DWORD AddReminder(CBaseObj& item, const COleDateTime& now);
    BOOL RemoveItemRows(int itemId);
    int InsertRow(CBaseObj& item, const COleDateTime& now, BOOL selected, BOOL focused);
    int BuildEventRow(CReminderVisualItem& row, CEventObj& event, const COleDateTime& now);
    int BuildTaskRow(CReminderVisualItem& row, CTaskObj& task, const COleDateTime& now);
    void StopAllSounds();
    // Every row's folder name again; rows whose folder is gone are removed. True when one was removed.
    bool UpdateFolderCells();
    CReminderVisualItem* GetRow(int index) const;
    int FindRowIndex(int itemId) const;
    // Re-sorts and lays out, keeping the focused row focused.
    void RelayoutKeepFocus();

    // Table framework.
    void LoadSettings(int loadColumns) override;
    void SortItems() override;
    void GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds) override;
    void GetDefaultSortingColumns(std::vector<CSortingColumnInfo>& columns) override;
    BOOL GetCellText(const CBaseVisualItem* item, UINT fieldId, CString& text) override;
    void DrawIconCell(HDC dc, const RECT& cell, const CBaseVisualItem* item, UINT fieldId, COLORREF background,
                      COLORREF text, int glyphWidth, int glyphHeight) override;
    CString GetUserName() override;
    // The Due In column of the defaults holds its widest usual text, the overdue mark included.
    int FittingDefaultColumnWidth(UINT fieldId) override;
    // A changed selection is told to the window (the list's item-changed notice), which shows the
    // selected row's details and snooze span.
    void ScheduleDetailsUpdate() override;
    static constexpr int kSelectionChangedNotice = -101;

private:
    void PlayRowSound(CReminderVisualItem& row, const CBaseObj& item);
    void FillCommonCells(CReminderVisualItem& row, CBaseObj& item, const CString& title, int priority);

    Sources m_sources;
};

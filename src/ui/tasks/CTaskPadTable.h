// CTaskPadTable: the open tasks of the support pane's task pad (table kind 15, view kind 77, profile
// section "TaskPad"), without a header: one line per task with its completion check box, its title
// and optionally its location, under seven fixed groups ("None", "Today", "Tomorrow", "This week",
// "Next week", "This month", "Next month"). An overdue task is under "Today" in the overdue colour;
// a task due on or after the first day of the month after next, or a completed one, is not shown;
// "No tasks available." when no group has a task. Today and the first day of the week come from the
// program's clock and settings.
//
// The pad's owner loads it with Reload; afterwards OnItemsChanged keeps it current from the program's
// item broadcast.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "procs/ITaskPadTable.h"
#include "ui/tables/CBaseTableReportEx.h"
#include "ui/tasks/LibraryExport.h"

class CBaseObj;
class CCategoryMan;
class CDbManager;
class CDbTreeFolderStorage;
class CUpdateObjectsParams;

namespace taskpadgroup {
constexpr int kNone = 0;
constexpr int kToday = 1;
constexpr int kTomorrow = 2;
constexpr int kThisWeek = 3;
constexpr int kNextWeek = 4;
constexpr int kThisMonth = 5;
constexpr int kNextMonth = 6;
constexpr int kCount = 7;
} // namespace taskpadgroup

QRVN_UITASKS_EXPORT extern const char16_t kTaskPadEmptyText[];

class QRVN_UITASKS_EXPORT CTaskPadTable : public CBaseTableReportEx {
public:
    static constexpr int kViewKind = 77;

    CTaskPadTable();
    ~CTaskPadTable() override;

    // The group (0..6) of a due date seen on today with the first day of the week (0 Monday .. 6
    // Sunday); -1: after next month, not shown. A date before today is in "Today" (overdue).
    static int GroupOfDueDate(const COleDateTime& due, const COleDateTime& today, int firstDayOfWeek);

    // Empties the groups and adds the seven group rows; false when a row cannot be added.
    bool BuildGroups();
    // The task pad bar's reload: in a read-only transaction of its own, the dates from today, the
    // groups, and the open tasks of the folders shown in the pad for the user; sorted, laid out and
    // redrawn. 0 (nothing read without a connection) or the transaction's code.
    HRESULT Reload(CDbManager& db, const CString& user, const CCategoryMan* categories, CDbTreeFolderStorage* folderTree);
    // The program's item broadcast: the rows of every changed task go, and come back when the task's
    // folder is shown in the pad and the task still belongs there. Relaid out and redrawn at once
    // when anything changed.
    void OnItemsChanged(const CUpdateObjectsParams& changes);
    // The row of one task; 0x20 when a row was added, else 0 (deleted, not a task, completed, or due
    // on or after the end of the pad's dates).
    int AddTaskOccurrences(const CBaseObj& task);
    void SetUserName(const CString& name) { m_userName = name; }
    const COleDateTime& GetFirstDate() const { return m_from; }
    const COleDateTime& GetEndDate() const { return m_to; }
    ITaskPadTable& Rows() { return m_rows; }
    const IVisualItemTable* GetRowSource() const override { return &m_rows; }

    // Table framework.
    BOOL GetVisualItemRect(const CBaseVisualItem* item, RECT& rect) override;
    void SortItems() override;
    BOOL AddVisualItem(CBaseVisualItem* item) override;
    BOOL CanPaste() override { return FALSE; }
    void Draw(HDC dc) override;
    void OnOptionsChanged(const CReloadItemsParamsNEW* request) override;
    CWnd* GetViewWnd() override { return nullptr; }
    void RequestNewItem() override;
    void CalcRowMetrics(HDC dc) override;
    void DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rect) override;
    void LoadSettings(int loadColumns) override;
    CString GetUserName() override { return m_userName; }
    int HitTestColumn(int x) override;
    void GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds) override;
    void GetColumnFieldIds(CUIntArray& ids) override;
    int GetGroupIndex(const CBaseVisualItem* row) override;

    // The pad's order: by group, the group row first, then by title (case-insensitive); rows alike keep
    // their arrival order.
    static int CompareRows(const CBaseVisualItem& left, const CBaseVisualItem& right);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class CRows : public ITaskPadTable {
    public:
        explicit CRows(CTaskPadTable& table) : m_table(table) {}
        bool IsListTable() const override { return true; }
        void GetColumnFieldIds(CUIntArray& ids) const override { m_table.GetColumnFieldIds(ids); }
        void GetSortingFieldIds(CUIntArray& ids) const override;
        CString GetUserName() const override { return m_table.m_userName; }
        bool AddVisualItem(CBaseVisualItem* item) override { m_table.AddVisualItem(item); return true; }

    private:
        CTaskPadTable& m_table;
    };

    CRows m_rows;
    COleDateTime m_from;
    COleDateTime m_to;
    CString m_userName;
};

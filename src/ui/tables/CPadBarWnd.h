// CPadBarWnd: the thin window of a support pane pad (the agenda, the TaskPad) around its table: it sizes
// the table to itself, hands it the focus, and answers the table's item commands against the program's
// item manager (the broadcast of what changed, the questions, the editors through the main window).
// A pad derives from it with its own table and its new-item command (OnPadCommand).
#pragma once

#include "ui/controls/CBaseWnd.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/tables/LibraryExport.h"

class CBaseTable;
class CItemObjMan;

class QRVN_UITABLES_EXPORT CPadBarWnd : public CBaseWnd, public ITableCommandHost {
public:
    // The table is the deriving pad's member, made before the window is.
    CPadBarWnd(CItemObjMan* items, CBaseTable& table, UINT tableId)
        : m_pItems(items), m_padTable(table), m_tableId(tableId)
    {
    }
    ~CPadBarWnd() override;
    using CBaseWnd::Create;
    // The bar and its table (visible children, the table filling the bar).
    BOOL Create(CWnd* parent, UINT id);
    // The session's item manager while a database is open, else null.
    CItemObjMan* GetConnectedItems() const;

    // ITableCommandHost
    CItemObjMan* GetItemManager() override { return GetConnectedItems(); }
    void UpdateObjects(CUpdateObjectsParams& params) override;
    int AskRecurringAction(int mode, int kind, const CString& text, BOOL offerApplyToAll, BOOL& applyToAll) override;
    int AskDeleteRecurringSimple(const CString& text, BOOL offerApplyToAll, BOOL& applyToAll) override;
    int EditCategories(std::vector<CBaseObj*>& items) override;
    BOOL GetPasteTarget(CFolderInfo&) override { return FALSE; }
    void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The pad's own command (its new item); false hands the command to the table.
    virtual BOOL OnPadCommand(UINT id) { return FALSE; }
    // The table's window exists: the pad prepares what it shows before its first load.
    virtual void OnTableCreated() {}
    // The broadcast when no main window takes it (the pad's table alone learns of the change).
    virtual void OnChangeUnannounced(CUpdateObjectsParams& params) {}

    CItemObjMan* m_pItems;

private:
    BOOL OnBarCommand(UINT id);

    CBaseTable& m_padTable;
    UINT m_tableId;
};

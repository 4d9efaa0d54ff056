// CTaskPadBar: the TaskPad in the support pane's third place: a thin host window around the task pad
// table (id 727) that sizes it, gives it the focus, reads its tasks up to the first day of the month
// after next in a read-only transaction of its own and keeps them current from the program's item
// broadcast. The table's item commands (tick, open, delete, categories) run through the bar against
// the program's item manager; 35093 (New Task) opens a new task in its editor through the main window.
// InstallTaskPadBar registers it with the support pane.
#pragma once

#include "ui/extensions/ISupportPad.h"
#include "ui/tables/CPadBarWnd.h"
#include "ui/tasks/CTaskPadTable.h"
#include "ui/tasks/LibraryExport.h"

class CItemObjMan;

class QRVN_UITASKS_EXPORT CTaskPadBarWnd : public CPadBarWnd {
public:
    static constexpr UINT kTableId = 727;

    explicit CTaskPadBarWnd(CItemObjMan* items) : CPadBarWnd(items, m_table, kTableId) {}
    CTaskPadTable& GetTable() { return m_table; }
    // Reads the pad's tasks again from today; 0 without a session, else the transaction's code.
    HRESULT ReloadItems();

protected:
    // New Task goes to the main window.
    BOOL OnPadCommand(UINT id) override;
    // Until the first load the pad shows its empty groups.
    void OnTableCreated() override;
    void OnChangeUnannounced(CUpdateObjectsParams& params) override;

private:
    CTaskPadTable m_table;
};

class QRVN_UITASKS_EXPORT CTaskPadBar : public ISupportPad {
public:
    explicit CTaskPadBar(CItemObjMan* items) : m_wnd(items) {}
    BOOL Create(CWnd* parent, UINT id) override { return m_wnd.Create(parent, id); }
    CWnd* GetWnd() override { return &m_wnd; }
    // The bar's own size, 120 x 90 at 96 DPI, scaled to the screen's.
    int GetMinHeight() const override;
    void Reload(BOOL connected, CDbManager* db, int reason) override;
    void OnItemsChanged(CUpdateObjectsParams& notice) override;
    void RefreshToday() override;
    void ReloadItems() override;
    // The options or the colour theme changed: the table takes the new colours and fonts.
    void ReloadSettings() override;
    CTaskPadTable& GetTable() { return m_wnd.GetTable(); }
    CTaskPadBarWnd& GetBarWnd() { return m_wnd; }

private:
    CTaskPadBarWnd m_wnd;
    bool m_connected = false;
};

// Makes the support pane's third place hold the TaskPad over the program's item manager.
QRVN_UITASKS_EXPORT void InstallTaskPadBar(CItemObjMan* items);

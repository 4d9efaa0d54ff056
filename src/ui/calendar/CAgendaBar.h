// CAgendaBar: the agenda in the support pane's second place: a thin host window around the agenda pad
// (id 726) listing the events of the coming seven days of every calendar folder shown in the agenda. It
// reads them in a read-only transaction of its own, keeps them current from the program's item broadcast
// and drops ended ones as the minutes pass. 35091 (New Event) opens a new event on the selected row's day,
// else today, at the start of the working day. InstallAgendaBar registers it with the support pane.
#pragma once

#include "ui/calendar/CAgendaPadTable.h"
#include "ui/calendar/LibraryExport.h"
#include "ui/extensions/ISupportPad.h"
#include "ui/tables/CPadBarWnd.h"

class CItemObjMan;

class QRVN_UICALENDAR_EXPORT CAgendaBarWnd : public CPadBarWnd {
public:
    static constexpr UINT kTableId = 726;

    explicit CAgendaBarWnd(CItemObjMan* items) : CPadBarWnd(items, m_table, kTableId) {}
    CAgendaPadTable& GetTable() { return m_table; }
    // Reads the pad's days again from today; a refresh (keepRowState) keeps the folded days and the top
    // row. 0 without a session, else the transaction's code.
    HRESULT ReloadItems(bool keepRowState);

protected:
    BOOL OnPadCommand(UINT id) override;
    void OnChangeUnannounced(CUpdateObjectsParams& params) override;

private:
    CAgendaPadTable m_table;
};

class QRVN_UICALENDAR_EXPORT CAgendaBar : public ISupportPad {
public:
    explicit CAgendaBar(CItemObjMan* items) : m_wnd(items) {}
    BOOL Create(CWnd* parent, UINT id) override { return m_wnd.Create(parent, id); }
    CWnd* GetWnd() override { return &m_wnd; }
    // The bar's own size, 120 x 90 at 96 DPI, scaled to the screen's.
    int GetMinHeight() const override;
    void Reload(BOOL connected, CDbManager* db, int reason) override;
    void OnItemsChanged(CUpdateObjectsParams& notice) override;
    void RefreshToday() override;
    void OnMinute() override;
    void ReloadItems() override;
    void ReloadSettings() override;
    CAgendaPadTable& GetTable() { return m_wnd.GetTable(); }
    CAgendaBarWnd& GetBarWnd() { return m_wnd; }

private:
    CAgendaBarWnd m_wnd;
    bool m_connected = false;
};

// Makes the support pane's second place hold the agenda over the program's item manager.
QRVN_UICALENDAR_EXPORT void InstallAgendaBar(CItemObjMan* items);

// CRemindersPaneWnd: the top-level window in which due reminders appear. It lists the fired reminders
// (CRemindersTable), shows the selected one's details in the preview pane docked below the list when
// there is room (F3; the pane's state "DB", "PCS" with the placement), and
// offers the actions on them in the bar at its right: accept (dismiss, or complete a task), open the
// item, snooze for the period of the field or until a chosen time. The reminder manager creates it
// hidden when the database opens, adds rows, pops it up, hides it when it becomes empty and destroys
// it when the session ends; closing it only hides it, Escape minimises it.
//
// Profile section "Reminders": the placement "Item0" (44 bytes), "SNR" (which row is selected after a
// snooze 0x1 and an accept 0x2, default 3); "Common"/"AOT" keeps the window on top.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/controls/CCustomButton.h"
#include "ui/controls/CCustomButtonSplit.h"
#include "ui/controls/CCustomComboBoxPeriodCtrl.h"
#include "ui/details/CPreviewFrameWnd.h"
#include "ui/reminders/CRemindersCanvasWnd.h"
#include "ui/reminders/CRemindersDialogBarControls.h"
#include "ui/reminders/CRemindersDialogBarDetails.h"
#include "ui/reminders/CRemindersTable.h"
#include "ui/reminders/LibraryExport.h"
#include "ui/tables/ITableCommandHost.h"

#include <functional>
#include <vector>

class CBaseObj;
class CCmdUI;
class CItemObjMan;
class CReminderManager;
class CReminderVisualItem;
class CNewObjContainer;

// The snooze-until question: the chosen local moment, or false when the user cancelled.
using SnoozeUntilPrompt = std::function<bool(HWND owner, COleDateTime& chosen)>;

class QRVN_UIREMINDERS_EXPORT CRemindersPaneWnd : public CPreviewFrameWnd, private ITableCommandHost {
public:
    explicit CRemindersPaneWnd(CReminderManager& manager);
    ~CRemindersPaneWnd() override;

    // Creates the window hidden: min(work area, 786) × 410 at (0, 0).
    BOOL CreateReminderFrame();

    // ---- What the manager calls ----
    void RefreshList(BOOL selectFirst, BOOL relayout);
    void UpdateCaption();
    // "Reminders", "1 Reminder", "3 Reminders (SOUND DISABLED)".
    static CString CaptionText(int rows, bool soundEnabled);
    DWORD AddReminder(CBaseObj& item, const COleDateTime& now);
    BOOL RemoveItemRows(int itemId);
    // 1: every row is marked stale; 0: the rows still marked are removed and the selection repaired.
    void MarkStaleRows(int mark);
    void ReloadTable();
    int GetRowCount() const;
    // Once a minute (the manager calls it after every firing pass): rows of events that are over and
    // must not show afterwards are accepted, the Due In texts move on.
    void UpdateMinute(const COleDateTime& now);
    void SaveState();
    void LoadState();
    void StopAllSounds();
    void DropRowsOfMissingFolders();
    void ApplyViewSettings();
    // "&Customize View..." (32808, 34784): the reminder list's sheet; after OK the settings are applied.
    void OnCustomizeView();
    // The instance date of the item's row; false without one.
    bool FindRowInstance(int itemId, COleDateTime& instance) const;
    // Sends IDCANCEL to every window open over this one.
    void CancelDialogsOver();
    // Shows (or raises or flashes) the window as the "RF" flags say; no activation while editing.
    void PopUp(DWORD flags, bool editing);

    // ---- The window's actions ----
    void OnAccept();
    void OnSnooze();
    void OnSnoozeUntil();
    void OnStopSound();
    // Snoozes the selected rows by the span (the shared steps of both snooze commands).
    void SnoozeSelected(const COleDateTimeSpan& span, bool keepSnoozeSpan);
    void SetSnoozeUntilPrompt(SnoozeUntilPrompt prompt) { m_snoozeUntil = std::move(prompt); }
    // The "&Accept" button's text for the row ("&Accept", "W&ait For Next", "&Complete").
    static CString AcceptButtonText(const CReminderVisualItem* row, const COleDateTime& now);
    CString GetAcceptButtonText() const;
    // The list menu's "&Snooze": "&Snooze for " and the field's span when it holds a valid one.
    CString SnoozeMenuText() const;
    bool IsAlwaysOnTop() const { return m_alwaysOnTop != 0; }

    CRemindersTable& GetTable() { return m_table; }
    CCustomComboBoxPeriodCtrl& GetPeriodField() { return m_period; }
    CRemindersDialogBarControls& GetControlsBar() { return m_controls; }
    CRemindersDialogBarDetails& GetDetails() { return *m_details; }
    CRemindersCanvasWnd& GetCanvas() { return m_canvas; }
    // The details are on screen: the preview pane is shown.
    bool IsDetailsShown() const { return IsPreviewVisible() != FALSE; }
    // The list keeps 671 x 243 pixels (at 96 DPI) beside the pane.
    SIZE GetMinCanvas() const override;
    // Shows or hides the details pane (F3) and stores its state; a pane without room says so.
    void OnTogglePreviewPane();
    // "Bottom" (35157) shows the pane, "Off" (35158) hides it.
    void OnPreviewPosition(UINT id);
    // Show In Calendar: the main window's calendar at the selected event occurrence's day.
    void OnShowInCalendar();
    // F6 and Shift+F6: the controls bar, the list and the details in turn (the details while shown).
    void CyclePaneFocus(bool forward);

    DWORD m_pendingChanges = 0;
    int m_holding = 0;
    int m_selectNext = 3;

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    // The window's keys (accelerators 30998: F3, F6, Ctrl+O ...).
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override {}

private:
    // ITableCommandHost
    CItemObjMan* GetItemManager() override;
    void UpdateObjects(CUpdateObjectsParams& params) override;
    int AskRecurringAction(int, int, const CString&, BOOL, BOOL& applyToAll) override;
    int AskDeleteRecurringSimple(const CString&, BOOL, BOOL& applyToAll) override;
    int EditCategories(std::vector<CBaseObj*>&) override { return IDCANCEL; }
    void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly) override;

    CWnd* GetPreviewCanvas() override { return &m_canvas; }
    void OnPreviewShown() override { ShowDetails(); }
    int OnCreateFrame();
    bool CreateDetails();
    void LayOut();
    void ApplyControlColors();
    void LayOutControlsBar(int width, int height);
    void OnTableNotify(NMHDR* header);
    void OnSelectionChanged();
    void UpdateButtons();
    void ShowDetails();
    bool RunCommand(UINT id);
    bool UpdateCommand(UINT id, CCmdUI& ui);
    void OnSystemCommand(UINT id);
    void ToggleAlwaysOnTop();
    // The selected rows, one per item occurrence.
    std::vector<CReminderVisualItem*> SelectedRows() const;
    int RowAfterLastSelected() const;
    // The row of the one selected occurrence when it is an event's, else null.
    CReminderVisualItem* SelectedEventRow() const;
    void SelectRowAfter(int index);
    void FinishBatch(HRESULT code, int counted, CUpdateObjectsParams& notice, const struct CRefusalCounters& counters,
                     int nextRow);

    CReminderManager& m_manager;
    CRemindersCanvasWnd m_canvas;
    CRemindersTable m_table;
    CRemindersDialogBarControls m_controls;
    CCustomButton m_accept;
    CCustomButton m_open;
    CCustomComboBoxPeriodCtrl m_period;
    CCustomButtonSplit m_snooze;
    // Kept by the preview pane, which hosts it.
    CRemindersDialogBarDetails* m_details = nullptr;
    int m_alwaysOnTop = 0;
    int m_controlsWidth = 0;
    int m_dpi = 96;
    COleDateTime m_lastMinute{0.0};
    SnoozeUntilPrompt m_snoozeUntil;
};

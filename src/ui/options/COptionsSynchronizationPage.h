// COptionsSynchronizationPage: the Synchronization page of the options dialog (30916): the Google
// account's access line with "G&rant Access..." and "Rev&oke Access...", the account's calendars, task
// lists and contacts with check boxes, "Synchronize selected folders automatically" ("Sync"/"GFA"),
// "&Refresh List..." and "View S&ync Log...". What the buttons do is CGoogleSyncOptions'; the page
// mirrors its state in the controls and hands it the list's check boxes before each step. The account
// is read when the page is first shown (a posted message, so that the empty page shows meanwhile).
// While the page's window exists nothing synchronizes. The flags the dialog reads after OK: folders
// changed (the navigation pane), synchronize after OK, and the folder selection changed (Cancel asks).
#pragma once

#include "controls/CListCtrl.h"
#include "online/CGoogleSyncOptions.h"
#include "platform/base/CStringT.h"
#include "ui/options/COptionsPage.h"
#include "ui/options/COptionsSyncHost.h"

class QRVN_UIOPTIONS_EXPORT COptionsSynchronizationPage : public COptionsPage {
public:
    static constexpr UINT kTemplateId = 30916;
    static constexpr int kAccountHeading = 1022, kStatus = 13031, kGrant = 1564, kRevoke = 1033;
    static constexpr int kFoldersHeading = 1024, kList = 13027, kAutomatic = 13029, kRefresh = 1055, kViewLog = 1053;
    // The request-trace word the diagnostic mode sets.
    static constexpr DWORD kDiagnosticTrace = 0x2830000;
    // The menu of "&Refresh List..." (its first submenu: "&Resynchronize all items").
    static constexpr UINT kRefreshMenu = 809, kResynchronizeAll = 35290;
    // The folder list's groups.
    static constexpr int kContactsGroup = 0, kCalendarsGroup = 1, kTaskListsGroup = 2;
    // Posted when the page is first shown: reads the account.
    static constexpr UINT kDeferredLoad = 0x8000; // WM_APP

    explicit COptionsSynchronizationPage(IOptionsHost& host);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL SaveOptions() override;
    // The list's check boxes into the records, the default-folders question; the dialog's Cancel reads
    // m_bFolderSelectionChanged afterwards.
    void CollectFolderChecks();
    // The diagnostic mode unticks the box without counting it as a change.
    void SetAutomatic(BOOL on);
    void StartRequestTrace();
    void StopRequestTrace();
    // The state of the account and its folders into the controls.
    void ShowState();

    CGoogleSyncOptions& Options() { return m_options; }
    CListCtrl& GetList() { return m_list; }

    DWORD m_requestTrace = 0;
    CString m_traceLogName; // the HTTP trace log while the trace runs
    BOOL m_bFolderSelectionChanged = FALSE;
    BOOL m_bFoldersChanged = FALSE;
    BOOL m_bSyncNow = FALSE;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DeferredLoad();
    // The list's check boxes into the options' lines.
    void TakeListChecks();
    void FillList();
    void OnGrantAccess();
    void OnRevokeAccess();
    void OnRefreshList();
    // The right click on "&Refresh List..." (or its menu key) while access is granted: the menu under the
    // button, right-aligned to it.
    void OnContextMenu(HWND clicked);
    // A line's check box is about to change: TRUE refuses it (the contacts' groups could not be read).
    BOOL RefuseItemChange(const NMLISTVIEW& change);
    void TakeResultFlags();

    COptionsSyncHost m_syncHost;
    CGoogleSyncOptions m_options;
    CListCtrl m_list;
    bool m_loadPosted = false;
    bool m_opened = false;
    bool m_filling = false;
};

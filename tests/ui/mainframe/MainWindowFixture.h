// The main window on the display-less backend with a small host of its own: a database that is open
// or not, a folder tree of a few folders, a hidden frame that records what it is sent, editors that
// may refuse to close, and message boxes recorded instead of shown.
#pragma once

#include "controls/MessageBoxWindow.h"
#include "core/paths/Profile.h"
#include "framework/CCmdUI.h"
#include "framework/CWnd.h"
#include "itemman/CItemObjMan.h"
#include "items/CNewObjContainer.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowPaint.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CNavigateActionManager.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/mainframe/CPlainCanvasWnd.h"
#include "ui/mainframe/IMainWndHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace mainframetest {

// The state a command's update handler gives its element.
struct CStateProbe : CCmdUI {
    int enabled = -1;
    int checked = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    void SetCheck(int check) override { checked = check; }
};

inline CStateProbe StateOf(CMainWnd& window, UINT id)
{
    CStateProbe probe;
    probe.m_nID = id;
    probe.DoUpdate(&window, FALSE);
    return probe;
}

// Runs the command with the program's own message box window showing its boxes: the first box is
// rendered to the look picture of the name, then closed. False when no box came up.
inline bool ShootFirstBox(const std::string& name, const std::function<void()>& command, COLORREF* background = nullptr)
{
    CMessageBoxWindowPresenter presenter;
    bool shot = false;
    presenter.onIdle = [&](HWND box) {
        if (shot)
            return;
        shot = true;
        ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(testsupport::RenderWindowToPng(box, testsupport::LookPath(name))) << name;
        if (background)
            *background = testsupport::WindowPixel(box, POINT{2, 2});
        PostMessageW(box, WM_CLOSE, 0, 0);
    };
    CScopedMessageBoxPresenter scoped(presenter);
    command();
    return shot;
}

// The hidden application frame as the main window sees it: it records the messages it gets, and runs
// (records) every command handed on to it, so a lookup finds a handler for each.
class CHiddenFrame : public CWnd {
public:
    std::vector<UINT> messages;
    std::vector<UINT> commands;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        if (code == CN_COMMAND && (extra || info))
            return TRUE;
        return CWnd::OnCmdMsg(id, code, extra, info);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back(message);
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CTestHost : public IMainWndHost {
public:
    BOOL open = TRUE;
    BOOL editorsClose = TRUE;
    BOOL startingUp = FALSE;
    int sessionState = 0;
    int exitNotices = 0;
    int navigationHint = 255;
    CString syncText = u"Synchronized 1/2/2025 10:00";
    HRESULT syncResult = S_OK;
    CHiddenFrame hidden;
    std::map<int, CFolderInfo> folders;
    BOOL writable = TRUE;
    // The codes the session was closed with (reason 11), in order.
    std::vector<HRESULT> sessionErrors;
    CItemObjMan* items = nullptr;
    struct Broadcast {
        int operation;
        std::vector<int> uids;
    };
    std::vector<Broadcast> broadcasts;
    std::vector<int> importFlags;
    std::vector<std::pair<int, int>> openedItems; // kind, uid
    std::vector<HRESULT> closedAll;
    HRESULT pendingSessionError = 0;
    HRESULT TakePendingSessionError() override
    {
        const HRESULT pending = pendingSessionError;
        pendingSessionError = 0;
        return pending;
    }
    void SetImportRunning(BOOL running) override { importFlags.push_back(running ? 1 : 0); }
    // The dialogs of the commands, answered as the test says (cancelled when it says nothing).
    std::function<INT_PTR(ImportWizardChoices&)> importWizard;
    std::function<INT_PTR(CDbManager&)> backupOptions;
    std::function<INT_PTR(CDbManager&)> restore;
    INT_PTR RunImportWizard(ImportWizardChoices& choices) override
    {
        return importWizard ? importWizard(choices) : IDCANCEL;
    }
    std::function<INT_PTR(ExportWizardChoices&)> exportWizard;
    INT_PTR RunExportWizard(ExportWizardChoices& choices) override
    {
        return exportWizard ? exportWizard(choices) : IDCANCEL;
    }
    INT_PTR RunBackupOptions(CDbManager& db) override { return backupOptions ? backupOptions(db) : IDCANCEL; }
    INT_PTR RunRestore(CDbManager& db) override { return restore ? restore(db) : IDCANCEL; }
    std::function<void()> onRefreshReminders;
    int reminderRefreshes = 0;
    HRESULT RefreshReminders() override
    {
        ++reminderRefreshes;
        if (onRefreshReminders)
            onRefreshReminders();
        return 0;
    }
    void CloseAllWindows(HRESULT code) override { closedAll.push_back(code); }
    // A new item asked for, as the test takes it (nothing made when it says nothing).
    std::function<void(int kind, int folderUid, const NewItemPreparer& prepare)> newItem;
    void NewItem(int kind, int folderUid, const NewItemPreparer& prepare) override
    {
        if (newItem)
            newItem(kind, folderUid, prepare);
    }
    void OpenItem(CNewObjContainer& holder) override
    {
        if (const CBaseObj* item = holder.GetObj())
            openedItems.emplace_back(item->GetKind(), item->GetUid());
    }

    BOOL IsDatabaseOpen() override { return items ? BOOL(items->IsConnected()) : open; }
    CDbManager* GetDbManager() override { return nullptr; }
    CString GetTitleText() override { return open ? u"Quorvane - test" : u"Quorvane"; }
    void GetSyncStatus(CString& text, HRESULT& lastResult) override
    {
        text = syncText;
        lastResult = syncResult;
    }
    BOOL CanSynchronize() override { return open; }
    HWND GetHiddenFrame() override { return hidden.GetSafeHwnd(); }
    BOOL CloseEditors() override { return editorsClose; }
    BOOL IsStartingUp() override { return startingUp; }
    int GetSessionState() override { return sessionState; }
    int TakeNavigationHint() override
    {
        const int hint = navigationHint;
        navigationHint = 255;
        return hint;
    }
    void ShowExitNotice() override { ++exitNotices; }
    void CloseSessionOnError(HRESULT code) override { sessionErrors.push_back(code); }
    BOOL FindFolder(int uid, CFolderInfo& folder) override
    {
        const auto found = folders.find(uid);
        if (found == folders.end())
            return FALSE;
        folder = found->second;
        return TRUE;
    }
    int GetDefaultFolder(int folderType) override
    {
        for (const auto& [uid, folder] : folders)
            if (folder.m_folderType == folderType)
                return uid;
        return 0;
    }
    BOOL IsModalStateActive() override { return FALSE; }
    BOOL IsDatabaseWritable() override { return open && writable; }
    CItemObjMan* GetItemManager() override { return items; }
    void UpdateObjects(CUpdateObjectsParams& notice) override
    {
        std::vector<int> uids;
        for (int i = 0; i < notice.m_items.GetSize(); ++i)
            uids.push_back(notice.m_items[i]->GetUid());
        broadcasts.push_back({notice.m_operation, uids});
    }

    void AddFolder(int uid, int folderType, int flags = 0)
    {
        CFolderInfo folder;
        folder.m_uid = uid;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = folderType;
        folder.m_flags = flags;
        folders[uid] = folder;
    }
};

// Records message boxes and answers them as a closed box would.
class CRecordingPresenter : public IMessageBoxPresenter {
public:
    std::vector<CString> texts;
    int Show(const MessageBoxRequest& request) override
    {
        texts.push_back(request.text);
        return DefaultMessageBoxAnswer(request.type);
    }
    void Beep(UINT) override {}
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_manager.OnUpdateSystemColors();
        m_previous = SetMessageBoxPresenter(&m_boxes);
        ASSERT_TRUE(m_host.hidden.CreateEx(0, nullptr, u"hidden", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0));
        // Folders of each kind: 11 events (the default calendar), 12 contacts, 13 notes, 14 tasks,
        // 15 a second contact folder, 16 deleted items.
        m_host.AddFolder(11, foldertype::kEvents);
        m_host.AddFolder(12, foldertype::kContacts);
        m_host.AddFolder(13, foldertype::kNotes);
        m_host.AddFolder(14, foldertype::kTasks);
        m_host.AddFolder(15, foldertype::kContacts);
        m_host.AddFolder(16, foldertype::kAnyItem);
        GetBackHistory().RemoveAll();
        GetForwardHistory().RemoveAll();
    }
    void TearDown() override
    {
        if (m_window && m_window->GetSafeHwnd())
            m_window->DestroyWindow();
        m_window.reset();
        if (m_host.hidden.GetSafeHwnd())
            m_host.hidden.DestroyWindow();
        SetMessageBoxPresenter(m_previous);
        SetDisplayMonitors({});
        GetBackHistory().RemoveAll();
        GetForwardHistory().RemoveAll();
    }

    // Creates the main window, then shows it at 1280 x 800 as Restore Window does.
    CMainWnd& Open(bool restore = true)
    {
        m_host.hidden.messages.clear();
        m_window = std::make_unique<CMainWnd>(m_host);
        m_window->m_bAutoDelete = FALSE;
        EXPECT_TRUE(m_window->CreateMainWindow());
        if (restore) {
            m_window->SetStateFlag(mainwnd::kLayoutSuspended, false);
            ::SetWindowPos(m_window->GetSafeHwnd(), nullptr, 40, 30, 1280, 800, SWP_NOZORDER | SWP_NOACTIVATE);
            m_window->RestoreWindow();
            m_window->UpdateNavigationPane(m_host.open, m_host.open ? 2 : 1);
        }
        return *m_window;
    }
    CPlainCanvasWnd& Canvas() { return *dynamic_cast<CPlainCanvasWnd*>(m_window->GetCanvas()); }
    void Command(UINT id) { m_window->SendMessage(WM_COMMAND, id); }
    // A click at the middle of the rectangle of the window's client area: the pointer comes over it,
    // presses and lets go, as a hand does.
    void ClickAt(HWND owner, const CRect& rect)
    {
        POINT at = rect.CenterPoint();
        ::ClientToScreen(owner, &at);
        for (auto kind : {PointerEvent::Move, PointerEvent::Press, PointerEvent::Release}) {
            PointerEvent event;
            event.kind = kind;
            event.screen = at;
            RouteInputEvent(event);
        }
        Pump();
    }
    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    testsupport::TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CRecordingPresenter m_boxes;
    IMessageBoxPresenter* m_previous = nullptr;
    CTestHost m_host;
    std::unique_ptr<CMainWnd> m_window;
};

} // namespace mainframetest

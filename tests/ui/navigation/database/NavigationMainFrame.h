// The program's main window as the navigation trees reach it: its visible window (none unless a test
// gives one) and its active view, which keeps the table items dropped on a folder.
#pragma once

#include "featurepack/CFrameWndEx.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/navigation/database/RequestSink.h"

#include <vector>

namespace navigationtest {

// A visible main window that keeps the requests (WM_APP) posted to it.
class CRecordingMainWnd : public CFrameWndEx {
public:
    // With auto-delete off, the object belongs to whoever declares it, so it can be a local or a
    // member and its requests can still be read after the window is destroyed.
    CRecordingMainWnd() { m_bAutoDelete = FALSE; }
    Requests requests;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Matches WM_APP exactly, so WM_APP + 1 is not kept. A posted request is only seen here
        // once messages are pumped, so pump before reading the list.
        if (message == WM_APP)
            requests.emplace_back(wParam, lParam);
        // A recorded request still goes on to the base class; recording does not swallow it.
        return CFrameWndEx::WindowProc(message, wParam, lParam);
    }
};

// The active view as the tree reaches it: what was dropped on it.
class DropView : public ICanvasView {
public:
    CWnd* GetViewWnd() override { return nullptr; }
    int GetViewKind() const override { return viewkind::kNoteSimpleList; }
    BOOL IsCalendarView() const override { return FALSE; }
    BOOL IsSearchResults() const override { return FALSE; }
    void RememberFolderSelection() override {}
    void PublishFolderSelection(BOOL, BOOL) override {}
    void GetFolderSelection(CArray<CFolderInfo>&) override {}
    void UpdateFolderCaption() override {}
    void UpdatePreview() override {}
    void EndInPlaceEdit(BOOL) override {}
    void SetTableRedraw(BOOL) override {}
    void ShowDate(int, const COleDateTime&) override {}
    // A drop on a date is refused and leaves no record, unlike a drop on a folder.
    BOOL DropItems(const COleDateTime&, int) override { return FALSE; }
    void Refresh() override {}
    void UpdateStatusBarCount() override {}
    // Accepts every drop. Only the folder's uid is kept, so the record stays readable after the
    // folder itself is gone.
    BOOL DropItemsOnFolder(const CFolderInfo& folder, int nodeKind, const CString& name, int effect) override
    {
        drops.push_back({folder.m_uid, nodeKind, name, effect});
        return TRUE;
    }
    // Filled by position in DropItemsOnFolder: swapping uid and nodeKind here would still compile
    // but mix up the two values.
    struct Drop {
        int uid, nodeKind;
        CString name;
        int effect;
    };
    std::vector<Drop> drops;
};

class TestMainFrame : public IMainFrame {
public:
    // The constructor body runs after window and view are initialized, so both are ready once the
    // frame is registered.
    TestMainFrame() { SetMainFrame(this); }
    // Registers null, not an earlier frame: if two instances overlap, destroying either one leaves
    // none registered.
    ~TestMainFrame() override { SetMainFrame(nullptr); }
    CFrameWndEx* GetFrameWnd() override { return window; }
    ICanvasWnd* GetCanvas() override { return nullptr; }
    INavigationBar* GetNavigationBar() override { return nullptr; }
    ISectionsBar* GetSectionsBar() override { return nullptr; }
    ISupportBarManager* GetSupportBarManager() override { return nullptr; }
    IDetailsBar* GetDetailsBar() override { return nullptr; }
    // Points into this object, so it is never null but must not be used after the frame is gone.
    ICanvasView* GetActiveView() override { return &view; }
    int GetActiveSection() override { return section::kFolders; }
    void ActivateSection(int, BOOL, CChangeActiveSectionParams*) override {}
    BOOL OpenFolder(int, BOOL, CChangeActiveSectionParams*) override { return FALSE; }
    void ReloadFromNavigation(int, CChangeActiveSectionParams*) override {}
    void ReloadAfterFolderChange(int) override {}
    void UpdateNavigationPane(BOOL, int) override {}
    const CFolderInfo* GetSelectedFolder() override { return nullptr; }
    void GetActiveFolders(CArray<CFolderInfo>&) override {}
    CString GetSectionProfileKey(int) override { return CString(); }
    BOOL CanShowPreview(int) override { return FALSE; }
    void ApplySectionPanePlacement(int) override {}
    void RestartFocusTimer() override {}
    void ShowRibbonCategories(int) override {}
    void UpdateRibbonForFolder() override {}
    void ShowSearchContextCategory(int) override {}
    void SetStatusItemCount(int) override {}
    void SaveWindowState() override {}
    void UpdateTitle() override {}

    // Not owned: the test that sets it must keep the window object alive while it is reachable
    // here.
    CFrameWndEx* window = nullptr; // the visible main window
    DropView view;
};

} // namespace navigationtest

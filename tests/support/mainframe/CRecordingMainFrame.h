// CRecordingMainFrame: the program's main window as the views, tables and panes reach it in tests.
// It is the registered main window while it lives, answers the visible window, the folder chosen in the
// navigation pane (none while its uid is 0), the active view and section a test sets, and keeps what it is asked: the
// items to open and to make, the change notices (passed on to its support pane, as the program's main
// window does) and the support pane's reloads.
#pragma once

#include "items/CBaseObj.h"
#include "items/CEventObj.h"
#include "support/mainframe/CRecordingSupportBar.h"
#include "ui/extensions/IMainFrame.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

// One item the main window was asked to open in its editor.
struct OpenRequest {
    int kind = 0;
    int uid = 0;
    int folderUid = 0;
    BOOL occurrence = FALSE;
    COleDateTime instanceDate;
    BOOL readOnly = FALSE;
    COleDateTime eventStart; // of an event
};

class CRecordingMainFrame : public IMainFrame {
public:
    CFrameWndEx* window = nullptr;           // the visible main window (none unless a test gives one)
    CFolderInfo folder;                      // the navigation pane's choice (uid 0: none)
    ICanvasView* activeView = nullptr;       // the program's active view
    int activeSection = section::kCalendar;
    CRecordingSupportBar support;
    std::vector<OpenRequest> opened;
    std::vector<std::pair<int, int>> made;   // new items asked for: kind, folder uid
    int noticesHeard = 0;
    std::function<void()> onNotice;          // each change notice as it arrives (for an order of hearers)

    CRecordingMainFrame() { SetMainFrame(this); }
    ~CRecordingMainFrame() override
    {
        if (GetMainFrame() == this)
            SetMainFrame(nullptr);
    }
    CRecordingMainFrame(const CRecordingMainFrame&) = delete;
    CRecordingMainFrame& operator=(const CRecordingMainFrame&) = delete;

    CFrameWndEx* GetFrameWnd() override { return window; }
    ICanvasWnd* GetCanvas() override { return nullptr; }
    INavigationBar* GetNavigationBar() override { return nullptr; }
    ISectionsBar* GetSectionsBar() override { return nullptr; }
    ISupportBarManager* GetSupportBarManager() override { return &support; }
    IDetailsBar* GetDetailsBar() override { return nullptr; }
    ICanvasView* GetActiveView() override { return activeView; }
    int GetActiveSection() override { return activeSection; }
    void ActivateSection(int, BOOL, CChangeActiveSectionParams*) override {}
    BOOL OpenFolder(int, BOOL, CChangeActiveSectionParams*) override { return FALSE; }
    void ReloadFromNavigation(int, CChangeActiveSectionParams*) override {}
    void ReloadAfterFolderChange(int) override {}
    void UpdateNavigationPane(BOOL, int) override {}
    const CFolderInfo* GetSelectedFolder() override { return folder.m_uid != 0 ? &folder : nullptr; }
    void GetActiveFolders(CArray<CFolderInfo>& folders) override
    {
        if (folder.m_uid != 0)
            folders.Add(folder);
    }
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
    void OnItemsChanged(CUpdateObjectsParams& notice) override
    {
        ++noticesHeard;
        if (onNotice)
            onNotice();
        support.OnItemsChanged(notice);
    }
    void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly) override
    {
        std::unique_ptr<CBaseObj> owned(item);
        OpenRequest request;
        request.kind = item->GetKind();
        request.uid = item->GetUid();
        request.folderUid = item->GetFolderUid();
        request.occurrence = occurrence;
        request.instanceDate = instanceDate;
        request.readOnly = readOnly;
        if (const CEventObj* event = item->AsEvent())
            request.eventStart = event->GetStart();
        opened.push_back(request);
    }
    void NewItem(int kind, int folderUid, const NewItemPreparer&) override { made.emplace_back(kind, folderUid); }
};

} // namespace testsupport

// A main window for the calendar views' tests: it answers the folder chosen in the navigation pane and
// keeps what the views ask of it: the items they open (kind, uid, occurrence, instance date, read-only,
// start of a new event) and the date navigator's reload requests of its support pane.
#pragma once

#include "items/CBaseObj.h"
#include "items/CEventObj.h"
#include "items/views/CReloadDatePickerParams.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/ISupportBarManager.h"

#include <memory>
#include <vector>

namespace calendartest {

// Stands in for the program's main window and writes down what calendar views ask of it. Creating
// a RecordingMainFrame registers it as the main frame, after which views reach it and, through it,
// the support bar. OpenItem and ReloadDatePicker turn each call into a plain record and append it
// to a vector, oldest first, for the test to read afterwards. The other overrides do nothing or
// return a fixed neutral answer, except those that report the folder set by the test.
struct OpenRequest {
    int kind = 0;
    int uid = 0;
    int folderUid = 0;
    BOOL occurrence = FALSE;
    COleDateTime instanceDate;
    BOOL readOnly = FALSE;
    COleDateTime eventStart; // of an event
};

// The values are copied out of the request, so a record stays readable after the caller's
// parameter object is gone.
struct NavigatorRequest {
    COleDateTime date;
    int periodDays = 0;
    int dayCount = 0;
    int reloadDayData = 0;
    // Keeps only whether a transaction was passed, not the pointer, which could outlive the
    // transaction.
    bool inTransaction = false;
};

class RecordingSupportBar : public ISupportBarManager {
public:
    // Nothing here empties the list; a test that wants only the later requests has to clear it
    // itself.
    std::vector<NavigatorRequest> requests;

    BOOL Create(CFrameWndEx*) override { return TRUE; }
    BOOL Exists() const override { return TRUE; }
    BOOL IsPaneVisible() const override { return TRUE; }
    int GetPaneWidth() const override { return 0; }
    // The out parameter is filled even though there is no pane, so the caller never reads an unset
    // size.
    void GetMinSize(CSize& size) const override { size = CSize(0, 0); }
    void GetPaneRect(CRect& rect) const override { rect.SetRect(0, 0, 0, 0); }
    void RecalcLayout(BOOL, BOOL, BOOL) override {}
    void ShrinkBy(int) override {}
    void OnMainWndSize() override {}
    void SetDefaultLayout() override {}
    void SaveState() override {}
    void LoadState(const RECT&) override {}
    void Reload(BOOL, CDbManager*, int) override {}
    void RedrawBars() override {}
    void OnSysColorChange() override {}
    BOOL IsPartShown(int) const override { return TRUE; }
    void ShowPart(int, BOOL) override {}
    int GetPartMinHeight(int) const override { return 0; }
    CWnd* GetPartWnd(int) override { return nullptr; }
    void ReloadDatePicker(const CReloadDatePickerParams& request) override
    {
        requests.push_back(NavigatorRequest{request.m_date, request.m_periodDays, request.m_dayCount,
                                            request.m_reloadDayData, request.m_transaction != nullptr});
    }
};

class RecordingMainFrame : public IMainFrame {
public:
    CFolderInfo folder; // the navigation pane's choice (uid 0: none)
    RecordingSupportBar support;
    std::vector<OpenRequest> opened;

    // The registration is global, so there should be one such frame at a time. It must be alive
    // whenever a view looks for the main frame; the destructor sets the pointer back to null.
    RecordingMainFrame() { SetMainFrame(this); }
    ~RecordingMainFrame() override { SetMainFrame(nullptr); }

    CFrameWndEx* GetFrameWnd() override { return nullptr; }
    ICanvasWnd* GetCanvas() override { return nullptr; }
    INavigationBar* GetNavigationBar() override { return nullptr; }
    ISectionsBar* GetSectionsBar() override { return nullptr; }
    ISupportBarManager* GetSupportBarManager() override { return &support; }
    IDetailsBar* GetDetailsBar() override { return nullptr; }
    ICanvasView* GetActiveView() override { return nullptr; }
    int GetActiveSection() override { return section::kCalendar; }
    void ActivateSection(int, BOOL, CChangeActiveSectionParams*) override {}
    BOOL OpenFolder(int, BOOL, CChangeActiveSectionParams*) override { return FALSE; }
    void ReloadFromNavigation(int, CChangeActiveSectionParams*) override {}
    void ReloadAfterFolderChange(int) override {}
    void UpdateNavigationPane(BOOL, int) override {}
    // Returns the address of the member itself: a later change to folder is seen through it, and
    // it is valid only as long as this frame.
    const CFolderInfo* GetSelectedFolder() override { return folder.m_uid != 0 ? &folder : nullptr; }
    void GetActiveFolders(CArray<CFolderInfo>& folders) override
    {
        // Appends to the caller's array without emptying it, and adds nothing when uid is 0.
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
    void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly) override
    {
        // Takes over the item and deletes it on return, so callers must pass a heap object, not
        // null, and must not use it afterwards. That is why the record copies plain values.
        std::unique_ptr<CBaseObj> owned(item);
        OpenRequest request;
        request.kind = item->GetKind();
        request.uid = item->GetUid();
        request.folderUid = item->GetFolderUid();
        request.occurrence = occurrence;
        request.instanceDate = instanceDate;
        request.readOnly = readOnly;
        // Other kinds leave eventStart at its default value.
        if (const CEventObj* event = item->AsEvent())
            request.eventStart = event->GetStart();
        opened.push_back(request);
    }
};

} // namespace calendartest

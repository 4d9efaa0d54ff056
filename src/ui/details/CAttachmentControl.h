// CAttachmentControl: the attachments page of every item editor: a tool bar (open, save as, insert as
// link, insert as attachment, delete, view) over a list of the item's attachments (or one
// occurrence's). It works on a copy of the item's list and changes only the records' pending
// operations; the editor takes the list back when it saves. Files come in through the open dialog,
// drops and the clipboard's file lists. Opening a stored attachment writes a private temporary copy,
// hands it to the desktop's program for its type and, from a writable editor, registers it with the
// item manager's list of opened copies, which offers a changed copy to be stored back.
// Every message is a warning owned by the editor window.
#pragma once

#include "controls/CListCtrl.h"
#include "framework/Accelerators.h"
#include "draw/ImageLists.h"
#include "framework/CWnd.h"
#include "items/CAttachmentContainer.h"
#include "platform/dates/COleDateTime.h"
#include "ui/controls/CCustomListCtrl.h"
#include "ui/details/LibraryExport.h"
#include "ui/editors/IEditorPageLists.h"
#include "ui/details/CAttachmentToolBar.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CAttachmentInfoOpenFile;
class CItemObjMan;

class QRVN_UIDETAILS_EXPORT CAttachmentControl : public CWnd, public IEditorAttachmentsList {
public:
    static constexpr UINT kListId = 731;
    static constexpr UINT kToolBarId = 730;
    static constexpr UINT kMenuId = 367;
    // The keys' resource number, 31000 (the same number as a command of the editors, written apart).
    static constexpr UINT kAcceleratorsId = 0x7918;
    // The list's view codes (the list-view styles), as "Items"/"AV" keeps them.
    enum ViewMode { kViewIcons = 0, kViewDetails = 1, kViewSmallIcons = 2, kViewList = 3 };

    CAttachmentControl();
    ~CAttachmentControl() override;

    // IEditorAttachmentsList
    using CWnd::Create;
    BOOL Create(CWnd* page, const RECT& rect, UINT id) override;
    CWnd* GetWindow() override { return this; }
    BOOL HasListFocus(HWND focus) override;
    void SetReadOnly(BOOL readOnly) override { m_readOnly = readOnly; UpdateButtons(); }
    void SetOccurrence(BOOL isOccurrence, const COleDateTime& occurrenceDate) override;
    void SetOwner(int uid, int kind) override;
    int GetRowCount() override;
    BOOL IsModified() override { return m_modified; }
    void SetModified(BOOL modified) override { m_modified = modified; }
    void SetRowsChangedHandler(std::function<void()> handler) override { m_rowsChanged = std::move(handler); }
    void ApplyColors(const ControlColorSet* colors, COLORREF background) override;
    void SetAttachments(const CAttachmentContainer& records) override;
    const CAttachmentContainer& GetAttachments() const override { return m_records; }
    void FillRows() override;
    // Files dropped on the editor's window: stored as copies (within the size limit), no question.
    int AddFiles(const std::vector<CString>& paths) override;
    void UpdateAfterSaveBack(const CAttachmentInfo& record, int previousUid) override;

    // The commands, as the tool bar, the menus and the keys reach them.
    void OpenSelected();
    void OpenRow(int row);
    void SaveSelectedAs();
    // The open dialog, then the files chosen as copies or as links.
    void InsertFromDialog(bool asLinks);
    // The files as new entries (copies or links): what the dialog, drops and pastes share. dropped:
    // folders are skipped silently and links too must be within the size limit. Shows the warnings
    // and returns the number of rows added.
    int InsertPaths(const std::vector<CString>& paths, bool asLinks, bool dropped);
    // Dropped or pasted files: asks whether they go in as links or as copies, then inserts them.
    void DropFiles(const std::vector<CString>& paths);
    void PasteFiles();
    void DeleteSelected();
    // The files of the selected entries dragged out to another program: a private copy of each stored
    // attachment (not watched), the file of each link or unsaved entry. The paths offered; empty when
    // nothing could be dragged.
    std::vector<CString> DragSelectedOut();
    void SetViewMode(int view);
    int GetViewMode() const { return m_view; }
    // Whether a command of the control can run now (its tool-bar button and menu item are enabled).
    bool IsCommandEnabled(UINT id) const;

    CCustomListCtrl& GetList() { return m_list; }
    CVLMFCToolBar& GetToolBar() { return m_toolBar; }
    // The row's texts: name, Modified and Size (empty for a hidden entry).
    static void RowTexts(const CAttachmentInfo& entry, CString& name, CString& modified, CString& size);

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    bool OnCommandId(UINT id);
    void OnCreateChildren();
    void LayoutChildren(int cx, int cy);
    void AddRow(int index);
    void RowsChanged();
    void UpdateButtons();
    void ShowContextMenu(POINT screen);
    void FitMenu(HMENU menu) const;
    std::vector<int> SelectedRows() const;
    HWND MessageOwner() const;
    void Warn(const CString& text) const;
    // Opening one entry (the steps of OpenRow).
    void OpenStoredCopy(const CAttachmentInfo& entry);
    bool MakeAndOpenCopy(const CAttachmentInfo& entry);
    // Writes a private copy of the stored attachment; its path, empty on failure (logged).
    CString WriteCopy(const CAttachmentInfo& entry);
    void OpenLink(const CAttachmentInfo& entry);
    CItemObjMan* ItemManager() const;

    // The image of the file type of the name in both image lists (added on first use).
    int IconIndexFor(const CString& fileName);

    CAttachmentToolBar m_toolBar;
    // Whether the tool bar draws the theme's background (the page hands the theme's colours on).
    BOOL m_themedToolBar = FALSE;
    CCustomListCtrl m_list;
    HIMAGELIST m_smallIcons = nullptr;
    HIMAGELIST m_largeIcons = nullptr;
    std::map<std::u16string, int> m_iconIndexes; // icon name -> image
    // The colour the type icons are drawn in: the list's text colour (CLR_INVALID: the system's).
    COLORREF m_iconColor = CLR_INVALID;
    HACCEL m_accelerators = nullptr;
    CAttachmentContainer m_records;
    BOOL m_readOnly = FALSE;
    BOOL m_modified = FALSE;
    int m_ownerUid = 0;
    int m_ownerKind = 0;
    BOOL m_isOccurrence = FALSE;
    COleDateTime m_occurrenceDate;
    int m_view = kViewDetails;
    std::function<void()> m_rowsChanged;
};

// Installs the details controls as the lists of the editors' attachments page.
QRVN_UIDETAILS_EXPORT void InstallDetailsPageLists();

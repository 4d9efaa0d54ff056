// CBaseEditWnd: the frame every item editor stands on. It owns its copy of the item, keeps one editor
// per item (a second open brings the first to the front), titles itself after the item, asks before it
// closes and closes only when the changes were stored or given up, and keeps its placement per item
// kind under "Window"/"Item%d". The event, task, contact and note editors supply the pages, the
// ribbon and the save through the virtual operations.
#pragma once

#include "featurepack/CFrameWndEx.h"
#include "draw/CGdiObject.h"
#include "platform/dates/COleDateTime.h"
#include "ui/editors/EditorSaveQuestion.h"
#include "ui/editors/LibraryExport.h"
#include "ui/editors/RibbonImageSizes.h"
#include "ui/richedit/CRichEditContainer.h"

#include <functional>
#include <memory>
#include <vector>

class CBaseEditDialogBar;
class CAttachmentInfo;
class CAttachmentInfoOpenFile;
class CBaseObj;
class CCmdUI;
class CCommonAttachmentsDialogBar;
class CCommonLinkedItemsDialogBar;
class CMFCRibbonCategory;
class CNewObjContainer;
class CSpellChecker;
class CVLMFCRibbonApplicationButton;
class CVLMFCRibbonBar;
class CVLMFCRibbonButtonToggleState;

// What the opener hands an editor: the holder of the item copy (the editor takes the item out), which
// occurrence of a series it edits, and whether nothing may be changed.
struct QRVN_UIEDITORS_EXPORT CEditItemRequest {
    CNewObjContainer* holder = nullptr;
    COleDateTime occurrenceDate;
    BOOL isOccurrence = FALSE;
    BOOL readOnly = FALSE;
};

class QRVN_UIEDITORS_EXPORT CBaseEditWnd : public CFrameWndEx {
public:
    // The spelling dialog, run modally over the fields (the spell checker's lock held); the spelling
    // library's dialog installs itself here.
    using SpellingDialogRunner = std::function<void(CSpellChecker& checker, const std::vector<CRichEdit20Ctrl*>& fields, CWnd& frame)>;
    static void SetSpellingDialogRunner(SpellingDialogRunner runner);
    // The ids the frame's pages and notes carry.
    static constexpr UINT kFirstPageId = 59648;
    static constexpr UINT kNotesContainerId = 1041;
    static constexpr UINT kRibbonBarId = 59398;

    CBaseEditWnd();
    ~CBaseEditWnd() override;

    // Takes the request's item and creates the top-level window. False (nothing taken) without an item.
    BOOL CreateForItem(CEditItemRequest& request);
    // The open editor of this stored item (for an occurrence, of that occurrence), or null; a new item
    // (id 0) never has one.
    static CBaseEditWnd* FindOpenItemWindow(int uid, BOOL isOccurrence, const COleDateTime& occurrenceDate);
    // Every editor open in the program, in the order they were opened.
    static std::vector<CBaseEditWnd*> GetOpenEditors();
    // Restores the editor when minimized and brings its last active pop-up to the front.
    void BringToFront();
    // Whether the editor may close (see EditorMayClose).
    BOOL QuerySaveChanges();

    CBaseObj* GetItem() const { return m_item.get(); }
    BOOL IsReadOnly() const { return m_readOnly; }
    BOOL IsOccurrence() const { return m_isOccurrence; }
    BOOL IsDeletedItem() const;

    virtual void SetDefaultFocus();
    // Writes the placement to "Window"/"Item<kind>" (44 bytes); nothing under the session-change marker.
    virtual void SaveWindowState();
    // Applies the stored placement when it is 44 bytes and on a monitor (minimized reopens normal, or
    // maximized when it was to restore so), then shows and activates the window.
    virtual void RestoreWindowState();
    // RestoreWindowState for an editor whose first size shows its general page whole under the ribbon:
    // the smallest size follows the page, and a page that the ribbon's settled rows push below the client
    // area makes the first window taller.
    void RestoreWindowStateShowingPage(CWnd& page, SIZE pageSize);
    // Where an editor with no stored placement opens: centred on the shown main window (else on the screen's
    // work area), a caption's step down and right for each other editor open, kept on the monitor.
    static POINT FirstOpenOrigin(SIZE size, int othersOpen);
    virtual BOOL IsModified() { return FALSE; }
    virtual void ResetModified() {}
    // The derived editors validate and store the item; the base stores nothing.
    virtual EditorSaveOutcome SaveItem() { return EditorSaveOutcome::Failed; }
    virtual void UpdateTitle();
    // The item's name for the caption: the stored one, or as an editor's title field holds it while typed.
    virtual CString TitleAsTyped() const;
    // Whether this editor edits the item (for events: also the same occurrence).
    virtual BOOL EditsItem(int uid, BOOL isOccurrence, const COleDateTime& occurrenceDate) const;

    // ---- Pages, ribbon and the commands every editor shares ----

    // Shows one page (with the notes editor below it, or without): the page shown before gives up the
    // focus first; the new page takes it.
    void ShowPage(CBaseEditDialogBar* page, BOOL withNotes);
    CBaseEditDialogBar* GetCurrentPage() const { return m_currentPage; }
    CBaseEditDialogBar* GetGeneralPage() const { return m_generalPage; }
    CCommonAttachmentsDialogBar* GetAttachmentsPage() const { return m_attachmentsPage.get(); }
    CRichEditContainer& GetNotesContainer() { return m_notes; }
    CVLMFCRibbonBar* GetRibbonBar() const { return m_ribbon.get(); }
    // Hides the ribbon and keeps the placement (all editors closed without asking).
    void PrepareClose();
    // The stored item was deleted elsewhere: the changes are dropped and the editor closes.
    virtual void OnItemDeletedOutside(int operation, CBaseObj* item);
    // The folder list changed: the page's folder box keeps its folder while it exists; when the folder
    // (or the stored item's own folder) is gone or deleted while the item is not, a stored item's
    // editor drops its changes and closes, a new item's box loses its selection.
    virtual void OnFoldersChanged();
    // Files dropped on the editor (its notes) go to the attachments list, and the user is told.
    void OnFilesDropped(const std::vector<CString>& paths);
    // An opened copy of one of the item's attachments was stored back: the entry that had the previous
    // id takes the record's id, size, time and modifier, in the item and on the attachments page; an
    // item that held the stored stamp from before the save-back takes the new one (its own next save is
    // no change made elsewhere, while a change another user made before stays one).
    void OnAttachmentSavedBack(const CAttachmentInfoOpenFile& record);
    // The paths of a drop handle (WM_DROPFILES' wParam); the handle stays its sender's.
    static std::vector<CString> DroppedFilePaths(WPARAM drop);
    // The icon resource of the kind's editor.
    virtual UINT GetFrameResourceId() { return 201; }
    virtual void SaveItemAs() {}
    virtual void PrintItem() {}
    // Hands the editor's print copy (its edits included) to the program's print entry; a job not taken is logged.
    void HandToPrint(int kind, CBaseObj& copy);
    // Flips the locked flag of the editor's copy; the next save stores it.
    virtual void ToggleLock();
    virtual void UpdateLockCommand(CCmdUI* cmdUI);
    virtual void SetModified();
    virtual void ApplyColors();
    // The delete question of events and tasks (occurrence, series, following); TRUE goes on.
    virtual BOOL ConfirmDelete(BOOL permanentConfirmed, BOOL& occurrenceOnly, BOOL& andFollowing);
    // Every editor builds its ribbon here (the base has none: FALSE fails the editor).
    virtual BOOL CreateRibbon() { return FALSE; }
    virtual void UpdateRibbonImages(const RibbonImageSizes& sizes);
    // Why CreateForItem failed when the item's own data could not fill a page (an occurrence whose
    // stored exception is gone): the opener reports this code; S_OK for any other failure.
    HRESULT GetItemLoadError() const { return m_itemLoadError; }
    BOOL IsChangedElsewhere() const { return m_changedElsewhere; }
    void SetChangedElsewhere(BOOL changed) { m_changedElsewhere = changed; }

    // The ribbon's building blocks (the derived CreateRibbon calls them in this order: the bar, its
    // categories, the quick access tool bar, the images, its panels, last the format panels).
    BOOL CreateRibbonBar(RibbonImageSizes& sizes);
    void AddFormatPanels(const RibbonImageSizes& sizes, CMFCRibbonCategory* category);
    void AddQuickAccessToolbar(const RibbonImageSizes& sizes);
    void LoadFormatPanelImages(const RibbonImageSizes& sizes, CMFCRibbonCategory* category);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void RecalcLayout() override;

protected:
    int OnCreate(CREATESTRUCTW* create);
    // A page could not load the item's data: logged, kept for the opener, and WM_CREATE's -1.
    int FailItemLoad(const char16_t* what);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDelete();
    void OnUpdateDelete(CCmdUI* cmdUI);
    void OnSaveAs() { SaveItemAs(); }
    void OnPrint() { PrintItem(); }
    void OnLock() { ToggleLock(); }
    void OnUpdateLock(CCmdUI* cmdUI) { UpdateLockCommand(cmdUI); }
    void OnAttachmentsPage();
    void OnLinkedItemsPage();
    void OnUpdateAttachmentsPage(CCmdUI* cmdUI);
    void OnUpdateLinkedItemsPage(CCmdUI* cmdUI);
    void OnCollapseRibbon();
    void OnAdvancedSearch();
    void OnWordWrapChanged();
    void OnUpdateCheckSpelling(CCmdUI* cmdUI);
    void OnCheckSpelling();
    // Download Dictionaries: the download dialog over the editor.
    void OnDownloadDictionaries();
    void OnSelectDictionary(UINT id);
    // Shows a page without the notes editor (Attachments and Linked Items).
    void ShowPageAlone(CBaseEditDialogBar* page);
    BOOL IsEditingDisabled() const;
    // Deletes the stored item through the item manager, announces it and reports a refusal.
    void DeleteStoredItem(BOOL permanent, BOOL occurrenceOnly, BOOL andFollowing);
    void PostNcDestroy() override;
    // The end of the session: an editor holding changes refuses every end (a logoff, a shutdown or a
    // restart alike), so that nothing is dropped unasked; an unchanged one lets it go.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    void OnCloseCommand() { OnClose(); }
    void OnSave();
    void OnSaveAndClose();
    void OnUpdateSave(CCmdUI* cmdUI);
    // The ribbon is hidden and the placement kept before the window goes.
    void CloseWithoutQuestion();

    std::unique_ptr<CBaseObj> m_item;
    COleDateTime m_occurrenceDate;
    BOOL m_isOccurrence = FALSE;
    BOOL m_readOnly = FALSE;
    RECT m_normalRect{0, 0, 0, 0}; // the window's rectangle when last neither minimized nor maximized
    bool m_restoreMaximized = false;

    std::unique_ptr<CVLMFCRibbonBar> m_ribbon;
    std::unique_ptr<CVLMFCRibbonApplicationButton> m_appButton;
    CVLMFCRibbonButtonToggleState* m_collapseToggle = nullptr; // the ribbon's
    CBrush m_backgroundBrush; // has a handle only while the theme colours windows ("OEW")
    CBaseEditDialogBar* m_currentPage = nullptr;
    CBaseEditDialogBar* m_generalPage = nullptr;
    CRichEditContainer m_notes;
    std::unique_ptr<CCommonAttachmentsDialogBar> m_attachmentsPage;
    std::unique_ptr<CCommonLinkedItemsDialogBar> m_linkedItemsPage;
    BOOL m_changedElsewhere = FALSE;
    HRESULT m_itemLoadError = S_OK;
    int m_minWidth = 0;
    int m_minHeight = 0;

    DECLARE_MESSAGE_MAP()
};

// The text of an editor's title field as typed (line breaks shown as two blanks), or the stored name while
// the field does not exist.
QRVN_UIEDITORS_EXPORT CString TitleOfField(CRichEdit20Ctrl& field, const CString& stored);

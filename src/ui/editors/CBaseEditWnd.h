// CBaseEditWnd: the frame every item editor stands on. It owns its copy of the item, keeps one editor
// per item (a second open brings the first to the front), titles itself after the item, asks before it
// closes and closes only when the changes were stored or given up, and keeps its placement per item
// kind under "Window"/"Item%d". The event, task, contact and note editors supply the pages, the
// ribbon and the save through the virtual operations.
#pragma once

#include "framework/CFrameWnd.h"
#include "platform/dates/COleDateTime.h"
#include "ui/editors/EditorSaveQuestion.h"
#include "ui/editors/LibraryExport.h"

#include <memory>

class CBaseObj;
class CCmdUI;
class CNewObjContainer;

// What the opener hands an editor: the holder of the item copy (the editor takes the item out), which
// occurrence of a series it edits, and whether nothing may be changed.
struct QRVN_UIEDITORS_EXPORT CEditItemRequest {
    CNewObjContainer* holder = nullptr;
    COleDateTime occurrenceDate;
    BOOL isOccurrence = FALSE;
    BOOL readOnly = FALSE;
};

class QRVN_UIEDITORS_EXPORT CBaseEditWnd : public CFrameWnd {
public:
    static constexpr UINT kCloseCommand = 34722;
    static constexpr UINT kSaveCommand = 34964;
    static constexpr UINT kQuickSaveCommand = 34967;
    static constexpr UINT kSaveAndCloseCommand = 34969;

    CBaseEditWnd();
    ~CBaseEditWnd() override;

    // Takes the request's item and creates the top-level window. False (nothing taken) without an item.
    BOOL CreateForItem(CEditItemRequest& request);
    // The open editor of this stored item (for an occurrence, of that occurrence), or null; a new item
    // (id 0) never has one.
    static CBaseEditWnd* FindOpenItemWindow(int uid, BOOL isOccurrence, const COleDateTime& occurrenceDate);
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
    virtual BOOL IsModified() { return FALSE; }
    virtual void ResetModified() {}
    // The derived editors validate and store the item; the base stores nothing.
    virtual EditorSaveOutcome SaveItem() { return EditorSaveOutcome::Failed; }
    virtual void UpdateTitle();
    // Whether this editor edits the item (for events: also the same occurrence).
    virtual BOOL EditsItem(int uid, BOOL isOccurrence, const COleDateTime& occurrenceDate) const;

protected:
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

    DECLARE_MESSAGE_MAP()
};

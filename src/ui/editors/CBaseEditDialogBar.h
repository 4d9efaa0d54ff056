// CBaseEditDialogBar: a page of an item editor (the general page of each kind, the attachments and the
// linked-items pages). A page is a dialog bar over a template, a child of the editor frame, of which
// the frame shows one at a time. The frame asks its pages, through the operations here, to load the
// item, to take and give up the focus, where their tab order starts and ends, whether a key closes
// the editor, and whether they hold changes; the pages never call the frame's save or close.
#pragma once

#include <initializer_list>

#include "framework/CDialogBar.h"
#include "platform/dates/COleDateTime.h"
#include "ui/editors/LibraryExport.h"

class CBaseObj;
class CCustomComboBoxFoldersCtrl;
class CMFCRibbonBar;
class CRichEdit20Ctrl;
struct ControlColorSet;
struct ENLINK;

class QRVN_UIEDITORS_EXPORT CBaseEditDialogBar : public CDialogBar {
    DECLARE_DYNAMIC(CBaseEditDialogBar)
public:
    // The control id of the ribbon bar; a page never treats a key sent to it as its own.
    static constexpr int kRibbonBarId = 59398;

    CBaseEditDialogBar() = default;
    ~CBaseEditDialogBar() override = default;

    // Prepares the page's controls once its window exists; FALSE fails the editor.
    virtual BOOL CreatePage() = 0;
    // Fills the page from the item; reload is TRUE when the editor reloads after a save. FALSE when
    // the item cannot be shown (the editor is not created).
    virtual BOOL LoadFromItem(BOOL readOnly, BOOL reload, CBaseObj* item, BOOL isOccurrence,
                              const COleDateTime& occurrenceDate) = 0;
    virtual BOOL SetInitialFocus();
    // Lets the focused control of the page finish its input (a kill-focus commits it) while the focus
    // ends where it was. Always TRUE.
    virtual BOOL ReleaseFocus();
    virtual int GetFirstControlId() = 0;
    // Tab and Shift+Tab walk the page's fields (Shift+Tab from the first goes on to the frame).
    BOOL PreTranslateMessage(MSG* msg) override;
    // The tab stop before the first control, wrapping round (the frame's Shift+Tab from the notes goes
    // there).
    virtual int GetFirstTabStop();
    virtual int GetDefaultControlId() = 0;
    virtual CWnd* GetFirstTabStopWnd();
    // Whether Esc or Alt+F4 in the control may close the editor (not while it keeps the key itself).
    virtual BOOL IsKeyForControl(HWND control) = 0;
    virtual BOOL OnEditNotify(int operation, CBaseObj* item) { return FALSE; }
    virtual void SetEditWnd(HBRUSH brush) { m_hBackgroundBrush = brush; }
    virtual void ResetModified();
    virtual BOOL IsModified();
    // The page's field that the spelling commands check first, or null.
    virtual CRichEdit20Ctrl* GetNotesEditor() { return nullptr; }
    // The page's folder box, when it has one (the frame checks it after the folder list changed).
    virtual CCustomComboBoxFoldersCtrl* GetFolderCombo() { return nullptr; }

    void SetModified(BOOL modified = TRUE) { m_modified = modified; }
    BOOL IsReadOnly() const { return m_readOnly; }
    BOOL IsContentLocked() const { return m_contentLocked; }
    HWND GetFocusControl() const { return m_focusControl; }
    void SetFocusControl(HWND control) { m_focusControl = control; }
    HBRUSH GetBackgroundBrush() const { return m_hBackgroundBrush; }
    void SetRibbonBar(CMFCRibbonBar* ribbon) { m_ribbon = ribbon; }
    CMFCRibbonBar* GetRibbonBar() const { return m_ribbon; }
    BOOL IsSecondChangeSet() const { return m_secondChange; }

    // Moves the focus to the control only while the page is visible (validation points at a field).
    void FocusControlIfVisible(CWnd* control);
    // Colours a rich-text field of the page: the read-only colours on a read-only or locked page, the
    // theme's field colours with a page brush, else the system's.
    void ApplyFieldColors(CRichEdit20Ctrl& control);
    // The visual manager's colour set for the page's themed controls under the same condition as the
    // field colours (a page brush, the flat theme colouring windows and controls); null for the
    // system's look.
    const ControlColorSet* ThemedControlColors() const;
    // The page's background as drawn: the theme's with a page brush, else the system's face.
    COLORREF PageBackgroundColor() const;
    // A link in the title field opens only on a click whose button went down and up without a move in
    // between; a double click is ignored (result 1).
    LRESULT OnTitleLink(const ENLINK& link, CWnd* sender);

    // The page's notes placeholder and the editor's notes editor over it (the frame's control 1041, a
    // sibling of the page): the shared layout of the event and task pages.
    static constexpr int kNotesPlaceholderId = 1042, kFrameNotesId = 1041;
    // The notes editor laid over the placeholder.
    void PlaceNotes();
    // The rich-text control of the frame's notes editor; null before it exists.
    CRichEdit20Ctrl* FrameNotes() const;

protected:
    // Tab and Shift+Tab from a field of the page: the focus to the next (previous) field, as in a dialog.
    // False where the key is not the page's: a control that takes Tab itself, and Shift+Tab from the
    // first field (the frame's, back into the notes).
    bool MoveFocusByTab(HWND from, bool back, MSG* msg);
    // Moves the controls down by dy (up when negative), and the placeholder's top edge with them.
    void MoveControls(const int* ids, size_t count, int dy);
    // The page never lays out below its template's size; growing stretches the controls to the right
    // and the notes placeholder right and down.
    void StretchWithPage(int cx, int cy, std::initializer_list<int> stretched);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The page's colours for a static (or read-only edit) control; null for the default handling.
    HBRUSH PageControlColor(HDC dc, HWND control, UINT message);

    BOOL m_readOnly = FALSE;
    BOOL m_contentLocked = FALSE;
    BOOL m_modified = FALSE;
    HWND m_focusControl = nullptr;
    BOOL m_secondChange = FALSE;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    int m_templateWidth = 0;
    int m_templateHeight = 0;
    HBRUSH m_hBackgroundBrush = nullptr; // not owned
    CMFCRibbonBar* m_ribbon = nullptr;   // not owned
    bool m_linkPressed = false;
};

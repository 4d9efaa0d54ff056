// CDetailsBaseDlgBar: the base of the read-only details dialogs that the preview pane hosts (one per
// item kind and pane side). The host drives a dialog in a fixed order: SetLayout (which template),
// the window's creation from the template, InitDetails once, then any number of ShowItem calls, each
// of which replaces everything shown; a dialog never changes or reloads an item by itself.
// The base owns the notes editor (a read-only rich-text editor laid over the hidden placeholder
// 1042), the caption line 1258 with the creation and modification times, the colours that follow
// the flat theme, the shared word-wrap setting of the notes ("Preview"/"REW"), link clicks, and the
// resizing by anchor tables that every subclass's layout uses (never below the first size shown).
#pragma once

#include "core/windowing/WindowHelpers.h"
#include "framework/CDialogBar.h"
#include "platform/dates/COleDateTime.h"
#include "ui/details/LibraryExport.h"
#include "ui/richedit/CRichEditContainer.h"

#include <cstdint>

class CBaseObj;
class CCategoryMan;
class CDbTreeFolderElem;
class CRichEdit20Ctrl;
struct ENLINK;

// One entry of a layout's anchor table: the control, which edges follow the size change (RCF_* bits:
// 1 top, 2 bottom, 4 left, 8 right by the change; 0x20 moved down by it) and the window-position
// flags of the move.
struct DetailsAnchor {
    UINT id;
    int32_t anchors;
    int32_t swpFlags;
};

// What the dialogs show beside the item: the category list and the folder tree of the open database
// (null shows the fields empty).
struct DetailsSources {
    const CCategoryMan* categories = nullptr;
    const CDbTreeFolderElem* folders = nullptr;
};

// The notes editor of a details dialog: the word-wrap switch of its menu reaches the dialog, which
// keeps the one setting of every details dialog.
class QRVN_UIDETAILS_EXPORT CDetailsNotesEditor : public CRichEditContainer {
protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class QRVN_UIDETAILS_EXPORT CDetailsBaseDlgBar : public CDialogBar {
    DECLARE_DYNAMIC(CDetailsBaseDlgBar)
public:
    static constexpr UINT kTitleId = 1040;
    static constexpr UINT kNotesEditorId = 1041;
    static constexpr UINT kNotesPlaceholderId = 1042;
    static constexpr UINT kCaptionId = 1258;
    static constexpr UINT kSeparatorTopId = 1125;
    static constexpr UINT kSeparatorBottomId = 1126;
    // The id every details dialog takes as a bar of its pane.
    static constexpr UINT kBarId = 59399;

    // The templates name the rich-text, edit, static and button classes, which exist once registered.
    CDetailsBaseDlgBar();
    ~CDetailsBaseDlgBar() override;

    // The template's side: narrow (1) for a pane at the right, wide (0) for one at the bottom. Resets
    // the laid-out and minimum sizes.
    virtual void SetLayout(int narrow);
    // One-time set-up after the window exists: the outside-main-window flag, the notes editor and its
    // wrapping, the colours. Subclasses bind their controls first.
    virtual void InitDetails();
    virtual void ApplyColors() = 0;
    // Fills the dialog from the item (an item of another kind changes nothing); the date and flag name
    // one occurrence of a recurring event.
    virtual void ShowItem(const CBaseObj* item, const COleDateTime& occurrenceDate, BOOL isOccurrence) = 0;

    void SetSources(const DetailsSources& sources) { m_sources = sources; }
    int GetNarrow() const { return m_narrow; }
    BOOL IsOutsideMainWindow() const { return m_outsideMain; }
    CSize GetMinimumSize() const { return m_minimum; }
    CSize GetLaidOutSize() const { return m_laidOut; }
    CRichEditContainer* GetNotesEditor() { return m_notes.GetSafeHwnd() ? &m_notes : nullptr; }
    CString GetCaptionText() const;
    // The control's window text ("" when the template has no such control).
    CString GetControlText(UINT id) const;

    // The shared resizing procedure: 0 × 0 is ignored; the first non-zero size becomes the minimum and
    // no size goes below it; the anchored controls follow the change in one batch; the notes editor
    // is laid over the placeholder. True when the size changed.
    bool ResizeDetails(int width, int height, const DetailsAnchor* anchors, int count);

    // The caption line of an item: " Created: %s  \tModified: %s".
    static CString FormatCaption(const CBaseObj& item);

protected:
    // Themed: the flat theme is active (outside the main window: also extended to other windows and
    // their backgrounds).
    BOOL IsThemed() const;
    // Whether the notes are recoloured to the theme's field colours.
    BOOL RecolorsNotes() const;
    // The theme's role colours, or the system's without the theme.
    COLORREF PaneBackground() const;
    COLORREF FieldBackground() const;
    COLORREF FieldText() const;
    COLORREF LabelText() const;
    COLORREF CaptionText() const;
    // Recreates the brush of the pane background (none unthemed).
    void UpdateBrush();
    // The colours of a title line (or a contact's text lines) and, when bordered, its border.
    void ColorTextLine(CRichEdit20Ctrl& line, BOOL border);
    // Pane background and label text on every read-only field of the list.
    void ColorFields(std::initializer_list<UINT> ids);
    // The separator swatches in the pane background.
    void ColorSeparators(std::initializer_list<UINT> ids);
    // The item's RTF notes into the editor, recoloured to the theme when it asks; an item kept with
    // plain notes only (no rich text) shows its plain text.
    void LoadNotes(const CStringA& rtf, const CString& plainText);
    void WriteCaption(const CBaseObj& item);
    // Lays the notes editor exactly over the placeholder.
    void PlaceNotesEditor();
    // The notes editor's and a control's rectangle in client coordinates.
    CRect GetControlRect(UINT id) const;
    void MoveControl(UINT id, const CRect& rect);
    void ShowControl(UINT id, BOOL show);
    // Link clicks of a title line or card: a press marks, a move clears, a release with the mark opens
    // the link; a double click is answered with 1.
    LRESULT OnLinkNotify(const ENLINK& link);
    // The subclass's WM_SIZE.
    virtual void OnDetailsSize(int width, int height) = 0;
    // Sets the default character format of a line to the preview face (bold and 1.5 times the size
    // for a title).
    void SetLineFont(CRichEdit20Ctrl& line, BOOL title);
    // The preview font setting ("Preview"/"Font", 8 points by default), its size in points.
    static int PreviewPoints();
    static CString PreviewFace();
    // The height of "Yy" in the dialog's own font (points 0), or in the preview face at the points.
    int MeasureTextHeight(int points, BOOL bold) const;
    // The growth of a title line in the preview face (bold, 1.5 times its size) over the dialog font.
    int TitleGrowth() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DetailsSources m_sources;
    CDetailsNotesEditor m_notes;
    HBRUSH m_brush = nullptr;

private:
    void CreateNotesEditor();
    void OnSaveWordWrap();
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT message);

    BOOL m_outsideMain = FALSE;
    int m_narrow = -1;
    CSize m_laidOut{0, 0};
    CSize m_minimum{0, 0};
    bool m_linkPressed = false;
};

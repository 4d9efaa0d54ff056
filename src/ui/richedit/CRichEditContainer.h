// CRichEditContainer: the editor of an item's formatted text. It holds the note control filling its
// client area and carries out the character and paragraph commands of the editor's ribbon and keys
// (bold, italic, underline, strike-out, super- and subscript on the selection or the word at the caret;
// alignment, indents, bullets and numbering; font sizes), the link commands and Find Next. The editor
// reads the control's modified flag and saves GetRtf; a read-only container (the details panes) has
// every formatting command disabled.
#pragma once

#include "framework/CWnd.h"
#include "framework/MessageMap.h"
#include "ui/richedit/CRichEditBaseCtrl.h"
#include "ui/richedit/LibraryExport.h"

#include <string>
#include <vector>

class CCmdUI;
class CFindReplaceDialog;
class CMFCRibbonBar;

class QRVN_UIRICHEDIT_EXPORT CRichEditContainer : public CWnd {
    DECLARE_DYNAMIC(CRichEditContainer)
public:
    static constexpr UINT kControlId = 744;
    // The find command (the framework's), the others are the rich edit's command table's.
    static constexpr UINT kFind = 57636;
    static constexpr int kMaxPoints = 1638;
    static constexpr UINT kFontName = 750, kFontSize = 751;

    CRichEditContainer() = default;
    ~CRichEditContainer() override;

    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);

    // The whole content as RTF.
    void GetRtf(std::string& out);
    void SetReadOnly(BOOL readOnly);
    BOOL IsReadOnly() const { return m_readOnly; }
    // The focus is in the container, its control or the find dialog.
    BOOL IsEditorFocused() const;
    // The formatting commands' state: enabled while the control is enabled, editable and focused.
    BOOL IsFormatCommandEnabled() const;
    // Checked: the selection all has the command's effect or alignment or numbering; -1 for commands
    // that are never checked.
    int IsFormatCommandChecked(UINT id);
    // Carries out a formatting command; FALSE when it is not one.
    BOOL RunFormatCommand(UINT id);

    // The editor's ribbon, where the font name and size boxes show the selection's font; null (the
    // details panes) leaves them alone.
    void SetRibbonBar(CMFCRibbonBar* ribbon) { m_ribbon = ribbon; }
    // The boxes show the selection's face and size (empty where it mixes them).
    void UpdateFormatControls();
    // The name box's face, and the size box's size, go to the selection (or the caret's word).
    void ApplyFontName();
    void ApplyFontSize();
    // Font Color and Text Highlight Color: the ribbon button's colour (its automatic choice, -1 or
    // 0xFF000000, the window's colours) on the selection or the caret's word.
    void ApplyColor(UINT id);

    // The size as typed into the size box: below 1 (or no number) answers the selection's size to show
    // again (0 when sizes mix) and changes nothing; above kMaxPoints takes kMaxPoints.
    int ApplyFontSizeText(const CString& text);
    void SetSelectionFontSize(int points);
    // The selection's size in points, 0 when it mixes sizes.
    int SelectionPoints();
    // The next size of the usual list above (below) the selection's; 0 when there is none.
    static int NextFontSize(int points, bool larger);

    // The column width in twips that shares the control's visible width (less a vertical scroll bar
    // and 9 pixels) among the columns.
    static int FitColumnWidth(int clientWidth, int scrollBarWidth, int dpi, int columns);
    // Insert Table and Insert or Edit Hyperlink: their dialogs, then the table or the link; a selection
    // that cannot become one link (a table, a picture, several links) only beeps.
    void InsertTableFromDialog();
    void EditHyperlinkFromDialog();

    // Searches from the selection and selects the match; after the first miss of a series it wraps once
    // around the end. Non-zero when found.
    BOOL FindNext(const CString& text, BOOL matchCase, BOOL wholeWord, BOOL down);
    // A new series of searches begins (the Find command).
    void BeginFindSeries() { m_firstSearch = 1; }
    // The Find command: the find dialog (find only) with the selected text (or the last one sought),
    // brought up again when it is open.
    void OpenFindDialog();
    CFindReplaceDialog* GetFindDialog() const { return m_findDialog; }

    // Insert Picture with the file chosen: a PNG or JPEG picture goes in at the selection as RTF picture
    // data at its size in pixels, a bitmap as PNG data; a GIF or TIFF picture (any, with the option "IIM"
    // set) as a static picture; a file that is no picture it reads gives "Unknown or invalid format.".
    BOOL InsertPictureFile(const CString& path);
    // Insert Picture: the open dialog for a picture file, then InsertPictureFile.
    void OnInsertPicture();
    // The RTF of an encoded PNG or JPEG picture of the size in pixels.
    static std::string BuildPictureRtf(const std::vector<unsigned char>& encoded, int width, int height, bool jpeg);

    // Remove Hyperlink: the link at the selection becomes its plain text; FALSE (and the warning sound)
    // when there is none.
    BOOL RemoveHyperlink();

    CRichEditBaseCtrl m_richEdit;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnFormatCommand(UINT id);
    void OnUpdateFormatCommand(CCmdUI* ui);
    void OnRemoveHyperlink();
    // The find dialog's requests: Find Next searches, a miss beeps and the next search starts a series;
    // its closing forgets it.
    LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
    void MoveFindDialogOffMatch(CWnd& dialog);
    LRESULT OnDestroyMessage(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnCreateMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFocusMessage(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void ToggleEffect(DWORD mask, DWORD effect);
    void Align(WORD alignment);
    void ToggleNumbering(bool bullets);
    // What the link notification does: a click opens, a press that became a drag does not.
    LRESULT OnLink(const struct ENLINK& link);

    int m_initialSearch = 0;
    int m_firstSearch = 0;
    int m_searchFound = 0;
    BOOL m_readOnly = FALSE;
    bool m_linkPressed = false;
    CFindReplaceDialog* m_findDialog = nullptr; // deletes itself when its window is gone
    CMFCRibbonBar* m_ribbon = nullptr;
};

// CCustomComboBoxFoldersCtrl: chooses the folder of an item in the editors and the search bar. It
// looks like a drop-down-list combo box whose single entry is the chosen folder, filled with the
// folder's colours (or, with the profile's "Common"/"EWABF" off, preceded by a small square of them),
// but it drops down a folder tree (CCustomComboTreeFolders) instead of a list: placed below the field,
// or above it near the bottom of the work area, at most half the work area high. Click, F4 and
// Alt+Down open it; the parent hears CBN_SELENDOK when a folder was chosen.
#pragma once

#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/CCustomComboTreeFolders.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CCustomComboBoxFoldersCtrl : public CCustomComboBox {
    DECLARE_DYNAMIC(CCustomComboBoxFoldersCtrl)
public:
    CCustomComboBoxFoldersCtrl() = default;
    ~CCustomComboBoxFoldersCtrl() override;

    using CCustomComboBox::Create;
    // Creates the picker (a drop-down list, owner-drawn, with strings) and sets it up as subclassing does.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The folders listed (see CCustomComboTreeFolders::SetFolderType), given to the tree as well.
    void SetFolderType(int folderType, BOOL allFolders, BOOL showReadOnly);

    // Shows the folder (name, path and colours); FALSE and no folder when the tree lacks it.
    BOOL SelectFolder(int uid);
    int GetFolder() const { return m_nFolder; }
    void ShowTree(BOOL show);
    BOOL IsDroppedDown() const override { return m_bDropped; }
    BOOL HasFocus() const override;
    void SetColors(const ControlColorSet* colors) override;
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    CCustomComboTreeFolders& GetTree() { return m_tree; }
    COLORREF GetFolderBackground() const { return m_background; }
    COLORREF GetFolderTextColor() const { return m_textColor; }
    BOOL IsColorField() const { return m_bColorField; }
    // Whether a folder tree is open anywhere: frame windows keep their caption active meanwhile.
    static BOOL IsAnyTreeOpen();

protected:
    void PreSubclassWindow() override;
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    LRESULT OnTreeClosed(WPARAM wParam, LPARAM lParam);
    void OnDestroy();
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetUp();
    // The folder's fields and field text from the element (null clears the choice).
    BOOL ShowFolder(int uid);
    void NeutralColors(COLORREF& background, COLORREF& text) const;

    int m_nFolder = 0;
    COLORREF m_background = COLORREF(-1);
    COLORREF m_textColor = COLORREF(-1);
    BOOL m_bDropped = FALSE;
    int m_nFolderType = 255;
    BOOL m_bAllFolders = FALSE;
    BOOL m_bShowReadOnly = FALSE;
    BOOL m_bColorField = TRUE;
    CCustomComboTreeFolders m_tree;
};

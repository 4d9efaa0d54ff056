// CFolderTreeCtrl: the folder tree outside the navigation pane (the folder dialogs, and the folder
// picker's drop-down through CCustomComboTreeFolders). It paints its own rows: expand triangles, for
// every folder below the top level a box in the folder's colours with the glyph of its folder type,
// and the name in normal or bold type. Its colours come from the custom combo boxes' colour set when
// the owner hands one over, else from the system; it draws its own one-pixel border and the drawn
// scroll bars when the visual manager asks for them. Users fill it themselves: each item's parameter
// points to a CFolderInfo (or a record beginning with one), of which the tree reads the uid and the
// folder type.
#pragma once

#include "controls/CTreeCtrl.h"
#include "controls/CustomDraw.h"
#include "draw/CGdiObject.h"
#include "framework/MessageMap.h"
#include "ui/controls/LibraryExport.h"

struct ControlColorSet;
class CFolderInfo;

class QRVN_UICONTROLS_EXPORT CFolderTreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(CFolderTreeCtrl)
public:
    CFolderTreeCtrl() = default;
    ~CFolderTreeCtrl() override;

    // The custom combo boxes' colour set (not owned; null: the system colours); the drawn scroll bars
    // follow the visual manager again.
    virtual void SetColorScheme(const ControlColorSet* scheme);
    const ControlColorSet* GetColorScheme() const { return m_pScheme; }
    // The width a drop-down needs: the widest item text's right edge over all items (0 for items
    // hidden under a collapsed parent) plus the margins and the glyph width. Kept until the items,
    // the font or the metrics change (a branch the user collapses keeps the wider width).
    int GetContentWidth() const;
    // Bold font, glyphs, row height, colour box and indent from the control's font and DPI; success.
    BOOL InitMetrics();

    // The item after this one depth first (its first child, else the next sibling of it or of its
    // nearest ancestor that has one), collapsed branches included; null after the last.
    HTREEITEM GetNextItemInOrder(HTREEITEM item) const;
    // The folder record of an item, or null.
    const CFolderInfo* GetItemFolder(HTREEITEM item) const;
    SIZE GetBoxSize() const { return m_boxSize; }

protected:
    void PreSubclassWindow() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnCreateMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroyMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnScrollChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    void OnCustomDraw(NMHDR* header, LRESULT* result);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

    // Installs or removes the drawn scroll bars as the visual manager wants them, then fills them.
    void SyncScrollBars();
    // The detaching of the image lists and drawn bars that destruction needs.
    void ReleaseResources();

private:
    void ComputeButtonMetrics();
    void PaintRow(const NMTVCUSTOMDRAW& draw);
    void PaintBorder(HDC windowDc);
    // The colour set the tree paints in: its own, else its themed dialog's (null: the system's).
    const ControlColorSet* Colors() const;
    COLORREF BackgroundColor() const;
    // A tree without a set of its own takes its dialog's colours as they are now.
    void FollowDialogColors();
    int Dpi() const;

    const ControlColorSet* m_pScheme = nullptr;
    CFont m_boldFont;
    SIZE m_expandedTriangle{0, 0};
    SIZE m_collapsedTriangle{0, 0};
    SIZE m_boxSize{0, 0};
    SIZE m_glyphSize{0, 0};
    int m_margins[3] = {4, 4, 4};
    int m_buttonAreaWidth = -1;
    POINT m_boxOffset{0, 0};
    mutable int m_contentWidth = -1; // -1: measure again
    HIMAGELIST m_glyphImages = nullptr;
    HIMAGELIST m_normalImages = nullptr;
};

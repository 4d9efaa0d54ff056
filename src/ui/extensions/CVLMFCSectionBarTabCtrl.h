// CVLMFCSectionBarTabCtrl: the content of the sections pane: the section pages (each wrapped in a pane
// adapter), the information box in a strip above them, and below them the place of the row of section
// buttons with its customize button. The order of the five sections is kept in the profile
// ("Sections"/"Order"). The row's buttons are laid out, named and answered here and shown by the row
// window CVLMFCSectionBarToolBar (control id 0xE830).
#pragma once

#include "draw/ImageLists.h"
#include "featurepack/CMFCBaseTabCtrl.h"
#include "ui/extensions/LibraryExport.h"

#include <memory>
#include <vector>

class CDockablePaneAdapter;
class CVLMFCSectionBarToolBar;

// Commands of the row: 0xF203 + n for the n-th section button; 0xF202 the customize command.
constexpr UINT kSectionButtonFirstCommand = 0xF203;
constexpr UINT kSectionsCustomizeCommand = 0xF202;
constexpr UINT kInfoBoxControlId = 0xE80C;

struct QRVN_UIEXTENSIONS_EXPORT SectionButton {
    UINT command;
    int tab;
    CString text; // the label and " (Ctrl+n)": its tooltip
};

struct QRVN_UIEXTENSIONS_EXPORT SectionRowLayout {
    std::vector<CRect> buttons; // empty for a button in the overflow menu
    CRect customize;
    int overflow = 0;           // the last buttons that did not fit
};

struct QRVN_UIEXTENSIONS_EXPORT SectionMenuItem {
    UINT command; // 0: a separator
    CString text;
};

class QRVN_UIEXTENSIONS_EXPORT CVLMFCSectionBarTabCtrl : public CMFCBaseTabCtrl {
    DECLARE_DYNAMIC(CVLMFCSectionBarTabCtrl)
public:
    CVLMFCSectionBarTabCtrl();
    ~CVLMFCSectionBarTabCtrl() override;

    using CMFCBaseTabCtrl::Create;
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    void AddSection(CWnd* page, LPCWSTR label, UINT image, BOOL hidden = FALSE);
    BOOL SetActiveTab(int tab) override;
    void RecalcLayout() override;
    BOOL IsTabDetachable(int tab) const override;
    // The section pictures (bitmap strip 822, 16 x 16 cells on magenta), scaled to the screen's DPI.
    void SetImages();
    // The row's buttons again from the sections in tab order.
    void RebuildToolBar();
    CVLMFCSectionBarToolBar* GetButtonRow() const { return m_row.get(); }
    // A copy of the tab's picture (null: none); the caller owns it.
    HICON GetSectionIcon(int tab) const;
    // Reads the stored order (falling back to the default for a broken one) and, unless told not to,
    // activates the section's tab (255: none).
    void RestoreTabOrder(BOOL noActivation, int section);

    // The section buttons, one per visible tab in tab order.
    std::vector<SectionButton> GetSectionButtons() const;
    // A section button was pressed: nothing for the active section (0), else its tab becomes active and
    // the frame is told (1).
    int OnSectionButton(int button);
    // The row laid out in a width: cells from the right, the customize button at the right edge, the
    // last buttons that do not fit left for the customize menu.
    SectionRowLayout LayOutSectionRow(int width) const;
    // The customize button's menu: the buttons that did not fit, a separator, the customize command.
    std::vector<SectionMenuItem> GetCustomizeMenu(int overflow) const;

    // After a change of the visual manager: the information box repaints in the new colours, the row
    // takes the manager's section colour and the customize button's glyphs turn white on a dark one.
    void UpdateColors();
    COLORREF GetButtonRowBackground() const { return m_clrRowBackground; }
    // The customize button's glyph colour: 0 black, 3 white.
    int GetCustomizeGlyphState() const { return m_nGlyphState; }

    SIZE GetSectionImageSize() const;
    const CRect& GetPageArea() const { return m_rectPages; }
    const CRect& GetTopStrip() const { return m_rectTopStrip; }
    const CRect& GetButtonRowRect() const { return m_rectRow; }
    CWnd* GetInfoBox() const { return m_pInfoBox; }
    int GetButtonRowHeight() const;

    BOOL m_bInfoBoxShown = TRUE;
    BOOL m_bButtonRowShown = TRUE;
    int m_nPageButtonTextHeight = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    int TextHeight() const;
    BOOL Uses2003Style() const;

    COLORREF RowBackground() const;

    CWnd* m_pInfoBox = nullptr;
    std::unique_ptr<CVLMFCSectionBarToolBar> m_row;
    HIMAGELIST m_hImages = nullptr;
    std::vector<std::unique_ptr<CDockablePaneAdapter>> m_adapters;
    CRect m_rectTopStrip, m_rectPages, m_rectRow;
    int m_nBorderSize = 0;
    COLORREF m_clrRowBackground = 0xFFFFFFFF;
    int m_nGlyphState = 0;
    bool m_bActivatedOnce = false;
};

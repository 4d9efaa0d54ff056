// CCustomButton: a push button that, given the visual manager's control colour set, draws itself in
// the custom-draw notification (the accent frame of 2 pixels while focused, hot and pressed faces);
// without a set it is the plain push button. It keeps the dialog's default-button role itself, so
// that its own drawing, not the window style, shows which button Enter presses.
#pragma once

#include "controls/CButton.h"
#include "controls/CustomDraw.h"
#include "draw/GdiText.h"
#include "framework/MessageMap.h"
#include "ui/controls/LibraryExport.h"

struct ControlColorSet;

class QRVN_UICONTROLS_EXPORT CCustomButton : public CButton {
    DECLARE_DYNAMIC(CCustomButton)
public:
    CCustomButton() = default;

    virtual void SetColors(const ControlColorSet* colors);
    // The drop-down part's menu is open (the button draws as active meanwhile).
    virtual BOOL IsMenuOpen() const { return FALSE; }
    // Stage CDDS_PREPAINT with a colour set: draws the button, *result CDRF_SKIPDEFAULT, returns 1.
    // Otherwise *result CDRF_DODEFAULT and 0.
    virtual LRESULT OnCustomDraw(NMCUSTOMDRAW* draw, LRESULT* result);
    void DrawItem(LPDRAWITEMSTRUCT) {}

    const ControlColorSet* GetColors() const { return m_pColors; }
    BOOL IsDefaultButton() const { return m_bDefaultButton; }

    BOOL m_bDefaultButton = FALSE;
    BOOL m_bDrawText = TRUE;
    UINT m_nTextAlign = DT_CENTER; // 0: left-aligned, one pixel in

protected:
    void PreSubclassWindow() override;
    UINT OnGetDlgCode();
    LRESULT OnKillFocusMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    void OnCustomDrawNotify(NMHDR* header, LRESULT* result);
    BOOL OnEraseBkgnd(CDC* dc);

    // The frame, fill and text colours of the item state (the state table of the themed buttons).
    struct Look {
        COLORREF frame, fill, text;
        bool active;
    };
    Look LookOf(UINT itemState) const;
    // Fills and frames the item rectangle, then deflates it by 2.
    void DrawFace(HDC dc, RECT& rect, const Look& look) const;
    // The caption flags of the item state (the alignment and whether mnemonics show).
    UINT CaptionFormat(UINT itemState) const;

    DECLARE_MESSAGE_MAP()

    const ControlColorSet* m_pColors = nullptr;
};

// CCustomButtonSplit: a push button with a drop-down part at its right edge (the reminder window's
// snooze button): a click on the caption part performs the button's command; a click on the
// drop-down part, or Down, opens a menu with "&Snooze Until...", which is greyed while a modal
// dialog of the program is open. It writes its caption itself (owners construct it with draw text 0).
#pragma once

#include "ui/controls/CCustomButton.h"
#include "ui/controls/LibraryExport.h"

constexpr UINT ID_SNOOZE_UNTIL = 35226;

class QRVN_UICONTROLS_EXPORT CCustomButtonSplit : public CCustomButton {
    DECLARE_DYNAMIC(CCustomButtonSplit)
public:
    CCustomButtonSplit() { m_bDrawText = FALSE; }

    virtual void ShowMenu();
    BOOL IsMenuOpen() const override { return m_bMenuOpen; }
    LRESULT OnCustomDraw(NMCUSTOMDRAW* draw, LRESULT* result) override;
    // The drop-down part's width in pixels: 0 until the first drawing fixes it.
    int GetSplitWidth() const { return m_nSplitWidth; }
    // The drop-down part of the client area (its rightmost pixels).
    RECT DropDownPart() const;

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    UINT OnGetDlgCode();
    void OnLButtonDblClk(UINT, CPoint) {}

    DECLARE_MESSAGE_MAP()

private:
    int SplitWidth();
    void DrawPlain(NMCUSTOMDRAW* draw, int split);

    int m_nSplitWidth = 0;
    BOOL m_bMenuOpen = FALSE;
};

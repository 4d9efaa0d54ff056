// CMFCRibbonColorButton: a ribbon split button that picks a colour: its command part runs the command
// with the colour it shows (a strip under its image), its arrow opens a colour bar of the palette,
// with an automatic button and an other-colours button when enabled. A colour chosen there becomes
// the button's and runs the command through the pop-up, which sends it to the thread's routing frame
// (the main window when none is set): the frame reads GetColor.
#pragma once

#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/LibraryExport.h"

#include <memory>
#include <vector>

class CMFCColorBar;

class QRVN_FEATUREPACK_EXPORT CMFCRibbonColorButton : public CMFCRibbonButton {
    DECLARE_DYNAMIC(CMFCRibbonColorButton)
public:
    CMFCRibbonColorButton();
    CMFCRibbonColorButton(UINT id, LPCWSTR text, int smallImage, COLORREF color = 0);
    ~CMFCRibbonColorButton() override;

    COLORREF GetColor() const { return m_Color; }
    void SetColor(COLORREF color);
    // The cells of the pop-up (the framework's 40 colours until set), in rows of the columns.
    void SetPalette(const std::vector<COLORREF>& colors) { m_Colors = colors; }
    const std::vector<COLORREF>& GetPalette() const { return m_Colors; }
    void SetColumns(int columns) { m_nColumns = columns; }
    void EnableAutomaticButton(LPCWSTR label, COLORREF automatic, BOOL enable = TRUE);
    void EnableOtherButton(LPCWSTR label, BOOL enable = TRUE);
    // The colour bar of the last pop-up (null before the first); it stays until the next one.
    CMFCColorBar* GetColorBar() const { return m_pColorBar.get(); }

    // Opens the colour bar under the button for the routing frame.
    virtual void OnShowPopupMenu();
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    void DrawImage(HDC dc, RibbonImageType type, CRect rectImage) override;

private:
    COLORREF m_Color = 0;
    COLORREF m_ColorAutomatic = 0;
    std::vector<COLORREF> m_Colors;
    int m_nColumns = 8;
    CString m_strAutomatic, m_strOther;
    std::unique_ptr<CMFCColorBar> m_pColorBar;
    BOOL m_bPopupOnPress = FALSE;
};

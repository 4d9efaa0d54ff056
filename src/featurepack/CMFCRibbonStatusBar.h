// CMFCRibbonStatusBar: the status bar in the ribbon's look, with its main and extended areas. In its
// compact layout its separators reach 2 pixels below their place, else 5.
// Its elements sit side by side from the left (the main area) and from the right (the extended
// area); a double click reaches the element under the pointer, and the commands its elements send
// go on to the frame.
#pragma once

#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonStatusBar : public CMFCRibbonBar {
    DECLARE_DYNAMIC(CMFCRibbonStatusBar)
public:
    CMFCRibbonStatusBar() : CMFCRibbonBar(FALSE) { EnablePrintPreview(FALSE); }

    BOOL IsCompactLayout() const { return m_bCompactLayout; }
    void SetCompactLayout(BOOL on) { m_bCompactLayout = on; }
    BOOL TakesCommandStates() const override { return FALSE; }

    // Takes the element over.
    void AddElement(CMFCRibbonBaseElement* element, LPCWSTR label = nullptr);
    void AddExtendedElement(CMFCRibbonBaseElement* element, LPCWSTR label = nullptr);
    int GetCount() const { return int(m_arMain.size()); }
    int GetExCount() const { return int(m_arExtended.size()); }
    CMFCRibbonBaseElement* GetElement(int i) const { return m_arMain[size_t(i)].get(); }
    CMFCRibbonBaseElement* GetExElement(int i) const { return m_arExtended[size_t(i)].get(); }
    CMFCRibbonBaseElement* StatusHitTest(CPoint point) const;

    void RecalcLayout() override;
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void DoPaint(HDC dc) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT, CPoint) override {}
    BOOL OnMouseWheel(UINT, short, CPoint) override { return FALSE; }

private:
    BOOL m_bCompactLayout = TRUE;
    std::vector<std::unique_ptr<CMFCRibbonBaseElement>> m_arMain, m_arExtended;
};

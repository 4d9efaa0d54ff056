// CVLMFCToolBar: the program's tool bar: its own background when its owner's switch says so, hot
// tracking that lets go of a button when the pointer leaves even a focused bar, buttons highlighted
// only under the pointer or while pressed, bitmaps loaded again at every load, and no accelerators
// while hidden. CVLMFCMenuBar: the program's menu bar, with taller rows.
#pragma once

#include "featurepack/CMFCMenuBar.h"
#include "featurepack/CMFCToolBar.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLMFCToolBar : public CMFCToolBar {
    DECLARE_DYNCREATE(CVLMFCToolBar)
public:
    CVLMFCToolBar() = default;

    virtual void SetEraseSwitch(const BOOL* eraseSwitch) { m_pEraseSwitch = eraseSwitch; }
    // The images of a bar with locked images again from a bitmap strip, at the size the bar has.
    void SetImagesFromResource(UINT bitmapResource, int imageWidth);
    BOOL LoadToolBar(UINT resourceId, const std::vector<UINT>& commands, int imageWidth = 16,
                     BOOL locked = TRUE) override;
    BOOL TranslateChar(UINT character) override;

    // Whether the bar is drawn on its own background (its owner's switch on and a colour given).
    bool FillsOwnBackground() const { return m_pEraseSwitch && *m_pEraseSwitch && m_clrBackground != 0xFF000000; }

    COLORREF m_clrBackground = 0xFF000000;
    BOOL m_bBottomLine = FALSE;
    BOOL m_bFillBackground = FALSE;

protected:
    BOOL OnEraseBkgnd(HDC dc) override;
    BOOL IsButtonHighlighted(int index) const override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;

    const BOOL* m_pEraseSwitch = nullptr;
};

class QRVN_UIEXTENSIONS_EXPORT CVLMFCMenuBar : public CMFCMenuBar {
    DECLARE_DYNCREATE(CVLMFCMenuBar)
public:
    CVLMFCMenuBar() = default;
    int GetRowHeight() const override;
};

// CTextLine: the caption line of dialogs and pages: its caption (without mnemonic markers) followed
// by an etched line to its right edge, through the middle of the control. Drawn in the flat visual
// manager's dialog-bar colours when its switches allow (flat look), through the visual styles, or in
// the system look with an embossed caption when disabled.
#pragma once

#include "controls/CStatic.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CTextLine : public CStatic {
    DECLARE_DYNAMIC(CTextLine)
public:
    CTextLine() = default;

    BOOL m_bFlatLook = FALSE;  // the visual manager's dialog-bar colours when its options allow
    BOOL m_bOnTabPage = FALSE; // on a property page: the tab body's look, the background left alone

    // The x where the line starts for a caption of the measured width (0 without a caption).
    static int LineStart(int textWidth) { return textWidth > 0 ? textWidth + 6 : 0; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
};

// CPropertyPageScroll: a page of the options dialog whose template is taller than the room the
// dialog gives it. It takes the place of the dialog's frame control (1474), scrolls by the standard
// vertical bar, the wheel one line (16 pixels at 96 DPI) per message, brings a control that gets the
// focus into view, and is framed by one pixel of the tree view's theme.
#pragma once

#include "featurepack/CMFCPropertyPage.h"
#include "ui/controls/LibraryExport.h"
#include "ui/controls/ScrollingContent.h"

// The control of the options dialog whose rectangle the pages take.
constexpr int kOptionsPageFrameId = 1474;

class QRVN_UICONTROLS_EXPORT CPropertyPageScroll : public CMFCPropertyPage {
    DECLARE_DYNAMIC(CPropertyPageScroll)
public:
    explicit CPropertyPageScroll(UINT templateId, LPCWSTR caption = nullptr);

    BOOL OnInitDialog() override;
    // Scrolls so that the child with the id is in view (the rules of ScrollingContent).
    void ScrollControlIntoView(int id);
    const ScrollingContent& Content() const { return m_content; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyScroll(int step);
    // Where the hosting dialog's frame control is, in the sheet's client coordinates.
    bool FramePlace(RECT& place) const;
    void PaintFrame();
    ScrollingContent m_content;
};

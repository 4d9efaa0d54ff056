// CDialogScroll: a child dialog whose template is taller than the room it gets; it scrolls vertically
// by its (drawn, when the visual manager wants them) scroll bar, the wheel one line (16 pixels at 96
// DPI) per message, and brings a control that gets the focus into view.
#pragma once

#include "framework/CDialog.h"
#include "ui/controls/LibraryExport.h"
#include "ui/controls/ScrollingContent.h"

class QRVN_UICONTROLS_EXPORT CDialogScroll : public CDialog {
    DECLARE_DYNAMIC(CDialogScroll)
public:
    CDialogScroll(UINT templateId, CWnd* parent);

    BOOL OnInitDialog() override;
    // The content grew or shrank by delta pixels (a pane that shows more or fewer fields).
    void AdjustScrollHeight(int delta);
    // Scrolls so that the child with the id is in view (the rules of ScrollingContent).
    void ScrollControlIntoView(int id);
    const ScrollingContent& Content() const { return m_content; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Moves the children by the change of position and sets the bar.
    void ApplyScroll(int step);
    void UpdateBar(BOOL redraw);
    ScrollingContent m_content;
};

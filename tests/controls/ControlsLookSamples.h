// Samples of the tab control, the date-time picker, a property sheet and a message box for the
// controls' contact sheet, placed below the other controls (positions in pixels at 96 DPI).
#pragma once

#include "controls/ControlTestParent.h"

#include "controls/CPropertyPage.h"
#include "controls/CPropertySheet.h"
#include "draw/GdiTypes.h"

#include <functional>
#include <memory>
#include <vector>

namespace controlstest {

class CLookSamples {
public:
    // Adds the samples to the parent from top down (dialog units at 96 DPI; the sheet is a pop-up over
    // the parent's lower left).
    CLookSamples(CTestParent& parent, HFONT font, int dpi, int& id, int top = 430);
    ~CLookSamples();
    // The pop-ups to paste over the parent: the open month and the property sheet.
    std::vector<HWND> PopUps() const;
    // Shows a message box over the parent's lower right and calls paint while it is up.
    void WithMessageBox(const std::function<void(HWND box)>& paint);

private:
    CTestParent& m_parent;
    int m_dpi;
    int m_shift;   // how far below their first place the samples go
    HWND m_dropped = nullptr;
    CWnd m_host;
    std::unique_ptr<CPropertyPage> m_general, m_calendar;
    CPropertySheet m_sheet;
};

} // namespace controlstest

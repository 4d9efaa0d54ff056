// CVLMFCSectionBarToolBar: the row of section buttons at the bottom of the sections pane, one check
// button per visible section in tab order (checked for the one shown), the customize button at the
// right end holding the buttons a narrow pane has no room for. Its commands go to the tab control
// that owns it; it keeps no state of its own and has no frame.
#pragma once

#include "ui/extensions/CVLMFCToolBar.h"
#include "ui/extensions/LibraryExport.h"

#include <map>

class CVLMFCSectionBarTabCtrl;
class CVLOutlookCustomizeButton;

class QRVN_UIEXTENSIONS_EXPORT CVLMFCSectionBarToolBar : public CVLMFCToolBar {
    DECLARE_DYNAMIC(CVLMFCSectionBarToolBar)
public:
    static constexpr UINT kControlId = 0xE830;

    CVLMFCSectionBarToolBar() = default;
    // A child of the tab control, which gets its commands.
    BOOL CreateRow(CVLMFCSectionBarTabCtrl* tabs);
    // The buttons again from the tab control's sections, with their images and the customize button
    // in the glyph colour (0 black, 3 white).
    void Rebuild(int glyphState);
    // Places the buttons as the tab control lays the row out; those that do not fit go into the
    // customize button's menu.
    void AdjustLayout() override;
    // Every button checked exactly when its section is the one shown.
    void UpdateChecks();
    // The tab of a button (-1: none); the customize button (the last one).
    int GetButtonTab(int index) const;
    CVLOutlookCustomizeButton* GetCustomizeButton() const;
    // The tooltip of a button: its text (the label and its shortcut).
    CString GetButtonTip(int index) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoPaint(HDC dc) override;

private:
    CVLMFCSectionBarTabCtrl* m_pTabCtrl = nullptr;
    std::map<int, int> m_buttonTabs;
};

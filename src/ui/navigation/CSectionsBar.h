// CSectionsBar: the strip of large square buttons at the far left of the main window (control id 708),
// one per section in the user's order ("Sections"/"Order"). The strip shows icons only; each button's
// caption is its tooltip with the key of its command. The k-th button carries the command 35110 + k,
// so Ctrl+1 .. Ctrl+5 follow the order on screen, not the kind of the button.
#pragma once

#include "ui/extensions/CVLDockablePane.h"
#include "ui/extensions/ISectionsBar.h"
#include "ui/navigation/LibraryExport.h"

#include <memory>
#include <vector>

class CMFCToolTipCtrl;

struct QRVN_UINAVIGATION_EXPORT tagSectionButtonInfo {
    int command = 0;
    int section = 0;    // 2 folders, 3 calendar, 4 contacts, 5 notes, 6 tasks
    int image = 0;      // 0 contacts, 1 calendar, 2 notes, 3 tasks, 4 folders
    COLORREF color = 0; // the section's own colour
    int reserved1 = 0;
    int reserved2 = 0;
    RECT rect{};        // client coordinates, set by the layout
    CString caption;
};

class QRVN_UINAVIGATION_EXPORT CSectionsBar : public CVLDockablePane, public ISectionsBar {
    DECLARE_DYNAMIC(CSectionsBar)
public:
    // The image side at 96 DPI.
    static constexpr int kBaseImageSize = 45;

    CSectionsBar();
    ~CSectionsBar() override;

    using CVLDockablePane::Create;
    // ISectionsBar: the main window makes, docks and follows the strip through these.
    BOOL Create(CFrameWndEx* frame, int width, BOOL visible) override;
    CDockablePane* GetPane() override { return this; }
    BOOL SetActiveSection(int section) override { return SelectSection(section); }
    int GetButtonCount() const override { return int(m_buttons.size()); }
    int GetSectionAt(int index) const override;
    void OnSysColorChange() override;
    void RebuildButtons(int activeSection) override { LoadButtons(FALSE, activeSection); }

    void GetMinSize(CSize& size) const override { size = CSize(m_stripWidth, 200); }

    // Rebuilds the buttons from the stored order; unless noLayout, lays them out, selects the
    // section's button (255: none) and redraws the strip.
    void LoadButtons(BOOL noLayout, int section);
    // Marks the section's button as selected; FALSE when no button shows the section.
    BOOL SelectSection(int section);
    // The user's choice of a button: FALSE for an index out of range; TRUE without effect for the
    // selected one; else it becomes the selected button and the main window switches to its section.
    BOOL ActivateButton(int index);
    int FindButtonBySection(int section) const;
    // The button under the client point, -1 when none.
    int HitTest(CPoint point) const;
    void InvalidateButton(int index);
    // The image size and metrics for the screen's DPI (the icons follow the theme when drawn).
    void LoadImages();
    void RecalcLayout();
    // The caption of the button, with " (key)" when the main window has a key for its command.
    CString GetToolTipText(int index) const;

    const tagSectionButtonInfo* GetButton(int index) const;
    int GetSelected() const { return m_selected; }
    int GetHot() const { return m_hot; }
    int GetPressed() const { return m_pressed; }
    int GetImageSize() const { return m_imageSize; }
    // The buttons' tooltip; null when the option "Common"/"SBT" turned tooltips off.
    CMFCToolTipCtrl* GetToolTip() const { return m_toolTip.get(); }

protected:
    // Called with the new index after the user activated a button.
    virtual void OnButtonActivated(int index);
    // The user chose "Customize Sections Pane...": the main window opens the customization.
    virtual void OnCustomize();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void OnMouseMove(CPoint point);
    void OnMouseLeave();
    void OnLButtonDown(CPoint point);
    void OnLButtonUp(CPoint point);
    void OnCancelMode();
    void OnContextMenu(CPoint screen);
    // Whether the point of the client area is the strip's own (not covered by another window).
    bool OwnsPoint(CPoint point) const;
    void UpdateToolTip();
    LRESULT OnToolTipNotify(LPARAM lParam);

    int m_selected = -1;
    int m_hot = -1;
    int m_pressed = -1;
    int m_previous = -1;
    int m_activating = 0;
    std::vector<tagSectionButtonInfo> m_buttons;
    int m_imageSize = kBaseImageSize;
    int m_stripWidth = ISectionsBar::kBaseWidth;
    int m_buttonHeight = ISectionsBar::kBaseWidth;
    CFrameWndEx* m_frame = nullptr;
    std::unique_ptr<CMFCToolTipCtrl> m_toolTip;
    int m_tipButton = -1;
    CString m_tipText;
};

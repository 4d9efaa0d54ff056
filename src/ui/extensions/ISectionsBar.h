// ISectionsBar: the column of section buttons at the left of the main window (control id 708), a
// docking pane. Its buttons stand in the user's order; the main window marks the active one.
#pragma once

#include "platform/window/WindowTypes.h"
#include "ui/extensions/LibraryExport.h"

class CDockablePane;
class CFrameWndEx;

class QRVN_UIEXTENSIONS_EXPORT ISectionsBar {
public:
    static constexpr UINT kControlId = 708;
    // The bar's width at 96 DPI; scaled by the screen's vertical DPI.
    static constexpr int kBaseWidth = 75;

    virtual ~ISectionsBar() = default;
    // A child of the frame, size width × 300, visible when asked; the frame docks it.
    virtual BOOL Create(CFrameWndEx* frame, int width, BOOL visible) = 0;
    virtual CDockablePane* GetPane() = 0;
    // Marks the button of the section; FALSE when the bar has none.
    virtual BOOL SetActiveSection(int section) = 0;
    virtual int GetButtonCount() const = 0;
    // The section of the button at that index (the user's order); 0 when there is no such button.
    virtual int GetSectionAt(int index) const = 0;
    virtual void OnSysColorChange() = 0;
    // The buttons are made again in the stored order of sections, the section's button marked.
    virtual void RebuildButtons(int activeSection) {}
};

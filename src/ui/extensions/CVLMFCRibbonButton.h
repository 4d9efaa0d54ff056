// CVLMFCRibbonButton: the program's ribbon button. Built with wrap FALSE its label never splits
// under a large image; hidden it takes no room; its drop-down arrows follow the window's darkness;
// icons given to SetIcon become its own.
#pragma once

#include "featurepack/CMFCRibbonButton.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonButton : public CMFCRibbonButton {
    DECLARE_DYNCREATE(CVLMFCRibbonButton)
public:
    CVLMFCRibbonButton() : m_bWrapText(TRUE) {}
    CVLMFCRibbonButton(UINT id, LPCWSTR label, int smallImage, int largeImage, BOOL wrap);
    // The icon form: icons come from SetIcon and belong to the button.
    CVLMFCRibbonButton(UINT id, LPCWSTR label);

    // The large icon (the small one none), owned from now on; the icon it held is destroyed unless it
    // is the one given.
    void SetIcon(HICON icon);
    void SetText(LPCWSTR text) override;
    CSize GetSize(HDC dc) override;
    void DrawDropDownArrow(HDC dc, const CRect& rect, BOOL large) override;
    BOOL IsWrapText() const { return m_bWrapText; }

protected:
    BOOL m_bWrapText;
};

// The collapse/expand button at the right end of the tab row (command 35225): its second icon and
// its texts while the ribbon is collapsed.
class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonButtonToggleState : public CVLMFCRibbonButton {
    DECLARE_DYNCREATE(CVLMFCRibbonButtonToggleState)
public:
    CVLMFCRibbonButtonToggleState();
    ~CVLMFCRibbonButtonToggleState() override;

    // The icon shown while collapsed, owned from now on (the one before destroyed unless the same).
    void SetSecondIcon(HICON icon);
    HICON GetSecondIcon() const { return m_hIconSecond; }
    CString GetToolTipText() const override;
    CString GetDescriptionText() const;
    void DrawImage(HDC dc, RibbonImageType type, CRect rectImage) override;
    // The ribbon holding the button is collapsed.
    BOOL IsRibbonCollapsed() const;

private:
    HICON m_hIconSecond = nullptr;
};

// The items of the application menu and of the buttons' drop-down menus: no images outside the
// quick-access tool bar, menu margins, a check box for a checked item, a sub-menu arrow.
class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonButtonMenuItem : public CVLMFCRibbonButton {
    DECLARE_DYNCREATE(CVLMFCRibbonButtonMenuItem)
public:
    CVLMFCRibbonButtonMenuItem() = default;
    CVLMFCRibbonButtonMenuItem(UINT id, LPCWSTR label, int smallImage = -1, int largeImage = -1)
        : CVLMFCRibbonButton(id, label, smallImage, largeImage, TRUE)
    {
    }

    CSize GetRegularSize(HDC dc) override;
    CSize GetIntermediateSize(HDC dc) override;
    void OnAfterChangeRect(HDC dc) override;
    void OnDraw(HDC dc) override;
    void DrawImage(HDC dc, RibbonImageType type, CRect rectImage) override;
    // A checked item shows its check in its own box; the row is lit only under the pointer.
    BOOL IsCheckShownInMenu() const override { return FALSE; }

private:
    void SetMenuMargins();
    CSize LabelSize(HDC dc) const;
};

// The large "New Items", "New Folder" and "Customize View" buttons, at least as wide as asked.
class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonButtonNewItems : public CVLMFCRibbonButton {
    DECLARE_DYNCREATE(CVLMFCRibbonButtonNewItems)
public:
    CVLMFCRibbonButtonNewItems() = default;
    CVLMFCRibbonButtonNewItems(UINT id, LPCWSTR label, int smallImage, int largeImage, int minWidth)
        : CVLMFCRibbonButton(id, label, smallImage, largeImage, TRUE), m_nMinWidth(minWidth)
    {
    }
    CSize GetSize(HDC dc) override;

private:
    int m_nMinWidth = 0;
};

// Undo and redo: the tooltip names the action.
class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonButtonUndoRedo : public CMFCRibbonButton {
    DECLARE_DYNCREATE(CVLMFCRibbonButtonUndoRedo)
public:
    CVLMFCRibbonButtonUndoRedo() = default;
    CVLMFCRibbonButtonUndoRedo(UINT id, LPCWSTR label, int smallImage) : CMFCRibbonButton(id, label, smallImage, -1) {}

    CString GetToolTipText() const override;
    // The program's undo and redo managers name their next action (redo FALSE: undo); empty for none.
    using ActionNameSource = CString (*)(BOOL redo);
    static void SetActionNameSource(ActionNameSource source);
};

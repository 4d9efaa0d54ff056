// The main window's pane sheets: the navigation pane (35165), the preview pane (35170), the sections pane
// (35173) and the support pane (35252). Each embeds its page, has a fixed caption, hides "&Support Pane..."
// and hands its caller the flags that say what to apply after OK.
#pragma once

#include "ui/options/CCustomizePanePages.h"
#include "ui/options/CCustomizeSectionsPanePage.h"
#include "ui/options/CCustomizeToDoPanePage.h"
#include "ui/options/CCustomizeViewSheet.h"

// What the pane sheets share: one embedded page, a fixed caption, no support pane button.
class QRVN_UIOPTIONS_EXPORT CCustomizePaneSheet : public CCustomizeViewSheet {
public:
    // The page is a member of the derived sheet, not yet made: only its address is kept here.
    CCustomizePaneSheet(CCustomizeViewBasePage& page, int viewKind, const char16_t* caption, CWnd* parent);

    void AttachCaptionFont() override;
    void InitSheetCaption() override;
    BOOL SavePages() override;

protected:
    // Copies the page's further flags after its save.
    virtual void TakePageFlags() {}

private:
    CCustomizeViewBasePage& m_embedded;
    const char16_t* m_caption;
};

class QRVN_UIOPTIONS_EXPORT CCustomizeNavigationPaneSheet : public CCustomizePaneSheet {
public:
    explicit CCustomizeNavigationPaneSheet(CWnd* parent);
    CCustomizeNavigationPanePage& GetPanePage() { return m_panePage; }
    BOOL m_bFontChanged = FALSE;

protected:
    void TakePageFlags() override { m_bFontChanged = m_panePage.IsFontChosen(); }

private:
    CCustomizeNavigationPanePage m_panePage;
};

class QRVN_UIOPTIONS_EXPORT CCustomizePreviewPaneSheet : public CCustomizePaneSheet {
public:
    explicit CCustomizePreviewPaneSheet(CWnd* parent);
    CCustomizePreviewPanePage& GetPanePage() { return m_panePage; }
    BOOL m_bFontChanged = FALSE;

protected:
    void TakePageFlags() override { m_bFontChanged = m_panePage.IsFontChosen(); }

private:
    CCustomizePreviewPanePage m_panePage;
};

class QRVN_UIOPTIONS_EXPORT CCustomizeSectionsPaneSheet : public CCustomizePaneSheet {
public:
    CCustomizeSectionsPaneSheet(BOOL paneShown, CWnd* parent);
    CCustomizeSectionsPanePage& GetPanePage() { return m_panePage; }
    BOOL m_bVisibilityChanged = FALSE;

protected:
    void TakePageFlags() override { m_bVisibilityChanged = m_panePage.IsVisibilityChanged(); }

private:
    CCustomizeSectionsPanePage m_panePage;
};

class QRVN_UIOPTIONS_EXPORT CCustomizeToDoPaneSheet : public CCustomizePaneSheet {
public:
    CCustomizeToDoPaneSheet(CItemObjMan* items, CWnd* parent);
    CCustomizeToDoPanePage& GetPanePage() { return m_panePage; }
    BOOL m_bDateNavigatorChanged = FALSE;
    BOOL m_bPadFontChanged = FALSE;

protected:
    void TakePageFlags() override
    {
        m_bDateNavigatorChanged = m_panePage.IsDateNavigatorChanged();
        m_bPadFontChanged = m_panePage.IsPadFontChanged();
    }

private:
    CCustomizeToDoPanePage m_panePage;
};

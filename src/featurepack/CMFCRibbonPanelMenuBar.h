// CMFCRibbonPanelMenuBar: the bar inside a ribbon popup: a panel shown as a menu, a gallery, a
// palette, the quick-access tool bar's menu or a minimized ribbon's category popup.
#pragma once

#include "featurepack/CMFCPopupMenuBar.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonPanelMenuBar : public CMFCPopupMenuBar {
    DECLARE_DYNAMIC(CMFCRibbonPanelMenuBar)
public:
    struct Kind {
        BOOL gallery = FALSE, palette = FALSE, quickAccessMenu = FALSE, categoryPopup = FALSE, parentPanel = FALSE;
        BOOL defaultMenuLook = FALSE; // drawn as the framework's plain menu, not in the ribbon's look
    };
    CMFCRibbonPanelMenuBar() = default;
    explicit CMFCRibbonPanelMenuBar(const Kind& kind) : m_kind(kind) {}

    BOOL IsGallery() const { return m_kind.gallery; }
    BOOL IsPalette() const { return m_kind.palette; }
    BOOL IsQuickAccessMenu() const { return m_kind.quickAccessMenu; }
    BOOL IsCategoryPopup() const { return m_kind.categoryPopup; }
    BOOL HasParentPanel() const { return m_kind.parentPanel; }
    BOOL IsDefaultMenuLook() const { return m_kind.defaultMenuLook; }

private:
    Kind m_kind;
};

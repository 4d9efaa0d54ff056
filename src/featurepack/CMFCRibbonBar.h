// CMFCRibbonBar: the ribbon as the visual manager sees it when it draws the caption, the tabs and
// the quick-access tool bar: minimized or wholly hidden, where the quick-access tool bar sits,
// whether the caption is drawn on glass, and the frame window it belongs to.
#pragma once

#include "featurepack/CBasePane.h"
#include "featurepack/LibraryExport.h"
#include "platform/window/WindowTypes.h"

constexpr DWORD AFX_RIBBONBAR_HIDE_ELEMENTS = 0x0001;
constexpr DWORD AFX_RIBBONBAR_HIDE_ALL = 0x0002;

class QRVN_FEATUREPACK_EXPORT CMFCRibbonBar : public CBasePane {
    DECLARE_DYNAMIC(CMFCRibbonBar)
public:
    CMFCRibbonBar() = default;

    // The categories are hidden until a tab is clicked.
    BOOL IsMinimized() const { return (m_dwHideFlags & AFX_RIBBONBAR_HIDE_ELEMENTS) != 0; }
    DWORD GetHideFlags() const { return m_dwHideFlags; }
    // The ribbon replaces the frame's caption and the quick-access tool bar sits in it.
    BOOL IsReplaceFrameCaption() const { return m_bReplaceFrameCaption; }
    BOOL IsQuickAccessToolbarOnTop() const { return m_bQuickAccessToolbarOnTop; }
    BOOL IsQuickAccessToolbarInCaption() const { return m_bReplaceFrameCaption && m_bQuickAccessToolbarOnTop; }
    BOOL IsTransparentCaption() const { return m_bTransparentCaption; }
    BOOL IsWindows7Look() const { return m_bWindows7Look; }
    // The right edge of the quick-access tool bar in the caption (0 when it is not there).
    int GetQuickAccessToolbarRight() const { return m_nQuickAccessRight; }
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    HWND GetParentFrame() const { return m_hParentFrame; }
    BOOL IsVisible() const { return m_bVisible; }

    void SetHideFlags(DWORD flags) { m_dwHideFlags = flags; }
    void SetReplaceFrameCaption(BOOL on) { m_bReplaceFrameCaption = on; }
    void SetQuickAccessToolbarOnTop(BOOL on) { m_bQuickAccessToolbarOnTop = on; }
    void SetTransparentCaption(BOOL on) { m_bTransparentCaption = on; }
    void SetWindows7Look(BOOL on) { m_bWindows7Look = on; }
    void SetQuickAccessToolbarRight(int right) { m_nQuickAccessRight = right; }
    void SetCaptionHeight(int height) { m_nCaptionHeight = height; }
    void SetParentFrame(HWND frame) { m_hParentFrame = frame; }
    void SetVisible(BOOL on) { m_bVisible = on; }

private:
    DWORD m_dwHideFlags = 0;
    BOOL m_bReplaceFrameCaption = TRUE, m_bQuickAccessToolbarOnTop = TRUE, m_bTransparentCaption = FALSE,
         m_bWindows7Look = FALSE, m_bVisible = TRUE;
    int m_nQuickAccessRight = 0, m_nCaptionHeight = 0;
    HWND m_hParentFrame = nullptr;
};

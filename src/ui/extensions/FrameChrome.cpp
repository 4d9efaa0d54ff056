/*
 * Saves and restores frame placements through the profile, and supports ribbons that draw the
 * caption or have named panels. WritePlacement and ReadPlacement share one section and
 * StoredWindowPlacement's byte form. RibbonDrawsCaption tells whether GiveCaptionToRibbon applies
 * to a frame.
 */
#include "ui/extensions/FrameChrome.h"

#include "core/paths/Profile.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "platform/window/SystemMetrics.h"
#include "ui/extensions/CVLMFCRibbonBar.h"

#include <vector>

namespace {

constexpr const char16_t* kWindowSection = u"Window";

} // namespace

namespace framechrome {

void WritePlacement(HWND frame, const RECT& normal, bool restoreMaximized, LPCWSTR entry)
{
    StoredWindowPlacement placement;
    placement.normal = normal;
    if (::IsIconic(frame)) {
        placement.showCmd = SW_SHOWMINIMIZED;
        // The show command alone would lose the earlier maximized state.
        if (restoreMaximized)
            placement.flags |= WPF_RESTORETOMAXIMIZED;
    } else if (::IsZoomed(frame)) {
        placement.showCmd = SW_SHOWMAXIMIZED;
    }
    const std::vector<BYTE> bytes = placement.ToBytes();
    WriteProfileBinary(kWindowSection, entry, bytes.data(), UINT(bytes.size()));
}

std::optional<StoredWindowPlacement> ReadPlacement(LPCWSTR entry, bool* stored)
{
    std::vector<BYTE> bytes;
    const bool found = GetProfileBinary(kWindowSection, entry, bytes);
    if (stored)
        *stored = found;
    std::optional<StoredWindowPlacement> placement = found ? StoredWindowPlacement::FromBytes(bytes) : std::nullopt;
    // An off-screen rectangle is dropped, but stored stays true, unlike for an absent entry.
    if (placement && !IsOnSomeMonitor(placement->normal))
        placement.reset();
    return placement;
}

bool RibbonDrawsCaption(CWnd& frame, CVLMFCRibbonBar* ribbon)
{
    // WS_CAPTION combines two style bits, so a nonzero test would also accept a plain border.
    return ribbon && ribbon->GetSafeHwnd() && ribbon->IsReplaceFrameCaption() &&
           (frame.GetStyle() & WS_CAPTION) == WS_CAPTION;
}

void GiveCaptionToRibbon(LPARAM lParam)
{
    // With either wParam, lParam points at data beginning with the rectangle to adjust.
    if (auto* rect = reinterpret_cast<RECT*>(lParam))
        rect->top -= ::GetSystemMetrics(SM_CYCAPTION);
}

} // namespace framechrome

CMFCRibbonPanel* AddNamedPanel(CMFCRibbonCategory* category, const char16_t* label)
{
    const CString whole(label);
    const int split = whole.Find(u'\n');
    // "Home\nZH" splits at 4 into "Home" and "ZH"; without a break, the whole label is used.
    CMFCRibbonPanel* panel = category->AddPanel(split < 0 ? label : whole.Left(split).GetString());
    if (panel && split >= 0)
        panel->GetDefaultButton().SetKeys(whole.Mid(split + 1));
    return panel;
}

/*
 * Stacks up to three pads in one dockable pane and keeps their sizes, visibility and stored state
 * in step. Create comes before LoadState, because stored heights are raised to the least heights
 * that Create takes from the pads. The shared state is m_bars: showing, loading, resetting and
 * dragging change it, and LayoutBars then turns it into window positions, as it also does when the
 * pane or the main window is resized. The pane paints through its reference back to the manager.
 * Reloads and change notices are simply passed on to the pads that exist.
 */
#include "ui/navigation/CSupportBarManager.h"

#include "core/paths/Profile.h"
#include "draw/CDC.h"
#include "featurepack/CDockingManager.h"
#include "featurepack/CFrameWndEx.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

namespace {
constexpr const char16_t* kSettingsSection = u"Window";
// The shown bars' bits (1 navigator, 2 agenda, 4 TaskPad), read when the bars' own entries are missing.
constexpr const char16_t* kPartsEntry = u"SBP";
// Each bar on (1) or off, and its size: the height in the high word, the pane's width in the low word.
constexpr const char16_t* kOnEntries[supportpart::kCount] = {u"DNB", u"AB", u"TB"};
constexpr const char16_t* kSizeEntries[supportpart::kCount] = {u"DNBS", u"ABS", u"TBS"};

COLORREF PaneBackground()
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    return manager ? manager->m_clrBarBackground : ::GetSysColor(COLOR_WINDOW);
}

COLORREF DividerColor()
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    return manager ? manager->m_clrMenuBorder : ::GetSysColor(COLOR_BTNSHADOW);
}
} // namespace

LRESULT CSupportPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Answering TRUE skips the system's erasing; WM_PAINT fills the whole client area itself, so
    // erasing first would only flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: {
        CPaintDC dc(m_hWnd);
        m_owner.PaintBackground(dc);
        return 0;
    }
    case WM_SIZE: {
        // The base class handles the new size before the bars are placed in it. This can run while
        // the pane is still being created, so LayoutBars has to cope with missing pads and
        // dividers without windows.
        const LRESULT result = CVLDockablePane::WindowProc(message, wParam, lParam);
        m_owner.LayoutBars();
        return result;
    }
    default: break;
    }
    return CVLDockablePane::WindowProc(message, wParam, lParam);
}

// The dividers exist as objects from here on but get windows only in Create. Other methods may
// therefore dereference them unchecked and need to test only the window handle.
CSupportBarManager::CSupportBarManager() : m_pane(*this)
{
    for (auto& divider : m_dividers)
        divider = std::make_unique<CSupportBarDividerHorz>(*this);
}

CSupportBarManager::~CSupportBarManager()
{
    // The pads' and the dividers' windows are children of the pane: they go first.
    for (auto& pad : m_pads)
        pad.reset();
    for (auto& divider : m_dividers)
        divider.reset();
}

// Makes the pane first, since it is the parent of everything else, then the pads and the dividers,
// and docks the pane last. A failing pane or divider ends it with FALSE, while a failing pad only
// leaves its place empty.
BOOL CSupportBarManager::Create(CFrameWndEx* frame)
{
    m_frame = frame;
    if (!m_pane.Create(u"Support", frame, CRect(0, 0, 220, 400), FALSE, supportpart::kFirstControlId,
                       WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN))
        return FALSE;
    int minWidth = kMinWidth;
    // An empty place gets a least height of 0 and does not widen the pane. With pads needing 180
    // and 140, minWidth grows from 150 to 180, and the pane starts 180 + 4 * 4 = 196 pixels wide.
    for (int part = 0; part < supportpart::kCount; ++part) {
        std::unique_ptr<ISupportPad> pad = MakeSupportPad(part);
        if (pad && !pad->Create(&m_pane, supportpart::kFirstControlId + UINT(part)))
            pad.reset();
        m_bars[size_t(part)].minHeight = pad ? pad->GetMinHeight() : 0;
        minWidth = std::max(minWidth, pad ? pad->GetMinWidth() : 0);
        m_pads[size_t(part)] = std::move(pad);
    }
    for (auto& divider : m_dividers)
        if (!divider->Create(&m_pane))
            return FALSE;
    // As wide as the widest pad needs (the navigator's month at the screen's DPI), a little more.
    m_pane.SetMinSize(CSize(minWidth, 200));
    ::SetWindowPos(m_pane.GetSafeHwnd(), nullptr, 0, 0, minWidth + kDivider * 4, 400, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    return frame->DockPane(&m_pane, CBRS_ALIGN_RIGHT);
}

BOOL CSupportBarManager::IsPaneVisible() const
{
    // Tests the pane's own style bit, not IsWindowVisible, so the answer stays TRUE while the main
    // window itself is hidden. LayoutBars asks about the frame separately for that reason.
    return m_pane.GetSafeHwnd() && (m_pane.GetStyle() & WS_VISIBLE);
}

// Gives 0 while the pane has no window, because GetPaneRect then leaves an empty rectangle.
int CSupportBarManager::GetPaneWidth() const
{
    CRect rect;
    GetPaneRect(rect);
    return rect.Width();
}

void CSupportBarManager::GetPaneRect(CRect& rect) const
{
    rect.SetRect(0, 0, 0, 0);
    if (m_pane.GetSafeHwnd())
        m_pane.GetWindowRect(&rect);
}

// Shows or hides the whole pane; the two unnamed flags have no effect here. Hiding leaves each
// bar's on state alone, so the same bars come back with the pane.
void CSupportBarManager::RecalcLayout(BOOL show, BOOL, BOOL)
{
    if (!m_frame || !m_pane.GetSafeHwnd())
        return;
    // Showing a pane whose bars are all off brings the TaskPad back, or the first place that has a pad.
    if (show && std::none_of(m_bars.begin(), m_bars.end(), [](const SupportBarSlot& bar) { return bar.on; })) {
        // The search goes from the TaskPad's place downward and stops at place 0 even if that has
        // no pad, so the index stays in range.
        int part = supportpart::kTaskPad;
        while (part > 0 && !m_pads[size_t(part)])
            --part;
        m_bars[size_t(part)].on = true;
    }
    m_pane.m_shown = show ? 1 : 0;
    m_frame->ShowPane(&m_pane, show, FALSE, FALSE);
    LayoutBars();
}

// Gives up at most the width the pane has above its minimum. Asked for 100 with the pane at 220
// and a minimum of 180, it moves the divider by min(100, 40) = 40; at the minimum it does nothing.
void CSupportBarManager::ShrinkBy(int width)
{
    if (!m_pane.GetSafeHwnd() || !m_frame || width <= 0)
        return;
    CSize minimum;
    m_pane.GetMinSize(minimum);
    const int give = std::min(width, std::max(0, GetPaneWidth() - int(minimum.cx)));
    if (give > 0)
        m_frame->GetDockingManager()->MoveDefaultDividerUnmirrored(m_pane.GetDefaultPaneDivider(), give);
}

// A height of 0 means "not shared out yet", so clearing all three makes LayoutBars divide the pane
// from scratch instead of scaling old sizes.
void CSupportBarManager::SetDefaultLayout()
{
    for (auto& bar : m_bars) {
        bar.on = true;
        bar.hiddenForRoom = false;
        bar.height = 0;
    }
    LayoutBars();
}

// Writes every place, also those that are off or have no pad, so their state survives to the next
// start. The pane's width is repeated in all three size entries.
void CSupportBarManager::SaveState()
{
    const int width = GetPaneWidth();
    for (int part = 0; part < supportpart::kCount; ++part) {
        const SupportBarSlot& bar = m_bars[size_t(part)];
        WriteProfileInt(kSettingsSection, kOnEntries[part], bar.on ? 1 : 0);
        // Both halves are cut to 16 bits so that neither spills into the other. A height of 200
        // and a width of 220 are stored as 200 * 65536 + 220 = 13107420.
        WriteProfileInt(kSettingsSection, kSizeEntries[part], int((DWORD(bar.height & 0xFFFF) << 16) | DWORD(width & 0xFFFF)));
    }
}

// Restores the bars first, then sizes the pane, and lays out last, so that the heights are shared
// out only once the pane has its final height.
void CSupportBarManager::LoadState(const RECT& freeClient)
{
    // The default 7 has all three bits set, so with nothing stored each bar starts on. With 5,
    // shifting by 0, 1 and 2 gives 1, 0 and 1: the agenda alone is off.
    const int parts = int(GetProfileInt(kSettingsSection, kPartsEntry, 7));
    int width = 0;
    for (int part = 0; part < supportpart::kCount; ++part) {
        SupportBarSlot& bar = m_bars[size_t(part)];
        bar.on = GetProfileInt(kSettingsSection, kOnEntries[part], (parts >> part) & 1) != 0;
        bar.hiddenForRoom = false;
        // A stored height below the bar's least is raised to it; none stored: shared out afresh.
        const DWORD size = DWORD(GetProfileInt(kSettingsSection, kSizeEntries[part], 0));
        // The size is held unsigned, so the shift brings down the height without copies of a sign
        // bit.
        const int height = int(size >> 16);
        bar.height = height > 0 ? std::max(height, bar.minHeight) : 0;
        // The date navigator's width counts first; a later entry is used only while the width
        // found so far is 0.
        if (part == supportpart::kDateNavigator || width == 0)
            width = int(size & 0xFFFF);
    }
    // A stored state with every bar off would leave an empty pane, so all are turned on, unlike
    // RecalcLayout, which brings back just one.
    if (std::none_of(m_bars.begin(), m_bars.end(), [](const SupportBarSlot& bar) { return bar.on; }))
        for (SupportBarSlot& bar : m_bars)
            bar.on = true;
    // The pane against the free room's right edge, as wide as it was and as high as the room, so the
    // stored heights are shared out at the height the pane will have.
    if (m_pane.GetSafeHwnd() && width > 0) {
        CSize minimum;
        m_pane.GetMinSize(minimum);
        // A stored width may be smaller than the pads need now, for example after a change of DPI.
        width = std::max(width, int(minimum.cx));
        const CRect free(freeClient);
        if (free.Height() > 0)
            ::SetWindowPos(m_pane.GetSafeHwnd(), nullptr, free.right - width, free.top, width, free.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
        // The docking manager is told the same width as the window was just given, so the two
        // agree.
        if (m_frame)
            if (CDockingManager* docking = m_frame->GetDockingManager())
                docking->SetStripExtent(&m_pane, width);
    }
    LayoutBars();
}

// Works on a copy of the bars, shares out the height there, then writes back only hiddenForRoom
// and, when it may be kept, the height. The on states in m_bars stay as the user left them, even
// for places without a pad.
void CSupportBarManager::LayoutBars()
{
    if (!m_pane.GetSafeHwnd())
        return;
    CRect client;
    m_pane.GetClientRect(&client);
    // A place without a pad is a bar that is never shown.
    SupportBars bars = m_bars;
    for (int part = 0; part < supportpart::kCount; ++part)
        if (!m_pads[size_t(part)])
            bars[size_t(part)].on = false;
    ISupportPad* navigator = m_pads[supportpart::kDateNavigator].get();
    // Stays empty without a navigator pad; otherwise it lets the sharing ask the pad which height
    // suits it.
    const std::function<int(int)> fit =
        navigator ? std::function<int(int)>([navigator](int h) { return navigator->FitHeight(h); })
                  : std::function<int(int)>();
    // Bars without a height yet (a new pane, the default layout) are shared out from scratch at the first
    // height the pane is shown at in a shown window; until then nothing of the sharing is kept.
    const bool unshared =
        std::all_of(bars.begin(), bars.end(), [](const SupportBarSlot& bar) { return !bar.Shown() || bar.height == 0; });
    // Keeping heights worked out for a hidden or provisional pane would fix the proportions at a
    // size the user never saw.
    const bool keep = !unshared || (IsPaneVisible() && m_frame && m_frame->IsWindowVisible());
    if (unshared)
        ArrangeSupportBars(bars, client.Height(), kDivider, fit);
    // Runs for fresh and for stored heights alike, to fit them to the present client height.
    DistributeSupportHeight(bars, client.Height(), kDivider, fit);
    // The index of the last bar placed is kept in above, and -1 means none yet, so the topmost bar
    // gets no divider.
    int top = client.top, above = -1;
    bool placed[2] = {false, false};
    for (int part = 0; part < supportpart::kCount; ++part) {
        SupportBarSlot& bar = bars[size_t(part)];
        m_bars[size_t(part)].hiddenForRoom = bar.hiddenForRoom;
        if (keep)
            m_bars[size_t(part)].height = bar.height;
        ISupportPad* pad = m_pads[size_t(part)].get();
        CWnd* wnd = pad ? pad->GetWnd() : nullptr;
        if (!wnd || !wnd->GetSafeHwnd())
            continue;
        if (!bar.Shown()) {
            wnd->ShowWindow(SW_HIDE);
            continue;
        }
        // Between two shown bars: the divider under the date navigator, else the one above the TaskPad.
        if (above >= 0) {
            // With the agenda off, the navigator and the TaskPad are neighbours and share divider
            // 0; divider 1 then stays unplaced and is hidden after the loop.
            const int index = above == supportpart::kDateNavigator ? 0 : 1;
            PlaceDivider(index, above, part, client, top - kDivider);
            placed[index] = true;
        }
        ::SetWindowPos(wnd->GetSafeHwnd(), nullptr, client.left, top, client.Width(), bar.height,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The gap is added in advance: a first bar of 150 at top 0 moves top to 154, and the next
        // divider goes to 154 - 4 = 150.
        top += bar.height + kDivider;
        above = part;
    }
    for (int index = 0; index < 2; ++index)
        if (!placed[index])
            PlaceDivider(index, -1, -1, client, 0);
    m_pane.Invalidate();
}

void CSupportBarManager::PlaceDivider(int index, int upper, int lower, const CRect& client, int top)
{
    CSupportBarDividerHorz& divider = *m_dividers[size_t(index)];
    if (!divider.GetSafeHwnd())
        return;
    // The bars are set even when hiding: with -1 for both, GetDividerLimits and MoveDivider refuse
    // the divider.
    divider.SetBars(upper, lower);
    if (upper < 0) {
        if (divider.IsWindowVisible())
            divider.ShowWindow(SW_HIDE);
        return;
    }
    ::SetWindowPos(divider.GetSafeHwnd(), nullptr, client.left, top, client.Width(), kDivider,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    divider.Invalidate();
}

bool CSupportBarManager::GetDividerLimits(const CSupportBarDividerHorz& divider, int& minOffset, int& maxOffset,
                                          int& step) const
{
    const int upper = divider.GetUpper(), lower = divider.GetLower();
    if (!ValidPart(upper) || !ValidPart(lower))
        return false;
    const SupportBarSlot& above = m_bars[size_t(upper)];
    const SupportBarSlot& below = m_bars[size_t(lower)];
    // With 200 over a least of 120 above and 150 over a least of 100 below, the offsets run from
    // -80 to 50. A bar already under its least height gives a limit of 0.
    minOffset = -std::max(0, above.height - above.minHeight);
    maxOffset = std::max(0, below.height - below.minHeight);
    const ISupportPad* pad = m_pads[size_t(upper)].get();
    step = pad ? pad->GetStepHeight() : 0;
    return true;
}

// The sum of the two heights stays the same, so no other bar moves. Heights of 200 and 150 with a
// least of 100 below allow at most 250 above; an offset of 80 asks for 280 and ends at 250 and
// 100.
void CSupportBarManager::MoveDivider(const CSupportBarDividerHorz& divider, int offset)
{
    const int upper = divider.GetUpper(), lower = divider.GetLower();
    if (!ValidPart(upper) || !ValidPart(lower) || offset == 0)
        return;
    SupportBarSlot& above = m_bars[size_t(upper)];
    SupportBarSlot& below = m_bars[size_t(lower)];
    const int both = above.height + below.height;
    const int highest = both - below.minHeight;
    // When both least heights do not fit together, nothing moves; std::clamp also requires its
    // lower bound not to exceed the upper one.
    if (highest < above.minHeight)
        return;
    int height = std::clamp(above.height + offset, above.minHeight, highest);
    // The date navigator shows whole rows of months: what a part row would take goes to the bar below.
    if (const ISupportPad* pad = m_pads[size_t(upper)].get()) {
        const int fitted = pad->FitHeight(height);
        // The pad's fitted height is taken only if it still respects both least heights; otherwise
        // the clamped one stands.
        if (fitted >= above.minHeight && fitted <= highest)
            height = fitted;
    }
    above.height = height;
    below.height = both - height;
    LayoutBars();
    RedrawBars();
}

void CSupportBarManager::PaintBackground(CDC& dc)
{
    CRect client;
    m_pane.GetClientRect(&client);
    dc.FillSolidRect(&client, PaneBackground());
}

void CSupportBarManager::PaintDivider(CDC& dc, const CRect& client)
{
    dc.FillSolidRect(&client, PaneBackground());
    const int middle = client.top + client.Height() / 2;
    // One pixel high and 4 pixels short of each side: in a divider 4 high, middle is 2 and the
    // line covers row 1.
    CRect line(client.left + 4, middle - 1, client.right - 4, middle);
    dc.FillSolidRect(&line, DividerColor());
}

void CSupportBarManager::Reload(BOOL connected, CDbManager* db, int reason)
{
    ++m_reloads;
    for (auto& pad : m_pads)
        if (pad)
            pad->Reload(connected, db, reason);
}

void CSupportBarManager::ReloadPadSettings()
{
    for (auto& pad : m_pads)
        if (pad)
            pad->ReloadSettings();
}

void CSupportBarManager::RedrawBars()
{
    if (!m_pane.GetSafeHwnd())
        return;
    // The pane clips its children, so invalidating it does not repaint them; each pad and divider
    // is invalidated on its own.
    m_pane.Invalidate();
    for (auto& pad : m_pads)
        if (pad && pad->GetWnd() && pad->GetWnd()->GetSafeHwnd())
            pad->GetWnd()->Invalidate();
    for (auto& divider : m_dividers)
        if (divider->GetSafeHwnd())
            divider->Invalidate();
}

void CSupportBarManager::RefreshToday()
{
    for (auto& pad : m_pads)
        if (pad)
            pad->RefreshToday();
}

void CSupportBarManager::OnAgendaMinute()
{
    // IsPartShown also checks that the pad exists, which makes the call below valid.
    if (IsPartShown(supportpart::kAgenda))
        m_pads[supportpart::kAgenda]->OnMinute();
}

void CSupportBarManager::OnItemsChanged(CUpdateObjectsParams& notice)
{
    for (auto& pad : m_pads)
        if (pad)
            pad->OnItemsChanged(notice);
}

void CSupportBarManager::ReloadDatePicker(const CReloadDatePickerParams& request)
{
    if (ISupportPad* navigator = m_pads[supportpart::kDateNavigator].get())
        navigator->ReloadDatePicker(request);
}

void CSupportBarManager::ReloadPadItems(int part)
{
    if (ValidPart(part) && m_pads[size_t(part)])
        m_pads[size_t(part)]->ReloadItems();
}

// Reports the user's choice, not what is on screen: a bar hidden for lack of room, or in a hidden
// pane, still counts as shown.
BOOL CSupportBarManager::IsPartShown(int part) const
{
    return ValidPart(part) && m_bars[size_t(part)].on && m_pads[size_t(part)] != nullptr;
}

void CSupportBarManager::ShowPart(int part, BOOL show)
{
    if (!ValidPart(part))
        return;
    m_bars[size_t(part)].on = show != FALSE;
    m_bars[size_t(part)].hiddenForRoom = false;
    // Items are read again on showing, before the bar is placed.
    if (show && m_pads[size_t(part)])
        m_pads[size_t(part)]->ReloadItems();
    bool anyShown = false;
    for (int other = 0; other < supportpart::kCount; ++other)
        anyShown = anyShown || IsPartShown(other);
    // Turning off the last bar hides the pane as well. Turning one on does not show a hidden pane;
    // that takes RecalcLayout.
    if (!anyShown)
        RecalcLayout(FALSE, FALSE, TRUE);
    LayoutBars();
}

int CSupportBarManager::GetPartMinHeight(int part) const
{
    return ValidPart(part) ? m_bars[size_t(part)].minHeight : 0;
}

CWnd* CSupportBarManager::GetPartWnd(int part)
{
    if (!IsPartShown(part))
        return nullptr;
    return m_pads[size_t(part)]->GetWnd();
}

/*
 * Converts a window placement to and from its stored bytes and helps decide how to restore it.
 * ToBytes and FromBytes walk the same field order through PutInt and GetInt, so a change to one
 * needs the same change in the other and in kSize. The monitor test works apart from them, on a
 * plain rectangle.
 */
#include "ui/common/StoredWindowPlacement.h"

#include "platform/window/Display.h"
#include "platform/window/WindowMessages.h"

namespace {

void PutInt(std::vector<BYTE>& out, LONG value)
{
    // Shifting the unsigned form keeps negative positions exact: -1 is written as four 0xFF bytes.
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(bits >> (8 * i)));
}

// Reads four bytes without a bounds check and moves the offset on, so the caller must have checked
// the length.
LONG GetInt(const std::vector<BYTE>& in, size_t& at)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t(in[at + i]) << (8 * i);
    at += 4;
    return static_cast<LONG>(bits);
}

BOOL CountIntersecting(HMONITOR monitor, HDC, RECT*, LPARAM data)
{
    auto* probe = reinterpret_cast<std::pair<const RECT*, bool>*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info))
        return TRUE;
    RECT common{};
    // One hit settles the answer, so returning FALSE ends the enumeration. An empty rectangle
    // intersects nothing and so counts as off screen.
    if (IntersectRect(&common, &info.rcMonitor, probe->first)) {
        probe->second = true;
        return FALSE;
    }
    return TRUE;
}

} // namespace

std::vector<BYTE> StoredWindowPlacement::ToBytes() const
{
    std::vector<BYTE> out;
    out.reserve(kSize);
    PutInt(out, LONG(kSize));
    PutInt(out, LONG(flags));
    PutInt(out, LONG(showCmd));
    PutInt(out, minPosition.x);
    PutInt(out, minPosition.y);
    PutInt(out, maxPosition.x);
    PutInt(out, maxPosition.y);
    PutInt(out, normal.left);
    PutInt(out, normal.top);
    PutInt(out, normal.right);
    PutInt(out, normal.bottom);
    return out;
}

std::optional<StoredWindowPlacement> StoredWindowPlacement::FromBytes(const std::vector<BYTE>& bytes)
{
    if (bytes.size() != kSize)
        return std::nullopt;
    StoredWindowPlacement placement;
    size_t at = 4; // the stored length is not trusted: the size was checked
    placement.flags = UINT(GetInt(bytes, at));
    placement.showCmd = UINT(GetInt(bytes, at));
    placement.minPosition.x = GetInt(bytes, at);
    placement.minPosition.y = GetInt(bytes, at);
    placement.maxPosition.x = GetInt(bytes, at);
    placement.maxPosition.y = GetInt(bytes, at);
    placement.normal.left = GetInt(bytes, at);
    placement.normal.top = GetInt(bytes, at);
    placement.normal.right = GetInt(bytes, at);
    placement.normal.bottom = GetInt(bytes, at);
    return placement;
}

UINT StoredWindowPlacement::RestoredShowCommand() const
{
    switch (showCmd) {
    case SW_SHOWMAXIMIZED:
        return SW_SHOWMAXIMIZED;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        // Minimized with flags 2 comes back maximized; with flags 0 it comes back normal.
        return (flags & WPF_RESTORETOMAXIMIZED) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    default:
        return SW_SHOWNORMAL;
    }
}

bool IsOnSomeMonitor(const RECT& rect)
{
    std::pair<const RECT*, bool> probe{&rect, false};
    // The answer comes from the probe, because the call's own result is also FALSE when the
    // callback stops early.
    EnumDisplayMonitors(nullptr, nullptr, CountIntersecting, reinterpret_cast<LPARAM>(&probe));
    return probe.second;
}

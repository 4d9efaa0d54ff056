// StoredWindowPlacement: a window's stored placement, the 44 bytes of "Window"/"Item%d": length,
// flags, show command, minimized and maximized positions, and the normal rectangle, each a 32-bit
// little-endian value in that order.
#pragma once

#include "framework/Geometry.h"
#include "ui/common/LibraryExport.h"

#include <optional>
#include <vector>

// The placement's flag: the window goes back to maximized when restored from minimized.
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

struct QRVN_UICOMMON_EXPORT StoredWindowPlacement {
    static constexpr size_t kSize = 44;

    UINT flags = 0;
    UINT showCmd = 1; // SW_SHOWNORMAL
    POINT minPosition{-1, -1};
    POINT maxPosition{-1, -1};
    RECT normal{0, 0, 0, 0};

    std::vector<BYTE> ToBytes() const;
    // Nothing unless the bytes are exactly 44.
    static std::optional<StoredWindowPlacement> FromBytes(const std::vector<BYTE>& bytes);
    // The show command to restore with: minimized becomes maximized when the placement says so,
    // else normal; anything but normal and maximized becomes normal.
    UINT RestoredShowCommand() const;
};

// Whether any monitor holds part of the rectangle (no nearest-monitor fall-back).
QRVN_UICOMMON_EXPORT bool IsOnSomeMonitor(const RECT& rect);

// CCommandIcons: which picture a command shows on the bars: a desktop symbolic icon by its freedesktop
// name (drawn in the colour the visual manager gives) or, for the item kinds and wherever no standard
// name fits, one of the program's own icons by resource id (drawn in its own colours). The windows
// that own the commands register their tables; the visual manager looks a command up when it draws
// a button that has no picture of its own.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"
#include "ui/common/LibraryExport.h"

#include <span>

struct QRVN_UICOMMON_EXPORT CommandIcon {
    UINT id = 0;
    const char16_t* name = nullptr; // freedesktop name, or null for the art
    UINT art = 0;                   // the program's icon resource when name is null
};

class QRVN_UICOMMON_EXPORT CCommandIcons {
public:
    // Adds or replaces the entries (copied; the names must be static texts).
    static void Register(std::span<const CommandIcon> table);
    // The entry of the command, null when it has none.
    static const CommandIcon* Find(UINT id);
    // Draws the command's picture centred in the rectangle at the side. S_OK; S_FALSE for a command
    // without an entry; the loader's code when the picture is missing (nothing drawn).
    static HRESULT Draw(HDC dc, UINT id, const RECT& rect, int side, COLORREF color, bool rightToLeft = false);
};

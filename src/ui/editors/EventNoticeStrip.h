// EventNoticeStrip: how the event page's notice strip looks: the system's information colours (the
// program's tooltips take the same, in every theme), so "Read-only calendar" and a conflict stand apart
// from the fields below them, and the desktop's information icon at its left end.
#pragma once

#include "platform/window/WindowTypes.h"

namespace eventnotice {

inline constexpr int kStrip = 1206, kText = 1205, kIcon = 1470;

// The brush of the strip's background, text and icon controls, with the info text colour on the info
// background set into the device context; null for every other control (the page colours those).
HBRUSH StripControlColor(HDC dc, int controlId);

// Puts the information icon (16 pixels at 96 DPI, in the info text colour) into the icon control and
// places that 5 pixels from the strip's left edge, centred on the strip but at least 2 pixels from its
// top. Without an icon theme the place stays empty.
void PlaceStripIcon(HWND page);

} // namespace eventnotice

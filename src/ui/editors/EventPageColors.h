// EventPageColors: the event page's colours beyond its fields: the notice strip in the system's
// information colours (the program's tooltips take the same, in every theme), so "Read-only calendar" and a
// conflict stand apart from the fields below them, with the desktop's information icon at its left end;
// and the "Set timezones" link in the flat visual manager's link colour, readable on a dark or custom page.
#pragma once

#include "platform/window/WindowTypes.h"

struct ControlColorSet;

namespace eventpagecolors {

inline constexpr int kStrip = 1206, kText = 1205, kIcon = 1470, kZonesLink = 1536;

// The brush of the strip's background, text and icon controls, with the info text colour on the info
// background set into the device context; null for every other control (the page colours those).
HBRUSH StripControlColor(HDC dc, int controlId);

// Puts the information icon (16 pixels at 96 DPI, in the info text colour) into the icon control and
// places that 5 pixels from the strip's left edge, centred on the strip but at least 2 pixels from its
// top. Without an icon theme the place stays empty. The strip goes below its icon and text.
void PlaceStripIcon(HWND page);

// The link's colour on a page drawn with a brush under the flat visual manager: the manager's link colour,
// no background of its own (the page's brush shows); null otherwise (the link keeps the system's colour).
HBRUSH LinkControlColor(HDC dc, int controlId, HBRUSH pageBrush);

// Tells the link to take its colour from the page (LIS_DEFAULTCOLORS) while the page is themed.
void UsePageLinkColor(HWND page, bool themed);

// The same link in a dialog the theme colours (its dialogs' background and text handed over): marked
// to take its text colour from the dialog, which DialogLinkColor then sets to the manager's link colour
// over the theme's text colour. Nothing while the dialogs keep the system's colours.
void UseDialogLinkColor(HWND dialog);
void DialogLinkColor(HDC dc, int controlId);

// The themed controls' colour set for the fields and lists of a dialog the theme colours (as the event
// page hands its own fields), so that they paint themselves in the dialog's colours; null while the
// dialogs keep the system's colours or the theme leaves the controls plain.
const ControlColorSet* DialogControlColors();

} // namespace eventpagecolors

// ContactColors: the palette that gives a contact without a picture a colour of its own for its card
// and initials. Colours are COLORREF values (0x00BBGGRR).
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

// The palette's size; every colour differs from kNoPictureColor.
constexpr int kContactColorCount = 23;

// A colour of the palette: the first, from the current millisecond modulo 23 onwards, that is not
// among the last ten chosen, so that contacts made one after another look different. Safe from any
// thread.
QRVN_ITEMS_EXPORT DWORD PickContactColor();
// The palette colour at index (0..22); 0 outside.
QRVN_ITEMS_EXPORT DWORD GetContactColor(int index);

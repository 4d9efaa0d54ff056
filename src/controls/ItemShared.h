// ItemShared: what the tree view and the list view agree on about items: the state image index kept
// in bits 12 to 15 of an item's state, and LPSTR_TEXTCALLBACKW, the text pointer by which a program
// asks to be asked for an item's text when needed (TVN_GETDISPINFO, LVN_GETDISPINFO) instead of the
// control keeping a copy; the tooltip defines that one for its tools' texts.
#pragma once

#include "controls/ToolTipControl.h"
#include "platform/base/PlatformTypes.h"

constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) { return index << 12; }
constexpr UINT STATEIMAGEMASKTOINDEX(UINT state) { return (state & 0xF000) >> 12; }

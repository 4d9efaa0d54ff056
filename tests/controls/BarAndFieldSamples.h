// The contact sheet's band of scroll bars, progress bars, up-down controls, hot-key fields, links and
// a shown tooltip, in their states, placed below the other samples (96-DPI coordinates from y 440).
#pragma once

#include "controls/ControlTestParent.h"

#include "draw/GdiTypes.h"

#include <vector>

namespace controlstest {
// Adds the samples to the parent; the pop-ups to paste over the parent (the tooltip) are appended.
void AddBarAndFieldSamples(CTestParent& parent, HFONT font, int dpi, int& id, std::vector<HWND>& popups);
// Puts back what the samples changed for the whole process (the pressed up-down's capture, the clock).
void EndBarAndFieldSamples();
// Each focusable sample drawn with the focus, one after another, onto the parent's surface, written
// to the file.
bool WriteFocusedSamples(int dpi, const char* path);
} // namespace controlstest

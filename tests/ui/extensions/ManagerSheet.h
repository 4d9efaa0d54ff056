// ManagerSheet: one picture of the flat visual manager's surfaces (popup menu with gutter, label,
// check and separator; tool-bar buttons in their states; flat and sloped tabs; check boxes; a pane
// caption; drawn scroll bars plain, hot and pressed with the size box; check marks 20 to 55 pixels; the ribbon),
// for the look sheets and the golden images.
#pragma once

#include "draw/GdiTypes.h"

class CVLMFCVisualManagerFlat;

constexpr int kManagerSheetWidth = 520;
constexpr int kManagerSheetHeight = 512;

// Draws the sheet at the DPI (sizes scale with it); without text only shapes are drawn.
void DrawManagerSheet(HDC dc, CVLMFCVisualManagerFlat& manager, int dpi, bool withText);

// RichEditControl: the "RichEdit50W" window class over the rich-text editing core: paragraphs of
// formatted runs laid out line by line (wrapped at the window or not at all), painted with their
// fonts and colours, a caret and a selection that never stop inside a grapheme, typing, deleting,
// undo, the keyboard and mouse moves, and the selection, text, stream and state messages. A change
// tells the parent EN_CHANGE when its event mask asks for it (EM_SETEVENTMASK, ENM_CHANGE).
#pragma once

#include "controls/LibraryExport.h"
#include "platform/window/MessageCore.h"

constexpr char16_t MSFTEDIT_CLASS[] = u"RichEdit50W";

QRVN_CONTROLS_EXPORT LRESULT RichEditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_CONTROLS_EXPORT void RegisterRichEditClass();

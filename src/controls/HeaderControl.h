// HeaderControl: the "SysHeader32" window class, the column titles above a report list.
// Items have a width, a title, a format (alignment, sort marks, image, owner draw) and a parameter,
// and a display order apart from their index. With HDS_BUTTONS a press and release on one item gives
// HDN_ITEMCLICK; a press on a divider tracks the width (HDN_BEGINTRACK may refuse; HDN_TRACK while
// moving; HDN_ENDTRACK, then the width set with HDN_ITEMCHANGING and HDN_ITEMCHANGED); a double
// click on a divider gives HDN_DIVIDERDBLCLICK; with HDS_DRAGDROP dragging an item further than
// SM_CXDRAG gives HDN_BEGINDRAG and on release HDN_ENDDRAG with the new order, which the header
// takes unless the parent answers non-zero. HDM_SETITEM notifies as the user's changes do.
#pragma once

#include "platform/window/MessageCore.h"

LRESULT HeaderWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void RegisterHeaderClass();

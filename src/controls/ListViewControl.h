// ListViewControl: the "SysListView32" window class in its report form: rows of an item and its
// subitems under a header of columns (auto-sized on request), single or multiple selection, state
// images with check boxes (LVS_EX_CHECKBOXES), sorting by the program's comparison, label editing
// and custom drawing per item and subitem. The other views show the same rows in one column.
// Notifications, to the parent:
// - Every change of an item's state, by the user or by LVM_SETITEMSTATE and LVM_SETITEM, is asked
//   with LVN_ITEMCHANGING (a non-zero answer keeps the old state) and told with LVN_ITEMCHANGED.
// - A press on an item selects it at once; moving further than SM_CXDRAG or SM_CYDRAG then gives
//   LVN_BEGINDRAG, otherwise the release gives NM_CLICK. A press on the state icon toggles the
//   check (images 1 and 2) instead of selecting.
// - Keys give LVN_KEYDOWN first; Space toggles the checks of the selection with check boxes.
// - The header's notifications are passed on to the parent; a click on a column gives
//   LVN_COLUMNCLICK, and the header's new order after a drag shows at once.
#pragma once

#include "platform/window/MessageCore.h"

LRESULT ListViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void RegisterListViewClass();

// TreeViewControl: the "SysTreeView32" window class: items with texts, images, state images and
// parameters in expandable levels, one selected (caret) item, hit testing, label editing and
// custom drawing.
// Notifications, to the parent:
// - The mouse: a press and release on an item gives NM_CLICK, then (on its state icon with
//   TVS_CHECKBOXES) the state image toggles between 1 and 2, or else the item is selected
//   (TVN_SELCHANGING, which may refuse, and TVN_SELCHANGED, action TVC_BYMOUSE). A press on an
//   expand button expands or collapses at once. Moving a pressed item further than SM_CXDRAG or
//   SM_CYDRAG gives TVN_BEGINDRAG instead of the click (not with TVS_DISABLEDRAGDROP).
// - Keys give TVN_KEYDOWN first; arrows move the selection (TVC_BYKEYBOARD); Space toggles the
//   state image with TVS_CHECKBOXES; Enter gives NM_RETURN.
// - TVM_SELECTITEM notifies as a user's selection does (TVC_UNKNOWN); TVM_EXPAND notifies
//   (TVN_ITEMEXPANDING, TVN_ITEMEXPANDED) only until the item was once expanded.
// - Label editing: TVN_BEGINLABELEDIT may refuse; Enter or the loss of focus ends with the text
//   (the item takes it when the parent answers non-zero), Escape with a null text.
// - Deleting gives TVN_DELETEITEM for every item, children before their parent.
#pragma once

#include "platform/window/MessageCore.h"

LRESULT TreeViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void RegisterTreeViewClass();

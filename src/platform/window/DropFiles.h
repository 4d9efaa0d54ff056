// DropFiles: files dropped on a window that accepts them without a drop target of its own, as the
// original platform's shell hands them over: the window hears WM_DROPFILES with a drop handle (a
// CF_HDROP block in global memory), reads the paths and the drop point from it and frees it with
// DragFinish. A display backend makes the drop; the receiver owns the handle.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/window/DataObject.h"

constexpr UINT WM_DROPFILES = 0x0233; // wParam: the HDROP

using HDROP = HGLOBAL;

// Accepts files dropped from other programs on the window (WS_EX_ACCEPTFILES), or stops.
QRVN_PLATFORM_EXPORT void DragAcceptFiles(HWND window, BOOL accept);
// The index-th path into the buffer (at most size units with the terminator); its length in units
// without the terminator (what it needs when buffer is null). With index 0xFFFFFFFF: the number of
// paths. 0 for a handle that is not a sound CF_HDROP block or an index past its end.
QRVN_PLATFORM_EXPORT UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size);
// The drop point in the receiving window's client coordinates; TRUE when it is in the client area.
QRVN_PLATFORM_EXPORT BOOL DragQueryPoint(HDROP drop, POINT* point);
// Frees the handle.
QRVN_PLATFORM_EXPORT void DragFinish(HDROP drop);

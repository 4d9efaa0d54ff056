/*
 * Counts the open scopes per thread; SetCursor returns the cursor it replaces, which the outermost
 * constructor keeps for the matching destructor to set again.
 */
#include "core/windowing/CWaitCursor.h"

#include "platform/window/Cursors.h"

namespace {
thread_local int t_depth = 0;
thread_local HCURSOR t_restore = nullptr;
} // namespace

CWaitCursor::CWaitCursor()
{
    if (t_depth++ == 0)
        t_restore = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

CWaitCursor::~CWaitCursor()
{
    if (--t_depth == 0) {
        SetCursor(t_restore);
        t_restore = nullptr;
    }
}

int CWaitCursor::Depth()
{
    return t_depth;
}

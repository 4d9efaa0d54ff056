// MemoryBoundary: the edge where running out of memory stops being an exception and becomes a
// failure result. Memory runs out in two ways here: the standard library throws std::bad_alloc, the
// framework throws a CMemoryException* that the catcher must free. Anything else thrown passes on.
#pragma once

#include "platform/base/Exceptions.h"

#include <new>

// Runs the step; false, with nothing thrown further, when memory runs out on the way. What the step
// finished before stays done; the caller logs and picks its own result code.
template <class Step>
bool RunUnlessOutOfMemory(Step&& step)
{
    try {
        step();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (CMemoryException* e) {
        e->Delete();
    }
    return false;
}

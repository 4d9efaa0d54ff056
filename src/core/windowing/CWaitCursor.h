// CWaitCursor: the hourglass while the user-interface thread works (an item lock, a save, a load, an
// undo, a command, a request to the maker's service). The cursor is set when the outermost scope
// begins and the cursor of that moment comes back when it ends, so scopes nest freely: an inner one
// changes nothing and does not end the outer one's wait early. User-interface thread only.
#pragma once

#include "core/LibraryExport.h"
#include "platform/window/WindowTypes.h"

class QRVN_CORE_EXPORT CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // The number of scopes open on this thread.
    static int Depth();
};

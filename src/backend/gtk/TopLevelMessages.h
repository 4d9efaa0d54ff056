// TopLevelMessages: the desktop's news (session, power, clock, screen, look) as the platform gives it:
// sent to every top-level window of the calling thread, the thread that shows them.
#pragma once

#include "platform/window/MessageCore.h"

// Sends the message to each top-level window of the calling thread in turn; true when every one
// answered non-zero (a window destroyed by an earlier answer is skipped).
bool SendToTopLevels(UINT message, WPARAM wParam, LPARAM lParam);

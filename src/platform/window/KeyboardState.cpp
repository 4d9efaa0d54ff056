/*
 * Keeps 256 key bytes for each thread, which the whole-state calls copy in and out and GetKeyState
 * reads one at a time.
 */
#include "platform/window/KeyboardState.h"

#include <array>
#include <cstring>

namespace {
std::array<BYTE, 256>& ThreadKeys()
{
    thread_local std::array<BYTE, 256> keys{};
    return keys;
}
} // namespace

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    BYTE b = ThreadKeys()[size_t(virtualKey)];
    // A byte of 0x81 (down and toggled) becomes 0x8001, negative as a SHORT.
    return SHORT(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    return GetKeyState(virtualKey);
}

BOOL GetKeyboardState(BYTE* state)
{
    if (!state)
        return FALSE;
    std::memcpy(state, ThreadKeys().data(), 256);
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* state)
{
    if (!state)
        return FALSE;
    std::memcpy(ThreadKeys().data(), state, 256);
    return TRUE;
}

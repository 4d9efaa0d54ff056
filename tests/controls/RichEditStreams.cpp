/*
 * Streams a rich-text control's content out into a string and bytes in from one, through the
 * callbacks given to EM_STREAMOUT and EM_STREAMIN. The cookie is the address of a local string or
 * Source, which lives long enough because SendMessageW returns only when the streaming is over.
 */
#include "controls/RichEditStreams.h"

#include "platform/window/RichEditTypes.h"

#include <algorithm>

namespace controlstest {
namespace {
struct Source {
    const std::string& bytes;
    size_t at = 0;
};

DWORD ReadSource(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb)
{
    auto* source = reinterpret_cast<Source*>(cookie);
    // The last piece may be shorter than cb; once everything is read n is 0, which ends the
    // stream.
    const size_t n = std::min(source->bytes.size() - source->at, size_t(cb));
    std::copy_n(source->bytes.data() + source->at, n, buffer);
    source->at += n;
    *pcb = LONG(n);
    return 0;
}

DWORD AppendBytes(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb)
{
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), size_t(cb));
    *pcb = cb;
    return 0;
}
} // namespace

std::string StreamedOut(HWND edit, WPARAM format)
{
    std::string out;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&out), 0, AppendBytes};
    SendMessageW(edit, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&stream));
    return out;
}

LRESULT StreamedIn(HWND edit, WPARAM format, const std::string& bytes)
{
    Source source{bytes};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, ReadSource};
    return SendMessageW(edit, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
}

} // namespace controlstest

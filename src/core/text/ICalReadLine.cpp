#include "core/text/ICalReadLine.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The line under way of the stream this thread reads: its length so far and whether it ran too long.
struct LineRun {
    const void* stream = nullptr;
    size_t length = 0;
    bool tooLong = false;
};
thread_local LineRun t_run;

} // namespace

char* ICalReadLine(char* buffer, size_t size, void* stream)
{
    if (!buffer || size == 0 || size > size_t(INT_MAX) || !stream)
        return nullptr;
    if (t_run.stream != stream)
        t_run = LineRun{stream, 0, false};
    if (t_run.tooLong)
        return nullptr;
    char* piece = std::fgets(buffer, int(size), static_cast<FILE*>(stream));
    if (!piece)
        return nullptr;
    const size_t got = std::strlen(piece);
    if (got > 0 && piece[got - 1] == '\n') {
        t_run.length = 0;
        return piece;
    }
    t_run.length += got;
    if (t_run.length > kMaxICalLineBytes) {
        t_run.tooLong = true;
        return nullptr;
    }
    return piece;
}

void ICalReadLineReset()
{
    t_run = LineRun{};
}

bool ICalLineTooLong()
{
    return t_run.tooLong;
}

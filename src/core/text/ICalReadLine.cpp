#include "core/text/ICalReadLine.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The line under way of the stream this thread reads: its length so far and whether it ran too long;
// the bytes of the unfolded line it belongs to (a line and the continuation lines after it, as the
// parsers join them) and whether the rest of that one is being dropped; the whole length of the last
// unfolded line that was cut.
struct LineRun {
    const void* stream = nullptr;
    size_t length = 0;
    bool tooLong = false;
    bool atLineStart = true;
    size_t unfolded = 0;
    bool dropping = false;
    size_t cutLength = 0;
};
thread_local LineRun t_run;

// The bytes of a piece that stay in the unfolded line: without a continuation line's first blank and
// without the line break, as the parsers unfold.
size_t ContentBytes(const char* piece, size_t got, bool continuation)
{
    size_t end = got;
    if (end > 0 && piece[end - 1] == '\n')
        --end;
    if (end > 0 && piece[end - 1] == '\r')
        --end;
    return continuation && end > 0 ? end - 1 : end;
}

// Counts a piece against the unfolded line; false when it is a continuation line to drop.
bool KeepPiece(const char* piece, size_t got, bool atLineStart)
{
    const bool continuation = atLineStart && (piece[0] == ' ' || piece[0] == '\t');
    if (atLineStart && !continuation) {
        if (t_run.dropping)
            t_run.cutLength = t_run.unfolded;
        t_run.unfolded = 0;
        t_run.dropping = false;
    }
    // Only whole continuation lines are dropped, once what was kept is past the bound.
    if (continuation && t_run.unfolded > kMaxICalUnfoldedBytes)
        t_run.dropping = true;
    t_run.unfolded += ContentBytes(piece, got, continuation);
    return !t_run.dropping;
}

} // namespace

char* ICalReadLine(char* buffer, size_t size, void* stream)
{
    if (!buffer || size == 0 || size > size_t(INT_MAX) || !stream)
        return nullptr;
    if (t_run.stream != stream)
        t_run = LineRun{stream};
    if (t_run.tooLong)
        return nullptr;
    for (;;) {
        char* piece = std::fgets(buffer, int(size), static_cast<FILE*>(stream));
        if (!piece) {
            if (t_run.dropping)
                t_run.cutLength = t_run.unfolded;
            return nullptr;
        }
        const size_t got = std::strlen(piece);
        const bool atLineStart = t_run.atLineStart;
        const bool lineEnds = got > 0 && piece[got - 1] == '\n';
        t_run.atLineStart = lineEnds;
        const bool kept = got == 0 || KeepPiece(piece, got, atLineStart);
        if (lineEnds) {
            t_run.length = 0;
        } else {
            t_run.length += got;
            if (t_run.length > kMaxICalLineBytes) {
                t_run.tooLong = true;
                return nullptr;
            }
        }
        if (kept)
            return piece;
    }
}

void ICalReadLineReset()
{
    t_run = LineRun{};
}

bool ICalLineTooLong()
{
    return t_run.tooLong;
}

size_t ICalTakeCutLineLength()
{
    const size_t length = t_run.dropping ? t_run.unfolded : t_run.cutLength;
    t_run.cutLength = 0;
    return length;
}

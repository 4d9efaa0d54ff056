/*
 * Appends bytes to one heap block tracked by start, cursor and end pointers; when the block is
 * full its content moves to a larger one, so pointers handed out earlier become invalid.
 */
#include "core/text/CSimpleByteStream.h"

#include <cstring>
#include <limits>
#include <new>

CSimpleByteStream::CSimpleByteStream(int growStep) : m_growStep(growStep > kMinGrowStep ? growStep : kMinGrowStep)
{
}

CSimpleByteStream::~CSimpleByteStream()
{
    delete[] m_start;
}

void CSimpleByteStream::Put(char c)
{
    if (m_cursor == m_end)
        Grow();
    *m_cursor++ = c;
}

const char* CSimpleByteStream::ZeroTerminate()
{
    if (!m_start)
        return nullptr;
    if (m_cursor == m_start || m_cursor[-1] != '\0') {
        if (m_cursor == m_end)
            Grow();
        *m_cursor = '\0';
    }
    return m_start;
}

// Called only when the buffer is full, so the used size is the whole buffer.
void CSimpleByteStream::Grow()
{
    const size_t used = GetLength();
    const size_t step = size_t(m_growStep);
    if (used > std::numeric_limits<size_t>::max() / 2 - step)
        throw std::bad_alloc();
    // With a step of 256, 0 used bytes give 256 and 256 give 512, so the caller has room for its
    // byte.
    const size_t size = ((used + 1) / step + 1) * step;

    // Allocated before the old block is released, so a throw here leaves the stream unchanged.
    char* buffer = new char[size];
    if (used)
        std::memcpy(buffer, m_start, used);
    std::memset(buffer + used, 0, size - used);
    delete[] m_start;
    m_start = buffer;
    m_cursor = buffer + used;
    m_end = buffer + size;
}

// CSimpleByteStream: the growing byte buffer a JSON writer writes its text into. The buffer is made on
// the first byte and grows in whole steps (at least 256 bytes) to the next step above what is used;
// grown space is zero-filled. It is also the output stream the JSON library's writers expect (Ch, Put,
// Flush), so the writer puts its bytes here directly.
#pragma once

#include <cstddef>

#include "core/LibraryExport.h"

class QRVN_CORE_EXPORT CSimpleByteStream {
public:
    using Ch = char;
    static constexpr int kMinGrowStep = 256;

    // growStep below 256 is raised to 256.
    explicit CSimpleByteStream(int growStep = kMinGrowStep);
    virtual ~CSimpleByteStream();
    CSimpleByteStream(const CSimpleByteStream&) = delete;
    CSimpleByteStream& operator=(const CSimpleByteStream&) = delete;

    void Put(char c);
    void Flush() {}

    // Stores a zero byte at the cursor (growing when the buffer is full) without moving the cursor,
    // so the text written so far reads as a C string and further bytes overwrite the zero. Nothing is
    // stored when the last byte written is already zero. Null when nothing has been written.
    const char* ZeroTerminate();

    const char* GetData() const { return m_start; }       // null before the first byte
    size_t GetLength() const { return size_t(m_cursor - m_start); }
    size_t GetCapacity() const { return size_t(m_end - m_start); }
    int GetGrowStep() const { return m_growStep; }

private:
    void Grow();

    int m_growStep;
    char* m_start = nullptr;
    char* m_cursor = nullptr;
    char* m_end = nullptr;
};

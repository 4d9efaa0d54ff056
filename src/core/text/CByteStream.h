// CByteStream: the in-memory binary buffer with a cursor in which items serialize their binary fields
// and exceptions. Values are little-endian without alignment or tags; texts are an int32 count and
// the characters without terminator (bytes for narrow text, UTF-16LE units for wide text). The reader
// must know the sequence of values. These bytes are stored, so the layout never changes.
//
// Writing grows the buffer: fixed-size values to the next multiple of 256 strictly above what is
// needed (one int32 in an empty stream makes 256 bytes, a need of exactly 512 makes 768), raw bytes
// and the characters of a text by exactly what is missing. Grown space is zero.
//
// Reading past the end throws CArchiveException* (cause endOfFile), by pointer as the framework does;
// the catcher calls Delete(). The raw Read and Skip also write an error line to the application log
// first. A failed read never moves the cursor.
//
// A stream may read a caller's buffer in place (Wrap, or the members set by hand with m_bOwnsBuffer
// 0): it never frees that buffer. Such a stream is for reading; writing would change the caller's bytes.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>

class QRVN_CORE_EXPORT CByteStream {
public:
    CByteStream();
    virtual ~CByteStream();
    CByteStream(const CByteStream&) = delete; // two owners of one buffer: use CopyFrom
    CByteStream& operator=(const CByteStream&) = delete;

    // Releases the buffer when owned; the stream is empty again (and owns its next buffer).
    void Free();
    // Replaces the content with a copy of the other stream's whole buffer (start to end, not only
    // what was written), cursor at the start. Copying onto itself does nothing.
    void CopyFrom(const CByteStream& other);
    // Reads size bytes of the caller's buffer in place, cursor at its start.
    void Wrap(const void* data, size_t size);

    // Makes sure count bytes fit after the cursor; round grows to the next multiple of 256 strictly
    // above the need. Returns the free bytes after the cursor. Throws CMemoryException* when the
    // buffer cannot be allocated.
    size_t Reserve(size_t count, bool round);

    void Write(const void* bytes, size_t count);
    void WriteInt(int32_t value);
    void WriteByte(BYTE value);
    void WriteInt64(int64_t value);
    void WriteDouble(double value); // its eight bytes, as dates are stored
    // Null texts are written as the empty text (count 0).
    void WriteStringA(const char* text);
    void WriteStringW(const char16_t* text);

    void Read(void* destination, size_t count);
    void Skip(size_t count);
    // Fixed-size readers return the stream, so reads chain.
    CByteStream& ReadInt(int32_t& value);
    CByteStream& ReadInt(uint32_t& value);
    CByteStream& ReadByte(BYTE& value);
    CByteStream& ReadShort(int16_t& value);
    CByteStream& ReadWord(uint16_t& value);
    CByteStream& ReadInt64(int64_t& value);
    CByteStream& ReadInt64(uint64_t& value);
    CByteStream& ReadDouble(double& value);
    // A wide text; a negative count throws CInvalidArgException* and leaves text as it was.
    CByteStream& ReadString(CStringW& text);
    CByteStream& ReadStringA(CStringA& text);

    const BYTE* GetData() const { return m_pStart; }
    size_t GetWrittenLength() const { return size_t(m_pCursor - m_pStart); } // start to cursor
    size_t GetBufferSize() const { return size_t(m_pEnd - m_pStart); }       // start to end
    size_t GetRemaining() const { return size_t(m_pEnd - m_pCursor); }       // cursor to end
    void Rewind() { m_pCursor = m_pStart; }

    // The buffer, in declaration order as callers rely on: start <= cursor <= end.
    BYTE* m_pStart = nullptr;
    BYTE* m_pCursor = nullptr;
    BYTE* m_pEnd = nullptr;
    int m_bOwnsBuffer = 1;

private:
    template <typename T>
    void WriteValue(T value);
    template <typename T>
    CByteStream& ReadValue(T& value);
    void CheckReadable(size_t count, int line);
};

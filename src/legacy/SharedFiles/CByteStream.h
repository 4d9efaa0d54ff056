// CByteStream (old revision): the buffer old records are built and parsed in. The fixed-size values
// and the end-of-data exceptions are the main program's stream's (the buffer grows by doubling, as
// whole records are built in it); this revision adds
// 16-bit values, the narrow (8-bit windows-1252) strings of the early record formats and positioned
// reading inside one record. Skips refuse negative counts, so a damaged length can never move a
// reader backwards or outside its buffer.
#pragma once

#include "core/text/CByteStream.h"
#include "platform/base/CStringT.h"

namespace pvra {

class CByteStream : public ::CByteStream {
public:
    // The units a wide string of the text stores: those before its first zero character.
    static DWORD StoredUnits(const CString& text);

    // Reads from a copy of the bytes (the stream owns the copy).
    void Attach(const void* bytes, size_t length);

    // Writing grows the buffer by at least what it holds already (its size doubles), not by the main
    // stream's 256 bytes: a record of many thousand entries would be copied once for every few of them.
    void Write(const void* bytes, size_t count)
    {
        GrowFor(count);
        ::CByteStream::Write(bytes, count);
    }
    void WriteInt8(BYTE value)
    {
        GrowFor(1);
        WriteByte(value);
    }
    void WriteInt16(uint16_t value);
    void WriteInt32(uint32_t value)
    {
        GrowFor(4);
        WriteInt(int32_t(value));
    }
    void WriteDate(double value)
    {
        GrowFor(8);
        WriteDouble(value);
    }
    void WriteZeros(size_t count);
    void WriteStringW(const CString& text);

    BYTE ReadInt8();
    uint16_t ReadInt16();
    uint32_t ReadInt32();
    double ReadDate();
    // A negative count throws CArchiveException(genericException) after an error entry.
    void SkipBytes(int64_t count);
    CString ReadStringW();
    CString ReadNarrowAsWide();

    // Offset of the cursor from the buffer's start.
    size_t Tell() const { return size_t(m_pCursor - m_pStart); }
    // Moves to an offset at or after the cursor (never back); past the data is end-of-file.
    void SeekForward(size_t offset);

private:
    // Makes room for count more bytes after the cursor, at least doubling the buffer when it grows.
    void GrowFor(size_t count);
};

} // namespace pvra

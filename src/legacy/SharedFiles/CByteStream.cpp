/*
 * Builds and parses old records on top of the main program's stream. Writes make room through
 * GrowFor and then hand over to the base class, while reads return the value where the base class
 * fills an argument. Attach swaps the contents for an owned copy, and forward moves that cannot be
 * honoured end in an archive exception.
 */
#include "legacy/SharedFiles/CByteStream.h"

#include "legacy/SharedFiles/CLogMan.h"
#include "platform/base/Exceptions.h"
#include "platform/base/LegacyCodePage.h"

#include <algorithm>
#include <new>
#include <cstring>

namespace pvra {

// Counts up to the first zero, so a text of length 4 holding A, B, zero, C gives 2.
DWORD CByteStream::StoredUnits(const CString& text)
{
    DWORD units = 0;
    while (units < DWORD(text.GetLength()) && text[int(units)] != 0)
        ++units;
    return units;
}

void CByteStream::Attach(const void* bytes, size_t length)
{
    // The old buffer goes first, even for an empty input, so bytes must not point into this
    // stream's own buffer.
    Free();
    if (length == 0)
        return;
    auto* copy = new (std::nothrow) BYTE[length]; // the base class frees with delete[]
    if (!copy)
        AfxThrowMemoryException();
    std::memcpy(copy, bytes, length);
    m_pStart = m_pCursor = copy;
    m_pEnd = copy + length;
    m_bOwnsBuffer = 1;
}

void CByteStream::WriteInt16(uint16_t value)
{
    BYTE bytes[2] = {BYTE(value), BYTE(value >> 8)};
    Write(bytes, 2);
}

void CByteStream::GrowFor(size_t count)
{
    if (GetRemaining() >= count)
        return;
    // With 1000 bytes written and no room left, a 2-byte write asks for 1256 bytes, a 5000-byte
    // write for 5000.
    Reserve(std::max(count, GetWrittenLength() + 256), false);
}

void CByteStream::WriteZeros(size_t count)
{
    static const BYTE zeros[256] = {};
    while (count > 0) {
        size_t piece = count < sizeof zeros ? count : sizeof zeros;
        Write(zeros, piece);
        count -= piece;
    }
}

void CByteStream::WriteStringW(const CString& text)
{
    GrowFor(4 + size_t(text.GetLength()) * 2); // at most the count and every unit
    ::CByteStream::WriteStringW(text.GetString());
}

BYTE CByteStream::ReadInt8()
{
    BYTE value = 0;
    ReadByte(value);
    return value;
}

uint16_t CByteStream::ReadInt16()
{
    uint16_t value = 0;
    ReadWord(value);
    return value;
}

uint32_t CByteStream::ReadInt32()
{
    uint32_t value = 0;
    ReadInt(value);
    return value;
}

double CByteStream::ReadDate()
{
    double value = 0;
    ReadDouble(value);
    return value;
}

void CByteStream::SkipBytes(int64_t count)
{
    if (count < 0) {
        PV_LOG_TEXT(CString(), 3);
        AfxThrowArchiveException(CArchiveException::genericException);
    }
    if (uint64_t(count) > GetRemaining()) {
        PV_LOG_TEXT(CString(), 3);
        AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    // Reached only after both tests, so a refused skip leaves the cursor where it was.
    m_pCursor += count;
}

CString CByteStream::ReadStringW()
{
    CStringW text;
    ReadString(text);
    return text;
}

CString CByteStream::ReadNarrowAsWide()
{
    CStringA bytes;
    ReadStringA(bytes);
    std::u16string wide = platform::LegacyBytesToWide(std::string_view(bytes.GetString(), size_t(bytes.GetLength())));
    return CString(wide.data(), int(wide.size()));
}

void CByteStream::SeekForward(size_t offset)
{
    // With the cursor at 40, offset 100 skips 60 bytes and offset 30 throws.
    if (offset < Tell()) {
        PV_LOG_TEXT(CString(), 3);
        AfxThrowArchiveException(CArchiveException::genericException);
    }
    SkipBytes(int64_t(offset - Tell()));
}

} // namespace pvra

/*
 * Writes and reads counted strings, wide or 8-bit, which share one variable-length count. Each
 * reader checks the count against the bytes left in the stream before allocating, so a count that
 * is too large raises an archive exception instead of a huge allocation. The narrow reader does
 * not look for the wide mark, so the caller must know which form the record holds.
 */
#include "legacy/SharedFiles/ArchiveStrings.h"

#include "legacy/SharedFiles/CLogMan.h"
#include "platform/base/Exceptions.h"
#include "platform/base/LegacyCodePage.h"

namespace pvra {

namespace {

// Counts from 0xFFFE on take the 32-bit form, because as 16-bit values 0xFFFE marks a wide text
// and 0xFFFF announces 32 bits. A count of 254 is one byte; 255 is 0xFF followed by 255 in 16
// bits.
void WriteCount(CByteStream& stream, DWORD count)
{
    if (count < 0xFF) {
        stream.WriteInt8(BYTE(count));
    } else if (count < 0xFFFE) {
        stream.WriteInt8(0xFF);
        stream.WriteInt16(uint16_t(count));
    } else {
        stream.WriteInt8(0xFF);
        stream.WriteInt16(0xFFFF);
        stream.WriteInt32(count);
    }
}

DWORD ReadCount(CByteStream& stream, BYTE first)
{
    if (first < 0xFF)
        return first;
    uint16_t word = stream.ReadInt16();
    return word == 0xFFFF ? stream.ReadInt32() : word;
}

} // namespace

void WriteArchiveString(CByteStream& stream, const CString& text)
{
    stream.WriteInt8(0xFF);
    stream.WriteInt16(0xFFFE);
    // The count is in UTF-16 units, so twice as many bytes follow.
    WriteCount(stream, DWORD(text.GetLength()));
    stream.Write(text.GetString(), size_t(text.GetLength()) * 2);
}

void WriteArchiveStringNarrow(CByteStream& stream, const CString& text)
{
    std::string bytes;
    platform::WideToLegacyBytes(std::u16string_view(text.GetString(), size_t(text.GetLength())), bytes);
    WriteCount(stream, DWORD(bytes.size()));
    stream.Write(bytes.data(), bytes.size());
}

CString ReadArchiveString(CByteStream& stream)
{
    BYTE first = stream.ReadInt8();
    if (first != 0xFF || stream.ReadInt16() != 0xFFFE) {
        PV_LOG_TEXT(CString(), 3);
        AfxThrowArchiveException(CArchiveException::badClass);
    }
    DWORD count = ReadCount(stream, stream.ReadInt8());
    // Halving the remainder avoids the overflow that count * 2 could have in 32 bits.
    if (count > stream.GetRemaining() / 2)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    std::u16string text(count, u'\0');
    stream.Read(text.data(), size_t(count) * 2);
    return CString(text.data(), int(text.size()));
}

CString ReadArchiveStringNarrow(CByteStream& stream)
{
    DWORD count = ReadCount(stream, stream.ReadInt8());
    if (count > stream.GetRemaining())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    std::string bytes(count, '\0');
    stream.Read(bytes.data(), count);
    std::u16string wide = platform::LegacyBytesToWide(bytes);
    return CString(wide.data(), int(wide.size()));
}

} // namespace pvra

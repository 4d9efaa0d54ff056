/*
 * Implements a byte buffer that grows on writing, with numbers stored low byte first and texts
 * preceded by a 32-bit count. Its state is three pointers, to the start, the cursor and the end of
 * the buffer, and a flag telling whether the stream may delete that buffer. Writing and reading
 * share the one cursor, so it must be set back before written data can be read again. Writers make
 * room through Reserve, which may move the buffer and so invalidate pointers into it. Readers
 * check the remaining bytes first and throw without moving the cursor when there are too few.
 */
#include "core/text/CByteStream.h"

#include "core/log/CLogMan.h"
#include "platform/base/Exceptions.h"

#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace {
constexpr size_t kGrowStep = 256;
// The name under which the stream's log lines appear, whatever the source file is called.
constexpr const char* kCByteStreamLog = "ByteStream";
} // namespace

CByteStream::CByteStream() = default;

CByteStream::~CByteStream()
{
    Free();
}

void CByteStream::Free()
{
    // Wrapped memory belongs to the caller and is only forgotten here.
    if (m_bOwnsBuffer)
        delete[] m_pStart;
    m_pStart = m_pCursor = m_pEnd = nullptr;
    // An empty stream counts as owning, so a buffer allocated next will be deleted.
    m_bOwnsBuffer = 1;
}

void CByteStream::CopyFrom(const CByteStream& other)
{
    if (&other == this)
        return;
    const size_t size = other.GetBufferSize();
    BYTE* copy = nullptr;
    if (size) {
        // Allocated before the old buffer is freed, so a failed allocation leaves this stream's
        // content intact.
        copy = new (std::nothrow) BYTE[size];
        if (!copy)
            AfxThrowMemoryException();
        std::memcpy(copy, other.m_pStart, size);
    }
    Free();
    // The copy covers the source's whole buffer, but the cursor starts at its beginning, wherever
    // the source's cursor stands. Free has already set ownership, which is right even when the
    // source only wraps its memory.
    m_pStart = m_pCursor = copy;
    m_pEnd = copy ? copy + size : nullptr;
}

// Nothing is copied, so the caller must keep the data alive for as long as the stream reads from
// it.
void CByteStream::Wrap(const void* data, size_t size)
{
    Free();
    // Only read through; see the class comment.
    m_pStart = m_pCursor = static_cast<BYTE*>(const_cast<void*>(data));
    m_pEnd = m_pStart ? m_pStart + size : nullptr;
    m_bOwnsBuffer = 0;
}

// Returns the bytes free after the cursor, which may be more than asked for; when there is enough
// room already, the buffer does not move.
size_t CByteStream::Reserve(size_t count, bool round)
{
    const size_t free = GetRemaining();
    if (free >= count)
        return free;
    const size_t used = GetWrittenLength();
    // Written as a subtraction because used + count could itself overflow; one grow step is held
    // back since rounding can add that much.
    if (count > std::numeric_limits<size_t>::max() - used - kGrowStep)
        AfxThrowMemoryException();
    size_t size = used + count;
    // Goes to the next multiple strictly above the size: 4 becomes 256 and 256 becomes 512.
    if (round)
        size = (size / kGrowStep + 1) * kGrowStep;
    BYTE* grown = new (std::nothrow) BYTE[size];
    if (!grown)
        AfxThrowMemoryException();
    if (used)
        std::memcpy(grown, m_pStart, used);
    // The part not yet written gets defined content, in case the whole buffer is copied or stored.
    std::memset(grown + used, 0, size - used);
    // A wrapped buffer stays with its caller; from here on the stream owns its grown copy.
    if (m_bOwnsBuffer)
        delete[] m_pStart;
    m_bOwnsBuffer = 1;
    m_pStart = grown;
    m_pEnd = grown + size;
    m_pCursor = grown + used;
    return size - used;
}

void CByteStream::Write(const void* bytes, size_t count)
{
    if (count == 0)
        return;
    Reserve(count, false);
    std::memcpy(m_pCursor, bytes, count);
    m_pCursor += count;
}

template <typename T>
void CByteStream::WriteValue(T value)
{
    using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t,
                                    std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
    // Signed numbers and doubles are handled as unsigned bits of the same size, so the shifts are
    // well defined; 0x01020304 is stored as 04 03 02 01.
    Bits bits = std::bit_cast<Bits>(value);
    if (GetRemaining() < sizeof(T))
        Reserve(sizeof(T), true);
    for (size_t i = 0; i < sizeof(T); ++i, bits = Bits(bits >> 8)) // little-endian on any machine
        *m_pCursor++ = BYTE(bits & 0xFF);
}

// The parameter type alone fixes the stored size: 4, 1, 8 and 8 bytes. No type mark is written, so
// a reader must ask for the same sizes in the same order.
void CByteStream::WriteInt(int32_t value) { WriteValue(value); }
void CByteStream::WriteByte(BYTE value) { WriteValue(value); }
void CByteStream::WriteInt64(int64_t value) { WriteValue(value); }
void CByteStream::WriteDouble(double value) { WriteValue(value); }

void CByteStream::WriteStringA(const char* text)
{
    const size_t count = platform::StrLen(text);
    // The count takes the place of a terminating zero, which is not stored: "Hi" becomes 02 00 00
    // 00 48 69.
    WriteInt(int32_t(count));
    Write(text, count);
}

void CByteStream::WriteStringW(const char16_t* text)
{
    const size_t count = platform::StrLen(text);
    // Counts UTF-16 units, not bytes: "A" becomes 01 00 00 00 41 00.
    WriteInt(int32_t(count));
    if (count == 0)
        return;
    // Room for the whole text is made once, so the loop can store bytes without checking.
    Reserve(count * 2, false);
    for (size_t i = 0; i < count; ++i) {
        *m_pCursor++ = BYTE(text[i] & 0xFF);
        *m_pCursor++ = BYTE(text[i] >> 8);
    }
}

void CByteStream::CheckReadable(size_t count, int line)
{
    // Compares with what is left instead of advancing the cursor first, so a huge count cannot
    // carry the pointer past the buffer.
    if (count <= GetRemaining())
        return;
    GetAppLog()->WriteLine(CString(), 3, kCByteStreamLog, line);
    AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CByteStream::Read(void* destination, size_t count)
{
    if (count == 0)
        return;
    CheckReadable(count, __LINE__);
    std::memcpy(destination, m_pCursor, count);
    m_pCursor += count;
}

void CByteStream::Skip(size_t count)
{
    if (count == 0)
        return;
    CheckReadable(count, __LINE__);
    m_pCursor += count;
}

template <typename T>
CByteStream& CByteStream::ReadValue(T& value)
{
    // Thrown before value or cursor is touched, so both keep their state on failure.
    if (GetRemaining() < sizeof(T))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t,
                                    std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
    Bits bits = 0;
    // The reverse of WriteValue: 04 03 02 01 is put together as 0x01020304, whatever the machine's
    // own byte order.
    for (size_t i = 0; i < sizeof(T); ++i)
        bits = Bits(bits | Bits(Bits(m_pCursor[i]) << (8 * i)));
    m_pCursor += sizeof(T);
    value = std::bit_cast<T>(bits);
    return *this;
}

CByteStream& CByteStream::ReadInt(int32_t& value) { return ReadValue(value); }
CByteStream& CByteStream::ReadInt(uint32_t& value) { return ReadValue(value); }
CByteStream& CByteStream::ReadByte(BYTE& value) { return ReadValue(value); }
CByteStream& CByteStream::ReadShort(int16_t& value) { return ReadValue(value); }
CByteStream& CByteStream::ReadWord(uint16_t& value) { return ReadValue(value); }
CByteStream& CByteStream::ReadInt64(int64_t& value) { return ReadValue(value); }
CByteStream& CByteStream::ReadInt64(uint64_t& value) { return ReadValue(value); }
CByteStream& CByteStream::ReadDouble(double& value) { return ReadValue(value); }

namespace {
// The count that starts a text, read without moving the cursor (the caller moves it past the count
// and the text together, once both are known to be there); a negative count is refused before
// anything is read or allocated.
size_t PeekTextCount(const CByteStream& stream)
{
    if (stream.GetRemaining() < sizeof(int32_t))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    const BYTE* p = stream.m_pCursor;
    // Must keep the byte order of WriteInt, which stores this count.
    const int32_t count = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    if (count < 0)
        AfxThrowInvalidArgException();
    return size_t(count);
}
} // namespace

CByteStream& CByteStream::ReadString(CStringW& text)
{
    const size_t count = PeekTextCount(*this);
    // Checked before the string is sized: a damaged count must not make us allocate gigabytes.
    CheckReadable(sizeof(int32_t) + count * 2, __LINE__);
    m_pCursor += sizeof(int32_t);
    std::u16string& out = text.Std();
    out.resize(count);
    // Putting each unit together from two bytes also works when the cursor stands at an odd
    // address, as it may after a single byte was read.
    for (size_t i = 0; i < count; ++i, m_pCursor += 2)
        out[i] = char16_t(m_pCursor[0] | m_pCursor[1] << 8);
    return *this;
}

CByteStream& CByteStream::ReadStringA(CStringA& text)
{
    const size_t count = PeekTextCount(*this);
    CheckReadable(sizeof(int32_t) + count, __LINE__);
    m_pCursor += sizeof(int32_t);
    // The bytes are taken over unchanged, zeros included, with no code page conversion.
    text.Std().assign(reinterpret_cast<const char*>(m_pCursor), count);
    m_pCursor += count;
    return *this;
}

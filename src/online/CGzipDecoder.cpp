/*
 * Inflates one gzip member held in memory and checks it against its CRC-32. Decode drives the
 * work: SkipHeader checks the header and points the zlib stream at the deflate data, Inflate
 * unpacks it piece by piece through AppendOutput into a growing buffer, and CheckTrailer compares
 * the checksum. The steps share m_stream, whose input position passes from one to the next, so
 * their order is fixed. GunzipBuffer wraps all this for callers that want a string.
 */
#include "online/CGzipDecoder.h"

#include "core/log/CLogMan.h"

#include <cstring>
#include <new>

namespace {

constexpr DWORD kInflateStep = 16384;
constexpr int kHeaderBytes = 10;
constexpr int kTrailerBytes = 8;
constexpr BYTE kFlagHeaderCrc = 0x02, kFlagExtra = 0x04, kFlagName = 0x08, kFlagComment = 0x10, kFlagsReserved = 0xE0;

void LogCode(int code)
{
    QLOG_ERROR(HRESULT(code), CString());
}

void LogMalformed(const char16_t* what, int value)
{
    QLOG_ERROR(HRESULT(CGzipDecoder::kMalformed), CString(what) + u" " + CString(std::to_string(value).c_str()));
}

DWORD ReadLittleEndian32(const BYTE* bytes)
{
    return DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
}

} // namespace

CGzipDecoder::CGzipDecoder(const BYTE* input, DWORD length, DWORD outputLimit)
    : m_input(input), m_inputLength(length), m_outputLimit(outputLimit)
{
}

CGzipDecoder::~CGzipDecoder()
{
    EndInflate();
}

int CGzipDecoder::Decode()
{
    FreeOutput();
    if (!m_input || m_inputLength == 0) {
        LogCode(kMalformed);
        return kMalformed;
    }
    // Raw deflate data: the gzip header and trailer are read here, not by zlib.
    int result = inflateInit2(&m_stream, -MAX_WBITS);
    if (result != Z_OK) {
        EndInflate();
        LogCode(result);
        return result;
    }
    // Set before SkipHeader, so that EndInflate releases zlib's state on the failure path too.
    m_streamOpen = true;
    result = SkipHeader();
    if (result != 0) {
        EndInflate();
        return result;
    }
    result = Inflate();
    if (result == Z_STREAM_END)
        result = CheckTrailer();
    EndInflate();
    return result;
}

// A full buffer means that more output may be waiting, so the loop goes on; 40,000 bytes come as
// 16,384, 16,384 and 7,232. If the last piece leaves room without Z_STREAM_END, the input has run
// out and Z_OK is returned, which is 0 and becomes Decode's result for data that ended early.
int CGzipDecoder::Inflate()
{
    int result = Z_OK;
    for (;;) {
        BYTE buffer[kInflateStep];
        m_stream.next_out = buffer;
        m_stream.avail_out = kInflateStep;
        result = inflate(&m_stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            LogCode(result);
            return result;
        }
        const DWORD produced = kInflateStep - m_stream.avail_out;
        // The test for 0 is needed because AppendOutput also returns 0 for an empty piece, which
        // would pass for a memory failure here.
        if (produced > 0 && AppendOutput(buffer, produced) == 0) {
            LogCode(Z_MEM_ERROR);
            return Z_MEM_ERROR;
        }
        if (result == Z_STREAM_END || m_stream.avail_out != 0)
            return result;
    }
}

// The trailer after the deflate data: CRC-32 of the output, then its length (not checked).
int CGzipDecoder::CheckTrailer() const
{
    if (m_stream.avail_in < DWORD(kTrailerBytes)) {
        LogMalformed(u"gzip trailer bytes", int(m_stream.avail_in));
        return kMalformed;
    }
    // With no output m_output is null, and crc32 then gives 0, which is the checksum of no bytes.
    const uLong crc = crc32(0, m_output.get(), m_outputLength);
    if (ReadLittleEndian32(m_stream.next_in) != DWORD(crc)) {
        LogMalformed(u"gzip CRC", int(crc));
        return kMalformed;
    }
    return 1;
}

int CGzipDecoder::SkipHeader()
{
    if (m_inputLength < DWORD(kHeaderBytes)) {
        LogMalformed(u"gzip length", int(m_inputLength));
        return kMalformed;
    }
    if (m_input[0] != 0x1F || m_input[1] != 0x8B) {
        LogMalformed(u"gzip magic", m_input[0] << 8 | m_input[1]);
        return kMalformed;
    }
    if (m_input[2] != Z_DEFLATED) {
        LogMalformed(u"gzip method", m_input[2]);
        return kMalformed;
    }
    const BYTE flags = m_input[3];
    if (flags & kFlagsReserved) {
        LogMalformed(u"gzip flags", flags);
        return kMalformed;
    }
    // From here position walks over the optional fields in their fixed order: extra field, name,
    // comment, header CRC. A name "a.txt" starting at 10 has its zero byte at 15, so position
    // becomes 16.
    DWORD position = kHeaderBytes;
    if (flags & kFlagExtra) {
        if (position + 2 > m_inputLength) {
            LogMalformed(u"gzip extra field", int(position));
            return kMalformed;
        }
        // The extra field's length may point past the input; the checks on position below catch
        // that before anything is read there.
        position += 2 + (DWORD(m_input[position]) | DWORD(m_input[position + 1]) << 8);
    }
    for (BYTE text : {kFlagName, kFlagComment}) {
        if (!(flags & text))
            continue;
        const void* end = position < m_inputLength ? std::memchr(m_input + position, 0, m_inputLength - position) : nullptr;
        if (!end) {
            LogMalformed(u"gzip name or comment", int(position));
            return kMalformed;
        }
        position = DWORD(static_cast<const BYTE*>(end) - m_input) + 1;
    }
    if (flags & kFlagHeaderCrc)
        position += 2;
    if (position > m_inputLength) {
        LogMalformed(u"gzip header", int(position));
        return kMalformed;
    }
    m_stream.next_in = const_cast<BYTE*>(m_input + position);
    m_stream.avail_in = m_inputLength - position;
    return 0;
}

int CGzipDecoder::AppendOutput(const BYTE* bytes, DWORD count)
{
    if (!bytes || count == 0)
        return 0;
    const uint64_t needed = uint64_t(m_outputLength) + count;
    if (needed > m_outputLimit)
        return 0;
    if (needed > m_outputCapacity) {
        // Rounds up to the next step above needed: 70,000 gives 131,072. The extra byte is zero
        // from the allocation and is never written, which keeps a zero byte after the output.
        const uint64_t capacity = (needed / kCapacityStep + 1) * kCapacityStep;
        std::unique_ptr<BYTE[]> grown(new (std::nothrow) BYTE[capacity + 1]());
        if (!grown)
            return 0;
        if (m_outputLength > 0)
            std::memcpy(grown.get(), m_output.get(), m_outputLength);
        m_output = std::move(grown);
        m_outputCapacity = DWORD(capacity);
    }
    std::memcpy(m_output.get() + m_outputLength, bytes, count);
    m_outputLength += count;
    return int(count);
}

void CGzipDecoder::EndInflate()
{
    if (m_streamOpen)
        inflateEnd(&m_stream);
    m_streamOpen = false;
}

void CGzipDecoder::FreeOutput()
{
    m_output.reset();
    m_outputLength = 0;
    m_outputCapacity = 0;
}

void GunzipBuffer(const BYTE* bytes, DWORD length, CStringA& out)
{
    if (!bytes || length == 0)
        return;
    CGzipDecoder decoder(bytes, length);
    // Anything but 1 is a failure, including the 0 for data that ended early; partial output is
    // dropped.
    if (decoder.Decode() != 1) {
        QLOG_ERROR(HRESULT(0x80004005), CString(std::to_string(length).c_str()));
        return;
    }
    out = CStringA(reinterpret_cast<const char*>(decoder.GetOutput()), int(decoder.GetOutputLength()));
}

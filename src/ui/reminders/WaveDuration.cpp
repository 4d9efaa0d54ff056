#include "ui/reminders/WaveDuration.h"

#include "core/text/StringConversions.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

uint32_t ReadLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool IsTag(const uint8_t* p, const char* tag)
{
    return p[0] == uint8_t(tag[0]) && p[1] == uint8_t(tag[1]) && p[2] == uint8_t(tag[2]) && p[3] == uint8_t(tag[3]);
}

// The header's average bytes per second lies at offset 8 of the "fmt " chunk.
constexpr size_t kAverageOffset = 8;
// A file larger than this is no reminder sound; it is not read whole.
constexpr std::streamoff kMaxWaveRead = 64 * 1024 * 1024;

} // namespace

uint64_t WaveDurationMs(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size < 12 || !IsTag(bytes, "RIFF") || !IsTag(bytes + 8, "WAVE"))
        return 0;
    // The form's own size bounds the chunks, as far as the bytes reach.
    const uint64_t formEnd = std::min<uint64_t>(uint64_t(ReadLe32(bytes + 4)) + 8, size);
    uint64_t average = 0;
    bool haveFormat = false;
    uint64_t offset = 12;
    while (offset + 8 <= formEnd) {
        const uint8_t* chunk = bytes + offset;
        const uint64_t length = ReadLe32(chunk + 4);
        const uint64_t body = offset + 8;
        if (IsTag(chunk, "fmt ")) {
            if (length < kAverageOffset + 4 || body + kAverageOffset + 4 > formEnd)
                return 0;
            average = ReadLe32(bytes + body + kAverageOffset);
            haveFormat = true;
        } else if (IsTag(chunk, "data")) {
            if (!haveFormat || average == 0)
                return 0;
            return length * 1000 / average;
        }
        offset = body + length + (length & 1); // chunks are padded to an even size
    }
    return 0;
}

uint64_t WaveFileDurationMs(const CString& path)
{
    std::ifstream in(WideToUtf8Std(path), std::ios::binary);
    if (!in)
        return 0;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return 0;
    // Only the headers are needed: the "data" chunk's bytes are never read, so a long file reads
    // its first part.
    const std::streamoff wanted = std::min(size, kMaxWaveRead);
    std::vector<uint8_t> bytes(size_t(std::min<std::streamoff>(wanted, 1 << 16)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // The RIFF size may say more than was read: the data chunk's length is read from its header alone.
    return WaveDurationMs(bytes.data(), size_t(in.gcount()));
}

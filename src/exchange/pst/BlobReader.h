// BlobReader: a cursor over a binary property of an Outlook data file, little-endian. Every read checks
// that its bytes are there; a read past the end gives 0 (or nothing), marks the reader failed and
// makes every later read fail too, so a parser reads a whole record and asks Ok() once.
#pragma once

#include "core/log/ResultCodesProgram.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pst {

class BlobReader {
public:
    BlobReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    uint16_t U16() { return uint16_t(Take(2)); }
    uint32_t U32() { return uint32_t(Take(4)); }
    int32_t I32() { return int32_t(uint32_t(Take(4))); }
    uint8_t U8() { return uint8_t(Take(1)); }
    void Skip(size_t count)
    {
        if (!m_ok || count > m_size - m_position)
            m_ok = false;
        else
            m_position += count;
    }
    std::string Bytes(size_t count)
    {
        if (!m_ok || count > m_size - m_position) {
            m_ok = false;
            return std::string();
        }
        std::string text(reinterpret_cast<const char*>(m_data + m_position), count);
        m_position += count;
        return text;
    }
    std::u16string Units(size_t count)
    {
        if (!m_ok || count > (m_size - m_position) / 2) {
            m_ok = false;
            return std::u16string();
        }
        std::u16string text(count, u'\0');
        for (size_t i = 0; i < count; ++i)
            text[i] = char16_t(m_data[m_position + 2 * i] | m_data[m_position + 2 * i + 1] << 8);
        m_position += 2 * count;
        return text;
    }
    // A count of 4-byte values, refused when the blob could not hold them.
    std::vector<uint32_t> Dates()
    {
        const uint32_t count = U32();
        std::vector<uint32_t> dates;
        if (!m_ok || count > (m_size - m_position) / 4) {
            m_ok = false;
            return dates;
        }
        dates.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            dates.push_back(U32());
        return dates;
    }

private:
    uint64_t Take(size_t count)
    {
        if (!m_ok || count > m_size - m_position) {
            m_ok = false;
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value |= uint64_t(m_data[m_position + i]) << (8 * i);
        m_position += count;
        return value;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_ok = true;
};

// A record refused: the reason for the caller's log line, and the code every refusal carries.
inline HRESULT RefuseBlob(std::string& why, const char* reason)
{
    why = reason;
    return QRVN_E_INVALID_DATA;
}

} // namespace pst

// CParameterBlock: a database or service parameter block of the client library, sized to what it
// holds: a version byte (or two), then clumps of a tag, a one-byte length and the value. A string value
// goes in as UTF-8 and may take at most 255 bytes; a longer one is refused rather than cut, so a
// password never reaches the engine changed.
#pragma once

#include "db/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <cstdint>
#include <vector>

class QRVN_DB_EXPORT CParameterBlock {
public:
    CParameterBlock() = default;
    explicit CParameterBlock(std::initializer_list<char> header) : m_bytes(header) {}

    // False (and nothing added) when the UTF-8 form is longer than 255 bytes.
    bool AddString(char tag, const CString& value);
    // A 32-bit little-endian number with length 4.
    void AddNumber(char tag, int32_t value);

    const char* Data() const { return m_bytes.data(); }
    short Length() const { return short(m_bytes.size()); }
    const std::vector<char>& Bytes() const { return m_bytes; }
    // Overwrites the bytes (the block may hold a password).
    void Wipe();
    ~CParameterBlock() { Wipe(); }

private:
    std::vector<char> m_bytes;
};

/*
 * Appends tag, length and value clumps in call order to one byte vector, and zeroes it in place
 * without shrinking it.
 */
#include "db/CParameterBlock.h"

#include "core/text/StringConversions.h"

#include <cstring>

bool CParameterBlock::AddString(char tag, const CString& value)
{
    CStringA utf8 = WideToUtf8(value.GetString());
    const int length = utf8.GetLength();
    // Counts bytes, not characters: 128 two-byte letters make 256 and are refused before the first
    // push.
    if (length > 255)
        return false;
    m_bytes.push_back(tag);
    m_bytes.push_back(char(uint8_t(length)));
    m_bytes.insert(m_bytes.end(), utf8.GetString(), utf8.GetString() + length);
    return true;
}

void CParameterBlock::AddNumber(char tag, int32_t value)
{
    m_bytes.push_back(tag);
    m_bytes.push_back(4);
    // Low byte first whatever the host's order: 258 goes in as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(char(uint8_t(uint32_t(value) >> (8 * i))));
}

void CParameterBlock::Wipe()
{
    // Volatile keeps the compiler from dropping these writes as dead stores when the destructor
    // frees the vector next.
    volatile char* p = m_bytes.data();
    for (size_t i = 0; i < m_bytes.size(); ++i)
        p[i] = 0;
}

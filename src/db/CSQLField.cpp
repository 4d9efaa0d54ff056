/*
 * Manages the storage behind one statement field. A fixed-size value sits in m_value, while a text
 * or byte string goes where PlaceBuffer puts it, inline or on the heap. m_data and m_bufferLength
 * describe the current place and change together, with null and 0 standing for no buffer.
 */
#include "db/CSQLField.h"

#include <cstring>

CSQLField::CSQLField(int columnId, int type)
    : m_columnId(columnId), m_type(type), m_data(&m_value), m_bufferLength(int(sizeof m_value))
{
    if (HasBuffer()) {
        m_data = nullptr;
        m_bufferLength = 0;
    }
}

CSQLField::~CSQLField() = default;

CSQLField::CSQLField(CSQLField&& other) noexcept
    : m_columnId(other.m_columnId), m_type(other.m_type), m_value(other.m_value), m_data(other.m_data),
      m_bufferLength(other.m_bufferLength), m_lengthChars(other.m_lengthChars), m_isNull(other.m_isNull),
      m_index(other.m_index), m_buffer(std::move(other.m_buffer))
{
    // A heap buffer needs no case here: moving the vector keeps its block, so the copied m_data
    // still points at it.
    if (other.m_data == &other.m_value) {
        m_data = &m_value;
    } else if (other.m_data == other.m_inline) {
        std::memcpy(m_inline, other.m_inline, size_t(m_bufferLength));
        m_data = m_inline;
    }
    other.m_data = nullptr;
    other.m_bufferLength = 0;
}

void CSQLField::PlaceBuffer(int length)
{
    if (length <= 0) {
        FreeBuffer();
        return;
    }
    if (length <= kInlineBytes) {
        m_data = m_inline;
    } else {
        // The vector grows but does not shrink here: a request for 60 bytes after one for 100
        // reuses the block, with m_bufferLength at 60.
        if (m_buffer.size() < size_t(length))
            m_buffer.resize(size_t(length));
        m_data = m_buffer.data();
    }
    m_bufferLength = length;
}

void CSQLField::AllocBuffer(int length)
{
    PlaceBuffer(length);
    if (m_data != nullptr)
        std::memset(m_data, 0, size_t(m_bufferLength));
}

char* CSQLField::WritableBuffer(int length)
{
    if (m_data == nullptr || m_bufferLength < length)
        PlaceBuffer(length);
    m_isNull = 0;
    return static_cast<char*>(m_data);
}

void CSQLField::FreeBuffer()
{
    std::vector<char>().swap(m_buffer);
    m_data = nullptr;
    m_bufferLength = 0;
}

void CSQLField::SetValue(const void* bytes, int length, int isNull)
{
    if (!isNull) {
        if (HasBuffer()) {
            if (m_data == nullptr || m_bufferLength < length)
                PlaceBuffer(length);
            if (length > 0)
                std::memcpy(m_data, bytes, size_t(length));
        } else {
            // A negative length counts as 0, and a length of 12 is cut to 8.
            const size_t wanted = length > 0 ? size_t(length) : 0;
            std::memcpy(m_value.bytes, bytes, wanted < sizeof m_value ? wanted : sizeof m_value);
        }
    }
    m_isNull = isNull;
}

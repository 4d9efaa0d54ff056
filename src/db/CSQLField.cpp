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

void CSQLField::AllocBuffer(int length)
{
    m_buffer.assign(size_t(length > 0 ? length : 0), 0);
    m_data = m_buffer.empty() ? nullptr : m_buffer.data();
    m_bufferLength = int(m_buffer.size());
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
                AllocBuffer(length);
            if (length > 0)
                std::memcpy(m_data, bytes, size_t(length));
        } else {
            const size_t wanted = length > 0 ? size_t(length) : 0;
            std::memcpy(m_value.bytes, bytes, wanted < sizeof m_value ? wanted : sizeof m_value);
        }
    }
    m_isNull = isNull;
}

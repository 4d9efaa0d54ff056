/*
 * Keeps file contents in a byte vector, with m_position as the one offset that Read and Write
 * advance and Seek and SetLength may move.
 */
#include "platform/files/CMemFile.h"

#include <algorithm>
#include <cstring>

CMemFile::CMemFile(UINT growBytes) : m_growBytes(std::max<UINT>(growBytes, 1))
{
    m_bytes.reserve(m_growBytes);
}

CMemFile::~CMemFile() = default;

BOOL CMemFile::Open(const CString&, UINT, CFileException*)
{
    return TRUE; // nothing to open: the bytes are here already
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    const size_t available = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
    const size_t taken = std::min<size_t>(count, available);
    if (taken > 0)
        std::memcpy(buffer, m_bytes.data() + m_position, taken);
    m_position += taken;
    return UINT(taken);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    const size_t end = m_position + count;
    // Capacity is rounded up to a multiple of m_growBytes: with 1024, an end of 1100 reserves 2123
    // / 1024 * 1024 = 2048. The constructor's minimum of 1 keeps the divisor from being zero.
    if (end > m_bytes.capacity())
        m_bytes.reserve((end + m_growBytes - 1) / m_growBytes * m_growBytes);
    if (end > m_bytes.size())
        m_bytes.resize(end);
    if (count > 0)
        std::memcpy(m_bytes.data() + m_position, buffer, count);
    m_position = end;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = 0;
    if (from == current)
        base = LONGLONG(m_position);
    else if (from == end)
        base = LONGLONG(m_bytes.size());
    if (base + offset < 0)
        throw new CFileException(CFileException::badSeek);
    // A position past the end is allowed: Read then returns 0, and Write fills the gap with zeros.
    m_position = size_t(base + offset);
    return m_position;
}

void CMemFile::SetLength(ULONGLONG length)
{
    m_bytes.resize(size_t(length));
    m_position = std::min(m_position, m_bytes.size());
}

// CMemFile: a CFile whose bytes live in memory, for contents that pass through file-shaped interfaces
// (a blob read into memory). The buffer grows in steps of the grow size; Close keeps the bytes until
// the object goes.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/files/CFile.h"

#include <vector>

class QRVN_PLATFORM_EXPORT CMemFile : public CFile {
public:
    // growBytes: the step the buffer grows by (at least 1).
    explicit CMemFile(UINT growBytes = 1024);
    ~CMemFile() override;

    BOOL Open(const CString& path, UINT flags, CFileException* error = nullptr) override;
    void Close() override {}
    void Abort() override {}
    void Flush() override {}
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return m_position; }
    ULONGLONG GetLength() const override { return m_bytes.size(); }
    void SetLength(ULONGLONG length) override;

    // The bytes written, from the first.
    const std::vector<BYTE>& GetBytes() const { return m_bytes; }

private:
    UINT m_growBytes;
    std::vector<BYTE> m_bytes;
    size_t m_position = 0;
};

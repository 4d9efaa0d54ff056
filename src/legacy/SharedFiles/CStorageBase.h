// CStorageBase: the older product's data-file container. A 2048-byte header ("!PVDATA$", container
// version 1, password verifier, flags, allocation words, the enciphered info block at 1024 and the
// title at 1920), then blocks of 16-byte multiples handed out first-fit from a free list, and a
// three-level id table mapping 24-bit record ids to blocks. Offsets handed out are data offsets
// (block start + 9).
//
// Processes sharing a file serialise with byte locks: 116 guards the allocator, 117 the id table,
// each record entry has a lock byte. They are open-file-description locks, so two storages of one
// process exclude each other too; a read-only storage takes read locks and never writes the file.
// A write that fails in the middle of a structure change makes 0x8004052C sticky until closing.
#pragma once

#include "legacy/SharedFiles/CFileKey.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <map>
#include <unordered_map>
#include <mutex>

namespace pvra {

class CStorageBase {
public:
    static constexpr DWORD kHeaderSize = 2048;
    static constexpr DWORD kBlockHeader = 9;
    static constexpr DWORD kInfoOffset = 1024;
    static constexpr DWORD kTitleOffset = 1920;
    static constexpr WORD kFlagConverting = 0x0100;
    static constexpr WORD kFlagBlocked = 0x0080;

    CStorageBase() = default;
    virtual ~CStorageBase();
    CStorageBase(const CStorageBase&) = delete;
    CStorageBase& operator=(const CStorageBase&) = delete;

    HRESULT Create(const CString& path);
    HRESULT Open(const CString& path, bool readOnly);
    HRESULT Close();
    bool IsOpen() const { return m_fd >= 0; }
    bool IsReadOnly() const { return m_readOnly; }

    HRESULT SetPassword(const CString& password);
    // bytes/count are the password's bytes, or key is a ready key (then bytes are not read).
    HRESULT VerifyPassword(const void* bytes, size_t count, const CFileKey* key = nullptr);
    HRESULT CopyHeaderFrom(CStorageBase& other, bool copyCreationTime);
    HRESULT SetTitle(const CString& title);
    // UTF-16 for format versions above 0x50000, windows-1252 bytes otherwise.
    CString GetTitle(DWORD formatVersion) const;
    HRESULT SetConversionFlag(bool on);
    WORD GetFlags() const;
    const BYTE* GetInfoBlock() const { return m_header + kInfoOffset; }
    const CFileKey& GetKey() const { return m_key; }

    HRESULT GetOrCreateRecord(DWORD id, DWORD& offset);
    HRESULT GetRecord(DWORD id, DWORD& offset);
    HRESULT SetRecordOffset(DWORD id, DWORD offset);
    HRESULT UnlockRecord(DWORD id);

    HRESULT AllocateBlock(DWORD capacity, DWORD& offset);
    HRESULT FreeBlock(DWORD dataOffset);
    HRESULT GetBlockCapacity(DWORD dataOffset, DWORD& capacity);

    HRESULT ReadAt(DWORD offset, void* buffer, DWORD count);
    HRESULT WriteAt(DWORD offset, const void* buffer, DWORD count);
    HRESULT RefreshAllocationHeader();
    HRESULT Encrypt(BYTE* buffer, DWORD count) const;
    HRESULT Decrypt(BYTE* buffer, DWORD count) const;
    HRESULT Flush();

    std::recursive_mutex& Section() { return m_section; }

private:
    enum class LockMode { Wait };
    HRESULT LockByte(DWORD offset);
    void UnlockByte(DWORD offset);
    void Reset();
    DWORD HeaderWord(DWORD offset) const;
    void SetHeaderWord(DWORD offset, DWORD value);
    HRESULT WriteAllocationHeader();
    HRESULT StructureWriteAt(DWORD offset, const void* buffer, DWORD count);
    HRESULT ReadBlockHeader(DWORD block, BYTE (&header)[17]);
    HRESULT FindTable(DWORD parent, DWORD index, DWORD tableSize, DWORD tag, bool create, DWORD& table);
    HRESULT FindEntry(DWORD id, bool create, DWORD& entry);
    HRESULT AllocateLocked(DWORD capacity, DWORD& offset);
    HRESULT FreeLocked(DWORD dataOffset);
    HRESULT UnlinkFree(DWORD block, const BYTE (&header)[17]);
    HRESULT SetFreeLink(DWORD block, DWORD fieldOffset, DWORD value);
    HRESULT FinishCreate();

    int m_fd = -1;
    bool m_readOnly = false;
    BYTE m_header[kHeaderSize] = {};
    // Data offsets of the id tables found so far: level-1 tables under 0x1000 + root index, level-2
    // tables under the id's upper 12 bits.
    std::unordered_map<DWORD, DWORD> m_tableCache;
    bool m_structureChange = false;
    HRESULT m_stickyError = 0;
    CFileKey m_key;
    std::recursive_mutex m_section;
    std::map<DWORD, DWORD> m_recordLocks; // record id -> lock byte
    std::string m_pathUtf8;
};

// Windows-style result of an errno value.
HRESULT HResultFromErrno(int error);

} // namespace pvra

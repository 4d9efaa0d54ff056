/*
 * Stores numbered records in one data file that several processes may have open. A fixed header,
 * mirrored in m_header, leads to a heap of blocks with a free list and to a three-level table that
 * maps a record id to a block. GetRecord and GetOrCreateRecord find an entry and keep it locked
 * until UnlockRecord or Close; SetRecordOffset then points it at another block and frees the old
 * one. Byte locks guard heap and table between processes. A write that fails in the middle of a
 * structural change blocks further writes through m_stickyError until the file is closed.
 */
#include "legacy/SharedFiles/CStorageBase.h"

#include "core/log/ResultCodesLegacy.h"
#include "legacy/SharedFiles/CLogMan.h"
#include "legacy/SharedFiles/FileFormatKeys.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "legacy/SharedFiles/RecordHelpers.h"
#include "core/crypto/CryptoHelpers.h"
#include "platform/base/LegacyCodePage.h"
#include "platform/dates/COleDateTime.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pvra {

namespace {

constexpr char kSignature[8] = {'!', 'P', 'V', 'D', 'A', 'T', 'A', '$'};
constexpr DWORD kRootTag = 0xdf8780c7, kLevel1Tag = 0xa8b8c5e4, kLevel2Tag = 0xf563864f;
// Each table is a 4-byte tag plus its slots: 4 + 16 * 4 = 68, 4 + 256 * 4 = 1028 and 4 + 4096 * 6
// = 24580.
constexpr DWORD kRootSize = 68, kLevel1Size = 1028, kLevel2Size = 24580;
// Header bytes that serve as locks between processes. Where both are needed, the table lock is
// taken first and the allocation lock inside it; the reverse order could deadlock.
constexpr DWORD kAllocLock = 116, kTableLock = 117;


// Adds the 9 bytes of a used block's header and rounds up to 16, so 68 gives 80 and 1028 gives
// 1040. Below 8 the rounding would give 16, too small for the 17-byte header a block needs once it
// is free.
DWORD BlockSizeFor(DWORD capacity)
{
    return capacity < 8 ? 32 : (capacity + 24) & ~DWORD(15);
}

// The allocation lock and the structure-change flag for one allocation or freeing.
class CStructureChange {
public:
    // While the flag is set, WriteAt turns a failed write into the sticky error. The destructor
    // clears the flag instead of restoring it, so two of these must not be nested.
    CStructureChange(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CStructureChange() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

// The result is 0x8007 followed by the errno value, so ENOENT (2) gives 0x80070002. An errno of 0
// is reported as EIO.
HRESULT HResultFromErrno(int error)
{
    return HRESULT(0x80070000u | (DWORD(error ? error : EIO) & 0xFFFF));
}

CStorageBase::~CStorageBase()
{
    Close();
}

// Leaves m_fd, m_readOnly and the path alone. The remembered locks and table offsets belong to one
// open file and must not outlive it.
void CStorageBase::Reset()
{
    std::memset(m_header, 0, sizeof m_header);
    m_tableCache.clear();
    m_structureChange = false;
    m_stickyError = 0;
    m_recordLocks.clear();
    m_key.Clear();
}

DWORD CStorageBase::HeaderWord(DWORD offset) const { return Get32(m_header + offset); }
void CStorageBase::SetHeaderWord(DWORD offset, DWORD value) { Put32(m_header + offset, value); }
WORD CStorageBase::GetFlags() const { return WORD(m_header[28] | m_header[29] << 8); }

// These locks belong to the open file description: they hold off other processes and other opens
// of the file, but not other threads using this same object. A read-only descriptor can take only
// a shared lock, so readers do not block each other. The call waits without a time limit and
// resumes after a signal.
HRESULT CStorageBase::LockByte(DWORD offset)
{
    if (m_fd < 0)
        return PV_LOG_CODE(HResultFromErrno(EBADF));
    struct flock lock {};
    lock.l_type = m_readOnly ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(offset);
    lock.l_len = 1;
    while (::fcntl(m_fd, F_OFD_SETLKW, &lock) != 0) {
        if (errno != EINTR)
            return PV_LOG_CODE(HResultFromErrno(errno));
    }
    return 0;
}

void CStorageBase::UnlockByte(DWORD offset)
{
    if (m_fd < 0)
        return;
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(offset);
    lock.l_len = 1;
    ::fcntl(m_fd, F_OFD_SETLK, &lock);
}

HRESULT CStorageBase::Create(const CString& path)
{
    std::lock_guard<std::recursive_mutex> guard(m_section);
    Close();
    m_pathUtf8 = platform::Utf16ToUtf8(std::u16string_view(path.GetString(), size_t(path.GetLength())));
    // O_EXCL refuses an existing file, so the unlink after a failed FinishCreate does not remove
    // one that was there before. Close keeps m_pathUtf8, which that unlink needs.
    int fd = ::open(m_pathUtf8.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return PV_LOG_CODE(HResultFromErrno(errno));
    Reset();
    m_fd = fd;
    m_readOnly = false;
    HRESULT hr = FinishCreate();
    if (FAILED(hr)) {
        Close();
        ::unlink(m_pathUtf8.c_str());
    }
    return hr;
}

// The header goes to the file before the first allocation because AllocateBlock reads the
// allocation words back from there. The root table's offset is stored last, so word 64 stays 0
// until there is a tagged table to point to.
HRESULT CStorageBase::FinishCreate()
{
    std::memcpy(m_header, kSignature, sizeof kSignature);
    SetHeaderWord(8, 1);
    // Words 68, 72 and 76 hold the end of the used space, the first free block and the size of the
    // last block. In a new file the heap begins right after the header and the other two are 0.
    SetHeaderWord(68, kHeaderSize);
    double now = COleDateTime::GetCurrentTime().m_dt;
    std::memcpy(m_header + 48, &now, 8);
    HRESULT hr = WriteAt(0, m_header, kHeaderSize);
    DWORD root = 0;
    if (SUCCEEDED(hr))
        hr = AllocateBlock(kRootSize, root);
    if (SUCCEEDED(hr)) {
        BYTE table[kRootSize] = {};
        Put32(table, kRootTag);
        hr = WriteAt(root, table, sizeof table);
    }
    if (SUCCEEDED(hr)) {
        SetHeaderWord(64, root);
        hr = WriteAt(64, m_header + 64, 4);
    }
    return hr;
}

HRESULT CStorageBase::Open(const CString& path, bool readOnly)
{
    std::lock_guard<std::recursive_mutex> guard(m_section);
    Close();
    m_pathUtf8 = platform::Utf16ToUtf8(std::u16string_view(path.GetString(), size_t(path.GetLength())));
    int fd = ::open(m_pathUtf8.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return PV_LOG_CODE(HResultFromErrno(errno));
    Reset();
    m_fd = fd;
    m_readOnly = readOnly;
    HRESULT hr = ReadAt(0, m_header, 116);
    if (SUCCEEDED(hr) && (std::memcmp(m_header, kSignature, sizeof kSignature) != 0 || HeaderWord(8) != 1))
        hr = PV_LOG_CODE(QRVN_E_LEGACY_NOT_DATA_FILE);
    if (SUCCEEDED(hr))
        hr = ReadAt(kInfoOffset, m_header + kInfoOffset, kHeaderSize - kInfoOffset);
    double created = 0;
    std::memcpy(&created, m_header + 48, 8);
    // A file without a creation time gets the current one. In a read-only file it is set in memory
    // alone, since WriteAt then returns success without writing.
    if (SUCCEEDED(hr) && created == 0) {
        created = COleDateTime::GetCurrentTime().m_dt;
        std::memcpy(m_header + 48, &created, 8);
        hr = WriteAt(48, m_header + 48, 8);
    }
    if (FAILED(hr))
        Close();
    return hr;
}

// Closing the descriptor drops the byte locks held through it, so Reset can forget the record
// locks without unlocking them one by one.
HRESULT CStorageBase::Close()
{
    std::lock_guard<std::recursive_mutex> guard(m_section);
    HRESULT hr = 0;
    if (m_fd >= 0 && ::close(m_fd) != 0)
        hr = HResultFromErrno(errno);
    m_fd = -1;
    Reset();
    return hr;
}

HRESULT CStorageBase::ReadAt(DWORD offset, void* buffer, DWORD count)
{
    auto* out = static_cast<BYTE*>(buffer);
    DWORD done = 0;
    while (done < count) {
        ssize_t n = ::pread(m_fd, out + done, count - done, off_t(offset) + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return PV_LOG_CODE(HResultFromErrno(errno));
        // The file ended before count bytes were read, so an offset or size in it is wrong; a
        // short read is never passed on as success.
        if (n == 0)
            return PV_LOG_CODE(QRVN_E_LEGACY_DAMAGED);
        done += DWORD(n);
    }
    return 0;
}

// A read-only storage reports success without writing, so callers need no special case. A failure
// during a structural change may leave links half updated; from then on writes, allocations and
// freeings return the sticky error.
HRESULT CStorageBase::WriteAt(DWORD offset, const void* buffer, DWORD count)
{
    if (m_stickyError)
        return m_stickyError;
    if (m_readOnly)
        return 0;
    const auto* in = static_cast<const BYTE*>(buffer);
    DWORD done = 0;
    HRESULT hr = 0;
    while (done < count) {
        ssize_t n = ::pwrite(m_fd, in + done, count - done, off_t(offset) + done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that makes no progress counts as a full disk, as repeating it could loop
        // forever.
        if (n <= 0) {
            hr = n < 0 ? HResultFromErrno(errno) : HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL);
            break;
        }
        done += DWORD(n);
    }
    if (FAILED(hr)) {
        PV_LOG_CODE(hr);
        if (m_structureChange)
            m_stickyError = PV_LOG_CODE(QRVN_E_LEGACY_STRUCTURE_WRITE);
    }
    return hr;
}

HRESULT CStorageBase::StructureWriteAt(DWORD offset, const void* buffer, DWORD count)
{
    return WriteAt(offset, buffer, count);
}

HRESULT CStorageBase::Flush()
{
    if (m_readOnly || m_fd < 0)
        return 0;
    if (::fdatasync(m_fd) != 0 && errno != EIO)
        return PV_LOG_CODE(QRVN_E_LEGACY_FLUSH_FAILED);
    return 0;
}

HRESULT CStorageBase::Encrypt(BYTE* buffer, DWORD count) const
{
    return m_key.Encrypt(buffer, count) ? 0 : PV_LOG_CODE(QRVN_E_LEGACY_ENCRYPT_FAILED);
}

HRESULT CStorageBase::Decrypt(BYTE* buffer, DWORD count) const
{
    return m_key.Decrypt(buffer, count) ? 0 : PV_LOG_CODE(QRVN_E_LEGACY_DECRYPT_FAILED);
}

// ---- Password, header material, title, flags

HRESULT CStorageBase::SetPassword(const CString& password)
{
    CFileKey key;
    BYTE verifier[16];
    // The password itself is not stored: a fixed 16-byte block encrypted with its key is, and
    // VerifyPassword repeats the encryption and compares. The key is made from the UTF-16 bytes,
    // two per unit.
    std::memcpy(verifier, kPasswordVerifier, 16);
    if (!key.SetFromPassword(password.GetString(), size_t(password.GetLength()) * 2) || !key.Encrypt(verifier, 16))
        return PV_LOG_CODE(QRVN_E_LEGACY_KEY_FAILED);
    std::memcpy(m_header + 12, verifier, 16);
    HRESULT hr = WriteAt(12, verifier, 16);
    // The key in use changes only after the verifier was written. Data encrypted under the earlier
    // key is not converted here.
    if (SUCCEEDED(hr))
        m_key = key;
    return hr;
}

// A given key takes precedence, and bytes and count are then ignored. m_key is replaced only on a
// match, so a wrong password leaves the current key in use.
HRESULT CStorageBase::VerifyPassword(const void* bytes, size_t count, const CFileKey* given)
{
    CFileKey key;
    bool ok = given ? (given->IsSet() && key.SetKey(given->KeyBytes())) : key.SetFromPassword(bytes, count);
    BYTE verifier[16];
    std::memcpy(verifier, kPasswordVerifier, 16);
    if (!ok || !key.Encrypt(verifier, 16))
        return PV_LOG_CODE(QRVN_E_LEGACY_KEY_FAILED);
    if (std::memcmp(verifier, m_header + 12, 16) != 0)
        return QRVN_E_LEGACY_WRONG_PASSWORD; // an expected answer while probing for a password: not logged
    m_key = key;
    return 0;
}

// Taking over both the verifier and the key makes this file answer to the other's password. The
// info part is read from the other's file under its mutex, not from its header in memory. The root
// and allocation words must stay this file's own, as they point to its blocks.
HRESULT CStorageBase::CopyHeaderFrom(CStorageBase& other, bool copyCreationTime)
{
    std::memcpy(m_header + 12, other.m_header + 12, 16);
    HRESULT hr = WriteAt(12, m_header + 12, 16);
    if (FAILED(hr))
        return hr;
    m_key = other.m_key;
    if (copyCreationTime)
        std::memcpy(m_header + 48, other.m_header + 48, 8);
    hr = WriteAt(48, m_header + 48, 8);
    if (FAILED(hr))
        return hr;
    BYTE second[kHeaderSize - kInfoOffset];
    {
        std::lock_guard<std::recursive_mutex> guard(other.m_section);
        hr = other.ReadAt(kInfoOffset, second, sizeof second);
    }
    if (FAILED(hr))
        return hr;
    std::memcpy(m_header + kInfoOffset, second, sizeof second);
    return WriteAt(kInfoOffset, second, sizeof second);
}

// Keeps at most 63 UTF-16 units, low byte first, so that the 64th stays 0 as the terminator. The
// whole 128-byte field is written, which wipes the rest of a longer earlier title.
HRESULT CStorageBase::SetTitle(const CString& title)
{
    BYTE field[128] = {};
    int length = title.GetLength() < 63 ? title.GetLength() : 63;
    for (int i = 0; i < length; ++i) {
        field[2 * i] = BYTE(title[i]);
        field[2 * i + 1] = BYTE(title[i] >> 8);
    }
    std::memcpy(m_header + kTitleOffset, field, sizeof field);
    return WriteAt(kTitleOffset, field, sizeof field);
}

// Versions above kFormat50 are read as UTF-16, the others as 8-bit text. Both branches stop at the
// end of the field, so a title without a terminating zero ends after 64 units or 128 bytes.
CString CStorageBase::GetTitle(DWORD formatVersion) const
{
    const BYTE* field = m_header + kTitleOffset;
    if (formatVersion > kFormat50) {
        std::u16string text;
        for (int i = 0; i < 64; ++i) {
            char16_t c = char16_t(field[2 * i] | field[2 * i + 1] << 8);
            if (!c)
                break;
            text += c;
        }
        return CString(text.data(), int(text.size()));
    }
    size_t length = strnlen(reinterpret_cast<const char*>(field), 128);
    std::u16string wide = platform::LegacyBytesToWide(std::string_view(reinterpret_cast<const char*>(field), length));
    return CString(wide.data(), int(wide.size()));
}

HRESULT CStorageBase::SetConversionFlag(bool on)
{
    std::lock_guard<std::recursive_mutex> guard(m_section);
    WORD flags = GetFlags();
    flags = on ? WORD(flags | kFlagConverting) : WORD(flags & ~kFlagConverting);
    m_header[28] = BYTE(flags);
    m_header[29] = BYTE(flags >> 8);
    return WriteAt(28, m_header + 28, 2);
}

// ---- Allocation

HRESULT CStorageBase::RefreshAllocationHeader()
{
    // Another process may have moved the end or the free list since the last read. The three words
    // are read under the lock so that they fit together; GetBlockCapacity tests offsets against
    // this cached end.
    HRESULT hr = LockByte(kAllocLock);
    if (FAILED(hr))
        return hr;
    hr = ReadAt(68, m_header + 68, 12);
    UnlockByte(kAllocLock);
    return hr;
}

HRESULT CStorageBase::WriteAllocationHeader()
{
    return WriteAt(68, m_header + 68, 12);
}

// The header holds the block's size at 0, the size of the block physically before it at 4, the
// used bit at 8 and, in a free block, the next and previous free blocks at 9 and 13. In a used
// block those last 8 bytes are data. A failed read sets the sticky error, as the chain can no
// longer be followed.
HRESULT CStorageBase::ReadBlockHeader(DWORD block, BYTE (&header)[17])
{
    HRESULT hr = ReadAt(block, header, sizeof header);
    if (FAILED(hr))
        m_stickyError = PV_LOG_CODE(QRVN_E_LEGACY_STRUCTURE_WRITE);
    return hr;
}

// Fields 9 and 13 are the free links; callers also pass 4 to update the size of the block before.
HRESULT CStorageBase::SetFreeLink(DWORD block, DWORD fieldOffset, DWORD value)
{
    BYTE bytes[4];
    Put32(bytes, value);
    return WriteAt(block + fieldOffset, bytes, 4);
}

// A block with no previous link is the head, so its successor goes into word 72. That change is in
// memory only until AllocateBlock or FreeBlock writes the allocation header.
HRESULT CStorageBase::UnlinkFree(DWORD block, const BYTE (&header)[17])
{
    DWORD next = Get32(header + 9), previous = Get32(header + 13);
    HRESULT hr = 0;
    if (previous)
        hr = SetFreeLink(previous, 9, next);
    else
        SetHeaderWord(72, next);
    if (SUCCEEDED(hr) && next)
        hr = SetFreeLink(next, 13, previous);
    (void)block;
    return hr;
}

HRESULT CStorageBase::AllocateBlock(DWORD capacity, DWORD& offset)
{
    offset = 0;
    if (m_stickyError)
        return m_stickyError;
    CStructureChange change(m_structureChange);
    HRESULT hr = LockByte(kAllocLock);
    if (FAILED(hr))
        return hr;
    // Read again under the lock because another process may have allocated meanwhile. This also
    // discards changes that a failed earlier call left in m_header.
    hr = ReadAt(68, m_header + 68, 12);
    if (SUCCEEDED(hr))
        hr = AllocateLocked(capacity, offset);
    if (SUCCEEDED(hr))
        hr = WriteAllocationHeader();
    UnlockByte(kAllocLock);
    if (FAILED(hr))
        offset = 0;
    return hr;
}

// Takes the first free block that fits, otherwise grows the used space at its end. The limit on
// capacity keeps the addition in BlockSizeFor from wrapping past 32 bits.
HRESULT CStorageBase::AllocateLocked(DWORD capacity, DWORD& offset)
{
    if (capacity > 0xFFFFFF00u)
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_BLOCK);
    const DWORD need = BlockSizeFor(capacity);
    const DWORD end = HeaderWord(68);
    uint64_t visited = 0;
    auto damaged = [this]() {
        m_stickyError = QRVN_E_LEGACY_STRUCTURE_WRITE;
        return PV_LOG_CODE(QRVN_E_LEGACY_DAMAGED);
    };
    for (DWORD b = HeaderWord(72); b != 0;) {
        if (b % 16 != 0 || b < kHeaderSize || b >= end)
            return damaged();
        BYTE h[17];
        HRESULT hr = ReadBlockHeader(b, h);
        if (FAILED(hr))
            return hr;
        DWORD size = Get32(h), prevSize = Get32(h + 4), next = Get32(h + 9), previous = Get32(h + 13);
        // A listed block must have its used bit clear, and its links may not point to itself, next
        // into its own body or previous into the body of the block before it.
        if ((h[8] & 1) || size <= 16 || next == b || previous == b || (next > b && next < b + size) ||
            (previous && previous > b - prevSize && previous < b))
            return damaged();
        // Free blocks cannot add up to more than the used space, so a larger sum means the list
        // runs in a circle. This bounds the loop.
        visited += size;
        if (visited > end)
            return damaged();
        if (size < need) {
            b = next;
            continue;
        }
        // A remainder is split off only above 128 bytes. For a need of 80, a free block of 240
        // leaves a tail of 160, while one of 208 is handed out whole.
        if (size > need + 128) {
            DWORD tail = b + need, tailSize = size - need;
            BYTE t[17] = {};
            Put32(t, tailSize);
            Put32(t + 4, need);
            Put32(t + 9, next);
            Put32(t + 13, previous);
            hr = WriteAt(tail, t, sizeof t);
            if (SUCCEEDED(hr))
                hr = previous ? SetFreeLink(previous, 9, tail) : (SetHeaderWord(72, tail), 0);
            if (SUCCEEDED(hr) && next)
                hr = SetFreeLink(next, 13, tail);
            // The tail has taken the block's place in the list. The block after it must also learn
            // the new size before it, or FreeLocked would step back to a wrong offset; if none
            // follows, word 76 records the size.
            if (SUCCEEDED(hr) && b + size < end)
                hr = SetFreeLink(b + size, 4, tailSize);
            else if (SUCCEEDED(hr))
                SetHeaderWord(76, tailSize);
            Put32(h, need);
        } else {
            hr = UnlinkFree(b, h);
        }
        h[8] |= 1;
        if (SUCCEEDED(hr))
            hr = WriteAt(b, h, 9);
        if (FAILED(hr))
            return hr;
        offset = b + kBlockHeader;
        return 0;
    }
    if (uint64_t(end) + need > 0xFFFFFFF0u)
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_BLOCK);
    BYTE zero = 0;
    // Writing the last byte extends the file over the whole block, which GetBlockCapacity relies
    // on for large blocks. Words 68 and 76 move only after both writes succeed, so a failure
    // leaves the used space as it was.
    HRESULT hr = WriteAt(end + need - 1, &zero, 1);
    BYTE h[9] = {};
    Put32(h, need);
    Put32(h + 4, HeaderWord(76));
    h[8] = 1;
    if (SUCCEEDED(hr))
        hr = WriteAt(end, h, sizeof h);
    if (FAILED(hr))
        return hr;
    offset = end + kBlockHeader;
    SetHeaderWord(68, end + need);
    SetHeaderWord(76, need);
    return 0;
}

HRESULT CStorageBase::FreeBlock(DWORD dataOffset)
{
    if (m_stickyError)
        return m_stickyError;
    CStructureChange change(m_structureChange);
    HRESULT hr = LockByte(kAllocLock);
    if (FAILED(hr))
        return hr;
    hr = ReadAt(68, m_header + 68, 12);
    if (SUCCEEDED(hr))
        hr = FreeLocked(dataOffset);
    if (SUCCEEDED(hr))
        hr = WriteAllocationHeader();
    UnlockByte(kAllocLock);
    return hr;
}

// Puts the block at the head of the free list, then merges it with free neighbours. With free
// blocks of 64 and 48 bytes on either side of a freed 32, the first grows to 96 and then to 144.
HRESULT CStorageBase::FreeLocked(DWORD dataOffset)
{
    const DWORD end = HeaderWord(68);
    DWORD b = dataOffset - kBlockHeader;
    if (dataOffset < kBlockHeader || b % 16 != 0 || b < kHeaderSize || b >= end)
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_BLOCK);
    BYTE h[17];
    HRESULT hr = ReadAt(b, h, sizeof h);
    if (FAILED(hr))
        return hr;
    // A clear used bit means the block is already free; linking it a second time would corrupt the
    // list.
    if (!(h[8] & 1) || Get32(h) <= 16)
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_BLOCK);
    DWORD head = HeaderWord(72);
    h[8] &= BYTE(~1);
    Put32(h + 9, head);
    Put32(h + 13, 0);
    hr = WriteAt(b, h, sizeof h);
    if (SUCCEEDED(hr) && head)
        hr = SetFreeLink(head, 13, b);
    if (FAILED(hr))
        return hr;
    SetHeaderWord(72, b);

    DWORD first = b;
    BYTE cur[17];
    std::memcpy(cur, h, sizeof cur);
    // This only looks for the lowest free neighbour. That one keeps its place in the list, and the
    // forward loop absorbs the later ones, the freed block included. A previous size of 0 marks
    // the first block of the heap.
    while (first > kHeaderSize && Get32(cur + 4) != 0) {
        DWORD previous = first - Get32(cur + 4);
        if (previous % 16 != 0 || previous < kHeaderSize) {
            m_stickyError = QRVN_E_LEGACY_STRUCTURE_WRITE;
            return PV_LOG_CODE(QRVN_E_LEGACY_DAMAGED);
        }
        BYTE p[17];
        if (FAILED(ReadBlockHeader(previous, p)) || (p[8] & 1))
            break;
        first = previous;
        std::memcpy(cur, p, sizeof cur);
    }
    DWORD size = Get32(cur);
    for (;;) {
        DWORD follower = first + size;
        if (follower >= end)
            break;
        BYTE f[17];
        // A failed read merely ends the loop, but it has set the sticky error, so
        // WriteAllocationHeader fails and FreeBlock reports it.
        if (FAILED(ReadBlockHeader(follower, f)) || (f[8] & 1))
            break;
        DWORD followerSize = Get32(f);
        if (followerSize <= 16 || uint64_t(size) + followerSize > 0xFFFFFFF0u)
            break;
        // The follower must leave the list before its bytes join this block, or the list would
        // lead into the middle of a larger one.
        hr = UnlinkFree(follower, f);
        if (FAILED(hr))
            return hr;
        size += followerSize;
        BYTE word[4];
        Put32(word, size);
        hr = WriteAt(first, word, 4);
        if (SUCCEEDED(hr) && first + size < end)
            hr = SetFreeLink(first + size, 4, size);
        if (FAILED(hr))
            return hr;
    }
    // The next block added at the end copies word 76 as the size before it, so a merged last block
    // must update it.
    if (first + size == end)
        SetHeaderWord(76, size);
    return 0;
}

// Offset 0, a record without a block, gives capacity 0 and no error.
HRESULT CStorageBase::GetBlockCapacity(DWORD dataOffset, DWORD& capacity)
{
    capacity = 0;
    if (dataOffset == 0)
        return 0;
    DWORD b = dataOffset - kBlockHeader;
    if (dataOffset < kBlockHeader || b % 16 != 0 || b < kHeaderSize || b >= HeaderWord(68))
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_BLOCK);
    BYTE h[4];
    HRESULT hr = ReadAt(b, h, 4);
    if (FAILED(hr))
        return hr;
    DWORD size = Get32(h);
    if (size < 17 || uint64_t(b) + size > HeaderWord(68))
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_BLOCK);
    // Callers allocate the capacity: a large block must also lie inside the file, since in a damaged
    // file the end of the used space can be as wrong as the block's size.
    struct stat st {};
    if (size > (1u << 20) && (::fstat(m_fd, &st) != 0 || uint64_t(b) + size > uint64_t(st.st_size)))
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_BLOCK);
    capacity = size - kBlockHeader;
    return 0;
}

// ---- Id table

HRESULT CStorageBase::FindTable(DWORD parent, DWORD index, DWORD tableSize, DWORD tag, bool create, DWORD& table)
{
    // Callers hold the table lock, so two processes cannot both create a table for one slot. The
    // table argument refers to FindEntry's cache, so it must be 0 after a failure or the next call
    // would take it as found.
    BYTE word[4];
    DWORD slot = parent + 4 + 4 * index;
    HRESULT hr = ReadAt(slot, word, 4);
    if (FAILED(hr))
        return hr;
    table = Get32(word);
    if (table != 0)
        return 0;
    if (!create)
        return QRVN_E_LEGACY_RECORD_FREE;
    hr = AllocateBlock(tableSize, table);
    if (FAILED(hr))
        return hr;
    // The zeros overwrite whatever a reused block held, since a zero slot or entry means unused.
    // Only the first piece carries the tag; 24580 bytes take six pieces of 4096 and one of 4.
    BYTE piece[4096] = {};
    Put32(piece, tag);
    for (DWORD done = 0; done < tableSize && SUCCEEDED(hr);) {
        DWORD count = tableSize - done < 4096 ? tableSize - done : 4096;
        hr = WriteAt(table + done, piece, count);
        if (done == 0)
            Put32(piece, 0);
        done += count;
    }
    // The table is linked only once it is filled, so the slot never leads to old data. The flag is
    // needed because AllocateBlock has already cleared its own.
    if (SUCCEEDED(hr)) {
        Put32(word, table);
        m_structureChange = true;
        hr = WriteAt(slot, word, 4);
        m_structureChange = false;
    }
    if (FAILED(hr)) {
        FreeBlock(table);
        table = 0;
    }
    return hr;
}

HRESULT CStorageBase::FindEntry(DWORD id, bool create, DWORD& entry)
{
    if (id > 0xFFFFFF)
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_RECORD_ID);
    // Tables are never moved or freed, so every table found once is remembered until closing; a
    // table that does not exist yet is asked for again, since another process may create it.
    const DWORD rootIndex = id >> 20, level1Key = 0x1000 | rootIndex, level2Key = id >> 12;
    // Id 0x123456 uses root slot 1, level-1 slot 0x23 and entry 0x456, which lies 4 + 6 * 1110 =
    // 6664 bytes into its table. Level-2 keys end at 0xFFF, so the 0x1000 bit keeps level-1 keys
    // apart: here 0x123 and 0x1001.
    DWORD& level1 = m_tableCache[level1Key];
    if (level1 == 0) {
        HRESULT hr = FindTable(HeaderWord(64), rootIndex, kLevel1Size, kLevel1Tag, create, level1);
        if (FAILED(hr))
            return hr;
    }
    DWORD& level2 = m_tableCache[level2Key];
    if (level2 == 0) {
        HRESULT hr = FindTable(level1, (id >> 12) & 0xFF, kLevel2Size, kLevel2Tag, create, level2);
        if (FAILED(hr))
            return hr;
    }
    entry = level2 + 4 + 6 * (id & 0xFFF);
    return 0;
}

// An entry is a 4-byte offset, an in-use byte and a sixth byte that serves as the record's lock
// position. On success that lock stays held after the return, while the table lock is released. A
// new record has offset 0 until SetRecordOffset gives it a block.
HRESULT CStorageBase::GetOrCreateRecord(DWORD id, DWORD& offset)
{
    offset = 0;
    if (id > 0xFFFFFF)
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_RECORD_ID);
    HRESULT hr = LockByte(kTableLock);
    if (FAILED(hr))
        return hr;
    DWORD entry = 0;
    hr = FindEntry(id, true, entry);
    if (SUCCEEDED(hr))
        hr = LockByte(entry + 5);
    if (SUCCEEDED(hr)) {
        BYTE e[5];
        hr = ReadAt(entry, e, 5);
        if (SUCCEEDED(hr) && e[4] == 1) {
            offset = Get32(e);
        } else if (SUCCEEDED(hr)) {
            BYTE fresh[5] = {0, 0, 0, 0, 1};
            hr = WriteAt(entry, fresh, 5);
        }
        if (SUCCEEDED(hr))
            m_recordLocks[id] = entry + 5;
        else
            UnlockByte(entry + 5);
    }
    UnlockByte(kTableLock);
    return hr;
}

// A missing table and an entry not in use give the same QRVN_E_LEGACY_RECORD_FREE, and nothing is
// created. On success the record stays locked, as in GetOrCreateRecord.
HRESULT CStorageBase::GetRecord(DWORD id, DWORD& offset)
{
    offset = 0;
    if (id > 0xFFFFFF)
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_RECORD_ID);
    HRESULT hr = LockByte(kTableLock);
    if (FAILED(hr))
        return hr;
    DWORD entry = 0;
    hr = FindEntry(id, false, entry);
    if (SUCCEEDED(hr))
        hr = LockByte(entry + 5);
    if (SUCCEEDED(hr)) {
        BYTE e[5];
        hr = ReadAt(entry, e, 5);
        if (SUCCEEDED(hr) && e[4] != 1)
            hr = QRVN_E_LEGACY_RECORD_FREE;
        if (SUCCEEDED(hr)) {
            offset = Get32(e);
            m_recordLocks[id] = entry + 5;
        } else {
            UnlockByte(entry + 5);
        }
    }
    UnlockByte(kTableLock);
    return hr;
}

// Takes the table lock only, so the caller should still hold the record's lock from fetching it.
// Passing the current offset again keeps the block; otherwise the old block is freed, and if that
// fails the entry is left unchanged.
HRESULT CStorageBase::SetRecordOffset(DWORD id, DWORD offset)
{
    HRESULT hr = LockByte(kTableLock);
    if (FAILED(hr))
        return hr;
    DWORD entry = 0;
    hr = FindEntry(id, false, entry);
    BYTE e[5];
    if (SUCCEEDED(hr))
        hr = ReadAt(entry, e, 5);
    if (SUCCEEDED(hr) && Get32(e) != offset && Get32(e) != 0)
        hr = FreeBlock(Get32(e));
    if (SUCCEEDED(hr)) {
        Put32(e, offset);
        hr = WriteAt(entry, e, 4);
    }
    UnlockByte(kTableLock);
    return hr;
}

// An id that is not locked is no error. There is one remembered lock per id, so a single call
// releases the record however often it was fetched.
HRESULT CStorageBase::UnlockRecord(DWORD id)
{
    auto found = m_recordLocks.find(id);
    if (found == m_recordLocks.end())
        return 0;
    UnlockByte(found->second);
    m_recordLocks.erase(found);
    return 0;
}

} // namespace pvra

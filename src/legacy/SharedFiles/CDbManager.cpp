/*
 * Opens and creates the older product's data files and moves items between objects and enciphered
 * records. A load goes through ReadRecord, which checks and deciphers the image, and LoadItem,
 * which hands it to the item's reader. A save serializes first; SaveNewRecord then takes a
 * directory entry, writes the record and sets its mark. A directory is itself a record of 4-byte
 * marks, and an entry's position gives the item's id. CheckFormat must follow Open before
 * Enumerate or GetTitle, which depend on the version it sets. The storage's section is recursive,
 * so methods holding it can call each other.
 */
#include "legacy/SharedFiles/CDbManager.h"

#include "core/log/ResultCodesLegacy.h"
#include "legacy/SharedFiles/CByteStream.h"
#include "legacy/SharedFiles/CEventObj.h"
#include "legacy/SharedFiles/CLogMan.h"
#include "legacy/SharedFiles/CTaskObj.h"
#include "legacy/SharedFiles/FileFormatKeys.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "legacy/SharedFiles/RecordHelpers.h"
#include "core/crypto/Crc32.h"
#include "platform/base/Exceptions.h"
#include "platform/dates/COleDateTime.h"

#include <cstring>
#include <new>
#include <unistd.h>

namespace pvra {

namespace {


// Open and CreateFile make sure that these records exist, so later code can ask for them by id in
// a new file as well as an old one.
constexpr DWORD kFixedRecords[] = {0, 1, 2, 3, 4, 5, 0x100000};
constexpr DWORD kDirectoryLimit = 0x100000;

} // namespace

// Matches exact versions, not a range: a number between two listed ones is not convertible.
bool IsConvertibleFormat(DWORD version)
{
    return version == kFormat11 || version == kFormat14 || version == kFormat25 || version == kFormat50 ||
           version == kFormat60 || version == kFormat70;
}

// The key comes from a constant and not from the user's password, so CheckFormat can read the
// version before any password is known. False means that no key could be made, and callers must
// not go on to cipher with it.
bool MakeInfoBlockKey(CFileKey& key)
{
    return key.SetFromPassword(kInfoBlockSeed, sizeof kInfoBlockSeed);
}

CDbManager::~CDbManager()
{
    Close();
}

HRESULT CDbManager::CreateFixedRecords(CStorageBase& storage)
{
    for (DWORD id : kFixedRecords) {
        DWORD offset = 0;
        HRESULT hr = storage.GetOrCreateRecord(id, offset);
        if (FAILED(hr))
            return hr;
        // GetOrCreateRecord leaves the record locked when it succeeds, so each success needs its
        // own unlock.
        storage.UnlockRecord(id);
    }
    return 0;
}

HRESULT CDbManager::Open(const CString& path, bool readOnly)
{
    // The hints are entry positions in the directories of one file and mean nothing in the next,
    // so they restart with each Open.
    m_freeHint[0] = m_freeHint[1] = 0;
    m_formatVersion = 0;
    m_passwordState = 0;
    std::lock_guard<std::recursive_mutex> guard(m_storage.Section());
    HRESULT hr = m_storage.Open(path, readOnly);
    if (SUCCEEDED(hr))
        hr = CreateFixedRecords(m_storage);
    // A file that opens but cannot get its fixed records is closed again, and m_path is set only
    // after full success.
    if (FAILED(hr)) {
        m_storage.Close();
        return hr;
    }
    m_path = path;
    return 0;
}

HRESULT CDbManager::Close()
{
    m_formatVersion = 0;
    m_passwordState = 0;
    m_path.Empty();
    return m_storage.Close();
}

HRESULT CDbManager::CheckFormat()
{
    std::lock_guard<std::recursive_mutex> guard(m_storage.Section());
    // The flag is tested before anything is deciphered: a file whose conversion was begun and not
    // finished is refused whatever version its info block names.
    if (m_storage.GetFlags() & CStorageBase::kFlagConverting)
        return PV_LOG_CODE(QRVN_E_LEGACY_HALF_CONVERTED);
    CFileKey infoKey;
    BYTE info[32];
    // Deciphering works in place, so it is done on a copy and the storage's own info block stays
    // as it was read.
    std::memcpy(info, m_storage.GetInfoBlock(), sizeof info);
    if (!MakeInfoBlockKey(infoKey) || !infoKey.Decrypt(info, sizeof info))
        return PV_LOG_CODE(QRVN_E_LEGACY_DECRYPT_FAILED);
    // Deciphering alone does not show that the result makes sense; this known value at offset 4
    // does, and only then is the version at offset 0 used.
    if (Get32(info + 4) != kInfoBlockCheck)
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_CHECK_VALUE);
    // Tries the file with no password. Success gives state 2, a wrong-password answer gives state
    // 1 and still lets the version be read; other errors end the check.
    HRESULT hr = m_storage.VerifyPassword(nullptr, 0);
    if (hr == 0)
        m_passwordState = 2;
    else if (hr == QRVN_E_LEGACY_WRONG_PASSWORD)
        m_passwordState = 1;
    else
        return hr;
    // Set before the version is judged, so GetFormatVersion also answers for files reported as
    // older or newer.
    m_formatVersion = Get32(info);
    if (m_formatVersion == kFormatCurrent)
        return 0;
    if (m_formatVersion > 0xAFFFF)
        return PV_LOG_CODE(QRVN_E_LEGACY_NEWER_FORMAT);
    return QRVN_E_LEGACY_OLDER_FORMAT; // the expected answer for a file to convert: the caller decides what to log
}

HRESULT CDbManager::VerifyPassword(const void* bytes, size_t count, const CFileKey* key)
{
    std::lock_guard<std::recursive_mutex> guard(m_storage.Section());
    return m_storage.VerifyPassword(bytes, count, key);
}

HRESULT CDbManager::CreateFile(const CString& path, const CString& title, const CString& password,
                               CDbManager* source, bool copyCreationTime)
{
    const double now = COleDateTime::GetCurrentTime().m_dt;
    CStorageBase storage;
    // Declared after storage, so it is destroyed first and releases the section while the storage
    // that owns it still exists.
    std::lock_guard<std::recursive_mutex> guard(storage.Section());
    HRESULT hr = storage.Create(path);
    if (FAILED(hr))
        return hr;
    hr = CreateFixedRecords(storage);
    // With a source the header is carried over from its storage, and the block further down that
    // writes a fresh info block is skipped. Title and password are set afterwards, in both cases.
    if (SUCCEEDED(hr) && source)
        hr = storage.CopyHeaderFrom(source->m_storage, copyCreationTime);
    if (SUCCEEDED(hr))
        hr = storage.SetTitle(title);
    if (SUCCEEDED(hr))
        hr = storage.SetPassword(password);
    if (SUCCEEDED(hr) && !source) {
        // The layout matches what CheckFormat reads: version at 0, check value at 4. The creation
        // time goes to 12 as an 8-byte double, and the rest stays zero before enciphering.
        BYTE info[32] = {};
        Put32(info, kFormatCurrent);
        Put32(info + 4, kInfoBlockCheck);
        std::memcpy(info + 12, &now, 8);
        CFileKey infoKey;
        if (!MakeInfoBlockKey(infoKey) || !infoKey.Encrypt(info, sizeof info))
            hr = PV_LOG_CODE(QRVN_E_LEGACY_ENCRYPT_FAILED);
        else
            hr = storage.WriteAt(CStorageBase::kInfoOffset, info, sizeof info);
    }
    // The file is closed even after a failure, because it must be closed before it is removed. A
    // close error is reported only when no earlier step failed.
    HRESULT closed = storage.Close();
    if (SUCCEEDED(hr))
        hr = closed;
    // An incomplete file is removed. A failed Create has already returned above, so nothing is
    // deleted at a path where this call made no file.
    if (FAILED(hr)) {
        std::string file = platform::Utf16ToUtf8(std::u16string_view(path.GetString(), size_t(path.GetLength())));
        ::unlink(file.c_str());
    }
    return hr;
}

CString CDbManager::GetTitle() const
{
    // Until CheckFormat has run, the version passed here is 0, not the file's own.
    return m_storage.GetTitle(m_formatVersion);
}

int CDbManager::IsConversionBlocked() const
{
    return (m_storage.GetFlags() & CStorageBase::kFlagBlocked) ? 1 : 0;
}

// Rewrites only the version inside the info block: the block is read back from the file,
// deciphered, changed in its first four bytes and enciphered again, so its other fields survive.
HRESULT CDbManager::MarkCurrentFormat()
{
    std::lock_guard<std::recursive_mutex> guard(m_storage.Section());
    BYTE info[32];
    HRESULT hr = m_storage.ReadAt(CStorageBase::kInfoOffset, info, sizeof info);
    if (FAILED(hr))
        return hr;
    CFileKey infoKey;
    if (!MakeInfoBlockKey(infoKey) || !infoKey.Decrypt(info, sizeof info))
        return PV_LOG_CODE(QRVN_E_LEGACY_DECRYPT_FAILED);
    Put32(info, kFormatCurrent);
    if (!infoKey.Encrypt(info, sizeof info))
        return PV_LOG_CODE(QRVN_E_LEGACY_ENCRYPT_FAILED);
    hr = m_storage.WriteAt(CStorageBase::kInfoOffset, info, sizeof info);
    // The conversion flag is reset only after the new version has been written. If the first write
    // fails, the flag is left alone and the file does not pass for a finished one.
    if (SUCCEEDED(hr))
        hr = m_storage.SetConversionFlag(false);
    if (SUCCEEDED(hr))
        m_formatVersion = kFormatCurrent;
    return hr;
}

// Returns a new object that the caller takes over, or null when no key is set or memory runs out.
PvraKeyCopy* CDbManager::CopyKey() const
{
    const CFileKey& key = m_storage.GetKey();
    if (!key.IsSet())
        return nullptr;
    auto* copy = new (std::nothrow) PvraKeyCopy;
    if (copy)
        std::memcpy(copy->key, key.KeyBytes(), sizeof copy->key);
    return copy;
}

// ---- Records

HRESULT CDbManager::ReadRecord(DWORD id, std::vector<BYTE>& image)
{
    image.clear();
    std::lock_guard<std::recursive_mutex> guard(m_storage.Section());
    DWORD offset = 0;
    HRESULT hr = m_storage.GetRecord(id, offset);
    // In a read-only file a free record is reported as empty, the code that Enumerate passes over
    // when its callback returns it.
    if (hr == QRVN_E_LEGACY_RECORD_FREE)
        return PV_LOG_CODE(m_storage.IsReadOnly() ? QRVN_E_LEGACY_RECORD_EMPTY : QRVN_E_LEGACY_RECORD_FREE);
    if (FAILED(hr))
        return hr;
    // Offset 0 means that the record has an id but no block yet. A writable file answers success
    // with an empty image, so callers have to test for that, as LoadItem does.
    if (offset == 0) {
        m_storage.UnlockRecord(id);
        return m_storage.IsReadOnly() ? PV_LOG_CODE(QRVN_E_LEGACY_RECORD_EMPTY) : 0;
    }
    DWORD capacity = 0;
    hr = m_storage.GetBlockCapacity(offset, capacity);
    if (SUCCEEDED(hr)) {
        try {
            // The stored length is known only from the record itself, so the whole block is read
            // first and cut to that length once the envelope has passed.
            image.resize(capacity);
        } catch (const std::bad_alloc&) {
            hr = PV_LOG_CODE(kOutOfMemory);
        }
    }
    if (SUCCEEDED(hr))
        hr = m_storage.ReadAt(offset, image.data(), capacity);
    if (SUCCEEDED(hr)) {
        // The envelope must describe whole cipher blocks inside the block that holds it; anything
        // else is damage, and deciphering it would read past the data.
        DWORD length = capacity >= 12 ? Get32(image.data() + 4) : 0;
        DWORD plain = capacity >= 12 ? Get32(image.data() + 8) : 1;
        // For example, length 140 with plain 12 leaves 128 bytes, eight whole cipher blocks, and
        // passes; length 141 leaves 129 and is refused. A block too small for the 12 envelope
        // bytes is refused as well.
        if (capacity < 12 || plain < 12 || plain > length || length > capacity || (length - plain) % 16 != 0)
            hr = PV_LOG_CODE(QRVN_E_LEGACY_BAD_RECORD);
        else if (FAILED(m_storage.Decrypt(image.data() + plain, length - plain)))
            hr = PV_LOG_CODE(QRVN_E_LEGACY_DECRYPT_FAILED);
        else
            image.resize(length);
    }
    m_storage.UnlockRecord(id);
    if (FAILED(hr))
        image.clear();
    return hr;
}

// Enciphers the image in place, so after the call the caller's buffer no longer holds readable
// data and must not be written a second time. Bytes before the plain offset and after the length
// are stored as they are.
HRESULT CDbManager::WriteRecord(DWORD id, std::vector<BYTE>& image)
{
    if (image.size() < 12)
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_RECORD);
    DWORD length = Get32(image.data() + 4), plain = Get32(image.data() + 8);
    if (plain > length || length > image.size() || (length - plain) % 16 != 0)
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_RECORD);
    std::lock_guard<std::recursive_mutex> guard(m_storage.Section());
    DWORD offset = 0, capacity = 0;
    HRESULT hr = m_storage.GetOrCreateRecord(id, offset);
    if (FAILED(hr))
        return hr;
    hr = m_storage.GetBlockCapacity(offset, capacity);
    DWORD target = offset;
    // The old block is reused when it is large enough; otherwise a new one is taken. In that case
    // the record is pointed at it only after the data is written, so a failed write leaves the
    // record on its old block.
    if (SUCCEEDED(hr) && capacity < image.size())
        hr = m_storage.AllocateBlock(DWORD(image.size()), target);
    if (SUCCEEDED(hr) && FAILED(m_storage.Encrypt(image.data() + plain, length - plain)))
        hr = PV_LOG_CODE(QRVN_E_LEGACY_ENCRYPT_FAILED);
    if (SUCCEEDED(hr))
        hr = m_storage.WriteAt(target, image.data(), DWORD(image.size()));
    if (SUCCEEDED(hr))
        hr = m_storage.SetRecordOffset(id, target);
    // The unlock runs on every path after the lock, and its result counts only when nothing failed
    // before it.
    HRESULT unlocked = m_storage.UnlockRecord(id);
    return FAILED(hr) ? hr : unlocked;
}

HRESULT CDbManager::ReadFixed(DWORD id, std::vector<BYTE>& image)
{
    return ReadRecord(id, image);
}

HRESULT CDbManager::WriteFixed(DWORD id, std::vector<BYTE>& image)
{
    // Writing to a read-only file is logged and answered with success, so
    // CCategoryMan::CreateDefaults, for one, still succeeds with its list in memory only.
    if (m_storage.IsReadOnly()) {
        PV_LOG_TEXT(CString(u"0"), 2);
        return 0;
    }
    HRESULT hr = WriteRecord(id, image);
    if (SUCCEEDED(hr) && m_flushAfterWrite)
        hr = m_storage.Flush();
    return hr;
}

// ---- Items

template <typename Item, typename ReadFn>
static HRESULT LoadItem(CDbManager& manager, Item& item, ReadFn read)
{
    std::vector<BYTE> image;
    // The item must already carry its recordNumber; nothing else in it is used to find the record.
    HRESULT hr = manager.ReadRecord(item.recordNumber, image);
    if (FAILED(hr))
        return hr;
    if (image.empty())
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_RECORD);
    // Readers report damage by throwing. The exceptions stop here and become result codes, with
    // the memory case caught first because it derives from CException.
    try {
        CByteStream stream;
        stream.Attach(image.data(), image.size());
        read(stream);
    } catch (CMemoryException* e) {
        e->Delete();
        return PV_LOG_CODE(kOutOfMemory);
    } catch (CException* e) {
        e->Delete();
        return PV_LOG_CODE(QRVN_E_LEGACY_ITEM_UNREADABLE);
    }
    return 0;
}

HRESULT CDbManager::LoadEvent(CEventObj& event, DWORD version)
{
    return LoadItem(*this, event, [&](CByteStream& stream) {
        // The caller's version picks the reader, not m_formatVersion. Events have a separate
        // reader for the current format, while a task's Read takes every version.
        if (version == kFormatCurrent)
            event.DeserializeCurrent(stream);
        else
            event.Deserialize(stream, version);
    });
}

HRESULT CDbManager::LoadTask(CTaskObj& task, DWORD version)
{
    return LoadItem(*this, task, [&](CByteStream& stream) { task.Read(stream, version); });
}

HRESULT CDbManager::SaveNewEvent(CEventObj& event)
{
    bool deleted = event.IsDeleted();
    // The image is built as that of a live item; the deletion is passed on separately and ends up
    // in the directory entry's mark.
    event.stateFlags &= ~kStateDeleted;
    std::vector<BYTE> image;
    try {
        CByteStream stream;
        // Both sorts work on the caller's event and have to come before Serialize for the record
        // to be written in that order.
        event.SortExceptions();
        event.SortReminderSpans();
        event.Serialize(stream);
        image.assign(stream.GetData(), stream.GetData() + stream.GetWrittenLength());
    } catch (CMemoryException* e) {
        e->Delete();
        return PV_LOG_CODE(kOutOfMemory);
    } catch (CException* e) {
        e->Delete();
        return PV_LOG_CODE(QRVN_E_LEGACY_UNEXPECTED_EXCEPTION);
    }
    HRESULT hr = SaveNewItem(event, kEventDirectory, image, deleted);
    if (deleted)
        event.stateFlags |= kStateDeleted;
    return hr;
}

HRESULT CDbManager::SaveNewTask(CTaskObj& task)
{
    bool deleted = task.IsDeleted();
    // As with events, the deletion goes into the directory mark and not into the image.
    task.stateFlags &= ~kStateDeleted;
    std::vector<BYTE> image;
    try {
        CByteStream stream;
        task.Write(stream);
        image.assign(stream.GetData(), stream.GetData() + stream.GetWrittenLength());
    } catch (CMemoryException* e) {
        e->Delete();
        return PV_LOG_CODE(kOutOfMemory);
    }
    HRESULT hr = SaveNewItem(task, kTaskDirectory, image, deleted);
    if (deleted)
        task.stateFlags |= kStateDeleted;
    return hr;
}

HRESULT CDbManager::SaveNewItem(CBaseObj& item, DWORD directory, std::vector<BYTE>& image, bool deleted)
{
    const DWORD ticks = GetTickCount();
    const double now = COleDateTime::GetCurrentTime().m_dt;
    std::lock_guard<std::recursive_mutex> guard(m_storage.Section());
    // An item without an id gets the CRC-32 of its image followed by the time and the tick count:
    // a 100-byte image gives 112 digested bytes. The additions let two items with equal contents
    // get different ids. An existing id is kept.
    if (item.uniqueId == 0) {
        std::vector<BYTE> digest(image);
        digest.insert(digest.end(), reinterpret_cast<const BYTE*>(&now), reinterpret_cast<const BYTE*>(&now) + 8);
        digest.insert(digest.end(), reinterpret_cast<const BYTE*>(&ticks), reinterpret_cast<const BYTE*>(&ticks) + 4);
        item.uniqueId = CalcCrc32(digest.data(), digest.size());
        // The id is patched into the finished image at offset 12. This has to happen before
        // SaveNewRecord, since WriteRecord enciphers the image in place.
        Put32(image.data() + 12, item.uniqueId);
    }
    DWORD id = 0;
    HRESULT hr = SaveNewRecord(directory, image, deleted ? kMarkDeleted : kMarkLive, id);
    if (SUCCEEDED(hr))
        item.recordNumber = id;
    return hr;
}

// The order matters: the entry is first only taken, then the record is written, and the final mark
// comes last. Enumerate therefore does not offer the item before its record exists. After a failed
// write the entry stays taken.
HRESULT CDbManager::SaveNewRecord(DWORD directory, std::vector<BYTE>& image, DWORD mark, DWORD& id)
{
    std::lock_guard<std::recursive_mutex> guard(m_storage.Section());
    HRESULT hr = TakeNewId(directory, id);
    if (SUCCEEDED(hr))
        hr = WriteRecord(id, image);
    if (SUCCEEDED(hr))
        hr = SetMark(directory, id, mark);
    if (SUCCEEDED(hr) && m_flushAfterWrite)
        hr = m_storage.Flush();
    return hr;
}

// Finds or makes a zero entry in the directory, marks it taken and turns its position into an id.
// The directory stays locked from the search until the mark is written.
HRESULT CDbManager::TakeNewId(DWORD directory, DWORD& id)
{
    DWORD offset = 0, capacity = 0;
    HRESULT hr = m_storage.GetOrCreateRecord(directory, offset);
    if (FAILED(hr))
        return hr;
    hr = m_storage.GetBlockCapacity(offset, capacity);
    DWORD count = capacity / 4, free = count;
    // Entries are only ever filled, so the scan starts where the last one was taken; the part before
    // it is scanned too before the directory grows, so the first free entry is always the one found.
    DWORD& hint = m_freeHint[directory == kEventDirectory ? 0 : 1];
    // A hint equal to count is allowed: the first pass is then empty and the second scans the
    // whole directory.
    if (hint > count)
        hint = 0;
    std::vector<BYTE> piece;
    for (int pass = 0; pass < 2 && SUCCEEDED(hr) && free == count; ++pass) {
        // With hint 300 and 512 entries, the first pass covers 300 to 511 and the second 0 to 299.
        // Pieces of 1024 entries keep each read to 4096 bytes.
        const DWORD from = pass == 0 ? hint : 0, to = pass == 0 ? count : hint;
        for (DWORD first = from; SUCCEEDED(hr) && first < to && free == count; first += 1024) {
            DWORD n = to - first < 1024 ? to - first : 1024;
            piece.resize(4 * n);
            hr = m_storage.ReadAt(offset + 4 * first, piece.data(), 4 * n);
            for (DWORD i = 0; SUCCEEDED(hr) && i < n; ++i)
                if (Get32(piece.data() + 4 * i) == 0) {
                    free = first + i;
                    break;
                }
        }
    }
    if (SUCCEEDED(hr) && free == count) {
        // A full directory of 512 entries asks for 640, or 2560 bytes, and the new item takes
        // entry 512, the first one added.
        DWORD grown = count + 128;
        if (grown >= kDirectoryLimit)
            hr = PV_LOG_CODE(QRVN_E_LEGACY_DIRECTORY_FULL);
        DWORD block = 0, blockCapacity = 0;
        if (SUCCEEDED(hr))
            hr = m_storage.AllocateBlock(4 * grown, block);
        if (SUCCEEDED(hr))
            hr = m_storage.GetBlockCapacity(block, blockCapacity);
        std::vector<BYTE> copy;
        for (DWORD done = 0; SUCCEEDED(hr) && done < 4 * count; done += DWORD(copy.size())) {
            copy.resize(4 * count - done < 8192 ? 4 * count - done : 8192);
            hr = m_storage.ReadAt(offset + done, copy.data(), DWORD(copy.size()));
            if (SUCCEEDED(hr))
                hr = m_storage.WriteAt(block + done, copy.data(), DWORD(copy.size()));
        }
        std::vector<BYTE> zeros(8192, 0);
        // The block may be larger than requested, and the entry count is always derived from its
        // capacity. It is therefore zeroed to its real end, or leftover bytes would be read as
        // marks.
        for (DWORD done = 4 * count; SUCCEEDED(hr) && done < blockCapacity;) {
            DWORD n = blockCapacity - done < 8192 ? blockCapacity - done : 8192;
            hr = m_storage.WriteAt(block + done, zeros.data(), n);
            done += n;
        }
        // The directory moves to the new block only once the copy and the zeros are complete;
        // until then the old block remains the valid one.
        if (SUCCEEDED(hr))
            hr = m_storage.SetRecordOffset(directory, block);
        if (SUCCEEDED(hr))
            offset = block;
        free = count;
    }
    if (SUCCEEDED(hr)) {
        BYTE mark[4];
        Put32(mark, kMarkTaken);
        hr = m_storage.WriteAt(offset + 4 * free, mark, 4);
    }
    m_storage.UnlockRecord(directory);
    if (SUCCEEDED(hr)) {
        // Entry 5 gives directory + 21. The first 16 numbers from the directory's own id are never
        // handed out, and SetMark subtracts the same 16 to get back to the entry.
        id = directory + 16 + free;
        hint = free + 1;
    }
    return hr;
}

HRESULT CDbManager::SetMark(DWORD directory, DWORD id, DWORD mark)
{
    DWORD offset = 0;
    HRESULT hr = m_storage.GetOrCreateRecord(directory, offset);
    if (FAILED(hr))
        return hr;
    BYTE bytes[4];
    Put32(bytes, mark);
    // For id directory + 21 this is entry 5, at byte 20 of the block. The offset is fetched anew
    // because TakeNewId may have moved the directory.
    hr = m_storage.WriteAt(offset + 4 * (id - directory - 16), bytes, 4);
    m_storage.UnlockRecord(directory);
    return hr;
}

HRESULT CDbManager::EnumerateEvents(EnumProc proc, void* context, int selection)
{
    return Enumerate(kEventDirectory, proc, context, selection);
}

HRESULT CDbManager::EnumerateTasks(EnumProc proc, void* context, int selection)
{
    return Enumerate(kTaskDirectory, proc, context, selection);
}

// Calls proc for each matching entry while the section and the directory record are held. The
// recursive section lets proc load the item on the same thread. Block offset and entry count are
// taken once, before the first call.
HRESULT CDbManager::Enumerate(DWORD directory, EnumProc proc, void* context, int selection)
{
    if (!m_storage.IsOpen())
        return 0;
    std::lock_guard<std::recursive_mutex> guard(m_storage.Section());
    const bool readOnly = m_storage.IsReadOnly();
    if (readOnly)
        m_storage.RefreshAllocationHeader();
    DWORD offset = 0, capacity = 0;
    HRESULT hr = m_storage.GetOrCreateRecord(directory, offset);
    if (FAILED(hr))
        return hr;
    hr = m_storage.GetBlockCapacity(offset, capacity);
    const DWORD count = capacity / 4;
    // Selection 0 asks for live entries and 2 for everything marked above taken; other values ask
    // for deleted ones. Before format 70, events and tasks each had a live mark of their own,
    // hence the choice by directory.
    DWORD wanted = kMarkDeleted;
    if (selection == 0)
        wanted = m_formatVersion >= kFormat70 ? kMarkLive
                                              : directory == kEventDirectory ? kMarkLiveEventOld : kMarkLiveTaskOld;
    HRESULT last = 0;
    bool stopped = false;
    std::vector<BYTE> piece;
    for (DWORD first = 0; SUCCEEDED(hr) && !stopped && first < count; first += 1024) {
        DWORD n = count - first < 1024 ? count - first : 1024;
        piece.resize(4 * n);
        hr = m_storage.ReadAt(offset + 4 * first, piece.data(), 4 * n);
        for (DWORD i = 0; SUCCEEDED(hr) && i < n; ++i) {
            DWORD mark = Get32(piece.data() + 4 * i);
            bool match = selection == 2 ? mark > kMarkTaken : mark == wanted;
            if (!match)
                continue;
            // The callback receives the id and a 2 for a deleted entry or a 1 for any other, so
            // selection 2 can still tell them apart.
            last = proc(directory + 16 + first + i, mark == kMarkDeleted ? 2 : 1, context);
            if (last == 0)
                continue;
            // In a read-only file an answer of 1 or a code in the quiet range does not end the
            // walk. The codes are compared as unsigned because an HRESULT is signed. An empty
            // record is also cleared from last, so it does not become the result.
            if (readOnly && (last == 1 || (DWORD(last) >= DWORD(QRVN_QUIET_CODES_FIRST) && DWORD(last) <= DWORD(QRVN_E_LEGACY_RECORD_EMPTY)))) {
                if (last == QRVN_E_LEGACY_RECORD_EMPTY)
                    last = 0;
                continue;
            }
            stopped = true;
            break;
        }
    }
    HRESULT unlocked = m_storage.UnlockRecord(directory);
    if (FAILED(hr))
        return hr;
    // A storage error has already been returned; after it the callback's answer outranks the
    // result of the unlock.
    return last != 0 ? last : unlocked;
}

} // namespace pvra

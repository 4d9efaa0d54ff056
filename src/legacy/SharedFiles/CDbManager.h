// CDbManager (old revision): a data file of the older product on top of the container. It checks the
// format and password state, keeps the fixed records (0 event directory, 1 item types, 2 categories,
// 3 locations, 4 web settings, 5 print styles, 0x100000 task directory), saves new events and tasks
// into their directories and walks them. Every record is an envelope: marker, length and the offset
// at which the enciphered part begins, that part a whole number of 16-byte blocks.
#pragma once

#include "legacy/SharedFiles/CStorageBase.h"

#include <memory>
#include <vector>

namespace pvra {

class CBaseObj;
class CEventObj;
class CTaskObj;

class CDbManager {
public:
    static constexpr DWORD kEventDirectory = 0;
    static constexpr DWORD kTaskDirectory = 0x100000;
    static constexpr DWORD kItemTypesRecord = 1, kCategoriesRecord = 2, kLocationsRecord = 3,
                           kWebSettingsRecord = 4, kPrintStylesRecord = 5;
    static constexpr DWORD kMarkTaken = 15, kMarkLive = 0x197100, kMarkLiveEventOld = 0xf197120f,
                           kMarkLiveTaskOld = 0xa101971f, kMarkDeleted = 0xff0000ff;

    // Walk callback: (record id, 1 live / 2 deleted, context) -> code.
    using EnumProc = HRESULT (*)(DWORD id, DWORD kind, void* context);

    CDbManager() = default;
    virtual ~CDbManager();

    HRESULT Open(const CString& path, bool readOnly);
    HRESULT Close();
    HRESULT CheckFormat();
    HRESULT VerifyPassword(const void* bytes, size_t count, const CFileKey* key = nullptr);
    HRESULT CreateFile(const CString& path, const CString& title, const CString& password, CDbManager* source,
                       bool copyCreationTime);
    CString GetTitle() const;
    int IsConversionBlocked() const;
    HRESULT SetConversionFlag(bool on) { return m_storage.SetConversionFlag(on); }
    HRESULT MarkCurrentFormat();

    // The record's content (empty for a record without content on a writable file).
    HRESULT ReadRecord(DWORD id, std::vector<BYTE>& image);
    // Enciphers the image in place from its envelope's offset on, then stores it.
    HRESULT WriteRecord(DWORD id, std::vector<BYTE>& image);
    // The settings records: on a read-only file writing only logs a warning.
    HRESULT ReadFixed(DWORD id, std::vector<BYTE>& image);
    HRESULT WriteFixed(DWORD id, std::vector<BYTE>& image);

    HRESULT LoadEvent(CEventObj& event, DWORD version);
    HRESULT LoadTask(CTaskObj& task, DWORD version);
    HRESULT SaveNewEvent(CEventObj& event);
    HRESULT SaveNewTask(CTaskObj& task);
    // Stores a finished record image under a new id of the directory with the given mark.
    HRESULT SaveNewRecord(DWORD directory, std::vector<BYTE>& image, DWORD mark, DWORD& id);
    HRESULT EnumerateEvents(EnumProc proc, void* context, int selection);
    HRESULT EnumerateTasks(EnumProc proc, void* context, int selection);

    // A heap copy of the file's key, owned by the caller (null when the file is not keyed).
    PvraKeyCopy* CopyKey() const;

    DWORD GetFormatVersion() const { return m_formatVersion; }
    int GetPasswordState() const { return m_passwordState; }
    bool IsOpen() const { return m_storage.IsOpen(); }
    const CString& GetPath() const { return m_path; }
    CStorageBase& Storage() { return m_storage; }

    bool m_flushAfterWrite = true;

private:
    HRESULT CreateFixedRecords(CStorageBase& storage);
    HRESULT SaveNewItem(CBaseObj& item, DWORD directory, std::vector<BYTE>& image, bool deleted);
    HRESULT TakeNewId(DWORD directory, DWORD& id);
    HRESULT SetMark(DWORD directory, DWORD id, DWORD mark);
    HRESULT Enumerate(DWORD directory, EnumProc proc, void* context, int selection);

    DWORD m_formatVersion = 0;
    DWORD m_freeHint[2] = {0, 0}; // event and task directory: where the next free entry is sought
    int m_passwordState = 0;
    CString m_path;
    CStorageBase m_storage;
};

// The key of the info block (MD5 of the format's fixed seed).
bool MakeInfoBlockKey(CFileKey& key);

} // namespace pvra

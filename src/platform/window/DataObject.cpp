/*
 * Moves data as byte blocks behind opaque handles, which data objects and the clipboard share.
 * GlobalAlloc puts a block in a process-wide table, and GlobalLock turns its handle into an
 * address. CMemoryDataObject keeps its own bytes per format and copies them into a new block for
 * each GetData. The clipboard owns the handles set on it and ties an open session to one thread;
 * an installed mirror is asked for foreign content on opening and told of changes on closing. The
 * clipboard lock may be held while the table's lock is taken, never the reverse.
 */
#include "platform/window/DataObject.h"

#include "platform/base/HandleValues.h"
#include "platform/base/MemoryBoundary.h"
#include "platform/kernel/Sync.h"
#include "platform/window/MessageCore.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

struct GlobalBlock {
    std::vector<char> bytes;
    int locks = 0;
};

// Handles are keys into this table, not addresses. An unordered_map keeps its elements in place
// when it grows, so an address from GlobalLock survives later allocations.
struct GlobalTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, GlobalBlock> blocks;
};

GlobalTable& Globals()
{
    static GlobalTable* table = new GlobalTable;
    return *table;
}

HGLOBAL CopyToGlobal(const std::string& bytes)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory)
        return nullptr;
    if (!bytes.empty()) {
        void* p = GlobalLock(memory);
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(memory);
    }
    return memory;
}

// An unknown handle gives the same empty string as a block of no bytes.
std::string GlobalBytes(HGLOBAL memory)
{
    std::string bytes;
    if (void* p = GlobalLock(memory)) {
        bytes.assign(static_cast<const char*>(p), GlobalSize(memory));
        GlobalUnlock(memory);
    }
    return bytes;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes)
{
    if (flags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GlobalTable& t = Globals();
    std::lock_guard<std::mutex> lock(t.lock);
    uintptr_t id = platform::NewHandleValue();
    // The bytes are zeroed whether or not GMEM_ZEROINIT was given. The entry may already be in the
    // map when the allocation fails, hence the erase below.
    if (!RunUnlessOutOfMemory([&] { t.blocks[id].bytes.assign(bytes, 0); })) {
        t.blocks.erase(id);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return reinterpret_cast<HGLOBAL>(id);
}

void* GlobalLock(HGLOBAL memory)
{
    GlobalTable& t = Globals();
    std::lock_guard<std::mutex> lock(t.lock);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(memory));
    if (it == t.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++it->second.locks;
    // A block of no bytes still gives a usable address.
    return it->second.bytes.empty() ? static_cast<void*>(&it->second.locks) : it->second.bytes.data();
}

// FALSE has two meanings, told apart by the last error. After two GlobalLock calls, the first
// unlock gives TRUE (one lock left), the second FALSE with ERROR_SUCCESS, and a third FALSE with
// ERROR_NOT_LOCKED.
BOOL GlobalUnlock(HGLOBAL memory)
{
    GlobalTable& t = Globals();
    std::lock_guard<std::mutex> lock(t.lock);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(memory));
    if (it == t.blocks.end() || it->second.locks == 0) {
        SetLastError(it == t.blocks.end() ? ERROR_INVALID_HANDLE : ERROR_NOT_LOCKED);
        return FALSE;
    }
    --it->second.locks;
    SetLastError(ERROR_SUCCESS);
    return it->second.locks > 0;
}

size_t GlobalSize(HGLOBAL memory)
{
    GlobalTable& t = Globals();
    std::lock_guard<std::mutex> lock(t.lock);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(memory));
    return it == t.blocks.end() ? 0 : it->second.bytes.size();
}

// The lock count is not consulted: addresses obtained from GlobalLock end with the block. On
// failure the handle itself comes back, so null means success.
HGLOBAL GlobalFree(HGLOBAL memory)
{
    GlobalTable& t = Globals();
    std::lock_guard<std::mutex> lock(t.lock);
    if (t.blocks.erase(reinterpret_cast<uintptr_t>(memory)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    return nullptr;
}

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium)
        return;
    // A medium with a source object must not be freed here, because that object frees the memory
    // itself. The reset at the end makes a second release of the same medium do nothing.
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
        GlobalFree(medium->hGlobal);
    }
    *medium = STGMEDIUM{TYMED_NULL, nullptr, nullptr};
}

// ---- CMemoryDataObject ----------------------------------------------------------------------

CMemoryDataObject::CMemoryDataObject(bool keepOwnership) : m_keepOwnership(keepOwnership) {}

// Lent blocks are freed here, not as each medium is released. Every lent medium holds a reference,
// so this runs only after the last of them is given back.
CMemoryDataObject::~CMemoryDataObject()
{
    for (auto& lent : m_lent)
        GlobalFree(lent.first);
}

ULONG CMemoryDataObject::AddRef()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return ++m_refs;
}

ULONG CMemoryDataObject::Release()
{
    // The count is copied out because no member may be read after the delete, and the inner scope
    // unlocks m_lock before the object that contains it is destroyed.
    ULONG refs;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        refs = --m_refs;
    }
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT CMemoryDataObject::QueryGetData(const FORMATETC* format)
{
    if (!format)
        return E_INVALIDARG;
    // tymed is a set of flags, so a caller that offers TYMED_HGLOBAL | TYMED_FILE (3) is accepted
    // too.
    if (!(format->tymed & TYMED_HGLOBAL))
        return DV_E_TYMED;
    std::lock_guard<std::mutex> lock(m_lock);
    return m_formats.count(format->cfFormat) ? S_OK : DV_E_FORMATETC;
}

HRESULT CMemoryDataObject::GetData(const FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_INVALIDARG;
    // Called before m_lock is taken, since QueryGetData locks the same non-recursive mutex.
    HRESULT hr = QueryGetData(format);
    if (FAILED(hr))
        return hr;
    std::string bytes;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        bytes = m_formats[format->cfFormat];
    }
    HGLOBAL memory = CopyToGlobal(bytes);
    if (!memory)
        return E_OUTOFMEMORY;
    *medium = STGMEDIUM{TYMED_HGLOBAL, memory, nullptr};
    if (m_keepOwnership) {
        // The memory stays ours until the medium is released (through this object).
        std::lock_guard<std::mutex> lock(m_lock);
        m_lent[memory] = true;
        // One reference for each lent medium keeps this object, and with it the memory, alive
        // until ReleaseStgMedium calls Release.
        ++m_refs;
        medium->pUnkForRelease = this;
    }
    return S_OK;
}

void CMemoryDataObject::SetBytes(UINT format, std::string bytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_formats[format] = std::move(bytes);
}

void CMemoryDataObject::SetText(const CStringW& text)
{
    // The length counts characters, so the terminator is added before scaling to bytes: "ab" gives
    // (2 + 1) * 2 = 6.
    std::string bytes(reinterpret_cast<const char*>(text.GetString()), (text.GetLength() + 1) * sizeof(char16_t));
    SetBytes(CF_UNICODETEXT, std::move(bytes));
}

void CMemoryDataObject::SetTextA(const CStringA& text)
{
    SetBytes(CF_TEXT, std::string(text.GetString(), text.GetLength() + 1));
}

// ---- clipboard ------------------------------------------------------------------------------

namespace {

// openThread is 0 while the clipboard is closed. The handles in formats belong to the clipboard,
// so whatever removes or replaces an entry must free it. The mirror is atomic because it is read
// without the lock.
struct ClipboardState {
    std::mutex lock;
    DWORD openThread = 0;
    HWND owner = nullptr;
    std::map<UINT, HGLOBAL> formats;
    bool changed = false; // emptied or set since the opener opened it
    std::atomic<IClipboardMirror*> mirror{nullptr};
};

ClipboardState& Clipboard()
{
    static ClipboardState* state = new ClipboardState;
    return *state;
}

// The caller must hold c.lock. The test is on the thread, not on the owner window.
bool OpenedByCaller(ClipboardState& c)
{
    if (c.openThread != GetCurrentThreadId()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    return true;
}

} // namespace

namespace {
// What another program put on the desktop's clipboard since it was last read replaces what the process
// holds. The mirror is asked outside the lock: it may wait for the other program's answer. False when
// another thread has the clipboard open.
bool TakeDesktopContents(ClipboardState& c)
{
    std::map<UINT, std::string> foreign;
    IClipboardMirror* mirror = c.mirror.load();
    {
        std::lock_guard<std::mutex> lock(c.lock);
        // A clipboard that another thread has open is left alone, and the mirror is not even
        // asked.
        if (c.openThread != 0 && c.openThread != GetCurrentThreadId())
            return false;
    }
    const bool fromDesktop = mirror && mirror->TakeForeign(foreign);
    std::lock_guard<std::mutex> lock(c.lock);
    // Checked again because another thread may have opened the clipboard while the mirror was
    // being asked without the lock.
    if (c.openThread != 0 && c.openThread != GetCurrentThreadId())
        return false;
    // An answer replaces every format, not just those it contains. The changed flag is left as it
    // is, so foreign content alone is not offered back to the desktop on closing.
    if (fromDesktop) {
        for (auto& f : c.formats)
            GlobalFree(f.second);
        c.formats.clear();
        for (const auto& f : foreign)
            if (HGLOBAL memory = CopyToGlobal(f.second))
                c.formats[f.first] = memory;
    }
    return true;
}
} // namespace

BOOL OpenClipboard(HWND owner)
{
    ClipboardState& c = Clipboard();
    if (!TakeDesktopContents(c)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(c.lock);
    // The lock was released after TakeDesktopContents, so another thread may have got in between.
    // The thread that already has the clipboard open passes this test.
    if (c.openThread != 0 && c.openThread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.openThread = GetCurrentThreadId();
    c.owner = owner;
    c.changed = false;
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& c = Clipboard();
    std::vector<UINT> offered;
    bool changed;
    {
        std::lock_guard<std::mutex> lock(c.lock);
        if (!OpenedByCaller(c))
            return FALSE;
        c.openThread = 0;
        changed = c.changed;
        c.changed = false;
        for (const auto& f : c.formats)
            offered.push_back(f.first);
    }
    // Offer runs after the lock is released, because a mirror that calls ReadClipboardBytes from
    // it would otherwise deadlock. It gets the list of formats gathered under the lock, and is not
    // called after a session that only read.
    if (IClipboardMirror* mirror = c.mirror.load(); mirror && changed)
        mirror->Offer(offered);
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& c = Clipboard();
    std::lock_guard<std::mutex> lock(c.lock);
    if (!OpenedByCaller(c))
        return FALSE;
    for (auto& f : c.formats)
        GlobalFree(f.second);
    c.formats.clear();
    // Set even when nothing was held, so emptying and closing offers the mirror an empty list.
    c.changed = true;
    return TRUE;
}

// On success the clipboard owns the memory and the caller must not free it; on a null result the
// caller still owns it.
HANDLE SetClipboardData(UINT format, HANDLE memory)
{
    ClipboardState& c = Clipboard();
    std::lock_guard<std::mutex> lock(c.lock);
    if (!OpenedByCaller(c) || !memory)
        return nullptr;
    auto it = c.formats.find(format);
    // Setting the handle that is already there must not free it, or the map would keep a dead
    // handle.
    if (it != c.formats.end() && it->second != memory)
        GlobalFree(it->second);
    c.formats[format] = memory;
    c.changed = true;
    return memory;
}

// The handle stays the clipboard's: the caller must not free it, and it ends when the format is
// replaced or the clipboard emptied.
HANDLE GetClipboardData(UINT format)
{
    ClipboardState& c = Clipboard();
    std::lock_guard<std::mutex> lock(c.lock);
    if (!OpenedByCaller(c))
        return nullptr;
    auto it = c.formats.find(format);
    return it == c.formats.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    // Another program's copy counts as soon as it is made, not only after the next open.
    ClipboardState& c = Clipboard();
    // The result is ignored: when another thread has the clipboard open, the answer comes from
    // what the process already holds.
    TakeDesktopContents(c);
    std::lock_guard<std::mutex> lock(c.lock);
    return c.formats.count(format) ? TRUE : FALSE;
}

// Needs no open clipboard. The bytes are copied under one lock, so the formats belong together and
// later changes do not reach the object. Its initial reference passes to the caller.
HRESULT OleGetClipboard(IDataObject** data)
{
    if (!data)
        return E_POINTER;
    auto* object = new CMemoryDataObject;
    {
        ClipboardState& c = Clipboard();
        std::lock_guard<std::mutex> lock(c.lock);
        for (auto& f : c.formats)
            object->SetBytes(f.first, GlobalBytes(f.second));
    }
    *data = object;
    return S_OK;
}

IClipboardMirror* SetClipboardMirror(IClipboardMirror* mirror)
{
    return Clipboard().mirror.exchange(mirror);
}

bool ReadClipboardBytes(UINT format, std::string& bytes)
{
    ClipboardState& c = Clipboard();
    std::lock_guard<std::mutex> lock(c.lock);
    auto it = c.formats.find(format);
    if (it == c.formats.end())
        return false;
    bytes = GlobalBytes(it->second);
    return true;
}

// ---- registered formats ---------------------------------------------------------------------

namespace {
struct FormatNames {
    std::mutex lock;
    std::map<UINT, std::u16string> names; // as first registered
};

FormatNames& RegisteredFormats()
{
    static FormatNames* names = new FormatNames;
    return *names;
}
} // namespace

UINT RegisterClipboardFormatW(LPCWSTR name)
{
    UINT format = RegisterWindowMessageW(name);
    if (format) {
        std::lock_guard<std::mutex> lock(RegisteredFormats().lock);
        // emplace keeps an existing entry, so a later registration in other letter case does not
        // change the stored name.
        RegisteredFormats().names.emplace(format, std::u16string(name));
    }
    return format;
}

int GetClipboardFormatNameW(UINT format, LPWSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(RegisteredFormats().lock);
    auto it = RegisteredFormats().names.find(format);
    if (it == RegisteredFormats().names.end()) {
        buffer[0] = 0;
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // One place is kept for the terminator: a name of 10 characters with maxCount 5 is cut to 4,
    // and 4 is returned.
    int length = std::min<int>(int(it->second.size()), maxCount - 1);
    std::copy(it->second.begin(), it->second.begin() + length, buffer);
    buffer[length] = 0;
    return length;
}

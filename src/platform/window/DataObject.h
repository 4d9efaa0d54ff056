// DataObject: data handed between windows and programs (clipboard, drag and drop) as the original
// platform shapes it: global memory blocks, a data object that offers formats, and the clipboard.
// The clipboard here is the process's own; a display backend can connect it to the system's.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

constexpr DWORD ERROR_NOT_LOCKED = 158;
constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// Clipboard formats.
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;
using CLIPFORMAT = WORD;

// CF_HDROP: this header, then the paths (UTF-16 when fWide), each ended by a NUL, and one more NUL.
struct QRVN_PLATFORM_EXPORT DROPFILES {
    DWORD pFiles; // offset of the first path from the start of the block
    POINT pt;
    BOOL fNC;
    BOOL fWide;
};

// Formats named by programs, numbered like registered window messages (the same name, case ignored,
// gives the same number in 0xC000..0xFFFF); 0 for an empty name.
QRVN_PLATFORM_EXPORT UINT RegisterClipboardFormatW(LPCWSTR name);
// The name a registered format was first registered under; its length, 0 for a format of the system
// or one never registered.
QRVN_PLATFORM_EXPORT int GetClipboardFormatNameW(UINT format, LPWSTR buffer, int maxCount);

// Global memory: a movable block with a lock count. GlobalFree gives null on success.
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
QRVN_PLATFORM_EXPORT HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
QRVN_PLATFORM_EXPORT void* GlobalLock(HGLOBAL memory);
QRVN_PLATFORM_EXPORT BOOL GlobalUnlock(HGLOBAL memory);
QRVN_PLATFORM_EXPORT size_t GlobalSize(HGLOBAL memory);
QRVN_PLATFORM_EXPORT HGLOBAL GlobalFree(HGLOBAL memory);

// Reference counting of the objects below.
struct QRVN_PLATFORM_EXPORT IUnknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_FILE = 2;
constexpr DWORD TYMED_ISTREAM = 4;

struct QRVN_PLATFORM_EXPORT FORMATETC {
    CLIPFORMAT cfFormat;
    void* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};

struct QRVN_PLATFORM_EXPORT STGMEDIUM {
    DWORD tymed;
    HGLOBAL hGlobal;
    IUnknown* pUnkForRelease; // non-null: the source keeps the memory; release through it
};

constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064);
constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069);

// A source of data in one or more formats.
struct QRVN_PLATFORM_EXPORT IDataObject : IUnknown {
    virtual HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT QueryGetData(const FORMATETC* format) = 0;
};

// Frees the medium's memory, or hands it back to its source.
QRVN_PLATFORM_EXPORT void ReleaseStgMedium(STGMEDIUM* medium);

// A data object of byte blocks per format. GetData gives a copy the caller owns, unless the object
// was made to keep ownership (then the medium names the object for its release, and the memory is
// the object's until then).
class QRVN_PLATFORM_EXPORT CMemoryDataObject : public IDataObject {
public:
    explicit CMemoryDataObject(bool keepOwnership = false);
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(const FORMATETC* format) override;

    void SetBytes(UINT format, std::string bytes);
    void SetText(const CStringW& text);  // CF_UNICODETEXT, with its terminator
    void SetTextA(const CStringA& text); // CF_TEXT, with its terminator

private:
    ~CMemoryDataObject() override;
    std::mutex m_lock;
    ULONG m_refs = 1;
    bool m_keepOwnership;
    std::map<UINT, std::string> m_formats;
    std::map<HGLOBAL, bool> m_lent; // memory given out while keeping ownership
};

// The clipboard: open it (the window is remembered as its owner), empty it, set blocks (the
// clipboard takes the memory), read them (the memory stays the clipboard's), close it.
QRVN_PLATFORM_EXPORT BOOL OpenClipboard(HWND owner);
QRVN_PLATFORM_EXPORT BOOL CloseClipboard();
QRVN_PLATFORM_EXPORT BOOL EmptyClipboard();
QRVN_PLATFORM_EXPORT HANDLE SetClipboardData(UINT format, HANDLE memory);
QRVN_PLATFORM_EXPORT HANDLE GetClipboardData(UINT format);
QRVN_PLATFORM_EXPORT BOOL IsClipboardFormatAvailable(UINT format);
// A data object holding a copy of the clipboard's current content (release it when done).
QRVN_PLATFORM_EXPORT HRESULT OleGetClipboard(IDataObject** data);

// The desktop's clipboard, as a display backend connects it. The process clipboard stays the one the
// program works with: what the program puts there is offered to other programs, and what another
// program put on the desktop's clipboard since is read into it when the program opens it.
class QRVN_PLATFORM_EXPORT IClipboardMirror {
public:
    virtual ~IClipboardMirror() = default;
    // The program changed the clipboard (its opener closed it): offer these formats to other programs,
    // reading the bytes from the process clipboard only when one asks.
    virtual void Offer(const std::vector<UINT>& formats) = 0;
    // Called by OpenClipboard and IsClipboardFormatAvailable (no lock held): when another program owns the desktop's clipboard and
    // its content is newer than what the process holds, its formats and bytes; false otherwise.
    virtual bool TakeForeign(std::map<UINT, std::string>& formats) = 0;
};
// Installs the mirror (null: none) and gives back the previous one; the caller keeps ownership.
QRVN_PLATFORM_EXPORT IClipboardMirror* SetClipboardMirror(IClipboardMirror* mirror);
// The bytes of a format on the process clipboard, without opening it; false when it is not there.
QRVN_PLATFORM_EXPORT bool ReadClipboardBytes(UINT format, std::string& bytes);

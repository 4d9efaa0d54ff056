// The program's own clipboard and drag format for items ("QRVN_CB_Format"): a little-endian stream of a
// version, flags, the user name of the table the items came from and one entry per copied row. An entry
// is either a single 0 (the row was left out: locked in a cut, not loadable, a removed occurrence) or a
// kind tag, the item's id, whether it stands for one occurrence, the occurrence start with its status,
// and the item's GUID.
//
// The block comes from the clipboard, that is from outside: ReadItemClipboardData checks every count and
// length against the bytes there are before it allocates anything. A block may be longer than its
// contents (global memory grows in steps); the bytes after the last entry are ignored. An entry that
// stands for an occurrence without a valid start date is read as a row left out.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>
#include <vector>

namespace itemclip {
constexpr DWORD kVersion = 0x00010000;
constexpr DWORD kAlwaysSet = 0x1;
constexpr DWORD kCopied = 0x4;      // clear: the items were cut (locked ones were left out)
constexpr DWORD kNotReport = 0x8;   // occurrences of recurring items stand for themselves
constexpr DWORD kContactTag = 0xA1971201;
constexpr DWORD kEventTag = 0xB1971202;
constexpr DWORD kNoteTag = 0xC1971203;
constexpr DWORD kTaskTag = 0xD1971204;
// The tag of an item kind (3 to 6), or 0 for any other kind.
QRVN_ITEMS_EXPORT DWORD TagOfKind(int kind);
// The item kind of a tag, or 0.
QRVN_ITEMS_EXPORT int KindOfTag(DWORD tag);
} // namespace itemclip

struct QRVN_ITEMS_EXPORT CItemClipboardEntry {
    int kind = 0; // 0: the row was left out
    int uid = 0;
    BOOL occurrence = FALSE;
    int startStatus = 2; // 0 valid, 1 invalid, 2 null
    double start = 0.0;
    CString guid;
};

struct QRVN_ITEMS_EXPORT CItemClipboardData {
    DWORD version = itemclip::kVersion;
    DWORD flags = itemclip::kAlwaysSet;
    CString userName;
    std::vector<CItemClipboardEntry> entries;

    bool WasCopied() const { return (flags & itemclip::kCopied) != 0; }
};

// The stream of the data (the flags get kAlwaysSet).
QRVN_ITEMS_EXPORT std::vector<BYTE> WriteItemClipboardData(const CItemClipboardData& data);
// Reads a block: 0, or 0x80040501 when it is shorter than what its counts and lengths announce, names a
// version this program does not write, or holds a tag of no item kind (data is then left empty).
QRVN_ITEMS_EXPORT HRESULT ReadItemClipboardData(const BYTE* bytes, size_t size, CItemClipboardData& data);

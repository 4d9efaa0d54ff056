// CItemChangeRecord: a change made to one copy of an item, for other copies of the same item to take
// over (CBaseObj::ApplyUpdate): the folder the item is in now, the two change words of the save
// that recorded the change, and the changed copy itself (which carries itemload::kCarriesChange).
//
// The same two words go with every save of an item to the database: the first (field mask) says
// which values were edited, the second (change flags) which parts and child rows to write. Both are
// handed unchanged to the stored procedures, so their bits never change.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CBaseObj;

namespace changemask {
// Field mask (first word).
constexpr DWORD kFieldSeriesUnchanged = 0x0001;  // event update: the series row itself is not rewritten
constexpr DWORD kFieldWholeException = 0x0002;   // a stored exception was changed as a whole
constexpr DWORD kFieldDropExceptions = 0x0004;   // stored exceptions marked for removal are deleted
constexpr DWORD kFieldName = 0x0010;
constexpr DWORD kFieldStart = 0x0040;            // events: times; tasks: start date; notes: note date
constexpr DWORD kFieldEnd = 0x0080;              // events: times; tasks: due date
constexpr DWORD kFieldState = 0x0100;            // tasks: state, dates, status and percent as a whole
constexpr DWORD kFieldShowTimeAs = 0x0200;
// Change flags (second word).
constexpr DWORD kChangeNotes = 0x0001;           // the RTF notes
constexpr DWORD kChangeCategories = 0x0010;
constexpr DWORD kChangeReminder = 0x0040;
constexpr DWORD kChangeFolderOnly = 0x0100;      // the item moved; nothing else of it changed
constexpr DWORD kChangeLocked = 0x0800;
constexpr DWORD kChangeDeletedState = 0x1000;    // only the deleted state changed
constexpr DWORD kChangeAttachments = 0x2000;
constexpr DWORD kChangeLinkedItems = 0x4000;
} // namespace changemask

struct QRVN_ITEMS_EXPORT CItemChangeRecord {
    int folderUid = 0;
    DWORD fieldMask = 0;
    DWORD changeFlags = 0;
    const CBaseObj* item = nullptr; // the changed copy (not owned)
};

// The words a save of an item kind uses when the caller passes both as 0 (contact 0xFEFF / 0x2F39,
// note 0x50 / 0xF39, event 0x7F0 / 0xF7B, task 0xFF0 / 0xF7B). Other kinds: false, words
// unchanged.
QRVN_ITEMS_EXPORT bool GetDefaultChangeWords(int kind, DWORD& fieldMask, DWORD& changeFlags);

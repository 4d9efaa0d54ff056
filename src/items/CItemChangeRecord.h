// CItemChangeRecord: a change made to one copy of an item, for other copies of the same item to take
// over (CBaseObj::ApplyUpdate): the folder the item is in now, the two change words of the save
// that recorded the change, and the changed copy itself (which carries itemload::kCarriesChange).
//
// The same two words go with every save of an item to the database (changemask, items/ItemFlags.h).
#pragma once

#include "items/ItemFlags.h"
#include "items/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CBaseObj;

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

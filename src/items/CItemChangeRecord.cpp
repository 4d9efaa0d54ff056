/*
 * Picks the two default change words by item kind. Each case sets both outputs together, so a
 * false result means neither was touched.
 */
#include "items/CItemChangeRecord.h"

#include "items/ItemFlags.h"

bool GetDefaultChangeWords(int kind, DWORD& fieldMask, DWORD& changeFlags)
{
    switch (kind) {
    case itemkind::kContact: fieldMask = 0xFEFF; changeFlags = 0x2F39; return true;
    case itemkind::kNote: fieldMask = 0x50; changeFlags = 0xF39; return true;
    case itemkind::kEvent: fieldMask = 0x7F0; changeFlags = 0xF7B; return true;
    case itemkind::kTask: fieldMask = 0xFF0; changeFlags = 0xF7B; return true;
    default: return false;
    }
}

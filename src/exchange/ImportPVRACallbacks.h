// ImportPVRACallbacks: what the import library calls back into during an older-product import, on the
// import worker's thread: each item type becomes a category, each event and task record an item saved
// in the run's one transaction, in a folder the run's options choose (created on first use). A
// callback answers 0 when anything fails (logged), which makes the library stop, and the run then
// drops its transaction: nothing of it stays.
#pragma once

#include "exchange/LibraryExport.h"
#include "legacy/ImportInterface.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CImportInfoPVRA;

// The item type's name, cleaned: tabs, commas and semicolons become spaces, white space is trimmed at
// both ends.
QRVN_EXCHANGE_EXPORT CString CleanItemTypeName(const CString& name);

// context is a CImportInfoPVRA. Non-zero lets the library go on.
QRVN_EXCHANGE_EXPORT int ImportItemTypeCallback(const char16_t* name, int typeFlag, DWORD soundFlags, DWORD pauseMinutes,
                           DWORD pauseSeconds, const char16_t* soundFile, int background, int text, void* context);
QRVN_EXCHANGE_EXPORT int ImportRecordCallback(const tagIMPORT_RECORD* record, void* context);

// The folder of one item: baseFolder, or a folder below it for hidden items ("Hidden Events",
// "Hidden Tasks") or for the events of an item type, found by name (case ignored) in the run's folder
// tree copy or created. kind is 3 (events) or 6 (tasks). A database failure is thrown as CDbStatus*.
QRVN_EXCHANGE_EXPORT UINT GetItemTargetFolder(CImportInfoPVRA& context, UINT baseFolder, int kind, bool hidden, const CString& itemTypeName,
                         bool perItemType, bool hiddenEventsApart, bool hiddenTasksApart);

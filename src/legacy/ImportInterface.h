// ImportInterface: what the import library and the program's older-product import agree on: the
// library's export, the two callbacks of the program's import thread, and the byte layout of the event,
// exception and task records handed over. The library writes these records and the program reads
// them, so both take every marker, offset and flag from here. Handles and pointers are pointer-sized;
// the record handed over lives only during the call.
//
// Records are little-endian. A date is an 8-byte double (days since 30 December 1899, local time), a
// span an 8-byte double in days, a string an int32 count of UTF-16 units and the units. Every record
// starts with its marker and its total length and ends with its end marker at length - 4; event and
// task records repeat the marker and the length at kMiddleMarkerOffset. A reader steps over whatever
// lies between its last field and length - 4, so a newer writer may append fields there.
#pragma once

#include "platform/base/PlatformTypes.h"

#include <cstdint>

struct tagIMPORT_RECORD {
    int32_t kind; // importrecord::kKindEvent or kKindTask
    int32_t size;
    const BYTE* data;
};

// Non-zero accepts the item.
using ImportItemProc = int (*)(const tagIMPORT_RECORD* record, void* context);
// (name, flag 0x80, sound flags, pause minutes, pause seconds, sound file, background colour, text
// colour, context); the colours are -1 when the item type has none. 0 stops the import.
using ImportItemTypeProc = int (*)(const char16_t* name, int flag, DWORD word, DWORD byte1, DWORD byte2,
                                   const char16_t* text, int valueB, int valueA, void* context);

extern "C" HRESULT DoImpPVRA2QRVN(void* reserved, DWORD interfaceVersion, ImportItemProc itemProc,
                                  ImportItemTypeProc typeProc, void* context, const char16_t* sourcePath,
                                  intptr_t logHandle, int threadLetter);

namespace importrecord {

// The only interface version the library accepts.
constexpr DWORD kInterfaceVersion = 0x2000200;
constexpr int32_t kKindEvent = 1;
constexpr int32_t kKindTask = 2;

constexpr DWORD kEventMarker = 0xF197120E, kEventEndMarker = 0xF397120E;
constexpr DWORD kExceptionMarker = 0xF597120E, kExceptionEndMarker = 0xF797120E;
constexpr DWORD kTaskMarker = 0xA101971E, kTaskEndMarker = 0xA301971E;

// Event and task records: the plain head up to the repeated marker and length.
constexpr DWORD kHeadLength = 164;
constexpr DWORD kMiddleMarkerOffset = kHeadLength;

// Flags of event and task records (offset kFlagsOffset).
constexpr size_t kFlagsOffset = 16;
constexpr DWORD kFlagReminder = 0x2;
constexpr DWORD kFlagHidden = 0x4;
constexpr DWORD kFlagNoReminderWhenOver = 0x40; // events with a recurrence
constexpr DWORD kFlagLocked = 0x40000;
constexpr DWORD kTaskFlagDue = 0x100;
constexpr DWORD kTaskFlagStart = 0x200;
constexpr DWORD kTaskFlagCompleted = 0x400;
constexpr DWORD kTaskFlagRecurrenceException = 0x800;

// Event record: fixed offsets up to the reminder spans; then the exception records, the older
// product's fields, name, location, notes, item type name, category names (comma separated), one more
// string, and the end marker.
constexpr size_t kEventStartOffset = 20;          // date, taken to whole seconds
constexpr size_t kEventDurationOffset = 28;       // span
constexpr size_t kEventPackedOffset = 36;         // bytes: priority, -, access, show-time-as
constexpr size_t kEventRecurrenceOffset = 40;     // flags, then uint16 week start, interval, day, count
constexpr size_t kEventRangeEndOffset = 52;       // date
constexpr size_t kEventExceptionCountOffset = 60; // int32
constexpr size_t kEventLatestReminderOffset = 96; // date
constexpr size_t kEventReminderCountOffset = 188; // int32 N, then N spans
// Older product's fields between the exception records and the name: uint16, uint8, uint8, a string,
// two int32 and this many bytes.
constexpr size_t kEventTailBytes = 24;

// Exception record: offsets from its own start.
constexpr size_t kExceptionFlagsOffset = 8;
constexpr DWORD kExceptionDeleted = 0x10000000;
constexpr size_t kExceptionDateOffset = 12;       // date part: the instance date
constexpr size_t kExceptionOverridesOffset = 28;  // absent in a deleted occurrence's record
constexpr size_t kExceptionStartOffset = 32;
constexpr size_t kExceptionDurationOffset = 40;
constexpr size_t kExceptionPackedOffset = 48;     // bytes: priority, -, -, show-time-as
constexpr size_t kExceptionTextsOffset = 68;      // int32, then name, location, notes and one more string
constexpr DWORD kOverrideName = 0x20;
constexpr DWORD kOverrideNotes = 0x40;
constexpr DWORD kOverrideLocation = 0x80;
constexpr DWORD kOverridePriority = 0x1000;
constexpr DWORD kOverrideShowTimeAs = 0x4000;
// Any of these overrides brings the text block.
constexpr DWORD kOverrideTextBlock = 0x20 | 0x40 | 0x80 | 0x100;

// Task record: fixed offsets up to the middle marker; then the older product's fields, name, notes,
// item type name, category names, one more string, and the end marker.
constexpr size_t kTaskDueOffset = 20;             // date, its date part
constexpr size_t kTaskStartOffset = 28;           // date
constexpr size_t kTaskCompletedOffset = 36;       // date
constexpr size_t kTaskPackedOffset = 44;          // bytes: priority, status + 17, access, percent
constexpr size_t kTaskRecurrenceOffset = 48;      // flags, then uint16 week start, interval, day, count
constexpr size_t kTaskPatternStartOffset = 60;    // date
constexpr size_t kTaskPatternEndOffset = 68;      // date, its date part
constexpr size_t kTaskReminderOffset = 76;        // date
constexpr size_t kTaskLatestReminderOffset = 108; // date
constexpr size_t kTaskAfterMiddleOffset = 188;    // uint16, uint8, uint8, a string, 8 bytes, two int32
constexpr size_t kTaskTailBytes = 64;             // after those, before the name
constexpr int kTaskStatusBase = 17;               // the older product numbers task states from 17

} // namespace importrecord

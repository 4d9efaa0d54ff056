// ItemFlags: the item kinds and the two flag words every item carries. The kind numbers are the OBJ
// column of the BASE table and the kind of table rows; the state bits mirror stored columns. All of
// them are stored or exchanged, so the values never change.
#pragma once

#include "platform/base/PlatformTypes.h"

namespace itemkind {
constexpr int kEvent = 3;
constexpr int kContact = 4;
constexpr int kNote = 5;
constexpr int kTask = 6;
// One occurrence of a recurring event; exists only in memory, never stored under this kind.
constexpr int kEventInstance = 10;
} // namespace itemkind

// State flags: what the item is (read from its columns, or set by the item's own operations).
namespace itemstate {
constexpr DWORD kRecurring = 0x00000001;          // events and tasks: a pattern is set (recurrence changed)
constexpr DWORD kTaskDueDate = 0x00000100;        // tasks: the due date is set
constexpr DWORD kTaskStartDate = 0x00000200;      // tasks: the start date is set
constexpr DWORD kTaskCompleted = 0x00000400;
constexpr DWORD kTaskRecurrenceException = 0x00000800; // FLAG_RECUREXCEPTION: split off a series, no longer moves
constexpr DWORD kHasAttachments = 0x00002000;
constexpr DWORD kTaskDeleteCompleted = 0x00004000;     // FLAG_DELETE_COMPLETED
constexpr DWORD kHasLinkedItems = 0x00008000;
constexpr DWORD kLocked = 0x00040000;             // FLAG_LOCKED
constexpr DWORD kReadOnlyFolder = 0x00080000;     // the folder is read-only for the current user
constexpr DWORD kDeleted = 0x10000000;            // the row has a SZ_USER_DELETED value
} // namespace itemstate

// Load flags: how the object was loaded and what the current user may do with it.
namespace itemload {
constexpr DWORD kOwner = 0x00000010;              // FLAG_OWNER: the current user owns the item
constexpr DWORD kAccess = 0x00000020;             // the current user may see the item
constexpr DWORD kUserAllowed = 0x00000040;        // the current user passes IsDbUserAllowed
constexpr DWORD kPatternReplaced = 0x00000080;    // the recurrence was replaced whole: no stored exception fits
constexpr DWORD kGone = 0x00008000;               // removed for good, or no longer readable for this user
constexpr DWORD kChangedSinceKnown = 0x04000000;  // stored later than the time the load was given
constexpr DWORD kCarriesChange = 0x10000000;      // a copy whose change others take over (ApplyUpdate)
constexpr DWORD kHeldInFull = 0x20000000;         // stored and loaded whole (list rows lack it)
} // namespace itemload

// Access byte and sharing byte of an item, and the access codes that combine them (the database
// procedures take a code as FLAG_ACCESS + 16).
namespace itemaccess {
constexpr BYTE kNormal = 0;
constexpr BYTE kPrivate = 2;

constexpr BYTE kSharingNotSet = 0;
constexpr BYTE kSharingOneUser = 1;
constexpr BYTE kSharingSeveralUsers = 2;
constexpr BYTE kSharingAllUsers = 3;              // events and occurrences only

constexpr int kCodeNormal = 16;
constexpr int kCodePrivate = 17;
constexpr int kCodeSharedWithAll = 18;
} // namespace itemaccess

// The two change words every save of an item hands to the item manager: the first (field mask) says
// which values were edited, the second (change flags) which parts and child rows to write. Both are
// handed unchanged to the stored procedures, so their bits never change. Where a bit means different
// values for different kinds, each kind's name is given.
namespace changemask {
// Field mask (first word).
constexpr DWORD kFieldSeriesUnchanged = 0x0001;  // event update: the series row itself is not rewritten
                                                 // (the save writes one occurrence)
constexpr DWORD kFieldWholeException = 0x0002;   // a stored exception was changed as a whole
constexpr DWORD kFieldDropExceptions = 0x0004;   // stored exceptions marked for removal are deleted
                                                 // (the series' stored exceptions changed)
constexpr DWORD kFieldName = 0x0010;             // the subject or title
constexpr DWORD kFieldLocation = 0x0020;         // events
constexpr DWORD kFieldStart = 0x0040;            // events: times; tasks: start date; notes: note date
constexpr DWORD kFieldEnd = 0x0080;              // events: duration; tasks: due date
constexpr DWORD kFieldState = 0x0100;            // tasks: state, dates, status and percent as a whole
constexpr DWORD kFieldPriority = 0x0100;         // events
constexpr DWORD kFieldShowTimeAs = 0x0200;
constexpr DWORD kFieldStatus = 0x0400;           // events
// Change flags (second word).
constexpr DWORD kChangeNotes = 0x0001;           // the RTF notes
constexpr DWORD kChangePattern = 0x0002;         // the recurrence pattern (also the age-count flag)
constexpr DWORD kChangePatternRemoved = 0x0004;  // the recurrence removed (always with kChangePattern)
constexpr DWORD kChangeNewReminder = 0x0008;     // the reminder part is written (masks of new items only)
constexpr DWORD kChangeCategories = 0x0010;
constexpr DWORD kChangeReminder = 0x0040;
constexpr DWORD kChangeFolderOnly = 0x0100;      // the item moved; nothing else of it changed (the folder)
constexpr DWORD kChangeOwner = 0x0200;           // notes: the owning user
constexpr DWORD kChangePrivate = 0x0400;         // the private flag
constexpr DWORD kChangeLocked = 0x0800;
constexpr DWORD kChangeDeletedState = 0x1000;    // only the deleted state changed
constexpr DWORD kChangeAttachments = 0x2000;
constexpr DWORD kChangeLinkedItems = 0x4000;
} // namespace changemask

// The two words of one save.
struct ItemChangeWords {
    DWORD fieldChanges = 0; // changemask::kField...
    DWORD partChanges = 0;  // changemask::kChange...
};

// The words of an event stored as new (a new event, one saved again as new, the new series of a split):
// every field and part.
constexpr ItemChangeWords kNewEventChangeWords{0x7F0, 0xF7B};

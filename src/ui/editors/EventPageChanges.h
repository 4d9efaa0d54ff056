// EventPageChanges: what the event page measures when the editor saves, apart from the page's window: a
// snapshot of the values it loaded (the occurrence's own where its exception overrides them), the change
// words FieldChanges and PartChanges that a save hands to the item manager, the check of reminder lead
// times against the pattern, and the subject's category shortcut ("Wor: x").
#pragma once

#include "items/CBaseAlarmImpl.h"
#include "items/EventTimes.h"
#include "items/ItemFlags.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "ui/editors/LibraryExport.h"

#include <vector>

class CEventInstance;
class CEventObj;

// The page's edit modes: a plain event, an occurrence without and with a stored exception, the series.
namespace eventeditmode {
constexpr int kEvent = 1;
constexpr int kNewOccurrence = 2;
constexpr int kStoredOccurrence = 3;
constexpr int kSeries = 4;
} // namespace eventeditmode

struct QRVN_UIEDITORS_EXPORT EventPageSnapshot {
    int uid = 0;
    int folderUid = 0;
    UINT primaryCategory = 0;
    std::vector<UINT> categories;
    DWORD stateFlags = 0;
    BYTE access = 0;
    CString subject, location;
    int priority = 0, status = 0, showTimeAs = 0;
    bool reminderOn = false, dontShow = false;
    std::vector<double> leadTimes; // days; NaN for a null lead time
    bool recurring = false;
    DWORD recurrenceFlags = 0;
    WORD interval = 0;
    BYTE day = 0;
    COleDateTime rangeStart, rangeEnd;
    EventTimes times;
};

// The item's values as the page shows them (the exception's where it overrides them).
QRVN_UIEDITORS_EXPORT EventPageSnapshot TakeEventSnapshot(const CEventObj& item, const CEventInstance* exception);

struct QRVN_UIEDITORS_EXPORT EventChangeContext {
    bool reminderAllowed = true;
    int editMode = eventeditmode::kEvent;
    int recurrenceLevel = 0; // the largest result code of the recurrence dialog since the load
    bool notesModified = false;
};

using EventChangeWords = ItemChangeWords;

// The words for a save of the edited copy against the loaded snapshot. A new item (uid 0) has them all
// (0x7F0, and 0xF7B, or 0xF73 without a reminder); an item of a read-only folder keeps only its
// reminder part.
QRVN_UIEDITORS_EXPORT EventChangeWords ComputeEventChangeWords(const EventPageSnapshot& loaded,
                                                               const EventPageSnapshot& edited,
                                                               const EventChangeContext& context);

// How the save of an occurrence that has no stored exception yet (mode 2) goes: a pattern changed here
// saves the series; only reminder or lock changes (the series' own values) save the series unasked, or
// the occurrence after Undo Changes with nothing else changed; anything else asks, offering "this
// occurrence" only when more than the categories or the private flag changed.
enum class NewOccurrenceSave { Series, Occurrence, Ask };
struct NewOccurrenceSaveRule {
    NewOccurrenceSave how = NewOccurrenceSave::Series;
    bool occurrenceOffered = false; // with Ask: "&Modify this occurrence." is enabled
};
QRVN_UIEDITORS_EXPORT NewOccurrenceSaveRule DecideNewOccurrenceSave(const EventChangeWords& words, bool discarded);

// Whether every lead time fits the pattern: none may reach further back than the shortest gap between
// two occurrences (so no reminder appears before the previous occurrence).
QRVN_UIEDITORS_EXPORT bool LeadTimesFitPattern(const CReminderSpanArray& leads, DWORD flags, int interval);
// A single lead time as the page stores it: a null one becomes 15 minutes.
QRVN_UIEDITORS_EXPORT COleDateTimeSpan StoredSingleLead(const COleDateTimeSpan& lead);

// The subject's category shortcut: with the option on and outside an occurrence, a subject whose first
// colon is its fourth character names a category by its first three characters. True with that prefix
// and the subject without its first four characters.
QRVN_UIEDITORS_EXPORT bool SplitCategoryShortcut(const CString& subject, bool optionOn, int editMode, CString& prefix,
                                                 CString& rest);

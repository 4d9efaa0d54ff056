// CBaseObj (old revision): the base of the older product's events and tasks: state bits, times,
// the recurrence pattern, reminder state and the texts. Only the two libraries hold these objects;
// an old item reaches the main program as a serialized current-format record.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"

namespace pvra {

class CItemTypeMan;

constexpr DWORD kStateRecurring = 0x1, kStateReminder = 0x2, kStateSnoozed = 0x10, kStateDeleted = 0x10000000;
constexpr DWORD kRecurrenceHasEnd = 0x2000000, kRecurrenceCountsAge = 0x4000000;
constexpr DWORD kChangeConverted = 0x2000000;

class CBaseObj {
public:
    CBaseObj() = default;
    virtual ~CBaseObj() = default;

    // Events and tasks copy another item of their own kind (1 when copied, 0 for another kind or none).
    virtual int CopyFrom(const CBaseObj* other);
    // Stores a pattern (the end date only with 0x2000000) and makes the item recurring.
    virtual void SetRecurrence(DWORD flags, WORD weekStartDay, WORD every, int16_t day, int16_t month,
                               const COleDateTime& start, const COleDateTime& end);
    virtual void ClearRecurrence();
    // Takes the type's name, identifier and image from the manager when it knows the (63-character)
    // name; otherwise image -1 and the name's CRC-32.
    void SetItemType(const CItemTypeMan* types, const CString& text);
    virtual void ResolveItemType(const CItemTypeMan* types) { SetItemType(types, itemTypeName); }

    bool IsDeleted() const { return (stateFlags & kStateDeleted) != 0; }
    bool IsRecurring() const { return (stateFlags & kStateRecurring) != 0; }
    void TurnOffReminder() { stateFlags &= ~(kStateReminder | kStateSnoozed); }
    // Sets the type name (cut to 63 characters); without a known type the id is its CRC-32.
    void SetItemTypeName(const CString& text);

    // Recurrence (Part of the old rules): first occurrence on or after date, the neighbours of an
    // occurrence by the pattern alone, and whether a date is an occurrence.
    COleDateTime GetNextOccurrence(const COleDateTime& date) const;
    COleDateTime StepForward(const COleDateTime& occurrence) const;
    virtual bool IsOccurrenceDate(const COleDateTime& date) const;

    int kind = 0;
    DWORD stateFlags = 0;
    DWORD changeFlags = 0;
    DWORD uniqueId = 0;
    COleDateTime created, modified;
    DWORD recurrenceFlags = 0;
    WORD weekStart = 0, interval = 0;
    int16_t dayOfMonth = 0, monthOfYear = 0;
    COleDateTime recurrenceStart, recurrenceEnd;
    COleDateTimeSpan snoozeSpan{15.0 / 1440};
    COleDateTime snoozedUntil, snoozedInstance, lastReminderTime;
    BYTE priority = 3, extraByte = 0, access = 0;
    int16_t extraWord = 0;
    BYTE extraByte2 = 0, extraByte3 = 30;
    CString extraText;
    DWORD extraValue1 = 0, extraValue2 = 0;
    CString name, notes, itemTypeName, categoryNames, uidText;
    DWORD recordNumber = 0;
    int itemTypeImage = -1;
    DWORD itemTypeId = 0;
    COleDateTime nextReminderTime, nextReminderInstance;
};

// CRC-32 (plain form) of a text's UTF-16LE units: item type and category identifiers.
DWORD TextCrc(const CString& text);
// The older product's line ends of notes: CR LF and lone LF become CR, a CR closes a non-empty text.
CString NormaliseNotes(const CString& notes, int keepLength = -1);

} // namespace pvra

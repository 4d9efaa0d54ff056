// CEventInstance: a stored exception of a recurring event, one row of EVENTSX keyed by the event and
// the instance date (the date, in the series' own zone time, on which the pattern puts the
// occurrence). It records how that occurrence differs from its series: deleted, or with its own
// times and zones, name, location, notes, priority, status, show-time-as, attachments or links.
//
// A value counts for the occurrence only when its override flag is set; otherwise the series value
// applies (the occurrence getters of CEventObj decide). The start is local time, like the series'
// start. A deleted exception carries only its instance date and the zone fields.
//
// CEventObj owns its exceptions in a list sorted by instance date (CEventObj.h).
#pragma once

#include "items/CAttachmentContainer.h"
#include "items/CBaseExtraInfo.h"
#include "items/CExtensionPtr.h"
#include "items/CLinkedItemContainer.h"
#include "items/EventTimes.h"
#include "items/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/TimeZones.h"

class CByteStream;

// State flags of a stored exception (FLAG_DELETED and the attachment mark).
namespace exceptionstate {
constexpr DWORD kHasAttachments = 0x00002000;
constexpr DWORD kDeleted = 0x10000000; // the occurrence is deleted
} // namespace exceptionstate

// Change flags: where the exception stands toward the database and toward a change record.
namespace exceptionchange {
constexpr DWORD kMarkedForRemoval = 0x00000100; // the next save deletes the row
constexpr DWORD kDeletedInChange = 0x00000400;  // the changed copy deleted this exception
constexpr DWORD kChanged = 0x10000000;          // changed in a change record (ApplyUpdate)
constexpr DWORD kStored = 0x20000000;           // the row exists in the database
} // namespace exceptionchange

// Override flags: which of the occurrence's values differ from the series. The same bits serve
// CEventObjInstance.
namespace occurrenceoverride {
constexpr DWORD kName = 0x0020;
constexpr DWORD kNotes = 0x0040; // RTF and plain notes together
constexpr DWORD kLocation = 0x0080;
constexpr DWORD kPriority = 0x1000;
constexpr DWORD kStatus = 0x2000;
constexpr DWORD kShowTimeAs = 0x4000;
} // namespace occurrenceoverride

// Limits and defaults that events, their exceptions and tasks share.
constexpr int kMaxLocationLength = 250;
constexpr int kMaxOccurrenceNotesLength = 4096;
constexpr BYTE kDefaultPriority = 3;  // 1 highest .. 5 lowest
constexpr BYTE kDefaultShowTimeAs = 3; // busy
// Priorities outside 1..5 become the default; event statuses outside 0..3 become 0.
QRVN_ITEMS_EXPORT BYTE ClampPriority(int priority);
QRVN_ITEMS_EXPORT BYTE ClampEventStatus(int status);

class QRVN_ITEMS_EXPORT CEventInstance {
public:
    // Flags 0, override flags kStatus (status 0 overrides), priority 3, status 0, show-time-as 3,
    // zero dates and zones, empty texts and lists.
    CEventInstance();
    // Every member, the extension cloned.
    CEventInstance(const CEventInstance& other);
    virtual ~CEventInstance();

    // Writes the exception in the byte-stream format and returns the plain CRC-32 of the bytes (0
    // when memory runs out). Only format 104 writes anything.
    virtual DWORD ComputeCrc(int format) const;

    // Every member (the defaulted assignment: each member copies itself), the extension cloned.
    void Copy(const CEventInstance& other);
    // Format 104: state flags, instance date, and for an occurrence that is not deleted its times,
    // zones' standard names (timed only), overrides and overridden values. Other formats: nothing.
    void WriteToStream(CByteStream& stream, int format) const;

    void SetInstanceDate(const COleDateTime& date) { m_instanceDate = date; }
    // A deleted occurrence as a reader finds it (EVENTSX row with FLAG_DELETED): marks it deleted and
    // stores the date, both zone records (a null record is stored as zeros) and the zone texts.
    void SetInstanceZones(const COleDateTime& instanceDate, const TIME_ZONE_INFORMATION* startZone,
                          const TIME_ZONE_INFORMATION* endZone, const CString& startZoneId, const CString& endZoneId,
                          const CString& startZoneName, const CString& endZoneName);
    // Marks the occurrence deleted and stores its date.
    void MarkDeleted(const COleDateTime& instanceDate);

    // Stores all-day, start and duration = end - start without any check.
    void SetStartEnd(BOOL allDay, const COleDateTime& start, const COleDateTime& end);
    // The validating setter. Refuses (false, unchanged) dates that are not valid or an end before
    // the start (silently), an all-day span that is not whole days from midnight to midnight, and
    // missing zones or zones without a standard name (both logged with code 1).
    bool SetTimes(BOOL allDay, const COleDateTime& start, const COleDateTime& end,
                  const TIME_ZONE_INFORMATION* startZone, const TIME_ZONE_INFORMATION* endZone,
                  const CString& startZoneId, const CString& endZoneId, const CString& startZoneName,
                  const CString& endZoneName);
    // The same with the times, zones and zone texts as one value.
    bool SetTimes(const EventTimes& times);

    // Value setters: the first argument sets or clears the value's override flag.
    void SetName(BOOL override, const CString& name);         // first 255 characters
    void SetLocation(BOOL override, const CString& location); // first 250 characters
    void SetNotesRtf(BOOL override, const CStringA& rtf);
    void SetNotesText(const CString& text);                   // first 4096 characters
    void SetPriority(BOOL override, int priority);            // 1..5, else 3
    void SetStatus(BOOL override, int status);                // 0..3, else 0
    void SetShowTimeAs(BOOL override, BYTE showTimeAs);
    void SetModified(const FILETIME& modified) { m_modified = modified; }

    DWORD GetStateFlags() const { return m_stateFlags; }
    void SetStateFlags(DWORD mask) { m_stateFlags |= mask; }
    void ClearStateFlags(DWORD mask) { m_stateFlags &= ~mask; }
    bool IsDeleted() const { return (m_stateFlags & exceptionstate::kDeleted) != 0; }
    DWORD GetChangeFlags() const { return m_changeFlags; }
    void SetChangeFlags(DWORD mask) { m_changeFlags |= mask; }
    void ClearChangeFlags(DWORD mask) { m_changeFlags &= ~mask; }
    bool HasChangeFlags(DWORD mask) const { return (m_changeFlags & mask) != 0; }
    DWORD GetOverrideFlags() const { return m_overrideFlags; }
    bool Overrides(DWORD flag) const { return (m_overrideFlags & flag) != 0; }
    void SetOverrideFlags(DWORD flags) { m_overrideFlags = flags; }

    const COleDateTime& GetInstanceDate() const { return m_instanceDate; }
    // The occurrence's times and zones (the start local time).
    const EventTimes& GetTimes() const { return m_times; }
    BOOL IsAllDay() const { return m_times.allDay; }
    const COleDateTime& GetStart() const { return m_times.start; }
    const COleDateTimeSpan& GetDuration() const { return m_times.duration; }
    COleDateTime GetEndTime() const { return m_times.GetEnd(); }
    const TIME_ZONE_INFORMATION& GetStartZone() const { return m_times.startZone.record; }
    const TIME_ZONE_INFORMATION& GetEndZone() const { return m_times.endZone.record; }
    const CString& GetStartZoneId() const { return m_times.startZone.id; }
    const CString& GetEndZoneId() const { return m_times.endZone.id; }
    const CString& GetStartZoneName() const { return m_times.startZone.name; }
    const CString& GetEndZoneName() const { return m_times.endZone.name; }
    const FILETIME& GetModified() const { return m_modified; }
    BYTE GetPriority() const { return m_priority; }
    BYTE GetStatus() const { return m_status; }
    BYTE GetShowTimeAs() const { return m_showTimeAs; }
    const CString& GetName() const { return m_name; }
    const CString& GetLocation() const { return m_location; }
    const CStringA& GetNotesRtf() const { return m_notesRtf; }
    CString GetNotesText() const { return m_notesText; }

    CAttachmentContainer& GetAttachments() { return m_attachments; }
    const CAttachmentContainer& GetAttachments() const { return m_attachments; }
    CLinkedItemContainer& GetLinkedItems() { return m_linkedItems; }
    const CLinkedItemContainer& GetLinkedItems() const { return m_linkedItems; }
    CBaseExtraInfo* GetExtension() const { return m_extension.Get(); }
    // Takes ownership; the previous extension is deleted.
    void SetExtension(CBaseExtraInfo* extension) { m_extension.Reset(extension); }

private:
    // Copy is the public form; a member added below is copied by it without more ado.
    CEventInstance& operator=(const CEventInstance&) = default;

    // Both zone records (a null record is stored as zeros) and the zone texts.
    void StoreZones(const TIME_ZONE_INFORMATION* startZone, const TIME_ZONE_INFORMATION* endZone,
                    const CString& startZoneId, const CString& endZoneId, const CString& startZoneName,
                    const CString& endZoneName);

    DWORD m_stateFlags = 0;
    DWORD m_changeFlags = 0;
    DWORD m_overrideFlags = occurrenceoverride::kStatus;
    COleDateTime m_instanceDate;     // DT_INSTANCE, zone time of the series
    EventTimes m_times;              // ALLDAY, DT_START (local), DT_END, the zones and their texts
    FILETIME m_modified{};           // DT_MODIFIED_X
    BYTE m_priority = kDefaultPriority;
    BYTE m_status = 0;
    BYTE m_showTimeAs = kDefaultShowTimeAs;
    CString m_name;                  // SZ_NAME
    CString m_location;              // SZ_LOCATION
    CStringA m_notesRtf;             // NOTES_RB
    CString m_notesText;             // NOTES_TB
    CAttachmentContainer m_attachments;
    CLinkedItemContainer m_linkedItems;
    CExtensionPtr m_extension;
};

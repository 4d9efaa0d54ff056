// CImportInfoICAL: the context of one import run as the iCalendar readers see it: where items and
// categories go (IImportItemStore), the category list (null: categories are left alone), the run's
// reminder and age choices, the time zones read from VTIMEZONEs, and the run's counters.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/Clock.h"
#include "platform/dates/TimeZones.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CCategoryMan;
class CCustomColumnMan;
class CDbTreeFolderElem;
class CTimeZoneInfoItem;
class IImportItemStore;

// A zone read from a VTIMEZONE (or taken from the system list for it): its rules and its identifier
// (the TZID), display name and key name.
struct QRVN_EXCHANGE_EXPORT TIME_ZONE_INFO_EX {
    TIME_ZONE_INFORMATION tzi{};
    CString id;
    CString displayName;
    CString keyName;
    bool byName = false;   // taken by its name, not from the rules of the file's VTIMEZONE
    // From this year on the file's VTIMEZONE holds nothing but the record's yearly rules (0: it holds
    // more, or the record is not one of a VTIMEZONE).
    int rulesAloneFromYear = 0;
    // The record is only the offset in force at the file's last change (the VTIMEZONE lists its
    // changes as dates and no zone of its name is known): each value is converted by the file's own
    // definition, through libical.
    bool byDefinition = false;
    // The earliest onset the file's VTIMEZONE defines (wall time fields, year 0 when none): from then on
    // its own observances say which offset holds on a day.
    int definedFrom[3] = {};

    TIME_ZONE_INFO_EX& operator=(const CTimeZoneInfoItem& zone);
};

// The slots of the context's folder arrays (m_targetFolders, m_parentFolders).
namespace importslot {
constexpr int kContacts = 0;
constexpr int kCalendar = 1;
constexpr int kTasks = 2;
} // namespace importslot

class QRVN_EXCHANGE_EXPORT CImportInfoICAL {
public:
    CImportInfoICAL() = default;
    virtual ~CImportInfoICAL() = default;
    CImportInfoICAL(const CImportInfoICAL&) = delete;
    CImportInfoICAL& operator=(const CImportInfoICAL&) = delete;

    // The record of the TZID (exact comparison); null when none.
    const TIME_ZONE_INFO_EX* FindTimeZone(const CString& tzid) const;
    // Keeps a copy unless a record of that identifier exists.
    void AddTimeZone(const TIME_ZONE_INFO_EX& zone);
    // The zone the text of a TZID parameter names: the run's record of that TZID (FindTimeZone of the
    // decoded text), else the zone FindZoneForTzid knows by that name; null when neither knows it. Each
    // text is looked up once until the next record is added: every zoned value of every item asks.
    const TIME_ZONE_INFO_EX* ZoneOfTzidText(const char* tzid);
    int GetTimeZoneCount() const { return int(m_timeZones.size()); }
    // Counts an item the readers refused; the first few reasons are kept for the user.
    void NoteSkippedItem(const CString& reason);

    // What is known only while one calendar is read (ImportICalCalendar, whose reading holds the computer's
    // zone): the stamps read and the VTIMEZONEs the run's records were read from. SetReadingCalendar
    // forgets both.
    void SetReadingCalendar(bool reading);
    // The last value of each stamp kind (DTSTAMP, CREATED, LAST-MODIFIED) read in the calendar, with its
    // file time: the items of a file mostly share them (the moment of the export). Null outside a calendar.
    struct StampMemo {
        bool filled = false;
        bool read = false;  // the value could be read
        int fields[8] = {}; // year, month, day, hour, minute, second, is_date, UTC
        FILETIME stamp{};
    };
    StampMemo* StampMemoOf(int kind) { return m_readingCalendar && kind >= 0 && kind < 3 ? &m_stampMemos[kind] : nullptr; }
    // The VTIMEZONE of the calendar whose rules made the run's record of the TZID (the rules themselves,
    // not a zone taken for them); null when the record has another source.
    void NoteZoneSource(const CString& tzid, const void* vtimezone);
    const void* ZoneSourceOf(const CString& tzid) const;

    IImportItemStore* m_store = nullptr;
    CCategoryMan* m_categories = nullptr;
    CCustomColumnMan* m_columns = nullptr;       // the vCard import's; null for iCalendar
    CDbTreeFolderElem* m_folderTree = nullptr;   // the vCard import's copy of the folder tree
    UINT m_targetFolders[3] = {};                // contacts, calendar, tasks; 0: created on first use
    UINT m_parentFolders[3] = {};                // where a missing target folder is made; 0 top level
    CString m_sourceName;                        // new folders carry it in parentheses
    int m_checkFilesFirst = 0;                   // the workers count each file's items before reading it
    int m_createCustomFields = 0;                // the vCard import may create user-defined fields
    int m_eventsOnly = 0;
    int m_importReminders = 1;
    int m_switchOffPastReminders = 0;
    int m_overrideReminders = 0;                 // events only: the run's spans replace the items' alarms
    int m_dontShowWhenOver = 0;                  // with override reminders: the reminder flag 0x4
    CArray<COleDateTimeSpan> m_reminderSpans;    // with override reminders; none switches reminders off
    int m_showAge = 1;
    int m_categoryWriteCount = 0;
    int m_newCustomFieldCount = 0;
    int m_newFolderCount = 0;
    int m_storedItemCount = -1; // -1 until the first calendar is read
    int m_skippedItemCount = 0;
    CStringArray m_skipReasons;  // the first kMaxSkipReasons
    CString m_refusalReason;     // set by a reader that knows why it refuses the item it reads
    static constexpr int kMaxSkipReasons = 3;
    // The first item stored (kind, folder uid, uid), which a caller opens when it is the only one.
    int m_firstItemKind = 0;
    int m_firstItemFolder = 0;
    int m_firstItemUid = 0;

private:
    bool m_readingCalendar = false;
    StampMemo m_stampMemos[3];
    std::map<std::u16string, const void*> m_zoneSources;
    std::vector<TIME_ZONE_INFO_EX> m_timeZones;
    std::map<std::u16string, size_t> m_timeZoneIndex;
    std::map<std::string, std::unique_ptr<TIME_ZONE_INFO_EX>, std::less<>> m_zonesOfTzidTexts; // null: unknown
};

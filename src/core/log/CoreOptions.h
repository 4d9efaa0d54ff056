// CoreOptions: the option values the core and the layers above it read (work week, date texts,
// reminders, tasks in views, recent locations, names, the database connection, log copies ...).
// The options in force are one immutable snapshot: a reader takes a reference with GetCoreOptions()
// and sees the same values for as long as it holds it, whatever another thread publishes meanwhile;
// the options code (and a test) publishes a new snapshot as a whole. Any thread may read and publish.
// Values default to the program's own defaults.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <functional>
#include <memory>

class CTimeZoneInfoStorage;

struct QRVN_CORE_EXPORT CCoreOptions {
    // The application's registry key (the maker's name) and profile name: the profile lives under
    // HKEY_CURRENT_USER\SOFTWARE\<registryKey>\<profileName>.
    const char16_t* registryKey = u"Velmoor Software";
    const char16_t* profileName = u"Quorvane";
    bool rightToLeftLayout = false;  // dialogs read right to left (from the options and the UI language)
    // Work-week settings ("Common": FDOW, FWOY, WD) and date-text options; -1 takes the locale's value.
    int firstDayOfWeek = -1;         // 0 Monday ... 6 Sunday
    int firstWeekOfYear = -1;        // 0 week with 1 January, 1 first week with four days, 2 first full week
    DWORD workDays = 0x7F;           // bit 0 Sunday ... bit 6 Saturday
    int firstMonthOfYear = 1;
    int use24HourClock = 0;          // "Common"/"MT": times on a 24-hour clock
    bool agesAsYears = true;         // "ALA": ages as " (n years)" rather than as an ordinal
    // "Items" options: the default snooze time of reminders in minutes (1 to 527040, a stored 0 reads
    // as 1).
    int defaultSnoozeMinutes = 15;
    // "Items"/"AM": the largest file stored as an attachment, in bytes (the profile holds megabytes,
    // 1 to 256).
    int maxAttachmentBytes = 10485760;
    // Where calendar views place tasks: "MOT" overdue open tasks on today; the option after it
    // (nothing that is loaded sets it) completed tasks on their completion date; "STSD" a task from
    // its start date to its due date.
    bool overdueTasksOnToday = true;
    bool completedTasksOnCompletionDate = false;
    bool tasksFromStartToDue = true;
    // The zone list the global options own and load (null until then); events made from other items
    // take the computer's zone entry from it. Shared, so a snapshot keeps its list alive after the
    // options have moved on to a new one.
    std::shared_ptr<const CTimeZoneInfoStorage> timeZones;
    // Recent locations of events and tasks ("Common"): LLL, the list's capacity (0..255, at most 100
    // are kept), and SLN, whether the location lists are sorted.
    int recentLocationsMax = 100;
    bool sortLocationLists = true;
    // "Common"/"FFA": the order of the name parts in the File As name of new contacts (0 "Last, First
    // Middle", 1 "First Middle Last Suffix").
    int fileAsOrder = 0;
    // Global options of the database connection: the protocol (1..4; 4 opens a local file in-process)
    // and the server's port, used to create, upgrade and open databases; and "Common"/"LRM", the
    // numbered copies kept when a log file is rotated (1..9).
    int dbConnectionProtocol = 4;
    int dbPort = 16040;
    int logCopies = 9;
    // "Common"/"FDE": when a database password is set, keep a password-protected copy of the database
    // as it was before, beside the database file.
    bool keepProtectedCopyOnPassword = true;
    // The text whose MD5 digest keys the database identity record. Empty: the program's own text,
    // which every database written so far carries; a site that sets another text can read only the
    // databases written under it.
    CStringA databaseIdentityKeyText;
    // The global options' default duration of new events in minutes (1 to 720), which a folder without
    // a duration of its own takes; and the text colour of the current visual theme, which a folder
    // without a text colour of its own takes.
    int defaultEventDurationMinutes = 30;
    COLORREF themeTextColor = 0x000000;
    // "Common"/"DR": the default reminder of new events in minutes before the start (-1 none), which
    // the calendar folders an import makes take.
    int defaultReminderMinutes = 15;
    // "Common"/"CFQ": the quality of the program's fonts (0 ClearType, 1 to 5 the font qualities as
    // they are, above 5 ClearType natural); "Common"/"SCD": pick colours with the system's colour
    // dialog (with its custom colours) rather than the framework's.
    int fontQuality = 0;
    bool systemColorDialog = false;
};

// The options in force (never null). Hold the reference for as long as the values must agree with
// each other: two calls may see two different snapshots.
QRVN_CORE_EXPORT std::shared_ptr<const CCoreOptions> GetCoreOptions();
// Makes the options the ones in force (null publishes the defaults). Snapshots taken before stay
// as they were.
QRVN_CORE_EXPORT void PublishCoreOptions(std::shared_ptr<const CCoreOptions> options);
// Publishes a copy of the options in force with the change applied. Changes of two threads are
// applied one after the other, so neither is lost.
QRVN_CORE_EXPORT void ChangeCoreOptions(const std::function<void(CCoreOptions&)>& change);
// Frees the options state, for a module with a private copy of this library that is about to be
// unloaded (the state is otherwise never destroyed, so that threads may read it during exit). No
// call of this file's functions may follow in that copy.
QRVN_CORE_EXPORT void ReleaseCoreOptions();

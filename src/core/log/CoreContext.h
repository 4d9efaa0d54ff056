// CoreContext: what the core library needs of the application object (the windows that own message
// boxes, the window manager, the help context, option values). The program fills it at start-up;
// tests set what they need. Values default to the program's own defaults.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <functional>

class CTimeZoneInfoStorage;
class CWindowManager;

struct CCoreContext {
    CWindowManager* windowManager = nullptr;
    HWND mainWindow = nullptr;       // the visible main window (null while only the tray icon exists)
    HWND hiddenFrame = nullptr;      // the hidden application frame
    HWND frameworkMainWnd = nullptr; // the framework's main window
    HWND editFrame = nullptr;        // the item edit frame with its dialog bar (disabled in a modal state)
    // Raised and lowered around each worker that runs with a progress dialog (UI thread only).
    LONG workersWithProgress = 0;
    DWORD helpPromptContext = 0;     // read by the help handling while a box with a Help button is up
    // Collects the log files for support for the given owner window (the application's prepare-logs
    // command with the error boxes' options) and returns the command's result. Unset: no command.
    std::function<int(HWND owner)> prepareLogs;
    bool rightToLeftLayout = false;  // dialogs read right to left (from the options and the UI language)
    // The application's registry key (the maker's name) and profile name: the profile lives under
    // HKEY_CURRENT_USER\SOFTWARE\<registryKey>\<profileName>.
    const char16_t* registryKey = u"Velmoor Software";
    const char16_t* profileName = u"Quorvane";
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
    // Where calendar views place tasks: "MOT" overdue open tasks on today; the option after it
    // (nothing that is loaded sets it) completed tasks on their completion date; "STSD" a task from
    // its start date to its due date.
    bool overdueTasksOnToday = true;
    bool completedTasksOnCompletionDate = false;
    bool tasksFromStartToDue = true;
    // The zone list the global options own and load (null until then); events made from other items
    // take the computer's zone entry from it.
    CTimeZoneInfoStorage* timeZones = nullptr;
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
};

CCoreContext& GetCoreContext();

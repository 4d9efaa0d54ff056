// IOptionsHost: what the options dialog needs of the program around it. The pages reach the item
// manager, the global options, the reminders and the spell checker through it, and the parts that
// stand above the dialog's library (the hidden frame's hot keys, the program-wide calendar settings,
// the colour theme, the search window, the open editors) through its calls. The program implements it;
// tests give a small host of their own.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "ui/options/LibraryExport.h"

#include <array>

class CGlobalOptionsData;
class CItemObjMan;
class CReminderManager;
class CServiceGCal;
class CSpellChecker;

// The program-wide calendar settings the Calendar page edits (profile section "Common").
struct QRVN_UIOPTIONS_EXPORT CalendarOptionValues {
    std::array<bool, 7> workDays{false, true, true, true, true, true, false}; // 0 Sunday ... 6 Saturday ("WD")
    int firstDayOfWeek = 0;  // 0 Monday ... 6 Sunday ("FDOW")
    int firstWeekOfYear = 0; // 0 the week of 1 January, 1 the first four-day week, 2 the first full week ("FWOY")
    int startHour = 8, startMinute = 0; // -1 each when unset ("WTS")
    int endHour = 17, endMinute = 0;    // ("WTE")
    COLORREF busyColor = 0xF01A0C;      // "CCB"
    COLORREF outOfOfficeColor = 0x800080; // "CCO"
    bool customItemTypeColors = false;  // "CCST"
};

class QRVN_UIOPTIONS_EXPORT IOptionsHost {
public:
    virtual ~IOptionsHost() = default;

    virtual CItemObjMan& GetItemManager() = 0;
    virtual CGlobalOptionsData& GetOptions() = 0;
    virtual CReminderManager& GetReminderManager() = 0;
    // Null when the program has none.
    virtual CSpellChecker* GetSpellChecker() { return nullptr; }

    // The hidden frame's hot keys: whether the frame exists, and the registration of one hot key
    // (id 125..132) with the stored value; FALSE when the system refused the combination (the frame then
    // keeps the combination it had).
    virtual bool HasHotKeyFrame() = 0;
    virtual BOOL UpdateHotKey(int id, WORD value) = 0;

    // The calendar settings the views use, and their change (the host publishes the work week).
    virtual CalendarOptionValues GetCalendarOptions() = 0;
    virtual void SetCalendarOptions(const CalendarOptionValues& values) = 0;
    // The user's locale's first day of the week (0 Monday ... 6 Sunday).
    virtual int GetLocaleFirstDayOfWeek() { return 0; }

    // The running program's file ("Load program on startup" names it); empty when unknown.
    virtual CString GetProgramPath() = 0;
    // Repaints the program in the colour theme the profile now holds ("Colors"/"B", "Common"/"OEW").
    virtual void ApplyColorTheme() = 0;
    // The search window's results table reloads its settings; the search runs again (after category changes).
    virtual void ReloadSearchSettings() {}
    virtual void RepeatSearch() {}
    // Every open item editor lays itself out again (the categories changed).
    virtual void LayOutEditors() {}
    // Every open item editor learns that folders were removed (a synchronization settings save).
    virtual void OnFoldersRemoved() {}
    // Runs the Google authorization dialog over the service: IDOK when the service then holds the new
    // tokens, IDCANCEL otherwise (also where the program has no such dialog).
    virtual int RunAuthorization(CServiceGCal& service, HWND owner);
};

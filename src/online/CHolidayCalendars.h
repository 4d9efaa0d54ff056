// CHolidayCalendars: the "Add Holidays" dialog without its window. It reads the list of holiday
// calendars (countries grouped by category, each the address of a public iCalendar file), builds the
// lines the dialog lists (marking those already subscribed), and for the checked lines creates a
// read-only calendar folder in the internet-calendar group with a subscription that has never been
// downloaded.
//
// The list comes from the program itself: a data file compiled in, with the public holiday calendar
// Google publishes for each country. When the profile names a service ("Common" / "HLS", a scheme and
// host), the list is asked of it at "/holidays/countries" instead, with the header "VL-VAL: " and the
// SHA-256 (upper-case hexadecimal) of the key text "Common" / "HLK" followed by the request address.
#pragma once

#include "items/CInternetCalendarFoldersStorage.h"
#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"

#include <vector>

class CDbManager;
class CDbTreeFolderStorage;

// The compiled-in list, in the service's JSON form.
QRVN_ONLINE_EXPORT const char* GetShippedHolidayList();

class QRVN_ONLINE_EXPORT CHolidayCalendars {
public:
    class CHolidayInfo {
    public:
        virtual ~CHolidayInfo() = default;
        int m_category = 0;   // index into the categories
        CString m_address;
        CString m_name;
    };
    // One line of the dialog's list.
    struct Line {
        CString text;
        int holiday = 0;   // index into the holidays
        int group = 0;     // the category index
        bool checked = false;
    };

    CHolidayCalendars() = default;
    ~CHolidayCalendars() = default;
    CHolidayCalendars(const CHolidayCalendars&) = delete;
    CHolidayCalendars& operator=(const CHolidayCalendars&) = delete;

    // 0; 0x800407A1 when the service cannot be reached; 0x800407A0 for another failed request (status
    // receives its status word); 0x80040552 for an answer that is not JSON.
    HRESULT LoadHolidayList(DWORD& status);
    // The lists of a JSON answer (emptied first): 0, or 0x80040552 when the text is not JSON.
    HRESULT ReadHolidayList(const char* json);
    // The lines for the current subscriptions of the session's user (read failures are logged and
    // count as none).
    void FillList(CDbManager& dbManager);
    // Subscribes the checked lines; the new ones are in m_newSubscriptions. 0 or the failure's code
    // (0x8007000E, a database status, 0x80040559); nothing of a failed attempt remains.
    HRESULT AddCheckedHolidays(CDbManager& dbManager, CDbTreeFolderStorage& tree);

    // The folder name of a holiday calendar's name.
    static CString FolderName(const CString& name);

    CStringArray m_categories;
    std::vector<CHolidayInfo> m_holidays;
    std::vector<Line> m_lines;
    bool m_grouped = false;
    CInternetCalendarFoldersStorage m_newSubscriptions;
};

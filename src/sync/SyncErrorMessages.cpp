#include "sync/SyncErrorMessages.h"

#include "core/log/ProductInfo.h"
#include "platform/base/SystemErrorText.h"
#include "platform/window/MessageBoxPresenter.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

constexpr int kProgramFacility = 4;
constexpr int kDatabaseFacility = 0x1400;

constexpr char16_t kAdministratorHint[] = u"\n\nPlease contact your database administrator.";
constexpr char16_t kUnexpectedError[] =
    u"An unexpected error has occurred, error code %#010x.\nPlease send a copy of this information to %s";
constexpr char16_t kAttachLogsProgram[] =
    u"\n(Attach log files. On the File tab, click Options, click the Advanced tab, and click Prepare Logs, and then "
    u"attach the prepared file to the email.)";
constexpr char16_t kAttachLogsSystem[] =
    u"\n(Attach log files. On the File tab, click Options, click the Advanced tab, click Prepare Logs, and then "
    u"attach the prepared file to the email.)";
constexpr char16_t kGrantAccess[] =
    u"You need to grant access to your Google account.\n\nOpen Options | Synchronization and click Grant Access.";

enum class Kind {
    Silent,
    Text,
    WithHint,       // the text and the administrator hint
    CodeWithHint,   // the text formatted with the code, and the hint
};

struct Row {
    uint32_t code;
    Kind kind;
    const char16_t* text;
};

// Sorted by code for the binary search.
constexpr Row kRows[] = {
    {0x14000010, Kind::Text, u"There is a conflict with another transaction.\n\nPlease wait and try again."},
    {0x14000019, Kind::Text, u"A database lock conflict has occured.\n\nPlease wait and try again."},
    {0x14000037, Kind::Text, u"Unavailable database. Make sure the server is running."},
    {0x140000D0, Kind::WithHint, u"The database is offline."},
    {0x14000159, Kind::Text, u"Unique key violation."},
    {0x14000191, Kind::WithHint, u"Unable to complete network request to the server."},
    {0x14000196, Kind::WithHint, u"Error reading data from the connection.\n\nMake sure the database server is running."},
    {0x80040501, Kind::Silent, nullptr},
    {0x80040502, Kind::Silent, nullptr},
    {0x80040503, Kind::Silent, nullptr},
    {0x80040551, Kind::Text, u"Please reinstall Quorvane."},
    {0x80040558, Kind::Silent, nullptr},
    {0x8004055A, Kind::Silent, nullptr},
    {0x8004055B, Kind::Text,
     u"You don't have write access to Windows Registry.\n\nThe program is unable to save changes."},
    {0x80040587, Kind::Text, u"There are no items in the file."},
    {0x800405A1, Kind::Silent, nullptr},
    {0x800405A2, Kind::WithHint, u"Database integrity problem."},
    {0x800405A4, Kind::Text,
     u"Your user name and password are not defined. Ask your database administrator to set up a login."},
    {0x800405A5, Kind::Text,
     u"Your don't have rights to access the database. Ask your database administrator to set up rights."},
    {0x800405A6, Kind::Text, u"Permissions have been changed. Please reconnect."},
    {0x800405A7, Kind::Silent, nullptr},
    {0x800405A9, Kind::WithHint, u"Incompatible version of database."},
    {0x800405AA, Kind::WithHint, u"Incompatible version of database."},
    {0x800405AB, Kind::Text, u"You need to use the same version of the software on the server and client computers."},
    {0x800405AC, Kind::WithHint, u"Incompatible version of database."},
    {0x800405B2, Kind::Text, u"The record is busy. Please try again later."},
    {0x800405B6, Kind::WithHint,
     u"Database administrator shuts down the database.\n\nYour connection has been closed."},
    {0x800405C0, Kind::Text, u"The item doesn't exist in the database. It has been deleted."},
    {0x800405C1, Kind::Text, u"The item has been deleted."},
    {0x800405C2, Kind::Text, u"The category doesn't exist in the database. It has been deleted."},
    {0x800405C4, Kind::WithHint,
     u"Failed to establish a secondary connection\non port 16041 for event processing.\n\nYou need to set up your "
     u"firewall."},
    {0x800405C6, Kind::Text, u"The name already exists."},
    {0x800405D0, Kind::CodeWithHint, u"Cannot connect to the database. ( %#010x )"},
    {0x800405D1, Kind::CodeWithHint, u"Cannot connect to the database. ( %#010x )"},
    {0x800405D6, Kind::WithHint, u"Access Denied: Too many users."},
    {0x800405D7, Kind::Text, u"Unable to open the database because it is already in use."},
    {0x800405F0, Kind::Text,
     u"You don't have permission to synchronize data.\n\nPlease contact your database administrator."},
    {0x800405F1, Kind::Text, u"You don't have permission to add items."},
    {0x800405F2, Kind::Text, u"You don't have permission to modify items."},
    {0x80040601, Kind::Text, u"One or more arguments are invalid."},
    {0x80040602, Kind::Text, u"One or more items in the database are invalid."},
    {0x80040603, Kind::Text, u"You don't have permission to modify items."},
    {0x80040604, Kind::Text, u"The item is locked."},
    {0x80040605, Kind::Text, u"You can't view details of the private item."},
    {0x80040700, Kind::Text, u"Please reinstall Quorvane."},
    {0x80040704, Kind::Text,
     u"The time or date on your system is invalid.\nPlease use the date/time applet in the Control Panel\nto "
     u"properly set your system time and date."},
    {0x80040707, Kind::Text, kGrantAccess},
    {0x80040708, Kind::Text, u"Google service is temporarily unavailable. Please try back later."},
    {0x8004070A, Kind::Text, u"Cannot send all changes to Google."},
    {0x8004070B, Kind::Text, u"Cannot send all changes to Google."},
    {0x8004070C, Kind::Text, u"Unable to connect to Google services."},
};

const Row* FindRow(uint32_t code)
{
    auto it = std::lower_bound(std::begin(kRows), std::end(kRows), code,
                               [](const Row& row, uint32_t value) { return row.code < value; });
    return it != std::end(kRows) && it->code == code ? &*it : nullptr;
}

CString UnexpectedText(HRESULT code, const char16_t* attachLogs)
{
    CString text;
    text.Format(kUnexpectedError, static_cast<uint32_t>(code), product::SupportEmail());
    return text + attachLogs;
}

CString TextOfRow(const Row& row, HRESULT code)
{
    CString text;
    switch (row.kind) {
    case Kind::Silent:
        break;
    case Kind::Text:
        text = row.text;
        break;
    case Kind::WithHint:
        text = CString(row.text) + kAdministratorHint;
        break;
    case Kind::CodeWithHint:
        text.Format(row.text, static_cast<uint32_t>(code));
        text += kAdministratorHint;
        break;
    }
    return text;
}

} // namespace

CString& GetSyncErrorMessageText(HRESULT code, CString& text)
{
    text.Empty();
    if (code == 0 || code == 1)
        return text;
    const int facility = (static_cast<uint32_t>(code) >> 16) & 0x1FFF;
    if (facility == kProgramFacility || facility == kDatabaseFacility) {
        if (const Row* row = FindRow(static_cast<uint32_t>(code))) {
            text = TextOfRow(*row, code);
            return text;
        }
        MessageBeep(MB_ICONERROR);
        text = UnexpectedText(code, kAttachLogsProgram);
        return text;
    }
    text = GetSystemErrorText(static_cast<DWORD>(code));
    if (text.IsEmpty())
        text = UnexpectedText(code, kAttachLogsSystem);
    return text;
}

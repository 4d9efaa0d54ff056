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

// One row serves a run of codes that share their text: first .. last.
struct Row {
    uint32_t first;
    uint32_t last;
    Kind kind;
    const char16_t* text;
};

constexpr Row Silent(uint32_t first, uint32_t last) { return {first, last, Kind::Silent, nullptr}; }
constexpr Row Text(uint32_t code, const char16_t* text) { return {code, code, Kind::Text, text}; }
constexpr Row Texts(uint32_t first, uint32_t last, const char16_t* text) { return {first, last, Kind::Text, text}; }
constexpr Row Hinted(uint32_t first, uint32_t last, const char16_t* text) { return {first, last, Kind::WithHint, text}; }

constexpr char16_t kReinstall[] = u"Please reinstall Quorvane.";
constexpr char16_t kIncompatibleDatabase[] = u"Incompatible version of database.";
constexpr char16_t kNoModifyPermission[] = u"You don't have permission to modify items.";

// Ascending and without overlaps, for the binary search.
constexpr Row kRows[] = {
    Text(0x14000010, u"There is a conflict with another transaction.\n\nPlease wait and try again."),
    Text(0x14000019, u"A database lock conflict has occured.\n\nPlease wait and try again."),
    Text(0x14000037, u"Unavailable database. Make sure the server is running."),
    Hinted(0x140000D0, 0x140000D0, u"The database is offline."),
    Text(0x14000159, u"Unique key violation."),
    Hinted(0x14000191, 0x14000191, u"Unable to complete network request to the server."),
    Hinted(0x14000196, 0x14000196, u"Error reading data from the connection.\n\nMake sure the database server is running."),
    Silent(0x80040501, 0x80040503),
    Text(0x80040551, kReinstall),
    Silent(0x80040558, 0x80040558),
    Silent(0x8004055A, 0x8004055A),
    Text(0x8004055B, u"You don't have write access to Windows Registry.\n\nThe program is unable to save changes."),
    Text(0x80040587, u"There are no items in the file."),
    Silent(0x800405A1, 0x800405A1),
    Hinted(0x800405A2, 0x800405A2, u"Database integrity problem."),
    Text(0x800405A4, u"Your user name and password are not defined. Ask your database administrator to set up a login."),
    Text(0x800405A5, u"Your don't have rights to access the database. Ask your database administrator to set up rights."),
    Text(0x800405A6, u"Permissions have been changed. Please reconnect."),
    Silent(0x800405A7, 0x800405A7),
    Hinted(0x800405A9, 0x800405AA, kIncompatibleDatabase),
    Text(0x800405AB, u"You need to use the same version of the software on the server and client computers."),
    Hinted(0x800405AC, 0x800405AC, kIncompatibleDatabase),
    Text(0x800405B2, u"The record is busy. Please try again later."),
    Hinted(0x800405B6, 0x800405B6, u"Database administrator shuts down the database.\n\nYour connection has been closed."),
    Text(0x800405C0, u"The item doesn't exist in the database. It has been deleted."),
    Text(0x800405C1, u"The item has been deleted."),
    Text(0x800405C2, u"The category doesn't exist in the database. It has been deleted."),
    Hinted(0x800405C4, 0x800405C4,
           u"Failed to establish a secondary connection\non port 16041 for event processing.\n\nYou need to set up your "
           u"firewall."),
    Text(0x800405C6, u"The name already exists."),
    {0x800405D0, 0x800405D1, Kind::CodeWithHint, u"Cannot connect to the database. ( %#010x )"},
    Hinted(0x800405D6, 0x800405D6, u"Access Denied: Too many users."),
    Text(0x800405D7, u"Unable to open the database because it is already in use."),
    Text(0x800405F0, u"You don't have permission to synchronize data.\n\nPlease contact your database administrator."),
    Text(0x800405F1, u"You don't have permission to add items."),
    Text(0x800405F2, kNoModifyPermission),
    Text(0x80040601, u"One or more arguments are invalid."),
    Text(0x80040602, u"One or more items in the database are invalid."),
    Text(0x80040603, kNoModifyPermission),
    Text(0x80040604, u"The item is locked."),
    Text(0x80040605, u"You can't view details of the private item."),
    Text(0x80040700, kReinstall),
    Text(0x80040704, u"The time or date on your system is invalid.\nPlease use the date/time applet in the Control "
                     u"Panel\nto properly set your system time and date."),
    Text(0x80040707, kGrantAccess),
    Text(0x80040708, u"Google service is temporarily unavailable. Please try back later."),
    Texts(0x8004070A, 0x8004070B, u"Cannot send all changes to Google."),
    Text(0x8004070C, u"Unable to connect to Google services."),
};

constexpr bool RowsAscend()
{
    for (size_t i = 0; i < std::size(kRows); ++i) {
        if (kRows[i].first > kRows[i].last || (i > 0 && kRows[i - 1].last >= kRows[i].first))
            return false;
    }
    return true;
}
static_assert(RowsAscend(), "the rows must ascend without overlaps for the binary search");

const Row* FindRow(uint32_t code)
{
    // The last row that starts at or before the code, when its run reaches the code.
    auto it = std::upper_bound(std::begin(kRows), std::end(kRows), code,
                               [](uint32_t value, const Row& row) { return value < row.first; });
    if (it == std::begin(kRows))
        return nullptr;
    --it;
    return code <= it->last ? &*it : nullptr;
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

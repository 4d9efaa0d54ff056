#include "core/log/ResultCodes.h"

#include "core/text/CStringTable.h"
#include "platform/window/MessageBoxPresenter.h"
#include "core/log/ProductInfo.h"
#include "platform/base/SystemErrorText.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr UINT kUnexpectedErrorString = 58033;

constexpr int kProgramFacility = 4;
constexpr int kDatabaseFacility = 0x1400;

enum class TextKind {
    Silent,          // no text
    Literal,         // the text as it stands
    Resource,        // the string-table entry
    Formatted,       // the text formatted with the code
    ContactSupport,  // the text, a blank and the support address
};

struct CodeText {
    uint32_t code;
    TextKind kind;
    const char16_t* text;
    UINT stringId;
};

constexpr CodeText Silent(uint32_t code) { return {code, TextKind::Silent, nullptr, 0}; }
constexpr CodeText Literal(uint32_t code, const char16_t* text) { return {code, TextKind::Literal, text, 0}; }
constexpr CodeText Resource(uint32_t code, UINT id) { return {code, TextKind::Resource, nullptr, id}; }
constexpr CodeText Formatted(uint32_t code, const char16_t* format) { return {code, TextKind::Formatted, format, 0}; }
constexpr CodeText ContactSupport(uint32_t code, const char16_t* text)
{
    return {code, TextKind::ContactSupport, text, 0};
}

constexpr const char16_t* kReinstall = u"Please reinstall the software.";
constexpr const char16_t* kNoItemsInFile = u"There are no items in the file.";
constexpr const char16_t* kIncompatibleDatabase = u"Incompatible version of database.";
constexpr const char16_t* kCannotConnect = u"Cannot connect to the database. ( %#010x )";
constexpr const char16_t* kNoModifyPermission = u"You don't have permission to modify items.";

// Ascending by code (as unsigned), for a binary search.
constexpr CodeText kCodeTexts[] = {
    Literal(0x14000010, u"There is a conflict with another transaction.\n\nPlease wait and try again."),
    Literal(0x14000019, u"A database lock conflict has occured.\n\nPlease wait and try again."),
    Literal(0x14000037, u"Unavailable database."),
    Literal(0x140000D0, u"The database is offline."),
    Literal(0x14000159, u"Unique key violation."),
    Literal(0x14000191, u"Unable to complete network request."),
    Literal(0x14000196, u"Error reading data from the connection."),
    Silent(0x80040501),
    Silent(0x80040502),
    Silent(0x80040503),
    Resource(0x80040550, 59100),
    Literal(0x80040551, kReinstall),
    Resource(0x80040552, 59101),
    Resource(0x80040553, 59107),
    Resource(0x80040554, 59108),
    Silent(0x8004055A),
    Literal(0x8004055B, u"You don't have write access to Windows Registry.\n\nThe program is unable to save changes."),
    Resource(0x80040580, 59118),
    ContactSupport(0x80040581, u"Incompatible version of imppvra.dll\n\nUpdate the program or contact support at"),
    ContactSupport(0x80040582, u"Unable to import data from the file. Please contact support at"),
    Resource(0x80040583, 59119),
    Resource(0x80040585, 59120),
    Resource(0x80040586, 59120),
    Literal(0x80040587, kNoItemsInFile),
    Resource(0x80040588, 59123),
    Resource(0x8004058A, 59121),
    Resource(0x8004058B, 59121),
    Literal(0x8004058C, kNoItemsInFile),
    Literal(0x8004058D, u"There are no contacts in the folder."),
    Literal(0x8004058E, u"None of the items in the file could be imported."),
    Literal(0x8004058F, kNoItemsInFile),
    Silent(0x800405A1),
    Literal(0x800405A2, u"Database integrity problem."),
    Literal(0x800405A4, u"Your user name and password are not defined. Ask your database administrator to set up a login."),
    Literal(0x800405A5, u"Your don't have rights to access the database. Ask your database administrator to set up rights."),
    Literal(0x800405A6, u"Permissions have been changed. Please reconnect."),
    Silent(0x800405A7),
    Literal(0x800405A9, kIncompatibleDatabase),
    Literal(0x800405AA, kIncompatibleDatabase),
    Literal(0x800405AB, kReinstall),
    Literal(0x800405AC, kIncompatibleDatabase),
    Literal(0x800405B2, u"The record is busy. Please try again later."),
    Literal(0x800405B6, u"Database administrator shuts down the database.\n\nYour connection has been closed."),
    Literal(0x800405C0, u"The item doesn't exist in the database. It has been deleted."),
    Literal(0x800405C1, u"The item has been deleted."),
    Literal(0x800405C2, u"The category doesn't exist in the database. It has been deleted."),
    Literal(0x800405C4, u"Failed to establish a secondary connection\non port 16041 for event processing.\n\n"
                        u"You need to set up your firewall."),
    Literal(0x800405C6, u"The name already exists."),
    Literal(0x800405C8, u"The current folder is read only."),
    Formatted(0x800405D0, kCannotConnect),
    Formatted(0x800405D1, kCannotConnect),
    Literal(0x800405D4, u"You need to type your password."),
    Resource(0x800405D5, 61557),
    Literal(0x800405D6, u"Access Denied: Too many users."),
    Literal(0x800405D7, u"Unable to open the database because it is already in use."),
    Literal(0x800405F0, u"You don't have permission to synchronize data.\n\nPlease contact your database administrator."),
    Literal(0x800405F1, u"You don't have permission to add items."),
    Literal(0x800405F2, kNoModifyPermission),
    Literal(0x80040601, u"One or more arguments are invalid."),
    Literal(0x80040602, u"One or more items in the database are invalid."),
    Literal(0x80040603, kNoModifyPermission),
    Literal(0x80040604, u"The item is locked."),
    Literal(0x80040605, u"You can't view details of the private item."),
    Literal(0x80040700, kReinstall),
    Resource(0x80040707, 59128),
};

constexpr bool CodesAscend()
{
    for (size_t i = 1; i < std::size(kCodeTexts); ++i)
        if (kCodeTexts[i - 1].code >= kCodeTexts[i].code)
            return false;
    return true;
}
static_assert(CodesAscend(), "the code table must stay sorted for its binary search");

const CodeText* FindCodeText(HRESULT code)
{
    const uint32_t key = static_cast<uint32_t>(code);
    auto it = std::lower_bound(std::begin(kCodeTexts), std::end(kCodeTexts), key,
                               [](const CodeText& row, uint32_t value) { return row.code < value; });
    return it != std::end(kCodeTexts) && it->code == key ? &*it : nullptr;
}

CString TextOfRow(const CodeText& row, HRESULT code)
{
    switch (row.kind) {
    case TextKind::Silent:
        return CString();
    case TextKind::Literal:
        return CString(row.text);
    case TextKind::Resource:
        return LoadResourceString(row.stringId);
    case TextKind::Formatted: {
        CString text;
        text.Format(row.text, static_cast<uint32_t>(code));
        return text;
    }
    case TextKind::ContactSupport:
        return CString(row.text) + u" " + product::SupportEmail();
    }
    return CString();
}

CString UnexpectedErrorText(HRESULT code)
{
    CString text;
    text.Format(LoadResourceString(kUnexpectedErrorString), static_cast<uint32_t>(code), product::SupportEmail());
    return text;
}

} // namespace

CString GetErrorMessageText(HRESULT code, int& unexpected)
{
    unexpected = 0;
    if (code == S_OK || code == QRVN_S_NOTHING_DONE)
        return CString();

    const int facility = HRESULT_FACILITY(code);
    if (facility == kProgramFacility || facility == kDatabaseFacility) {
        if (const CodeText* row = FindCodeText(code))
            return TextOfRow(*row, code);
        MessageBeep(MB_ICONERROR);
        unexpected = 1;
        return UnexpectedErrorText(code);
    }

    CString systemText = GetSystemErrorText(static_cast<DWORD>(code));
    if (!systemText.IsEmpty())
        return systemText;
    unexpected = 1;
    return UnexpectedErrorText(code);
}

CString GetErrorMessageText(HRESULT code)
{
    int unexpected = 0;
    return GetErrorMessageText(code, unexpected);
}

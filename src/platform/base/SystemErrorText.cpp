/*
 * Turns a system code into its message by looking it up in one of two constant tables. The shape
 * of the code picks the table: plain error numbers and their result-code form share the first,
 * other values go to the second. Both tables must stay sorted for the binary search, which a
 * compile-time check enforces. A text that is found gets its line ending here, so the table
 * entries are written without one.
 */
#include "platform/base/SystemErrorText.h"

#include <algorithm>
#include <iterator>

namespace {

// The text points at a string literal, so entries own nothing and a found pointer stays valid for
// the whole run.
struct SystemText {
    DWORD code;
    const char16_t* text;
};

// Ascending by number, for a binary search.
constexpr SystemText kErrorNumberTexts[] = {
    {1, u"Incorrect function."},
    {2, u"The system cannot find the file specified."},
    {3, u"The system cannot find the path specified."},
    {4, u"The system cannot open the file."},
    {5, u"Access is denied."},
    {6, u"The handle is invalid."},
    {8, u"Not enough memory resources are available to process this command."},
    {14, u"Not enough memory resources are available to complete this operation."},
    {15, u"The system cannot find the drive specified."},
    {17, u"The system cannot move the file to a different disk drive."},
    {18, u"There are no more files."},
    {19, u"The media is write protected."},
    {21, u"The device is not ready."},
    {23, u"Data error (cyclic redundancy check)."},
    {29, u"The system cannot write to the specified device."},
    {30, u"The system cannot read from the specified device."},
    {31, u"A device attached to the system is not functioning."},
    {32, u"The process cannot access the file because it is being used by another process."},
    {33, u"The process cannot access the file because another process has locked a portion of the file."},
    {38, u"Reached the end of the file."},
    {39, u"The disk is full."},
    {50, u"The request is not supported."},
    {53, u"The network path was not found."},
    {64, u"The specified network name is no longer available."},
    {67, u"The network name cannot be found."},
    {80, u"The file exists."},
    {82, u"The directory or file cannot be created."},
    {87, u"The parameter is incorrect."},
    {109, u"The pipe has been ended."},
    {110, u"The system cannot open the device or file specified."},
    {112, u"There is not enough space on the disk."},
    {122, u"The data area passed to a system call is too small."},
    {123, u"The filename, directory name, or volume label syntax is incorrect."},
    {126, u"The specified module could not be found."},
    {127, u"The specified procedure could not be found."},
    {145, u"The directory is not empty."},
    {161, u"The specified path is invalid."},
    {183, u"Cannot create a file when that file already exists."},
    {206, u"The filename or extension is too long."},
    {234, u"More data is available."},
    {259, u"No more data is available."},
    {267, u"The directory name is invalid."},
    {995, u"The I/O operation has been aborted because of either a thread exit or an application request."},
    {1155, u"No application is associated with the specified file for this operation."},
    {1168, u"Element not found."},
    {1223, u"The operation was canceled by the user."},
    {1460, u"This operation returned because the timeout period expired."},
};

// General failures of the component model (facility 0), which carry no error number.
constexpr SystemText kGeneralResultTexts[] = {
    {0x80004001, u"Not implemented"},
    {0x80004002, u"No such interface supported"},
    {0x80004003, u"Invalid pointer"},
    {0x80004004, u"Operation aborted"},
    {0x80004005, u"Unspecified error"},
    {0x8000FFFF, u"Catastrophic failure"},
};

// Compares each entry with the one before it. Equal codes fail as well, so a number cannot be
// entered twice with two texts.
template <size_t N>
constexpr bool IsAscending(const SystemText (&table)[N])
{
    for (size_t i = 1; i < N; ++i)
        if (table[i - 1].code >= table[i].code)
            return false;
    return true;
}
// An entry added in the wrong place stops the build, instead of making lookups miss at run time.
static_assert(IsAscending(kErrorNumberTexts) && IsAscending(kGeneralResultTexts));

// Binary search for an exact code, null when the table lacks it. The table's length is deduced
// from the array, so adding an entry needs no other change.
template <size_t N>
const char16_t* Find(const SystemText (&table)[N], DWORD code)
{
    // lower_bound stops at the first entry whose code is not below the one sought. Code 7 stops at
    // the entry for 8, which is not equal and gives null; code 2000 runs to the end, which must be
    // tested before the entry is read.
    auto it = std::lower_bound(std::begin(table), std::end(table), code,
                               [](const SystemText& entry, DWORD value) { return entry.code < value; });
    return it != std::end(table) && it->code == code ? it->text : nullptr;
}

} // namespace

CString GetSystemErrorText(DWORD code)
{
    const char16_t* text = nullptr;
    // 0x80070005 has the upper half 0x8007, so its lower half 5 is looked up and gives the same
    // text as plain 5. 0x80004005 fails both this test and the 16-bit one and is sought whole
    // among the general failures.
    if ((code & 0xFFFF0000u) == 0x80070000u)
        text = Find(kErrorNumberTexts, code & 0xFFFFu);
    else if (code <= 0xFFFFu)
        text = Find(kErrorNumberTexts, code);
    else
        text = Find(kGeneralResultTexts, code);
    // An unknown code returns before the line ending is added, so callers can tell it by an empty
    // string.
    if (!text)
        return CString();
    CString result(text);
    result += u"\r\n";
    return result;
}

/*
 * Pins the exact wording GetSystemErrorText returns, closing line break included, and the codes
 * for which it must return nothing.
 */
#include "platform/base/SystemErrorText.h"

#include <gtest/gtest.h>

TEST(SystemErrorText, NumberAndResultFormsGiveTheSameText)
{
    const struct {
        DWORD number;
        const char16_t* text;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
        {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
        {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
        {ERROR_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation.\r\n"},
        {ERROR_SHARING_VIOLATION, u"The process cannot access the file because it is being used by another process.\r\n"},
        {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
        {ERROR_DISK_FULL, u"There is not enough space on the disk.\r\n"},
        {ERROR_TIMEOUT, u"This operation returned because the timeout period expired.\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetSystemErrorText(c.number), CString(c.text)) << c.number;
        // The result form packs the number into the low 16 bits under facility 7, so access
        // denied, 5, becomes 0x80070005 and must give the same text.
        EXPECT_EQ(GetSystemErrorText(static_cast<DWORD>(HRESULT_FROM_WIN32(c.number))), CString(c.text)) << c.number;
    }
}

TEST(SystemErrorText, UnknownCodesHaveNoText)
{
    // Some of these are near misses: 0x00070005 carries number 5 without the failure bit, and
    // 0x80080005 carries it under facility 8. Neither may be read as access denied.
    for (DWORD code : {0x0000FFFFu, 0x8007FFFFu, 0x80040550u, 0x14000010u, 0x00070005u, 0x80080005u})
        EXPECT_TRUE(GetSystemErrorText(code).IsEmpty()) << std::hex << code;
    // E_FAIL wraps no error number, so its text has to come from an entry of its own.
    EXPECT_EQ(GetSystemErrorText(static_cast<DWORD>(E_FAIL)), CString(u"Unspecified error\r\n"));
}

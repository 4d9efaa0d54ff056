#include "core/log/ResultCodeTexts.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "platform/window/MessageBoxPresenter.h"
#include "core/log/ProductInfo.h"
#include "core/text/CStringTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

CString WithSupport(const char16_t* text) { return CString(text) + u" " + product::SupportEmail(); }

CString UnexpectedText(const char16_t* codeText)
{
    return CString(u"An unexpected error has occurred, error code ") + codeText +
           u".\nPlease attach log files and send a copy of this information to " + product::SupportEmail();
}

} // namespace

TEST(GetErrorMessageText, KnownCodesGiveTheirTexts)
{
    const struct {
        uint32_t code;
        CString text;
    } cases[] = {
        {0x14000010, u"There is a conflict with another transaction.\n\nPlease wait and try again."},
        {0x14000019, u"A database lock conflict has occured.\n\nPlease wait and try again."},
        {0x140000D0, u"The database is offline."},
        {0x14000196, u"Error reading data from the connection."},
        {0x80040550, u"Not enough resources in system.\nProgram will be unloaded."},
        {0x80040551, u"Please reinstall the software."},
        {0x800405AB, u"Please reinstall the software."},
        {0x80040700, u"Please reinstall the software."},
        {0x80040553, u"Internal application error."},
        {0x8004055B, u"You don't have write access to Windows Registry.\n\nThe program is unable to save changes."},
        {0x80040580, u"The \"imppvra.dll\" file could not be found.\nReinstall software."},
        {0x80040581, WithSupport(u"Incompatible version of imppvra.dll\n\nUpdate the program or contact support at")},
        {0x80040582, WithSupport(u"Unable to import data from the file. Please contact support at")},
        {0x80040583, u"The \"libical.dll\" file could not be found or incompatible version of the file.\nReinstall software."},
        {0x80040585, u"iCalendar Import failed.  The input file is not properly formatted."},
        {0x80040586, u"iCalendar Import failed.  The input file is not properly formatted."},
        {0x8004058B, u"vCard Import failed.  The input file is not properly formatted."},
        {0x8004058F, u"There are no items in the file."},
        {0x800405A5, u"Your don't have rights to access the database. Ask your database administrator to set up rights."},
        {0x800405C4, u"Failed to establish a secondary connection\non port 16041 for event processing.\n\n"
                     u"You need to set up your firewall."},
        {0x800405D0, u"Cannot connect to the database. ( 0x800405d0 )"},
        {0x800405D1, u"Cannot connect to the database. ( 0x800405d1 )"},
        {0x800405D5, u"The password you have typed is incorrect."},
        {0x80040603, u"You don't have permission to modify items."},
        {0x80040605, u"You can't view details of the private item."},
        {0x80040707, u"You need to grant access to your Google calendar.\n\nOpen Options | Synchronization and click Grant Access."},
    };
    CScriptedMessageBoxPresenter presenter;
    CScopedMessageBoxPresenter install(presenter);
    for (const auto& c : cases) {
        int unexpected = -1;
        EXPECT_EQ(GetErrorMessageText(static_cast<HRESULT>(c.code), unexpected), c.text) << std::hex << c.code;
        EXPECT_EQ(unexpected, 0) << std::hex << c.code;
    }
    EXPECT_TRUE(presenter.Beeps().empty());
}

TEST(GetErrorMessageText, SuccessAndSilentCodesGiveNoTextAndNoBeep)
{
    CScriptedMessageBoxPresenter presenter;
    CScopedMessageBoxPresenter install(presenter);
    for (uint32_t code : {0u, 1u, 0x80040501u, 0x80040502u, 0x80040503u, 0x8004055Au, 0x800405A1u, 0x800405A7u}) {
        int unexpected = -1;
        EXPECT_TRUE(GetErrorMessageText(static_cast<HRESULT>(code), unexpected).IsEmpty()) << std::hex << code;
        EXPECT_EQ(unexpected, 0) << std::hex << code;
    }
    EXPECT_TRUE(presenter.Beeps().empty());
}

TEST(GetErrorMessageText, UnknownProgramAndDatabaseCodesBeepAndAreUnexpected)
{
    const struct {
        uint32_t code;
        const char16_t* shown;
    } cases[] = {
        {0x80040606, u"0x80040606"}, // stored-procedure exception without a text
        {0x80040609, u"0x80040609"},
        {0x00040000, u"0x00040000"}, // facility of the program, yet a success value
        {0x14000001, u"0x14000001"}, // engine code without a text
        {0x800405FF, u"0x800405ff"},
    };
    for (const auto& c : cases) {
        CScriptedMessageBoxPresenter presenter;
        CScopedMessageBoxPresenter install(presenter);
        int unexpected = 0;
        EXPECT_EQ(GetErrorMessageText(static_cast<HRESULT>(c.code), unexpected), UnexpectedText(c.shown));
        EXPECT_EQ(unexpected, 1);
        EXPECT_EQ(presenter.Beeps(), std::vector<UINT>{MB_ICONERROR}) << std::hex << c.code;
        EXPECT_TRUE(presenter.Boxes().empty());
    }
}

TEST(GetErrorMessageText, SystemCodesGiveTheSystemTexts)
{
    const struct {
        uint32_t code;
        const char16_t* text;
    } cases[] = {
        {0x8007000E, u"Not enough memory resources are available to complete this operation.\r\n"},
        {0x80070005, u"Access is denied.\r\n"},
        {0x80070020, u"The process cannot access the file because it is being used by another process.\r\n"},
        {14, u"Not enough memory resources are available to complete this operation.\r\n"},
        {123, u"The filename, directory name, or volume label syntax is incorrect.\r\n"},
        {0x80004005, u"Unspecified error\r\n"},
    };
    CScriptedMessageBoxPresenter presenter;
    CScopedMessageBoxPresenter install(presenter);
    for (const auto& c : cases) {
        int unexpected = -1;
        EXPECT_EQ(GetErrorMessageText(static_cast<HRESULT>(c.code), unexpected), CString(c.text)) << std::hex << c.code;
        EXPECT_EQ(unexpected, 0);
    }
    EXPECT_TRUE(presenter.Beeps().empty());
}

TEST(GetErrorMessageText, SystemCodeWithoutTextIsUnexpectedWithoutBeep)
{
    CScriptedMessageBoxPresenter presenter;
    CScopedMessageBoxPresenter install(presenter);
    int unexpected = 0;
    EXPECT_EQ(GetErrorMessageText(static_cast<HRESULT>(0x8007FFF0), unexpected), UnexpectedText(u"0x8007fff0"));
    EXPECT_EQ(unexpected, 1);
    EXPECT_TRUE(presenter.Beeps().empty());
}

TEST(ResultCodes, ProgramCodesHaveEveryBitOfTheMask)
{
    EXPECT_TRUE(IsProgramCode(QRVN_E_MISSING_ARGUMENT));
    EXPECT_TRUE(IsProgramCode(static_cast<HRESULT>(0x800405D1)));
    EXPECT_FALSE(IsProgramCode(StoredProcExceptionCode(1))); // 0x80040601 lacks bit 0x100
    EXPECT_FALSE(IsProgramCode(static_cast<HRESULT>(0x80040400))); // facility 4, bit 0x100 missing
    EXPECT_FALSE(IsProgramCode(0x00040500));                      // not a failure
    EXPECT_FALSE(IsProgramCode(E_OUTOFMEMORY));
}

// The one table of codes: every code once under one name, and every text it names is in the string
// table (a missing entry would show the user an empty box).
TEST(ResultCodes, TheTableNamesEachCodeOnceAndEveryTextItNamesExists)
{
    const struct {
        HRESULT code;
        const char* name;
    } named[] = {
        {QRVN_E_INVALID_DATA, "QRVN_E_INVALID_DATA"},
        {QRVN_E_ITEM_GONE, "QRVN_E_ITEM_GONE"},
        {QRVN_E_SYNC_STOPPED, "QRVN_E_SYNC_STOPPED"},
        {QRVN_E_DB_LOCK_CONFLICT, "QRVN_E_DB_LOCK_CONFLICT"},
    };
    for (const auto& n : named) {
        const ResultCodeRow* row = FindResultCode(n.code);
        ASSERT_NE(row, nullptr) << n.name;
        EXPECT_STREQ(row->name, n.name);
    }
    EXPECT_EQ(FindResultCode(HRESULT(0x80040504)), nullptr);

    std::set<std::string> names;
    uint32_t previous = 0;
    std::vector<uint32_t> values;
    for (uint32_t value = 0x14000000; value < 0x14000200; ++value)
        values.push_back(value);
    for (uint32_t value = 0x80040500; value < 0x80040800; ++value)
        values.push_back(value);
    for (const uint32_t value : values) {
        const ResultCodeRow* row = FindResultCode(static_cast<HRESULT>(value));
        if (!row)
            continue;
        EXPECT_GT(row->value, previous);
        previous = row->value;
        EXPECT_TRUE(names.insert(row->name).second) << row->name;
        const bool hasText = row->form != ResultTextForm::None && row->form != ResultTextForm::Silent;
        EXPECT_EQ(row->textId != 0, hasText) << row->name;
        if (hasText)
            EXPECT_FALSE(LoadResourceString(row->textId).IsEmpty()) << row->name;
        const bool hasSyncText = row->syncForm != ResultTextForm::None && row->syncForm != ResultTextForm::Silent;
        EXPECT_EQ(row->syncTextId != 0, hasSyncText) << row->name;
        if (hasSyncText)
            EXPECT_FALSE(LoadResourceString(row->syncTextId).IsEmpty()) << row->name;
    }
    EXPECT_GT(names.size(), 100u);
}

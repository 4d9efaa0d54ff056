/*
 * Checks the texts that GetSyncErrorMessageText gives for the result codes of a synchronization. A
 * scripted presenter stands in for the message box, so that the tests can also see which codes
 * make it beep. Listed codes have a fixed text or an empty one, unlisted codes of the 0x8004 range
 * tried here get a general text, and the two other codes tried are described without a beep.
 */
#include "core/log/ProductInfo.h"
#include "platform/window/MessageBoxPresenter.h"
#include "sync/SyncErrorMessages.h"

#include <gtest/gtest.h>

TEST(GetSyncErrorMessageText, TableTextsHintsAndSilentCodes)
{
    CScriptedMessageBoxPresenter presenter;
    CScopedMessageBoxPresenter scoped(presenter);
    const CString hint(u"\n\nPlease contact your database administrator.");
    const struct { uint32_t code; CString text; } cases[] = {
        {0, CString()},
        {1, CString()},
        {0x80040503, CString()},
        {0x800405A7, CString()},
        {0x80040708, u"Google service is temporarily unavailable. Please try back later."},
        {0x8004070C, u"Unable to connect to Google services."},
        {0x8004070A, u"Cannot send all changes to Google."},
        {0x8004070B, u"Cannot send all changes to Google."},
        {0x80040502, CString()},
        {0x800405A9, CString(u"Incompatible version of database.") + hint},
        {0x800405AA, CString(u"Incompatible version of database.") + hint},
        {0x800405AB, u"You need to use the same version of the software on the server and client computers."},
        {0x800405AC, CString(u"Incompatible version of database.") + hint},
        {0x800405D1, CString(u"Cannot connect to the database. ( 0x800405d1 )") + hint},
        {0x80040551, u"Please reinstall Quorvane."},
        {0x800405D0, CString(u"Cannot connect to the database. ( 0x800405d0 )") + hint},
        {0x140000D0, CString(u"The database is offline.") + hint},
        {0x14000010, u"There is a conflict with another transaction.\n\nPlease wait and try again."},
        {0x80040707, u"You need to grant access to your Google account.\n\nOpen Options | Synchronization and click "
                     u"Grant Access."},
    };
    for (const auto& c : cases) {
        // The old content has to go even where the expected text is empty, and the answer is the
        // caller's own string.
        CString text(u"old");
        EXPECT_EQ(&GetSyncErrorMessageText(HRESULT(c.code), text), &text);
        EXPECT_EQ(text, c.text) << std::hex << c.code;
    }
    EXPECT_TRUE(presenter.Beeps().empty());
}

TEST(GetSyncErrorMessageText, UnknownCodesGiveTheUnexpectedTextWithTheirOwnAttachWording)
{
    CScriptedMessageBoxPresenter presenter;
    CScopedMessageBoxPresenter scoped(presenter);
    CString text;
    GetSyncErrorMessageText(HRESULT(0x80040552), text);
    EXPECT_EQ(text, CString(u"An unexpected error has occurred, error code 0x80040552.\nPlease send a copy of this "
                            u"information to ") +
                        product::SupportEmail() +
                        u"\n(Attach log files. On the File tab, click Options, click the Advanced tab, and click "
                        u"Prepare Logs, and then attach the prepared file to the email.)");
    EXPECT_EQ(presenter.Beeps(), std::vector<UINT>{MB_ICONERROR});

    // Codes between the runs of one row's neighbours belong to no row.
    for (const uint32_t code : {0x80040504u, 0x800405A8u, 0x800405D2u, 0x80040709u}) {
        // 0x80040504 directly follows the listed 0x80040503, and 0x800405A8 lies between
        // 0x800405A7 and 0x800405A9.
        presenter.Clear();
        GetSyncErrorMessageText(HRESULT(code), text);
        EXPECT_EQ(text.Find(u"An unexpected error has occurred"), 0) << std::hex << code;
    }

    presenter.Clear();
    GetSyncErrorMessageText(HRESULT(5), text);
    // Code 5 must have some text, but its wording is not fixed here, only that it is not the
    // general one.
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_EQ(text.Find(u"unexpected"), -1);
    GetSyncErrorMessageText(HRESULT(0x12345), text);
    // This wording has no "and" before the last click, unlike the text of 0x80040552 above, and it
    // comes without a beep.
    EXPECT_NE(text.Find(u"click the Advanced tab, click Prepare Logs"), -1);
    EXPECT_TRUE(presenter.Beeps().empty());
}

// The insert dialogs: the table's limits (columns, rows, the column width in millimetres turned into
// twips) with their warnings while the dialog stays open, and the link dialog's completion of the
// display text and the address (mailto for e-mail addresses, a file link only for a path shown as
// itself) with Test enabled only for an address that is not blank.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/windowing/WindowHelpers.h"
#include "platform/files/FileDialogs.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"
#include "framework/DialogManager.h"
#include "ui/richedit/CInsertFilesQueryDlg.h"
#include "ui/richedit/CInsertHyperlinkDlg.h"
#include "ui/richedit/CInsertTableDlg.h"

#include <string>
#include <tuple>

using namespace themedtest;

namespace {
// The scripted dialog carries a script whose checks run while DoModal has the window open.
template <typename Dialog>
using CScripted = testsupport::CScriptedDialog<Dialog>;

// The presenter records message boxes instead of showing them, so a warning cannot block a test.
// m_boxes comes first because m_installBoxes refers to it.
class InsertDialogsTest : public ThemedControlsTest {
protected:
    CScriptedMessageBoxPresenter m_boxes;
    CScopedMessageBoxPresenter m_installBoxes{m_boxes};
};
} // namespace

TEST(InsertTableWidth, MillimetresInTheLimitsBecomeTwips)
{
    // The more columns, the narrower each may be: 3 times 186.23 and 63 times 8.87 both come to
    // about 559 mm.
    EXPECT_DOUBLE_EQ(CInsertTableDlg::MaxColumnWidthMm(3), 186.23);
    EXPECT_DOUBLE_EQ(CInsertTableDlg::MaxColumnWidthMm(63), 8.87);
    const struct {
        const char16_t* typed;
        // Twips are millimetres times 1440 / 25.4, rounded to the nearest: 20 mm gives 1133.86, so
        // 1134. Both limits are included, as 4.2 and 186.23 pass while 4.19 and 186.24 do not. 0
        // means the text was refused.
        int columns, twips;
    } cases[] = {
        {u"4.2", 3, 238}, {u"20", 3, 1134}, {u"100", 3, 5669}, {u"186.23", 3, 10558}, {u"186.24", 3, 0},
        {u"4.19", 3, 0},  {u"abc", 3, 0},   {u"8.87", 63, 503}, {u"8.88", 63, 0},
    };
    for (const auto& c : cases) {
        CString warning;
        EXPECT_EQ(CInsertTableDlg::ColumnWidthTwips(c.typed, c.columns, warning), c.twips) << std::string(CStringA(c.typed));
        // The warning names the upper limit, which depends on the column count, so the fixed text
        // fits only the refusals for three columns.
        if (c.twips == 0 && c.columns == 3) {
            EXPECT_EQ(std::u16string(warning.GetString()), u"The number must be between 4.2 mm and 186.23 mm.");
        }
    }
}

TEST_F(InsertDialogsTest, TheTableDialogRefusesWhatLiesOutsideAndKeepsItsFieldsOpen)
{
    CScripted<CInsertTableDlg> dialog(&m_frame);
    // Both helpers need the controls to exist, so they are called only from the script below,
    // while the dialog is open.
    auto set = [&](UINT id, const char16_t* text) { dialog.GetDlgItem(int(id))->SetWindowText(text); };
    auto ok = [&] { ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0); };
    // OK is pressed six times. The first five are refused and leave the dialog open with its
    // fields, so each step corrects the last mistake before making the next, and only the sixth
    // press ends DoModal.
    dialog.script.Check([&] {
        CString heading = dialog.GetDlgItem(CInsertTableDlg::kWidthHeading)->GetWindowText();
        EXPECT_EQ(std::u16string(heading.GetString()), u"Column width (millimeters)");
        EXPECT_EQ(std::u16string(dialog.GetDlgItem(CInsertTableDlg::kColumnsEdit)->GetWindowText().GetString()), u"5");
        // The width field stays disabled until the fixed width is chosen.
        EXPECT_FALSE(dialog.GetDlgItem(CInsertTableDlg::kWidthEdit)->IsWindowEnabled());
        set(CInsertTableDlg::kColumnsEdit, u"64");
        // One more than the 63 columns allowed.
        ok();
        set(CInsertTableDlg::kColumnsEdit, u"3");
        set(CInsertTableDlg::kRowsEdit, u"0");
        // Below the lower limit of one row.
        ok();
        set(CInsertTableDlg::kRowsEdit, u"40000");
        // Above the upper limit of 32767, and answered with the same text as 0.
        ok();
        set(CInsertTableDlg::kRowsEdit, u"2");
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(CInsertTableDlg::kFixedWidth, BN_CLICKED), 0);
        // The click is sent as the button's own notification, since the dialog enables the field
        // in response to it.
        EXPECT_TRUE(dialog.GetDlgItem(CInsertTableDlg::kWidthEdit)->IsWindowEnabled());
        set(CInsertTableDlg::kWidthEdit, u"");
        // An empty field has its own message and is not reported as out of range.
        ok();
        set(CInsertTableDlg::kWidthEdit, u"186.24");
        ok();
        set(CInsertTableDlg::kWidthEdit, u"100");
        // Columns 3 and rows 2 are still in their fields from the earlier steps, so this press
        // passes.
        ok();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_columns, 3);
    EXPECT_EQ(dialog.m_rows, 2);
    EXPECT_EQ(dialog.m_fixedWidth, 1);
    // 100 mm times 1440 / 25.4 is 5669.29, rounded to 5669.
    EXPECT_EQ(dialog.m_columnWidth, 5669);
    std::vector<std::u16string> warnings;
    for (const MessageBoxRequest& box : m_boxes.Boxes())
        warnings.push_back(std::u16string(box.text.GetString()));
    // Five refusals, five texts, in the order the presses were made.
    EXPECT_EQ(warnings, (std::vector<std::u16string>{u"The number must be between 1 and 63.", u"The number must be between 1 and 32767.",
                                                     u"The number must be between 1 and 32767.", u"Please enter a column width.",
                                                     u"The number must be between 4.2 mm and 186.23 mm."}));
}

TEST_F(InsertDialogsTest, TheLinkDialogCompletesTextAndAddress)
{
    using Case = std::tuple<const char16_t*, const char16_t*, const char16_t*, const char16_t*>;
    for (const auto& [text, address, shownText, link] : {
             Case{u"", u"https://example.org", u"https://example.org", u"https://example.org"},
             Case{u"  write us\t", u"anna@example.org", u"write us", u"mailto:anna@example.org"},
             Case{u"the file", u"C:\\notes\\a.txt", u"the file", u"C:\\notes\\a.txt"},
             Case{u"C:\\notes\\a.txt", u"C:\\notes\\a.txt", u"C:\\notes\\a.txt", u"file://C:\\notes\\a.txt"},
         }) {
        // CompleteLink changes both strings in place, so each case starts from fresh copies.
        CString display(text), target(address);
        CInsertHyperlinkDlg::CompleteLink(display, target);
        EXPECT_EQ(std::u16string(display.GetString()), shownText);
        EXPECT_EQ(std::u16string(target.GetString()), link) << std::string(CStringA(address));
    }
    CScriptedFileDialogPresenter files;
    CScopedFileDialogPresenter installFiles(files);
    CScripted<CInsertHyperlinkDlg> dialog(&m_frame);
    dialog.m_displayText = u"site";
    dialog.m_address = u"https://example.org";
    dialog.script.Check([&] {
        CWnd* test = dialog.GetDlgItem(CInsertHyperlinkDlg::kTest);
        EXPECT_TRUE(test->IsWindowEnabled());
        // With text and address already filled in, the focus starts in the address field.
        EXPECT_EQ(::GetFocus(), dialog.GetDlgItem(CInsertHyperlinkDlg::kAddressEdit)->m_hWnd);
        // Changing the text must update Test at once, without leaving the field, and spaces alone
        // count as blank.
        dialog.GetDlgItem(CInsertHyperlinkDlg::kAddressEdit)->SetWindowText(u"   ");
        EXPECT_FALSE(test->IsWindowEnabled());
        // Browse: a cancel keeps the address, a chosen file replaces it.
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, CInsertHyperlinkDlg::kBrowse, 0);
        // No path has been queued yet, so the file dialog answers as cancelled.
        EXPECT_EQ(std::u16string(dialog.GetDlgItem(CInsertHyperlinkDlg::kAddressEdit)->GetWindowText().GetString()), u"   ");
        files.QueuePath(u"/home/anna/notes/plan.txt");
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, CInsertHyperlinkDlg::kBrowse, 0);
        EXPECT_EQ(std::u16string(dialog.GetDlgItem(CInsertHyperlinkDlg::kAddressEdit)->GetWindowText().GetString()),
                  u"/home/anna/notes/plan.txt");
        // The address is still without mailto here; the prefix is added when OK completes the
        // link, as the value after DoModal shows.
        dialog.GetDlgItem(CInsertHyperlinkDlg::kAddressEdit)->SetWindowText(u"anna@example.org");
        EXPECT_TRUE(test->IsWindowEnabled());
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::u16string(dialog.m_address.GetString()), u"mailto:anna@example.org");
    EXPECT_EQ(std::u16string(dialog.m_displayText.GetString()), u"site");
    // The cancelled browse is recorded too, so there are two requests.
    ASSERT_EQ(files.Requests().size(), 2u);
    const FileDialogRequest browse = files.Requests()[0];
    EXPECT_TRUE(browse.open);
    ASSERT_EQ(browse.filters.size(), 2u);
    EXPECT_EQ(std::u16string(browse.filters[1].pattern.GetString()), u"*.txt");
    EXPECT_EQ(browse.filterIndex, 1);
    EXPECT_EQ(browse.flags, DWORD(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(InsertDialogsTest, InsertFilesAsOffersLinksFirst)
{
    // A new dialog for each pass, so the second also starts from the default. Untouched, OK gives
    // choice 0; with the attachments button picked it gives 1.
    for (bool pickAttachments : {false, true}) {
        CScripted<CInsertFilesQueryDlg> dialog(&m_frame);
        dialog.script.Check([&] {
            EXPECT_TRUE(::IsDlgButtonChecked(dialog.m_hWnd, CInsertFilesQueryDlg::kAsLinks));
            EXPECT_FALSE(::IsDlgButtonChecked(dialog.m_hWnd, CInsertFilesQueryDlg::kAsAttachments));
            // CheckRadioButton clears the rest of the range as it sets one button, so kAsLinks is
            // off when OK is pressed.
            if (pickAttachments)
                ::CheckRadioButton(dialog.m_hWnd, CInsertFilesQueryDlg::kAsLinks, CInsertFilesQueryDlg::kAsAttachments,
                                   CInsertFilesQueryDlg::kAsAttachments);
            ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_choice, pickAttachments ? 1 : 0);
    }
}

TEST_F(InsertDialogsTest, PicturesOfTheThreeDialogs)
{
    // A COLORREF is laid out as 0x00BBGGRR, so the custom colour has red 4E, green 47 and blue C1.
    const struct {
        const char* name;
        COLORREF base;
    } themes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"custom", 0x00C1474E}}; // custom: "Majorelle blue"
    for (const auto& theme : themes) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            // Three themes, two resolutions and three dialogs make 18 pictures, with names such as
            // insert-table-dark-144.png, so none overwrites another.
            const std::string suffix = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            // The script is passed separately because a plain CDialog reference does not give
            // access to it. The check captures locals by reference, which works because DoModal
            // runs it before shoot returns.
            auto shoot = [&](CDialog& dialog, testsupport::CKeyScript& script, const char* name) {
                script.Check([&] {
                    const std::string path = testsupport::LookPath(std::string("richedit/") + name + suffix);
                    EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, path)) << path;
                    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
                });
                dialog.DoModal();
            };
            CScripted<CInsertTableDlg> table(&m_frame);
            shoot(table, table.script, "insert-table");
            CScripted<CInsertHyperlinkDlg> link(&m_frame);
            link.m_displayText = u"the hotel's page";
            link.m_address = u"https://example.org/lisbon";
            shoot(link, link.script, "insert-link");
            CScripted<CInsertFilesQueryDlg> files(&m_frame);
            shoot(files, files.script, "insert-files");
        }
    }
    // The resolution is global, so it goes back to 96 for the tests that follow. A picture that
    // fails does not skip this, as EXPECT lets the test go on.
    SetScreenDpi(96, 96);
}

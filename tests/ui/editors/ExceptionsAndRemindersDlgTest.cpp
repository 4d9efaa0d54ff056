// The exceptions dialog (its rows, the column sorts, undoing the chosen rows) and the reminder list
// dialog (the order of lead times, duplicates, zero, Delete All), run modally and driven while they
// wait.
#include "ui/editors/CEditEventExceptionsDlg.h"
#include "ui/editors/CEditRemindersDlg.h"

#include "controls/ControlStyles.h"
#include "controls/ListViewStyles.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/CFrameWnd.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "items/CEventObj.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"
#include "support/items/EventTestSupport.h"
#include "ui/editors/EditorLookThemes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace eventtest;

namespace {

// Work passed to script.Check is queued before DoModal and runs inside the modal loop, so whatever
// the lambda captures by reference must live until DoModal returns.
template <class Dialog>
using CScripted = testsupport::CScriptedDialog<Dialog>;

// Member order matters here. Members are built before the constructor body runs, so the zone, the
// language and the message box presenter are in place when the owner window is created. The
// destructor body destroys that window while they still exist.
class EditorDialogs : public ::testing::Test {
protected:
    EditorDialogs() { m_owner.Create(nullptr, u"Owner", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600}); }
    ~EditorDialogs() override { m_owner.DestroyWindow(); }

    // A daily series with stored exceptions: 20 April moved to 22 April, 21 April deleted, 23 April moved
    // to 19 April, and 24 April moved but already marked for undoing.
    void MakeSeries(CEventObj& event)
    {
        // The series and its exceptions use UTC, the same zone that m_zone sets, so the hours
        // written here are the hours looked up later.
        const TIME_ZONE_INFORMATION zone = UtcZone();
        SetTimed(event, Date(2027, 4, 19, 9), Date(2027, 4, 19, 10), zone);
        SetDaily(event, Date(2027, 4, 19, 9));
        // An exception is found by its original start at 9:00, and a moved one runs from 14:00 to
        // 15:00 on the new day. For a deleted one movedTo is not read, hence the 0 for the 21st. A
        // failed ASSERT_NE leaves this lambda only, not MakeSeries or the test.
        auto add = [&](int day, int movedTo, bool deleted, bool marked) {
            CEventInstance* exception = event.GetException(Date(2027, 4, day, 9), TRUE);
            ASSERT_NE(exception, nullptr);
            if (deleted)
                exception->SetStateFlags(exceptionstate::kDeleted);
            else
                exception->SetStartEnd(FALSE, Date(2027, 4, movedTo, 14), Date(2027, 4, movedTo, 15));
            exception->SetChangeFlags(exceptionchange::kStored | (marked ? exceptionchange::kMarkedForRemoval : 0));
        };
        add(20, 22, false, false);
        add(21, 0, true, false);
        add(23, 19, false, false);
        add(24, 25, false, true);
    }
    // Reads the order through the item data, where the dialog keeps a pointer to each exception.
    // The result holds the original days, not the moved ones: the exception moved from the 23rd to
    // the 19th reads "23".
    static std::vector<std::string> Rows(CListCtrl& list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            const auto* exception = reinterpret_cast<const CEventInstance*>(list.GetItemData(i));
            rows.push_back(std::to_string(exception->GetInstanceDate().GetDay()));
        }
        return rows;
    }
    // Sends the dialog the notification that the list view sends for a header click, where iItem
    // is -1 and iSubItem names the column. SendMessage returns after the handler has run, so Rows
    // can be read at once.
    static void ClickColumn(CEditEventExceptionsDlg& dialog, int column)
    {
        NMLISTVIEW click{};
        click.hdr = NMHDR{dialog.List().m_hWnd, UINT_PTR(CEditEventExceptionsDlg::kList), LVN_COLUMNCLICK};
        click.iItem = -1;
        click.iSubItem = column;
        ::SendMessageW(dialog.m_hWnd, WM_NOTIFY, CEditEventExceptionsDlg::kList, LPARAM(&click));
    }
    // Sets the edit text and then reports it as typed, because the dialog decides from this
    // notification whether Add is enabled.
    static void TypePeriod(CEditRemindersDlg& dialog, const char16_t* text)
    {
        dialog.PeriodBox().GetEdit().SetWindowText(text);
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(CEditRemindersDlg::kPeriod, CBN_EDITUPDATE),
                       LPARAM(dialog.PeriodBox().m_hWnd));
    }
    // The command goes straight to the dialog and not through the button, so it arrives even when
    // the button is disabled. Tests that care about the enabled state must ask IsWindowEnabled
    // themselves.
    static void Press(CDialog& dialog, int id)
    {
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog.m_hWnd, id)));
    }

    testsupport::TempHome m_home;
    ScopedZone m_zone{"Etc/UTC"};
    // The tests compare literal English texts such as "Deleted" and the duration message.
    ScopedUsEnglish m_english;
    struct COwner : CFrameWnd {
        // The frame is a member of the fixture and not a heap object, so it must not delete itself
        // when its window is destroyed.
        COwner() { m_bAutoDelete = FALSE; }
    } m_owner;
    // Records beeps and message boxes for the tests to count. It is declared before m_scoped,
    // which refers to it and is therefore destroyed first.
    CScriptedMessageBoxPresenter m_boxes;
    CScopedMessageBoxPresenter m_scoped{m_boxes};
};

} // namespace

// Four clicks run on one dialog, so each expected order also depends on the clicks before it, and
// the row chosen for Undo depends on the last sort.
TEST_F(EditorDialogs, ExceptionRowsSortByColumnAndUndoMarksTheChosenOnes)
{
    CEventObj event;
    MakeSeries(event);
    CScripted<CEditEventExceptionsDlg> dialog(event, FALSE, &m_owner);
    dialog.script.Check([&] {
        CListCtrl& list = dialog.List();
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"20", "21", "23"})) << "the marked one is not listed";
        EXPECT_EQ(list.GetItemText(1, 0), CString(u"Deleted"));
        EXPECT_EQ(list.GetItemText(0, 0), CString(u"Modified"));
        // A deleted occurrence has no new date to show.
        EXPECT_TRUE(list.GetItemText(1, 2).IsEmpty());
        EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);

        // The list opens in ascending date order, so the first click on Date turns it round and
        // the second restores it.
        ClickColumn(dialog, CEditEventExceptionsDlg::kDateColumn);
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"23", "21", "20"})) << "Date first sorts descending";
        ClickColumn(dialog, CEditEventExceptionsDlg::kDateColumn);
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"20", "21", "23"}));
        // Moved exceptions sort by their new start: the 23rd went to 19 April and so precedes the
        // 20th, which went to 22 April.
        ClickColumn(dialog, CEditEventExceptionsDlg::kNewDateColumn);
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"21", "23", "20"})) << "deleted first, then by new start";
        // The two modified rows tie and come out in date order, although the previous sort had the
        // 23rd before the 20th.
        ClickColumn(dialog, CEditEventExceptionsDlg::kStatusColumn);
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"20", "23", "21"})) << "modified, then deleted";

        Press(dialog, CEditEventExceptionsDlg::kUndo);
        EXPECT_EQ(m_boxes.Beeps().size(), 1u) << "nothing selected: a beep";
        // After the status sort row 2 is the deleted 21st. The script sends no IDOK of its own, so
        // the IDOK expected from DoModal comes from the Undo that follows.
        list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        Press(dialog, CEditEventExceptionsDlg::kUndo);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Undo only marks the exception. It can still be found in the event, and the row that was not
    // selected stays unmarked.
    EXPECT_TRUE(event.FindException(Date(2027, 4, 21, 9))->GetChangeFlags() & exceptionchange::kMarkedForRemoval);
    EXPECT_FALSE(event.FindException(Date(2027, 4, 20, 9))->GetChangeFlags() & exceptionchange::kMarkedForRemoval);
}

// A row is compared with itself in both directions, since a descending compare that merely inverts
// "less" would report equal rows as different.
TEST_F(EditorDialogs, EqualDatesCompareEqualSoTheStableSortKeepsTheirOrder)
{
    CEventObj event;
    MakeSeries(event);
    const CEventInstance& a = *event.FindException(Date(2027, 4, 20, 9));
    for (bool ascending : {true, false}) {
        EXPECT_EQ(CEditEventExceptionsDlg::CompareRows(a, a, CEditEventExceptionsDlg::kDateColumn, ascending), 0);
        EXPECT_EQ(CEditEventExceptionsDlg::CompareRows(a, a, CEditEventExceptionsDlg::kNewDateColumn, ascending), 0);
        EXPECT_EQ(CEditEventExceptionsDlg::CompareRows(a, a, CEditEventExceptionsDlg::kStatusColumn, ascending), 0);
    }
}

// The second constructor argument is TRUE here, which makes the dialog read-only.
TEST_F(EditorDialogs, ReadOnlyExceptionsKeepUndoOff)
{
    CEventObj event;
    MakeSeries(event);
    CScripted<CEditEventExceptionsDlg> dialog(event, TRUE, &m_owner);
    dialog.script.Check([&] {
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, CEditEventExceptionsDlg::kUndo)));
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(EditorDialogs, LeadTimesStayInOrderAndADuplicateOnlyBeeps)
{
    CReminderSpanArray spans;
    CScripted<CEditRemindersDlg> dialog(spans, &m_owner);
    dialog.script.Check([&] {
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, CEditRemindersDlg::kAdd))) << "empty text";
        // The periods are added out of order on purpose. The second "15 minutes" is refused, so
        // five attempts leave four entries, and zero minutes counts as a valid lead time.
        for (const char16_t* text : {u"1 hour", u"15 minutes", u"1 day", u"15 minutes", u"0 minutes"}) {
            TypePeriod(dialog, text);
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, CEditRemindersDlg::kAdd)));
            Press(dialog, CEditRemindersDlg::kAdd);
        }
        EXPECT_EQ(m_boxes.Beeps().size(), 1u) << "15 minutes twice";
        EXPECT_EQ(::SendDlgItemMessageW(dialog.m_hWnd, CEditRemindersDlg::kList, LB_GETCOUNT, 0, 0), 4);
        // Text that cannot be read as a duration brings up a message box instead of a beep and
        // adds nothing, so OK still returns the four spans.
        TypePeriod(dialog, u"soon");
        Press(dialog, CEditRemindersDlg::kAdd);
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Stops the test here on a wrong size, because the loop below indexes four elements.
    ASSERT_EQ(dialog.GetSpans().GetSize(), 4);
    const double minutes[] = {0, 15, 60, 1440};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog.GetSpans()[i].GetTotalMinutes(), minutes[i]) << i;
    ASSERT_EQ(m_boxes.Boxes().size(), 1u) << "text that is no duration";
    // The first sentence is exactly 38 characters long; whatever text follows it is not checked.
    EXPECT_EQ(m_boxes.Boxes()[0].text.Left(38), CString(u"The duration you entered is not valid."));
    EXPECT_TRUE(m_boxes.Boxes()[0].type & MB_HELP);
}

TEST_F(EditorDialogs, DeleteAllThenOkGivesAnEmptyList)
{
    CReminderSpanArray spans;
    spans.Add(Minutes(15));
    spans.Add(Hours(1));
    CScripted<CEditRemindersDlg> dialog(spans, &m_owner);
    dialog.script.Check([&] {
        EXPECT_EQ(::SendDlgItemMessageW(dialog.m_hWnd, CEditRemindersDlg::kList, LB_GETCOUNT, 0, 0), 2);
        ::SendDlgItemMessageW(dialog.m_hWnd, CEditRemindersDlg::kList, LB_SETCURSEL, 1, 0);
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(CEditRemindersDlg::kList, LBN_SELCHANGE), 0);
        // LB_SETCURSEL raises no LBN_SELCHANGE by itself, so the one sent by hand is what lets the
        // dialog enable Delete.
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, CEditRemindersDlg::kDelete)));
        Press(dialog, CEditRemindersDlg::kDelete);
        // Deleting row 1 of two moves the selection to row 0, the entry that remains.
        EXPECT_EQ(::SendDlgItemMessageW(dialog.m_hWnd, CEditRemindersDlg::kList, LB_GETCURSEL, 0, 0), 0);
        Press(dialog, CEditRemindersDlg::kDeleteAll);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, CEditRemindersDlg::kDelete)));
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetSpans().GetSize(), 0);
    EXPECT_EQ(spans.GetSize(), 2) << "the caller's list is a copy";
}

TEST_F(EditorDialogs, PicturesInEveryThemeAt96And144Dpi)
{
    editorlook::CLookThemes themes;
    for (const editorlook::LookTheme& theme : editorlook::kLookThemes)
        for (int dpi : {96, 144}) {
            // The theme and the DPI must be set before a dialog is built. The inner blocks end
            // each dialog before the next one starts or the theme changes.
            themes.Use(theme, dpi);
            {
                CEventObj event;
                MakeSeries(event);
                CScripted<CEditEventExceptionsDlg> dialog(event, FALSE, &m_owner);
                const std::string path =
                    testsupport::LookPath("editors/dialog-301-" + editorlook::CLookThemes::Suffix(theme, dpi));
                std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                // The picture is taken inside the modal loop, while the window exists. The cancel
                // afterwards ends DoModal, whose result does not matter here.
                dialog.script.Check([&] {
                    EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, path));
                    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
                });
                dialog.DoModal();
            }
            {
                CReminderSpanArray spans;
                for (const COleDateTimeSpan& span : {Minutes(15), Hours(1), Days(1)})
                    spans.Add(span);
                CScripted<CEditRemindersDlg> dialog(spans, &m_owner);
                const std::string path =
                    testsupport::LookPath("editors/dialog-821-" + editorlook::CLookThemes::Suffix(theme, dpi));
                dialog.script.Check([&] {
                    EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, path));
                    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
                });
                dialog.DoModal();
            }
        }
}

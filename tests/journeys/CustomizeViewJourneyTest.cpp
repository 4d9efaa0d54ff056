// A person customizes views through "Customize View..." of the real program: in the tasks view the sheet
// ("View Settings | Tasks") adds the Modified column with "Columns..." and sorts by Subject descending
// with "Sort Order...", OK; the list shows both at once and again after a restart. Then the day view's
// sheet: 15 minutes and a 12-point font, OK: the day shows rows of 15 minutes, kept over a restart too.
#include "journeys/JourneyDialogAnswer.h"
#include "journeys/JourneyProgram.h"

#include "core/paths/Profile.h"
#include "items/FieldIds.h"
#include "platform/window/FontDialogPresenter.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/framework/DialogAnswerer.h"
#include "ui/calendar/CMultiDayViewWnd.h"
#include "ui/common/FontSettings.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/options/CCustomizeViewDayPage.h"
#include "ui/options/CCustomizeViewSheet.h"
#include "ui/options/CCustomizeViewTablePage.h"
#include "ui/tables/CBaseTableReport.h"
#include "ui/tables/CFieldChooserDlg.h"
#include "ui/tables/CFieldSortOrderDlg.h"
#include "ui/views/CBaseViewWnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using journey::JourneyProgram;

// Works in screen coordinates, as GetWindowRect gives them, so the result can go straight to the
// program's Click. A control from 100 to 180 across and 40 to 64 down gives the point 140, 52.
POINT CentreOf(HWND control)
{
    RECT box{};
    ::GetWindowRect(control, &box);
    return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// Null when there is no active view, when its window is of another kind or when its table is not a
// report. Callers assert on the result and ask again after the sheet has closed instead of keeping
// the earlier pointer.
CBaseTableReport* TaskTable(CMainWnd& window)
{
    ICanvasView* view = window.GetActiveView();
    auto* viewWnd = view ? dynamic_cast<CBaseViewWnd*>(view->GetViewWnd()) : nullptr;
    CBaseTable* table = viewWnd ? viewWnd->GetActiveTable() : nullptr;
    return table ? dynamic_cast<CBaseTableReport*>(table->AsReportTable()) : nullptr;
}

// Goes by the table's current column layout, so it tells what the list shows now and not what the
// settings hold.
bool ShowsColumn(CBaseTableReport& table, UINT fieldId)
{
    CDisplayingColumnInfoArray layout;
    table.GetColumnLayout(layout);
    for (const CDisplayingColumnInfo& column : layout)
        if (column.fieldId == fieldId)
            return true;
    return false;
}

// Null unless the active view is a multi-day one, which makes the result itself a check of the
// view being shown.
CMultiDayViewWnd* DayView(CMainWnd& window)
{
    ICanvasView* view = window.GetActiveView();
    return view ? dynamic_cast<CMultiDayViewWnd*>(view->GetViewWnd()) : nullptr;
}

using journey::AnswerDialog;

// Stands in for the font dialog: it fills in the request and returns true, as if a person had
// pressed OK. Sizes are in tenths of a point, so 120 is 12 points.
class CTwelvePointFont : public IFontDialogPresenter {
public:
    bool Show(FontDialogRequest& request) override
    {
        request.font.face = u"DejaVu Sans";
        request.font.pointTenths = 120;
        return true;
    }
};

} // namespace

// Runs the program twice on one TempHome, which outlives both runs; whatever the second run shows
// must therefore have been stored by the first. Each dialog's answer is registered before the
// command or click that opens the dialog. The checks inside the answers only leave the lambda when
// they fail, so the flags set there are tested afterwards in the test body.
TEST(CustomizeViewJourney, ColumnsSortAndTheDaysScaleAreKeptOverARestart)
{
    testsupport::TempHome home;
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    CTwelvePointFont fonts;
    IFontDialogPresenter* previousFonts = SetFontDialogPresenter(&fonts);
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_NE(window, nullptr);
        program.Pump();
        program.Chord(VK_CONTROL, '4');
        CBaseTableReport* table = TaskTable(*window);
        ASSERT_NE(table, nullptr) << "the Tasks section shows its list";
        // The starting state matters: were Modified already shown, the later check would pass
        // without the chooser having done anything.
        ASSERT_FALSE(ShowsColumn(*table, fieldid::kModified));

        bool sheetSeen = false, columnsSeen = false, orderSeen = false;
        CDialogAnswerer sheetAnswerer;
        sheetAnswerer.AnswerSteps({[&](HWND dialog) {
            auto* sheet = dynamic_cast<CCustomizeViewSheet*>(CWnd::FromHandlePermanent(dialog));
            ASSERT_NE(sheet, nullptr);
            sheetSeen = true;
            CString caption;
            sheet->GetWindowText(caption);
            EXPECT_EQ(caption, CString(u"View Settings | Tasks"));
            // The buttons for columns, sort order and font are children of the page, while OK
            // belongs to the sheet, hence the two different parents in the lookups below.
            HWND page = sheet->GetPage()->m_hWnd;
            // "Columns...": Modified ticked in the chooser's list, OK.
            AnswerDialog<CFieldChooserDlg>([&](CFieldChooserDlg& chooser) {
                columnsSeen = true;
                // The row is found by its caption, so the test does not depend on the order of the
                // chooser's list.
                for (int row = 0; row < chooser.List().GetItemCount(); ++row)
                    if (chooser.List().GetItemText(row, 0) == CString(u"Modified"))
                        chooser.List().SetCheck(row, TRUE);
                program.Click(CentreOf(::GetDlgItem(chooser.m_hWnd, IDOK)));
            });
            program.Click(CentreOf(::GetDlgItem(page, CCustomizeViewTablePage::kColumns)));
            // "Sort Order...": Subject, descending, OK.
            AnswerDialog<CFieldSortOrderDlg>([&](CFieldSortOrderDlg& order) {
                orderSeen = true;
                order.ChooseField(0, fieldid::kTitle);
                // True asks for descending; the second run checks the direction that was stored.
                order.ChooseDirection(0, true);
                order.ChooseField(1, 0);
                program.Click(CentreOf(::GetDlgItem(order.m_hWnd, IDOK)));
            });
            program.Click(CentreOf(::GetDlgItem(page, CCustomizeViewBasePage::kSortOrder)));
            program.Click(CentreOf(::GetDlgItem(dialog, IDOK)));
        }});
        ::PostMessageW(window->GetSafeHwnd(), WM_COMMAND, cmd::kCustomizeView, 0);
        // The command was posted, not sent, so the sheet opens and is answered while this call
        // handles messages.
        program.Pump();
        ASSERT_TRUE(sheetSeen) << "Customize View opened the sheet";
        EXPECT_TRUE(columnsSeen);
        EXPECT_TRUE(orderSeen);
        table = TaskTable(*window);
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(ShowsColumn(*table, fieldid::kModified)) << "shown at once";
        ASSERT_FALSE(table->GetSortingColumns().empty());
        // Sorting columns are identified by field id, not by their position in the list.
        EXPECT_EQ(UINT(table->GetSortingColumns().front().m_nColumn), UINT(fieldid::kTitle));

        // The day view: 15 minutes, 12 points.
        program.Chord(VK_CONTROL, '1');
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kDayView));
        CMultiDayViewWnd* day = DayView(*window);
        ASSERT_NE(day, nullptr);
        // The 30 minutes before the change make the 15 afterwards proof that the sheet was
        // applied.
        EXPECT_EQ(day->Table().GetMinutesPerRow(), 30);
        bool daySeen = false;
        sheetAnswerer.AnswerSteps({[&](HWND dialog) {
            auto* sheet = dynamic_cast<CCustomizeViewSheet*>(CWnd::FromHandlePermanent(dialog));
            ASSERT_NE(sheet, nullptr);
            daySeen = true;
            HWND page = sheet->GetPage()->m_hWnd;
            EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, CCustomizeViewSheet::kSupportPane)));
            // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a person's choice
            // would cause is sent by hand; without it the page would not hear of the new scale.
            // Index 3 is the entry that leads to the 15 minutes checked below.
            HWND scale = ::GetDlgItem(page, CCustomizeViewDayPage::kTimeScale);
            ::SendMessageW(scale, CB_SETCURSEL, 3, 0);
            ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(CCustomizeViewDayPage::kTimeScale, CBN_SELCHANGE), LPARAM(scale));
            program.Click(CentreOf(::GetDlgItem(page, CCustomizeViewBasePage::kFontButton)));
            program.Click(CentreOf(::GetDlgItem(dialog, IDOK)));
        }});
        ::PostMessageW(window->GetSafeHwnd(), WM_COMMAND, cmd::kCustomizeView, 0);
        program.Pump();
        ASSERT_TRUE(daySeen);
        day = DayView(*window);
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->Table().GetMinutesPerRow(), 15) << "rows of 15 minutes at once";
        LOGFONTW font{};
        LoadLogFontSetting(font, u"Calendar\\Day", u"Font", 1, FW_NORMAL);
        // The height is compared in points, the 120 tenths chosen above giving 12; abs accepts it
        // with either sign, as LOGFONT heights may be negative.
        EXPECT_EQ(std::abs(font.lfHeight), 12);
        // Closes the window and lets the messages run out before the scope destroys this program,
        // so the second start follows a finished first run.
        window->SendMessage(WM_CLOSE);
        program.Pump();
    }
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_NE(window, nullptr);
        program.Pump();
        // No view is chosen first: the day view was the last one shown, and the new run has to
        // come up with it by itself.
        CMultiDayViewWnd* day = DayView(*window);
        ASSERT_NE(day, nullptr) << "the day view is kept";
        EXPECT_EQ(day->Table().GetMinutesPerRow(), 15);
        program.Chord(VK_CONTROL, '4');
        CBaseTableReport* table = TaskTable(*window);
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(ShowsColumn(*table, fieldid::kModified)) << "kept after the restart";
        ASSERT_FALSE(table->GetSortingColumns().empty());
        EXPECT_EQ(UINT(table->GetSortingColumns().front().m_nColumn), UINT(fieldid::kTitle));
        // The descending order chosen with true in the sort dialog is held by the table as 512.
        EXPECT_EQ(table->GetSortingColumns().front().m_nDirection, 512) << "descending";
    }
    SetFontDialogPresenter(previousFonts);
}

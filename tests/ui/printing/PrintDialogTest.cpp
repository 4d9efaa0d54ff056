// The print dialog's OK refuses a choice it cannot print: an end before the start, only the selected items
// when none are selected. The dialog stays open with the focus where the fault is.
#include "framework/DialogManager.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/printing/CupsTestDaemon.h"
#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/printing/CPrintDialogVL.h"
#include "ui/views/PrintRequest.h"

#include <gtest/gtest.h>

namespace {

void SetDialogDate(HWND dialog, UINT id, const COleDateTime& date)
{
    auto* field = dynamic_cast<CCustomDateTimeCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, int(id))));
    ASSERT_TRUE(field);
    field->SetDateTime(date);
}

} // namespace

TEST(PrintDialog, OkRefusesWhatCannotBePrintedAndLeavesTheFocusOnTheFault)
{
    testsupport::TempHome home;
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    ASSERT_TRUE(cups.AddPrinter("Office", true));
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    const COleDateTime march2(2026, 3, 2, 0, 0, 0), march8(2026, 3, 8, 0, 0, 0);
    const struct {
        const char* name;
        int viewKind, style;
        COleDateTime start, end;
        bool onlySelected;
        const char16_t* message;
        UINT focus; // the control left with the focus (0: not checked)
    } cases[] = {
        {"end before start", 3, 2, march8, march2, false, u"The end date you entered occurs before the start date.",
         CPrintDialogVL::kEndDate},
        {"only selected, none", 11, 7, march2, march8, true, u"There are no selected items in the current view.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        GetPrintRequest().Style = c.style;
        GetPrintRequest().First = march2;
        GetPrintRequest().Last = march8;
        CPrintDialogVL dialog(CPrintDialogVL::kUseDevModeCopies, c.viewKind, nullptr);
        ASSERT_TRUE(dialog.Create(CPrintDialogVL::kTemplateId, nullptr));
        dialog.ShowWindow(SW_SHOW);
        if (c.viewKind != 11) {
            ASSERT_NO_FATAL_FAILURE(SetDialogDate(dialog.m_hWnd, CPrintDialogVL::kStartDate, c.start));
            ASSERT_NO_FATAL_FAILURE(SetDialogDate(dialog.m_hWnd, CPrintDialogVL::kEndDate, c.end));
        }
        if (c.onlySelected)
            ::CheckDlgButton(dialog.m_hWnd, CPrintDialogVL::kListSelected, BST_CHECKED);
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes().back().text, CString(c.message));
        EXPECT_TRUE(::IsWindow(dialog.m_hWnd) && ::IsWindowVisible(dialog.m_hWnd)) << "the dialog stays open";
        if (c.focus) {
            HWND focus = ::GetFocus();
            HWND field = ::GetDlgItem(dialog.m_hWnd, int(c.focus));
            EXPECT_TRUE(focus == field || ::IsChild(field, focus));
        }
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
    }
}

// The print dialog's OK refuses a choice it cannot print: an end before the start, only the selected items
// when none are selected. The dialog stays open with the focus where the fault is.
#include "framework/DialogManager.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/printing/CupsTestDaemon.h"
#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/printing/CPrintDialogVL.h"
#include "core/paths/Profile.h"
#include "ui/views/CPrintingSettings.h"
#include "ui/views/PrintRequest.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

void SetDialogDate(HWND dialog, UINT id, const COleDateTime& date)
{
    auto* field = dynamic_cast<CCustomDateTimeCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, int(id))));
    ASSERT_TRUE(field);
    field->SetDateTime(date);
}

// A key pressed and let go as the display reports it, its messages (WM_CHAR too) taken.
void PressKey(WORD vk)
{
    RouteKeyEvent(KeyEvent{KeyEvent::Down, vk});
    RouteKeyEvent(KeyEvent{KeyEvent::Up, vk});
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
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

// "Please specify a valid date." cannot be met by typing: the date fields keep every value a person can
// type or step to within 1601-01-01 .. 4001-01-01 (a year typed as 0000 is not taken, 1600 becomes
// 1601, End on the year gives the range's last day), and a day past the month's end is its last day.
// There is no "no date" box to clear. OK takes what the fields show.
TEST(PrintDialog, WhatAPersonTypesInTheDateFieldsIsAlwaysADateOkTakes)
{
    testsupport::TempHome home;
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    ASSERT_TRUE(cups.AddPrinter("Office", true));
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    const struct {
        const char* name;
        UINT field;
        const char16_t* keys; // L, R: the arrows; E: End; digits typed
        COleDateTime start, end; // the fields' dates before
        COleDateTime first, last; // what OK leaves in the request
    } cases[] = {
        {"year 0000", CPrintDialogVL::kStartDate, u"L0000", COleDateTime(2026, 3, 2, 0, 0, 0),
         COleDateTime(2026, 3, 8, 0, 0, 0), COleDateTime(2026, 3, 2, 0, 0, 0), COleDateTime(2026, 3, 8, 0, 0, 0)},
        {"year 1600", CPrintDialogVL::kStartDate, u"L1600", COleDateTime(2026, 3, 2, 0, 0, 0),
         COleDateTime(2026, 3, 8, 0, 0, 0), COleDateTime(1601, 3, 2, 0, 0, 0), COleDateTime(2026, 3, 8, 0, 0, 0)},
        {"End on the year", CPrintDialogVL::kEndDate, u"LE", COleDateTime(2026, 3, 2, 0, 0, 0),
         COleDateTime(2026, 3, 8, 0, 0, 0), COleDateTime(2026, 3, 2, 0, 0, 0), COleDateTime(4001, 1, 1, 0, 0, 0)},
        {"31 February", CPrintDialogVL::kEndDate, u"D31", COleDateTime(2026, 2, 2, 0, 0, 0),
         COleDateTime(2026, 2, 8, 0, 0, 0), COleDateTime(2026, 2, 2, 0, 0, 0), COleDateTime(2026, 2, 28, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        GetPrintRequest().Style = 2;
        CPrintDialogVL dialog(CPrintDialogVL::kUseDevModeCopies, 3, nullptr);
        ASSERT_TRUE(dialog.Create(CPrintDialogVL::kTemplateId, nullptr));
        dialog.ShowWindow(SW_SHOW);
        ASSERT_NO_FATAL_FAILURE(SetDialogDate(dialog.m_hWnd, CPrintDialogVL::kStartDate, c.start));
        ASSERT_NO_FATAL_FAILURE(SetDialogDate(dialog.m_hWnd, CPrintDialogVL::kEndDate, c.end));
        HWND field = ::GetDlgItem(dialog.m_hWnd, int(c.field));
        auto* date = dynamic_cast<CCustomDateTimeCtrl*>(CWnd::FromHandlePermanent(field));
        ASSERT_TRUE(date);
        ::SetForegroundWindow(dialog.m_hWnd);
        ::SetFocus(field);
        for (const char16_t* key = c.keys; *key; ++key) {
            if (*key == u'D') {
                // To the day field, the first or the second in the locale's order.
                if (!date->IsDayFirst())
                    PressKey(VK_RIGHT);
                continue;
            }
            PressKey(*key == u'L' ? VK_LEFT : *key == u'R' ? VK_RIGHT : *key == u'E' ? VK_END : WORD(*key));
        }
        EXPECT_EQ(::GetFocus(), field) << "the keys went to the field";
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(boxes.Boxes().empty()) << (boxes.Boxes().empty() ? "" : CStringA(boxes.Boxes()[0].text).GetString());
        EXPECT_EQ(GetPrintRequest().First, c.first) << CStringA(GetPrintRequest().First.Format(u"%Y-%m-%d")).GetString();
        EXPECT_EQ(GetPrintRequest().Last, c.last) << CStringA(GetPrintRequest().Last.Format(u"%Y-%m-%d")).GetString();
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
    }
}

// OK on one of the two weekly styles keeps it ("PS") for the next print of a week.
TEST(PrintDialog, OkOnAWeeklyStyleKeepsItForTheNextPrintOfAWeek)
{
    testsupport::TempHome home;
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    ASSERT_TRUE(cups.AddPrinter("Office", true));
    for (int style : {3, 2}) {
        GetPrintRequest().Style = 2;
        GetPrintRequest().First = COleDateTime(2026, 3, 2, 0, 0, 0);
        GetPrintRequest().Last = COleDateTime(2026, 3, 8, 0, 0, 0);
        CPrintDialogVL dialog(CPrintDialogVL::kUseDevModeCopies, 3, nullptr);
        ASSERT_TRUE(dialog.Create(CPrintDialogVL::kTemplateId, nullptr));
        HWND styles = ::GetDlgItem(dialog.m_hWnd, CPrintDialogVL::kStyleList);
        const std::vector<int> offered = CPrintDialogVL::StylesOfViewKind(3);
        const int position = int(std::find(offered.begin(), offered.end(), style) - offered.begin());
        ::SendMessageW(styles, CB_SETCURSEL, WPARAM(position), 0);
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(CPrintDialogVL::kStyleList, CBN_SELCHANGE), LPARAM(styles));
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(GetPrintRequest().Style, style);
        EXPECT_EQ(GetProfileInt(GetPrintStyleProfileKey(3), u"PS", 0), UINT(style));
        EXPECT_EQ(PrintStyleOfViewKind(3), style);
        if (::IsWindow(dialog.m_hWnd))
            dialog.DestroyWindow();
    }
}

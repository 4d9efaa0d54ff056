/*
 * Builds sample windows for a picture of the controls: a tab control, date pickers, a property
 * sheet and, on request, a message box. The constructor creates them over the test parent and
 * drives them into their states with messages; PopUps then hands out the windows that float above
 * the parent, and WithMessageBox runs the caller's paint code inside the box's modal loop. The
 * object must go before the parent, because its destructor still sends a message to a child window
 * and lets go of the parent's handle.
 */
#include "controls/ControlsLookSamples.h"

#include "controls/DateTimeControl.h"
#include "controls/DateTimeFields.h"
#include "controls/MessageBoxWindow.h"
#include "controls/TabControl.h"
#include "controls/resources/SheetTestIds.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "framework/DialogManager.h"
#include "support/framework/KeyScript.h"

namespace controlstest {
namespace {
HWND AddWithFont(CTestParent& parent, HFONT font, LPCWSTR cls, DWORD style, int id, RECT r)
{
    HWND c = parent.Add(cls, u"", style, id, r);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
}
} // namespace

CLookSamples::CLookSamples(CTestParent& parent, HFONT font, int dpi, int& id, int top)
    : m_parent(parent), m_dpi(dpi), m_shift(top - 430)
{
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    // Positions are written for a top of 430 and shifted before scaling: with top 700 the shift is
    // 270, so 430 becomes 700 at 96 DPI and 1050 at 144.
    auto rect = [&](int l, int t, int r, int b) { return RECT{s(l), s(t + m_shift), s(r), s(b + m_shift)}; };
    HWND tabs = AddWithFont(parent, font, WC_TABCONTROLW, WS_TABSTOP, id++, rect(16, 430, 456, 560));
    for (const char16_t* text : {u"General", u"Calendar", u"Contacts", u"Advanced"}) {
        TCITEMW item{TCIF_TEXT, 0, 0, const_cast<LPWSTR>(text), 0, -1, 0};
        SendMessageW(tabs, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
    RECT hot{};
    // Tab 1 is selected and the mouse goes to tab 2, so the two looks show side by side.
    SendMessageW(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&hot));
    SendMessageW(tabs, WM_MOUSEMOVE, 0, MAKELPARAM(WORD(hot.left + 4), WORD(hot.top + 4)));
    SYSTEMTIME date = MakeDate(2026, 12, 14);
    struct { DWORD style; int state; } pickers[] = {{0, 0}, {DTS_SHOWNONE, 0}, {DTS_SHOWNONE, 2}, {WS_DISABLED, 0}, {DTS_UPDOWN | DTS_LONGDATEFORMAT, 0}};
    for (int i = 0; i < 5; ++i) {
        HWND p = AddWithFont(parent, font, DATETIMEPICK_CLASSW, pickers[i].style | WS_TABSTOP, id++, rect(470, 430 + 34 * i, 676, 456 + 34 * i));
        SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
        if (pickers[i].state == 2) {
            SendMessageW(p, DTM_SETSYSTEMTIME, GDT_NONE, 0);
        }
    }
    m_dropped = AddWithFont(parent, font, DATETIMEPICK_CLASSW, WS_TABSTOP, id++, rect(690, 430, 910, 456));
    SendMessageW(m_dropped, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
    // F4 opens the month, whose window PopUps asks for later.
    SendMessageW(m_dropped, WM_KEYDOWN, VK_F4, 0);
    m_host.Attach(parent.Hwnd());
    m_general = std::make_unique<CPropertyPage>(IDD_SHEET_GENERAL);
    m_calendar = std::make_unique<CPropertyPage>(IDD_SHEET_CALENDAR);
    m_sheet.SetTitle(u"Options");
    m_sheet.m_psh.dwFlags |= PSH_HASHELP;
    m_sheet.AddPage(m_general.get());
    m_sheet.AddPage(m_calendar.get());
    m_sheet.Create(&m_host, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE);
    SetDlgItemTextW(m_general->m_hWnd, IDC_SHEET_NAME, u"Quarterly review");
    m_general->SetModified();
    POINT at{s(16), s(580 + m_shift)};
    ClientToScreen(parent.Hwnd(), &at);
    SetWindowPos(m_sheet.m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CLookSamples::~CLookSamples()
{
    // The host borrows the parent's handle, so it is detached once the sheet that uses it is gone.
    SendMessageW(m_dropped, DTM_CLOSEMONTHCAL, 0, 0);
    m_sheet.DestroyWindow();
    m_host.Detach();
}

std::vector<HWND> CLookSamples::PopUps() const
{
    return {reinterpret_cast<HWND>(SendMessageW(m_dropped, DTM_GETMONTHCAL, 0, 0)), m_sheet.m_hWnd};
}

void CLookSamples::WithMessageBox(const std::function<void(HWND box)>& paint)
{
    CMessageBoxWindowPresenter presenter;
    bool done = false;
    presenter.onIdle = [&](HWND box) {
        // Idle can come again before the posted close is handled; the flag keeps paint to one
        // call.
        if (done)
            return;
        done = true;
        POINT at{MulDiv(470, m_dpi, 96), MulDiv(690 + m_shift, m_dpi, 96)};
        ClientToScreen(m_parent.Hwnd(), &at);
        SetWindowPos(box, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        paint(box);
        // Posted, not sent, so the box closes after this callback returns; a close is possible
        // because the box has a Cancel button.
        PostMessageW(box, WM_CLOSE, 0, 0);
    };
    CScopedMessageBoxPresenter scoped(presenter);
    MessageBoxW(nullptr, u"Delete the 3 selected items?\nThey go to the Deleted Items folder.",
                u"Quorvane", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
}

} // namespace controlstest

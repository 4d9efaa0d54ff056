/*
 * Runs a set of pages in one window, either under tabs with OK, Cancel and Apply or as a wizard
 * with Back, Next and Finish. OnInitDialog makes the tabs and buttons, lays them out and enters
 * the start page; page windows are made when first entered. A move asks the active page to leave
 * (LeaveActive), then asks the target to come up (EnterPage), and m_active changes after the
 * target agrees. Clicks, tab notifications, keys and PSM_ messages all end in these same few
 * methods. Layout sizes everything from the page templates and the buttons shown.
 */
#include "controls/CPropertySheet.h"

#include "controls/ButtonControl.h"
#include "controls/ControlStyles.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/DialogManager.h"
#include "framework/Resources.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/WindowFrame.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {
// DS_CENTER has the dialog manager centre the window, and Layout later resizes it around that
// centre.
constexpr DWORD kModalStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | DS_CONTROL;

// Handles just the start of the dialog, passing it to the sheet object mapped to the handle. The
// sheet's other messages reach WindowProc.
INT_PTR SheetDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return 0;
    auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(hwnd));
    return sheet ? sheet->OnInitDialog() : TRUE;
}

struct ButtonSpec {
    int id;
    const char16_t* text;
};
// The order here is both the order from left to right in Layout and, since the buttons are created
// in it, the tab order.
constexpr ButtonSpec kSheetButtons[] = {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}, {ID_APPLY_NOW, u"&Apply"}, {IDHELP, u"Help"}};
constexpr ButtonSpec kWizardButtons[] = {
    {ID_WIZBACK, u"< &Back"}, {ID_WIZNEXT, u"&Next >"}, {ID_WIZFINISH, u"Finish"}, {IDCANCEL, u"Cancel"}, {IDHELP, u"Help"}};

// Maps a PSBTN_ number to the command id of the button; 0 means there is no such button.
int ButtonOfPress(int press)
{
    switch (press) {
    case PSBTN_BACK: return ID_WIZBACK;
    case PSBTN_NEXT: return ID_WIZNEXT;
    case PSBTN_FINISH: return ID_WIZFINISH;
    case PSBTN_OK: return IDOK;
    case PSBTN_APPLYNOW: return ID_APPLY_NOW;
    case PSBTN_CANCEL: return IDCANCEL;
    case PSBTN_HELP: return IDHELP;
    default: return 0;
    }
}

std::vector<int> ButtonOrder(bool wizard)
{
    std::vector<int> ids;
    if (wizard)
        for (const ButtonSpec& b : kWizardButtons)
            ids.push_back(b.id);
    else
        for (const ButtonSpec& b : kSheetButtons)
            ids.push_back(b.id);
    return ids;
}

// Reads the button's own style bit. IsWindowVisible would also need a visible parent, and the
// first layout runs while the sheet is still hidden, so it would find no buttons.
bool Shown(HWND hwnd) { return hwnd && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE); }
} // namespace

// The template id 0 stands for no resource: CreateSheet builds the template in memory.
CPropertySheet::CPropertySheet(LPCWSTR caption, CWnd* parent, UINT selectPage) : CDialog(0, parent)
{
    if (caption)
        m_title = caption;
    m_psh.nStartPage = selectPage;
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    // The sheet keeps the pointer and does not delete pages here, so the page object must outlive
    // its time in the sheet.
    m_pages.push_back(page);
    // With the window already up, the page needs its tab at once, and the layout is redone because
    // the new page may be the largest.
    if (m_tab.m_hWnd) {
        m_tab.InsertItem(int(m_pages.size()) - 1, page->m_strCaption);
        Layout();
    }
}

void CPropertySheet::RemovePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return;
    // Moves to a neighbour before the active page goes: the previous page, or page 1 when page 0
    // is removed. The step points away from the page being removed, so a refusal does not lead
    // back to it.
    if (index == m_active && m_pages.size() > 1)
        ChangePage(index == 0 ? 1 : index - 1, index == 0 ? 1 : -1);
    if (page->m_hWnd) {
        // The handle is dropped from the changed set before the window is destroyed, while it can
        // still be read from the page.
        m_changed.erase(page->m_hWnd);
        page->DestroyWindow();
    }
    m_pages.erase(m_pages.begin() + index);
    if (m_tab.m_hWnd)
        m_tab.DeleteItem(index);
    // Pages behind the removed one move down by one. Removing page 0 while it is active first
    // makes page 1 active, and this turns that into 0. If the removed page was still the active
    // one, as with the last page left, no page is active.
    if (m_active > index)
        --m_active;
    else if (m_active == index)
        m_active = -1;
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    // Other methods use the null result as their range check, so -1 and the page count may be
    // passed in.
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    auto at = std::find(m_pages.begin(), m_pages.end(), page);
    return at == m_pages.end() ? -1 : int(at - m_pages.begin());
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (!GetPage(index))
        return FALSE;
    // Before the window exists the choice is just stored, and OnInitDialog enters that page.
    if (!m_hWnd) {
        m_psh.nStartPage = UINT(index);
        return TRUE;
    }
    // The step follows the direction of the move, so if the page refuses, the search goes on the
    // same way.
    return ChangePage(index, index < m_active ? -1 : 1) ? TRUE : FALSE;
}

void CPropertySheet::SetTitle(LPCWSTR title, UINT style)
{
    // With PSH_PROPTITLE the title "Display" becomes "Properties for Display". A null title counts
    // as empty.
    m_title = style & PSH_PROPTITLE ? u"Properties for " : u"";
    m_title += title ? title : u"";
    if (m_hWnd)
        SetWindowText(m_title);
}

void CPropertySheet::ShowTabs(BOOL show)
{
    m_tabsShown = show != FALSE;
    if (m_hWnd)
        Layout();
}

BOOL CPropertySheet::PressButton(int button)
{
    int id = ButtonOfPress(button);
    if (!id || !m_hWnd)
        return FALSE;
    // A disabled button cannot be pressed from code either. The press is sent as a click command,
    // so it runs through OnCommand just like the user's.
    HWND control = Button(id);
    if (control && !::IsWindowEnabled(control))
        return FALSE;
    SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
    return TRUE;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle)
{
    m_bModal = false;
    m_pParentWnd = parent;
    // -1 asks for the default, a child sheet. Such a sheet has no buttons of its own, see
    // ShowsButtons, so its owner must apply the pages.
    if (style == DWORD(-1))
        style = kChildStyle;
    return CreateSheet(parent ? parent->m_hWnd : nullptr, style, exStyle);
}

BOOL CPropertySheet::CreateFromTemplate(UINT, CWnd* parent)
{
    // The owner is the top-level window above the parent, as a popup cannot be owned by a child
    // window. The template id is not used.
    HWND owner = parent ? ::GetAncestor(parent->m_hWnd, GA_ROOT) : nullptr;
    return CreateSheet(owner, kModalStyle, 0);
}

BOOL CPropertySheet::CreateSheet(HWND parent, DWORD style, DWORD exStyle)
{
    // At least one page is needed, since the start page and the size both come from the pages.
    if (m_hWnd || m_pages.empty())
        return FALSE;
    resources::DialogResource t{};
    // Created hidden, so that tabs, buttons and first page are in place before the window is shown
    // further down.
    t.style = style & ~WS_VISIBLE;
    t.exStyle = exStyle;
    // A provisional size; Layout replaces it with the real one during OnInitDialog.
    t.cx = 100;
    t.cy = 50;
    t.caption = m_title.GetString();
    if (!CreateAttached([&] { return ::CreateDialogIndirectParamW(nullptr, &t, parent, SheetDlgProc, 0); }))
        return FALSE;
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOWNA);
    return TRUE;
}

// The order matters: Layout needs the tabs and buttons to compute m_pageRect, and EnterPage needs
// m_pageRect to place the first page.
BOOL CPropertySheet::OnInitDialog()
{
    LPARAM font = LPARAM(SendMessage(WM_GETFONT));
    // The pages lie over the tabs' display area; the tabs paint around them.
    m_tab.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, RECT{0, 0, 10, 10}, this, AFX_IDC_TAB_CONTROL);
    // The tabs and buttons are made in code and not from a template, so each must be given the
    // dialog's font.
    m_tab.SendMessage(WM_SETFONT, WPARAM(font));
    for (size_t i = 0; i < m_pages.size(); ++i)
        m_tab.InsertItem(int(i), m_pages[i]->m_strCaption);
    if (ShowsButtons())
        CreateButtons();
    Layout();
    // A start page past the end becomes the last one: 7 with three pages gives 2. If that page and
    // those after it refuse, the search starts again from page 0.
    int start = std::min(int(m_psh.nStartPage), int(m_pages.size()) - 1);
    if (!EnterPage(start, 1) && start != 0)
        EnterPage(0, 1);
    // Applies the stored flags, which the first page may have set while it was being activated,
    // now that the buttons exist.
    if (IsWizard())
        SetWizardButtons(m_wizardButtons);
    FocusPage();
    return FALSE; // the page's first control has the focus
}

// A child sheet sits inside another window and leaves OK and Cancel to it.
bool CPropertySheet::ShowsButtons() const { return !(GetStyle() & WS_CHILD); }

void CPropertySheet::CreateButtons()
{
    LPARAM font = LPARAM(SendMessage(WM_GETFONT));
    RegisterButtonClass();
    // Size and position are placeholders until Layout runs. The id goes in the menu argument, as
    // is usual for child windows, and comes back in WM_COMMAND.
    auto make = [&](const ButtonSpec& b, DWORD kind) {
        HWND button = ::CreateWindowExW(0, WC_BUTTONW, b.text, WS_CHILD | WS_TABSTOP | kind, 0, 0, 10, 10, m_hWnd,
                                        reinterpret_cast<HMENU>(uintptr_t(b.id)), nullptr, nullptr);
        ::SendMessageW(button, WM_SETFONT, WPARAM(font), FALSE);
        return button;
    };
    if (IsWizard()) {
        // The default style draws the button as default, and DM_SETDEFID makes Enter press it; the
        // two must name the same button.
        for (const ButtonSpec& b : kWizardButtons)
            make(b, b.id == ID_WIZNEXT ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        SendMessage(DM_SETDEFID, ID_WIZNEXT);
    } else {
        for (const ButtonSpec& b : kSheetButtons)
            make(b, b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        ::EnableWindow(Button(ID_APPLY_NOW), FALSE);
        SendMessage(DM_SETDEFID, IDOK);
    }
    bool apply = !IsWizard() && !(m_psh.dwFlags & PSH_NOAPPLYNOW);
    // The list covers both kinds of sheet, though one set of buttons was made. Visibility is set
    // here because Layout gives room to shown buttons alone.
    for (int id : {IDOK, IDCANCEL, ID_WIZBACK, ID_WIZNEXT})
        ::ShowWindow(Button(id), SW_SHOWNA);
    ::ShowWindow(Button(ID_APPLY_NOW), apply ? SW_SHOWNA : SW_HIDE);
    ::ShowWindow(Button(IDHELP), (m_psh.dwFlags & PSH_HASHELP) ? SW_SHOWNA : SW_HIDE);
    ::ShowWindow(Button(ID_WIZFINISH), (m_psh.dwFlags & PSH_WIZARDHASFINISH) ? SW_SHOWNA : SW_HIDE);
}

// Tabs (or the bare page) at the margin, the largest page's size; the shown buttons right-aligned
// below; the window sized around them.
void CPropertySheet::Layout()
{
    // Distances are in dialog units, 4 to the average character width and 8 to its height. With
    // base units of 6 by 13 the margin is 11 pixels, the gap 6 and a button 75 by 23.
    SIZE units = GetDialogBaseUnitsOf(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    int margin = MulDiv(7, units.cx, 4), gap = MulDiv(4, units.cx, 4);
    SIZE button{MulDiv(50, units.cx, 4), MulDiv(14, units.cy, 8)};
    SIZE page{0, 0};
    // Measures the templates of all pages, also those without a window yet, so the sheet keeps its
    // size when the user moves between pages.
    for (CPropertyPage* p : m_pages) {
        SIZE s = GetDialogTemplateSize(resources::FindDialog(p->TemplateId()));
        page = SIZE{std::max(page.cx, s.cx), std::max(page.cy, s.cy)};
    }
    RECT content{margin, margin, margin + page.cx, margin + page.cy};
    m_pageRect = content;
    if (TabsShown()) {
        // AdjustRect with TRUE turns the wanted page area into the full size of the tab control.
        // That is moved to the margin, and FALSE then gives the inner area where the pages go.
        RECT tab{0, 0, page.cx, page.cy};
        m_tab.AdjustRect(TRUE, &tab);
        content = RECT{margin, margin, margin + RectWidth(tab), margin + RectHeight(tab)};
        m_pageRect = content;
        m_tab.AdjustRect(FALSE, &m_pageRect);
        ::SetWindowPos(m_tab, nullptr, content.left, content.top, RectWidth(content), RectHeight(content),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
        m_tab.ShowWindow(SW_HIDE);
    }
    // Pages without a window take the rectangle when EnterPage creates them.
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd)
            p->MoveWindow(m_pageRect);
    int width = content.right + margin, height = content.bottom + margin;
    if (ShowsButtons()) {
        std::vector<HWND> shown;
        for (int id : ButtonOrder(IsWizard()))
            if (Shown(Button(id)))
                shown.push_back(Button(id));
        // There is one gap less than buttons: three of 75 with gaps of 6 need 237 pixels. With
        // margins of 11 the window is then at least 259 wide, however small the pages are.
        int row = int(shown.size()) * (button.cx + gap) - gap;
        width = std::max(width, row + 2 * margin);
        int x = width - margin - row, y = content.bottom + margin;
        for (HWND b : shown) {
            ::SetWindowPos(b, nullptr, x, y, button.cx, button.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            x += button.cx + gap;
        }
        height = y + button.cy + margin;
    }
    // The sizes so far are for the client area, so the frame is added to get the window's outer
    // size.
    RECT frame = FrameThickness(GetStyle(), GetExStyle());
    RECT now;
    GetWindowRect(&now);
    int outerW = width + frame.left + frame.right, outerH = height + frame.top + frame.bottom;
    // A child sheet stays where its owner put it and just changes size.
    if (GetStyle() & WS_CHILD) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, outerW, outerH, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Keeps the centre the dialog manager chose.
    int cx = (now.left + now.right) / 2, cy = (now.top + now.bottom) / 2;
    ::SetWindowPos(m_hWnd, nullptr, std::max(0, cx - outerW / 2), std::max(0, cy - outerH / 2), outerW, outerH,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CPropertySheet::Notify(CPropertyPage* page, UINT code, LPARAM lParam)
{
    // A page that was never shown has no window and holds no user input. It is not asked, and the
    // 0 counts as agreement in Apply and LeaveActive.
    if (!page || !page->m_hWnd)
        return 0;
    PSHNOTIFY note{{m_hWnd, 0, code}, lParam};
    // Sent and not posted: the answer is needed at once, and the structure lives on this stack
    // frame.
    return ::SendMessageW(page->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
}

// The active page checks its controls here; 0 means it lets go. With no active page the answer is
// also 0.
bool CPropertySheet::LeaveActive() { return Notify(GetActivePage(), PSN_KILLACTIVE) == 0; }

// Shows the page, or, when it refuses (or names another), the one it names or the next in the
// direction of the move; false when no page could be shown.
bool CPropertySheet::EnterPage(int index, int step)
{
    // The number of tries is limited to the page count, so pages that name each other cannot keep
    // the loop running. Moving forward to page 1 of 4 when it answers -1 tries page 2, then 3, and
    // index 4 ends the loop with false.
    for (int tries = 0; GetPage(index) && tries < GetPageCount(); ++tries) {
        CPropertyPage* page = m_pages[size_t(index)];
        if (!page->m_hWnd && !page->CreatePage(m_hWnd, m_pageRect))
            return false;
        // Asked before the page is shown, so it can fill its controls unseen. During this call
        // m_active is still the old page.
        LRESULT answer = Notify(page, PSN_SETACTIVE);
        if (answer == 0) {
            CPropertyPage* old = GetActivePage();
            ::SetWindowPos(page->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            // The old page is hidden after the new one covers it, so the bare sheet does not show
            // in between.
            if (old && old != page)
                old->ShowWindow(SW_HIDE);
            m_active = index;
            m_tab.SetCurSel(index);
            return true;
        }
        // -1 means a plain refusal and anything else is a template id. An id that no page has is
        // treated as a refusal too.
        int named = answer == -1 ? -1 : IndexOfTemplate(answer);
        index = named >= 0 ? named : index + step;
    }
    return false;
}

bool CPropertySheet::ChangePage(int index, int step)
{
    // Asking for the active page succeeds without any notification; an index out of range fails.
    if (!GetPage(index) || index == m_active)
        return GetPage(index) != nullptr;
    HWND focus = ::GetFocus();
    // Noted before the move, as hiding the old page takes its window, and the focus in it, away.
    bool focusInPage = GetActivePage() && focus && ::IsChild(GetActivePage()->m_hWnd, focus);
    if (!LeaveActive())
        return false;
    if (!EnterPage(index, step)) {
        // The tab may already show the target, so the selection goes back to the page that is
        // still active.
        m_tab.SetCurSel(m_active);
        return false;
    }
    // If the user was on the tabs or a button, the focus stays there, which allows moving on with
    // the arrow keys.
    if (focusInPage || focus == m_hWnd || !focus)
        FocusPage();
    return true;
}

void CPropertySheet::FocusPage()
{
    CPropertyPage* page = GetActivePage();
    if (!page)
        return;
    // Starting from null gives the page's first tab stop. A page without one leaves the focus
    // alone.
    HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE);
    // WM_NEXTDLGCTL also updates the default button and selects an edit control's text, which
    // SetFocus alone would not.
    if (first)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
}

bool CPropertySheet::Apply(bool ok)
{
    // The active page must pass its checks before any page is told to store.
    if (!LeaveActive())
        return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        // Pages are asked in order and the first refusal stops the round, so pages before it have
        // already stored their values. The extra value tells the page whether this is OK (TRUE) or
        // Apply.
        LRESULT answer = Notify(m_pages[size_t(i)], PSN_APPLY, ok ? TRUE : FALSE);
        // Brings up the page that refused. EnterPage is used directly, because the active page has
        // already agreed to leave.
        if (answer == PSNRET_INVALID_NOCHANGEPAGE && i != m_active && EnterPage(i, 1))
            FocusPage();
        if (answer != PSNRET_NOERROR)
            return false;
    }
    // Reached when all pages have agreed, so nothing is left to apply.
    m_changed.clear();
    ::EnableWindow(Button(ID_APPLY_NOW), FALSE);
    return true;
}

void CPropertySheet::Cancel()
{
    // Just the active page can stop the cancel; after that each page with a window gets the reset.
    if (Notify(GetActivePage(), PSN_QUERYCANCEL) != 0)
        return;
    for (CPropertyPage* page : m_pages)
        Notify(page, PSN_RESET);
    EndDialog(IDCANCEL);
}

void CPropertySheet::WizardMove(UINT code, int step)
{
    // The page may stay (-1), go to the neighbour (0) or name a page. From page 2, Back with 0
    // goes to 1.
    LRESULT answer = Notify(GetActivePage(), code);
    if (answer == -1)
        return;
    int to = answer == 0 ? m_active + step : IndexOfTemplate(answer);
    // ChangePage asks the page to leave as well, so its controls are read and checked on Back as
    // on Next. Past either end there is no page and nothing happens.
    if (GetPage(to))
        ChangePage(to, step);
}

void CPropertySheet::Finish()
{
    // Finish sends neither PSN_KILLACTIVE nor PSN_APPLY, so the last page must read its controls
    // itself in OnWizardFinish.
    if (Notify(GetActivePage(), PSN_WIZFINISH) != 0)
        return;
    EndDialog(ID_WIZFINISH);
}

void CPropertySheet::Changed(HWND page, bool changed)
{
    // Keyed by window, so a page that reports a change several times counts once, and Apply stays
    // enabled until the last changed page is unmarked.
    if (changed)
        m_changed.insert(page);
    else
        m_changed.erase(page);
    ::EnableWindow(Button(ID_APPLY_NOW), m_changed.empty() ? FALSE : TRUE);
}

int CPropertySheet::IndexOfTemplate(LRESULT templateId) const
{
    // The first page with the id wins if two pages share a template.
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (LRESULT(m_pages[i]->TemplateId()) == templateId)
            return int(i);
    return -1;
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    // Stored even without a window, so flags set early are applied by OnInitDialog.
    m_wizardButtons = flags;
    if (!m_hWnd || !IsWizard())
        return;
    // Finish is wanted by the flags of this page, by a wizard that shows it on all pages, or
    // because a text was set for it.
    bool finish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) || (m_psh.dwFlags & PSH_WIZARDHASFINISH) ||
                  !m_finishText.IsEmpty();
    // Finish takes the place of Next, unless the wizard shows both. With the flags for Back and
    // Finish alone, Back is enabled, Next hidden, and Finish shown as the default.
    bool nextShown = !finish || (m_psh.dwFlags & PSH_WIZARDHASFINISH);
    ::EnableWindow(Button(ID_WIZBACK), (flags & PSWIZB_BACK) ? TRUE : FALSE);
    ::EnableWindow(Button(ID_WIZNEXT), (flags & PSWIZB_NEXT) ? TRUE : FALSE);
    ::ShowWindow(Button(ID_WIZNEXT), nextShown ? SW_SHOWNA : SW_HIDE);
    ::EnableWindow(Button(ID_WIZFINISH), (flags & PSWIZB_DISABLEDFINISH) ? FALSE : TRUE);
    ::ShowWindow(Button(ID_WIZFINISH), finish ? SW_SHOWNA : SW_HIDE);
    // Enter goes to Next if it is shown and enabled, otherwise to Finish.
    int defaultId = nextShown && (flags & PSWIZB_NEXT) ? ID_WIZNEXT : ID_WIZFINISH;
    SendMessage(DM_SETDEFID, WPARAM(defaultId));
    // Buttons have come or gone, so the right-aligned row must be placed again.
    Layout();
}

void CPropertySheet::SetFinishText(LPCWSTR text)
{
    // A text that is not empty also makes Finish appear in place of Next, which is why the button
    // states are worked out again below.
    m_finishText = text ? text : u"";
    if (!m_hWnd)
        return;
    ::SetWindowTextW(Button(ID_WIZFINISH), m_finishText);
    SetWizardButtons(m_wizardButtons);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg)
{
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Ctrl+Tab, Ctrl+Page Up and Ctrl+Page Down are caught before the dialog handling, which would
    // use Tab to move between controls. Shift with Ctrl+Tab goes back.
    if (msg->message == WM_KEYDOWN && ctrl && TabsShown() && GetPageCount() > 1 &&
        (msg->wParam == WPARAM(VK_TAB) || msg->wParam == WPARAM(VK_PRIOR) || msg->wParam == WPARAM(VK_NEXT))) {
        bool back = msg->wParam == WPARAM(VK_PRIOR) || (msg->wParam == WPARAM(VK_TAB) && GetKeyState(VK_SHIFT) < 0);
        int count = GetPageCount();
        // Wraps at both ends: with four pages, back from page 0 is (0 + 3) % 4 = 3, and forward
        // from 3 is 0.
        int to = (m_active + (back ? count - 1 : 1)) % count;
        ChangePage(to, back ? -1 : 1);
        // The key is used up even when the page refuses to leave.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    // In a wizard Enter can arrive as IDOK with no OK button, and it is swallowed. Returning TRUE
    // keeps the base class from ending the dialog on its own.
    case IDOK:
        if (!IsWizard() && Apply(true))
            EndDialog(IDOK);
        return TRUE;
    case IDCANCEL: Cancel(); return TRUE;
    case ID_APPLY_NOW: Apply(false); return TRUE;
    case IDHELP: Notify(GetActivePage(), PSN_HELP); return TRUE;
    case ID_WIZBACK: WizardMove(PSN_WIZBACK, -1); return TRUE;
    case ID_WIZNEXT: WizardMove(PSN_WIZNEXT, 1); return TRUE;
    case ID_WIZFINISH: Finish(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || header->hwndFrom != m_tab.m_hWnd)
        return CDialog::OnNotify(wParam, lParam, result);
    // Sent before the tab changes; TRUE as the result forbids it. The old page is asked to leave
    // here, so the next notification enters the new page without asking again.
    if (header->code == TCN_SELCHANGING) {
        *result = LeaveActive() ? FALSE : TRUE;
        return TRUE;
    }
    if (header->code == TCN_SELCHANGE) {
        // The tab control has already moved while m_active still holds the old page, so comparing
        // the two gives the direction. If no page can be shown, the tab is set back.
        int to = m_tab.GetCurSel();
        if (!EnterPage(to, to < m_active ? -1 : 1))
            m_tab.SetCurSel(m_active);
        *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CPropertySheet::SheetMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PSM_CHANGED: Changed(reinterpret_cast<HWND>(wParam), true); return TRUE;
    case PSM_UNCHANGED: Changed(reinterpret_cast<HWND>(wParam), false); return TRUE;
    case PSM_SETWIZBUTTONS: SetWizardButtons(DWORD(lParam)); return TRUE;
    case PSM_PRESSBUTTON: return PressButton(int(wParam));
    case PSM_SETCURSEL: return SetActivePage(int(wParam));
    // An unknown id becomes -1, which SetActivePage refuses with FALSE.
    case PSM_SETCURSELID: return SetActivePage(IndexOfTemplate(lParam));
    case PSM_GETTABCONTROL: return reinterpret_cast<LRESULT>(m_tab.m_hWnd);
    case PSM_GETCURRENTPAGEHWND: return reinterpret_cast<LRESULT>(GetActivePage() ? GetActivePage()->m_hWnd : nullptr);
    case PSM_APPLY: return Apply(false) ? TRUE : FALSE;
    case PSM_SETTITLEW: SetTitle(reinterpret_cast<LPCWSTR>(lParam), UINT(wParam)); return TRUE;
    case PSM_SETFINISHTEXTW: SetFinishText(reinterpret_cast<LPCWSTR>(lParam)); return TRUE;
    // For changes that can no longer be undone: Cancel is disabled and OK turns into Close.
    case PSM_CANCELTOCLOSE:
        ::EnableWindow(Button(IDCANCEL), FALSE);
        ::SetWindowTextW(Button(IDOK), u"Close");
        return TRUE;
    // Passes the query to the pages that have windows, in order, and stops at the first answer
    // that is not 0.
    case PSM_QUERYSIBLINGS:
        for (CPropertyPage* page : m_pages)
            if (page->m_hWnd)
                if (LRESULT answer = ::SendMessageW(page->m_hWnd, PSM_QUERYSIBLINGS, wParam, lParam))
                    return answer;
        return 0;
    case PSM_ISDIALOGMESSAGE: return ::IsDialogMessageW(m_hWnd, reinterpret_cast<MSG*>(lParam));
    default: return 0;
    }
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The sheet's own messages are taken out here by their range. DM_SETDEFID lies below it and
    // still reaches the dialog handling, which the default button depends on.
    if (message >= PSM_SETCURSEL && message <= PSM_SETFINISHTEXTW)
        return SheetMessage(message, wParam, lParam);
    return CDialog::WindowProc(message, wParam, lParam);
}

/*
 * Shows the sections as a vertical strip of icon buttons and turns clicks into section changes of
 * the main window. LoadButtons builds m_buttons from the stored order, RecalcLayout gives each its
 * rectangle, and painting and hit testing both read those rectangles. The selected, hot, pressed
 * and tip states are indices into m_buttons, with -1 for none. The mouse handlers move the hot and
 * pressed indices, and a completed click goes through ActivateButton to the main frame. WindowProc
 * wraps HandleMessage so that the tooltip sees each message after these states are up to date.
 */
#include "ui/navigation/CSectionsBar.h"

#include "core/paths/Profile.h"
#include "draw/CDC.h"
#include "featurepack/CContextMenuManager.h"
#include "featurepack/CFrameWndEx.h"
#include "featurepack/CMFCToolTipCtrl.h"
#include "framework/Accelerators.h"
#include "framework/MenuHandles.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/CSymbolicIcons.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CVLMemDC.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/SectionsOrder.h"
#include "ui/extensions/MainCommands.h"

#include <vector>

IMPLEMENT_DYNAMIC(CSectionsBar, CVLDockablePane)

namespace {

// A stored kind k is looked up as kKinds[k - 1], so the table's order is part of the stored
// format. The image field indexes kImageIcons: Calendar has image 1, which is the calendar icon.
// Colours are COLORREF values with blue in the high byte, so 0xE78649 is red 0x49, green 0x86,
// blue 0xE7.
struct ButtonKind {
    const char16_t* caption;
    int section;
    int image;
    COLORREF color;
};
// Kinds 1 .. 5 of the stored order.
constexpr ButtonKind kKinds[] = {
    {u"Calendar", section::kCalendar, 1, 0xE78649}, {u"Contacts", section::kContacts, 0, 0xE27AA4},
    {u"Notes", section::kNotes, 2, 0x6CDCB3},       {u"Tasks", section::kTasks, 3, 0x3775FF},
    {u"Folders", section::kFolders, 4, 0x65D1FA},
};
// The desktop's icon of each image index.
constexpr const char16_t* kImageIcons[] = {u"x-office-address-book", u"x-office-calendar", u"accessories-text-editor",
                                           u"checkbox-checked", u"folder"};

// Builds the key text with modifiers in a fixed order, such as "Ctrl+1" or "Ctrl+Shift+F5". An
// empty result tells GetToolTipText to try the next accelerator.
CString KeyName(const ACCEL& entry)
{
    CString name;
    if (entry.fVirt & FCONTROL)
        name += u"Ctrl+";
    if (entry.fVirt & FSHIFT)
        name += u"Shift+";
    if (entry.fVirt & FALT)
        name += u"Alt+";
    const WORD key = entry.key;
    // Virtual-key codes of digits and capital letters equal their character codes, so the cast is
    // enough. Function keys are counted from VK_F1: VK_F1 + 4 gives F5, and the range ends at F24.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name += char16_t(key);
    else if (key >= VK_F1 && key <= VK_F1 + 23)
        name.AppendFormat(u"F%d", key - VK_F1 + 1);
    else
        return CString(); // a key without a short name is left out of the tip
    return name;
}

} // namespace

CSectionsBar::CSectionsBar() = default;

CSectionsBar::~CSectionsBar()
{
    // The window must go while this is still a CSectionsBar; once the base destructor runs,
    // messages no longer reach this class's WindowProc, whose WM_DESTROY case takes down the
    // tooltip.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSectionsBar::Create(CFrameWndEx* frame, int width, BOOL visible)
{
    m_frame = frame;
    // One value serves as strip width and button height, which makes the buttons square; it is
    // kept at 1 or more.
    m_stripWidth = m_buttonHeight = std::max(width, 1);
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (visible)
        style |= WS_VISIBLE;
    if (!CVLDockablePane::Create(u"Sections", frame, CRect(0, 0, m_stripWidth, 300), FALSE, kControlId, style))
        return FALSE;
    m_shown = visible ? 1 : 0;
    LoadImages();
    // Only the list is filled here. The rectangles stay empty, and so HitTest finds nothing, until
    // RecalcLayout runs on a WM_SIZE or a rebuild.
    LoadButtons(TRUE, section::kNone);
    if (GetProfileInt(u"Common", u"SBT", 1) != 0) {
        m_toolTip = std::make_unique<CMFCToolTipCtrl>();
        // A tip that cannot be created is dropped and the strip works without it, so code that
        // uses m_toolTip has to allow for null.
        if (!m_toolTip->Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX))
            m_toolTip.reset();
    }
    return TRUE;
}

int CSectionsBar::GetSectionAt(int index) const
{
    const tagSectionButtonInfo* button = GetButton(index);
    return button ? button->section : 0;
}

// The pointer leads into m_buttons and is good only until the next LoadButtons. An index out of
// range, including -1, gives null.
const tagSectionButtonInfo* CSectionsBar::GetButton(int index) const
{
    return index >= 0 && index < GetButtonCount() ? &m_buttons[size_t(index)] : nullptr;
}

void CSectionsBar::OnSysColorChange()
{
    LoadImages();
    if (GetSafeHwnd())
        Invalidate();
}

// At 144 DPI the size is 45 * 144 / 96 = 67.5, which MulDiv rounds to 68.
void CSectionsBar::LoadImages()
{
    // The icons are drawn in the theme's colours at paint time; only their size follows the screen.
    m_imageSize = MulDiv(kBaseImageSize, int(GetDpiForSystem()), 96);
}

void CSectionsBar::LoadButtons(BOOL noLayout, int section)
{
    m_buttons.clear();
    const std::array<int, 5> kinds = ReadSectionsOrder();
    for (size_t position = 0; position < kinds.size(); ++position) {
        if (kinds[position] < 1 || kinds[position] > 5)
            continue; // the next button keeps the command of its own position
        const ButtonKind& kind = kKinds[size_t(kinds[position] - 1)];
        tagSectionButtonInfo button;
        // The command comes from the position in the stored order, not from the count of buttons
        // made. If the second entry is invalid, the third still gets kFoldersSection + 2 although
        // it becomes the second button.
        button.command = int(cmd::kFoldersSection + position);
        button.section = kind.section;
        button.image = kind.image;
        button.color = kind.color;
        button.caption = kind.caption;
        m_buttons.push_back(button);
    }
    // The old indices referred to the list just cleared, so none may survive the rebuild.
    m_selected = m_hot = m_pressed = -1;
    if (noLayout)
        return;
    // Layout comes before the selection because SelectSection invalidates the button's rectangle.
    RecalcLayout();
    SelectSection(section);
    if (GetSafeHwnd())
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Stacks the buttons from the top without gaps: with a height of 60, index 2 spans 120 to 180.
// Nothing is shrunk to fit, so buttons can run past the bottom of a low strip.
void CSectionsBar::RecalcLayout()
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    int top = client.top;
    for (tagSectionButtonInfo& button : m_buttons) {
        button.rect = CRect(client.left, top, client.right, top + m_buttonHeight);
        top += m_buttonHeight;
    }
}

// Only the mark changes here; unlike ActivateButton, this does not call the main frame, so the
// frame can use it to follow a section change without starting another. An unknown section clears
// the mark.
BOOL CSectionsBar::SelectSection(int section)
{
    const int index = FindButtonBySection(section);
    const int old = m_selected;
    m_selected = index;
    if (old != index) {
        InvalidateButton(old);
        InvalidateButton(index);
    }
    return index >= 0;
}

BOOL CSectionsBar::ActivateButton(int index)
{
    if (index < 0 || index >= GetButtonCount())
        return FALSE;
    if (index == m_selected)
        return TRUE;
    // The index is set before the frame is called, so if the frame selects the same section in
    // turn, SelectSection sees no change.
    m_selected = index;
    ++m_activating;
    if (IMainFrame* frame = GetMainFrame())
        frame->ActivateSection(m_buttons[size_t(index)].section, TRUE, nullptr);
    --m_activating;
    if (GetSafeHwnd())
        Invalidate();
    return TRUE;
}

void CSectionsBar::OnButtonActivated(int) {}

int CSectionsBar::FindButtonBySection(int section) const
{
    for (int i = 0; i < GetButtonCount(); ++i)
        if (m_buttons[size_t(i)].section == section)
            return i;
    return -1;
}

// PtInRect leaves out the right and bottom edges, so a point on the border of two buttons belongs
// to the lower one alone.
int CSectionsBar::HitTest(CPoint point) const
{
    for (int i = 0; i < GetButtonCount(); ++i)
        if (::PtInRect(&m_buttons[size_t(i)].rect, point))
            return i;
    return -1;
}

// Accepts -1, which lets callers pass an old or new index untested. UpdateWindow paints before
// returning, so the state members must already hold their new values when this is called.
void CSectionsBar::InvalidateButton(int index)
{
    const tagSectionButtonInfo* button = GetButton(index);
    if (!button || !GetSafeHwnd())
        return;
    ::InvalidateRect(m_hWnd, &button->rect, TRUE);
    ::UpdateWindow(m_hWnd);
}

CString CSectionsBar::GetToolTipText(int index) const
{
    const tagSectionButtonInfo* button = GetButton(index);
    if (!button)
        return CString();
    CString text = button->caption;
    if (m_frame && m_frame->m_hAccelTable) {
        // The first call, without a buffer, returns the number of entries; the second fills the
        // vector.
        std::vector<ACCEL> keys(size_t(CopyAcceleratorTableW(m_frame->m_hAccelTable, nullptr, 0)));
        CopyAcceleratorTableW(m_frame->m_hAccelTable, keys.data(), int(keys.size()));
        // The first accelerator for the command that has a printable name wins, giving for example
        // "Calendar (Ctrl+1)"; one without a name is passed over and the search goes on.
        for (const ACCEL& key : keys)
            if (key.cmd == button->command)
                if (const CString name = KeyName(key); !name.IsEmpty()) {
                    text += u" (" + name + u")";
                    break;
                }
    }
    return text;
}

LRESULT CSectionsBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The tip sees the pointer once the hot button (and so its tool) has followed it.
    const HWND window = m_hWnd;
    const LRESULT result = HandleMessage(message, wParam, lParam);
    // Handling the message may have destroyed the window or the tip, so both are tested only now,
    // the window through the handle saved beforehand.
    if (::IsWindow(window) && m_toolTip && CMFCToolTipCtrl::WatchesMessage(message) && m_toolTip->GetSafeHwnd()) {
        UpdateToolTip();
        m_toolTip->RelayOwnerMessage(window, message, wParam, lParam);
    }
    return result;
}

LRESULT CSectionsBar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep the sign: coordinates are negative left of or above the strip while
    // it has the capture, and a keyboard WM_CONTEXTMENU sends -1, -1. The point is in client
    // coordinates for mouse messages but in screen coordinates for WM_CONTEXTMENU.
    const CPoint point(int(short(LOWORD(lParam))), int(short(HIWORD(lParam))));
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE; // the paint fills every pixel
    case WM_SIZE:
        // A size with a zero side keeps the previous rectangles.
        if (LOWORD(lParam) && HIWORD(lParam))
            RecalcLayout();
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(point);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(point);
        return 0;
    case WM_RBUTTONDOWN:
        return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    case WM_CONTEXTMENU:
        OnContextMenu(point);
        return 0;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return 0;
    case WM_CANCELMODE:
        OnCancelMode();
        return 0;
    case WM_SETFOCUS:
        return 0;
    case WM_NOTIFY:
        if (m_toolTip && reinterpret_cast<NMHDR*>(lParam)->hwndFrom == m_toolTip->GetSafeHwnd())
            return OnToolTipNotify(lParam);
        break;
    // The tip is taken down while its owner window still exists; the base class then gets the
    // message as well.
    case WM_DESTROY:
        if (m_toolTip && m_toolTip->GetSafeHwnd())
            m_toolTip->DestroyWindow();
        m_toolTip.reset();
        break;
    default:
        break;
    }
    return CVLDockablePane::WindowProc(message, wParam, lParam);
}

void CSectionsBar::OnPaint()
{
    CPaintDC paint(m_hWnd);
    // Declared after the paint DC and so destroyed before it; keep this order, as the buffer works
    // on that DC.
    CVLMemDC buffer(&paint, this);
    CDC* dc = buffer.GetDrawDC();
    if (!dc)
        return;
    CRect client;
    GetClientRect(&client);
    // System colours are the defaults for when no visual manager is active; otherwise
    // GetSectionColors is handed the same variables to fill.
    COLORREF top = ::GetSysColor(COLOR_BTNFACE), bottom = top, normal = top, selected = ::GetSysColor(COLOR_HIGHLIGHT),
             hot = selected, pressed = selected;
    COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive()) {
        manager->GetSectionColors(top, bottom, normal, selected, hot, pressed);
        text = manager->m_clrBarText;
    }
    if (top == bottom)
        dc->FillSolidRect(&client, top);
    else
        FillGradientRect(dc->GetSafeHdc(), client, top, bottom);
    // The icon's glyph keeps a margin inside its image square, as the artwork of the strip did.
    const int glyph = m_imageSize * 2 / 3;
    // At 96 DPI the image square is 45 and the glyph 30.
    for (int i = 0; i < GetButtonCount(); ++i) {
        const tagSectionButtonInfo& button = m_buttons[size_t(i)];
        const CRect rect(button.rect);
        // Selection outranks hover, and a button that is neither gets no fill, so the strip's
        // background shows through. The pressed colour needs the button to be hot too, so it goes
        // when the pointer is dragged off.
        if (i == m_selected)
            dc->FillSolidRect(&rect, selected);
        else if (i == m_hot)
            dc->FillSolidRect(&rect, i == m_pressed ? pressed : hot);
        const int left = rect.left + (rect.Width() - m_imageSize) / 2;
        const int y = rect.top + (rect.Height() - m_imageSize) / 2;
        const CRect image(left, y, left + m_imageSize, y + m_imageSize);
        CSymbolicIcons::Instance().Draw(dc->GetSafeHdc(), kImageIcons[button.image], image, glyph, text);
    }
}

bool CSectionsBar::OwnsPoint(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return false;
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    // During a capture or with a popup on top, a point inside the client area may belong to
    // another window; only a point over this window, or over none, counts.
    const HWND over = ::WindowFromPoint(screen);
    return !over || over == m_hWnd;
}

void CSectionsBar::OnMouseMove(CPoint point)
{
    // The strip holds the pointer only while a button is held down: a hover that captured it would
    // swallow a click queued for the next window before the pointer's move there is seen.
    if (m_pressed < 0 && !OwnsPoint(point)) {
        OnMouseLeave();
        return;
    }
    int hot = HitTest(point);
    // While a button is held, no other can light up: with index 1 pressed and the pointer over 2,
    // hot becomes -1, and it returns to 1 when the pointer does.
    if (m_pressed >= 0 && hot != m_pressed)
        hot = -1;
    if (hot == m_hot)
        return;
    const int old = m_hot;
    m_hot = hot;
    // A leave request is good for one WM_MOUSELEAVE. It is made on going from no button to some
    // button, and since leaving sets hot back to -1, the next entry asks again.
    if (old < 0 && hot >= 0) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
    }
    InvalidateButton(hot);
    InvalidateButton(old);
}

void CSectionsBar::OnMouseLeave()
{
    if (m_pressed >= 0)
        return; // the held button keeps the pointer until it is let go
    const int old = m_hot;
    m_hot = -1;
    InvalidateButton(old);
}

void CSectionsBar::OnLButtonDown(CPoint point)
{
    m_hot = HitTest(point);
    // The capture makes sure the release arrives here even when it happens outside the strip.
    if (m_hot >= 0) {
        ::SetCapture(m_hWnd);
        m_pressed = m_hot;
        if (m_pressed != m_selected)
            InvalidateButton(m_pressed);
    }
}

void CSectionsBar::OnLButtonUp(CPoint point)
{
    const int pressed = m_pressed;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // A click counts only if pressed and released on the same button. A release elsewhere, or on
    // the selected button, just works out the hover again.
    if (pressed >= 0 && HitTest(point) == pressed && pressed != m_selected) {
        m_previous = m_selected;
        if (!ActivateButton(pressed)) {
            m_pressed = -1;
            return;
        }
        OnButtonActivated(pressed);
    } else {
        m_hot = OwnsPoint(point) ? HitTest(point) : -1;
    }
    m_pressed = -1;
    // After an activation the hot button is normally the selected one, and ActivateButton has
    // already invalidated the strip, so nothing more is repainted.
    if (m_hot != m_selected) {
        InvalidateButton(m_hot);
        InvalidateButton(pressed);
    }
}

// Drops a press under way without activating anything.
void CSectionsBar::OnCancelMode()
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    const int old = m_hot;
    m_hot = m_pressed = -1;
    InvalidateButton(old);
}

void CSectionsBar::OnContextMenu(CPoint screen)
{
    CPoint client = screen;
    if (screen.x == -1 && screen.y == -1) { // from the keyboard: below the last button
        CRect rect;
        GetClientRect(&rect);
        client = CPoint(rect.left + 1, rect.bottom - 1);
        screen = client;
        ::ClientToScreen(m_hWnd, &screen);
    } else {
        ::ScreenToClient(m_hWnd, &client);
    }
    CContextMenuManager* menus = CContextMenuManager::GetInstance();
    // The menu belongs to the empty part of the strip; over a button nothing opens.
    if (HitTest(client) >= 0 || !menus)
        return;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, cmd::kCustomizeSectionsPane, u"Customize &Sections Pane...");
    const UINT chosen = menus->TrackPopupMenu(menu, screen.x, screen.y, this);
    ::DestroyMenu(menu);
    // The strip or the main window may be gone once the menu is closed.
    if (chosen == cmd::kCustomizeSectionsPane && ::IsWindow(m_hWnd) && m_frame && ::IsWindow(m_frame->GetSafeHwnd()))
        OnCustomize();
}

// Uses m_frame untested; OnContextMenu checks it and its window before calling.
void CSectionsBar::OnCustomize()
{
    m_frame->SendMessage(WM_COMMAND, cmd::kCustomizeSectionsPane);
}

void CSectionsBar::UpdateToolTip()
{
    const int button = m_hot;
    // The tip is told only when the hot button changes, not on every mouse message. m_tipButton
    // also tells OnToolTipNotify whose text to supply.
    if (button == m_tipButton)
        return;
    m_tipButton = button;
    const CRect rect = button >= 0 ? CRect(m_buttons[size_t(button)].rect) : CRect();
    m_toolTip->FollowPart(this, button >= 0 ? &rect : nullptr);
}

LRESULT CSectionsBar::OnToolTipNotify(LPARAM lParam)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == TTN_GETDISPINFOW || header->code == TTN_NEEDTEXTW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        // The tip reads the text through the pointer after this handler returns, so the string is
        // held in a member; a local one would be gone by then.
        m_tipText = GetToolTipText(m_tipButton);
        m_toolTip->SetDescription(CString());
        info->szText[0] = 0;
        info->lpszText = const_cast<LPWSTR>(m_tipText.GetString());
        ::SetWindowPos(m_toolTip->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return 0;
}

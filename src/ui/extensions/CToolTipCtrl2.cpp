/*
 * Keeps a list of reminders sorted by time and draws it in a topmost pop-up, below a header with
 * the date and a line about the reminder state. The host supplies the reminders, the state and the
 * row colours. ShowReminders and Refresh fill the list and then call Layout, which measures,
 * places and shows the window; painting goes through Draw. Measure and Draw work out the same
 * spacing separately, so a change to one needs the same change in the other. Create has to come
 * first, as it makes the fonts and the window that Layout relies on.
 */
#include "ui/extensions/CToolTipCtrl2.h"

#include "core/dates/DateTimeTexts.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "draw/ImageLists.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/Icons.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemEvents.h"
#include "ui/common/PopupPlacement.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr char16_t kClassName[] = u"zt_tooltipctrl_32";
// The class style that keeps the screen under the window (kSaveBits); the platform repaints anyway.
constexpr UINT kSaveBits = 0x0800;
constexpr UINT kIconActive = 128;
constexpr UINT kIconInactive = 160;
constexpr UINT kIconDisconnected = 354;
// The measuring of the header and the second line: calculation only, as an edit control breaks lines.
constexpr UINT kMeasure = DT_CALCRECT | DT_NOPREFIX | DT_EDITCONTROL;

// The format must contain DT_CALCRECT: DrawTextW then draws nothing and fits the box to the text,
// so 800 by 600 is only the starting size. The caller's font is selected again afterwards, which
// lets Draw call this in the middle of its own work.
SIZE TextSize(HDC dc, HFONT font, const CString& text, UINT format)
{
    HGDIOBJ old = SelectObject(dc, font);
    RECT box{0, 0, 800, 600};
    DrawTextW(dc, text.GetString(), text.GetLength(), &box, format);
    SelectObject(dc, old);
    return SIZE{box.right - box.left, box.bottom - box.top};
}

int LineHeight(HDC dc, HFONT font)
{
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    return tm.tmHeight;
}


// The header's state icon at the size: the program's own icons (128 with a database open, 354
// without). The inactive state's id names the move cursor among the shared pictures, so that state
// shows the program's icon in grey.
HICON LoadHeaderIcon(UINT id, int size)
{
    // Loaded without LR_SHARED, so the icon belongs to the caller; Draw destroys it after each
    // painting.
    if (id != kIconInactive)
        return HICON(LoadImageW(nullptr, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
    CRasterImage picture;
    if (!LoadImageResource(kIconActive, picture))
        return nullptr;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            RgbaPixel p = picture.GetPixel(x, y);
            // Weighted brightness, halved and raised by 80: black becomes 80 and white 127 + 80 =
            // 207, so the result is a pale, low-contrast grey that always fits a byte. The alpha
            // is kept, and with it the icon's outline.
            const BYTE grey = BYTE((p.r * 30 + p.g * 59 + p.b * 11) / 100 / 2 + 80);
            picture.SetPixel(x, y, RgbaPixel{grey, grey, grey, p.a});
        }
    // Resampling is tried only when the size differs. If it fails there is no icon, and Draw
    // leaves its place empty without moving the date.
    if ((picture.GetWidth() != size || picture.GetHeight() != size) && !picture.Resample2(size, size))
        return nullptr;
    return CreateIconFromImage(picture);
}
} // namespace

BEGIN_MESSAGE_MAP(CToolTipCtrl2, CWnd)
    ON_WM_PAINT()
    ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChange)
END_MESSAGE_MAP()

CToolTipCtrl2::CToolTipCtrl2(IReminderPopupHost& host) : m_host(host) {}

CToolTipCtrl2::~CToolTipCtrl2()
{
    ClearEntries();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CToolTipCtrl2::PreCreateWindow(CREATESTRUCTW& cs)
{
    // The system keeps the screen under the pop-up, so hiding it repaints nothing.
    cs.lpszClass = RegisterWindowClassOnce(kClassName, ::DefWindowProcW, nullptr, 0, kSaveBits);
    return CWnd::PreCreateWindow(cs);
}

void CToolTipCtrl2::ReadMessageFont(LOGFONTW& font) const
{
    // The interface font (9 points) at the screen's DPI now, whatever DPI the stock object was made at.
    ::GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    // A negative lfHeight asks for the character height without the internal leading. At 96 DPI
    // this gives -12, at 144 DPI -18.
    font.lfHeight = -MulDiv(9, GetScreenDpiY(), 72);
}

void CToolTipCtrl2::CreateFonts(const LOGFONTW& font)
{
    // The old fonts are released first, because a settings change runs this again while both
    // objects still hold one.
    m_fontNormal.DeleteObject();
    m_fontBold.DeleteObject();
    m_fontNormal.CreateFontIndirect(&font);
    LOGFONTW bold = font;
    bold.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&bold);
}

BOOL CToolTipCtrl2::Create()
{
    // The fonts must exist before the first Layout, which measures with them. The window starts
    // hidden and without a size; Layout gives it both size and visibility.
    LOGFONTW font{};
    ReadMessageFont(font);
    CreateFonts(font);
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, u"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
}

// Measure and Draw both ask this, so that room for the rows is reserved under the same condition
// as they are drawn. The list itself may hold entries while this is false.
bool CToolTipCtrl2::ShowsEntries() const { return m_host.HasMainFrame() && m_host.AreRemindersOn(); }

CString CToolTipCtrl2::GetStateText() const
{
    // Switched-off reminders are reported before an empty list: with a main frame and reminders
    // off the text ends in "(disabled)" whatever the list holds. Otherwise only an empty list adds
    // a suffix, and the connection decides which one.
    CString text = u"Today's upcoming reminders:";
    if (m_host.HasMainFrame() && !m_host.AreRemindersOn())
        text += u" (disabled)";
    else if (m_entries.empty())
        text += m_host.IsConnected() ? u" (none)" : u" (not connected)";
    return text;
}

UINT CToolTipCtrl2::GetHeaderIconId() const
{
    // The connection is tested first, so a disconnected host gets its own icon even when reminders
    // are on.
    if (!m_host.IsConnected())
        return kIconDisconnected;
    return m_host.HasMainFrame() && m_host.AreRemindersOn() ? kIconActive : kIconInactive;
}

void CToolTipCtrl2::ShowReminders()
{
    // AddReminder does not look for duplicates, so filling the list again while it is showing
    // would list the reminders twice.
    if (GetSafeHwnd() && IsWindowVisible())
        return;
    // FALSE lets entries in while the window is still hidden and leaves the layout to the single
    // call at the end.
    for (const ReminderPopupItem& reminder : m_host.GetTodaysReminders())
        AddReminder(reminder, FALSE);
    Layout(FALSE);
}

void CToolTipCtrl2::AddReminder(const ReminderPopupItem& reminder, BOOL onlyWhenVisible)
{
    if (onlyWhenVisible && !(GetSafeHwnd() && IsWindowVisible()))
        return;
    try {
        // Whether the reminder is overdue is settled here, against the current time, and stays so
        // until the entry is added anew.
        Entry entry{reminder, reminder.time < COleDateTime::GetCurrentTime()};
        // Finds the first entry that is strictly later and inserts before it, so equal times keep
        // their order of arrival: with 9:00 and 10:00 in the list, another 9:00 goes between them.
        auto later = std::find_if(m_entries.begin(), m_entries.end(),
                                  [&](const Entry& e) { return reminder.time < e.item.time; });
        m_entries.insert(later, std::move(entry));
    } catch (const std::bad_alloc&) {
        return; // without memory the reminder is left out; the pop-up shows the others
    }
    if (onlyWhenVisible)
        Layout(TRUE);
}

void CToolTipCtrl2::RemoveReminder(const void* item)
{
    // Entries are matched by the item's address alone, and the first match is removed. An unknown
    // address leaves the list as it was.
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.item.item == item; });
    if (it != m_entries.end())
        m_entries.erase(it);
    // A reminder dismissed while the pop-up is hidden must not bring it up.
    if (GetSafeHwnd() && IsWindowVisible())
        Layout(TRUE);
}

void CToolTipCtrl2::Refresh()
{
    // The list is emptied first because AddReminder would otherwise add second copies. Layout
    // shows the window, so with a valid anchor this also brings up a hidden pop-up.
    ClearEntries();
    for (const ReminderPopupItem& reminder : m_host.GetTodaysReminders())
        AddReminder(reminder, FALSE);
    Layout(TRUE);
}

void CToolTipCtrl2::ClearEntries() { m_entries.clear(); }

void CToolTipCtrl2::Hide()
{
    if (GetSafeHwnd() && IsWindowVisible())
        ShowWindow(SW_HIDE);
    // Cleared even when the window was already hidden, so that the next ShowReminders starts from
    // an empty list.
    ClearEntries();
    TrimWorkingSet();
}

SIZE CToolTipCtrl2::Measure(HDC dc)
{
    const int icon = ScaleHeightToScreen(16), gap = ScaleHeightToScreen(2), separator = ScaleHeightToScreen(5), margin = ScaleHeightToScreen(3);
    // Kept in the member because Draw prints this same text; a new day therefore appears with the
    // next layout, not with a mere repaint.
    m_header = FormatLongDate(m_bHeaderDaySet ? m_headerDay : COleDateTime::GetCurrentTime());
    const SIZE header = TextSize(dc, m_fontBold, m_header, kMeasure);
    int width = icon + 2 * gap + 1 + header.cx;
    int height = std::max(icon, int(header.cy)) + separator + gap + 1;
    if (ShowsEntries() && !m_entries.empty()) {
        // Subjects are not measured: the header width plus one icon is taken one and a half times,
        // and Draw ends longer subjects with an ellipsis. With an icon of 16, a gap of 2 and a
        // date 123 wide, 144 + 16 = 160 becomes 240.
        width = MulDiv(width + icon, 150, 100);
        // Draw makes a row one text line plus gap plus 1 high and leaves 2 pixels before the next;
        // the last row needs no such space. Three rows with a line height of 14 and a gap of 2
        // take 19 * 3 - 2 = 55.
        height += (gap + LineHeight(dc, m_fontNormal) + 3) * int(m_entries.size()) - 2;
    }
    const SIZE state = TextSize(dc, m_fontNormal, GetStateText(), kMeasure);
    width = std::max(width, int(state.cx));
    height += state.cy + gap + 1;
    return SIZE{width + 2 * margin + 2, height + 2 * margin + 2};
}

void CToolTipCtrl2::Layout(BOOL repaint)
{
    // Without a living anchor window or a window of its own nothing is placed or shown.
    if (!m_hAnchor || !::IsWindow(m_hAnchor) || !GetSafeHwnd())
        return;
    // The window may have no size (and no surface) yet: a memory context measures alike.
    HDC dc = CreateCompatibleDC(nullptr);
    const SIZE size = Measure(dc);
    DeleteDC(dc);
    // Only the size counts at this point; the placement next to the anchor supplies the position.
    RECT rect{0, 0, size.cx, size.cy};
    // SWP_NOACTIVATE in the call below shows the pop-up without taking the activation from the
    // window the user is working in.
    PlacePopupNextToWindow(m_hAnchor, rect);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // When the new size and place equal the old ones, SetWindowPos alone need not cause a repaint,
    // so callers that changed a showing list ask for one.
    if (repaint)
        Invalidate();
}

void CToolTipCtrl2::OnPaint()
{
    CPaintDC dc(m_hWnd);
    CRect client;
    GetClientRect(&client);
    Draw(dc.GetSafeHdc(), client);
}

void CToolTipCtrl2::Draw(HDC dc, const RECT& rect)
{
    const int icon = ScaleHeightToScreen(16), gap = ScaleHeightToScreen(2), separator = ScaleHeightToScreen(5), margin = ScaleHeightToScreen(3);
    // Measure normally fills the header; this covers drawing before any layout has run.
    if (m_header.IsEmpty())
        m_header = FormatLongDate(m_bHeaderDaySet ? m_headerDay : COleDateTime::GetCurrentTime());
    FillSolid(dc, rect, GetSysColor(COLOR_INFOBK));
    FrameSolid(dc, rect, GetSysColor(COLOR_WINDOWFRAME));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    CRect content(rect);
    content.left += margin + 1;
    content.right -= margin + 1;
    content.top += margin + 2;
    content.bottom -= margin + 1;

    // The header: the state icon and today's date in bold, centred on one line.
    const SIZE header = TextSize(dc, m_fontBold, m_header, kMeasure);
    const int line = std::max(icon, int(header.cy));
    if (HICON picture = LoadHeaderIcon(GetHeaderIconId(), icon)) {
        DrawIconEx(dc, content.left, content.top + (line - icon) / 2, picture, icon, icon, 0, nullptr, DI_NORMAL);
        DestroyIcon(picture);
    }
    // The font found here is the one restored at the end; the later selection of the normal font
    // must not overwrite it.
    HGDIOBJ old = SelectObject(dc, m_fontBold);
    RECT text{content.left + icon + 2 * gap + 1, content.top, content.right, content.top + line};
    DrawTextW(dc, m_header.GetString(), m_header.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    int y = content.top + line + separator;
    FillSolid(dc, RECT{content.left, y, content.right, y + 1}, GetSysColor(COLOR_WINDOWFRAME));
    y += 1 + gap;

    SelectObject(dc, m_fontNormal);
    const CString state = GetStateText();
    const SIZE stateSize = TextSize(dc, m_fontNormal, state, kMeasure);
    text = RECT{content.left, y, content.right, y + stateSize.cy};
    DrawTextW(dc, state.GetString(), state.GetLength(), &text, DT_NOPREFIX | DT_EDITCONTROL);
    y += stateSize.cy + gap + 1;

    if (ShowsEntries()) {
        // The time column fits the widest compact time; the subject starts two blanks after it.
        const CString late = FormatTimeCompact(COleDateTime(2000, 1, 1, 23, 59, 0));
        const CString early = FormatTimeCompact(COleDateTime(2000, 1, 1, 0, 59, 0));
        // Both an hour late in the day and one just after midnight are measured, since the time
        // format decides which text is wider.
        SIZE a{}, b{}, blank{};
        GetTextExtentPoint32W(dc, late.GetString(), late.GetLength(), &a);
        GetTextExtentPoint32W(dc, early.GetString(), early.GetLength(), &b);
        GetTextExtentPoint32W(dc, u"  ", 2, &blank);
        const int timeWidth = std::max(a.cx, b.cx) + 4;
        const int rowHeight = LineHeight(dc, m_fontNormal) + gap + 1;
        for (const Entry& entry : m_entries) {
            const RECT row{content.left, y, content.right, y + rowHeight};
            COLORREF colour = GetSysColor(COLOR_INFOTEXT);
            ReminderRowColors colours;
            // The order matters: an overdue entry skips the lookups and keeps the plain
            // background, the category's colours come next, and the folder is asked only for kind
            // 3 when the category has none.
            const bool coloured = !entry.overdue && (m_host.GetCategoryColors(entry.item.category, colours) ||
                                                     (entry.item.kind == 3 &&
                                                      m_host.GetFolderColors(entry.item.folder, colours)));
            if (coloured) {
                FillSolid(dc, row, colours.fill);
                FrameSolid(dc, row, colours.frame);
                colour = colours.text;
            }
            SetTextColor(dc, entry.overdue ? kOverdueColor : colour);
            const CString time = FormatTimeCompact(entry.item.time);
            RECT cell{row.left, row.top, row.left + timeWidth, row.bottom};
            DrawTextW(dc, time.GetString(), time.GetLength(), &cell, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            cell = RECT{row.left + timeWidth + blank.cx + 1, row.top, row.right - 2, row.bottom};
            DrawTextW(dc, entry.item.subject.GetString(), entry.item.subject.GetLength(), &cell,
                      DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            y += rowHeight + 2;
        }
    }
    SelectObject(dc, old);
}

LRESULT CToolTipCtrl2::OnSettingChange(WPARAM wParam, LPARAM)
{
    // The default handling runs first for each settings change, including those ignored below.
    const LRESULT result = Default();
    if (wParam != SPI_SETNONCLIENTMETRICS || m_bFontsFixed)
        return result;
    LOGFONTW now{}, current{};
    ReadMessageFont(now);
    m_fontNormal.GetLogFont(&current);
    // The fonts are made again only if height, weight, slant or face name differ from the font in
    // use.
    if (now.lfHeight != current.lfHeight || now.lfWeight != current.lfWeight || now.lfItalic != current.lfItalic ||
        std::u16string_view(now.lfFaceName) != std::u16string_view(current.lfFaceName))
        CreateFonts(now);
    return result;
}

/*
 * Supplies the shared behaviour of the details dialogs: theme colours, the notes editor, anchored
 * resizing, preview fonts and link clicks. Colours depend on m_brush: UpdateBrush creates it only
 * under the theme, and the colour getters fall back to system colours while it is null, so fills
 * and text backgrounds agree. WM_SIZE goes to the subclass's OnDetailsSize, whose anchor table
 * ResizeDetails applies before laying the notes editor over its moved placeholder. The word-wrap
 * command travels from the notes editor to its parent dialog, which stores the setting.
 */
#include "ui/details/CDetailsBaseDlgBar.h"

#include "draw/WindowSurfaces.h"
#include "platform/window/WindowPaint.h"
#include "core/dates/DateTimeTexts.h"
#include "core/log/CLogMan.h"
#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "controls/RichEditControl.h"
#include "core/paths/Profile.h"
#include "draw/ColorContrast.h"
#include "draw/Gdi.h"
#include "featurepack/CFrameWndEx.h"
#include "draw/GdiText.h"
#include "items/CBaseObj.h"
#include "platform/window/RichEditFormat.h"
#include "platform/window/RichEditTypes.h"
#include "richtext/RtfHelpers.h"
#include "ui/common/FontSettings.h"
#include "ui/controls/CColorPicture.h"
#include "ui/controls/CEditRO.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/richedit/CRichEdit20Ctrl.h"
#include "ui/richedit/RichEditCommands.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CDetailsBaseDlgBar, CDialogBar)

namespace {

constexpr const char16_t* kPreviewSection = u"Preview";

// Folds "no manager" and "theme not active" into one null result, so callers test a single
// pointer.
const CVLMFCVisualManagerFlat* FlatManager()
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    return manager && manager->m_bFlatActive ? manager : nullptr;
}

} // namespace

BOOL CDetailsNotesEditor::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The command is passed to the dialog, whose WindowProc saves the setting, and is reported as
    // handled here so that the container does not process it as well.
    if (LOWORD(wParam) == cmd::kWordWrapSwitched) {
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessageW(parent, WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CRichEditContainer::OnCommand(wParam, lParam);
}

CDetailsBaseDlgBar::CDetailsBaseDlgBar()
{
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    RegisterButtonClass();
    RegisterRichEditClass();
}

CDetailsBaseDlgBar::~CDetailsBaseDlgBar()
{
    if (m_brush)
        ::DeleteObject(m_brush);
}

void CDetailsBaseDlgBar::SetLayout(int narrow)
{
    m_narrow = narrow;
    // Zero means no size yet: the next size given to ResizeDetails becomes both the minimum and
    // the base for later changes.
    m_laidOut = CSize(0, 0);
    m_minimum = CSize(0, 0);
}

void CDetailsBaseDlgBar::InitDetails()
{
    IMainFrame* main = GetMainFrame();
    CFrameWndEx* mainWnd = main ? main->GetFrameWnd() : nullptr;
    HWND top = m_hWnd ? ::GetAncestor(m_hWnd, GA_ROOT) : nullptr;
    // Compares the root window above this dialog with the main frame. Without a main frame or a
    // window the dialog counts as outside. The flag is worked out only here, so the dialog must
    // already sit under its final parent.
    m_outsideMain = !(mainWnd && top && mainWnd->GetSafeHwnd() == top);
    CreateNotesEditor();
}

void CDetailsBaseDlgBar::CreateNotesEditor()
{
    const CRect rect = GetControlRect(kNotesPlaceholderId);
    // After a failure m_notes has no window. The other methods check for that, so the dialog goes
    // on working without notes.
    if (!m_notes.Create(rect, this, kNotesEditorId)) {
        QLOG_ERROR(1, u"Details notes editor");
        return;
    }
    m_notes.SetReadOnly(TRUE);
    CRichEdit20Ctrl& edit = m_notes.m_richEdit;
    edit.SetReadOnly(TRUE);
    edit.ModifyFlags(0, CRichEdit20Ctrl::kUserMaySwitchWrap);
    // Wrapping is on when nothing is stored. The setting is read only at creation, so a switch
    // made in one dialog shows in dialogs created later, not in those already open.
    const bool wrap = GetProfileInt(kPreviewSection, u"REW", 1) != 0;
    edit.SetWordWrap(wrap);
    // Wrapped at the editor's width, the notes have nothing to scroll sideways: no horizontal bar.
    if (wrap)
        edit.ModifyStyle(WS_HSCROLL, 0, SWP_FRAMECHANGED);
    PlaceNotesEditor();
}

void CDetailsBaseDlgBar::OnSaveWordWrap()
{
    if (!m_notes.GetSafeHwnd())
        return;
    // The state is taken from the editor's flags, not from the message, so the editor must have
    // switched before its command arrives.
    const BOOL wraps = (m_notes.m_richEdit.GetFlags() & CRichEdit20Ctrl::kWordWrap) != 0;
    WriteProfileInt(kPreviewSection, u"REW", wraps ? 1 : 0);
}

BOOL CDetailsBaseDlgBar::IsThemed() const
{
    const CVLMFCVisualManagerFlat* manager = FlatManager();
    if (!manager)
        return FALSE;
    // Outside the main window both flags are needed: with m_bOEW set and m_bOEB clear the dialog
    // uses system colours, even though the theme is active.
    return m_outsideMain ? (manager->m_bOEW && manager->m_bOEB) : TRUE;
}

BOOL CDetailsBaseDlgBar::RecolorsNotes() const
{
    const CVLMFCVisualManagerFlat* manager = FlatManager();
    if (!manager || !manager->m_bODN)
        return FALSE;
    // In the main window m_bODN alone decides; outside it the dialog must be themed as well.
    return m_outsideMain ? IsThemed() : TRUE;
}

COLORREF CDetailsBaseDlgBar::PaneBackground() const
{
    // The brush is tested as well as the theme: until UpdateBrush has made one, controls are
    // filled with the system brush, and a themed colour here would not match it. The getters below
    // follow the same rule, so UpdateBrush comes before any colouring.
    const CVLMFCVisualManagerFlat* manager = IsThemed() && m_brush ? FlatManager() : nullptr;
    return manager ? manager->m_clrDetailsBackground : ::GetSysColor(COLOR_BTNFACE);
}

COLORREF CDetailsBaseDlgBar::FieldBackground() const
{
    const CVLMFCVisualManagerFlat* manager = IsThemed() && m_brush ? FlatManager() : nullptr;
    return manager ? manager->m_clrDetailsBackground : ::GetSysColor(COLOR_BTNFACE);
}

COLORREF CDetailsBaseDlgBar::FieldText() const
{
    const CVLMFCVisualManagerFlat* manager = IsThemed() && m_brush ? FlatManager() : nullptr;
    return manager ? manager->m_clrDetailsText : ::GetSysColor(COLOR_BTNTEXT);
}

COLORREF CDetailsBaseDlgBar::LabelText() const
{
    const CVLMFCVisualManagerFlat* manager = IsThemed() && m_brush ? FlatManager() : nullptr;
    return manager ? manager->m_clrDialogBarText : ::GetSysColor(COLOR_BTNTEXT);
}

// The theme's grey is chosen for a white or dark pane; on a custom colour it can sink into the
// background, so it is moved until it reads.
COLORREF CDetailsBaseDlgBar::CaptionText() const
{
    const CVLMFCVisualManagerFlat* manager = IsThemed() && m_brush ? FlatManager() : nullptr;
    const COLORREF grey = manager ? manager->m_clrDetailsGrayText : ::GetSysColor(COLOR_GRAYTEXT);
    return ReadableInk(grey, PaneBackground());
}

void CDetailsBaseDlgBar::UpdateBrush()
{
    if (m_brush) {
        ::DeleteObject(m_brush);
        // Cleared at once, because no new brush follows when the theme is off; a stale handle
        // would be used for painting and deleted again by the destructor.
        m_brush = nullptr;
    }
    if (const CVLMFCVisualManagerFlat* manager = IsThemed() ? FlatManager() : nullptr)
        m_brush = ::CreateSolidBrush(manager->m_clrDetailsBackground);
}

void CDetailsBaseDlgBar::ColorTextLine(CRichEdit20Ctrl& line, BOOL border)
{
    if (!line.GetSafeHwnd())
        return;
    const COLORREF background = FieldBackground();
    line.SetColors(FieldText(), background);
    // A zero wParam tells the rich edit control to take the colour in lParam, not the system's
    // window colour.
    line.SendMessage(EM_SETBKGNDCOLOR, 0, LPARAM(background));
    if (border)
        line.SetFlatBorder(IsThemed() && m_brush, background);
}

void CDetailsBaseDlgBar::ColorFields(std::initializer_list<UINT> ids)
{
    for (UINT id : ids)
        if (auto* field = dynamic_cast<CEditRO*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, int(id)))))
            field->SetColors(PaneBackground(), LabelText());
}

void CDetailsBaseDlgBar::ColorSeparators(std::initializer_list<UINT> ids)
{
    for (UINT id : ids)
        if (auto* line = dynamic_cast<CColorPicture*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, int(id))))) {
            // A line a shade off the pane, so it shows on the pane's own colour.
            const COLORREF pane = PaneBackground();
            // The temporary CEditRO has no window; it serves only to work out the shade that
            // SetColors returns for this pair of colours.
            line->SetColor(CEditRO().SetColors(pane, LabelText()));
        }
}

// Replaces the whole content: the old text is cleared first, so an item without notes leaves the
// editor empty. Rich text wins when both forms are given. Read-only mode is lifted for the load
// and restored afterwards, and the modified flag is reset because filling the editor is not an
// edit by the user.
void CDetailsBaseDlgBar::LoadNotes(const CStringA& rtf, const CString& plainText)
{
    if (!m_notes.GetSafeHwnd())
        return;
    CRichEdit20Ctrl& edit = m_notes.m_richEdit;
    CHARRANGE start{0, 0};
    edit.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
    edit.SetWindowText(u"");
    // Drawing stays off until the text and colours are both in place, so the steps between are not
    // seen. Each path from here must reach the matching call that turns it on again.
    edit.SendMessage(WM_SETREDRAW, FALSE, 0);
    edit.SetReadOnly(FALSE);
    if (!rtf.IsEmpty())
        edit.SetRtf(rtf.GetString(), FALSE);
    else if (!plainText.IsEmpty())
        edit.SetPlainText(plainText);
    edit.SendMessage(EM_SETMODIFY, FALSE, 0);
    // The system colours hold unless there is a theme brush.
    COLORREF background = ::GetSysColor(COLOR_BTNFACE);
    COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    if (RecolorsNotes() && m_brush) {
        background = FieldBackground();
        text = FieldText(); // text in the automatic colour follows the field's
    } else if (IsThemed() && m_brush) {
        background = PaneBackground();
        text = FieldText();
    }
    edit.SetReadOnly(TRUE);
    edit.SetColors(text, background);
    edit.SendMessage(EM_SETBKGNDCOLOR, 0, LPARAM(background));
    edit.SendMessage(WM_SETREDRAW, TRUE, 0);
    edit.UpdateCustomScrollBars();
    // Turning redraw on does not repaint what changed meanwhile, so the editor is invalidated
    // explicitly.
    edit.Invalidate();
}

CString CDetailsBaseDlgBar::FormatCaption(const CBaseObj& item)
{
    CString text;
    text.Format(u" Created: %s  \tModified: %s", FormatFileTimeDateTime(item.GetCreated()).GetString(),
                FormatFileTimeDateTime(item.GetModified()).GetString());
    return text;
}

void CDetailsBaseDlgBar::WriteCaption(const CBaseObj& item)
{
    // A template without the caption control is left as it is.
    if (HWND caption = ::GetDlgItem(m_hWnd, int(kCaptionId)))
        ::SetWindowTextW(caption, FormatCaption(item).GetString());
}

CString CDetailsBaseDlgBar::GetCaptionText() const { return GetControlText(kCaptionId); }

CString CDetailsBaseDlgBar::GetControlText(UINT id) const
{
    HWND control = m_hWnd ? ::GetDlgItem(m_hWnd, int(id)) : nullptr;
    if (!control)
        return CString();
    CWnd* wnd = CWnd::FromHandle(control);
    return wnd->GetWindowText();
}

CRect CDetailsBaseDlgBar::GetControlRect(UINT id) const
{
    CRect rect(0, 0, 0, 0);
    HWND control = m_hWnd ? ::GetDlgItem(m_hWnd, int(id)) : nullptr;
    if (!control)
        return rect;
    ::GetWindowRect(control, &rect);
    // With the client origin at screen (100, 50), a control at (110, 70)–(210, 90) becomes (10,
    // 20)–(110, 40). This works for the hidden placeholder too, since a hidden window keeps its
    // rectangle; a missing control gives an empty one.
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ::ScreenToClient(m_hWnd, &corners[0]);
    ::ScreenToClient(m_hWnd, &corners[1]);
    return CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

void CDetailsBaseDlgBar::MoveControl(UINT id, const CRect& rect)
{
    if (HWND control = ::GetDlgItem(m_hWnd, int(id)))
        ::SetWindowPos(control, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDetailsBaseDlgBar::ShowControl(UINT id, BOOL show)
{
    if (HWND control = ::GetDlgItem(m_hWnd, int(id)))
        ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void CDetailsBaseDlgBar::PlaceNotesEditor()
{
    if (!m_notes.GetSafeHwnd())
        return;
    // The placeholder is what the anchor tables move, so this has to run after each repositioning.
    const CRect rect = GetControlRect(kNotesPlaceholderId);
    ::SetWindowPos(m_notes.GetSafeHwnd(), nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Works with the change since the last layout, not with absolute positions. If the first size is
// 200 × 300, it only sets the base and returns false. A following 150 × 400 is raised to 200 ×
// 400, so dx = 0 and dy = 100; then 240 × 250 becomes 240 × 300, so dx = 40 and dy = -100.
bool CDetailsBaseDlgBar::ResizeDetails(int width, int height, const DetailsAnchor* anchors, int count)
{
    if (width == 0 && height == 0)
        return false;
    if (m_minimum.cx == 0 && m_minimum.cy == 0) {
        m_minimum = CSize(width, height);
        if (m_laidOut.cx == 0 && m_laidOut.cy == 0)
            m_laidOut = m_minimum;
    }
    width = std::max(width, int(m_minimum.cx));
    height = std::max(height, int(m_minimum.cy));
    const int dx = width - m_laidOut.cx;
    const int dy = height - m_laidOut.cy;
    const bool changed = dx != 0 || dy != 0;
    // Controls move only when the placeholder exists, but the new size is recorded below in either
    // case.
    if (changed && ::GetDlgItem(m_hWnd, int(kNotesPlaceholderId))) {
        std::vector<REPOSITIONCONTROL> batch;
        batch.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            batch.push_back(REPOSITIONCONTROL{1, intptr_t(anchors[i].id), anchors[i].anchors, anchors[i].swpFlags});
        RepositionControls(m_hWnd, dx, dy, batch.data(), int(batch.size()));
    }
    // The old size is kept for the redraw test, since m_laidOut has to be updated on each pass for
    // the next change to come out right.
    const int oldHeight = m_laidOut.cy;
    const int oldWidth = m_laidOut.cx;
    m_laidOut = CSize(width, height);
    PlaceNotesEditor();
    // The editor is repainted at once when it gets shorter or its width changes, which can rewrap
    // the text. Growing in height alone, such as 200 × 300 to 200 × 400, does not force this.
    if (changed && m_notes.GetSafeHwnd() && (height < oldHeight || width != oldWidth))
        ::RedrawWindow(m_notes.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return changed;
}

// A move between press and release cancels the click, so dragging a selection across a link does
// not open it. Returning 0 lets the rich edit control go on with the mouse message; a non-zero
// value stops it.
LRESULT CDetailsBaseDlgBar::OnLinkNotify(const ENLINK& link)
{
    switch (link.msg) {
    case WM_LBUTTONDOWN:
        m_linkPressed = true;
        return 0;
    case WM_MOUSEMOVE:
        m_linkPressed = false;
        return 0;
    case WM_LBUTTONUP:
        if (m_linkPressed) {
            // Cleared before the link opens, so one press opens it at most once.
            m_linkPressed = false;
            OnRichEditLinkNotify(m_hWnd, &link);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        return 1;
    default:
        return 0;
    }
}

int CDetailsBaseDlgBar::PreviewPoints()
{
    LOGFONTW font{};
    LoadLogFontSetting(font, kPreviewSection, u"Font", 8, FW_NORMAL);
    // The setting's lfHeight holds points here, not device units. The sign is dropped and small
    // values are raised: -10 gives 10 and 3 gives 5.
    return std::max(5, int(std::abs(font.lfHeight)));
}

CString CDetailsBaseDlgBar::PreviewFace()
{
    LOGFONTW font{};
    LoadLogFontSetting(font, kPreviewSection, u"Font", 8, FW_NORMAL);
    return CString(font.lfFaceName);
}

void CDetailsBaseDlgBar::SetLineFont(CRichEdit20Ctrl& line, BOOL title)
{
    if (!line.GetSafeHwnd())
        return;
    const int points = PreviewPoints();
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_CHARSET;
    // A title at 8 points becomes 12; at 9 points 13.5 rounds up to 14. TitleGrowth repeats this
    // rounding and must stay in step, or the room made for a title would not fit its font.
    const int size = title ? int(std::lround(points * 3.0 / 2.0)) : points;
    // Rich edit heights are in twips, 20 to a point, so 12 points is 240.
    format.yHeight = size * 20;
    format.dwEffects = title ? CFE_BOLD : 0;
    format.bCharSet = DEFAULT_CHARSET;
    const CString face = PreviewFace();
    // At most 31 characters are copied; the zeroed structure then supplies the terminator in the
    // 32-character array.
    for (int i = 0; i < face.GetLength() && i < 31; ++i)
        format.szFaceName[i] = face[i];
    line.SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

// Returns 0 when no device context is available. A font is created only for a positive point size;
// otherwise the dialog's font is measured.
int CDetailsBaseDlgBar::MeasureTextHeight(int points, BOOL bold) const
{
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return 0;
    HFONT font = nullptr;
    if (points > 0) {
        LOGFONTW description{};
        LoadLogFontSetting(description, kPreviewSection, u"Font", 8, FW_NORMAL);
        // A negative height asks GDI for the character height, without the internal leading.
        description.lfHeight = -FontPointsToHeight(dc, points, 6);
        description.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        font = ::CreateFontIndirectW(&description);
    }
    HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    // The previous object is selected back before the created font is deleted, because a font
    // still selected into a device context must not be deleted. The dialog's font is only borrowed
    // and stays.
    HGDIOBJ previous = ::SelectObject(dc, font ? font : dialogFont);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, u"Yy", 2, &extent);
    ::SelectObject(dc, previous);
    if (font)
        ::DeleteObject(font);
    ::ReleaseDC(m_hWnd, dc);
    return extent.cy;
}

int CDetailsBaseDlgBar::TitleGrowth() const
{
    const int points = int(std::lround(PreviewPoints() * 3.0 / 2.0));
    // With a title height of 20 pixels and a dialog font height of 13, the growth is 7. It is
    // negative when the dialog font is the taller one.
    return MeasureTextHeight(points, TRUE) - MeasureTextHeight(0, FALSE);
}

// The returned brush still belongs to this object or to the system; Windows does not delete it.
// The caption is matched by id before the message type is looked at, so it gets its grey text
// whichever message asks. For WM_CTLCOLOREDIT on other controls only the brush is supplied and the
// text colours stay as they were.
HBRUSH CDetailsBaseDlgBar::OnCtlColor(HDC dc, HWND control, UINT message)
{
    HBRUSH brush = m_brush ? m_brush : ::GetSysColorBrush(COLOR_BTNFACE);
    const int id = ::GetDlgCtrlID(control);
    if (id == int(kCaptionId)) {
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, CaptionText());
        ::SetBkColor(dc, PaneBackground());
        return brush;
    }
    if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN || message == WM_CTLCOLORDLG) {
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, LabelText());
        ::SetBkColor(dc, PaneBackground());
    }
    return brush;
}

LRESULT CDetailsBaseDlgBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        // The size goes to the subclass and not to the base class, as the layout is done wholly by
        // the anchor tables.
        OnDetailsSize(int(LOWORD(lParam)), int(HIWORD(lParam)));
        return 0;
    case WM_ERASEBKGND: {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        // The same choice of brush as in OnCtlColor, so controls blend into the dialog's
        // background.
        HBRUSH brush = m_brush ? m_brush : ::GetSysColorBrush(COLOR_BTNFACE);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
        return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message));
    case WM_SETFOCUS: {
        const LRESULT result = CDialogBar::WindowProc(message, wParam, lParam);
        // The dialog hands its focus to the notes, so the keyboard can scroll them straight away.
        if (m_notes.GetSafeHwnd())
            m_notes.m_richEdit.SetFocus();
        return result;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == cmd::kWordWrapSwitched) {
            OnSaveWordWrap();
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // An ENLINK begins with an NMHDR, so the pointer may be read as one only once the code has
        // been checked. The result is returned because the control acts on it.
        if (header && header->code == EN_LINK)
            return OnLinkNotify(*reinterpret_cast<const ENLINK*>(lParam));
        break;
    }
    default:
        break;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}

/*
 * Implements a text edit window class for one-line and multi-line fields: a window procedure turns
 * messages into operations on a text model, then paints the text, selection, caret and composition
 * string itself. The state of a window lives in one EditData, which the procedure fetches and
 * hands to the helpers. Edits change the model and then pass through Changed, which updates the
 * window's text, scrolls, repaints and notifies the parent; caret moves take the shorter path
 * through SelectionMoved. Line layout is not cached but computed from text, font and client width
 * when needed, so a vector of lines is stale once one of these changes.
 */
#include "controls/EditControl.h"

#include "controls/CEditText.h"
#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "controls/ComboBoxControl.h"
#include "controls/ControlStyles.h"
#include "controls/Themes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "draw/GdiText.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/DataObject.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <string_view>
#include <cstring>
#include <string>
#include <vector>

namespace {
// A half-open range [start, end) of UTF-16 units in the model's text: "ab\r\ncd" gives {0,2} and
// {4,6}. After a line break the next start lies beyond this end; after a soft wrap the two are
// equal. LineOf and HitTest tell the cases apart by that difference.
struct Line {
    int start;
    int end; // without the line break
};

// The model owns text, caret, selection, undo and limit; the other fields are view and input state
// that must be kept in step with it by the handlers.
struct EditData {
    CEditText model;
    // Null stands for DEFAULT_GUI_FONT, in measuring and in painting alike. The handle stays the
    // property of whoever sent WM_SETFONT and is not deleted here.
    HFONT font = nullptr;
    int leftMargin = -1, rightMargin = -1; // -1: from the DPI
    std::u16string cue;
    bool cueWhenFocused = false;
    // Set by Changed for user edits and EM_REPLACESEL, cleared by WM_SETTEXT, and settable either
    // way through EM_SETMODIFY.
    bool modified = false;
    // True once WM_CREATE has stored the initial text; before that SetText sends no notifications.
    bool created = false;
    // True while a mouse drag extends the selection; losing the capture ends it as releasing the
    // button does.
    bool selecting = false;
    char16_t pendingHigh = 0; // a typed high surrogate waiting for its low half
    int firstLine = 0;        // multi-line: the top visible line
    int scrollX = 0;          // single-line: pixels scrolled to the left
    // Text the input method is still composing. It is painted at the caret but is not in the
    // model, so layout, length and undo do not count it.
    std::u16string preedit;
};

bool IsMultiLine(HWND hwnd) { return (ControlStyle(hwnd) & ES_MULTILINE) != 0; }

// A multi-line edit that takes Return still leaves Tab (without Ctrl) and Escape to its dialog, so the
// focus moves on and the dialog closes from the keyboard as from any other field. lParam of
// WM_GETDLGCODE: the message the dialog asks about, or 0.
bool LeavesKeyToDialog(LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    // With no message to judge, or one that is not a key press, the edit keeps its claim on the
    // keys.
    if (!msg || msg->message != WM_KEYDOWN)
        return false;
    if (msg->wParam == WPARAM(VK_ESCAPE))
        return true;
    // The high bit of GetKeyState means the key is down, so Ctrl+Tab stays with the edit while
    // plain Tab and Shift+Tab go to the dialog.
    return msg->wParam == WPARAM(VK_TAB) && !(GetKeyState(VK_CONTROL) & 0x8000);
}
bool IsReadOnly(HWND hwnd) { return (ControlStyle(hwnd) & ES_READONLY) != 0; }

// A margin of 0 is a real setting, so the test is for negative values; the default is scaled at
// the time of use.
int LeftMargin(const EditData* d) { return d->leftMargin >= 0 ? d->leftMargin : ScaleHeightToScreen(3); }
int RightMargin(const EditData* d) { return d->rightMargin >= 0 ? d->rightMargin : ScaleHeightToScreen(3); }

// A context measuring with the control's font.
class CMeasure {
public:
    // Needs no window: a memory DC is enough to measure text. It selects the same font as Paint,
    // and the two must agree or the caret and hit testing drift away from the drawn characters.
    CMeasure(const EditData* d) : m_dc(CreateCompatibleDC(nullptr))
    {
        m_old = SelectObject(m_dc, d->font ? static_cast<HGDIOBJ>(d->font) : GetStockObject(DEFAULT_GUI_FONT));
    }
    ~CMeasure()
    {
        // The previous font goes back first, because a GDI font should not be left selected in a
        // DC when its owner deletes it.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    // A copy would delete the same DC twice.
    CMeasure(const CMeasure&) = delete;
    CMeasure& operator=(const CMeasure&) = delete;
    // Pixel width of the units [from, to), 0 for an empty or reversed range. The bounds are not
    // checked against the text, so callers must pass positions inside it.
    int Width(const std::u16string& text, int from, int to) const
    {
        if (to <= from)
            return 0;
        SIZE size{};
        GetTextExtentPoint32W(m_dc, text.data() + from, to - from, &size);
        return size.cx;
    }
    int LineHeight() const
    {
        TEXTMETRICW tm{};
        GetTextMetricsW(m_dc, &tm);
        return tm.tmHeight;
    }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// The client area less the margins. In a very narrow window the width can come out negative, which
// is why Layout raises it to at least 1.
RECT TextArea(HWND hwnd, const EditData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    client.left += LeftMargin(d);
    client.right -= RightMargin(d);
    if (IsMultiLine(hwnd)) {
        client.top += ScaleHeightToScreen(1);
    }
    return client;
}

// Returns at least one line, even for empty text, and callers index the result relying on that. A
// trailing break yields an empty last line: "a\n" gives {0,1} and {2,2}, so the caret has a line
// to stand on after Return.
std::vector<Line> Layout(HWND hwnd, const EditData* d, const CMeasure& m)
{
    const std::u16string& t = d->model.Text();
    std::vector<Line> lines;
    if (!IsMultiLine(hwnd)) {
        lines.push_back({0, int(t.size())});
        return lines;
    }
    // With ES_AUTOHSCROLL a paragraph stays one line however long it is.
    bool wrap = !(ControlStyle(hwnd) & ES_AUTOHSCROLL);
    RECT area = TextArea(hwnd, d);
    int width = std::max(1, int(RectWidth(area)));
    int start = 0, n = int(t.size());
    while (true) {
        int end = start;
        while (end < n && t[size_t(end)] != u'\r' && t[size_t(end)] != u'\n')
            ++end;
        // Wrap the paragraph [start, end) at blanks, or anywhere when a word is wider than the field.
        int lineStart = start;
        // Cuts lines off the front of the paragraph while the remainder is too wide; the part that
        // finally fits is added after the loop.
        while (wrap && lineStart < end && m.Width(t, lineStart, end) > width) {
            int fit = lineStart;
            // Grows the line by the model's boundaries rather than by single units, so a wrap does
            // not split what the model treats as one character.
            int p = d->model.NextBoundary(lineStart);
            while (p <= end && m.Width(t, lineStart, p) <= width) {
                fit = p;
                if (p == end)
                    break;
                p = d->model.NextBoundary(p);
            }
            // Not even one character fits. Taking it anyway moves lineStart forward, without which
            // the loop would not end.
            if (fit == lineStart)
                fit = d->model.NextBoundary(lineStart);
            // Looks back for the last blank and leaves it at the end of the upper line. For "ab
            // cd" with room for four characters, fit is 4, the blank is found at b = 3, and the
            // lines become {0,3} and {3,5}. With no blank the word is cut at fit.
            int breakAt = fit;
            for (int b = fit; b > lineStart; --b)
                if (t[size_t(b - 1)] == u' ') {
                    breakAt = b;
                    break;
                }
            lines.push_back({lineStart, breakAt});
            lineStart = breakAt;
        }
        lines.push_back({lineStart, end});
        if (end >= n)
            break;
        // "\r\n" counts as one break of two units; a lone '\r' or '\n' is a break of one.
        start = end + ((t[size_t(end)] == u'\r' && end + 1 < n && t[size_t(end + 1)] == u'\n') ? 2 : 1);
        if (start > n)
            break;
    }
    return lines;
}

int LineOf(const std::vector<Line>& lines, int position)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        bool last = i + 1 == lines.size();
        if (position < lines[i].end || (position == lines[i].end && (last || lines[i + 1].start > position)))
            return int(i);
        if (!last && position < lines[i + 1].start)
            return int(i);
    }
    return int(lines.size()) - 1;
}

// Counts whole lines that fit, at least 1, so paging moves the caret even in a field lower than
// one line.
int VisibleLines(HWND hwnd, const EditData* d, const CMeasure& m)
{
    RECT area = TextArea(hwnd, d);
    return std::max(1, int(RectHeight(area)) / std::max(1, m.LineHeight()));
}

// Client y of a line. A single line is centred vertically; lines scrolled off the top of a
// multi-line field get values above the text area.
int LineTop(HWND hwnd, const EditData* d, const CMeasure& m, int line)
{
    RECT area = TextArea(hwnd, d);
    if (!IsMultiLine(hwnd))
        return area.top + (RectHeight(area) - m.LineHeight()) / 2;
    return area.top + (line - d->firstLine) * m.LineHeight();
}

int LineX(HWND hwnd, const EditData* d, const CMeasure& m, const Line& line)
{
    RECT area = TextArea(hwnd, d);
    int width = m.Width(d->model.Text(), line.start, line.end);
    DWORD style = ControlStyle(hwnd);
    int x = area.left;
    if (style & ES_RIGHT)
        x = area.right - width;
    else if (style & ES_CENTER)
        x = area.left + (RectWidth(area) - width) / 2;
    return x - (IsMultiLine(hwnd) ? 0 : d->scrollX);
}

// The text position nearest to the point.
int HitTest(HWND hwnd, const EditData* d, POINT p)
{
    CMeasure m(d);
    std::vector<Line> lines = Layout(hwnd, d, m);
    int line = 0;
    if (IsMultiLine(hwnd)) {
        RECT area = TextArea(hwnd, d);
        // During a drag the point may lie outside the window; the result is then a line above or
        // below the view, clamped to the text, and the ScrollToCaret that follows brings it into
        // view.
        line = d->firstLine + (p.y - area.top) / std::max(1, m.LineHeight());
        line = std::clamp(line, 0, int(lines.size()) - 1);
    }
    const Line& l = lines[size_t(line)];
    // The end of a wrapped line is the next line's start: a point on this line stops before it.
    bool wrapped = line + 1 < int(lines.size()) && lines[size_t(line) + 1].start == l.end;
    int last = wrapped ? std::max(l.start, d->model.PreviousBoundary(l.end)) : l.end;
    int x0 = LineX(hwnd, d, m, l);
    // Compares the point with the x of the boundaries in the line. A tie keeps the earlier
    // position: with boundaries at x 0 and 8, a point at 4 gives the first and a point at 5 the
    // second.
    int best = l.start, bestDistance = std::abs(p.x - x0);
    for (int pos = d->model.NextBoundary(l.start); pos <= last && pos > l.start; pos = d->model.NextBoundary(pos)) {
        int distance = std::abs(p.x - (x0 + m.Width(d->model.Text(), l.start, pos)));
        if (distance < bestDistance) {
            best = pos;
            bestDistance = distance;
        }
        // Stops at the line's end before asking the model for a boundary beyond it.
        if (pos == last)
            break;
    }
    return best;
}

// Scrolls so the caret is in view; true when the view moved.
bool ScrollToCaret(HWND hwnd, EditData* d)
{
    CMeasure m(d);
    std::vector<Line> lines = Layout(hwnd, d, m);
    int caretLine = LineOf(lines, d->model.Caret());
    if (IsMultiLine(hwnd)) {
        int visible = VisibleLines(hwnd, d, m), before = d->firstLine;
        if (caretLine < d->firstLine)
            d->firstLine = caretLine;
        else if (caretLine >= d->firstLine + visible)
            d->firstLine = caretLine - visible + 1;
        // Deleting text can leave the old top line past the end, and Paint would then start beyond
        // the last line.
        d->firstLine = std::clamp(d->firstLine, 0, std::max(0, int(lines.size()) - 1));
        return d->firstLine != before;
    }
    RECT area = TextArea(hwnd, d);
    int caretX = m.Width(d->model.Text(), 0, d->model.Caret());
    int before = d->scrollX;
    // Scrolls a third of the width further than needed, so that typing on does not scroll at the
    // next character. With a width of 90 and the caret at 100, scrollX goes from 0 to 40 and the
    // caret stands at 60.
    if (caretX - d->scrollX > RectWidth(area))
        d->scrollX = caretX - RectWidth(area) + RectWidth(area) / 3;
    else if (caretX < d->scrollX)
        d->scrollX = std::max(0, caretX - RectWidth(area) / 3);
    return d->scrollX != before;
}

// Calls DefWindowProcW directly, which stores the text that WM_GETTEXT later returns. Sending
// WM_SETTEXT to the window instead would run SetText and reset the modified flag and the scroll
// position.
void SyncWindowText(HWND hwnd, const EditData* d)
{
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(d->model.Text().c_str()));
}

// After a change of the text: the window's own copy, the view, the notifications.
void Changed(HWND hwnd, EditData* d, bool byUser)
{
    // The copy comes first and the notifications last, so a parent that reads the window's text
    // while handling EN_CHANGE gets the new text.
    SyncWindowText(hwnd, d);
    if (byUser)
        d->modified = true;
    bool scrolled = ScrollToCaret(hwnd, d);
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyCommand(hwnd, EN_UPDATE);
    NotifyCommand(hwnd, EN_CHANGE);
    if (scrolled && IsMultiLine(hwnd))
        NotifyCommand(hwnd, EN_VSCROLL);
}

// For caret and selection changes that leave the text alone. It repaints even when nothing
// scrolled, since caret and selection are drawn by Paint.
void SelectionMoved(HWND hwnd, EditData* d)
{
    bool scrolled = ScrollToCaret(hwnd, d);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (scrolled && IsMultiLine(hwnd))
        NotifyCommand(hwnd, EN_VSCROLL);
}

// Inserts typed or pasted text where the selection is; EN_MAXTEXT when the limit cut it.
void Insert(HWND hwnd, EditData* d, const std::u16string& text)
{
    // The text itself is compared because a limit can cut the insertion and still let part of it
    // in; EN_CHANGE and EN_MAXTEXT may then both go out.
    std::u16string before = d->model.Text();
    bool whole = d->model.ReplaceSelection(text);
    if (d->model.Text() != before)
        Changed(hwnd, d, true);
    if (!whole)
        NotifyCommand(hwnd, EN_MAXTEXT);
}

// Returns false for an empty selection, a password field or a clipboard failure. The cut paths
// delete the selection on true, so text that was not copied is not lost.
bool Copy(HWND hwnd, const EditData* d)
{
    if (!d->model.HasSelection() || (ControlStyle(hwnd) & ES_PASSWORD))
        return false;
    return PutClipboardText(hwnd, d->model.Selected());
}

void Paste(HWND hwnd, EditData* d)
{
    if (IsReadOnly(hwnd))
        return;
    std::u16string text = ClipboardText(hwnd);
    if (!IsMultiLine(hwnd)) {
        // A one-line field takes the first line.
        size_t end = text.find_first_of(u"\r\n");
        if (end != std::u16string::npos)
            text.resize(end);
    }
    // Inserting an empty string would erase the selection. That matters for a one-line field when
    // the clipboard text begins with a line break.
    if (!text.empty())
        Insert(hwnd, d, text);
}

void Clear(HWND hwnd, EditData* d)
{
    if (IsReadOnly(hwnd) || !d->model.HasSelection())
        return;
    d->model.ReplaceSelection(u"");
    Changed(hwnd, d, true);
}

// An undo counts as a change by the user: it sets the modified flag and sends EN_CHANGE like
// typing.
bool Undo(HWND hwnd, EditData* d)
{
    if (IsReadOnly(hwnd) || !d->model.Undo())
        return false;
    Changed(hwnd, d, true);
    return true;
}

void TypeCharacter(HWND hwnd, EditData* d, char16_t c)
{
    if (IsReadOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    // WM_CHAR brings one UTF-16 unit at a time, so a character beyond U+FFFF comes in two
    // messages: U+1F600 as 0xD83D, then 0xDE00. The first half waits here, and the pair enters the
    // model as one insertion.
    if (c >= 0xD800 && c <= 0xDBFF) {
        d->pendingHigh = c;
        return;
    }
    std::u16string text;
    if (c >= 0xDC00 && c <= 0xDFFF) {
        // A low half with nothing waiting is dropped, since alone it is not a character.
        if (!d->pendingHigh)
            return;
        text = {d->pendingHigh, c};
    } else {
        text = {c};
    }
    // Cleared for an ordinary character too, so a stale high half cannot join a later low half.
    d->pendingHigh = 0;
    if ((ControlStyle(hwnd) & ES_NUMBER) && !(c >= u'0' && c <= u'9')) {
        MessageBeep(0);
        return;
    }
    if (ControlStyle(hwnd) & ES_UPPERCASE)
        text = std::u16string(1, char16_t(std::towupper(wint_t(c))));
    else if (ControlStyle(hwnd) & ES_LOWERCASE)
        text = std::u16string(1, char16_t(std::towlower(wint_t(c))));
    Insert(hwnd, d, text);
}

// Ctrl with a letter arrives as the letter's place in the alphabet, so Ctrl+A is 1 and Ctrl+Z is
// 26 (0x1A). Backspace and Return are handled here as characters, while Delete and the caret keys
// come through OnKeyDown.
LRESULT OnChar(HWND hwnd, EditData* d, WPARAM wParam)
{
    char16_t c = char16_t(wParam);
    switch (c) {
    case 0x01: d->model.Select(0, -1); SelectionMoved(hwnd, d); return 0;              // Ctrl+A
    case 0x03: Copy(hwnd, d); return 0;                                                 // Ctrl+C
    case 0x16: Paste(hwnd, d); return 0;                                                // Ctrl+V
    case 0x18: if (!IsReadOnly(hwnd) && Copy(hwnd, d)) Clear(hwnd, d); return 0;        // Ctrl+X
    case 0x1A: Undo(hwnd, d); return 0;                                                 // Ctrl+Z
    case 0x08:
        if (!IsReadOnly(hwnd) && d->model.DeleteBackward())
            Changed(hwnd, d, true);
        return 0;
    case u'\r':
        if (IsMultiLine(hwnd) && !IsReadOnly(hwnd))
            Insert(hwnd, d, u"\r\n");
        return 0;
    default:
        // Control codes with no case above are dropped; Tab is text in a multi-line field and
        // ignored in a one-line one.
        if (c >= 0x20 || c == u'\t')
            if (c != u'\t' || IsMultiLine(hwnd))
                TypeCharacter(hwnd, d, c);
        return 0;
    }
}

// Returns the position on the target line nearest to the caret's present x, without moving the
// caret. Steps past either end stop at the first or last line.
int VerticalMove(HWND hwnd, EditData* d, int lines)
{
    CMeasure m(d);
    std::vector<Line> layout = Layout(hwnd, d, m);
    int from = LineOf(layout, d->model.Caret());
    int to = std::clamp(from + lines, 0, int(layout.size()) - 1);
    const Line& fromLine = layout[size_t(from)];
    int x = LineX(hwnd, d, m, fromLine) + m.Width(d->model.Text(), fromLine.start, d->model.Caret());
    // This y is a whole number of line heights from the top of the text area, so HitTest's
    // division gives back line `to`, even when that line is out of view.
    POINT p{x, LineTop(hwnd, d, m, to)};
    return HitTest(hwnd, d, p);
}

// Start or end of the line as displayed, which in wrapped text is a piece of the paragraph.
int LineEdge(HWND hwnd, EditData* d, bool end)
{
    CMeasure m(d);
    std::vector<Line> layout = Layout(hwnd, d, m);
    const Line& l = layout[size_t(LineOf(layout, d->model.Caret()))];
    return end ? l.end : l.start;
}

// The combo box whose edit this is, or null: the edit of an editable combo box hands it the keys
// that open its list and step through it.
HWND OwningComboBox(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    char16_t name[32] = {};
    if (!parent || !GetClassNameW(parent, name, 32) || std::u16string_view(name) != WC_COMBOBOXW)
        return nullptr;
    // GetComboBoxInfo requires the size field to be filled in before the call.
    COMBOBOXINFO info{sizeof(info)};
    return GetComboBoxInfo(parent, &info) && info.hwndItem == hwnd ? parent : nullptr;
}

// With Alt held the arrows arrive as WM_SYSKEYDOWN. F4 counts without Alt alone, so Alt+F4 goes on
// to the default handling.
bool IsComboListKey(UINT message, WPARAM key)
{
    if (message == WM_SYSKEYDOWN)
        return key == VK_DOWN || key == VK_UP;
    return key == VK_F4 || key == VK_DOWN || key == VK_UP;
}

// Movement keys compute a target and fall out of the switch to one shared MoveCaret; editing keys
// do their work and return inside it.
LRESULT OnKeyDown(HWND hwnd, EditData* d, WPARAM key)
{
    NoteKeyboardUse(hwnd);
    // Comes before the edit's own handling, so in a combo box Up and Down step through the list
    // rather than reach the caret code.
    if (IsComboListKey(WM_KEYDOWN, key))
        if (HWND combo = OwningComboBox(hwnd))
            return SendMessageW(combo, WM_KEYDOWN, key, 0);
    bool shift = KeyHeld(VK_SHIFT), control = KeyHeld(VK_CONTROL);
    const CEditText& t = d->model;
    int caret = t.Caret();
    int target = -1;
    switch (int(key)) {
    case VK_LEFT:
        // With a selection and neither Shift nor Ctrl, the arrow goes to the selection's edge
        // instead of one step from the caret: for 2 to 5, Left gives 2 and Right gives 5.
        target = control ? t.WordLeft(caret) : (!shift && t.HasSelection()) ? t.SelStart() : t.PreviousBoundary(caret);
        break;
    case VK_RIGHT:
        target = control ? t.WordRight(caret) : (!shift && t.HasSelection()) ? t.SelEnd() : t.NextBoundary(caret);
        break;
    case VK_HOME: target = control || !IsMultiLine(hwnd) ? 0 : LineEdge(hwnd, d, false); break;
    case VK_END: target = control || !IsMultiLine(hwnd) ? t.Length() : LineEdge(hwnd, d, true); break;
    case VK_UP:
    case VK_DOWN:
        if (!IsMultiLine(hwnd))
            return 0;
        target = VerticalMove(hwnd, d, int(key) == VK_UP ? -1 : 1);
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        if (!IsMultiLine(hwnd))
            return 0;
        CMeasure m(d);
        int page = VisibleLines(hwnd, d, m);
        target = VerticalMove(hwnd, d, int(key) == VK_PRIOR ? -page : page);
        break;
    }
    case VK_DELETE:
        // Shift+Delete cuts, and below Ctrl+Insert copies and Shift+Insert pastes, through the
        // same helpers as Ctrl+X, Ctrl+C and Ctrl+V.
        if (shift) {
            if (!IsReadOnly(hwnd) && Copy(hwnd, d))
                Clear(hwnd, d);
        } else if (!IsReadOnly(hwnd) && d->model.DeleteForward()) {
            Changed(hwnd, d, true);
        }
        return 0;
    case VK_INSERT:
        if (control)
            Copy(hwnd, d);
        else if (shift)
            Paste(hwnd, d);
        return 0;
    default: return 0;
    }
    // With Shift held the selection is extended to the target; without it the selection collapses
    // there.
    d->model.MoveCaret(target, shift);
    SelectionMoved(hwnd, d);
    return 0;
}

void DrawRun(HDC dc, const std::u16string& text, int from, int to, int x, int y)
{
    if (to > from)
        TextOutW(dc, x, y, text.data() + from, to - from);
}

// Draws up to three runs: before, inside and after the selection. `shown` may be masked text, so
// it must have the model's length for the positions to fit.
void PaintLine(HWND hwnd, HDC dc, const EditData* d, const CMeasure& m, const Line& l, int y, bool showSelection,
               const std::u16string& shown)
{
    int x = LineX(hwnd, d, m, l);
    int selStart = std::clamp(d->model.SelStart(), l.start, l.end), selEnd = std::clamp(d->model.SelEnd(), l.start, l.end);
    if (!showSelection || selStart >= selEnd) {
        DrawRun(dc, shown, l.start, l.end, x, y);
        return;
    }
    DrawRun(dc, shown, l.start, selStart, x, y);
    int sx = x + m.Width(shown, l.start, selStart), ex = x + m.Width(shown, l.start, selEnd);
    RECT band{sx, y, ex, y + m.LineHeight()};
    FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    COLORREF old = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    DrawRun(dc, shown, selStart, selEnd, sx, y);
    SetTextColor(dc, old);
    DrawRun(dc, shown, selEnd, l.end, ex, y);
}

// The pre-edit string underlined at the caret, pushing the rest of the line to the right.
void PaintLineWithPreedit(HWND hwnd, HDC dc, const EditData* d, const CMeasure& m, const Line& l, int y,
                          const std::u16string& shown)
{
    // While text is being composed, this line is drawn without a selection band.
    int x = LineX(hwnd, d, m, l);
    int caret = std::clamp(d->model.Caret(), l.start, l.end);
    DrawRun(dc, shown, l.start, caret, x, y);
    int px = x + m.Width(shown, l.start, caret);
    int width = m.Width(d->preedit, 0, int(d->preedit.size()));
    DrawRun(dc, d->preedit, 0, int(d->preedit.size()), px, y);
    RECT underline{px, y + m.LineHeight() - std::max(1, ScaleHeightToScreen(1)), px + width, y + m.LineHeight()};
    FillRect(dc, &underline, GetSysColorBrush(COLOR_WINDOWTEXT));
    DrawRun(dc, shown, caret, l.end, px + width, y);
}

void Paint(HWND hwnd, HDC dc, EditData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // Font, colours, background mode and clipping set below are undone together by RestoreDC,
    // including what EditBackgroundBrush may set in the DC.
    int saved = SaveDC(dc);
    HBRUSH back = EditBackgroundBrush(hwnd, dc);
    // WM_ERASEBKGND paints nothing, so the whole client area has to be filled here, before the
    // clip leaves out the margins.
    FillRect(dc, &client, back);
    CMeasure m(d);
    SelectObject(dc, d->font ? static_cast<HGDIOBJ>(d->font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    RECT area = TextArea(hwnd, d);
    // Clips the sides to the text area, so horizontally scrolled text does not run into the
    // margins; top and bottom stay those of the client area.
    IntersectClipRect(dc, area.left, client.top, area.right, client.bottom);
    bool focused = GetFocus() == hwnd;
    // The cue needs an empty field with nothing being composed, and no focus unless it was set to
    // stay while focused.
    if (d->model.Length() == 0 && !d->cue.empty() && (!focused || d->cueWhenFocused) && d->preedit.empty()) {
        RECT cueRect{area.left, LineTop(hwnd, d, m, 0), area.right, LineTop(hwnd, d, m, 0) + m.LineHeight()};
        DrawThemeText(OpenControlTheme(u"EDIT"), dc, EP_EDITTEXT, ETS_CUEBANNER, d->cue.c_str(), -1,
                      DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, 0, &cueRect);
    }
    std::u16string shown = d->model.Text();
    // One bullet per UTF-16 unit keeps the length, so the model's positions remain valid in the
    // masked copy.
    if (ControlStyle(hwnd) & ES_PASSWORD)
        shown.assign(shown.size(), u'\u25CF');
    std::vector<Line> lines = Layout(hwnd, d, m);
    bool showSelection = focused || (ControlStyle(hwnd) & ES_NOHIDESEL);
    // One more than the whole lines that fit, so a partly visible line at the bottom is drawn as
    // well.
    int visible = IsMultiLine(hwnd) ? VisibleLines(hwnd, d, m) + 1 : 1;
    int caretLine = LineOf(lines, d->model.Caret());
    for (int i = d->firstLine; i < int(lines.size()) && i < d->firstLine + visible; ++i) {
        if (i == caretLine && !d->preedit.empty())
            PaintLineWithPreedit(hwnd, dc, d, m, lines[size_t(i)], LineTop(hwnd, d, m, i), shown);
        else
            PaintLine(hwnd, dc, d, m, lines[size_t(i)], LineTop(hwnd, d, m, i), showSelection, shown);
    }
    // The caret is a filled bar drawn with the text, at least one pixel wide, so moving it takes a
    // repaint. During composition it stands after the composed text.
    if (focused) {
        const Line& l = lines[size_t(caretLine)];
        int textX = LineX(hwnd, d, m, l) + m.Width(shown, l.start, d->model.Caret());
        int x = textX + m.Width(d->preedit, 0, int(d->preedit.size()));
        int y = LineTop(hwnd, d, m, caretLine);
        RECT caret{x, y, x + std::max(1, ScaleHeightToScreen(1)), y + m.LineHeight()};
        FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
        // The input method's pop-ups go where composed text starts.
        SetInputMethodCaret(hwnd, RECT{textX, y, textX + RectWidth(caret), y + m.LineHeight()});
    }
    RestoreDC(dc, saved);
}

void ContextMenu(HWND hwnd, EditData* d, LPARAM lParam)
{
    // Numbering starts at 1 because TrackPopupMenuEx returns 0 when the menu is dismissed.
    enum { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll };
    bool editable = !IsReadOnly(hwnd), selected = d->model.HasSelection();
    HMENU menu = CreatePopupMenu();
    auto item = [&](UINT id, LPCWSTR text, bool enabled) { AppendMenuW(menu, enabled ? MF_STRING : MF_STRING | MF_GRAYED, id, text); };
    item(kUndo, u"&Undo", editable && d->model.CanUndo());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    item(kCut, u"Cu&t", editable && selected);
    item(kCopy, u"&Copy", selected);
    item(kPaste, u"&Paste", editable && IsClipboardFormatAvailable(CF_UNICODETEXT));
    item(kDelete, u"&Delete", editable && selected);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    item(kSelectAll, u"Select &All", d->model.Length() > 0);
    // The signed casts matter: screen coordinates are negative on a monitor left of or above the
    // primary one.
    POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    // An lParam of -1 means the menu was asked for from the keyboard, so there is no pointer
    // position and it opens at the window's corner.
    if (lParam == LPARAM(-1)) {
        p = POINT{0, 0};
        ClientToScreen(hwnd, &p);
    }
    UINT chosen = UINT(TrackPopupMenuEx(menu, TPM_RETURNCMD, p.x, p.y, hwnd, nullptr));
    DestroyMenu(menu);
    // The choice goes out as a message, so it takes the same path and checks as a request from
    // another window, and `d` is not used after the menu's own message loop.
    switch (chosen) {
    case kUndo: SendMessageW(hwnd, EM_UNDO, 0, 0); break;
    case kCut: SendMessageW(hwnd, WM_CUT, 0, 0); break;
    case kCopy: SendMessageW(hwnd, WM_COPY, 0, 0); break;
    case kPaste: SendMessageW(hwnd, WM_PASTE, 0, 0); break;
    case kDelete: SendMessageW(hwnd, WM_CLEAR, 0, 0); break;
    case kSelectAll: SendMessageW(hwnd, EM_SETSEL, 0, -1); break;
    default: break;
    }
}

LRESULT OnMouse(HWND hwnd, EditData* d, UINT message, LPARAM lParam)
{
    POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // HitTest runs after the focus change, so it works with the state that focus handlers
        // leave behind. Shift extends the existing selection.
        d->model.MoveCaret(HitTest(hwnd, d, p), KeyHeld(VK_SHIFT));
        d->selecting = true;
        // Capture keeps the mouse messages coming when the drag leaves the window.
        SetCapture(hwnd);
        SelectionMoved(hwnd, d);
        return 0;
    case WM_MOUSEMOVE:
        if (d->selecting) {
            d->model.MoveCaret(HitTest(hwnd, d, p), true);
            SelectionMoved(hwnd, d);
        }
        return 0;
    case WM_LBUTTONUP:
        if (d->selecting) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this window.
            d->selecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        int at = HitTest(hwnd, d, p);
        // Steps one position into the word before looking left, so a hit just before its first
        // letter does not select the word in front. In "ab cd" a hit at 3 becomes 4, and the word
        // to the left of 4 starts at 3. At the end of the text there is no step to take.
        int start = d->model.WordLeft(d->model.WordRight(at) > at ? d->model.NextBoundary(at) : at);
        d->model.Select(start, d->model.WordRight(start));
        SelectionMoved(hwnd, d);
        return 0;
    }
    default: return 0;
    }
}

// A start of -1 drops the selection and leaves the caret; a negative end means the end of the
// text. Reversed ends are put in order, so 7 and 3 select 3 to 7.
LRESULT SetSelection(HWND hwnd, EditData* d, WPARAM wParam, LPARAM lParam)
{
    int start = int(wParam), end = int(lParam);
    if (start == -1)
        d->model.MoveCaret(d->model.Caret(), false);
    else
        d->model.Select(std::min(start, end < 0 ? d->model.Length() : end), end < 0 || end >= start ? end : start);
    SelectionMoved(hwnd, d);
    return 0;
}

LRESULT GetSelection(const EditData* d, WPARAM wParam, LPARAM lParam)
{
    if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = DWORD(d->model.SelStart());
    if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = DWORD(d->model.SelEnd());
    // The packed result has 16 bits for each end, so larger positions are capped at 0xFFFF; the
    // optional DWORD outputs carry the full values. For 70000 to 70010 both halves read 0xFFFF.
    return LRESULT(MAKELONG(WORD(std::min(d->model.SelStart(), 0xFFFF)), WORD(std::min(d->model.SelEnd(), 0xFFFF))));
}

// Lays out the whole text before looking at the message, so these queries cost time in proportion
// to its length.
LRESULT LineMessage(HWND hwnd, EditData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    CMeasure m(d);
    std::vector<Line> lines = Layout(hwnd, d, m);
    int count = int(lines.size());
    switch (message) {
    case EM_GETLINECOUNT: return count;
    case EM_GETFIRSTVISIBLELINE: return IsMultiLine(hwnd) ? d->firstLine : 0;
    case EM_LINEFROMCHAR: return LineOf(lines, int(wParam) < 0 ? d->model.SelStart() : int(wParam));
    case EM_LINEINDEX: {
        // A negative index asks for the caret's line; an index past the last line gives -1.
        int line = int(wParam) < 0 ? LineOf(lines, d->model.Caret()) : int(wParam);
        return line < count ? lines[size_t(line)].start : -1;
    }
    case EM_LINELENGTH: {
        // wParam is a character position, not a line number: in "ab\r\ncd" position 5 lies on the
        // second line, whose length is 2.
        int line = LineOf(lines, int(wParam) < 0 ? d->model.SelStart() : int(wParam));
        return lines[size_t(line)].end - lines[size_t(line)].start;
    }
    case EM_LINESCROLL: {
        if (!IsMultiLine(hwnd))
            return FALSE;
        int before = d->firstLine;
        // lParam is a number of lines, negative towards the top. The caret stays where it is, so
        // it may leave the view.
        d->firstLine = std::clamp(d->firstLine + int(lParam), 0, std::max(0, count - 1));
        if (d->firstLine != before)
            InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_POSFROMCHAR: {
        int position = std::clamp(int(wParam), 0, d->model.Length());
        int line = LineOf(lines, position);
        const Line& l = lines[size_t(line)];
        // A position inside a line break is placed at the end of its line. Text scrolled out of
        // view can give negative coordinates, which the casts to short preserve.
        int x = LineX(hwnd, d, m, l) + m.Width(d->model.Text(), l.start, std::min(position, l.end));
        return LRESULT(MAKELONG(WORD(short(x)), WORD(short(LineTop(hwnd, d, m, line)))));
    }
    case EM_CHARFROMPOS: {
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        int position = HitTest(hwnd, d, p);
        return LRESULT(MAKELONG(WORD(position), WORD(LineOf(lines, position))));
    }
    default: return 0;
    }
}

// Replacing the text from a program starts afresh: not modified, scrolled to the beginning.
// Notifications depend on the window being created and on ProgrammaticChangeNotifies.
LRESULT SetText(HWND hwnd, EditData* d, LPARAM lParam)
{
    const auto* text = reinterpret_cast<const char16_t*>(lParam);
    d->model.SetText(text ? text : u"");
    d->modified = false;
    d->firstLine = 0;
    d->scrollX = 0;
    SyncWindowText(hwnd, d);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (d->created && ProgrammaticChangeNotifies(WM_SETTEXT)) {
        NotifyCommand(hwnd, EN_UPDATE);
        NotifyCommand(hwnd, EN_CHANGE);
    }
    return TRUE;
}

LRESULT EditMessage(HWND hwnd, EditData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case EM_GETSEL: return GetSelection(d, wParam, lParam);
    case EM_SETSEL: return SetSelection(hwnd, d, wParam, lParam);
    // Unlike typing and pasting, this does not test for read-only, so a program can write into a
    // field the user cannot edit. wParam tells the model whether the change can be undone.
    case EM_REPLACESEL: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        std::u16string before = d->model.Text();
        bool whole = d->model.ReplaceSelection(text ? text : u"", wParam != 0);
        if (d->model.Text() != before)
            Changed(hwnd, d, true);
        if (!whole)
            NotifyCommand(hwnd, EN_MAXTEXT);
        return 0;
    }
    case EM_LIMITTEXT: d->model.SetLimit(int(wParam)); return 0;
    case EM_GETLIMITTEXT: return d->model.Limit();
    case EM_CANUNDO: return d->model.CanUndo() ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO: return Undo(hwnd, d) ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: d->model.EmptyUndo(); return 0;
    case EM_GETMODIFY: return d->modified ? TRUE : FALSE;
    case EM_SETMODIFY: d->modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
        DWORD style = ControlStyle(hwnd);
        // The window style is where read-only is kept; there is no copy in EditData to update.
        SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_SETMARGINS:
        // wParam says which margins to set, and EC_USEFONTINFO returns a margin to its scaled
        // default.
        if (wParam & EC_LEFTMARGIN)
            d->leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? -1 : LOWORD(lParam);
        if (wParam & EC_RIGHTMARGIN)
            d->rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? -1 : HIWORD(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_GETMARGINS: return LRESULT(MAKELONG(WORD(LeftMargin(d)), WORD(RightMargin(d))));
    case EM_GETRECT: {
        RECT area = TextArea(hwnd, d);
        *reinterpret_cast<RECT*>(lParam) = area;
        return 0;
    }
    case EM_SCROLLCARET: SelectionMoved(hwnd, d); return TRUE;
    case EM_SETCUEBANNER: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        d->cue = text ? text : u"";
        d->cueWhenFocused = wParam != 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETCUEBANNER: {
        auto* buffer = reinterpret_cast<char16_t*>(wParam);
        int size = int(lParam);
        if (!buffer || size <= 0)
            return FALSE;
        // The size includes the terminating zero: a buffer of 5 takes at most 4 units of the cue.
        // A longer cue is cut and the answer is still TRUE.
        size_t n = std::min(d->cue.size(), size_t(size - 1));
        std::copy_n(d->cue.data(), n, buffer);
        buffer[n] = 0;
        return TRUE;
    }
    case EM_SETPREEDIT: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        // Null or empty text ends the composition display. No EN_CHANGE goes out, because the
        // model's text has not changed.
        d->preedit = text ? text : u"";
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_COPY: Copy(hwnd, d); return 0;
    case WM_CUT:
        if (!IsReadOnly(hwnd) && Copy(hwnd, d))
            Clear(hwnd, d);
        return 0;
    case WM_PASTE: Paste(hwnd, d); return 0;
    case WM_CLEAR: Clear(hwnd, d); return 0;
    default: return LineMessage(hwnd, d, message, wParam, lParam);
    }
}
} // namespace

bool IsEditWindow(HWND hwnd)
{
    char16_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    return std::u16string_view(name) == WC_EDITW;
}

// Disabled and read-only fields ask for colours as a static control and get the button face as
// default background. A read-only field that is enabled keeps the normal text colour; a disabled
// one is given grey text.
HBRUSH EditBackgroundBrush(HWND hwnd, HDC dc)
{
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const bool grey = !enabled || IsReadOnly(hwnd);
    return ControlColors(hwnd, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT,
                         grey ? COLOR_BTNFACE : COLOR_WINDOW);
}

LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditData* d = TrackControlData<EditData>(hwnd, message);
    // A window without state gets the default handling, so the cases below can use `d` unchecked.
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // Fills the model directly rather than through SetText, and `created` is still false, so
        // the initial text is not announced as a change.
        d->model.SetText(cs && cs->lpszName ? cs->lpszName : u"");
        SyncWindowText(hwnd, d);
        d->created = true;
        return 0;
    }
    case WM_GETDLGCODE: {
        // DLGC_HASSETSEL tells the dialog it may select the contents when Tab arrives here;
        // DLGC_WANTARROWS keeps the arrow keys from moving the focus.
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Return is claimed when ES_WANTRETURN is set; otherwise it is left to the dialog, which
        // uses it for the default button.
        if (IsMultiLine(hwnd) && (ControlStyle(hwnd) & ES_WANTRETURN) && !LeavesKeyToDialog(lParam))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETTEXT: return SetText(hwnd, d, lParam);
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyCommand(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // A half-typed surrogate pair must not be completed by a character typed after the focus
        // comes back.
        d->pendingHigh = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyCommand(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
    // A new size needs no more than a repaint, since Paint wraps the lines anew for the width it
    // finds.
    case WM_SIZE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_CHAR: return OnChar(hwnd, d, wParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, d, wParam);
    case WM_SYSKEYDOWN:
        if (IsComboListKey(message, wParam))
            if (HWND combo = OwningComboBox(hwnd))
                return SendMessageW(combo, message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDBLCLK: return OnMouse(hwnd, d, message, lParam);
    // Another window can take the capture in mid-drag, and then no button-up arrives to end the
    // selecting.
    case WM_CAPTURECHANGED: d->selecting = false; return 0;
    case WM_CONTEXTMENU: ContextMenu(hwnd, d, lParam); return 0;
    // Reports the background as erased; Paint fills it together with the text, which avoids a
    // flash between the two.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        // The two ranges cover the standard edit messages and WM_CUT to WM_UNDO; the cue and
        // pre-edit messages are named one by one. A new message outside the ranges must be added
        // here as well as in EditMessage, or it goes to the default handling.
        if ((message >= EM_GETSEL && message <= EM_CHARFROMPOS) || (message >= WM_CUT && message <= WM_UNDO) ||
            message == EM_SETCUEBANNER || message == EM_GETCUEBANNER || message == EM_SETPREEDIT)
            return EditMessage(hwnd, d, message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterEditClass()
{
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive; without it a double click would be two
    // plain clicks and select no word.
    RegisterWindowClassOnce(WC_EDITW, EditWindowProc, nullptr, kControlDataBytes, CS_DBLCLKS);
}

#include "controls/RichEditControl.h"

#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "controls/ControlStyles.h"
#include "controls/RichEditLayout.h"
#include "controls/WordMoves.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "core/text/StringConversions.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "framework/WindowClassRegistration.h"
#include "platform/base/Graphemes.h"
#include "platform/window/DataObject.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "richtext/CRichTextEditCore.h"
#include "richtext/RichTextConversion.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {
using richedit::CRichEditLayout;
using richedit::LaidLine;

// What plain text and typing into an empty control are written in: the note default.
constexpr char16_t kDefaultFace[] = u"Segoe UI";
constexpr int kDefaultHeightTwips = 200;

struct RichEditData {
    richtext::CRichTextEditCore core;
    CRichEditLayout layout;
    std::u16string text; // the document's characters, for grapheme and word boundaries
    bool laidOut = false;
    int anchor = 0, caret = 0;
    int scrollX = 0, scrollY = 0;
    DWORD eventMask = 0;
    bool wrap = true;
    bool selecting = false;
    char16_t pendingHigh = 0; // a typed high surrogate waiting for its low half
    COLORREF background = CLR_INVALID; // CLR_INVALID: the window colour
    int SelStart() const { return std::min(anchor, caret); }
    int SelEnd() const { return std::max(anchor, caret); }
};

bool IsReadOnly(HWND hwnd) { return (ControlStyle(hwnd) & ES_READONLY) != 0; }
int Dpi() { return ScaleToScreen(960) / 10; }
int Margin() { return ScaleToScreen(2); }

RECT TextArea(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    InflateRect(&client, -Margin(), -Margin());
    return client;
}

// The lines of the document as the window now shows it: after an edit only the paragraphs it changed
// are laid out again (typing into a long note stays quick); after a change of size or wrapping, all.
CRichEditLayout& Layout(HWND hwnd, RichEditData* d)
{
    if (!d->laidOut) {
        RECT area = TextArea(hwnd);
        d->core.TakeChange();
        d->text = d->core.Document().Characters(0, d->core.Length());
        d->layout.Build(d->core.Document(), d->text, area.left, area.top, RectWidth(area), d->wrap, Dpi(), kDefaultFace);
        d->laidOut = true;
    } else if (richtext::ParagraphChange change = d->core.TakeChange(); change.any) {
        d->layout.Relay(d->core.Document(), d->text, change);
    }
    return d->layout;
}

void Relayout(RichEditData* d) { d->laidOut = false; }

int NextBoundary(const RichEditData* d, int position)
{
    return position >= int(d->text.size()) ? int(d->text.size()) : int(GraphemeBoundaryAfter(d->text, size_t(position)));
}
int PreviousBoundary(const RichEditData* d, int position)
{
    return position <= 0 ? 0 : int(GraphemeBoundaryAtOrBefore(d->text, size_t(position - 1)));
}
// The position moved back to the grapheme it falls in (forward when rounding up).
int Snap(const RichEditData* d, int position, bool up)
{
    position = std::clamp(position, 0, int(d->text.size()));
    int before = int(GraphemeBoundaryAtOrBefore(d->text, size_t(position)));
    return before == position || !up ? before : NextBoundary(d, before);
}

int WordRight(const RichEditData* d, int position) { return Snap(d, NextWordStart(d->text, position), true); }
int WordLeft(const RichEditData* d, int position) { return Snap(d, WordStartBefore(d->text, position), false); }

// Scrolls so the caret's line (and, without wrapping, the caret) is in view.
void ScrollToCaret(HWND hwnd, RichEditData* d)
{
    CRichEditLayout& layout = Layout(hwnd, d);
    if (layout.Lines().empty())
        return;
    RECT area = TextArea(hwnd);
    const LaidLine& line = layout.Lines()[layout.LineOf(d->caret)];
    int top = line.top - area.top, bottom = top + line.height;
    if (top < d->scrollY)
        d->scrollY = top;
    else if (bottom > d->scrollY + RectHeight(area))
        d->scrollY = std::max(0, bottom - int(RectHeight(area)));
    int x = layout.XOf(d->caret) - area.left;
    if (x < d->scrollX)
        d->scrollX = std::max(0, x - RectWidth(area) / 3);
    else if (x > d->scrollX + RectWidth(area) - 1)
        d->scrollX = x - RectWidth(area) + RectWidth(area) / 3;
    if (d->wrap)
        d->scrollX = 0;
}

void SelectionMoved(HWND hwnd, RichEditData* d)
{
    ScrollToCaret(hwnd, d);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Select(HWND hwnd, RichEditData* d, int anchor, int caret)
{
    Layout(hwnd, d);
    // A selection inside a grapheme widens to take it whole; a caret inside one goes to its start.
    bool forward = caret > anchor;
    d->anchor = Snap(d, anchor, caret < anchor);
    d->caret = Snap(d, caret, forward);
    SelectionMoved(hwnd, d);
}

// After a change of the document: the layout, the view and the owner's notification.
void Changed(HWND hwnd, RichEditData* d)
{
    int length = int(Layout(hwnd, d).Characters());
    d->caret = std::clamp(d->caret, 0, length);
    d->anchor = std::clamp(d->anchor, 0, length);
    SelectionMoved(hwnd, d);
    if (d->eventMask & ENM_UPDATE)
        NotifyCommand(hwnd, EN_UPDATE);
    if (d->eventMask & ENM_CHANGE)
        NotifyCommand(hwnd, EN_CHANGE);
}

// Puts the text in place of the selection as one undo step; the caret lands after it.
void ReplaceSelection(HWND hwnd, RichEditData* d, std::u16string_view text)
{
    int start = d->SelStart(), end = d->SelEnd();
    if (start == end && text.empty())
        return;
    int kept = int(Layout(hwnd, d).Characters()) - (end - start); // the whole note is not counted again
    d->core.BeginGroup();
    if (end > start)
        d->core.Delete(start, end);
    d->core.InsertText(start, text);
    d->core.EndGroup();
    d->anchor = d->caret = start + int(Layout(hwnd, d).Characters()) - kept;
    Changed(hwnd, d);
}

void DeleteRange(HWND hwnd, RichEditData* d, int start, int end)
{
    if (IsReadOnly(hwnd) || start >= end) {
        if (IsReadOnly(hwnd))
            MessageBeep(0);
        return;
    }
    d->core.Delete(start, end);
    d->anchor = d->caret = start;
    Changed(hwnd, d);
}

void DeleteBackward(HWND hwnd, RichEditData* d)
{
    Layout(hwnd, d);
    if (d->SelStart() != d->SelEnd())
        DeleteRange(hwnd, d, d->SelStart(), d->SelEnd());
    else
        DeleteRange(hwnd, d, PreviousBoundary(d, d->caret), d->caret);
}

void DeleteForward(HWND hwnd, RichEditData* d)
{
    Layout(hwnd, d);
    if (d->SelStart() != d->SelEnd())
        DeleteRange(hwnd, d, d->SelStart(), d->SelEnd());
    else
        DeleteRange(hwnd, d, d->caret, NextBoundary(d, d->caret));
}

bool Undo(HWND hwnd, RichEditData* d, bool redo)
{
    if (IsReadOnly(hwnd) || !(redo ? d->core.Redo() : d->core.Undo()))
        return false;
    Changed(hwnd, d);
    return true;
}

void TypeCharacter(HWND hwnd, RichEditData* d, char16_t c)
{
    if (IsReadOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
        d->pendingHigh = c;
        return;
    }
    std::u16string text{c};
    if (c >= 0xDC00 && c <= 0xDFFF) {
        if (!d->pendingHigh)
            return;
        text = {d->pendingHigh, c};
    }
    d->pendingHigh = 0;
    ReplaceSelection(hwnd, d, text);
}

UINT RtfClipboardFormat() { return RegisterClipboardFormatW(u"Rich Text Format"); }

// The selection on the clipboard as text (paragraph ends CR LF) and as RTF.
bool CopySelection(HWND hwnd, RichEditData* d)
{
    if (d->SelStart() == d->SelEnd() || !OpenClipboard(hwnd))
        return false;
    EmptyClipboard();
    std::u16string text = d->core.GetText(d->SelStart(), d->SelEnd());
    std::u16string shown;
    for (char16_t c : text) {
        shown += c;
        if (c == richtext::kParagraphEndChar)
            shown += u'\n';
    }
    std::string rtf = d->core.GetRtf(d->SelStart(), d->SelEnd());
    bool put = AddClipboardBytes(CF_UNICODETEXT, shown.c_str(), (shown.size() + 1) * sizeof(char16_t))
        && AddClipboardBytes(RtfClipboardFormat(), rtf.c_str(), rtf.size() + 1);
    CloseClipboard();
    return put;
}

void ClearSelection(HWND hwnd, RichEditData* d)
{
    Layout(hwnd, d);
    if (d->SelStart() != d->SelEnd())
        DeleteRange(hwnd, d, d->SelStart(), d->SelEnd());
}

void CutSelection(HWND hwnd, RichEditData* d)
{
    if (IsReadOnly(hwnd))
        MessageBeep(0);
    else if (CopySelection(hwnd, d))
        ClearSelection(hwnd, d);
}

void InsertRtfAt(RichEditData* d, int position, std::string_view rtf);

// The clipboard's RTF in place of the selection, else its text; one undo step.
void Paste(HWND hwnd, RichEditData* d)
{
    if (IsReadOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    Layout(hwnd, d);
    std::string rtf = IsClipboardFormatAvailable(RtfClipboardFormat()) ? ClipboardBytes(hwnd, RtfClipboardFormat()) : std::string();
    if (size_t end = rtf.find('\0'); end != std::string::npos)
        rtf.resize(end);
    if (rtf.empty()) {
        std::u16string text = ClipboardText(hwnd);
        if (!text.empty())
            ReplaceSelection(hwnd, d, text);
        return;
    }
    int start = d->SelStart(), removed = d->SelEnd() - start, before = d->core.Length();
    d->core.BeginGroup();
    d->core.Delete(start, start + removed);
    InsertRtfAt(d, start, rtf);
    d->core.EndGroup();
    d->anchor = d->caret = start + d->core.Length() - before + removed;
    Changed(hwnd, d);
}

// A double click takes the word under the pointer with the blanks after it, as a word move would.
void SelectWordAt(HWND hwnd, RichEditData* d, int at)
{
    Layout(hwnd, d);
    int n = int(d->text.size()), start = at, end = at;
    while (start > 0 && IsWordUnit(d->text[size_t(start - 1)]))
        start = PreviousBoundary(d, start);
    while (end < n && IsWordUnit(d->text[size_t(end)]))
        end = NextBoundary(d, end);
    while (end < n && d->text[size_t(end)] == u' ')
        ++end;
    if (start == end)
        end = NextBoundary(d, end);
    Select(hwnd, d, start, end);
}

LRESULT OnChar(HWND hwnd, RichEditData* d, char16_t c)
{
    switch (c) {
    case 0x01: Select(hwnd, d, 0, d->core.Length()); return 0; // Ctrl+A
    case 0x03: CopySelection(hwnd, d); return 0;              // Ctrl+C
    case 0x08: DeleteBackward(hwnd, d); return 0;
    case 0x16: Paste(hwnd, d); return 0;                       // Ctrl+V
    case 0x18: CutSelection(hwnd, d); return 0;                // Ctrl+X
    case 0x19: Undo(hwnd, d, true); return 0;                   // Ctrl+Y
    case 0x1A: Undo(hwnd, d, false); return 0;                  // Ctrl+Z
    case u'\r':
        if (ControlStyle(hwnd) & ES_MULTILINE)
            TypeCharacter(hwnd, d, u'\r');
        return 0;
    default:
        if (c >= 0x20 || c == u'\t')
            TypeCharacter(hwnd, d, c);
        return 0;
    }
}

// The position on the line above or below the caret's, nearest to the caret's x.
int VerticalMove(HWND hwnd, RichEditData* d, int lines)
{
    CRichEditLayout& layout = Layout(hwnd, d);
    int from = int(layout.LineOf(d->caret));
    int to = std::clamp(from + lines, 0, int(layout.Lines().size()) - 1);
    if (to == from)
        return lines < 0 ? 0 : d->core.Length();
    return layout.HitTest(POINT{layout.XOf(d->caret), layout.Lines()[size_t(to)].top});
}

// A page up or down: the view and the caret move by the window's height less one line, the caret
// keeping its x (to the start or end when there is no page left that way).
int PageMove(HWND hwnd, RichEditData* d, int direction)
{
    CRichEditLayout& layout = Layout(hwnd, d);
    const LaidLine& line = layout.Lines()[layout.LineOf(d->caret)];
    RECT area = TextArea(hwnd);
    int page = std::max(line.height, int(RectHeight(area)) - line.height);
    int y = line.top + direction * page;
    const LaidLine& first = layout.Lines().front();
    if (y < first.top)
        return 0;
    if (y >= first.top + layout.Height())
        return d->core.Length();
    d->scrollY = std::clamp(d->scrollY + direction * page, 0, std::max(0, layout.Height() - int(RectHeight(area))));
    return layout.HitTest(POINT{layout.XOf(d->caret), y});
}

// The wheel scrolls the view three lines of the default font a notch; the caret stays where it is.
void OnWheel(HWND hwnd, RichEditData* d, WPARAM wParam)
{
    CRichEditLayout& layout = Layout(hwnd, d);
    if (layout.Lines().empty())
        return;
    RECT area = TextArea(hwnd);
    int notchLines = 3, lineHeight = layout.Lines().front().height;
    int delta = -short(HIWORD(wParam)) * notchLines * lineHeight / WHEEL_DELTA;
    int before = d->scrollY;
    d->scrollY = std::clamp(d->scrollY + delta, 0, std::max(0, layout.Height() - int(RectHeight(area))));
    if (d->scrollY != before)
        InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT OnKeyDown(HWND hwnd, RichEditData* d, int key)
{
    NoteKeyboardUse(hwnd);
    bool shift = KeyHeld(VK_SHIFT), control = KeyHeld(VK_CONTROL);
    CRichEditLayout& layout = Layout(hwnd, d);
    bool selected = d->SelStart() != d->SelEnd();
    int target;
    switch (key) {
    case VK_LEFT:
        target = control ? WordLeft(d, d->caret) : (!shift && selected) ? d->SelStart() : PreviousBoundary(d, d->caret);
        break;
    case VK_RIGHT:
        target = control ? WordRight(d, d->caret) : (!shift && selected) ? d->SelEnd() : NextBoundary(d, d->caret);
        break;
    case VK_UP:
    case VK_DOWN: target = VerticalMove(hwnd, d, key == VK_UP ? -1 : 1); break;
    case VK_PRIOR:
    case VK_NEXT: target = PageMove(hwnd, d, key == VK_PRIOR ? -1 : 1); break;
    case VK_HOME: target = control ? 0 : layout.Lines()[layout.LineOf(d->caret)].start; break;
    case VK_END: target = control ? d->core.Length() : layout.Lines()[layout.LineOf(d->caret)].end; break;
    case VK_DELETE:
        if (shift)
            CutSelection(hwnd, d);
        else
            DeleteForward(hwnd, d);
        return 0;
    case VK_INSERT: // Ctrl+Insert copies, Shift+Insert pastes
        if (control)
            CopySelection(hwnd, d);
        else if (shift)
            Paste(hwnd, d);
        return 0;
    default: return 0;
    }
    Select(hwnd, d, shift ? d->anchor : target, target);
    return 0;
}

POINT DocumentPoint(const RichEditData* d, LPARAM lParam)
{
    return POINT{short(LOWORD(lParam)) + d->scrollX, short(HIWORD(lParam)) + d->scrollY};
}

LRESULT OnMouse(HWND hwnd, RichEditData* d, UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        int at = Layout(hwnd, d).HitTest(DocumentPoint(d, lParam));
        Select(hwnd, d, KeyHeld(VK_SHIFT) ? d->anchor : at, at);
        d->selecting = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (d->selecting)
            Select(hwnd, d, d->anchor, Layout(hwnd, d).HitTest(DocumentPoint(d, lParam)));
        return 0;
    case WM_LBUTTONDBLCLK: SelectWordAt(hwnd, d, Layout(hwnd, d).HitTest(DocumentPoint(d, lParam))); return 0;
    case WM_LBUTTONUP:
        if (d->selecting) {
            d->selecting = false;
            ReleaseCapture();
        }
        return 0;
    default: return 0;
    }
}

COLORREF ColorOf(const richtext::CRichTextDoc& doc, int index, COLORREF automatic)
{
    if (index <= 0 || size_t(index) >= doc.colors.size() || doc.colors[size_t(index)].automatic)
        return automatic;
    const richtext::RtfColor& c = doc.colors[size_t(index)];
    return RGB(c.red, c.green, c.blue);
}

void FillBand(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    RECT band{left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &band, brush);
    DeleteObject(brush);
}

// The underline of a stretch in its kind: lines, dots, dashes or a wave under the baseline.
void PaintUnderline(HDC dc, richtext::Underline kind, int left, int right, int baseline, const richedit::LaidFont& font,
                    COLORREF color)
{
    using richtext::Underline;
    if (kind == Underline::None || right <= left)
        return;
    int t = std::max(1, (font.ascent + font.descent) / 18);
    int y = baseline + std::max(1, font.descent / 3);
    switch (kind) {
    case Underline::Double:
        FillBand(dc, left, y, right, y + t, color);
        FillBand(dc, left, y + 2 * t, right, y + 3 * t, color);
        return;
    case Underline::Thick: FillBand(dc, left, y, right, y + 2 * t, color); return;
    case Underline::Dotted:
    case Underline::Dash:
    case Underline::DashDot:
    case Underline::DashDotDot: {
        int on = kind == Underline::Dotted ? t : 4 * t, off = kind == Underline::Dotted ? t : 2 * t;
        for (int x = left; x < right; x += on + off)
            FillBand(dc, x, y, std::min(right, x + on), y + t, color);
        return;
    }
    case Underline::Wave:
    case Underline::HeavyWave:
    case Underline::DoubleWave: {
        HPEN pen = CreatePen(PS_SOLID, kind == Underline::HeavyWave ? 2 * t : t, color);
        HGDIOBJ old = SelectObject(dc, pen);
        int step = std::max(2, 2 * t);
        for (int wave = 0; wave < (kind == Underline::DoubleWave ? 2 : 1); ++wave) {
            int base = y + wave * 3 * t;
            MoveToEx(dc, left, base + step / 2, nullptr);
            for (int x = left + step, up = 1; x <= right + step; x += step, up = !up)
                LineTo(dc, std::min(x, right), base + (up ? 0 : step));
        }
        SelectObject(dc, old);
        DeleteObject(pen);
        return;
    }
    default: FillBand(dc, left, y, right, y + t, color); return; // single, and words for now
    }
}

// One stretch of a piece in one colour.
void PaintText(HDC dc, const RichEditData* d, const LaidLine& line, const richedit::LinePiece& piece, int from, int to,
               int dx, int dy, COLORREF color)
{
    if (from >= to)
        return;
    int x = line.x[size_t(from - line.start)] - dx;
    int baseline = line.top + line.ascent - dy - richedit::TwipsToPixels(piece.format->offsetHalfPoints * 10, Dpi());
    SelectObject(dc, piece.font->font);
    SetTextColor(dc, color);
    std::u16string shown = d->text.substr(size_t(from), size_t(to - from));
    std::replace(shown.begin(), shown.end(), u'\t', u' ');
    TextOutW(dc, x, baseline, shown.data(), int(shown.size()));
    int right = line.x[size_t(to - line.start)] - dx;
    COLORREF lineColor = piece.format->underlineColor > 0 ? ColorOf(d->core.Document(), piece.format->underlineColor, color) : color;
    PaintUnderline(dc, piece.format->underline, x, right, baseline, *piece.font, lineColor);
    if (piece.format->strike) {
        int thickness = std::max(1, (piece.font->ascent + piece.font->descent) / 18);
        int y = baseline - piece.font->ascent / 3;
        FillBand(dc, x, y, right, y + thickness, color);
    }
}

void PaintLine(HDC dc, const RichEditData* d, const LaidLine& line, const richtext::CRichTextDoc& doc, bool showSelection,
               int dx, int dy)
{
    int selStart = showSelection ? std::clamp(d->SelStart(), line.start, line.end) : line.start;
    int selEnd = showSelection ? std::clamp(d->SelEnd(), line.start, line.end) : line.start;
    auto xAt = [&](int pos) { return line.x[size_t(pos - line.start)] - dx; };
    int top = line.top - dy, bottom = top + line.height;
    for (const richedit::LinePiece& piece : line.pieces)
        if (piece.format->backColor > 0)
            FillBand(dc, xAt(piece.start), top, xAt(piece.end), bottom, ColorOf(doc, piece.format->backColor, 0));
    if (selStart < selEnd || (showSelection && d->SelStart() <= line.end && d->SelEnd() > line.end && line.endsParagraph)) {
        // A selected paragraph end shows as a little band after the line.
        int endX = xAt(selEnd) + (d->SelEnd() > line.end && line.endsParagraph ? ScaleToScreen(4) : 0);
        FillBand(dc, xAt(selStart), top, endX, bottom, GetSysColor(COLOR_HIGHLIGHT));
    }
    for (const richedit::LinePiece& piece : line.pieces) {
        if (piece.object) {
            RECT box{xAt(piece.start) + 1, top + 1, xAt(piece.end) - 1, top + line.ascent};
            FrameRect(dc, &box, GetSysColorBrush(COLOR_GRAYTEXT));
            continue;
        }
        COLORREF color = ColorOf(doc, piece.format->textColor, GetSysColor(COLOR_WINDOWTEXT));
        int a = std::clamp(selStart, piece.start, piece.end), b = std::clamp(selEnd, piece.start, piece.end);
        PaintText(dc, d, line, piece, piece.start, a, dx, dy, color);
        PaintText(dc, d, line, piece, a, b, dx, dy, GetSysColor(COLOR_HIGHLIGHTTEXT));
        PaintText(dc, d, line, piece, b, piece.end, dx, dy, color);
    }
}

void Paint(HWND hwnd, HDC dc, RichEditData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int saved = SaveDC(dc);
    COLORREF back = d->background != CLR_INVALID ? d->background : GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOW : COLOR_BTNFACE);
    FillBand(dc, client.left, client.top, client.right, client.bottom, back);
    CRichEditLayout& layout = Layout(hwnd, d);
    RECT area = TextArea(hwnd);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    bool focused = GetFocus() == hwnd;
    bool showSelection = focused || (ControlStyle(hwnd) & ES_NOHIDESEL);
    for (const LaidLine& line : layout.Lines()) {
        if (line.top + line.height - d->scrollY < area.top)
            continue;
        if (line.top - d->scrollY > area.bottom)
            break;
        PaintLine(dc, d, line, d->core.Document(), showSelection, d->scrollX, d->scrollY);
    }
    if (focused && !layout.Lines().empty()) {
        const LaidLine& line = layout.Lines()[layout.LineOf(d->caret)];
        int x = layout.XOf(d->caret) - d->scrollX, y = line.top - d->scrollY;
        FillBand(dc, x, y, x + std::max(1, ScaleToScreen(1)), y + line.height, GetSysColor(COLOR_WINDOWTEXT));
    }
    RestoreDC(dc, saved);
}

// Replaces the whole content with plain text in the control's default format; the control is then
// unmodified with nothing to undo.
void SetDocumentText(RichEditData* d, std::u16string_view text)
{
    d->core.SetDocument(richtext::PlainTextDocument(text, kDefaultFace, kDefaultHeightTwips));
}

void ContentReplaced(HWND hwnd, RichEditData* d)
{
    d->anchor = d->caret = 0;
    d->scrollX = d->scrollY = 0;
    Changed(hwnd, d);
}

// A note whose RTF the reader could only partly read (cut, too deep, damaged) is still the user's note:
// it shows the best reading, and never an empty control that a save would store over the note; when
// the reading holds nothing, the bytes themselves are shown as text. The failure is logged.
bool IsBlank(std::string_view bytes) { return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos; }

void LogUnreadableRtf(HRESULT hr, size_t bytes, bool shownRaw)
{
    CString text;
    text.Format(u"Rich-text control: RTF of %d bytes not read whole (0x%08X); %s", int(bytes), unsigned(hr),
                shownRaw ? u"its raw text is shown" : u"the best reading is shown");
    QLOG_ERROR(QRVN_E_INVALID_DATA, text);
}

void LoadRtf(RichEditData* d, std::string_view rtf)
{
    HRESULT hr = d->core.SetRtf(rtf);
    if (hr == S_OK)
        return;
    bool raw = d->core.Length() == 0 && !IsBlank(rtf);
    if (raw)
        SetDocumentText(d, AnsiToWideStd(std::string(rtf)));
    LogUnreadableRtf(hr, rtf.size(), raw);
}

// Inserts RTF at the position as part of the open undo step, the same way.
void InsertRtfAt(RichEditData* d, int position, std::string_view rtf)
{
    int before = d->core.Length();
    HRESULT hr = d->core.InsertRtf(position, rtf);
    if (hr == S_OK)
        return;
    bool raw = d->core.Length() == before && !IsBlank(rtf);
    if (raw)
        d->core.InsertText(position, AnsiToWideStd(std::string(rtf)));
    LogUnreadableRtf(hr, rtf.size(), raw);
}

LRESULT OnSetText(HWND hwnd, RichEditData* d, LPARAM lParam)
{
    const auto* text = reinterpret_cast<const char16_t*>(lParam);
    std::u16string_view value = text ? text : u"";
    if (value.starts_with(u"{\\rtf"))
        LoadRtf(d, WideToUtf8Std(text));
    else
        SetDocumentText(d, value);
    ContentReplaced(hwnd, d);
    return TRUE;
}

// The text as WM_GETTEXT gives it: a paragraph end is CR LF.
std::u16string WindowText(const RichEditData* d)
{
    std::u16string out;
    out.reserve(d->text.size());
    for (char16_t c : d->text) {
        out += c;
        if (c == richtext::kParagraphEndChar)
            out += u'\n';
    }
    return out;
}

LRESULT CopyOut(const std::u16string& text, WPARAM size, LPARAM lParam)
{
    auto* buffer = reinterpret_cast<char16_t*>(lParam);
    if (!buffer || size == 0)
        return 0;
    size_t n = std::min(text.size(), size_t(size) - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return LRESULT(n);
}

LRESULT StreamIn(HWND hwnd, RichEditData* d, WPARAM format, EDITSTREAM* stream)
{
    if (!stream || !stream->pfnCallback)
        return 0;
    std::string bytes;
    stream->dwError = 0;
    BYTE chunk[4096];
    while (true) {
        LONG got = 0;
        DWORD error = stream->pfnCallback(stream->dwCookie, chunk, LONG(sizeof chunk), &got);
        if (error) {
            stream->dwError = error;
            break;
        }
        if (got <= 0)
            break;
        bytes.append(reinterpret_cast<const char*>(chunk), size_t(std::min<LONG>(got, LONG(sizeof chunk))));
    }
    bool rtf = (format & SF_RTF) != 0;
    std::u16string text;
    if (!rtf)
        text = (format & SF_UNICODE) ? std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2)
                                     : AnsiToWideStd(bytes);
    if (!(format & SFF_SELECTION)) {
        if (rtf)
            LoadRtf(d, bytes);
        else
            SetDocumentText(d, text);
        ContentReplaced(hwnd, d);
        return d->core.Length();
    }
    if (IsReadOnly(hwnd))
        return 0;
    int start = d->SelStart(), removed = d->SelEnd() - start, before = d->core.Length();
    d->core.BeginGroup();
    d->core.Delete(start, start + removed);
    if (rtf)
        InsertRtfAt(d, start, bytes);
    else
        d->core.InsertText(start, text);
    d->core.EndGroup();
    int added = d->core.Length() - before + removed;
    d->anchor = d->caret = start + added;
    Changed(hwnd, d);
    return added;
}

LRESULT StreamOut(HWND hwnd, RichEditData* d, WPARAM format, EDITSTREAM* stream)
{
    if (!stream || !stream->pfnCallback)
        return 0;
    Layout(hwnd, d);
    bool selection = (format & SFF_SELECTION) != 0;
    int start = selection ? d->SelStart() : 0, end = selection ? d->SelEnd() : d->core.Length();
    std::string bytes;
    LRESULT characters = end - start;
    if (format & SF_RTF) {
        bytes = d->core.GetRtf(start, end);
    } else {
        RichEditData part;
        part.text = d->core.GetText(start, end);
        std::u16string text = WindowText(&part);
        characters = LRESULT(text.size());
        bytes = (format & SF_UNICODE) ? std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2)
                                      : WideToUtf8Std(text.c_str());
    }
    stream->dwError = 0;
    for (size_t done = 0; done < bytes.size();) {
        LONG chunk = LONG(std::min<size_t>(bytes.size() - done, 4096)), taken = 0;
        DWORD error = stream->pfnCallback(stream->dwCookie, reinterpret_cast<BYTE*>(bytes.data() + done), chunk, &taken);
        if (error) {
            stream->dwError = error;
            break;
        }
        if (taken <= 0)
            break;
        done += size_t(taken);
    }
    return characters;
}

LRESULT SetSelection(HWND hwnd, RichEditData* d, LONG start, LONG end)
{
    Layout(hwnd, d);
    int length = d->core.Length();
    if (start == -1) {
        Select(hwnd, d, d->caret, d->caret); // -1 takes the selection away
        return 0;
    }
    if (end < 0 || end > length)
        end = length;
    Select(hwnd, d, std::min<int>(start, length), end);
    return 0;
}

LRESULT RichEditMessage(HWND hwnd, RichEditData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case EM_GETSEL:
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = DWORD(d->SelStart());
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = DWORD(d->SelEnd());
        return LRESULT(MAKELONG(WORD(std::min(d->SelStart(), 0xFFFF)), WORD(std::min(d->SelEnd(), 0xFFFF))));
    case EM_SETSEL: return SetSelection(hwnd, d, LONG(wParam), LONG(lParam));
    case EM_EXGETSEL:
        if (auto* range = reinterpret_cast<CHARRANGE*>(lParam))
            *range = CHARRANGE{d->SelStart(), d->SelEnd()};
        return 0;
    case EM_EXSETSEL:
        if (const auto* range = reinterpret_cast<const CHARRANGE*>(lParam))
            SetSelection(hwnd, d, range->cpMin, range->cpMax);
        return d->SelEnd();
    case EM_REPLACESEL: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        Layout(hwnd, d);
        ReplaceSelection(hwnd, d, text ? text : u"");
        return 0;
    }
    case EM_GETTEXTRANGE: {
        auto* range = reinterpret_cast<TEXTRANGEW*>(lParam);
        if (!range || !range->lpstrText)
            return 0;
        int end = range->chrg.cpMax < 0 ? d->core.Length() : range->chrg.cpMax;
        std::u16string text = d->core.Document().Characters(range->chrg.cpMin, end);
        std::copy(text.begin(), text.end(), range->lpstrText);
        range->lpstrText[text.size()] = 0;
        return LRESULT(text.size());
    }
    case EM_GETLINECOUNT: return LRESULT(Layout(hwnd, d).Lines().size());
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
        CRichEditLayout& layout = Layout(hwnd, d);
        int position = message == EM_LINEFROMCHAR ? int(wParam) : int(lParam);
        return LRESULT(layout.LineOf(position < 0 ? d->SelStart() : position));
    }
    case EM_LINEINDEX: {
        CRichEditLayout& layout = Layout(hwnd, d);
        int line = int(wParam) < 0 ? int(layout.LineOf(d->caret)) : int(wParam);
        return line < int(layout.Lines().size()) ? layout.Lines()[size_t(line)].start : -1;
    }
    case EM_GETFIRSTVISIBLELINE: {
        CRichEditLayout& layout = Layout(hwnd, d);
        RECT area = TextArea(hwnd);
        const std::vector<LaidLine>& lines = layout.Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].top + lines[i].height > area.top + d->scrollY)
                return LRESULT(i);
        return 0;
    }
    case EM_POSFROMCHAR: {
        auto* point = reinterpret_cast<POINTL*>(wParam);
        CRichEditLayout& layout = Layout(hwnd, d);
        if (!point || layout.Lines().empty())
            return 0;
        int position = std::clamp(int(lParam), 0, d->core.Length());
        point->x = layout.XOf(position) - d->scrollX;
        point->y = layout.Lines()[layout.LineOf(position)].top - d->scrollY;
        return 0;
    }
    case EM_CHARFROMPOS: {
        const auto* point = reinterpret_cast<const POINTL*>(lParam);
        return point ? Layout(hwnd, d).HitTest(POINT{point->x + d->scrollX, point->y + d->scrollY}) : 0;
    }
    case EM_STREAMIN: return StreamIn(hwnd, d, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT: return StreamOut(hwnd, d, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_GETMODIFY: return d->core.IsModified() ? TRUE : FALSE;
    case EM_SETMODIFY: d->core.SetModified(wParam != 0); return 0;
    case EM_CANUNDO: return d->core.CanUndo() ? TRUE : FALSE;
    case EM_CANREDO: return d->core.CanRedo() ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO: return Undo(hwnd, d, false) ? TRUE : FALSE;
    case EM_REDO: return Undo(hwnd, d, true) ? TRUE : FALSE;
    case EM_SETREADONLY: {
        DWORD style = ControlStyle(hwnd);
        SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETEVENTMASK: return LRESULT(d->eventMask);
    case EM_SETEVENTMASK: {
        DWORD old = d->eventMask;
        d->eventMask = DWORD(lParam);
        return LRESULT(old);
    }
    case EM_SETTARGETDEVICE:
        d->wrap = lParam != 1;
        d->scrollX = 0;
        Relayout(d);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case EM_SETBKGNDCOLOR: {
        COLORREF old = d->background == CLR_INVALID ? GetSysColor(COLOR_WINDOW) : d->background;
        d->background = wParam ? CLR_INVALID : COLORREF(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return LRESULT(old);
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

bool IsRichEditMessage(UINT message)
{
    return (message >= EM_GETSEL && message <= EM_CHARFROMPOS) || (message >= WM_USER + 52 && message <= WM_USER + 85);
}
} // namespace

LRESULT RichEditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    RichEditData* d = TrackControlData<RichEditData>(hwnd, message);
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetDocumentText(d, cs && cs->lpszName ? cs->lpszName : u"");
        return 0;
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if ((ControlStyle(hwnd) & ES_MULTILINE) && (ControlStyle(hwnd) & ES_WANTRETURN))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETTEXT: return OnSetText(hwnd, d, lParam);
    case WM_GETTEXTLENGTH: Layout(hwnd, d); return LRESULT(WindowText(d).size());
    case WM_GETTEXT: Layout(hwnd, d); return CopyOut(WindowText(d), wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        d->pendingHigh = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SIZE:
        Relayout(d);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_CHAR: return OnChar(hwnd, d, char16_t(wParam));
    case WM_KEYDOWN: return OnKeyDown(hwnd, d, int(wParam));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE: return OnMouse(hwnd, d, message, lParam);
    case WM_COPY: CopySelection(hwnd, d); return 0;
    case WM_CUT: CutSelection(hwnd, d); return 0;
    case WM_PASTE: Paste(hwnd, d); return 0;
    case WM_CLEAR:
        if (!IsReadOnly(hwnd))
            ClearSelection(hwnd, d);
        return 0;
    case WM_CAPTURECHANGED: d->selecting = false; return 0;
    case WM_MOUSEWHEEL: OnWheel(hwnd, d, wParam); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        if (IsRichEditMessage(message) || message == WM_UNDO)
            return RichEditMessage(hwnd, d, message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterRichEditClass()
{
    RegisterWindowClassOnce(MSFTEDIT_CLASS, RichEditWindowProc, nullptr, kControlDataBytes, CS_DBLCLKS);
}

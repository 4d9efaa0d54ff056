#include "controls/RichEditControl.h"

#include "controls/ControlClock.h"
#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "controls/ControlStyles.h"
#include "controls/RichEditFormats.h"
#include "controls/RichEditLayout.h"
#include "controls/RichEditPictures.h"
#include "controls/RichEditTextModel.h"
#include "controls/WordMoves.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/StringConversions.h"
#include "draw/ColorContrast.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "framework/FindReplace.h"
#include "framework/WindowClassRegistration.h"
#include "platform/base/Graphemes.h"
#include "platform/window/Cursors.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/DataObject.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "richtext/CRichTextEditCore.h"
#include "richtext/RichTextConversion.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <string>

namespace {
using richedit::CRichEditLayout;
using richedit::LaidLine;

// What plain text and typing into an empty control are written in: the note default.
constexpr char16_t kDefaultFace[] = u"Segoe UI";
constexpr int kDefaultHeightTwips = 200;

richtext::CharFormatValues DefaultFormat()
{
    richtext::CharFormatValues values;
    values.font.face = kDefaultFace;
    values.heightTwips = kDefaultHeightTwips;
    return values;
}

struct RichEditData {
    richtext::CRichTextEditCore core;
    CRichEditLayout layout;
    std::u16string text; // the document's characters, for grapheme and word boundaries
    std::u16string preedit; // what the input method is composing, shown at the caret, not yet text
    bool laidOut = false;
    bool caretToView = false; // the caret moved while the lines waited: scrolled to once they are laid out
    int anchor = 0, caret = 0;
    int scrollX = 0, scrollY = 0;
    DWORD eventMask = 0;
    bool wrap = true;
    bool selecting = false;
    char16_t pendingHigh = 0; // a typed high surrogate waiting for its low half
    COLORREF background = CLR_INVALID; // CLR_INVALID: the window colour
    // What plain text and typing into an empty control take; its colour is what automatic text shows in.
    richtext::CharFormatValues defaultFormat = DefaultFormat();
    // Set on a caret: what the next typed text takes, until the caret moves.
    std::optional<std::pair<richtext::CharFormatValues, uint32_t>> typingFormat;
    LONG limit = -1; // the most characters typing and pasting may make; -1 none
    bool plainText = false; // the clipboard gives and takes text only
    bool disabled = false;  // as last painted
    WPARAM autoLinks = 0;   // AURL_ bits: addresses written in the text act as links
    std::optional<RECT> formatRect; // EM_SETRECT's; none: the client area less the margins
    struct Mark {
        int start, end;
        COLORREF color;
    };
    std::vector<Mark> marks; // temporary: drawn, never part of the document
    std::u16string markedText; // the text the marks were placed on, while there are marks
    unsigned changeCount = 0;  // counts the changes of the text (never reset)
    int frozen = 0;
    std::pair<int, int> notifiedSelection{0, 0};
    DWORD doubleClickTime = 0; // when and where the last double click was: a press soon after there is a triple click
    POINT doubleClickPoint{-1000, -1000};
    // A press inside the selection: it drags the selected text once the pointer moves.
    bool dragPending = false, dragging = false;
    POINT dragStart{0, 0};
    std::unique_ptr<richedit::ITextStory> story;
    // Decoded pictures by their RTF group, kept while the document holds the group.
    struct ShownPicture {
        std::shared_ptr<const std::string> group;
        HBITMAP bitmap = nullptr; // null: not drawable, shown as a box
        int width = 0, height = 0;
    };
    std::map<const std::string*, ShownPicture> pictures;
    // Printing (EM_FORMATRANGE): the lines laid out for the printer's width and resolution, kept until
    // the text changes or the host clears them; while a range is drawn, the printer's dots per inch.
    std::unique_ptr<CRichEditLayout> printLayout;
    int printLayoutDpi = 0, printLayoutWidth = 0;
    unsigned printLayoutChange = 0;
    int printDpi = 0;
    RichEditData() = default;
    RichEditData(const RichEditData&) = delete;
    RichEditData& operator=(const RichEditData&) = delete;
    ~RichEditData() { ForgetPictures(true); }
    // Drops the pictures no longer in the document (all of them with everything set).
    void ForgetPictures(bool everything)
    {
        for (auto it = pictures.begin(); it != pictures.end();) {
            if (everything || it->second.group.use_count() == 1) {
                if (it->second.bitmap)
                    DeleteObject(it->second.bitmap);
                it = pictures.erase(it);
            } else {
                ++it;
            }
        }
    }
    int SelStart() const { return std::min(anchor, caret); }
    int SelEnd() const { return std::max(anchor, caret); }
};

bool IsReadOnly(HWND hwnd) { return (ControlStyle(hwnd) & ES_READONLY) != 0; }
int Dpi() { return ScaleHeightToScreen(960) / 10; }
int Margin() { return ScaleHeightToScreen(2); }
// The resolution the lines are painted at: the printer's while a range is printed, else the screen's.
int PaintDpi(const RichEditData* d) { return d->printDpi > 0 ? d->printDpi : Dpi(); }
// A thin line: one screen pixel, or its width on paper.
int Hairline(const RichEditData* d) { return d->printDpi > 0 ? std::max(1, d->printDpi / 96) : std::max(1, ScaleHeightToScreen(1)); }
// The field's background: white paper while printing.
COLORREF FieldBackground(const RichEditData* d)
{
    if (d->printDpi > 0)
        return RGB(255, 255, 255);
    return d->background != CLR_INVALID ? d->background : GetSysColor(COLOR_WINDOW);
}

// The client area within the margins, or the host's formatting rectangle.
RECT TextArea(HWND hwnd, const RichEditData* d)
{
    if (d->formatRect)
        return *d->formatRect;
    RECT client;
    GetClientRect(hwnd, &client);
    InflateRect(&client, -Margin(), -Margin());
    return client;
}

void ScrollToCaret(HWND hwnd, RichEditData* d);

// The document's characters as they now are. While the lines are laid out, an edit lays out again
// only the paragraphs it changed (typing into a long note stays quick); while they are not (nothing
// shown yet, or the size or wrapping changed since), the lines wait for what needs them: a paint, a
// hit test, the caret's place, a scroll. A note streamed in before its control has its final size is
// then laid out once, at the width it is shown at, not once per size it passes through.
void FollowDocument(RichEditData* d)
{
    richtext::ParagraphChange change = d->core.TakeChange();
    if (!change.any)
        return;
    if (d->laidOut)
        d->layout.Relay(d->core.Document(), d->text, change);
    else
        d->text = d->core.Document().Characters(0, d->core.Length());
}

// The lines of the document as the window now shows it (laid out now if they wait), and the caret
// brought into view if a move asked for it while they waited.
CRichEditLayout& Layout(HWND hwnd, RichEditData* d)
{
    FollowDocument(d);
    if (!d->laidOut) {
        RECT area = TextArea(hwnd, d);
        d->layout.Build(d->core.Document(), d->text, area.left, area.top, RectWidth(area), d->wrap, Dpi(),
                        d->defaultFormat.font.face);
        d->laidOut = true;
        if (std::exchange(d->caretToView, false))
            ScrollToCaret(hwnd, d);
    }
    return d->layout;
}

// The lines are laid out again, whole, when next needed.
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
    if (!d->laidOut) {
        d->caretToView = true;
        return;
    }
    CRichEditLayout& layout = Layout(hwnd, d);
    if (layout.Lines().empty())
        return;
    RECT area = TextArea(hwnd, d);
    const LaidLine& line = layout.Lines()[layout.LineOf(d->caret)];
    int top = line.top - area.top, bottom = top + line.height;
    // A line taller than the view (a one-line field a little lower than its text) shows from its top,
    // as it does before the caret moves there: the text does not jump up at the first key.
    if (top < d->scrollY)
        d->scrollY = top;
    else if (bottom > d->scrollY + RectHeight(area))
        d->scrollY = std::max(0, std::min(top, bottom - int(RectHeight(area))));
    int x = layout.XOf(d->caret) - area.left;
    if (x < d->scrollX)
        d->scrollX = std::max(0, x - RectWidth(area) / 3);
    else if (x > d->scrollX + RectWidth(area) - 1)
        d->scrollX = x - RectWidth(area) + RectWidth(area) / 3;
    if (d->wrap)
        d->scrollX = 0;
}

// Tells the parent where the selection now is when it asked (ENM_SELCHANGE) and it moved.
void NotifySelection(HWND hwnd, RichEditData* d)
{
    const std::pair<int, int> now{d->SelStart(), d->SelEnd()};
    if (!(d->eventMask & ENM_SELCHANGE) || now == d->notifiedSelection)
        return;
    d->notifiedSelection = now;
    SELCHANGE note{};
    note.chrg = CHARRANGE{now.first, now.second};
    note.seltyp = now.first == now.second ? SEL_EMPTY : SEL_TEXT;
    NotifyParent(hwnd, EN_SELCHANGE, &note.nmhdr);
}

void SelectionMoved(HWND hwnd, RichEditData* d)
{
    ScrollToCaret(hwnd, d);
    if (!d->frozen)
        InvalidateRect(hwnd, nullptr, TRUE);
    NotifySelection(hwnd, d);
}

void Select(HWND hwnd, RichEditData* d, int anchor, int caret)
{
    FollowDocument(d);
    // A selection inside a grapheme widens to take it whole; a caret inside one goes to its start.
    bool forward = caret > anchor;
    if (caret != d->caret || anchor != d->anchor)
        d->typingFormat.reset();
    d->anchor = Snap(d, anchor, caret < anchor);
    d->caret = Snap(d, caret, forward);
    SelectionMoved(hwnd, d);
}

// The marks move with the text they mark: the changed stretch is what lies between the text's common
// start and common end before and after; a mark after it moves by the change, a mark across it takes
// the new text in, a mark wholly replaced goes.
void FollowMarks(RichEditData* d)
{
    if (d->marks.empty()) {
        d->markedText.clear();
        return;
    }
    const std::u16string& before = d->markedText;
    const std::u16string& after = d->text;
    const size_t shorter = std::min(before.size(), after.size());
    size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const int changeStart = int(prefix), oldEnd = int(before.size() - suffix), newEnd = int(after.size() - suffix);
    const int delta = newEnd - oldEnd;
    for (RichEditData::Mark& mark : d->marks) {
        if (mark.end <= changeStart)
            continue;
        if (mark.start >= oldEnd) {
            mark.start += delta;
            mark.end += delta;
            continue;
        }
        if (mark.start >= changeStart && mark.end <= oldEnd && oldEnd > changeStart) {
            mark.end = mark.start; // its text was replaced whole
            continue;
        }
        mark.start = std::min(mark.start, changeStart);
        mark.end = mark.end >= oldEnd ? mark.end + delta : newEnd;
    }
    std::erase_if(d->marks, [&](const RichEditData::Mark& m) { return m.start >= m.end || m.end > int(after.size()); });
    d->markedText = after;
}

// After a change of the document: the layout, the view and the owner's notification.
void Changed(HWND hwnd, RichEditData* d)
{
    d->ForgetPictures(false);
    FollowDocument(d);
    ++d->changeCount;
    FollowMarks(d);
    int length = int(d->text.size());
    d->caret = std::clamp(d->caret, 0, length);
    d->anchor = std::clamp(d->anchor, 0, length);
    SelectionMoved(hwnd, d);
    if (d->eventMask & ENM_UPDATE)
        NotifyCommand(hwnd, EN_UPDATE);
    if (d->eventMask & ENM_CHANGE)
        NotifyCommand(hwnd, EN_CHANGE);
}

// Puts the text in place of the selection as one undo step; the caret lands after it.
// The text cut to the room the text limit leaves (never inside a grapheme); empty when there is none.
std::u16string_view WithinLimit(const RichEditData* d, std::u16string_view text, int kept)
{
    if (d->limit < 0 || kept + int(text.size()) <= d->limit)
        return text;
    size_t room = size_t(std::max(0, int(d->limit) - kept));
    return text.substr(0, room == 0 ? 0 : GraphemeBoundaryAtOrBefore(std::u16string(text), room));
}

void ReplaceSelection(HWND hwnd, RichEditData* d, std::u16string_view text)
{
    int start = d->SelStart(), end = d->SelEnd();
    if (start == end && text.empty())
        return;
    FollowDocument(d);
    int kept = int(d->text.size()) - (end - start); // the whole note is not counted again
    std::u16string_view fitting = WithinLimit(d, text, kept);
    if (fitting.size() < text.size())
        MessageBeep(0);
    if (fitting.empty() && start == end)
        return;
    text = fitting;
    const bool wasEmpty = kept == 0;
    d->core.BeginGroup();
    if (end > start)
        d->core.Delete(start, end);
    d->core.InsertText(start, text);
    if (wasEmpty) // the first text of an empty control takes the default face and size
        d->core.ApplyCharFormat(start, start + int(text.size()), d->defaultFormat, richtext::kCharFont | richtext::kCharSize);
    if (d->typingFormat)
        d->core.ApplyCharFormat(start, start + int(text.size()), d->typingFormat->first, d->typingFormat->second);
    d->core.EndGroup();
    FollowDocument(d);
    d->anchor = d->caret = start + int(d->text.size()) - kept;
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
    FollowDocument(d);
    if (d->SelStart() != d->SelEnd())
        DeleteRange(hwnd, d, d->SelStart(), d->SelEnd());
    else
        DeleteRange(hwnd, d, PreviousBoundary(d, d->caret), d->caret);
}

void DeleteForward(HWND hwnd, RichEditData* d)
{
    FollowDocument(d);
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
// Pictures other programs give and take ("image/png" on the desktop's clipboard).
UINT PngClipboardFormat() { return RegisterClipboardFormatW(u"PNG"); }

const richtext::RtfRun* RunAt(const richtext::CRichTextDoc& doc, size_t paragraph, int offset);

// A selection that is one picture, as PNG; empty for anything else or a picture that does not decode.
std::vector<BYTE> SelectedPictureAsPng(const RichEditData* d)
{
    std::vector<BYTE> png;
    if (d->SelEnd() - d->SelStart() != 1)
        return png;
    const richtext::CRichTextDoc& doc = d->core.Document();
    const richtext::RtfPlace place = doc.Locate(d->SelStart());
    const richtext::RtfRun* run = RunAt(doc, place.paragraph, place.offset);
    CRasterImage image;
    if (run && run->object && richedit::DecodePictureGroup(*run->object, richedit::ReadPictureGroup(*run->object), image)
        && !image.Encode(imageformat::kPng, png))
        png.clear();
    return png;
}

// A picture another program put on the clipboard, as the RTF of a static picture; empty when there
// is none or it does not decode.
std::string ClipboardPictureAsRtf(HWND hwnd)
{
    if (!IsClipboardFormatAvailable(PngClipboardFormat()))
        return {};
    const std::string png = ClipboardBytes(hwnd, PngClipboardFormat());
    CRasterImage image;
    if (png.empty() || !image.Decode(png.data(), png.size(), imageformat::kPng))
        return {};
    return "{\\rtf1 " + richedit::BuildEncodedPictureGroup(std::vector<unsigned char>(png.begin(), png.end()), image.GetWidth(),
                                                          image.GetHeight(), false) + "}";
}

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
        && (d->plainText || AddClipboardBytes(RtfClipboardFormat(), rtf.c_str(), rtf.size() + 1));
    if (const std::vector<BYTE> png = d->plainText ? std::vector<BYTE>() : SelectedPictureAsPng(d); put && !png.empty())
        put = AddClipboardBytes(PngClipboardFormat(), png.data(), png.size());
    CloseClipboard();
    return put;
}

void ClearSelection(HWND hwnd, RichEditData* d)
{
    FollowDocument(d);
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
    FollowDocument(d);
    std::string rtf = !d->plainText && IsClipboardFormatAvailable(RtfClipboardFormat()) ? ClipboardBytes(hwnd, RtfClipboardFormat())
                                                                                        : std::string();
    if (size_t end = rtf.find('\0'); end != std::string::npos)
        rtf.resize(end);
    if (rtf.empty() && !d->plainText)
        rtf = ClipboardPictureAsRtf(hwnd);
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
    FollowDocument(d);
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
    size_t line = layout.LineOf(d->caret);
    int y = 0;
    for (int step = 0; step < std::abs(lines); ++step) {
        int next = 0;
        if (!layout.LineReached(line, lines < 0 ? -1 : 1, next))
            break;
        y = next;
        line = layout.LineOf(layout.HitTest(POINT{layout.XOf(d->caret), y}));
    }
    if (line == layout.LineOf(d->caret))
        return lines < 0 ? 0 : d->core.Length();
    return layout.HitTest(POINT{layout.XOf(d->caret), y});
}

// A page up or down: the view and the caret move by the window's height less one line, the caret
// keeping its x (to the start or end when there is no page left that way).
int PageMove(HWND hwnd, RichEditData* d, int direction)
{
    CRichEditLayout& layout = Layout(hwnd, d);
    const LaidLine& line = layout.Lines()[layout.LineOf(d->caret)];
    RECT area = TextArea(hwnd, d);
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
    RECT area = TextArea(hwnd, d);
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
    case VK_INSERT: // Insert and Ctrl+Insert copy, Shift+Insert pastes
        if (shift && !control)
            Paste(hwnd, d);
        else
            CopySelection(hwnd, d);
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

// The link field whose result holds the position's character: its range, or none.
// The addresses written in a paragraph that act as links, in document positions.
std::vector<std::pair<int, int>> AddressLinksOf(const RichEditData* d, size_t paragraph)
{
    std::vector<std::pair<int, int>> links;
    if (!d->autoLinks)
        return links;
    const richtext::CRichTextDoc& doc = d->core.Document();
    const int start = doc.PositionOf(paragraph);
    const std::u16string_view text(d->text.data() + start, size_t(doc.paragraphs[paragraph].TextLength()));
    for (auto [a, b] : richedit::FindAddressLinks(text)) {
        const bool mail = text.substr(size_t(a), size_t(b - a)).find(u'@') != std::u16string_view::npos
            && text.substr(size_t(a), 4) != u"http" && text.substr(size_t(a), 4) != u"www.";
        if (mail ? (d->autoLinks & AURL_ENABLEEMAILADDR) : (d->autoLinks & AURL_ENABLEURL))
            links.emplace_back(start + a, start + b);
    }
    return links;
}

// The link (a link field, or an address acting as one) that holds the position's character.
std::optional<CHARRANGE> LinkAt(const RichEditData* d, int position)
{
    int start = 0, end = 0, field = 0;
    if (richedit::LinkRangeAt(d->core.Document(), position, start, end, field))
        return CHARRANGE{start, end};
    if (d->autoLinks && position >= 0 && position < int(d->text.size()))
        for (auto [a, b] : AddressLinksOf(d, d->core.Document().Locate(position).paragraph))
            if (position >= a && position < b)
                return CHARRANGE{a, b};
    return std::nullopt;
}

// The character under the client point (not the nearest boundary): the one the pointer is over. The
// view's scroll is read once the lines are laid out (laying them out may bring the caret into view).
int CharacterUnder(HWND hwnd, RichEditData* d, POINT client)
{
    CRichEditLayout& layout = Layout(hwnd, d);
    const POINT p{client.x + d->scrollX, client.y + d->scrollY};
    int at = layout.HitTest(p);
    return at > 0 && layout.XOf(at) > p.x ? PreviousBoundary(d, at) : at;
}

// Tells the parent of a mouse message over a link when it asked (ENM_LINK); a nonzero answer keeps
// the message from the control.
bool NotifyLink(HWND hwnd, RichEditData* d, UINT message, WPARAM wParam, LPARAM lParam, POINT client)
{
    if (!(d->eventMask & ENM_LINK))
        return false;
    std::optional<CHARRANGE> link = LinkAt(d, CharacterUnder(hwnd, d, client));
    if (!link)
        return false;
    ENLINK note{};
    note.msg = message;
    note.wParam = wParam;
    note.lParam = lParam;
    note.chrg = *link;
    return NotifyParent(hwnd, EN_LINK, &note.nmhdr) != 0;
}

// A press within the double-click time of a double click, near where it was.
bool IsTripleClick(RichEditData* d, LPARAM lParam)
{
    const POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    const bool near = std::abs(p.x - d->doubleClickPoint.x) <= ScaleHeightToScreen(4) && std::abs(p.y - d->doubleClickPoint.y) <= ScaleHeightToScreen(4);
    const bool soon = ControlClockNow() - d->doubleClickTime <= GetDoubleClickTime();
    d->doubleClickPoint = POINT{-1000, -1000};
    return near && soon;
}

// The paragraph of the position with its end.
void SelectParagraphAt(HWND hwnd, RichEditData* d, int at)
{
    const richtext::CRichTextDoc& doc = d->core.Document();
    const size_t paragraph = doc.Locate(at).paragraph;
    const int start = doc.PositionOf(paragraph);
    Select(hwnd, d, start, start + doc.paragraphs[paragraph].Length());
}

// Drops the dragged selection at the position: moved there, or copied with Ctrl; one undo step. The
// dropped text is selected. A drop inside the selection only puts the caret there.
void DropSelection(HWND hwnd, RichEditData* d, int at, bool copy)
{
    const int start = d->SelStart(), end = d->SelEnd();
    if (at >= start && at <= end) {
        Select(hwnd, d, at, at);
        return;
    }
    const std::string rtf = d->core.GetRtf(start, end);
    const int before = d->core.Length();
    d->core.BeginGroup();
    int target = at;
    if (!copy && at > end) {
        d->core.InsertRtf(at, rtf);
        d->core.Delete(start, end);
        target = at - (end - start);
    } else {
        if (!copy) // a drop before the selection: the drop point stays where it is
            d->core.Delete(start, end);
        d->core.InsertRtf(target, rtf);
    }
    d->core.EndGroup();
    const int added = d->core.Length() - before + (copy ? 0 : end - start);
    d->anchor = target;
    d->caret = target + added;
    Changed(hwnd, d);
}

bool MovedEnough(const RichEditData* d, LPARAM lParam)
{
    const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
    return std::abs(x - d->dragStart.x) > ScaleHeightToScreen(3) || std::abs(y - d->dragStart.y) > ScaleHeightToScreen(3);
}

LRESULT OnMouse(HWND hwnd, RichEditData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        if (IsTripleClick(d, lParam)) {
            SelectParagraphAt(hwnd, d, Layout(hwnd, d).HitTest(DocumentPoint(d, lParam)));
            return 0;
        }
        int at = Layout(hwnd, d).HitTest(DocumentPoint(d, lParam));
        if (!KeyHeld(VK_SHIFT) && !IsReadOnly(hwnd) && at > d->SelStart() && at < d->SelEnd()) {
            d->dragPending = true;
            d->dragging = false;
            d->dragStart = POINT{short(LOWORD(lParam)), short(HIWORD(lParam))};
            SetCapture(hwnd);
            return 0;
        }
        Select(hwnd, d, KeyHeld(VK_SHIFT) ? d->anchor : at, at);
        d->selecting = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (d->dragPending && !d->dragging && MovedEnough(d, lParam))
            d->dragging = true;
        if (d->selecting)
            Select(hwnd, d, d->anchor, Layout(hwnd, d).HitTest(DocumentPoint(d, lParam)));
        return 0;
    case WM_LBUTTONDBLCLK:
        d->doubleClickTime = ControlClockNow();
        d->doubleClickPoint = POINT{short(LOWORD(lParam)), short(HIWORD(lParam))};
        SelectWordAt(hwnd, d, Layout(hwnd, d).HitTest(DocumentPoint(d, lParam)));
        return 0;
    case WM_LBUTTONUP:
        if (d->dragPending) {
            const bool dragged = d->dragging || MovedEnough(d, lParam);
            d->dragPending = d->dragging = false;
            ReleaseCapture();
            const int at = Layout(hwnd, d).HitTest(DocumentPoint(d, lParam));
            if (dragged)
                DropSelection(hwnd, d, at, (wParam & MK_CONTROL) || KeyHeld(VK_CONTROL));
            else
                Select(hwnd, d, at, at); // a click inside the selection, no drag
            return 0;
        }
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

// Automatic text shows in the default format's colour when the host gave it one.
COLORREF AutomaticTextColor(const RichEditData* d)
{
    if (d->printDpi > 0) { // on paper automatic text is black, whatever the screen's theme
        const richtext::RtfColor& c = d->defaultFormat.textColor;
        return c.automatic ? RGB(0, 0, 0) : RGB(c.red, c.green, c.blue);
    }
    if (d->disabled)
        return GetSysColor(COLOR_GRAYTEXT);
    const richtext::RtfColor& c = d->defaultFormat.textColor;
    return c.automatic ? GetSysColor(COLOR_WINDOWTEXT) : RGB(c.red, c.green, c.blue);
}

// One stretch of a piece in one colour.
void PaintText(HDC dc, const RichEditData* d, const LaidLine& line, const richedit::LinePiece& piece, int from, int to,
               int dx, int dy, COLORREF color, bool link = false)
{
    if (from >= to)
        return;
    int x = line.x[size_t(from - line.start)] - dx;
    int baseline = line.top + line.ascent - dy - richedit::TwipsToPixels(piece.format->offsetHalfPoints * 10, PaintDpi(d));
    SelectObject(dc, piece.font->font);
    SetTextColor(dc, color);
    std::u16string shown = d->text.substr(size_t(from), size_t(to - from));
    std::replace(shown.begin(), shown.end(), u'\t', u' ');
    TextOutW(dc, x, baseline, shown.data(), int(shown.size()));
    int right = line.x[size_t(to - line.start)] - dx;
    COLORREF lineColor = piece.format->underlineColor > 0 ? ColorOf(d->core.Document(), piece.format->underlineColor, color) : color;
    const richtext::Underline underline =
        link && piece.format->underline == richtext::Underline::None ? richtext::Underline::Single : piece.format->underline;
    PaintUnderline(dc, underline, x, right, baseline, *piece.font, lineColor);
    if (piece.format->strike) {
        int thickness = std::max(1, (piece.font->ascent + piece.font->descent) / 18);
        int y = baseline - piece.font->ascent / 3;
        FillBand(dc, x, y, right, y + thickness, color);
    }
}

const richtext::RtfRun* RunAt(const richtext::CRichTextDoc& doc, size_t paragraph, int offset)
{
    int at = 0;
    for (const richtext::RtfRun& run : doc.paragraphs[paragraph].runs) {
        if (offset < at + int(run.text.size()))
            return &run;
        at += int(run.text.size());
    }
    return nullptr;
}

const RichEditData::ShownPicture& PictureOf(RichEditData* d, const std::shared_ptr<const std::string>& group)
{
    auto found = d->pictures.find(group.get());
    if (found != d->pictures.end())
        return found->second;
    RichEditData::ShownPicture shown{group};
    CRasterImage image;
    const richedit::PictureGroup picture = richedit::ReadPictureGroup(*group);
    if (richedit::DecodePictureGroup(*group, picture, image)) {
        shown.bitmap = CreateBitmapFromImage(image);
        shown.width = image.GetWidth();
        shown.height = image.GetHeight();
    }
    return d->pictures.emplace(group.get(), std::move(shown)).first->second;
}

// A PNG or JPEG picture stretched to its shown size on the line's baseline; anything else a box.
void PaintObject(HDC dc, RichEditData* d, const LaidLine& line, const richedit::LinePiece& piece, int x, int top)
{
    const richtext::CRichTextDoc& doc = d->core.Document();
    const richtext::RtfRun* run = RunAt(doc, line.paragraph, piece.start - doc.PositionOf(line.paragraph));
    if (!run || !run->object)
        return;
    const SIZE size = richedit::PictureShownSize(richedit::ReadPictureGroup(*run->object), PaintDpi(d));
    const int y = top + line.ascent - int(size.cy);
    const RichEditData::ShownPicture& shown = PictureOf(d, run->object);
    if (!shown.bitmap) {
        RECT box{x + 1, y + 1, x + int(size.cx) - 1, top + line.ascent};
        FrameRect(dc, &box, GetSysColorBrush(COLOR_GRAYTEXT));
        return;
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, shown.bitmap);
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, x, y, int(size.cx), int(size.cy), source, 0, 0, shown.width, shown.height, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

// Addresses acting as links show in a blue that reads on the field's background, light or dark.
COLORREF AddressLinkColor(const RichEditData* d)
{
    const COLORREF back = FieldBackground(d);
    const int luminance = (GetRValue(back) * 3 + GetGValue(back) * 6 + GetBValue(back)) / 10;
    return luminance < 128 ? RGB(110, 170, 255) : RGB(0, 90, 200);
}

void PaintLine(HDC dc, const RichEditData* d, const LaidLine& line, const richtext::CRichTextDoc& doc, bool showSelection,
               int dx, int dy)
{
    int selStart = showSelection ? std::clamp(d->SelStart(), line.start, line.end) : line.start;
    int selEnd = showSelection ? std::clamp(d->SelEnd(), line.start, line.end) : line.start;
    auto xAt = [&](int pos) { return line.x[size_t(pos - line.start)] - dx; };
    int top = line.top - dy, bottom = top + line.height;
    const std::vector<std::pair<int, int>> links = AddressLinksOf(d, line.paragraph);
    for (const richedit::LinePiece& piece : line.pieces)
        if (piece.format->backColor > 0)
            FillBand(dc, xAt(piece.start), top, xAt(piece.end), bottom, ColorOf(doc, piece.format->backColor, 0));
    if (selStart < selEnd || (showSelection && d->SelStart() <= line.end && d->SelEnd() > line.end && line.endsParagraph)) {
        // A selected paragraph end shows as a little band after the line.
        int endX = xAt(selEnd) + (d->SelEnd() > line.end && line.endsParagraph ? ScaleHeightToScreen(4) : 0);
        FillBand(dc, xAt(selStart), top, endX, bottom, GetSysColor(COLOR_HIGHLIGHT));
    }
    for (const richedit::LinePiece& piece : line.pieces) {
        if (piece.object) {
            PaintObject(dc, const_cast<RichEditData*>(d), line, piece, xAt(piece.start), top);
            continue;
        }
        const COLORREF fieldBack = FieldBackground(d);
        const COLORREF back = piece.format->backColor > 0 ? ColorOf(doc, piece.format->backColor, fieldBack) : fieldBack;
        const COLORREF color = ReadableInk(ColorOf(doc, piece.format->textColor, AutomaticTextColor(d)), back);
        // Stretches apart where the selection or an address acting as a link begins or ends.
        std::vector<int> cuts{piece.start, piece.end, std::clamp(selStart, piece.start, piece.end),
                              std::clamp(selEnd, piece.start, piece.end)};
        for (auto [a, b] : links) {
            cuts.push_back(std::clamp(a, piece.start, piece.end));
            cuts.push_back(std::clamp(b, piece.start, piece.end));
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const int from = cuts[i], to = cuts[i + 1];
            const bool selected = from >= selStart && to <= selEnd && selStart < selEnd;
            const bool link = std::any_of(links.begin(), links.end(), [&](auto r) { return from >= r.first && to <= r.second; });
            PaintText(dc, d, line, piece, from, to, dx, dy,
                      selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : link ? AddressLinkColor(d) : color, link);
        }
    }
}

// A bullet, or the list paragraph's number.
std::u16string ListMarker(const richtext::CRichTextDoc& doc, size_t paragraph)
{
    if (doc.paragraphs[paragraph].format.numbering == richtext::Numbering::Bullet)
        return u"\u2022";
    return richtext::ListNumberText(doc, paragraph);
}

void PaintListMarker(HDC dc, const RichEditData* d, CRichEditLayout& layout, const LaidLine& line, int dx, int dy)
{
    if (line.markerX < 0)
        return;
    const richtext::CRichTextDoc& doc = d->core.Document();
    const std::u16string marker = ListMarker(doc, line.paragraph);
    const auto& runs = doc.paragraphs[line.paragraph].runs;
    const richtext::RtfCharFormat format = runs.empty() ? richtext::RtfCharFormat{} : runs.front().format;
    const richedit::LaidFont& font = layout.FontFor(doc, format);
    SelectObject(dc, font.font);
    SetTextColor(dc, ColorOf(doc, format.textColor, AutomaticTextColor(d)));
    TextOutW(dc, line.markerX - dx, line.top + line.ascent - dy, marker.data(), int(marker.size()));
}

// The temporary marks as waves under their stretch of the line.
void PaintMarks(HDC dc, const RichEditData* d, const LaidLine& line, int dx, int dy)
{
    if (line.pieces.empty())
        return;
    for (const RichEditData::Mark& mark : d->marks) {
        int a = std::clamp(mark.start, line.start, line.end), b = std::clamp(mark.end, line.start, line.end);
        if (a >= b)
            continue;
        int baseline = line.top + line.ascent - dy;
        PaintUnderline(dc, richtext::Underline::Wave, line.x[size_t(a - line.start)] - dx, line.x[size_t(b - line.start)] - dx,
                       baseline, *line.pieces.front().font, mark.color);
    }
}

// The input method's text being composed, drawn over the line at the caret on the field's background
// and underlined, in the caret's font; its width, by which the caret moves on.
int PaintPreedit(HDC dc, const RichEditData* d, const LaidLine& line, int x, int top, COLORREF back)
{
    if (d->preedit.empty() || line.pieces.empty())
        return 0;
    const richedit::LaidFont* font = line.pieces.front().font;
    for (const richedit::LinePiece& piece : line.pieces)
        if (piece.start <= d->caret && d->caret <= piece.end && !piece.object)
            font = piece.font;
    HGDIOBJ old = SelectObject(dc, font->font);
    SIZE size{};
    GetTextExtentPoint32W(dc, d->preedit.c_str(), int(d->preedit.size()), &size);
    FillBand(dc, x, top, x + int(size.cx), top + line.height, back);
    SetTextColor(dc, AutomaticTextColor(d));
    TextOutW(dc, x, top + line.ascent, d->preedit.c_str(), int(d->preedit.size()));
    SelectObject(dc, old);
    PaintUnderline(dc, richtext::Underline::Single, x, x + int(size.cx), top + line.ascent, *font, AutomaticTextColor(d));
    return int(size.cx);
}

// The marks of the lines in view. A one-line field's wave may reach into the margin below its text:
// in a field of usual height (24 pixels at 96 DPI) the text area ends above the wave's lower half.
void PaintAllMarks(HWND hwnd, HDC dc, const RichEditData* d, const CRichEditLayout& layout, const RECT& area,
                   const RECT& client)
{
    if (d->marks.empty())
        return;
    int saved = SaveDC(dc);
    const bool oneLine = !(ControlStyle(hwnd) & ES_MULTILINE);
    IntersectClipRect(dc, area.left, area.top, area.right, oneLine ? client.bottom : area.bottom);
    for (const LaidLine& line : layout.Lines()) {
        if (line.top + line.height - d->scrollY < area.top)
            continue;
        if (line.top - d->scrollY > area.bottom) {
            if (line.inCell)
                continue;
            break;
        }
        PaintMarks(dc, d, line, d->scrollX, d->scrollY);
    }
    RestoreDC(dc, saved);
}

// A table cell's box: its borders in the text's colour, or, when the row gives it none, a light line
// that shows where the cell is (the grid is not printed or stored).
void PaintCellGrid(HDC dc, const RichEditData* d, const LaidLine& line, const RECT& area, int dx, int dy)
{
    const RECT box{line.cell.left - dx, line.cell.top - dy, line.cell.right - dx, line.cell.bottom - dy};
    if (box.bottom < area.top || box.top > area.bottom)
        return;
    const COLORREF text = AutomaticTextColor(d), back = FieldBackground(d);
    auto mix = [](int a, int b) { return (a + 3 * b) / 4; };
    const COLORREF color = line.cellBordered ? text
                                             : RGB(mix(GetRValue(text), GetRValue(back)), mix(GetGValue(text), GetGValue(back)),
                                                   mix(GetBValue(text), GetBValue(back)));
    const int w = Hairline(d);
    FillBand(dc, box.left, box.top, box.right + w, box.top + w, color);
    FillBand(dc, box.left, box.bottom, box.right + w, box.bottom + w, color);
    FillBand(dc, box.left, box.top, box.left + w, box.bottom, color);
    FillBand(dc, box.right, box.top, box.right + w, box.bottom, color);
}

// A vertical scroll bar tells how much of the text shows: its range the text's height, its page the
// text area's, so a text that fits shows a bar without a thumb (the bar's default range would show a
// small thumb as if there were more). Kept as is (disabled, not hidden) so the text area keeps its width.
void SyncVerticalScrollBar(HWND hwnd, const RichEditData* d, const CRichEditLayout& layout, const RECT& area)
{
    if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VSCROLL))
        return;
    SCROLLINFO wanted{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                      std::max(0, layout.Height() - 1), UINT(std::max(0, int(RectHeight(area)))), d->scrollY, 0};
    SCROLLINFO shown{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    if (GetScrollInfo(hwnd, SB_VERT, &shown) && shown.nMin == wanted.nMin && shown.nMax == wanted.nMax &&
        shown.nPage == wanted.nPage && shown.nPos == wanted.nPos)
        return;
    SetScrollInfo(hwnd, SB_VERT, &wanted, TRUE);
}

void Paint(HWND hwnd, HDC dc, RichEditData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int saved = SaveDC(dc);
    d->disabled = !IsWindowEnabled(hwnd); // its text shows grey
    COLORREF back = d->background != CLR_INVALID ? d->background : GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOW : COLOR_BTNFACE);
    FillBand(dc, client.left, client.top, client.right, client.bottom, back);
    CRichEditLayout& layout = Layout(hwnd, d);
    RECT area = TextArea(hwnd, d);
    SyncVerticalScrollBar(hwnd, d, layout, area);
    int unclipped = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    bool focused = GetFocus() == hwnd;
    bool showSelection = focused || (ControlStyle(hwnd) & ES_NOHIDESEL);
    for (const LaidLine& line : layout.Lines()) {
        if (line.firstOfCell)
            PaintCellGrid(dc, d, line, area, d->scrollX, d->scrollY);
        if (line.top + line.height - d->scrollY < area.top)
            continue;
        if (line.top - d->scrollY > area.bottom) {
            if (line.inCell) // the row's next cell starts at its top again
                continue;
            break;
        }
        PaintLine(dc, d, line, d->core.Document(), showSelection, d->scrollX, d->scrollY);
        PaintListMarker(dc, d, layout, line, d->scrollX, d->scrollY);
    }
    RestoreDC(dc, unclipped);
    PaintAllMarks(hwnd, dc, d, layout, area, client);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    if (focused && !IsReadOnly(hwnd) && !layout.Lines().empty()) { // read-only text shows no caret
        const LaidLine& line = layout.Lines()[layout.LineOf(d->caret)];
        int x = layout.XOf(d->caret) - d->scrollX, y = line.top - d->scrollY;
        x += PaintPreedit(dc, d, line, x, y, back);
        FillBand(dc, x, y, x + std::max(1, ScaleHeightToScreen(1)), y + line.height, AutomaticTextColor(d));
    }
    RestoreDC(dc, saved);
}

// The lines of the document laid out for a printer: width dots wide at its resolution, from (0, 0).
CRichEditLayout& PrintLayout(RichEditData* d, int width, int dpi)
{
    FollowDocument(d);
    if (!d->printLayout || d->printLayoutDpi != dpi || d->printLayoutWidth != width ||
        d->printLayoutChange != d->changeCount) {
        if (!d->printLayout)
            d->printLayout = std::make_unique<CRichEditLayout>();
        d->printLayout->Build(d->core.Document(), d->text, 0, 0, width, true, dpi, d->defaultFormat.font.face);
        d->printLayoutDpi = dpi;
        d->printLayoutWidth = width;
        d->printLayoutChange = d->changeCount;
    }
    return *d->printLayout;
}

// The lines that go together onto a page: a line, or all the lines of a table row (cell by cell,
// so not in the order of their tops). Their first line is given; answers the one after them, their
// first character, and their top and bottom.
struct LineBlock {
    size_t end = 0;
    int start = 0, top = 0, bottom = 0;
};
LineBlock BlockFrom(const std::vector<LaidLine>& lines, size_t first)
{
    const LaidLine& line = lines[first];
    LineBlock block{first + 1, line.start, line.top, line.top + line.height};
    if (!line.inCell)
        return block;
    block.top = line.cell.top;
    block.bottom = line.cell.bottom;
    while (block.end < lines.size() && lines[block.end].inCell && lines[block.end].cell.top == line.cell.top) {
        block.start = std::min(block.start, lines[block.end].start);
        block.bottom = std::max(block.bottom, lines[block.end].cell.bottom);
        ++block.end;
    }
    for (size_t i = first; i < block.end; ++i)
        block.bottom = std::max(block.bottom, lines[i].top + lines[i].height);
    return block;
}

// EM_FORMATRANGE: lays the text from the range's first character out into the rectangle (twips of
// the page; the context's logical units are its dots, its origin the page's corner), whole lines and
// table rows only, and draws them when asked. Answers the first character that did not fit (the
// text's length when all of it did); rc.bottom moves up to where the placed lines end. A null range
// forgets the printer's lines. With placeFirst, a first line or row taller than the rectangle is
// placed clipped to it (its rest is not printed) rather than never.
LRESULT FormatRange(RichEditData* d, bool render, bool placeFirst, FORMATRANGE* range)
{
    if (!range) {
        d->printLayout.reset();
        return 0;
    }
    HDC measure = range->hdcTarget ? range->hdcTarget : range->hdc;
    const int dpiX = std::max(1, GetDeviceCaps(measure, LOGPIXELSX) > 0 ? GetDeviceCaps(measure, LOGPIXELSX) : 96);
    const int dpiY = std::max(1, GetDeviceCaps(measure, LOGPIXELSY) > 0 ? GetDeviceCaps(measure, LOGPIXELSY) : 96);
    const RECT box{MulDiv(range->rc.left, dpiX, 1440), MulDiv(range->rc.top, dpiY, 1440), MulDiv(range->rc.right, dpiX, 1440),
                   MulDiv(range->rc.bottom, dpiY, 1440)};
    FollowDocument(d);
    const int length = int(d->core.Length());
    const int first = std::clamp(int(range->chrg.cpMin), 0, length);
    const int last = range->chrg.cpMax < 0 ? length : std::clamp(int(range->chrg.cpMax), first, length);
    if (first >= last || box.right <= box.left || box.bottom <= box.top) {
        range->rc.bottom = range->rc.top;
        return first >= last ? last : first;
    }
    CRichEditLayout& layout = PrintLayout(d, box.right - box.left, dpiY);
    const std::vector<LaidLine>& lines = layout.Lines();
    size_t index = layout.LineOf(first);
    while (index > 0 && lines[index].inCell && lines[index - 1].inCell && lines[index - 1].cell.top == lines[index].cell.top)
        --index; // a row is printed whole
    const int origin = index < lines.size() ? (lines[index].inCell ? lines[index].cell.top : lines[index].top) : 0;
    const int room = box.bottom - box.top;
    int next = last, used = 0;
    size_t end = index;
    while (end < lines.size()) {
        const LineBlock block = BlockFrom(lines, end);
        if (block.start >= last)
            break;
        if (block.bottom - origin > room) {
            next = std::max(block.start, first);
            break;
        }
        used = block.bottom - origin;
        end = block.end;
    }
    const bool clipped = placeFirst && end == index && index < lines.size() && BlockFrom(lines, index).start < last;
    if (clipped) {
        end = BlockFrom(lines, index).end;
        next = end < lines.size() ? std::min(std::max(BlockFrom(lines, end).start, first), last) : last;
        used = room;
    }
    if (render && end > index) {
        HDC dc = range->hdc ? range->hdc : measure;
        const int saved = SaveDC(dc);
        if (clipped)
            IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
        SetBkMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_BASELINE | TA_LEFT);
        d->printDpi = dpiY;
        const int dx = -box.left, dy = origin - box.top;
        const RECT everywhere{INT_MIN / 4, INT_MIN / 4, INT_MAX / 4, INT_MAX / 4};
        for (size_t i = index; i < end; ++i) {
            const LaidLine& line = lines[i];
            if (line.firstOfCell)
                PaintCellGrid(dc, d, line, everywhere, dx, dy);
            PaintLine(dc, d, line, d->core.Document(), false, dx, dy);
            PaintListMarker(dc, d, layout, line, dx, dy);
        }
        d->printDpi = 0;
        RestoreDC(dc, saved);
    }
    range->rc.bottom = range->rc.top + MulDiv(used, 1440, dpiY);
    return next;
}

// Replaces the whole content with plain text in the control's default format; the control is then
// unmodified with nothing to undo.
void SetDocumentText(RichEditData* d, std::u16string_view text)
{
    // Plain text in a window shows in the window's text colour (automatic), not the black that plain
    // text converted for storage is given: on a dark field black text could hardly be read.
    richtext::CRichTextDoc doc = richtext::PlainTextDocument(text, d->defaultFormat.font.face, d->defaultFormat.heightTwips);
    for (richtext::RtfParagraph& paragraph : doc.paragraphs)
        for (richtext::RtfRun& run : paragraph.runs)
            run.format.textColor = 0;
    doc.colors.resize(1);
    doc.Tidy();
    d->core.SetDocument(std::move(doc));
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
    FollowDocument(d);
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
    FollowDocument(d);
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

// Calls fn with the format of every run that [start, end) covers; an empty range, the format the caret
// types in (the run before it, else the one after, else the default).
template <typename Fn>
void ForEachFormat(const RichEditData* d, int start, int end, Fn fn)
{
    const richtext::CRichTextDoc& doc = d->core.Document();
    if (start == end) {
        richtext::RtfPlace place = doc.Locate(start);
        int at = 0;
        for (const richtext::RtfRun& run : doc.paragraphs[place.paragraph].runs) {
            at += int(run.text.size());
            if (at >= place.offset) {
                fn(richedit::CharValuesOf(doc, run.format));
                return;
            }
        }
        fn(d->defaultFormat);
        return;
    }
    const richtext::RtfPlace a = doc.Locate(start), b = doc.Locate(end);
    for (size_t p = a.paragraph; p <= b.paragraph; ++p) {
        int at = 0, from = p == a.paragraph ? a.offset : 0;
        int to = p == b.paragraph ? b.offset : doc.paragraphs[p].TextLength();
        for (const richtext::RtfRun& run : doc.paragraphs[p].runs) {
            int length = int(run.text.size());
            if (at + length > from && at < to)
                fn(richedit::CharValuesOf(doc, run.format));
            at += length;
        }
    }
}

LRESULT GetCharFormat(RichEditData* d, WPARAM which, CHARFORMATW* record)
{
    if (!record || record->cbSize < sizeof(CHARFORMATW))
        return 0;
    if (which == SCF_DEFAULT) {
        richedit::RecordFromCharValues(d->defaultFormat, *record);
        return LRESULT(record->dwMask);
    }
    CHARFORMAT2W one{};
    one.cbSize = record->cbSize >= sizeof(CHARFORMAT2W) ? sizeof(CHARFORMAT2W) : sizeof(CHARFORMATW);
    bool first = true;
    auto take = [&](const richtext::CharFormatValues& values) {
        richedit::RecordFromCharValues(values, first ? *record : one);
        if (!first)
            richedit::KeepSharedMembers(*record, one);
        first = false;
    };
    if (d->SelStart() == d->SelEnd() && d->typingFormat) {
        richedit::RecordFromCharValues(d->typingFormat->first, *record);
        return LRESULT(record->dwMask);
    }
    ForEachFormat(d, d->SelStart(), d->SelEnd(), take);
    return LRESULT(record->dwMask);
}

// SCF_DEFAULT and SCF_ALL are the host's look (the face, size and colours a field shows in): they
// make no undo step and leave the modified flag alone. The selection's format is the user's edit.
LRESULT SetCharFormat(HWND hwnd, RichEditData* d, WPARAM which, const CHARFORMATW* record)
{
    if (!record || record->cbSize < sizeof(CHARFORMATW))
        return 0;
    FollowDocument(d);
    if (which & SCF_ALL || which == SCF_DEFAULT) {
        uint32_t mask = richedit::CharValuesFromRecord(*record, d->defaultFormat);
        if (d->core.Length() == 0 && (mask & (richtext::kCharFont | richtext::kCharSize))) {
            bool modified = d->core.IsModified();
            SetDocumentText(d, u"");
            d->core.SetModified(modified);
        } else if (which & SCF_ALL) {
            richtext::CharFormatValues values;
            mask = richedit::CharValuesFromRecord(*record, values);
            d->core.SuspendUndo();
            d->core.ApplyCharFormat(0, d->core.Length(), values, mask);
            d->core.ResumeUndo();
            // Steps recorded before would bring the old formats back: the history starts here.
            const bool modified = d->core.IsModified();
            d->core.SetDocument(richtext::CRichTextDoc(d->core.Document()));
            d->core.SetModified(modified);
        }
        FollowDocument(d);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    if (IsReadOnly(hwnd))
        return 0;
    richtext::CharFormatValues values;
    ForEachFormat(d, d->SelStart(), d->SelStart(), [&](const richtext::CharFormatValues& v) { values = v; });
    uint32_t mask = richedit::CharValuesFromRecord(*record, values);
    int wordStart = d->caret, wordEnd = d->caret;
    if ((which & SCF_WORD) && d->SelStart() == d->SelEnd()) {
        while (wordStart > 0 && IsWordUnit(d->text[size_t(wordStart - 1)]))
            --wordStart;
        while (wordEnd < int(d->text.size()) && IsWordUnit(d->text[size_t(wordEnd)]))
            ++wordEnd;
    }
    if (wordStart < wordEnd && wordStart < d->caret && d->caret < wordEnd) {
        d->core.ApplyCharFormat(wordStart, wordEnd, values, mask);
        Changed(hwnd, d);
        return TRUE;
    }
    if (d->SelStart() == d->SelEnd()) {
        if (d->typingFormat) {
            richedit::CharValuesFromRecord(*record, d->typingFormat->first);
            d->typingFormat->second |= mask;
        } else {
            d->typingFormat.emplace(values, mask);
        }
        return TRUE;
    }
    d->core.ApplyCharFormat(d->SelStart(), d->SelEnd(), values, mask);
    Changed(hwnd, d);
    return TRUE;
}

bool IsWholeWordAt(const std::u16string& text, int start, int end)
{
    return (start == 0 || !IsWordUnit(text[size_t(start - 1)])) && (end >= int(text.size()) || !IsWordUnit(text[size_t(end)]));
}

// The first match in the range searching down, the last one searching up; its start or -1.
LRESULT FindText(HWND hwnd, RichEditData* d, WPARAM flags, FINDTEXTEXW* find)
{
    if (!find || !find->lpstrText || !find->lpstrText[0])
        return -1;
    FollowDocument(d);
    const int length = int(d->text.size());
    auto bound = [&](LONG p) { return p < 0 ? length : std::clamp(int(p), 0, length); };
    const bool down = (flags & FR_DOWN) != 0;
    const int low = down ? bound(find->chrg.cpMin) : bound(find->chrg.cpMax);
    const int high = down ? bound(find->chrg.cpMax) : bound(find->chrg.cpMin);
    const std::u16string needle = find->lpstrText;
    const int n = int(needle.size());
    auto matchesAt = [&](int at) {
        for (int i = 0; i < n; ++i) {
            char16_t a = d->text[size_t(at + i)], b = needle[size_t(i)];
            if (a != b && ((flags & FR_MATCHCASE) || u_foldCase(a, U_FOLD_CASE_DEFAULT) != u_foldCase(b, U_FOLD_CASE_DEFAULT)))
                return false;
        }
        return !(flags & FR_WHOLEWORD) || IsWholeWordAt(d->text, at, at + n);
    };
    for (int i = 0; i <= high - low - n; ++i) {
        const int at = down ? low + i : high - n - i;
        if (matchesAt(at)) {
            find->chrgText = CHARRANGE{at, at + n};
            return at;
        }
    }
    find->chrgText = CHARRANGE{-1, -1};
    return -1;
}

// The paragraphs [first, last] the selection touches (a selection ending at a paragraph's start does
// not touch it).
std::pair<size_t, size_t> SelectedParagraphs(const RichEditData* d)
{
    const richtext::CRichTextDoc& doc = d->core.Document();
    richtext::RtfPlace a = doc.Locate(d->SelStart()), b = doc.Locate(d->SelEnd());
    size_t last = b.paragraph > a.paragraph && b.offset == 0 ? b.paragraph - 1 : b.paragraph;
    return {a.paragraph, last};
}

LRESULT GetParaFormat(RichEditData* d, PARAFORMAT2* record)
{
    if (!record || record->cbSize < offsetof(PARAFORMAT2, dySpaceBefore))
        return 0;
    auto [first, last] = SelectedParagraphs(d);
    const auto& paragraphs = d->core.Document().paragraphs;
    PARAFORMAT2 full{};
    full.cbSize = sizeof full;
    richedit::RecordFromParaFormat(paragraphs[first].format, full);
    for (size_t p = first + 1; p <= last; ++p) {
        PARAFORMAT2 other{};
        richedit::RecordFromParaFormat(paragraphs[p].format, other);
        richedit::KeepSharedMembers(full, other);
    }
    UINT size = std::min<UINT>(record->cbSize, sizeof full);
    std::memcpy(reinterpret_cast<char*>(record) + sizeof(UINT), reinterpret_cast<const char*>(&full) + sizeof(UINT),
                size - sizeof(UINT));
    return LRESULT(record->dwMask);
}

// Each paragraph takes the record over its own format (an indent may move by a step), one undo step.
LRESULT SetParaFormat(HWND hwnd, RichEditData* d, const PARAFORMAT2* record)
{
    if (!record || record->cbSize < offsetof(PARAFORMAT2, dySpaceBefore) || IsReadOnly(hwnd))
        return 0;
    PARAFORMAT2 full{};
    std::memcpy(&full, record, std::min<size_t>(record->cbSize, sizeof full));
    if (record->cbSize < sizeof full)
        full.dwMask &= PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS | PFM_NUMBERING
            | PFM_OFFSETINDENT;
    FollowDocument(d);
    auto [first, last] = SelectedParagraphs(d);
    d->core.BeginGroup();
    for (size_t p = first; p <= last; ++p) {
        richtext::RtfParaFormat format = d->core.Document().paragraphs[p].format;
        uint32_t mask = richedit::ApplyParaRecord(full, format);
        int at = d->core.Document().PositionOf(p);
        d->core.ApplyParaFormat(at, at, format, mask);
    }
    d->core.EndGroup();
    Changed(hwnd, d);
    return TRUE;
}

// The control's document as the range model sees it.
class RichEditStory final : public richedit::ITextStory {
public:
    RichEditStory(HWND hwnd, RichEditData* d) : m_hwnd(hwnd), m_d(d) {}
    const richtext::CRichTextDoc& Document() override { return m_d->core.Document(); }
    const std::u16string& Characters() override
    {
        FollowDocument(m_d);
        return m_d->text;
    }
    std::string Rtf(int start, int end) override { return m_d->core.GetRtf(start, end); }
    // The selection keeps its place in the text around the change.
    void Replace(int start, int end, std::u16string_view text) override
    {
        FollowDocument(m_d);
        const int delta = int(text.size()) - (end - start);
        auto shift = [&](int p) { return p >= end ? p + delta : p > start ? start : p; };
        const int anchor = shift(m_d->anchor), caret = shift(m_d->caret);
        m_d->core.BeginGroup();
        if (end > start)
            m_d->core.Delete(start, end);
        m_d->core.InsertText(start, text);
        m_d->core.EndGroup();
        m_d->anchor = anchor;
        m_d->caret = caret;
        Changed(m_hwnd, m_d);
    }
    void ApplyFormat(int start, int end, const richtext::CharFormatValues& values, uint32_t mask) override
    {
        FollowDocument(m_d);
        m_d->core.ApplyCharFormat(start, end, values, mask);
        Changed(m_hwnd, m_d);
    }
    void GetSelection(int& start, int& end) override
    {
        start = m_d->SelStart();
        end = m_d->SelEnd();
    }
    void SetSelection(int start, int end) override { Select(m_hwnd, m_d, start, end); }
    POINT PointOf(int position, bool bottom) override
    {
        CRichEditLayout& layout = Layout(m_hwnd, m_d);
        if (layout.Lines().empty())
            return POINT{0, 0};
        const LaidLine& line = layout.Lines()[layout.LineOf(position)];
        return POINT{layout.XOf(position) - m_d->scrollX, line.top + (bottom ? line.height : 0) - m_d->scrollY};
    }
    void Freeze() override { ++m_d->frozen; }
    void Unfreeze() override
    {
        if (m_d->frozen > 0 && --m_d->frozen == 0)
            InvalidateRect(m_hwnd, nullptr, TRUE);
    }
    void AddTemporaryMark(int start, int end, COLORREF color) override
    {
        if (start < end) {
            FollowDocument(m_d);
            if (m_d->marks.empty())
                m_d->markedText = m_d->text;
            m_d->marks.push_back({start, end, color});
        }
        if (!m_d->frozen)
            InvalidateRect(m_hwnd, nullptr, TRUE);
    }
    void ClearTemporaryMarks(int start, int end) override
    {
        std::erase_if(m_d->marks, [&](const RichEditData::Mark& m) { return m.start < end && m.end > start; });
        if (!m_d->frozen)
            InvalidateRect(m_hwnd, nullptr, TRUE);
    }
    int TemporaryMarkCount() const override { return int(m_d->marks.size()); }
    std::vector<std::pair<int, int>> TemporaryMarks() const override
    {
        std::vector<std::pair<int, int>> marks;
        for (const RichEditData::Mark& m : m_d->marks)
            marks.emplace_back(m.start, m.end);
        std::sort(marks.begin(), marks.end());
        return marks;
    }
    unsigned ChangeCount() const override { return m_d->changeCount; }
    void BeginEditGroup() override { m_d->core.BeginGroup(); }
    void EndEditGroup() override
    {
        m_d->core.EndGroup();
        Changed(m_hwnd, m_d);
    }

private:
    HWND m_hwnd;
    RichEditData* m_d;
};

LRESULT RichEditMessage(HWND hwnd, RichEditData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case EM_GETCHARFORMAT: FollowDocument(d); return GetCharFormat(d, wParam, reinterpret_cast<CHARFORMATW*>(lParam));
    case EM_SETCHARFORMAT: return SetCharFormat(hwnd, d, wParam, reinterpret_cast<const CHARFORMATW*>(lParam));
    case EM_GETPARAFORMAT: FollowDocument(d); return GetParaFormat(d, reinterpret_cast<PARAFORMAT2*>(lParam));
    case EM_SETPARAFORMAT: return SetParaFormat(hwnd, d, reinterpret_cast<const PARAFORMAT2*>(lParam));
    case EM_LIMITTEXT: d->limit = wParam == 0 ? -1 : LONG(wParam); return 0;
    case EM_EXLIMITTEXT: d->limit = lParam == 0 ? -1 : LONG(lParam); return 0;
    case EM_GETLIMITTEXT: return LRESULT(d->limit);
    case EM_AUTOURLDETECT:
        d->autoLinks = wParam & (AURL_ENABLEURL | AURL_ENABLEEMAILADDR);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_GETAUTOURLDETECT: return LRESULT(d->autoLinks);
    case EM_SETTEXTMODE: d->plainText = (wParam & TM_PLAINTEXT) != 0; return 0;
    case EM_GETTEXTMODE: return LRESULT(d->plainText ? TM_PLAINTEXT : TM_RICHTEXT);
    case EM_CANPASTE:
        return !IsReadOnly(hwnd) && (IsClipboardFormatAvailable(CF_UNICODETEXT) || (!d->plainText && (IsClipboardFormatAvailable(RtfClipboardFormat()) || IsClipboardFormatAvailable(PngClipboardFormat()))))
            ? TRUE
            : FALSE;
    case EM_FINDTEXTEX: return FindText(hwnd, d, wParam, reinterpret_cast<FINDTEXTEXW*>(lParam));
    case EM_GETOLEINTERFACE:
        if (!d->story)
            d->story = std::make_unique<RichEditStory>(hwnd, d);
        if (auto* out = reinterpret_cast<richedit::ITextStory**>(lParam))
            *out = d->story.get();
        return d->story ? TRUE : FALSE;
    case EM_SETRECT:
    case EM_SETRECTNP:
        if (const auto* r = reinterpret_cast<const RECT*>(lParam))
            d->formatRect = *r;
        else
            d->formatRect.reset();
        Relayout(d);
        if (message == EM_SETRECT)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_GETRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = TextArea(hwnd, d);
        return 0;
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
        FollowDocument(d);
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
        RECT area = TextArea(hwnd, d);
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
    case EM_SETPREEDIT: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        d->preedit = text && !IsReadOnly(hwnd) ? text : u"";
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case EM_STREAMIN: return StreamIn(hwnd, d, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_FORMATRANGE:
        return FormatRange(d, (wParam & 1) != 0, (wParam & FR_PLACEFIRSTLINE) != 0, reinterpret_cast<FORMATRANGE*>(lParam));
    case EM_GETTEXTLENGTHEX: {
        // Characters as positions count them (a paragraph end is one), or as WM_GETTEXT gives them.
        FollowDocument(d);
        const auto* request = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
        return request && (request->flags & GTL_USECRLF) ? LRESULT(WindowText(d).size()) : LRESULT(d->core.Length());
    }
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
    return (message >= EM_GETSEL && message <= EM_CHARFROMPOS) || (message >= WM_USER + 52 && message <= WM_USER + 85)
        || message == EM_FINDTEXTEX || message == EM_CANPASTE || message == EM_SETTEXTMODE || message == EM_GETTEXTMODE
        || message == EM_AUTOURLDETECT || message == EM_GETAUTOURLDETECT || message == EM_SETPREEDIT
        || message == EM_GETTEXTLENGTHEX;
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
    case WM_GETTEXTLENGTH: FollowDocument(d); return LRESULT(WindowText(d).size());
    case WM_GETTEXT: FollowDocument(d); return CopyOut(WindowText(d), wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        d->pendingHigh = 0;
        d->preedit.clear();
        InvalidateRect(hwnd, nullptr, TRUE);
        // As the system's rich edit, whatever the event mask: the owner commits a box as it is left.
        if (message == WM_KILLFOCUS)
            NotifyCommand(hwnd, EN_KILLFOCUS);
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
    case WM_MOUSEMOVE:
        if (NotifyLink(hwnd, d, message, wParam, lParam, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}))
            return 0;
        return OnMouse(hwnd, d, message, wParam, lParam);
    case WM_RBUTTONUP: {
        // The owner shows the context menu at the screen point.
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        ClientToScreen(hwnd, &p);
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(WORD(p.x), WORD(p.y)));
        return 0;
    }
    case WM_SETCURSOR: {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        if (LOWORD(lParam) == HTCLIENT && LinkAt(d, CharacterUnder(hwnd, d, p))) {
            NotifyLink(hwnd, d, message, wParam, lParam, p);
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_COPY: CopySelection(hwnd, d); return 0;
    case WM_CUT: CutSelection(hwnd, d); return 0;
    case WM_PASTE: Paste(hwnd, d); return 0;
    case WM_CLEAR:
        if (!IsReadOnly(hwnd))
            ClearSelection(hwnd, d);
        return 0;
    case WM_CAPTURECHANGED: d->selecting = d->dragPending = d->dragging = false; return 0;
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

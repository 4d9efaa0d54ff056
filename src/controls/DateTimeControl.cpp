/*
 * Runs the date-time picker window. A picture is parsed into fields, LayOut measures them, and the
 * same layout serves both painting and the hit test of a click. DateTimeWindowProc hands keys,
 * characters and clicks to small editing functions, and what the user does to the value ends in
 * Change, which clamps it, stores it, redraws and then tells the parent. Digits wait in
 * PickerData::typed until a field is complete, so Select commits them before the selection moves.
 * The messages that set the value or the range write PickerData directly, without Change.
 */
#include "controls/DateTimeControl.h"

#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "controls/DateDropDown.h"
#include "controls/DateTimeFields.h"
#include "controls/FlatPaint.h"
#include "controls/Themes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace {
const SYSTEMTIME kFirstDate = MakeDate(1601, 1, 1);
const SYSTEMTIME kLastDate = MakeDate(9999, 12, 31);

// The state of one picker window. current is an index into fields, so whoever replaces fields must
// set it again; it is -1 when the picture has nothing to edit. typed belongs to the current field
// and must be committed or cleared when current changes.
struct PickerData {
    std::vector<DateField> fields;
    bool ownPicture = false; // set by DTM_SETFORMAT rather than taken from the style
    // Stays filled in while none is true, so ticking the check box again brings back the same
    // date.
    SYSTEMTIME value{};
    bool none = false;
    SYSTEMTIME first = kFirstDate, last = kLastDate;
    WPARAM rangeFlags = 0;
    int current = -1;         // the field with the selection
    bool onCheck = false;     // the check box has the selection
    std::u16string typed;     // digits typed into the current field, not yet complete
    // The month's window. It may live on hidden after closing, so code asking whether the month is
    // open tests IsWindowVisible too.
    HWND drop = nullptr;
    // Set by WM_SETFONT and not deleted here; while null, text is measured and drawn in the device
    // context's own font.
    HFONT font = nullptr;
    bool hot = false;
};

bool HasCheck(HWND hwnd) { return (ControlStyle(hwnd) & DTS_SHOWNONE) != 0; }
bool UpDown(HWND hwnd) { return (ControlStyle(hwnd) & DTS_UPDOWN) != 0; }
// The time format (0x9) apart from the century date with arrows (0xD), which shares its bits.
bool TimeFormat(HWND hwnd) { return (ControlStyle(hwnd) & (DTS_TIMEFORMAT | DTS_LONGDATEFORMAT)) == DTS_TIMEFORMAT; }

std::u16string DefaultPicture(HWND hwnd)
{
    auto locale = platform::GetUserLocaleData();
    DWORD style = ControlStyle(hwnd);
    if (TimeFormat(hwnd))
        return locale->timeFormat;
    // The century style (0xC) contains the long date bit (0x4), so it is tested first and as a
    // whole; otherwise it would get the long date.
    if ((style & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT) {
        std::u16string picture = locale->shortDate;
        size_t at = picture.find(u"yy");
        if (at != std::u16string::npos && picture.find(u"yyyy") == std::u16string::npos)
            picture.replace(at, 2, u"yyyy");
        return picture;
    }
    return (style & DTS_LONGDATEFORMAT) ? locale->longDate : locale->shortDate;
}

// Searches from the given index in the direction of step (1 or -1). A start outside the fields
// gives -1, so callers may pass current + step unchecked.
int FirstEditable(const PickerData* d, int from, int step)
{
    for (int i = from; i >= 0 && i < int(d->fields.size()); i += step)
        if (d->fields[size_t(i)].Editable())
            return i;
    return -1;
}

void SetPicture(HWND hwnd, PickerData* d, const std::u16string& picture)
{
    d->fields = ParseDatePicture(picture);
    d->current = FirstEditable(d, 0, 1);
    d->typed.clear();
    RedrawControl(hwnd);
}

// Geometry: the check box at the left, the button (or arrows) at the right, the fields between.
struct Layout {
    RECT check{0, 0, 0, 0};
    RECT button{0, 0, 0, 0};
    std::vector<RECT> fields;
};

// Pending digits stand in for the field's text. Measuring and drawing both come through here, or
// the fields would not line up.
std::u16string ShownText(const PickerData* d, size_t i)
{
    if (int(i) == d->current && !d->typed.empty())
        return d->typed;
    return FieldText(d->fields[i], d->value, *platform::GetUserLocaleData());
}

// Computed afresh for each paint and click, because the widths follow the text shown, pending
// digits included. It takes a DC of its own with the control's font, so it also works outside
// WM_PAINT.
Layout LayOut(HWND hwnd, const PickerData* d)
{
    Layout l;
    RECT client;
    GetClientRect(hwnd, &client);
    int pad = ScaleHeightToScreen(4);
    int x = client.left + pad;
    if (HasCheck(hwnd)) {
        int side = std::min<int>(GetCheckBoxSize().cy, RectHeight(client) - 2 * pad);
        int top = (RectHeight(client) - side) / 2;
        l.check = RECT{x, top, x + side, top + side};
        x = l.check.right + ScaleHeightToScreen(6);
    }
    int buttonWidth = ScaleHeightToScreen(UpDown(hwnd) ? 16 : 22);
    l.button = RECT{client.right - buttonWidth, client.top + 1, client.right - 1, client.bottom - 1};
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = d->font ? SelectObject(dc, d->font) : nullptr;
    for (size_t i = 0; i < d->fields.size(); ++i) {
        std::u16string text = ShownText(d, i);
        SIZE size{0, 0};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        l.fields.push_back(RECT{x, client.top + pad, x + size.cx, client.bottom - pad});
        x += size.cx;
    }
    if (old)
        SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return l;
}

void NotifyChange(HWND hwnd, const PickerData* d)
{
    NMDATETIMECHANGE note{};
    note.dwFlags = d->none ? DWORD(GDT_NONE) : DWORD(GDT_VALID);
    note.st = d->value;
    NotifyParent(hwnd, DTN_DATETIMECHANGE, &note.nmhdr);
}

// The user's change: kept within the range, and reported only when something changed.
void Change(HWND hwnd, PickerData* d, const SYSTEMTIME& value, bool none)
{
    SYSTEMTIME kept = ClampDate(value, d->first, d->last);
    // Compared after clamping, so a step that the range pushes back to the same value is not
    // reported. While none is true and stays true, there is nothing to report either.
    bool changed = none != d->none || (!none && (CompareDates(kept, d->value) != 0 || CompareTimes(kept, d->value) != 0));
    if (!none)
        d->value = kept;
    d->none = none;
    RedrawControl(hwnd);
    // The parent is told last, so a handler that asks with DTM_GETSYSTEMTIME already gets the new
    // state.
    if (changed)
        NotifyChange(hwnd, d);
}

// Digits still pending in the year field are taken when the selection leaves it.
void CommitTyped(HWND hwnd, PickerData* d)
{
    if (d->typed.empty() || d->current < 0)
        return;
    const DateField& f = d->fields[size_t(d->current)];
    int number = std::stoi(std::string(d->typed.begin(), d->typed.end()));
    // Cleared before Change: if the parent's handler moves the focus, WM_KILLFOCUS comes back here
    // and must find nothing left to commit.
    d->typed.clear();
    // Two digits stay in the century of the present value: 31 typed over 2024 gives 2031.
    if (f.kind == DateField::Year && f.Digits() == 2)
        number += d->value.wYear / 100 * 100;
    SYSTEMTIME next = d->value;
    if (SetField(f.kind, next, number))
        Change(hwnd, d, next, false);
    RedrawControl(hwnd);
}

// Commits what was typed while current still names its field, then moves. A field of -1 leaves
// current alone, so the last field is remembered while the check box has the selection.
void Select(HWND hwnd, PickerData* d, int field, bool check)
{
    CommitTyped(hwnd, d);
    if (field >= 0)
        d->current = field;
    d->onCheck = check;
    RedrawControl(hwnd);
}

// The next or previous field, wrapping round through the check box when there is one.
void MoveSelection(HWND hwnd, PickerData* d, int step)
{
    // The end to start again from: the first field going right, the last going left. In d/M/yyyy
    // the editable fields are 0, 2 and 4, so Right from 4 finds nothing beyond it and goes to the
    // check box, or without one back to 0.
    int wrapStart = step > 0 ? 0 : int(d->fields.size()) - 1;
    if (d->onCheck) {
        Select(hwnd, d, FirstEditable(d, wrapStart, step), false);
        return;
    }
    int next = FirstEditable(d, d->current + step, step);
    if (next >= 0)
        Select(hwnd, d, next, false);
    else if (HasCheck(hwnd))
        Select(hwnd, d, -1, true);
    else
        Select(hwnd, d, FirstEditable(d, wrapStart, step), false);
}

const DateField* CurrentField(const PickerData* d)
{
    return d->current >= 0 && !d->onCheck ? &d->fields[size_t(d->current)] : nullptr;
}

// A day, month or time field takes its value at each digit it can hold, whereas a year waits in
// typed for all its digits. In a day field 4 is final at once, since 40 is over 31, and the
// selection moves on; 3 waits, and a following 5 makes 35, which does not fit, so the field
// becomes 5.
void TypeDigit(HWND hwnd, PickerData* d, char16_t digit)
{
    const DateField* f = CurrentField(d);
    if (!f || !f->Digits())
        return;
    d->typed += digit;
    int number = std::stoi(std::string(d->typed.begin(), d->typed.end()));
    // A year taken digit by digit would jump about: SetField raises the 2 of 2024 to 1601.
    if (f->kind == DateField::Year) {
        if (int(d->typed.size()) >= f->Digits()) {
            CommitTyped(hwnd, d);
            MoveSelection(hwnd, d, 1);
        }
        RedrawControl(hwnd);
        return;
    }
    SYSTEMTIME next = d->value;
    if (!SetField(f->kind, next, number)) {
        d->typed = std::u16string(1, digit); // a number the field cannot hold starts again
        number = digit - u'0';
        // SetField leaves next untouched when it refuses, so this second try starts from the same
        // value.
        if (!SetField(f->kind, next, number)) {
            RedrawControl(hwnd); // a lone 0 waits for its second digit
            return;
        }
    }
    Change(hwnd, d, next, false);
    if (int(d->typed.size()) >= f->Digits() || number * 10 > f->Largest()) {
        // Emptied first, so that the commit inside MoveSelection has nothing to repeat.
        d->typed.clear();
        MoveSelection(hwnd, d, 1);
    }
}

// A letter in the AM/PM field: the first letter of a designator takes that half of the day.
void TypeLetter(HWND hwnd, PickerData* d, char16_t letter)
{
    const DateField* f = CurrentField(d);
    if (!f || f->kind != DateField::AmPm)
        return;
    auto locale = platform::GetUserLocaleData();
    auto first = [](const std::u16string& text) { return text.empty() ? u'\0' : char16_t(std::towupper(text[0])); };
    const char16_t typed = char16_t(std::towupper(letter));
    const int half = typed == first(locale->am) ? 0 : typed == first(locale->pm) ? 1 : -1;
    SYSTEMTIME next = d->value;
    if (half < 0 || !SetField(DateField::AmPm, next, half))
        return;
    Change(hwnd, d, next, false);
    MoveSelection(hwnd, d, 1);
}

// Pending digits are dropped, not committed: after 20 typed into a four-digit year, Up steps the
// stored year. Change gets none as false, so stepping also ticks an unticked check box.
void Step(HWND hwnd, PickerData* d, int delta)
{
    if (const DateField* f = CurrentField(d)) {
        d->typed.clear();
        Change(hwnd, d, StepField(f->kind, d->value, delta), false);
    }
}

void EndOfField(HWND hwnd, PickerData* d, bool last)
{
    const DateField* f = CurrentField(d);
    if (!f)
        return;
    d->typed.clear();
    SYSTEMTIME next = d->value;
    int value = 1;
    if (f->kind == DateField::Day || f->kind == DateField::WeekDay)
        value = last ? platform::DaysInMonth(next.wYear, next.wMonth) : 1;
    else if (f->kind == DateField::Month)
        value = last ? 12 : 1;
    else if (f->kind == DateField::Hour12)
        value = last ? 11 : 12; // the half's first hour is 12
    else if (f->kind == DateField::Hour24)
        value = last ? 23 : 0;
    else if (f->kind == DateField::Minute || f->kind == DateField::Second)
        value = last ? 59 : 0;
    else if (f->kind == DateField::AmPm)
        value = last ? 1 : 0;
    else
        value = last ? d->last.wYear : d->first.wYear;
    // SetField has no case for a week day, so Home and End there set the day of the month. A year
    // taken from the range can still give a date outside it, which Change then clamps.
    SetField(f->kind == DateField::WeekDay ? DateField::Day : f->kind, next, value);
    Change(hwnd, d, next, false);
}

void OpenDrop(HWND hwnd, PickerData* d)
{
    if (UpDown(hwnd) || (d->drop && IsWindowVisible(d->drop)))
        return;
    // Digits are committed first so that the month opens on the date typed, and the parent hears
    // DTN_DROPDOWN before the new window exists. A hidden month left from last time is destroyed
    // before its handle is overwritten.
    CommitTyped(hwnd, d);
    NotifyParent(hwnd, DTN_DROPDOWN);
    if (d->drop)
        DestroyWindow(d->drop);
    d->drop = OpenDateDropDown(hwnd, d->value, d->first, d->last);
    RedrawControl(hwnd);
}

// Closes by sending Escape, so the month takes its own way out as if the user had cancelled, and
// its notification leads to DTN_CLOSEUP in DropNotify.
void CloseDrop(HWND hwnd, PickerData* d)
{
    if (d->drop && IsWindowVisible(d->drop))
        SendMessageW(d->drop, WM_KEYDOWN, VK_ESCAPE, 0);
    RedrawControl(hwnd);
}

// Both outcomes end in DTN_CLOSEUP; a pick that changes the value reports DTN_DATETIMECHANGE
// before it.
LRESULT DropNotify(HWND hwnd, PickerData* d, const NMHDR* header)
{
    if (header->code == DDN_PICKED)
        Change(hwnd, d, reinterpret_cast<const DATEDROPDOWNNOTIFY*>(header)->date, false);
    NotifyParent(hwnd, DTN_CLOSEUP);
    RedrawControl(hwnd);
    return 0;
}

LRESULT KeyDown(HWND hwnd, PickerData* d, WPARAM key)
{
    NoteKeyboardUse(hwnd);
    // While the month is open it gets the keys, so the arrows do not step a field behind it.
    if (d->drop && IsWindowVisible(d->drop))
        return SendMessageW(d->drop, WM_KEYDOWN, key, 0);
    switch (int(key)) {
    case VK_LEFT: MoveSelection(hwnd, d, -1); break;
    case VK_RIGHT: MoveSelection(hwnd, d, 1); break;
    case VK_UP: Step(hwnd, d, 1); break;
    case VK_DOWN:
        if (KeyHeld(VK_MENU))
            OpenDrop(hwnd, d);
        else
            Step(hwnd, d, -1);
        break;
    case VK_HOME: EndOfField(hwnd, d, false); break;
    case VK_END: EndOfField(hwnd, d, true); break;
    case VK_F4: OpenDrop(hwnd, d); break;
    case VK_SPACE:
        if (HasCheck(hwnd))
            Change(hwnd, d, d->value, !d->none);
        break;
    default: break;
    }
    return 0;
}

void Click(HWND hwnd, PickerData* d, POINT p)
{
    SetFocus(hwnd);
    Layout l = LayOut(hwnd, d);
    if (HasCheck(hwnd) && p.x < l.check.right + ScaleHeightToScreen(3)) {
        Select(hwnd, d, -1, true);
        Change(hwnd, d, d->value, !d->none);
        return;
    }
    if (PtInRect(&l.button, p)) {
        if (UpDown(hwnd))
            Step(hwnd, d, p.y < (l.button.top + l.button.bottom) / 2 ? 1 : -1);
        else
            OpenDrop(hwnd, d);
        return;
    }
    // Only the horizontal position counts; a click on a separator or past the last field leaves
    // the selection as it was.
    for (size_t i = 0; i < l.fields.size(); ++i)
        if (d->fields[i].Editable() && p.x >= l.fields[i].left && p.x < l.fields[i].right)
            Select(hwnd, d, int(i), false);
}

// The spin buttons of a time picker: the up-down control's two halves, sharing their middle line.
void PaintArrows(HDC dc, const RECT& r, bool enabled)
{
    // The halves overlap by one row: for r from 1 to 21, mid is 11, the upper half covers rows 1
    // to 11 and the lower 11 to 20.
    const int mid = (r.top + r.bottom) / 2;
    DrawSpinHalf(dc, RECT{r.left, r.top, r.right, mid + 1}, ChevronDirection::Up, enabled, false, false);
    DrawSpinHalf(dc, RECT{r.left, mid, r.right, r.bottom}, ChevronDirection::Down, enabled, false, false);
}

void PaintFields(HWND hwnd, HDC dc, const PickerData* d, const Layout& l, bool focused)
{
    bool grey = d->none || !IsWindowEnabled(hwnd);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < d->fields.size(); ++i) {
        std::u16string text = ShownText(d, i);
        RECT r = l.fields[i];
        bool selected = focused && !d->onCheck && int(i) == d->current && !grey;
        if (selected)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ThemeFieldTextColor(!grey));
        DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void Paint(HWND hwnd, HDC dc, const PickerData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int saved = SaveDC(dc);
    if (d->font)
        SelectObject(dc, d->font);
    bool enabled = IsWindowEnabled(hwnd), focused = GetFocus() == hwnd;
    bool dropped = d->drop && IsWindowVisible(d->drop);
    int state = !enabled ? ETS_DISABLED : focused || dropped ? ETS_FOCUSED : d->hot ? ETS_HOT : ETS_NORMAL;
    DrawThemeBackground(OpenControlTheme(u"EDIT"), dc, EP_EDITTEXT, state, &client, nullptr);
    Layout l = LayOut(hwnd, d);
    if (HasCheck(hwnd)) {
        // In both groups of check box states the disabled one comes three after the normal one.
        int phase = !enabled ? 3 : 0;
        DrawThemeBackground(OpenControlTheme(u"BUTTON"), dc, BP_CHECKBOX,
                            (d->none ? CBS_UNCHECKEDNORMAL : CBS_CHECKEDNORMAL) + phase, &l.check, nullptr);
        if (focused && d->onCheck && ShowsKeyboardCues(hwnd)) {
            RECT focus{l.check.left - 2, l.check.top - 2, l.check.right + 2, l.check.bottom + 2};
            DrawFocusFrame(dc, focus);
        }
    }
    PaintFields(hwnd, dc, d, l, focused);
    if (UpDown(hwnd))
        PaintArrows(dc, l.button, enabled);
    else
        DrawThemeBackground(OpenControlTheme(u"COMBOBOX"), dc, CP_DROPDOWNBUTTON,
                            !enabled ? CBXS_DISABLED : dropped ? CBXS_PRESSED : d->hot ? CBXS_HOT : CBXS_NORMAL, &l.button, nullptr);
    RestoreDC(dc, saved);
}

LRESULT GetTime(const PickerData* d, SYSTEMTIME* out)
{
    if (!out)
        return GDT_ERROR;
    // out is left untouched here; the result alone tells the caller that there is no date.
    if (d->none)
        return LRESULT(GDT_NONE);
    *out = d->value;
    return LRESULT(GDT_VALID);
}

// A programmatic change: no notification (ProgrammaticChangeNotifies says which do).
LRESULT SetTime(HWND hwnd, PickerData* d, WPARAM flag, const SYSTEMTIME* in)
{
    if (flag == GDT_NONE) {
        if (!HasCheck(hwnd))
            return FALSE;
        d->none = true;
    } else {
        // Unlike the user's entries, a date outside the range is refused, not clamped, and the old
        // value stays.
        if (!in || !IsValidDate(*in) || in->wHour > 23 || in->wMinute > 59 || in->wSecond > 59 ||
            CompareDates(*in, d->first) < 0 || CompareDates(*in, d->last) > 0)
            return FALSE;
        d->value = WithWeekDay(*in);
        d->none = false;
    }
    // Otherwise the pending digits would be committed over the new value when the focus leaves.
    d->typed.clear();
    RedrawControl(hwnd);
    if (ProgrammaticChangeNotifies(DTM_SETSYSTEMTIME))
        NotifyChange(hwnd, d);
    return TRUE;
}

// Without flags the full span comes back, and range may then be null, since the flags are tested
// before it is read. A limit whose flag is missing or whose date is invalid falls back to the
// widest one. The value is pulled inside at once, without a notification.
LRESULT SetRange(HWND hwnd, PickerData* d, WPARAM flags, const SYSTEMTIME* range)
{
    if (!range && flags)
        return FALSE;
    d->first = (flags & GDTR_MIN) && IsValidDate(range[0]) ? WithWeekDay(range[0]) : kFirstDate;
    d->last = (flags & GDTR_MAX) && IsValidDate(range[1]) ? WithWeekDay(range[1]) : kLastDate;
    d->rangeFlags = flags & (GDTR_MIN | GDTR_MAX);
    d->value = ClampDate(d->value, d->first, d->last);
    RedrawControl(hwnd);
    return TRUE;
}

// Writes both limits, set or not, so range needs room for two.
LRESULT GetRange(const PickerData* d, SYSTEMTIME* range)
{
    if (range) {
        range[0] = d->first;
        range[1] = d->last;
    }
    return LRESULT(d->rangeFlags);
}

LRESULT Message(HWND hwnd, PickerData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case DTM_GETSYSTEMTIME: return GetTime(d, reinterpret_cast<SYSTEMTIME*>(lParam));
    case DTM_SETSYSTEMTIME: return SetTime(hwnd, d, wParam, reinterpret_cast<const SYSTEMTIME*>(lParam));
    case DTM_GETRANGE: return GetRange(d, reinterpret_cast<SYSTEMTIME*>(lParam));
    case DTM_SETRANGE: return SetRange(hwnd, d, wParam, reinterpret_cast<const SYSTEMTIME*>(lParam));
    case DTM_SETFORMATW:
        d->ownPicture = lParam != 0;
        SetPicture(hwnd, d, lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : DefaultPicture(hwnd));
        return TRUE;
    case DTM_GETMONTHCAL: return reinterpret_cast<LRESULT>(d->drop && IsWindowVisible(d->drop) ? d->drop : nullptr);
    case DTM_CLOSEMONTHCAL: CloseDrop(hwnd, d); return 0;
    default: return 0;
    }
}

LRESULT Mouse(HWND hwnd, PickerData* d, UINT message, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN) {
        Click(hwnd, d, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
    } else if (message == WM_MOUSEMOVE && !d->hot) {
        d->hot = true;
        // The request ends with one WM_MOUSELEAVE, so hot makes sure it is renewed once for each
        // visit of the mouse.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
        RedrawControl(hwnd);
    } else if (message == WM_MOUSELEAVE) {
        d->hot = false;
        RedrawControl(hwnd);
    }
    return 0;
}

void Create(HWND hwnd, PickerData* d)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    d->value = MakeDate(now.wYear, now.wMonth, now.wDay);
    if (TimeFormat(hwnd)) { // a time field starts at the minute
        d->value.wHour = now.wHour;
        d->value.wMinute = now.wMinute;
    }
    SetPicture(hwnd, d, DefaultPicture(hwnd));
}
} // namespace

LRESULT DateTimeWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    PickerData* d = TrackControlData<PickerData>(hwnd, message);
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The whole span of DTM numbers belongs to the control: those Message does not know return 0
    // and do not reach DefWindowProcW.
    if (message >= DTM_FIRST && message <= DTM_SETFORMATW)
        return Message(hwnd, d, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: Create(hwnd, d); return 0;
    // Keeps the dialog manager from using the arrows to move between controls; Tab is not asked
    // for, so it still leaves the picker.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            RedrawControl(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_ENABLE: RedrawControl(hwnd); return 0;
    // Paint draws the theme background over the whole client area, so erasing first would only
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETFOCUS:
        // A left button that is up means the focus did not come from a click, so it counts as
        // keyboard use.
        if (GetKeyState(VK_LBUTTON) >= 0)
            NoteKeyboardUse(hwnd);
        RedrawControl(hwnd);
        return 0;
    case WM_KILLFOCUS:
        // Takes the digits still waiting in a year field, as no further key will complete them.
        CommitTyped(hwnd, d);
        RedrawControl(hwnd);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return KeyDown(hwnd, d, wParam);
    case WM_CHAR:
        if (wParam >= u'0' && wParam <= u'9')
            TypeDigit(hwnd, d, char16_t(wParam));
        else
            TypeLetter(hwnd, d, char16_t(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE: return Mouse(hwnd, d, message, lParam);
    case WM_NOTIFY:
        if (d->drop && reinterpret_cast<NMHDR*>(lParam)->hwndFrom == d->drop)
            return DropNotify(hwnd, d, reinterpret_cast<NMHDR*>(lParam));
        return 0;
    case WM_DESTROY:
        if (d->drop)
            DestroyWindow(d->drop);
        d->drop = nullptr;
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterDateTimeClass()
{
    RegisterWindowClassOnce(DATETIMEPICK_CLASSW, DateTimeWindowProc, nullptr, kControlDataBytes, CS_DBLCLKS);
    RegisterDateDropDownClass();
}

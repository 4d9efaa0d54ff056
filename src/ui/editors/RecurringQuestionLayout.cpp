/*
 * Lays out a recurring-item question in its dialog after the template has created the controls.
 * Fitting the question comes first, because it returns the extra height that the functions for
 * moving the lower controls and growing the dialog take as their dy. The apply-to-all box works
 * sideways instead, widening itself and the dialog and shifting buttons by one shared amount.
 * Positions are read back from the live windows on each call, so repeated moves add up. Apart from
 * the warning icons kept per size, no state outlives a call.
 */
#include "ui/editors/RecurringQuestionLayout.h"

#include "controls/ControlStyles.h"
#include "controls/MessageBoxWindow.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "draw/ImageLists.h"
#include "platform/window/Icons.h"

#include <algorithm>
#include <map>

namespace {

constexpr int kLongestName = 80;

// A child's rectangle in its dialog's client coordinates.
RECT QuestionChildRect(HWND dialog, HWND child)
{
    // GetWindowRect answers in screen coordinates, while SetWindowPos places a child in its
    // parent's client coordinates. Mapping the rectangle as two points converts both corners.
    RECT rect;
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The message boxes' warning sign painted on a clear square of the side, as an icon; null when no
// bitmap can be made.
HICON MessageBoxWarningIcon(int side)
{
    CRasterImage clear;
    if (!clear.Create(side, side, RgbaPixel{0, 0, 0, 0}))
        return nullptr;
    HBITMAP bitmap = CreateBitmapFromImage(clear);
    HDC dc = bitmap ? ::CreateCompatibleDC(nullptr) : nullptr;
    // Covers both failures: without a bitmap no DC is made, and without a DC the bitmap still has
    // to be freed.
    if (!dc) {
        if (bitmap)
            ::DeleteObject(bitmap);
        return nullptr;
    }
    // The bitmap must leave the DC again before it is deleted below, since GDI does not delete a
    // bitmap that is still selected.
    HGDIOBJ previous = ::SelectObject(dc, bitmap);
    PaintMessageBoxIcon(dc, MB_ICONEXCLAMATION, RECT{0, 0, side, side});
    ::SelectObject(dc, previous);
    ::DeleteDC(dc);
    CRasterImage painted;
    HICON icon = GetBitmapImage(bitmap, painted) ? CreateIconFromImage(painted) : nullptr;
    ::DeleteObject(bitmap);
    return icon;
}

} // namespace

// The dots come on top of the limit: 80 characters stay as they are, 81 become 83.
CString RecurringQuestionName(const CString& name)
{
    if (name.GetLength() <= kLongestName)
        return name;
    return name.Left(kLongestName) + u"...";
}

void SetRecurringQuestionIcon(HWND dialog, int iconId)
{
    HWND control = ::GetDlgItem(dialog, iconId);
    if (!control)
        return;
    RECT rect;
    ::GetClientRect(control, &rect);
    // The shorter side keeps the sign square inside the control, so 32 by 40 gives 32. The minimum
    // of 1 avoids asking for an empty bitmap.
    const int side = std::max(1, int(std::min(rect.right - rect.left, rect.bottom - rect.top)));
    // The message boxes' warning sign, so the program has one: the icon is kept per size for the
    // process (the control only shows it).
    static std::map<int, HICON> icons;
    // A new size starts as a null entry. If making the icon fails the entry stays null, so the
    // next call tries again.
    HICON& icon = icons[side];
    if (!icon)
        icon = MessageBoxWarningIcon(side);
    if (icon)
        ::SendMessageW(control, STM_SETICON, WPARAM(icon), 0);
}

int FitRecurringQuestionText(HWND dialog, int textId, const CString& question)
{
    HWND text = ::GetDlgItem(dialog, textId);
    if (!text)
        return 0;
    ::SetWindowTextW(text, question.GetString());
    RECT place = QuestionChildRect(dialog, text);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    // DT_CALCRECT draws nothing: it wraps at this width and extends the bottom, and pushes the
    // right edge out when a single word is wider.
    RECT measured{0, 0, width, 0};
    if (HDC dc = ::GetDC(dialog)) {
        // A fresh DC holds the system font, so the dialog's own font is selected to get matching
        // measurements.
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
        HGDIOBJ previous = font ? ::SelectObject(dc, font) : nullptr;
        ::DrawTextW(dc, question.GetString(), question.GetLength(), &measured,
                    DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        if (previous)
            ::SelectObject(dc, previous);
        ::ReleaseDC(dialog, dc);
    }
    const int textHeight = measured.bottom - measured.top;
    // With a control 30 high, text of 45 returns 16; text of 20 returns 0 and sits 4 lower, (30 -
    // 22) / 2.
    const int extra = std::max(0, textHeight - height + 1);
    int top = place.top;
    if (textHeight + 2 < height)
        top += (height - (textHeight + 2)) / 2;
    ::SetWindowPos(text, nullptr, place.left, top, std::max(width, int(measured.right - measured.left) + 2),
                   textHeight + 2, SWP_NOZORDER | SWP_NOACTIVATE);
    return extra;
}

void MoveRecurringQuestionControls(HWND dialog, std::initializer_list<int> ids, int dy)
{
    if (dy == 0)
        return;
    // Ids the dialog does not have are skipped.
    for (int id : ids)
        if (HWND control = ::GetDlgItem(dialog, id)) {
            const RECT rect = QuestionChildRect(dialog, control);
            ::SetWindowPos(control, nullptr, rect.left, rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
}

void GrowRecurringQuestion(HWND dialog, int dy)
{
    // SetWindowPos takes the outer size, so dy is added to the window rectangle, not the client
    // one.
    RECT window;
    ::GetWindowRect(dialog, &window);
    ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + dy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Call it once per dialog: the items are appended to whatever caption the box shows at that
// moment, so a second call would append them again.
void ShowApplyToAllBox(HWND dialog, int boxId, const char16_t* items, std::initializer_list<int> buttons)
{
    HWND box = ::GetDlgItem(dialog, boxId);
    if (!box)
        return;
    char16_t caption[64] = {};
    ::GetWindowTextW(box, caption, 64);
    const CString text = CString(caption) + items;
    ::SetWindowTextW(box, text.GetString());
    ::EnableWindow(box, TRUE);
    ::ShowWindow(box, SW_SHOW);
    RECT measured{0, 0, 0, 0};
    if (HDC dc = ::GetDC(dialog)) {
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
        HGDIOBJ previous = font ? ::SelectObject(dc, font) : nullptr;
        ::DrawTextW(dc, text.GetString(), text.GetLength(), &measured, DT_CALCRECT | DT_SINGLELINE);
        if (previous)
            ::SelectObject(dc, previous);
        ::ReleaseDC(dialog, dc);
    }
    RECT place = QuestionChildRect(dialog, box);
    const int height = place.bottom - place.top;
    // The check mark takes about a line's height and a gap before the caption.
    const int needed = (measured.right - measured.left) + height * 3 / 2 + 2;
    // A caption 100 wide in a box 16 high needs 100 + 24 + 2 = 126; a box 110 wide is then 16
    // short. A box with room to spare is never narrowed.
    const int missing = needed - (place.right - place.left);
    if (missing <= 0)
        return;
    ::SetWindowPos(box, nullptr, 0, 0, needed, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int id : buttons)
        if (HWND button = ::GetDlgItem(dialog, id)) {
            const RECT rect = QuestionChildRect(dialog, button);
            ::SetWindowPos(button, nullptr, rect.left + missing, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    RECT window;
    ::GetWindowRect(dialog, &window);
    ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + missing, window.bottom - window.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

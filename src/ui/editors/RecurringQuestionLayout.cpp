#include "ui/editors/RecurringQuestionLayout.h"

#include "controls/ControlStyles.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/CSymbolicIcons.h"

#include <algorithm>

namespace {

constexpr int kLongestName = 80;

// A child's rectangle in its dialog's client coordinates.
RECT ChildRect(HWND dialog, HWND child)
{
    RECT rect;
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace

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
    const int side = std::max(1, int(std::min(rect.right - rect.left, rect.bottom - rect.top)));
    HICON icon = nullptr;
    // The icon stays the cache's: the control only shows it. Without an icon theme the place stays empty.
    if (SUCCEEDED(CSymbolicIcons::Instance().GetIcon(u"dialog-warning", side, ::GetSysColor(COLOR_WINDOWTEXT),
                                                     &icon)) &&
        icon)
        ::SendMessageW(control, STM_SETICON, WPARAM(icon), 0);
}

int FitRecurringQuestionText(HWND dialog, int textId, const CString& question)
{
    HWND text = ::GetDlgItem(dialog, textId);
    if (!text)
        return 0;
    ::SetWindowTextW(text, question.GetString());
    RECT place = ChildRect(dialog, text);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    RECT measured{0, 0, width, 0};
    if (HDC dc = ::GetDC(dialog)) {
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
        HGDIOBJ previous = font ? ::SelectObject(dc, font) : nullptr;
        ::DrawTextW(dc, question.GetString(), question.GetLength(), &measured,
                    DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        if (previous)
            ::SelectObject(dc, previous);
        ::ReleaseDC(dialog, dc);
    }
    const int textHeight = measured.bottom - measured.top;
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
    for (int id : ids)
        if (HWND control = ::GetDlgItem(dialog, id)) {
            const RECT rect = ChildRect(dialog, control);
            ::SetWindowPos(control, nullptr, rect.left, rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
}

void GrowRecurringQuestion(HWND dialog, int dy)
{
    RECT window;
    ::GetWindowRect(dialog, &window);
    ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + dy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

/*
 * Picks the colours for the reminder window's surfaces and paints the bar and its labels with
 * them. The colours are asked for again at each paint message, so a theme change shows at the next
 * repaint. One cached brush serves these messages and outside callers.
 */
#include "ui/reminders/CRemindersDialogBarControls.h"

#include "draw/Gdi.h"
#include "framework/ControlMessages.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

ReminderPaneColors ReminderPaneColors::Current()
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    // Both flags must be set; a flat theme that leaves windows uncoloured gets the system colours.
    if (manager != nullptr && manager->m_bFlatActive && manager->m_bOEW)
        return {manager->m_clrDialogBarBackground, manager->m_clrDialogBarText, true};
    return {::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWTEXT), false};
}

CRemindersDialogBarControls::~CRemindersDialogBarControls()
{
    if (m_brush)
        ::DeleteObject(m_brush);
}

HBRUSH CRemindersDialogBarControls::BackgroundBrush(COLORREF color)
{
    // A new colour deletes the old brush, so callers must neither delete the handle nor keep it
    // across calls.
    if (m_brush == nullptr || m_brushColor != color) {
        if (m_brush)
            ::DeleteObject(m_brush);
        m_brush = ::CreateSolidBrush(color);
        m_brushColor = color;
    }
    return m_brush;
}

LRESULT CRemindersDialogBarControls::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: {
        const ReminderPaneColors colors = ReminderPaneColors::Current();
        ::SetBkColor(HDC(wParam), colors.background);
        ::SetTextColor(HDC(wParam), colors.text);
        // Windows paints with the returned brush after this call, so it has to outlive the
        // message.
        return LRESULT(BackgroundBrush(colors.background));
    }
    case WM_ERASEBKGND: {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        ::FillRect(HDC(wParam), &client, BackgroundBrush(ReminderPaneColors::Current().background));
        return 1;
    }
    default:
        break;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}

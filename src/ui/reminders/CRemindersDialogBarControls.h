// CRemindersDialogBarControls: the column of actions at the right of the reminder list (template
// 30827): Accept, Open Item, the snooze period and Snooze. It paints itself and its labels in the
// flat theme's dialog colours when the theme colours windows, else in the button face.
#pragma once

#include "framework/CDialogBar.h"
#include "platform/base/PlatformTypes.h"
#include "ui/reminders/LibraryExport.h"

// The background and text of the reminder window's own surfaces in the current theme.
struct QRVN_UIREMINDERS_EXPORT ReminderPaneColors {
    COLORREF background;
    COLORREF text;
    bool themed;
    static ReminderPaneColors Current();
};

class QRVN_UIREMINDERS_EXPORT CRemindersDialogBarControls : public CDialogBar {
public:
    ~CRemindersDialogBarControls() override;
    // The brush of the colour (kept until the colour changes).
    HBRUSH BackgroundBrush(COLORREF color);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HBRUSH m_brush = nullptr;
    COLORREF m_brushColor = 0;
};

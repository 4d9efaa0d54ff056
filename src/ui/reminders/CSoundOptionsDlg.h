// CSoundOptionsDlg: "Reminder Sound Options" of the program's default sound (template 30950), opened
// from the general options page, under its bold caption line "Reminder sound".
#pragma once

#include "draw/CGdiObject.h"
#include "ui/reminders/CSoundDialogBase.h"

class QRVN_UIREMINDERS_EXPORT CSoundOptionsDlg : public CSoundDialogBase {
public:
    static constexpr UINT kTemplate = 30950;
    static constexpr UINT kCaption = 1022;

    // soundEnabled: the options page's sound check box (off shows "Sound is disabled").
    CSoundOptionsDlg(CSoundSettings& settings, BOOL soundEnabled, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

private:
    CFont m_boldFont;
};

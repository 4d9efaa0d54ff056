// CSoundCategoryDlg: "Reminder Sound Options" of a category (template 192). With "Use custom sound
// options" the category's own record sounds for its items; unchecked, every field is disabled and
// OK only drops the own-setting flag, keeping the kind, file and pause for a later return.
#pragma once

#include "ui/reminders/CSoundDialogBase.h"

class QRVN_UIREMINDERS_EXPORT CSoundCategoryDlg : public CSoundDialogBase {
public:
    static constexpr UINT kTemplate = 192;
    static constexpr UINT kCustom = 1288;

    // soundEnabled: the reminder manager's sound switch (off shows "Sound is disabled").
    CSoundCategoryDlg(CSoundSettings& settings, BOOL soundEnabled, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // The category dialog's runner: the dialog over the record, IDOK when it changed it.
    static INT_PTR Run(CSoundSettings& settings, HWND owner);

protected:
    bool StoreChoice() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyCustomRule();
};

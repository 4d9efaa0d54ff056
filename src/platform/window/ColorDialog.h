// ColorDialog: the system's colour dialog as the platform calls it (ChooseColorW). The dialog itself
// is a presenter a display backend installs; without one (no display) every request is cancelled.
// Tests install a presenter that answers.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/window/MessageCore.h"

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct QRVN_PLATFORM_EXPORT CHOOSECOLORW {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;    // in: the colour shown first (CC_RGBINIT); out: the colour chosen
    COLORREF* lpCustColors; // 16 custom colours, changed in place by the dialog
    DWORD Flags;
    LPARAM lCustData;
    void* lpfnHook;
    LPCWSTR lpTemplateName;
};

class QRVN_PLATFORM_EXPORT IColorDialogPresenter {
public:
    virtual ~IColorDialogPresenter() = default;
    // Shows the dialog; TRUE when the user chose a colour (rgbResult and the custom colours set).
    virtual BOOL Show(CHOOSECOLORW& request) = 0;
};

// Installs a presenter (null: none, every request cancelled); returns the previous one. The caller
// keeps the presenter alive while it is installed.
QRVN_PLATFORM_EXPORT IColorDialogPresenter* SetColorDialogPresenter(IColorDialogPresenter* presenter);

// TRUE when a colour was chosen; FALSE when cancelled or the request is malformed.
QRVN_PLATFORM_EXPORT BOOL ChooseColorW(CHOOSECOLORW* request);

// IGoToDatePrompt: how a calendar view asks the user for a date to go to (Ctrl+G). The go-to-date
// dialog implements it and installs itself; without one installed the command does nothing.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "platform/window/WindowTypes.h"
#include "ui/views/LibraryExport.h"

class QRVN_UIVIEWS_EXPORT IGoToDatePrompt {
public:
    virtual ~IGoToDatePrompt() = default;
    // Opens with the date; true and the chosen (valid) date on OK, false when cancelled.
    virtual bool AskDate(HWND owner, COleDateTime& date) = 0;
};

// The installed prompt (null: none); returns the one it replaces.
QRVN_UIVIEWS_EXPORT IGoToDatePrompt* GetGoToDatePrompt();
QRVN_UIVIEWS_EXPORT IGoToDatePrompt* SetGoToDatePrompt(IGoToDatePrompt* prompt);

// DatabasePasswordPrompt: where the session asks for the password of an encrypted database (the dialog
// "Please type the current password for your database"). The user interface installs the dialog, tests
// a scripted prompt; without one the answer is Cancel, so a program without a screen never opens an
// encrypted database with a guessed key.
#pragma once

#include "itemman/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class QRVN_ITEMMAN_EXPORT IDatabasePasswordPrompt {
public:
    virtual ~IDatabasePasswordPrompt() = default;
    // True with the typed password after OK; false after Cancel.
    virtual bool Ask(HWND parent, CString& password) = 0;
};

// Installs the prompt for the process and returns the previous one (null: Cancel).
QRVN_ITEMMAN_EXPORT IDatabasePasswordPrompt* SetDatabasePasswordPrompt(IDatabasePasswordPrompt* prompt);
// Asks the installed prompt; false (Cancel) without one.
QRVN_ITEMMAN_EXPORT bool AskDatabasePassword(HWND parent, CString& password);

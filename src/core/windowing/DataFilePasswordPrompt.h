// DataFilePasswordPrompt: where the import of the older product's data files asks for a file's
// password. The import library runs inside the program's import thread and shows no window of its
// own; the user interface installs a prompt (the "Password" dialog), tests install a scripted one.
// Without a prompt the answer is Cancel, so a file with a password is never read unasked.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <functional>

struct QRVN_CORE_EXPORT DataFilePasswordRequest {
    CString filePath;
    CString fileTitle;
    // Checks a typed password: 0 when it opens the file. On any other code the prompt tells the user
    // (the checker has already shown its message) and asks again.
    std::function<HRESULT(const CString& typed)> verify;
};

class QRVN_CORE_EXPORT IDataFilePasswordPrompt {
public:
    virtual ~IDataFilePasswordPrompt() = default;
    // True (and the verified password) after OK; false when the user cancelled.
    virtual bool Ask(const DataFilePasswordRequest& request, CString& password) = 0;
};

// Installs the prompt for the process and returns the previous one (null: cancel every request).
QRVN_CORE_EXPORT IDataFilePasswordPrompt* SetDataFilePasswordPrompt(IDataFilePasswordPrompt* prompt);
QRVN_CORE_EXPORT IDataFilePasswordPrompt* GetDataFilePasswordPrompt();

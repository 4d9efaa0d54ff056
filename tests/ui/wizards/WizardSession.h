// WizardSession: what the wizards' tests stand on: a temporary home, a database made by the program's
// creation code with its folder tree loaded as the item manager holds it, files written into a
// temporary folder, and every message box recorded and answered from a script.
#pragma once

#include "dbman/CDbManager.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "support/db/FolderTreeHost.h"

#include <string>

namespace wizardtest {

class WizardSession {
public:
    WizardSession();
    ~WizardSession();

    int DefaultFolder(int folderType) { return tree.GetDefaultFolderUid(folderType); }
    // Writes the bytes into the temporary folder and answers its full path.
    CString WriteFile(const std::string& name, const std::string& bytes);
    CString Path(const std::string& name) { return CString(platform::Utf8ToUtf16(dir.File(name)).c_str()); }
    // The texts of the boxes shown so far, and forgets them.
    std::vector<CString> TakeBoxes();

    testsupport::TempHome home;
    testsupport::TempDir dir;
    testsupport::CapturedAppLog log;
    dbtest::FolderTreeHost host;
    CDbTreeFolderStorage tree;
    CCategoryMan categories;
    CDbManager manager;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scopedBoxes{boxes};
};

} // namespace wizardtest

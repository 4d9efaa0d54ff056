/*
 * Gives each test a connected database of its own. The constructor copies a ready-made database
 * into the temporary folder, connects the manager and loads the folder tree, with the captured log
 * as the failure text; the destructor disconnects if still connected.
 */
#include "ui/wizards/WizardSession.h"

#include "db/FirebirdRoot.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DbQueries.h"

#include <gtest/gtest.h>

#include <fstream>

namespace wizardtest {

WizardSession::WizardSession() : manager(&host)
{
    EnsureFirebirdRoot();
    const std::string path = dir.File("wizards.fdb");
    dbtest::CopyCreatedDatabase(path);
    // The manager already holds the host's address, so both are set before Connect.
    host.tree = &tree;
    host.categories = &categories;
    HRESULT lastError = 0;
    EXPECT_EQ(manager.Connect(CString(), CString(path.c_str()), dbtest::kDba, CString(), u"STANDARD", u"UTF8", 1,
                              &lastError, FALSE),
              0)
        << log.Text();
    EXPECT_EQ(manager.LoadFolderTree(tree), 0) << log.Text();
}

WizardSession::~WizardSession()
{
    if (manager.m_connected)
        manager.Disconnect(FALSE);
}

CString WizardSession::WriteFile(const std::string& name, const std::string& bytes)
{
    std::ofstream(dir.File(name), std::ios::binary) << bytes;
    return Path(name);
}

std::vector<CString> WizardSession::TakeBoxes()
{
    std::vector<CString> texts;
    for (const MessageBoxRequest& box : boxes.Boxes())
        texts.push_back(box.text);
    // Cleared after copying, so the next call returns newer boxes only.
    boxes.Clear();
    return texts;
}

} // namespace wizardtest

// The program the crash-safety tests start and kill: attaches to a local database file as DBA, loads
// the folder tree, says "saving" on its standard output, saves one large item (contact or event) and says
// "saved <code>". The test kills it with SIGKILL at a moment of its choosing.
//     qrvn_crash_saver contact|event <database file> <attachment file>
#include "dbman/ItemSaves.h"
#include "dbman/LargeItems.h"

#include "db/ConnectionStrings.h"
#include "db/FirebirdRoot.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/ItemFlags.h"
#include "support/db/FolderTreeHost.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const bool contact = std::strcmp(argv[1], "contact") == 0;
    EnsureFirebirdRoot();
    // The application around the manager: the folder tree and nothing else.
    CDbTreeFolderStorage tree;
    dbtest::FolderTreeHost host;
    host.tree = &tree;
    CDbManager manager(&host);
    // The connection alone: what signing on adds is not what is under test, and each run stays short.
    HRESULT hr = manager.GetConnection().Attach(manager.GetConnection().m_status, kDbProtocolLocal, 0, CString(), CString(argv[2]), u"DBA",
                                     CString(), u"STANDARD", u"UTF8");
    if (hr == 0)
        hr = manager.LoadFolderTree(tree);
    if (hr != 0) {
        Say("failed " + std::to_string(hr));
        return 1;
    }
    const int folder = tree.GetDefaultFolderUid(contact ? itemkind::kContact : itemkind::kEvent);
    CContactObj largeContact;
    CEventObj largeEvent;
    if (contact)
        largeitems::MakeLargeContact(folder, argv[3], largeContact);
    else
        largeitems::MakeLargeEvent(folder, largeEvent);
    Say("saving");
    hr = contact ? itemsaves::SaveContact(manager, largeContact) : itemsaves::SaveEvent(manager, largeEvent);
    Say("saved " + std::to_string(hr));
    manager.GetConnection().Detach();
    return hr == 0 ? 0 : 1;
}

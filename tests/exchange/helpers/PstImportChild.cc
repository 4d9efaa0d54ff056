// The program the Outlook import crash test starts and kills: attaches to a local database file as
// DBA, loads the folder tree, says "importing" on its standard output and imports a store of
// appointments held in memory as the Outlook import worker does (one transaction, V_OPTIMIZE,
// commit), saying "reading <n>" whenever the import asks for a thousandth message and "imported
// <code>" at the end. The test kills it with SIGKILL midway.
//     qrvn_pst_import_child <database file> <appointments> <stand-in path of the data file>
#include "db/CDbStatus.h"
#include "db/CDbTransaction.h"
#include "db/ConnectionStrings.h"
#include "db/FirebirdRoot.h"
#include "dbman/CDbManager.h"
#include "exchange/CImportDataFromPST.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CFolderInfo.h"
#include "procs/DbScriptsItemSave.h"
#include "support/db/FolderTreeHost.h"
#include "support/pst/OutlookStoreBuilder.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// A folder that tells the test how far the import has read.
class ReportingFolder : public pst::IPstFolder {
public:
    explicit ReportingFolder(std::unique_ptr<pst::IPstFolder> folder) : m_folder(std::move(folder)) {}
    uint32_t NodeId() const override { return m_folder->NodeId(); }
    std::u16string Name() const override { return m_folder->Name(); }
    const pst::IPstPropertyBag& Properties() const override { return m_folder->Properties(); }
    size_t SubfolderCount() const override { return m_folder->SubfolderCount(); }
    std::unique_ptr<pst::IPstFolder> Subfolder(size_t index) const override
    {
        return std::make_unique<ReportingFolder>(m_folder->Subfolder(index));
    }
    size_t MessageCount() const override { return m_folder->MessageCount(); }
    std::unique_ptr<pst::IPstMessage> Message(size_t index) const override
    {
        if (index > 0 && index % 1000 == 0)
            Say("reading " + std::to_string(index));
        return m_folder->Message(index);
    }
    size_t AssociatedMessageCount() const override { return m_folder->AssociatedMessageCount(); }
    std::unique_ptr<pst::IPstMessage> AssociatedMessage(size_t index) const override
    {
        return m_folder->AssociatedMessage(index);
    }

private:
    std::unique_ptr<pst::IPstFolder> m_folder;
};

class ReportingFile : public psttest::BorrowedFile {
public:
    using BorrowedFile::BorrowedFile;
    std::unique_ptr<pst::IPstFolder> RootFolder() const override
    {
        return std::make_unique<ReportingFolder>(BorrowedFile::RootFolder());
    }
};

HRESULT Import(CDbManager& manager, CDbTreeFolderStorage& tree, int count, const char* path)
{
    psttest::OutlookStore store;
    psttest::MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    for (int i = 0; i < count; ++i) {
        const COleDateTime start = COleDateTime(2030, 3, 1, 6, 0, 0) + COleDateTimeSpan(i % 28, i % 12, 0, 0);
        std::u16string name = u"Event ";
        for (char c : std::to_string(i))
            name += char16_t(c);
        calendar.messages.push_back(psttest::Appointment(store, uint32_t(0x200024 + 32 * i), name.c_str(), start,
                                                         start + COleDateTimeSpan(0, 1, 0, 0)));
    }
    CDbTransaction transaction;
    if (transaction.Start(manager.m_db.GetHandlePtr(), TransactionMode::WriteWait) != 0)
        return E_FAIL;
    const CDbTreeFolderElem* root = tree.FindChildByRootType(folderroot::kAllFolders);
    CCategoryMan categories;
    CImportDataFromPST import(manager, categories, transaction, root ? root->m_uid : 0);
    import.SetFileOpener([&](const CString&) { return std::make_unique<ReportingFile>(store.file); });
    CImportInfoPST source;
    source.m_path = path;
    source.m_folderIds.Add(0x8102);
    Say("importing");
    import.ImportSource(source);
    DbExec_V_OPTIMIZE(&manager.m_db, &transaction);
    return transaction.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    EnsureFirebirdRoot();
    CDbTreeFolderStorage tree;
    dbtest::FolderTreeHost host;
    host.tree = &tree;
    CDbManager manager(&host);
    HRESULT hr = manager.m_db.Attach(manager.m_db.m_status, kDbProtocolLocal, 0, CString(), CString(argv[1]), u"DBA",
                                     CString(), u"STANDARD", u"UTF8");
    if (hr == 0)
        hr = manager.LoadFolderTree(tree);
    if (hr == 0) {
        try {
            hr = Import(manager, tree, std::stoi(argv[2]), argv[3]);
        } catch (CDbStatus* status) {
            hr = status->GetCode();
            delete status;
        }
    }
    Say("imported " + std::to_string(hr));
    manager.m_db.Detach();
    return hr == 0 ? 0 : 1;
}

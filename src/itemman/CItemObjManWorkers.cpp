// The session's worker threads as the item manager drives them: the automatic backups and the watcher
// of opened attachment copies start with a session and stop before it closes; the copies the watcher
// found changed are stored back through the database manager.

#include "itemman/CItemObjMan.h"

#include "core/log/CLogMan.h"
#include "itemman/IItemManagerHost.h"
#include "items/CAttachmentInfoOpenFile.h"

class CItemObjMan::OpenFileSaveBack : public IOpenFileSaveBack {
public:
    explicit OpenFileSaveBack(CItemObjMan& manager) : m_manager(manager) {}

    HRESULT SaveBack(CAttachmentInfoOpenFile& record) override
    {
        const CAttachmentInfoOpenFile before = record;
        return m_manager.RunWithRetry([&] { return m_manager.m_db.SaveAttachmentFile(record); },
                                      [&] { record = before; }, __FILE__, __LINE__);
    }
    void OnSavedBack(const CAttachmentInfoOpenFile& record) override { m_manager.Host().AttachmentSavedBack(record); }
    HWND GetQuestionOwner() override { return m_manager.Host().GetMainWindow(); }

private:
    CItemObjMan& m_manager;
};

void CItemObjMan::StartSessionWorkers()
{
    if (!m_db.IsReadOnly())
        m_attachmentWatcher.Start();
    if (m_backup.IsInitialized())
        m_backup.Start();
}

void CItemObjMan::StopSessionWorkers()
{
    m_backup.Stop();
    m_attachmentWatcher.Stop();
}

void CItemObjMan::ProcessModifiedFiles()
{
    OpenFileSaveBack saver(*this);
    m_openFiles.ProcessModifiedFiles(saver);
}

int CItemObjMan::CheckOpenFilesOnClose()
{
    OpenFileSaveBack saver(*this);
    return m_openFiles.CheckOnClose(saver);
}

// CThreadNotifyChangeFile: watches the folder of the opened attachment copies (the user's own folder
// in the temporary folder, GetAttachmentCopyFolder) on a thread of its own. Whenever a file directly
// in it has been written, it asks the list of opened copies to compare them with their remembered
// times; the list tells its window, which offers to store the changed copies back. The item manager
// starts it when a session opens and stops it when the session closes.
//
// Stop wakes the thread through the watch's stop descriptor and joins it; the thread is never ended
// from outside.
#pragma once

#include "itemman/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/files/FolderChangeWatch.h"

class CAttachmentOpenFiles;

class QRVN_ITEMMAN_EXPORT CThreadNotifyChangeFile {
public:
    explicit CThreadNotifyChangeFile(CAttachmentOpenFiles& openFiles);
    virtual ~CThreadNotifyChangeFile();
    CThreadNotifyChangeFile(const CThreadNotifyChangeFile&) = delete;
    CThreadNotifyChangeFile& operator=(const CThreadNotifyChangeFile&) = delete;

    // 1 when the thread was started; 0 when one runs already (a warning) or the folder cannot be
    // made or watched (logged).
    int Start();
    // Ends the thread and the watch. Without a thread it only logs.
    void Stop();
    bool IsRunning() const;
    // The watched folder (after Start).
    const CString& GetFolder() const { return m_folder; }

protected:
    // The thread's body: one comparison pass per wake-up of the watch.
    virtual void Run();

private:
    static DWORD ThreadProc(void* self);

    CAttachmentOpenFiles& m_openFiles;
    CFolderChangeWatch m_watch;
    HANDLE m_thread = nullptr;
    CString m_folder;
};

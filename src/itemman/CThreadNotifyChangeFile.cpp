/*
 * Runs a worker thread that sleeps on a folder watch and asks the shared list of opened copies to
 * check itself at each change. Start opens the watch before it creates the thread, because Run
 * waits on it at once. Stop goes the other way: it wakes the wait, joins the thread and only then
 * closes the watch. A failed watch ends the thread by itself, and its handle stays until the next
 * Start or Stop.
 */
#include "itemman/CThreadNotifyChangeFile.h"

#include "core/log/CLogMan.h"
#include "core/paths/ProgramFolders.h"
#include "items/CAttachmentOpenFiles.h"
#include "platform/kernel/KernelObjects.h"

CThreadNotifyChangeFile::CThreadNotifyChangeFile(CAttachmentOpenFiles& openFiles) : m_openFiles(openFiles) {}

CThreadNotifyChangeFile::~CThreadNotifyChangeFile()
{
    // A subclass that overrides Run has to call Stop in its own destructor, since its part of the
    // object is already gone here.
    Stop();
}

bool CThreadNotifyChangeFile::IsRunning() const
{
    // A zero timeout only polls: WAIT_TIMEOUT means the thread has not ended.
    return m_thread && WaitForSingleObject(m_thread, 0) == WAIT_TIMEOUT;
}

int CThreadNotifyChangeFile::Start()
{
    QLOG_LINE(u"START-N", 0);
    if (IsRunning()) {
        QLOG_LINE(u"1", 2);
        return 0;
    }
    if (m_thread) {
        CloseHandle(m_thread); // ended after a failure of its watch
        m_thread = nullptr;
    }
    m_folder = GetAttachmentCopyFolder();
    QLOG_LINE(m_folder, 0);
    if (m_folder.IsEmpty())
        return 0;
    if (!m_watch.Open(m_folder)) {
        QLOG_ERROR(HRESULT(GetLastError()), m_folder);
        QLOG_ERROR(HRESULT(6), CString());
        return 0;
    }
    HANDLE thread = CreateThread(nullptr, 0, &CThreadNotifyChangeFile::ThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (!thread) {
        QLOG_ERROR(HRESULT(GetLastError()), u"The attachment watcher thread");
        m_watch.Close();
        return 0;
    }
    // The thread is still suspended, so m_thread is set before Run begins.
    m_thread = thread;
    ResumeThread(thread);
    return 1;
}

void CThreadNotifyChangeFile::Stop()
{
    QLOG_LINE(u"STOP-N", 0);
    if (!m_thread)
        return;
    m_watch.Stop();
    if (WaitForSingleObject(m_thread, INFINITE) == WAIT_FAILED)
        QLOG_ERROR(HRESULT(GetLastError()), u"The attachment watcher thread");
    if (!CloseHandle(m_thread))
        QLOG_ERROR(HRESULT(GetLastError()), u"CloseHandle");
    m_thread = nullptr;
    // Closed after the join, because Run may be inside m_watch.Wait until then.
    m_watch.Close();
}

DWORD CThreadNotifyChangeFile::ThreadProc(void* self)
{
    static_cast<CThreadNotifyChangeFile*>(self)->Run();
    return 1;
}

void CThreadNotifyChangeFile::Run()
{
    for (;;) {
        switch (m_watch.Wait()) {
        case CFolderChangeWatch::Wake::Changed:
            m_openFiles.CheckForChanges();
            break;
        case CFolderChangeWatch::Wake::Stopped:
            QLOG_LINE(u"1", 0);
            return;
        case CFolderChangeWatch::Wake::Failed:
            QLOG_ERROR(HRESULT(GetLastError()), u"The attachment folder's watch");
            return;
        }
    }
}

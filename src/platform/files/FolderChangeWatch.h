// FolderChangeWatch: tells a thread when files directly inside one folder are written (inotify: a
// file closed after writing, or moved in), and wakes it when another thread asks it to stop. One
// watching thread waits; any thread may stop it. Sub-folders are not watched.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <atomic>

class QRVN_PLATFORM_EXPORT CFolderChangeWatch {
public:
    enum class Wake { Changed, Stopped, Failed };

    CFolderChangeWatch() = default;
    ~CFolderChangeWatch();
    CFolderChangeWatch(const CFolderChangeWatch&) = delete;
    CFolderChangeWatch& operator=(const CFolderChangeWatch&) = delete;

    // Starts watching the folder: FALSE with the last error set when it cannot be watched.
    BOOL Open(const CString& folder);
    bool IsOpen() const { return m_watch >= 0; }
    // Waits until a file of the folder was written (the events that came meanwhile are read, so
    // several writes at once wake once), until Stop was called, or until the watch fails (last error
    // set).
    Wake Wait();
    // Wakes the waiting thread with Stopped, now and at every later Wait; safe from any thread.
    void Stop();
    // Ends the watch; no thread may be waiting.
    void Close();

private:
    int m_watch = -1;
    int m_stop = -1;
};

// Creates the folder for the user alone (0700). An existing one must be a real folder (not a
// symbolic link) owned by the user; other users' rights on it are taken away. FALSE with the last
// error set (5, access denied, for a link or a folder of another user).
QRVN_PLATFORM_EXPORT BOOL CreatePrivateFolder(const CString& folder);

// The synchronization thread as its tests see it: an install folder holding one of the fake libraries
// (good, beta, noexport), a window of the test's thread that records the result records, the progress
// messages and the update notices posted to it, the fake's control exports, and an item manager session
// on a real database whose host names that window as the main window.
#pragma once

#include "itemman/ItemManTestSupport.h"
#include "itemman/CThreadSync.h"
#include "itemman/modules/FakeSyncModule.h"
#include "platform/kernel/ModuleLoader.h"

#include <string>
#include <vector>

namespace synctest {

// Names the fake library of the kind as the install folder's libqrvnsync.so ("Install"/"Path").
void UseFakeLibrary(const char* kind);
// The install folder as the setup would write it, exactly as given.
void UseInstallFolder(const std::string& folder);
// Writes a number under the profile's "Sync" section.
void SetSyncValue(const char16_t* name, DWORD value);
void SetSyncText(const char16_t* name, const std::string& value);

// A window of the calling thread that records what the synchronization and update threads post to it.
class Receiver {
public:
    Receiver();
    ~Receiver();
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    HWND Window() const { return m_window; }
    // The thread whose record a result message copies.
    void Watch(CThreadSync* thread) { m_thread = thread; }
    // Runs the calling thread's messages until done() holds (true) or two minutes have passed.
    bool PumpUntil(const std::function<bool()>& done);
    bool PumpUntilResults(size_t count)
    {
        return PumpUntil([&] { return results.size() >= count; });
    }

    struct Result {
        WPARAM kindBits;
        SyncResultRecord record;
    };
    std::vector<Result> results;
    std::vector<WPARAM> progress;
    std::vector<std::pair<WPARAM, LPARAM>> notices; // WM_APP

    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND m_window = nullptr;
    CThreadSync* m_thread = nullptr;
};

// The fake library's control exports, bound from the loaded file.
class FakeLibrary {
public:
    explicit FakeLibrary(const char* kind);
    ~FakeLibrary();
    void Reset();
    void Add(const FakeSyncScript& script) { m_add(&script); }
    int Calls() const { return m_count(); }
    FakeSyncCall Call(int index) const;
    HANDLE Entered() const { return m_entered; }
    HANDLE Release() const { return m_release; }
    bool Bound() const { return m_module != nullptr && m_add != nullptr; }

private:
    HMODULE m_module = nullptr;
    FakeSyncResetFunction m_reset = nullptr;
    FakeSyncAddScriptFunction m_add = nullptr;
    FakeSyncCallCountFunction m_count = nullptr;
    FakeSyncGetCallFunction m_get = nullptr;
    HANDLE m_entered = nullptr;
    HANDLE m_release = nullptr;
};

class SyncHost : public itemmantest::RecordingHost {
public:
    HWND GetMainWindow() override { return mainWindow; }
    void UpdateSyncStatusPane() override { Record("syncpane"); }
    HWND mainWindow = nullptr;
};

// A session on a new database; the receiver stands for both the hidden frame (result records, update
// notices) and the visible main window (progress). Open unless asked not to.
struct SyncSession {
    explicit SyncSession(sessiontest::SessionEnvironment& env, bool open = true);
    ~SyncSession();
    // Adds a folder to the tree's group of the root type (101 Google, 102 internet calendars), the
    // group made when the tree has none; RefreshSyncSchedule then sees it. Remove empties the group.
    void AddSyncGroup(int rootType, int folderUid);
    void RemoveSyncGroup(int rootType);

    Receiver receiver;
    CItemObjMan* manager = nullptr;
    SyncHost host;
    CItemObjMan item{&host};
    std::string path;
};

} // namespace synctest

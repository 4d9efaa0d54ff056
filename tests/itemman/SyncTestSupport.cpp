/*
 * Prepares what the synchronization thread meets in a test and records what it does.
 * UseFakeLibrary and the SetSync functions write registry values, so they belong before the code
 * that reads them. FakeLibrary loads a library from the same folders, to script its answers and
 * read back its calls, while Receiver turns posted messages into lists a test can check.
 * SyncSession joins a receiver, a host and an item manager on a new database.
 */
#include "itemman/SyncTestSupport.h"

#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/kernel/ModuleLoader.h"
#include "platform/registry/Registry.h"
#include "platform/window/WindowMessages.h"

#include <gtest/gtest.h>


namespace synctest {

namespace {

constexpr const char16_t* kReceiverClass = u"QrvnSyncTestReceiver";

void SetValue(HKEY root, const CString& keyPath, const char16_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    // A failed ASSERT leaves this function only: the calling test runs on, with the failure
    // recorded and no value written.
    ASSERT_EQ(RegCreateKeyW(root, keyPath.GetString(), &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

void SetText(HKEY root, const CString& keyPath, const char16_t* name, const std::string& value)
{
    std::u16string text = CString(value.c_str()).GetString();
    // REG_SZ data is stored with its terminator and sized in bytes: "abc" becomes 4 units, so 8
    // bytes.
    text.push_back(0);
    SetValue(root, keyPath, name, REG_SZ, text.data(), DWORD(text.size() * 2));
}

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pointer is null while the window is being created and again once the destructor has
    // cleared it; messages then get the default handling only.
    if (auto* receiver = reinterpret_cast<Receiver*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        receiver->OnMessage(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

std::string FakeFolder(const char* kind)
{
    return std::string(QRVN_FAKE_SYNC_DIR) + "/" + kind;
}

} // namespace

void UseFakeLibrary(const char* kind)
{
    UseInstallFolder(FakeFolder(kind));
}

void UseInstallFolder(const std::string& folder)
{
    SetText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\Quorvane\\Install", u"Path", folder);
}

void SetSyncValue(const char16_t* name, DWORD value)
{
    SetValue(HKEY_CURRENT_USER, GetProgramRegistryPath(nullptr, u"Sync"), name, REG_DWORD, &value, sizeof value);
}

void SetSyncText(const char16_t* name, const std::string& value)
{
    SetText(HKEY_CURRENT_USER, GetProgramRegistryPath(nullptr, u"Sync"), name, value);
}

Receiver::Receiver()
{
    WNDCLASSEXW receiverClass{};
    receiverClass.cbSize = sizeof receiverClass;
    receiverClass.lpfnWndProc = ReceiverProc;
    receiverClass.lpszClassName = kReceiverClass;
    RegisterClassExW(&receiverClass); // a second registration fails harmlessly
    m_window = CreateWindowExW(0, kReceiverClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(m_window, nullptr);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Receiver::~Receiver()
{
    if (m_window) {
        // Cleared first, because DestroyWindow sends messages to ReceiverProc, which would
        // otherwise call into a receiver that is being destroyed.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

void Receiver::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The record is copied through the watched thread, so Watch must come before the pumping;
    // without it a result message is not recorded and PumpUntilResults keeps waiting.
    if (message == syncmsg::kResult && m_thread != nullptr)
        results.push_back({wParam, m_thread->CopyPostedRecord(lParam)});
    else if (message == syncmsg::kProgress)
        progress.push_back(wParam);
    else if (message == WM_APP)
        notices.emplace_back(wParam, lParam);
}

bool Receiver::PumpUntil(const std::function<bool()>& done)
{
    return itemmantest::PumpMessagesUntil(done);
}

FakeLibrary::FakeLibrary(const char* kind)
{
    const std::string path = FakeFolder(kind) + "/libqrvnsync.so";
    m_module = LoadLibraryW(CString(path.c_str()));
    EXPECT_NE(m_module, nullptr) << path;
    if (!m_module)
        return;
    m_reset = reinterpret_cast<FakeSyncResetFunction>(GetProcAddress(m_module, "FakeSyncReset"));
    m_add = reinterpret_cast<FakeSyncAddScriptFunction>(GetProcAddress(m_module, "FakeSyncAddScript"));
    m_count = reinterpret_cast<FakeSyncCallCountFunction>(GetProcAddress(m_module, "FakeSyncCallCount"));
    m_get = reinterpret_cast<FakeSyncGetCallFunction>(GetProcAddress(m_module, "FakeSyncGetCall"));
    // Auto-reset, so each signal lets one wait through. The release event is manual-reset: once
    // set, it lets later kUntilRelease calls pass too, until it is reset.
    m_entered = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Reset();
}

FakeLibrary::~FakeLibrary()
{
    // The library must drop the events before they are closed below. A call under way works on its
    // own copies of the handles, so it has to have returned by now.
    if (m_reset)
        m_reset(nullptr, nullptr);
    if (m_module)
        FreeLibrary(m_module);
    CloseHandle(m_entered);
    CloseHandle(m_release);
}

void FakeLibrary::Reset()
{
    if (m_reset)
        m_reset(m_entered, m_release);
}

FakeSyncCall FakeLibrary::Call(int index) const
{
    FakeSyncCall call{};
    // An index out of range fails the test but still returns a record, all zero.
    EXPECT_TRUE(m_get(index, &call)) << index;
    return call;
}

SyncSession::SyncSession(sessiontest::SessionEnvironment& env, bool open)
{
    manager = &item;
    host.frame = receiver.Window();
    host.mainWindow = receiver.Window();
    path = env.NewDatabase("sync.fdb");
    itemmantest::SetDatabasePathSetting(path);
    if (open) {
        EXPECT_EQ(item.OpenDatabase(CString(), CString(), TRUE), 0) << env.Log();
    }
}

SyncSession::~SyncSession()
{
    // Disconnects while the host and the receiver still exist. Members then go in reverse order of
    // declaration, so item is destroyed before the host it points to.
    item.Disconnect();
    manager = nullptr;
}

void SyncSession::AddSyncGroup(int rootType, int folderUid)
{
    CDbTreeFolderStorage& tree = item.GetFolderTreeStorage();
    CDbTreeFolderElem* group = tree.FindChildByRootType(rootType);
    if (group == nullptr) {
        group = new CDbTreeFolderElem;
        // One fixed uid per root type, 900101 for type 101, so folderUid must differ from it.
        group->m_uid = 900000 + rootType;
        group->m_rootType = rootType;
        group->m_kind = folderkind::kRootEntry;
        group->m_folderType = foldertype::kRootEntry;
        group->SetName(rootType == folderroot::kGoogle ? u"Google" : u"Internet calendars");
        EXPECT_TRUE(tree.AddChild(group));
    }
    auto* folder = new CDbTreeFolderElem;
    folder->m_uid = folderUid;
    folder->m_rootType = rootType;
    folder->m_kind = folderkind::kFolder;
    folder->m_folderType = foldertype::kEvents;
    folder->SetName(u"Synchronized");
    EXPECT_TRUE(group->AddChild(folder));
}

void SyncSession::RemoveSyncGroup(int rootType)
{
    CDbTreeFolderElem* group = item.GetFolderTreeStorage().FindChildByRootType(rootType);
    ASSERT_NE(group, nullptr);
    // Taking the first child each time keeps the index valid as the list shrinks. The emptied
    // group itself stays in the tree.
    while (group->GetChildCount() > 0)
        group->DeleteChild(group->GetChildAt(0)->m_uid);
}

} // namespace synctest

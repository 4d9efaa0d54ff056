// The contact editor's test fixture: a real database through the item manager's test session, an
// editor host that records what the editor announces, and the editor opened on a new or a stored
// contact as the program opens it.
#pragma once

#include "ui/contacts/CContactEditWnd.h"

#include "dbman/SessionTestSupport.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CContactObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/files/FileDialogs.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/Display.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/RichEditTypes.h"
#include "support/TestSupport.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/editors/EditorCommands.h"
#include "ui/editors/IEditorHost.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace contacttest {

using namespace itemmantest;
using namespace sessiontest;

// Keeps the operation code of each notice in order of arrival, so a test can compare the whole
// list: one kSaved after a first store, still empty after a save that changed nothing.
class TestHost : public IEditorHost {
public:
    CItemObjMan* GetItemManager() override { return manager; }
    void UpdateObjects(CUpdateObjectsParams& notice) override { operations.push_back(notice.m_operation); }
    HWND GetMainFrameWindow() override { return nullptr; }
    int GetSessionChangeMarker() override { return 0; }
    HRESULT DoPrint(HWND, const CArray<tagVItemInfoPrint>&) override { return S_OK; }
    CItemObjMan* manager = nullptr;
    std::vector<int> operations;
};

// SetUp installs the host, one monitor and the folder tree; Open adds each editor's window handle
// to a list, and TearDown works through that list, so a test may leave its editors open.
class ContactEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.manager = &session.item;
        m_previousHost = SetEditorHost(&host);
        SetDisplayMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}});
        SetFolderTreeSource(&session.item.GetFolderTreeStorage(), &session.item.GetFolderTreeStamp());
    }
    void TearDown() override
    {
        // Editors go first, while the folder tree, the monitors and the host they were opened with
        // are still installed. A window that a test has destroyed itself is skipped by IsWindow.
        for (HWND window : m_windows)
            if (::IsWindow(window))
                ::DestroyWindow(window);
        SetFolderTreeSource(nullptr, nullptr);
        SetDisplayMonitors({});
        SetEditorHost(m_previousHost);
    }
    int ContactsFolder() { return session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact); }
    // The request points to the caller's holder, a local of OpenNew and OpenStored that is gone
    // once they return, so the editor must have what it needs from both by the time Open returns.
    CContactEditWnd* Open(CNewObjContainer& holder)
    {
        CEditItemRequest request;
        request.holder = &holder;
        auto* editor = new CContactEditWnd;
        EXPECT_TRUE(editor->CreateForItem(request)) << env.Log();
        m_windows.push_back(editor->GetSafeHwnd());
        editor->RestoreWindowState();
        return editor;
    }
    CContactEditWnd* OpenNew()
    {
        CNewObjContainer holder(itemkind::kContact);
        holder.GetObj()->SetFolderUid(ContactsFolder());
        holder.GetObj()->SetCurrentUser(u"DBA");
        return Open(holder);
    }
    std::unique_ptr<CContactObj> Load(int uid)
    {
        CNewObjContainer holder(itemkind::kContact);
        holder.GetObj()->SetUid(uid);
        holder.GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        EXPECT_EQ(session.item.GetItemForEdit(holder, load), 0) << env.Log();
        // The clone outlives the holder, which ends with this function. The cast rests on the
        // holder having been made for kContact.
        return std::unique_ptr<CContactObj>(static_cast<CContactObj*>(holder.GetObj()->Clone()));
    }
    CContactEditWnd* OpenStored(int uid)
    {
        CNewObjContainer holder(itemkind::kContact);
        holder.GetObj()->SetUid(uid);
        holder.GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        EXPECT_EQ(session.item.GetItemForEdit(holder, load), 0) << env.Log();
        return Open(holder);
    }
    // Sends one WM_CHAR per UTF-16 unit at the caret without selecting or leaving, so old text
    // stays and the work done on leaving the field waits until the focus moves.
    static void Type(CWnd& field, const char16_t* text)
    {
        field.SetFocus();
        for (const char16_t* c = text; *c; ++c)
            field.SendMessage(WM_CHAR, WPARAM(*c), 0);
    }
    // Types into a box and leaves it, as a person tabbing on does.
    static void TypeAndLeave(CRichEdit20Ctrl& field, const char16_t* text, CWnd& next)
    {
        field.SetFocus();
        // Selecting the whole text makes the first character replace it: "Globex" typed over
        // "Acme" leaves "Globex".
        field.SendMessage(EM_SETSEL, 0, -1);
        for (const char16_t* c = text; *c; ++c)
            field.SendMessage(WM_CHAR, WPARAM(*c), 0);
        next.SetFocus();
    }

    SessionEnvironment env;
    // Built from env and so declared after it; members are destroyed in reverse order, which ends
    // the session before its environment.
    ItemManSession session{env};
    TestHost host;
    IEditorHost* m_previousHost = nullptr;
    std::vector<HWND> m_windows;
};

} // namespace contacttest

// The editor frame: one editor per stored item, brought to the front by a second open; its title;
// closing through the save question, a failed save keeping the editor and its edits; the placement
// stored per item kind as 44 bytes.
#include "ui/editors/CBaseEditWnd.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/paths/Profile.h"
#include "items/CNewObjContainer.h"
#include "items/CBaseObj.h"
#include "items/ItemFlags.h"
#include "platform/window/Display.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemEvents.h"
#include "ui/common/StoredWindowPlacement.h"

#include "support/TestSupport.h"
#include "ui/editors/EditorCommands.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TestEditor : public CBaseEditWnd {
public:
    BOOL IsModified() override { return modified; }
    void ResetModified() override { modified = FALSE; }
    EditorSaveOutcome SaveItem() override
    {
        ++saves;
        if (outcome == EditorSaveOutcome::Stored)
            modified = FALSE;
        return outcome;
    }
    BOOL modified = FALSE;
    EditorSaveOutcome outcome = EditorSaveOutcome::Stored;
    int saves = 0;
    // The bare ribbon every editor has: its File menu and the quick access tool bar.
    BOOL CreateRibbon() override
    {
        RibbonImageSizes sizes;
        if (!CreateRibbonBar(sizes))
            return FALSE;
        AddQuickAccessToolbar(sizes);
        UpdateRibbonImages(sizes);
        return TRUE;
    }
};

class BaseEditWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = SetMessageBoxPresenter(&m_boxes);
        WriteProfileString(u"Window", nullptr, nullptr);
        SetDisplayMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}});
    }
    void TearDown() override
    {
        for (HWND window : m_windows)
            if (::IsWindow(window))
                ::DestroyWindow(window);
        SetMessageBoxPresenter(m_previous);
        SetDisplayMonitors({});
        WriteProfileString(u"Window", nullptr, nullptr);
    }
    // An editor of a note, stored (uid not 0) or new; the frame deletes itself with its window.
    TestEditor* Open(int uid, const char16_t* name, BOOL readOnly = FALSE, DWORD state = 0)
    {
        CNewObjContainer holder(itemkind::kNote);
        CBaseObj& note = *holder.GetObj();
        note.SetUid(uid);
        note.SetName(name);
        if (state)
            note.SetStateFlags(state);
        CEditItemRequest request;
        request.holder = &holder;
        request.readOnly = readOnly;
        auto* editor = new TestEditor;
        EXPECT_TRUE(editor->CreateForItem(request));
        EXPECT_EQ(holder.GetObj(), nullptr); // the editor took the item
        editor->RestoreWindowState();
        m_windows.push_back(editor->GetSafeHwnd());
        return editor;
    }
    static CString Title(CWnd& window)
    {
        CString text;
        window.GetWindowText(text);
        return text;
    }

    // The placements go to a profile of the test's own: cases of this program run at once in other
    // processes, and the user's own profile is no place for them.
    testsupport::TempHome m_home;
    CScriptedMessageBoxPresenter m_boxes;
    IMessageBoxPresenter* m_previous = nullptr;
    std::vector<HWND> m_windows;
};

TEST_F(BaseEditWndTest, ASecondOpenFindsTheEditorAndBringsItBackFromMinimized)
{
    TestEditor* editor = Open(41, u"Ideas");
    TestEditor* other = Open(42, u"Other");
    EXPECT_EQ(CBaseEditWnd::FindOpenItemWindow(41, FALSE, COleDateTime()), editor);
    EXPECT_EQ(CBaseEditWnd::FindOpenItemWindow(42, FALSE, COleDateTime()), other);
    EXPECT_EQ(CBaseEditWnd::FindOpenItemWindow(43, FALSE, COleDateTime()), nullptr);

    editor->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(::IsIconic(editor->GetSafeHwnd()));
    editor->BringToFront();
    EXPECT_FALSE(::IsIconic(editor->GetSafeHwnd()));
    EXPECT_EQ(::GetForegroundWindow(), editor->GetSafeHwnd());

    // New items are never found, and a closed editor is forgotten.
    TestEditor* fresh = Open(0, u"");
    EXPECT_EQ(CBaseEditWnd::FindOpenItemWindow(0, FALSE, COleDateTime()), nullptr);
    EXPECT_NE(fresh, nullptr);
    other->SendMessage(WM_CLOSE);
    EXPECT_EQ(CBaseEditWnd::FindOpenItemWindow(42, FALSE, COleDateTime()), nullptr);
}

TEST_F(BaseEditWndTest, TheTitleSaysWhatIsEditedAndWhyItCannotChange)
{
    EXPECT_EQ(Title(*Open(0, u"")), CString(u"Untitled - Note"));
    EXPECT_EQ(Title(*Open(5, u"Ideas", TRUE)), CString(u"Ideas - Note (Read Only)"));
    EXPECT_EQ(Title(*Open(6, u"Ideas", TRUE, itemstate::kDeleted)), CString(u"Ideas - Note (Deleted Item)"));
}

TEST_F(BaseEditWndTest, AFailedSaveKeepsTheEditorOpenWithItsEdits)
{
    TestEditor* editor = Open(7, u"Plans");
    const HWND window = editor->GetSafeHwnd();
    editor->modified = TRUE;

    // Save & Close with a failing store: nothing closes, nothing is dropped, nothing asked.
    editor->outcome = EditorSaveOutcome::Failed;
    editor->SendMessage(WM_COMMAND, cmd::kSaveAndClose);
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_TRUE(editor->modified);
    EXPECT_TRUE(m_boxes.Boxes().empty());

    // Close, Yes, the store fails again: still open with the edits. Cancel: the same.
    m_boxes.QueueReply(IDYES);
    editor->SendMessage(WM_COMMAND, cmd::kCloseEditor);
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_TRUE(editor->modified);
    m_boxes.QueueReply(IDCANCEL);
    editor->SendMessage(WM_CLOSE);
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_EQ(editor->saves, 2);
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Do you want to save changes?"));

    // Yes and stored closes.
    editor->outcome = EditorSaveOutcome::Stored;
    m_boxes.QueueReply(IDYES);
    editor->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(window));

    // No drops the changes and closes; unchanged closes without a question.
    TestEditor* second = Open(8, u"Draft");
    const HWND secondWindow = second->GetSafeHwnd();
    second->modified = TRUE;
    m_boxes.QueueReply(IDNO);
    second->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(secondWindow));
    m_boxes.Clear();
    TestEditor* third = Open(9, u"Clean");
    const HWND thirdWindow = third->GetSafeHwnd();
    third->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(thirdWindow));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(BaseEditWndTest, AnEditorHoldingChangesRefusesEveryEndOfTheSessionAndDropsNothing)
{
    constexpr LPARAM kLogoff = 0x80000000;
    TestEditor* editor = Open(21, u"Notes");
    const HWND window = editor->GetSafeHwnd();
    EXPECT_EQ(editor->SendMessage(WM_QUERYENDSESSION, 0, kLogoff), TRUE);
    editor->modified = TRUE;
    EXPECT_EQ(editor->SendMessage(WM_QUERYENDSESSION, 0, kLogoff), FALSE);
    EXPECT_EQ(editor->SendMessage(WM_QUERYENDSESSION, 0, 0), FALSE); // a shutdown or restart too
    editor->SendMessage(WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_TRUE(editor->modified);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    std::vector<BYTE> bytes;
    EXPECT_TRUE(GetProfileBinary(u"Window", u"Item5", bytes)); // the placement was kept on the way
}

TEST_F(BaseEditWndTest, ThePlacementIsStoredPerKindAs44BytesAndOnlyAValidOneIsUsed)
{
    TestEditor* editor = Open(11, u"Ideas");
    ::SetWindowPos(editor->GetSafeHwnd(), nullptr, 100, 80, 600, 400, SWP_NOZORDER);
    editor->SendMessage(WM_CLOSE);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(GetProfileBinary(u"Window", u"Item5", bytes));
    ASSERT_EQ(bytes.size(), 44u);
    const auto stored = StoredWindowPlacement::FromBytes(bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->normal.left, 100);
    EXPECT_EQ(stored->normal.right, 700);

    auto store = [](const StoredWindowPlacement& placement, size_t size) {
        std::vector<BYTE> raw = placement.ToBytes();
        raw.resize(size);
        WriteProfileBinary(u"Window", u"Item5", raw.data(), UINT(raw.size()));
    };
    auto rectOf = [](CWnd& window) {
        RECT r{};
        window.GetWindowRect(&r);
        return r;
    };
    StoredWindowPlacement placement;
    placement.normal = {200, 150, 900, 650};
    store(placement, 44);
    TestEditor* placed = Open(12, u"Placed");
    EXPECT_EQ(rectOf(*placed).left, 200);
    EXPECT_EQ(rectOf(*placed).bottom, 650);

    store(placement, 43); // any other length is ignored
    EXPECT_NE(rectOf(*Open(13, u"Short")).left, 200);

    StoredWindowPlacement away = placement;
    away.normal = {5000, 5000, 5600, 5400}; // on no monitor
    store(away, 44);
    EXPECT_NE(rectOf(*Open(14, u"Away")).left, 5000);

    // Nothing is written while the session-change marker is set.
    WriteProfileString(u"Window", nullptr, nullptr);
    CGlobalOptionsData options;
    options.m_sessionState = 16;
    CGlobalOptionsData* previous = GetGlobalOptionsData();
    SetGlobalOptionsData(&options);
    Open(17, u"Marked")->SendMessage(WM_CLOSE);
    SetGlobalOptionsData(previous);
    EXPECT_FALSE(GetProfileBinary(u"Window", u"Item5", bytes));

    StoredWindowPlacement minimized = placement;
    minimized.showCmd = SW_SHOWMINIMIZED;
    store(minimized, 44);
    TestEditor* normal = Open(15, u"Minimized");
    EXPECT_FALSE(::IsIconic(normal->GetSafeHwnd()));
    EXPECT_FALSE(::IsZoomed(normal->GetSafeHwnd()));
    minimized.flags = WPF_RESTORETOMAXIMIZED;
    store(minimized, 44);
    EXPECT_TRUE(::IsZoomed(Open(16, u"Maximized")->GetSafeHwnd()));
}

TEST_F(BaseEditWndTest, WithoutAPlacementAnEditorOpensInTheMiddleAndTheNextAStepFurther)
{
    // Opened at the screen's corner it covered the main window's ribbon; now in the middle of the work area
    // (no main window is shown here), the next one a step down and right, and always on the monitor.
    WriteProfileString(u"Window", nullptr, nullptr);
    MONITORINFO info{sizeof(info), {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, 2), &info));
    const RECT work = info.rcWork;
    const SIZE size{600, 400};
    const POINT first = CBaseEditWnd::FirstOpenOrigin(size, 0);
    EXPECT_EQ(first.x, work.left + (work.right - work.left - size.cx) / 2);
    EXPECT_EQ(first.y, work.top + (work.bottom - work.top - size.cy) / 2);
    const POINT second = CBaseEditWnd::FirstOpenOrigin(size, 1);
    EXPECT_GT(second.x, first.x);
    EXPECT_EQ(second.x - first.x, second.y - first.y);
    const POINT huge = CBaseEditWnd::FirstOpenOrigin(SIZE{work.right - work.left, work.bottom - work.top}, 5);
    EXPECT_EQ(huge.x, work.left);
    EXPECT_EQ(huge.y, work.top);

    TestEditor* editor = Open(21, u"First");
    RECT r{};
    editor->GetWindowRect(&r);
    EXPECT_GT(r.left, work.left) << "not at the screen's corner";
    EXPECT_GT(r.top, work.top);
}

} // namespace

// The editors' ribbon and the commands every editor shares: the format tool bars chosen by DPI, the File
// menu and the quick access tool bar, and which commands a read-only, deleted or new item's editor
// allows.
#include "ui/editors/CBaseEditWnd.h"

#include "core/paths/Profile.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonQuickAccessToolBar.h"
#include "framework/CCmdUI.h"
#include "items/CBaseObj.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "platform/window/Display.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/common/CSymbolicIcons.h"
#include "ui/editors/CEditorIconWarmUp.h"
#include "ui/editors/EditorCommandIcons.h"
#include "ui/editors/RibbonImageSizes.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/editors/EditorCommands.h"
#include "ui/extensions/MainCommands.h"
#include "ui/richedit/RichEditCommands.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Checks the ribbon shared by the editors, the state of its commands and the preparation of its
// icons. RibbonEditor builds a small real ribbon, and the fixture opens it on a note with a chosen
// uid, read-only setting and state flags. Tests then read the ribbon's elements, send commands to
// the window or ask a StateProbe whether a command is enabled. The tests on DPI sizes and icons
// need no editor window. Message boxes and monitors are replaced for the whole process during a
// fixture test, so they must be put back at its end.
class RibbonEditor : public CBaseEditWnd {
public:
    // The order matters: the bar must exist before a category can be added, and the category
    // before the format panels can go into it. The same sizes object is passed to each step.
    BOOL CreateRibbon() override
    {
        RibbonImageSizes sizes;
        if (!CreateRibbonBar(sizes))
            return FALSE;
        m_category = m_ribbon->AddCategory(u"Note\nh", 0, 0);
        AddQuickAccessToolbar(sizes);
        UpdateRibbonImages(sizes);
        AddFormatPanels(sizes, m_category);
        return TRUE;
    }
    CMFCRibbonCategory* m_category = nullptr;
};

// Records what a command's update handler decides. It starts as TRUE, so a command counts as
// enabled until something calls Enable with FALSE.
class StateProbe : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        enabled = on;
        // The base gets the call too, so the probe only listens and its normal handling goes on.
        CCmdUI::Enable(on);
    }
    BOOL enabled = TRUE;
};

class EditorRibbonTest : public ::testing::Test {
protected:
    // Keeps the previous presenter for TearDown and sets up a single 1920 x 1080 monitor whose
    // work area is 40 pixels shorter, so the tests don't depend on the real screen.
    void SetUp() override
    {
        m_previous = SetMessageBoxPresenter(&m_boxes);
        SetDisplayMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}});
    }
    // The windows go first, while the scripted presenter is still in place, so a box raised during
    // closing would not reach the screen. The presenter must then be put back, because m_boxes
    // dies with the fixture.
    void TearDown() override
    {
        for (HWND window : m_windows)
            if (::IsWindow(window))
                ::DestroyWindow(window);
        SetMessageBoxPresenter(m_previous);
        SetDisplayMonitors({});
        // A null entry name deletes the whole section, so no value stored under it reaches the
        // next test.
        WriteProfileString(u"Window", nullptr, nullptr);
    }
    // The holder ends with this function while the tests go on using the editor and its item, so
    // an editor must not rely on the holder after it has been created. A uid of 0 stands for an
    // item that was never stored.
    RibbonEditor* Open(int uid, BOOL readOnly, DWORD state = 0)
    {
        CNewObjContainer holder(itemkind::kNote);
        holder.GetObj()->SetUid(uid);
        holder.GetObj()->SetName(u"Ideas");
        holder.GetObj()->SetStateFlags(state);
        CEditItemRequest request;
        request.holder = &holder;
        request.readOnly = readOnly;
        auto* editor = new RibbonEditor;
        EXPECT_TRUE(editor->CreateForItem(request));
        m_windows.push_back(editor->GetSafeHwnd());
        return editor;
    }
    // Runs the same update a ribbon button would get, with the editor as the target. In MFC, the
    // TRUE also disables a command that has no handler.
    static BOOL Enabled(CBaseEditWnd& editor, UINT id)
    {
        StateProbe probe;
        probe.m_nID = id;
        probe.DoUpdate(&editor, TRUE);
        return probe.enabled;
    }

    CScriptedMessageBoxPresenter m_boxes;
    IMessageBoxPresenter* m_previous = nullptr;
    // Handles rather than editor pointers, since IsWindow can still be asked about a window that
    // is already gone.
    std::vector<HWND> m_windows;
};

TEST(EditorRibbonImages, TheFormatToolBarsFollowTheDpi)
{
    struct Case {
        int dpi;
        BOOL alternate;
        UINT font, paragraph, insert;
        int width;
    };
    // The rows sit on both sides of each limit: 16 pixel pictures up to 144 DPI, 24 from 145 to
    // 191 and 32 from 192. The alternate set has the next id, so 504 becomes 505 at 96 DPI, and
    // 516 becomes 517 in the largest size.
    const Case cases[] = {{96, FALSE, 504, 506, 508, 16},  {144, FALSE, 504, 506, 508, 16},
                          {145, FALSE, 510, 512, 514, 24}, {191, FALSE, 510, 512, 514, 24},
                          {192, FALSE, 516, 518, 520, 32}, {288, TRUE, 517, 519, 521, 32},
                          {96, TRUE, 505, 507, 509, 16}};
    for (const Case& c : cases) {
        const FormatToolbarResources resources = FormatToolbarResources::ForDpi(c.dpi, c.alternate);
        EXPECT_EQ(resources.font, c.font) << c.dpi;
        EXPECT_EQ(resources.paragraph, c.paragraph) << c.dpi;
        EXPECT_EQ(resources.insert, c.insert) << c.dpi;
        EXPECT_EQ(resources.imageWidth, c.width) << c.dpi;
    }
    // The small paragraph bar starts with the lists, the larger ones with the alignment.
    EXPECT_EQ(FormatToolbarButtons(506).front(), 33841u);
    EXPECT_EQ(FormatToolbarButtons(512).front(), 33834u);
    EXPECT_EQ(FormatToolbarButtons(504).size(), 13u);
    // An unknown tool bar id gives an empty list, so check for that before calling front().
    EXPECT_TRUE(FormatToolbarButtons(600).empty());

    const RibbonImageSizes at96 = RibbonImageSizes::ForDpi(96, FALSE);
    EXPECT_FALSE(at96.scaled);
    const RibbonImageSizes at144 = RibbonImageSizes::ForDpi(144, FALSE);
    EXPECT_TRUE(at144.scaled);
    // 144 DPI is 1.5 times 96, so a 16 pixel picture becomes 24 and a 32 pixel one becomes 48.
    EXPECT_EQ(at144.scaledSmallWidth, 24);
    EXPECT_EQ(at144.scaledLargeHeight, 48);
    EXPECT_EQ(EditorCommandLabel(cmd::kSaveAndClose), CString(u"Save & Close"));
}

TEST_F(EditorRibbonTest, TheFileMenuAndTheQuickAccessToolBarCarryTheirCommandsAndKeyTips)
{
    RibbonEditor* editor = Open(5, FALSE);
    CMFCRibbonBar* ribbon = editor->GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->GetApplicationButton()->GetKeys(), CString(u"f"));
    CMFCRibbonPanel* menu = ribbon->GetMainCategory()->GetPanel(0);
    // Collected by id, so the order in the menu doesn't matter. A missing command reads as an
    // empty string and fails its comparison.
    std::map<UINT, CString> keys;
    for (int i = 0; i < menu->GetCount(); ++i)
        keys[menu->GetElement(i)->GetID()] = menu->GetElement(i)->GetKeys();
    EXPECT_EQ(keys[cmd::kSave], CString(u"s"));
    EXPECT_EQ(keys[cmd::kSaveAs], CString(u"a"));
    EXPECT_EQ(keys[cmd::kPrint], CString(u"p"));
    EXPECT_EQ(keys[cmd::kCloseEditor], CString(u"c"));

    const CMFCRibbonQuickAccessToolBarDefaultState& state = ribbon->GetQuickAccessToolbar().GetDefaultState();
    EXPECT_EQ(state.m_arCommands, (std::vector<UINT>{cmd::kQuickSave, cmd::kQuickSaveAs, cmd::kQuickPrint, cmd::kUndo, cmd::kRedo}));
    // Runs parallel to the commands above, index by index: quick save is in the list but hidden at
    // first, while the other four are visible.
    EXPECT_EQ(state.m_arVisibleState, (std::vector<BOOL>{FALSE, TRUE, TRUE, TRUE, TRUE}));
    // The format panels: the font boxes and the colour buttons by their ids.
    for (UINT id : {750u, 751u, 33831u, 33845u, 33847u, 33841u, 33853u, 57637u})
        EXPECT_NE(ribbon->FindByID(id), nullptr) << id;
    EXPECT_EQ(ribbon->FindByID(cmd::kFontColor)->GetKeys(), CString(u"fc"));
}

TEST_F(EditorRibbonTest, ReadOnlyDeletedAndNewEditorsAllowOnlyWhatTheyMay)
{
    const UINT changing[] = {cmd::kSave, cmd::kQuickSave, cmd::kSaveAndClose, cmd::kDeleteEditedItem, cmd::kLock, cmd::kCheckSpelling};
    const UINT always[] = {cmd::kQuickSaveAs, cmd::kQuickPrint, cmd::kPrint};
    RibbonEditor* readOnly = Open(5, TRUE);
    RibbonEditor* deleted = Open(6, FALSE, itemstate::kDeleted);
    // One editor is read-only by request and the other through its item's state. Both must allow
    // the same commands.
    for (RibbonEditor* editor : {readOnly, deleted}) {
        for (UINT id : changing)
            EXPECT_FALSE(Enabled(*editor, id)) << id;
        for (UINT id : always)
            EXPECT_TRUE(Enabled(*editor, id)) << id;
    }
    // With uid 0 there is nothing stored to delete, so of the changing commands only the delete is
    // off.
    RibbonEditor* fresh = Open(0, FALSE);
    for (UINT id : changing)
        EXPECT_EQ(Enabled(*fresh, id), id != cmd::kDeleteEditedItem) << id;
}

TEST_F(EditorRibbonTest, LockFlipsTheCopysFlagAndMarksNothingStored)
{
    RibbonEditor* editor = Open(7, FALSE);
    // SendMessage returns after the handler has run, so the flag can be read at once. The second
    // command must clear it again.
    editor->SendMessage(WM_COMMAND, cmd::kLock);
    EXPECT_NE(editor->GetItem()->GetStateFlags() & itemstate::kLocked, 0u);
    editor->SendMessage(WM_COMMAND, cmd::kLock);
    EXPECT_EQ(editor->GetItem()->GetStateFlags() & itemstate::kLocked, 0u);
}

} // namespace

TEST(EditorIconWarmUp, EveryNamedCommandIconIsReadyAtBothRibbonSidesOfTheDpi)
{
    CSymbolicIcons& icons = CSymbolicIcons::Instance();
    icons.SetSearchFolders({});
    CEditorIconWarmUp warmUp(144);
    int steps = 0;
    // Each call handles one named icon, at both sizes, and returns false once none is left.
    while (warmUp.PrepareNext())
        ++steps;
    EXPECT_FALSE(warmUp.PrepareNext());
    std::vector<const char16_t*> named;
    // Commands without an icon name are skipped, just as they take no step in the warm-up.
    for (const CommandIcon& icon : EditorCommandIcons())
        if (icon.name)
            named.push_back(icon.name);
    EXPECT_EQ(steps, int(named.size()));
    // Keeps the checks below from passing on an almost empty list.
    EXPECT_GT(named.size(), 20u);
    // Each named icon the desktop's themes hold (a few have no file there and show nothing), in the
    // colour of a ribbon's labels at 144 DPI's small and large pictures (24 and 36 pixels), is now
    // only coloured: no file is rendered again.
    const size_t rendered = icons.GetRenderedCount();
    EXPECT_GT(rendered, named.size()); // two sides a name, names sharing a file counted once
    for (const char16_t* name : named)
        for (int side : {CEditorIconWarmUp::SmallSide(144), CEditorIconWarmUp::LargeSide(144)}) {
            HICON icon = nullptr;
            if (!icons.FindIconFile(name).empty())
                EXPECT_EQ(icons.GetIcon(name, side, RGB(0x26, 0x26, 0x26), &icon), S_OK) << CStringA(name).GetString();
        }
    EXPECT_EQ(icons.GetRenderedCount(), rendered);
    // The sides are 16 and 24 pixels times 1.5. The large one is therefore 36, not the 48 that
    // RibbonImageSizes gives at the same DPI.
    EXPECT_EQ(CEditorIconWarmUp::SmallSide(144), 24);
    EXPECT_EQ(CEditorIconWarmUp::LargeSide(144), 36);
    icons.SetSearchFolders({});
}

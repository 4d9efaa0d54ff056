// The list of the program's process-wide slots: each named once, and emptying them all leaves no
// presenter, host or source a test had filled.
#include "app/ProcessSlots.h"

#include "core/windowing/ProgressPresenter.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/editors/IEditorHost.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the slot list for repeated names, then checks that a reset really empties slots that were
// filled. The second test fills three slots with objects on its own stack and keeps what the
// setters return, which is the previous content. After the reset it reads the slots back and
// finally puts the kept values in again.
struct NoEditorHost : IEditorHost {
    CItemObjMan* GetItemManager() override { return nullptr; }
    void UpdateObjects(CUpdateObjectsParams&) override {}
    HWND GetMainFrameWindow() override { return nullptr; }
};

} // namespace

TEST(ProcessSlots, EachSlotIsNamedOnce)
{
    size_t count = 0;
    const char* const* names = processslots::Names(count);
    EXPECT_GE(count, 25u);
    std::set<std::string> seen;
    for (size_t i = 0; i < count; ++i)
        EXPECT_TRUE(seen.insert(names[i]).second) << names[i];
}

TEST(ProcessSlots, EmptyingThemAllLeavesNothingATestFilled)
{
    CScriptedMessageBoxPresenter boxes;
    NoEditorHost host;
    CDbTreeFolderStorage tree;
    const FILETIME stamp{};
    IMessageBoxPresenter* const boxesBefore = SetMessageBoxPresenter(&boxes);
    IEditorHost* const hostBefore = SetEditorHost(&host);
    const FolderTreeSource sourceBefore = SetFolderTreeSource(&tree, &stamp);

    processslots::ResetProcessSlots();
    // A setter returns what the slot held, so passing null reads the slot without filling it.
    EXPECT_EQ(SetMessageBoxPresenter(nullptr), nullptr);
    EXPECT_EQ(SetEditorHost(nullptr), nullptr);
    EXPECT_EQ(GetSourceFolderTree(), nullptr);
    EXPECT_EQ(SetProgressPresenter(nullptr), nullptr);

    // Put back before the locals above go away, so later tests in the process find these slots as
    // they were.
    SetFolderTreeSource(sourceBefore.tree, sourceBefore.stamp);
    SetEditorHost(hostBefore);
    SetMessageBoxPresenter(boxesBefore);
}

// The find dialog keeps its place: closed at one spot it opens there again; a stored place off every
// monitor is ignored, and a session ending abnormally keeps the last good place.
#include "ui/common/CFindReplaceDialogEx.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/paths/Profile.h"
#include "platform/window/Display.h"
#include "ui/common/StoredWindowPlacement.h"
#include "ui/controls/ThemedControlsFixture.h"

#include <gtest/gtest.h>

namespace {

// Returns the rectangle the dialog chose on opening, read before any move, so a caller sees where
// it came up and not where it was left.
RECT OpenAndClose(CWnd& owner, const RECT* moveTo)
{
    auto* dialog = new CFindReplaceDialogEx; // deletes itself with its window
    EXPECT_TRUE(dialog->Create(TRUE, u"harbour", nullptr, FR_DOWN, &owner));
    RECT shown{};
    ::GetWindowRect(dialog->m_hWnd, &shown);
    if (moveTo)
        ::SetWindowPos(dialog->m_hWnd, nullptr, moveTo->left, moveTo->top, moveTo->right - moveTo->left,
                       moveTo->bottom - moveTo->top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Closing is what stores the place, so the move has to come first. The dialog object is gone
    // after this call.
    dialog->DestroyWindow();
    return shown;
}

// An empty rectangle means either that nothing is stored or that the bytes could not be read as a
// placement.
RECT StoredRect()
{
    std::vector<BYTE> bytes;
    if (!GetProfileBinary(u"Window", u"FR", bytes))
        return RECT{};
    const auto placement = StoredWindowPlacement::FromBytes(bytes);
    return placement ? placement->normal : RECT{};
}

class FindReplacePlacement : public themedtest::ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        // A single monitor of 1600 by 1000 with a work area 40 pixels shorter makes "on a monitor"
        // the same on every machine: 900,600 is inside, 5000,5000 is not.
        SetDisplayMonitors({{RECT{0, 0, 1600, 1000}, RECT{0, 0, 1600, 960}, true}});
        // The global now points into this fixture, so TearDown must put the previous pointer back
        // before options is destroyed.
        SetGlobalOptionsData(&options);
    }
    void TearDown() override
    {
        SetDisplayMonitors({});
        SetGlobalOptionsData(previous);
        ThemedControlsTest::TearDown();
    }
    // The member hides the free function of the same name, hence the leading ::.
    RECT OpenAndClose(const RECT* moveTo = nullptr) { return ::OpenAndClose(m_frame, moveTo); }
    CGlobalOptionsData* previous = GetGlobalOptionsData();
    CGlobalOptionsData options;
};

} // namespace

TEST_F(FindReplacePlacement, ClosedAtOneSpotItOpensThereAgain)
{
    const RECT first = OpenAndClose();
    // Keeps the size from the first opening, so only the position changes and the width can be
    // compared at the end.
    const RECT spot{900, 600, 900 + (first.right - first.left), 600 + (first.bottom - first.top)};
    OpenAndClose(&spot);
    const RECT stored = StoredRect();
    EXPECT_EQ(stored.left, 900);
    EXPECT_EQ(stored.top, 600);
    const RECT again = OpenAndClose();
    EXPECT_EQ(again.left, 900);
    EXPECT_EQ(again.top, 600);
    EXPECT_EQ(again.right - again.left, first.right - first.left);
}

TEST_F(FindReplacePlacement, APlaceOffEveryMonitorIsIgnored)
{
    const RECT first = OpenAndClose();
    StoredWindowPlacement away;
    away.normal = RECT{5000, 5000, 5300, 5150};
    const std::vector<BYTE> bytes = away.ToBytes();
    // Overwrites what the first close stored, under the same key StoredRect reads. The next
    // opening must fall back to the place used when nothing was stored.
    WriteProfileBinary(u"Window", u"FR", bytes.data(), UINT(bytes.size()));
    const RECT shown = OpenAndClose();
    EXPECT_EQ(shown.left, first.left);
    EXPECT_EQ(shown.top, first.top);
}

TEST_F(FindReplacePlacement, AnAbnormalSessionEndKeepsTheLastGoodPlace)
{
    const RECT first = OpenAndClose();
    const RECT spot{300, 200, 300 + (first.right - first.left), 200 + (first.bottom - first.top)};
    OpenAndClose(&spot);
    // Set only after the close at 300,200, because that one must still be stored. The close at
    // 700,400 then writes nothing, and 300 remains.
    options.m_sessionState = 2;
    const RECT elsewhere{700, 400, 700 + (first.right - first.left), 400 + (first.bottom - first.top)};
    OpenAndClose(&elsewhere);
    EXPECT_EQ(StoredRect().left, 300);
}

/*
 * Runs whole drags from scripted input and checks what the drop targets were told and which effect
 * the drag returned. While DoDragDrop is running, it asks the source whether to go on, and the
 * source uses that call to play the next script step once the message queue is empty. The steps
 * feed in pointer events and keys, and the targets turn the resulting calls into short strings
 * that the tests compare in order.
 */
#include "framework/CFrameWnd.h"
#include "framework/OleDragDrop.h"
#include "platform/window/InputRouting.h"
#include "support/framework/KeyScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::CKeyScript;

namespace {
constexpr CLIPFORMAT kTableFormat = 0xC321;

// A target that takes the keys' effect and records what it was told.
class CRecordingTarget : public COleDropTarget {
public:
    std::vector<std::string> events;
    std::string dropped;
    // Without the table format the answer is DROPEFFECT_NONE whatever the keys. With it, the first
    // test expects a move for no modifier, a copy for Ctrl and a link for Ctrl+Shift.
    DROPEFFECT Effect(COleDataObject* data, DWORD keys)
    {
        return data->IsDataAvailable(kTableFormat) ? DropEffectFromKeys(keys, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK)
                                                   : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keys, CPoint) override
    {
        events.push_back("enter " + std::to_string(Effect(data, keys)));
        return Effect(data, keys);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keys, CPoint) override
    {
        std::string e = "over " + std::to_string(Effect(data, keys));
        // Equal neighbours are folded, so the list doesn't depend on how often the drag reports an
        // unchanged effect. An "over" right after an "enter" of the same effect is still recorded,
        // as the texts differ.
        if (events.empty() || events.back() != e)
            events.push_back(e);
        return Effect(data, keys);
    }
    void OnDragLeave(CWnd* wnd) override
    {
        events.push_back("leave");
        COleDropTarget::OnDragLeave(wnd);
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint) override
    {
        events.push_back("drop " + std::to_string(effect));
        HGLOBAL memory = data->GetGlobalData(kTableFormat);
        // The length comes from GlobalSize because the cached bytes have no terminating zero. The
        // copy must be made before the block is unlocked and freed, which is this method's job.
        dropped.assign(static_cast<const char*>(GlobalLock(memory)), GlobalSize(memory));
        GlobalUnlock(memory);
        GlobalFree(memory);
        return TRUE;
    }
};

class CScrolled : public CWnd {
public:
    std::vector<WPARAM> scrolls;
    LRESULT OnVScroll(WPARAM code, LPARAM)
    {
        scrolls.push_back(code);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CScrolled, CWnd)
    ON_MESSAGE(WM_VSCROLL, OnVScroll)
END_MESSAGE_MAP()

// A source that plays the script whenever the drag waits for input.
class CScriptedSource : public COleDropSource {
public:
    CKeyScript script;
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        MSG peek;
        // Only peeks, leaving the message for the drag loop; a step is played only when the
        // messages of the one before have been taken.
        if (!PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE))
            script.Next();
        return COleDropSource::QueryContinueDrag(escape, keys);
    }
};

struct DragSetup {
    // On the heap and without a delete, because a CFrameWnd deletes itself when its window is
    // destroyed.
    CFrameWnd* frame = new CFrameWnd;
    CWnd left;
    CScrolled right;
    CRecordingTarget leftTarget, rightTarget;
    COleDataSource source;
    CScriptedSource drag;
    DragSetup()
    {
        frame->Create(nullptr, u"Drag", WS_POPUP, CRect(0, 0, 400, 200));
        left.Create(nullptr, u"", WS_VISIBLE, CRect(10, 10, 190, 190), frame, 1);
        // The two windows cover x from 10 to 190 and from 210 to 390; kOutside at x 200 falls in
        // the gap, over neither target.
        right.Create(nullptr, u"", WS_VISIBLE | WS_VSCROLL, CRect(210, 10, 390, 190), frame, 2);
        frame->ShowWindow(SW_SHOW);
        leftTarget.Register(&left);
        rightTarget.Register(&right);
        // The 8 counts the characters of "rows 1-3" without the terminating zero.
        source.CacheData(kTableFormat, "rows 1-3", 8);
    }
    ~DragSetup() { frame->DestroyWindow(); }
    static void Pointer(PointerEvent::Kind kind, POINT at)
    {
        PointerEvent e;
        e.kind = kind;
        e.button = 0;
        e.screen = at;
        e.keys = MK_LBUTTON;
        RouteInputEvent(e);
    }
};

// Screen points of the windows above (the frame sits at the screen's origin without a border).
const POINT kLeft{100, 100}, kRight{300, 100}, kRightBottomEdge{300, 185}, kOutside{200, 100};
// Effects as number text, the same form the target records, so that whole event strings can be
// compared.
const std::string kMove = std::to_string(DROPEFFECT_MOVE), kCopy = std::to_string(DROPEFFECT_COPY),
                  kLink = std::to_string(DROPEFFECT_LINK);
} // namespace

TEST(DragDrop, TheEffectFollowsCtrlAndShiftAndTheDropGetsTheData)
{
    DragSetup s;
    s.drag.script.Act([] { DragSetup::Pointer(PointerEvent::Move, kLeft); })
        .Key(WM_KEYDOWN, VK_CONTROL, {VK_CONTROL})
        .Key(WM_KEYDOWN, VK_SHIFT, {VK_CONTROL, VK_SHIFT})
        .Act([] {
            // The pointer event carries only MK_LBUTTON, so Ctrl and Shift are put into the
            // keyboard state for the drop to stay a link.
            BYTE keys[256] = {};
            keys[VK_CONTROL] = keys[VK_SHIFT] = 0x80;
            SetKeyboardState(keys);
            DragSetup::Pointer(PointerEvent::Release, kLeft);
        });
    EXPECT_EQ(s.source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, nullptr, &s.drag), DROPEFFECT_LINK);
    // The keyboard state outlives the drag; left set, the modifiers would change the effect in
    // later tests.
    BYTE none[256] = {};
    SetKeyboardState(none);
    EXPECT_EQ(s.leftTarget.events, (std::vector<std::string>{"enter " + kMove, "over " + kCopy, "over " + kLink,
                                                             "drop " + kLink}));
    EXPECT_EQ(s.leftTarget.dropped, "rows 1-3");
}

TEST(DragDrop, MovingBetweenWindowsEntersAndLeavesAndEscapeDropsNothing)
{
    DragSetup s;
    // Going right gives a leave and an enter, the gap only a leave. Back on the left there is a
    // second enter, and Escape ends it with a leave instead of a drop.
    s.drag.script.Act([] { DragSetup::Pointer(PointerEvent::Move, kLeft); })
        .Act([] { DragSetup::Pointer(PointerEvent::Move, kRight); })
        .Act([] { DragSetup::Pointer(PointerEvent::Move, kOutside); })
        .Act([] { DragSetup::Pointer(PointerEvent::Move, kLeft); })
        .Press(VK_ESCAPE);
    EXPECT_EQ(s.source.DoDragDrop(DROPEFFECT_MOVE, nullptr, &s.drag), DROPEFFECT_NONE);
    EXPECT_EQ(s.leftTarget.events, (std::vector<std::string>{"enter " + kMove, "leave", "enter " + kMove, "leave"}));
    EXPECT_EQ(s.rightTarget.events, (std::vector<std::string>{"enter " + kMove, "leave"}));
    EXPECT_TRUE(s.leftTarget.dropped.empty());
}

TEST(DragDrop, RestingNearTheEdgeScrollsAfterTheDelay)
{
    DragSetup s;
    // The edge point at y 185 is 5 pixels inside the window's bottom at 190. The script stays
    // there until two scrolls have arrived, so the repeat is covered as well, then returns to the
    // middle to release.
    s.drag.script.Act([] { DragSetup::Pointer(PointerEvent::Move, kRight); })
        .Act([] { DragSetup::Pointer(PointerEvent::Move, kRightBottomEdge); })
        .WaitFor([&] { return s.right.scrolls.size() >= 2; })
        .Act([] { DragSetup::Pointer(PointerEvent::Move, kRight); })
        .Act([] { DragSetup::Pointer(PointerEvent::Release, kRight); });
    // A plain move is expected, without a DROPEFFECT_SCROLL bit left from the scrolling.
    EXPECT_EQ(s.source.DoDragDrop(DROPEFFECT_MOVE, nullptr, &s.drag), DROPEFFECT_MOVE);
    EXPECT_EQ(s.right.scrolls[0], WPARAM(SB_LINEDOWN));
    EXPECT_EQ(s.rightTarget.events.back(), "drop " + kMove);
}

/*
 * Checks the base window's profile section names, its paste order, its shared window class and the
 * key notification it sends, then the drop target object that turns drag calls into scroll steps.
 * Recording subclasses override the virtual operations, log calls in a vector and return answers
 * the test sets beforehand. The drag tests call OnDragScroll directly with chosen points, and the
 * timed one runs on g_now instead of a real clock, so nothing waits. The key test uses a real host
 * window whose procedure keeps the last notification in g_key.
 */
#include "controls/ControlClock.h"
#include "core/log/ResultCodesProgram.h"
#include "framework/ControlMessages.h"
#include "platform/base/Exceptions.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/DataObject.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/FixedNameTable.h"
#include "ui/controls/CBaseWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window that records which paste operations ran and answers as told.
class PasteRecorder : public CBaseWnd {
public:
    std::vector<std::string> calls;
    HRESULT itemsAnswer = S_OK, textAnswer = S_OK, filesAnswer = S_OK;
    bool throwInText = false;
    HRESULT PasteItems(COleDataObject*, int) override { calls.push_back("items"); return itemsAnswer; }
    HRESULT PasteText(COleDataObject*, int) override
    {
        // Logged before the throw, so the order in calls also holds for a call that ends in an
        // exception.
        calls.push_back("text");
        if (throwInText)
            AfxThrowInvalidArgException();
        return textAnswer;
    }
    HRESULT PasteFiles(COleDataObject*, int) override { calls.push_back("files"); return filesAnswer; }
};

// A data object offering exactly the given formats, each with the same two bytes. PasteData
// chooses by the formats present, so the content hardly matters.
struct DataWith {
    explicit DataWith(std::initializer_list<UINT> formats)
    {
        auto* object = new CMemoryDataObject();
        // The explicit length of 2 keeps the zero after the x, which a plain literal would lose.
        for (UINT format : formats)
            object->SetBytes(format, std::string("x\0", 2));
        // TRUE hands the object's reference to data, which releases it when it is destroyed, so
        // nothing here deletes it.
        data.Attach(object, TRUE);
    }
    COleDataObject data;
};

UINT ItemsFormat()
{
    // Registering a name again returns the same id, so this equals the id other code gets for that
    // name.
    return RegisterClipboardFormatW(u"QRVN_CB_Format");
}

// A drop target's window that scrolls while the drag is in its top band.
class ScrollingTarget : public COleDropTargetImpl {
public:
    std::vector<std::string> events;
    DROPEFFECT scrollEffect = DROPEFFECT_NONE; // what the window says a drop in the zone does
    DROPEFFECT OnDragEnter(COleDataObject*, DWORD, CPoint) override { events.push_back("enter"); return DROPEFFECT_MOVE; }
    DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint) override { return DROPEFFECT_MOVE; }
    // The vertical command sits in the high byte. SB_LINEUP is 0, so the whole code is 0 inside
    // the band: only kNoDragScroll means no scrolling, not a zero. The returned effect carries
    // DROPEFFECT_SCROLL outside the band too, so the caller has to go by the code.
    DROPEFFECT OnDragScroll(DWORD, CPoint point, WORD* code) override
    {
        *code = point.y < 10 ? WORD(SB_LINEUP << 8) : kNoDragScroll;
        return DROPEFFECT_SCROLL | scrollEffect;
    }
    void OnDragLeave() override { events.push_back("leave"); }
    BOOL OnDrop(COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) override { return FALSE; }
    int OnDragScrollStep(WORD) override { events.push_back("step"); return 0; }
    BOOL PrepareDrag() override { return FALSE; }
    void OnGiveFeedback(DROPEFFECT) override {}
};

// The time FakeClock reports. Tests set it by hand to step exactly onto and past a limit.
DWORD g_now = 1000;
DWORD FakeClock() { return g_now; }

} // namespace

TEST(CBaseWnd, ViewKindsNameTheirProfileSections)
{
    CBaseWnd window;
    CString name;
    EXPECT_EQ(window.GetKindName(name), CString(u"Common"));
    // 68, 73 and 80 have a section of their own. Unlisted kinds give an empty name, not the Common
    // that an untouched window gives above.
    const struct { int kind; const char16_t* name; } cases[] = {
        {68, u"Calendar\\Day"}, {73, u"Calendar\\Month"}, {80, u"Calendar\\Table"}, {584, u""}, {585, u""}, {9999, u""}};
    for (const auto& c : cases) {
        window.m_nViewKind = c.kind;
        EXPECT_EQ(window.GetKindName(name), CString(c.name)) << c.kind;
    }
    EXPECT_EQ(CString(CBaseWnd::BaseClassName()), CString(u"zt_qrvn_base_32"));
}

TEST(CBaseWnd, PasteTakesItemsThenTextThenFiles)
{
    PasteRecorder window;
    {
        DataWith both({ItemsFormat(), CF_UNICODETEXT});
        // Text is on offer too, but items answers S_OK and that ends the search.
        EXPECT_EQ(window.PasteData(&both.data, 0), S_OK);
        EXPECT_EQ(window.calls, (std::vector<std::string>{"items"}));
    }
    window.calls.clear();
    // QRVN_E_MISSING_ARGUMENT from an operation means try the next one. Items and text both give
    // it here, so files is reached and its S_OK becomes the result.
    window.itemsAnswer = QRVN_E_MISSING_ARGUMENT;
    {
        DataWith all({ItemsFormat(), CF_UNICODETEXT, CF_HDROP});
        window.textAnswer = QRVN_E_MISSING_ARGUMENT;
        EXPECT_EQ(window.PasteData(&all.data, 0), S_OK);
        EXPECT_EQ(window.calls, (std::vector<std::string>{"items", "text", "files"}));
    }
    window.calls.clear();
    {
        // None of the three operations handles this format, so none is called and the missing
        // argument code is PasteData's own answer.
        DataWith none({CF_TEXT + 100});
        EXPECT_EQ(window.PasteData(&none.data, 0), QRVN_E_MISSING_ARGUMENT);
        EXPECT_TRUE(window.calls.empty());
    }
    {
        DataWith text({CF_TEXT});
        window.throwInText = true;
        EXPECT_EQ(window.PasteData(&text.data, 0), QRVN_E_OUT_OF_RESOURCES); // the exception stays inside
    }
}

TEST(COleDropTargetObject, ScrollsAfterTheDelayThenEveryIntervalAndReportsLeavingAndEntering)
{
    SetControlClock(FakeClock);
    ScrollingTarget target;
    COleDropTargetObject object;
    object.m_pImpl = &target;
    // Entering the zone at 1000 with a delay of 50 puts the first step at 1051. The interval of 30
    // then counts from that step: 1070 is 19 later and too early, 1082 is 31 later and steps
    // again.
    object.m_nScrollDelay = 50;
    object.m_nScrollInterval = 30;
    DataWith data({CF_TEXT});
    object.OnDragEnter(nullptr, &data.data, 0, CPoint(50, 50));
    // Drops the enter logged by OnDragEnter, so the sizes below count from the move into the zone.
    target.events.clear();
    g_now = 1000;
    EXPECT_EQ(object.OnDragScroll(nullptr, 0, CPoint(50, 5)), DROPEFFECT_SCROLL | DROPEFFECT_MOVE);
    EXPECT_EQ(target.events, (std::vector<std::string>{"leave"})); // into the zone
    g_now = 1050;
    object.OnDragScroll(nullptr, 0, CPoint(50, 5));
    EXPECT_EQ(target.events.size(), 1u); // not yet: strictly more than the delay
    g_now = 1051;
    object.OnDragScroll(nullptr, 0, CPoint(50, 5));
    EXPECT_EQ(target.events.back(), "step");
    g_now = 1070;
    object.OnDragScroll(nullptr, 0, CPoint(50, 5));
    EXPECT_EQ(target.events.size(), 2u);
    g_now = 1082;
    object.OnDragScroll(nullptr, 0, CPoint(50, 5));
    EXPECT_EQ(target.events.size(), 3u); // one interval later
    EXPECT_EQ(object.OnDragScroll(nullptr, 0, CPoint(50, 40)), DROPEFFECT_NONE);
    EXPECT_EQ(target.events.back(), "enter"); // out of the zone: a fresh enter
    // g_now stands still between assignments, so the fake clock must not stay set for later tests.
    SetControlClock(nullptr);
}

// In a scroll zone the effect is the one the window names (a copy with Ctrl), a move when it names none.
TEST(COleDropTargetObject, AScrollZoneKeepsTheEffectTheWindowNames)
{
    ScrollingTarget target;
    COleDropTargetObject object;
    object.m_pImpl = &target;
    const struct { DROPEFFECT named, answered; } cases[] = {
        {DROPEFFECT_NONE, DROPEFFECT_MOVE}, {DROPEFFECT_COPY, DROPEFFECT_COPY}, {DROPEFFECT_MOVE, DROPEFFECT_MOVE}};
    // Ctrl is held in all three cases, yet the unnamed one still answers a move: the key alone
    // does not make a copy, the window has to name it.
    for (const auto& c : cases) {
        target.scrollEffect = c.named;
        EXPECT_EQ(object.OnDragScroll(nullptr, MK_CONTROL, CPoint(50, 5)), DROPEFFECT_SCROLL | c.answered) << c.named;
    }
}

TEST(COleDropTargetObject, ARefusedDropReportsNoEffectAndNoImplementationThrows)
{
    ScrollingTarget target;
    COleDropTargetObject object;
    // m_pImpl is not set yet. The exception is thrown as a pointer, so the expected type is a
    // pointer too.
    EXPECT_THROW(object.OnDragOver(nullptr, nullptr, 0, CPoint(0, 0)), CInvalidArgException*);
    object.m_pImpl = &target;
    // The window's OnDrop returns FALSE, which turns the proposed move into no effect.
    EXPECT_EQ(object.OnDropEx(nullptr, nullptr, DROPEFFECT_MOVE, DROPEFFECT_MOVE | DROPEFFECT_COPY, CPoint(1, 1)),
              DROPEFFECT_NONE);
}

namespace {
NMKEY g_key{};
LRESULT KeyHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        // Copied, because the structure belongs to the sender and need not outlive the message.
        g_key = *reinterpret_cast<NMKEY*>(lParam);
        // An arbitrary answer that DefWindowProcW would not give, so the test can see that
        // SendKeyDownNotify returns the parent's result.
        return 42;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

TEST(CBaseWnd, RegistersItsClassOnceAndPassesKeysOnToItsParent)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = KeyHostProc;
    wc.lpszClassName = u"QrvnKeyHost";
    RegisterClassExW(&wc);
    HWND host = CreateWindowExW(0, u"QrvnKeyHost", u"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    CWnd parent;
    parent.m_hWnd = host;
    CBaseWnd first, second;
    ASSERT_TRUE(first.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, &parent, 7));
    // The second window is created when the class already exists, so this fails if an existing
    // class counts as an error.
    ASSERT_TRUE(second.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD, RECT{0, 0, 50, 50}, &parent, 8));
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetClassInfoExW(nullptr, CBaseWnd::BaseClassName(), &info));
    EXPECT_EQ(info.style, CS_DBLCLKS);
    EXPECT_EQ(first.SendKeyDownNotify(host, VK_F2, 3), 42);
    EXPECT_EQ(g_key.hdr.code, NM_KEYDOWN);
    EXPECT_EQ(g_key.hdr.idFrom, 7u);
    EXPECT_EQ(g_key.hdr.hwndFrom, first.m_hWnd);
    EXPECT_EQ(g_key.nVKey, UINT(VK_F2));
    EXPECT_EQ(g_key.uFlags, 3u);
    EXPECT_EQ(first.SendKeyDownNotify(nullptr, VK_F2, 0), 0); // no target
    first.DestroyWindow();
    second.DestroyWindow();
    // The host is destroyed directly below, so parent must let go of the handle first, or its
    // destructor would still hold a dead window.
    parent.m_hWnd = nullptr;
    DestroyWindow(host);
}

// The check list (clicks, Space, the three-state cycle, disabled entries, its owned entry data) and the
// coloured check box (its frame shade, its check and its plain notification).
#include "ui/controls/CCheckListBoxEx.h"
#include "ui/controls/CCheckListBoxItemData.h"
#include "ui/controls/CColorCheckBox.h"
#include "ui/controls/ColorFrameShade.h"
#include "ui/controls/ThemedControlsFixture.h"

#include "core/windowing/ColorShades.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"

using namespace themedtest;

namespace checklisttest {

constexpr UINT kListId = 410, kBoxId = 411;

void Pointer(HWND control, int x, int y, PointerEvent::Kind kind, DWORD time)
{
    RECT r;
    GetWindowRect(control, &r);
    PointerEvent e;
    e.kind = kind;
    e.time = time;
    e.screen = POINT{r.left + x, r.top + y};
    RouteInputEvent(e);
}

void Click(HWND control, int x, int y)
{
    static DWORD time = 1000;
    time += 1000; // never a double click
    Pointer(control, x, y, PointerEvent::Move, time);
    Pointer(control, x, y, PointerEvent::Press, time);
    Pointer(control, x, y, PointerEvent::Release, time + 10);
}

void Key(WORD vk)
{
    KeyEvent down;
    down.vk = vk;
    RouteKeyEvent(down);
    KeyEvent up = down;
    up.kind = KeyEvent::Up;
    RouteKeyEvent(up);
}

// Counts the entry data objects alive.
int g_alive = 0;
class CountedItemData : public CCheckListBoxItemData {
public:
    explicit CountedItemData(DWORD key) : CCheckListBoxItemData(key, 0x0000FF, 0xFFFFFF, key) { ++g_alive; }
    ~CountedItemData() override { --g_alive; }
};

class CheckListTest : public ThemedControlsTest {
protected:
    // A list of three entries in the check style, the frame's active window and the list focused.
    void MakeList(UINT checkStyle, DWORD listStyle = 0)
    {
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY | listStyle,
                                  RECT{10, 10, 210, 160}, &m_frame, kListId));
        m_list.SetCheckStyle(checkStyle);
        for (const char16_t* text : {u"Business", u"Holiday", u"Περσόνα"})
            m_list.AddString(text);
        SetActiveWindow(m_frame.m_hWnd);
        m_list.SetFocus();
        Pump();
    }
    // A press on the entry's text (far right of the check column) or on its box.
    void ClickEntry(int index, bool onBox = false)
    {
        RECT item{};
        m_list.SendMessage(LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        Click(m_list, onBox ? m_list.GetCheckAreaWidth() / 2 : 120, (item.top + item.bottom) / 2);
        Pump();
    }

    CCheckListBoxEx m_list;
};

// What clicks and Space do to an entry's check in each style: the states it passes through.
TEST_F(CheckListTest, ClicksAndSpaceCycleTheCheckByStyle)
{
    struct Case {
        UINT style;
        bool setIndeterminate; // SetCheck(i, 2) first
        bool bySpace;
        std::vector<int> states; // after each of three presses, the first entry the state before
    };
    const Case cases[] = {
        {BS_AUTO3STATE, false, false, {0, 1, 0, 1}},
        {BS_AUTO3STATE, true, false, {2, 0, 1, 2}},
        {BS_AUTO3STATE, true, true, {2, 0, 1, 2}},
        {BS_AUTOCHECKBOX, false, false, {0, 1, 0, 1}},
        {BS_AUTOCHECKBOX, true, false, {0, 1, 0, 1}}, // SetCheck(i, 2) ignored
        {BS_AUTOCHECKBOX, false, true, {0, 1, 0, 1}},
        {0, false, true, {0, 1, 0, 1}},
        {BS_CHECKBOX, false, false, {0, 0, 0, 0}},
        {BS_3STATE, true, true, {2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " indeterminate " << c.setIndeterminate << " space "
                                        << c.bySpace);
        m_frame.notes.clear();
        MakeList(c.style);
        m_list.SetCurSel(1);
        if (c.setIndeterminate)
            m_list.SetCheck(1, 2);
        std::vector<int> seen{m_list.GetCheck(1)};
        for (int press = 0; press < 3; ++press) {
            if (c.bySpace) {
                EXPECT_EQ(GetFocus(), m_list.m_hWnd);
                Key(VK_SPACE);
                Pump();
            }
            else
                ClickEntry(1, press == 1);
            seen.push_back(m_list.GetCheck(1));
        }
        EXPECT_EQ(seen, c.states);
        const bool automatic = c.style == 0 || c.style == BS_AUTOCHECKBOX || c.style == BS_AUTO3STATE;
        EXPECT_EQ(m_frame.Count(kListId, CCheckListBoxEx::kCheckChange), automatic ? 3 : 0);
        EXPECT_EQ(m_list.GetCheck(0), 0);
        m_list.DestroyWindow();
    }
}

TEST_F(CheckListTest, ADisabledEntryTakesNeitherCheckNorSelection)
{
    MakeList(BS_AUTOCHECKBOX);
    m_list.SetCurSel(0);
    m_list.Enable(2, FALSE);
    ClickEntry(2);
    ClickEntry(2, true);
    EXPECT_EQ(m_list.GetCheck(2), 0);
    EXPECT_EQ(m_list.GetCurSel(), 0);
    EXPECT_EQ(m_frame.Count(kListId, CCheckListBoxEx::kCheckChange), 0);
    // Enabled again it takes both; a click below the last row takes neither.
    m_list.Enable(2, TRUE);
    ClickEntry(2);
    EXPECT_EQ(m_list.GetCheck(2), 1);
    EXPECT_EQ(m_list.GetCurSel(), 2);
    Click(m_list, 100, 140);
    Pump();
    EXPECT_EQ(m_list.GetCheck(2), 1);
    EXPECT_EQ(m_frame.Count(kListId, CCheckListBoxEx::kCheckChange), 1);
}

TEST_F(CheckListTest, AClickOnASelectedEntryOfAMultipleSelectionChecksEverySelectedEntry)
{
    MakeList(BS_AUTOCHECKBOX, LBS_EXTENDEDSEL);
    m_list.SetSel(0);
    m_list.SetSel(2);
    ClickEntry(2);
    EXPECT_EQ(m_list.GetCheck(0), 1);
    EXPECT_EQ(m_list.GetCheck(1), 0);
    EXPECT_EQ(m_list.GetCheck(2), 1);
    EXPECT_EQ(m_list.GetSelCount(), 2);
}

// Entry data: stored in the list's own record, given back as set, owned and deleted once.
TEST_F(CheckListTest, EntryDataComesBackAsSetAndItsObjectIsDeletedOnceWithTheEntry)
{
    MakeList(BS_AUTOCHECKBOX);
    g_alive = 0;
    auto* business = new CountedItemData(17);
    EXPECT_EQ(m_list.SendMessage(LB_SETITEMDATA, 0, reinterpret_cast<LPARAM>(business)), 0);
    EXPECT_EQ(m_list.SendMessage(LB_GETITEMDATA, 0), reinterpret_cast<LRESULT>(business));
    EXPECT_EQ(m_list.SendMessage(LB_SETITEMDATA, 9, 5), LB_ERR);
    m_list.SetItemData(2, reinterpret_cast<uintptr_t>(new CountedItemData(33)));
    EXPECT_EQ(g_alive, 2);
    EXPECT_EQ(m_list.FindItemByKey(33), 2);
    EXPECT_EQ(m_list.FindItemByKey(34), -1);
    m_list.SetCheck(0, 1);
    EXPECT_EQ(m_list.GetCheck(0), 1);
    EXPECT_EQ(m_list.GetItemData(0), reinterpret_cast<uintptr_t>(business));

    m_list.DeleteString(0);
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(m_list.FindItemByKey(33), 1);
    m_list.DestroyWindow(); // the rest goes with the window
    EXPECT_EQ(g_alive, 0);
}

// A list without strings holds the application's numbers; it finds and selects them.
TEST_F(CheckListTest, AListWithoutStringsFindsItsData)
{
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 160}, &m_frame, kListId));
    EXPECT_TRUE(m_list.GetStyle() & LBS_OWNERDRAWFIXED);
    m_list.SendMessage(LB_ADDSTRING, 0, 0);
    EXPECT_EQ(m_list.SendMessage(LB_GETITEMDATA, 0), 0);
    m_list.SendMessage(LB_SETITEMDATA, 0, 0); // plain numbers are no data objects
    EXPECT_EQ(m_list.SendMessage(LB_FINDSTRINGEXACT, WPARAM(-1), 0), 0);
    EXPECT_EQ(m_list.SendMessage(LB_SELECTSTRING, WPARAM(-1), 7), LB_ERR);
    EXPECT_GE(m_list.GetItemHeight(0), m_list.GetMinItemHeight());
    m_list.SetItemHeight(0, 2);
    EXPECT_EQ(m_list.GetItemHeight(0), m_list.GetMinItemHeight());
}

// One table for every coloured control's frame: dark backgrounds L / 2 + 120, light ones 2 L / 3.
TEST(ColorFrameShadeTest, DarkBackgroundsGetALighterFrameAndLightOnesADarkerOne)
{
    for (COLORREF background : {COLORREF(0x000000), COLORREF(0x202020), COLORREF(0x800000), COLORREF(0x3C14DC),
                                COLORREF(0xFFFFFF), COLORREF(0xC0C0C0), COLORREF(0x80FFFF), COLORREF(0xE6D8AD)}) {
        SCOPED_TRACE(background);
        WORD h, l, s, fh, fl, fs;
        RgbToHls(background, h, l, s);
        const COLORREF frame = GetColorFrameShade(background);
        RgbToHls(frame, fh, fl, fs);
        const int expected = IsLightColor(background) ? 2 * l / 3 : (l >= 242 ? 240 : l / 2 + 120);
        EXPECT_NEAR(fl, expected, 1);
        EXPECT_EQ(frame, HlsToRgb(h, WORD(expected), s));
    }
}

TEST_F(ThemedControlsTest, AColouredCheckBoxKeepsItsCheckAndNotifiesPlainly)
{
    CColorCheckBox box;
    ASSERT_TRUE(box.Create(u"&Reminder", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{10, 10, 160, 30}, &m_frame, kBoxId));
    // Without colours: the plain check box.
    EXPECT_FALSE(box.IsCustom());
    box.SetCheck(BST_CHECKED);
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);

    const COLORREF frame = box.SetColors(0x202020, 0xF0F0F0);
    EXPECT_EQ(frame, GetColorFrameShade(0x202020));
    EXPECT_EQ(box.GetStyle() & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
    box.SendMessage(BM_SETCHECK, 0);
    EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
    box.SendMessage(BM_SETCHECK, 2);
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);

    m_frame.notes.clear();
    Click(box, 60, 10);
    Pump();
    EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(m_frame.Count(kBoxId, 0), 1);
    // The box's inside is the background, its edge the frame.
    const RECT r = box.BoxRect();
    EXPECT_TRUE(Near(Pixel(box, r.left, (r.top + r.bottom) / 2), frame, 4));
    EXPECT_TRUE(Near(Pixel(box, r.left + 3, r.top + 2), 0x202020, 4));

    box.EnableWindow(FALSE);
    Click(box, 60, 10);
    box.SendMessage(BM_CLICK);
    Pump();
    EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(m_frame.Count(kBoxId, 0), 1);
}

} // namespace checklisttest

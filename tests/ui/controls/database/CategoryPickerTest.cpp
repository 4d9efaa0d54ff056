// The category picker over a real database's categories: the open list's check cells, names, "Apply"
// and clear entries, the keys, the categories an item has but the list lacks, and the closed field's
// joined names in display order.
#include "ui/controls/ThemedControlsFixture.h"

#include "dbman/CDbManager.h"
#include "items/CCategoryMan.h"
#include "items/ItemFlags.h"
#include "platform/base/LocaleData.h"
#include "platform/window/InputRouting.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "ui/controls/CCustomComboBoxCategoriesCtrl.h"

#include <string>

using namespace themedtest;

namespace {

// Runs the category picker against a copied database with routed pointer and key input. The
// fixture saves four categories, loads them into m_categories and fills the picker from there; its
// helpers turn a uid into a list index and an index into a screen point. The tests then look at
// the list entries, the joined field text and painted pixels. Order matters: the list must be open
// before a point in it is used, and the clear entry's index is worked out again after a check,
// since "Apply" shifts it.
constexpr UINT kPickerId = 910;

class CategoryPickerTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        const std::string path = m_dir.File("categories.fdb");
        dbtest::CopyCreatedDatabase(path);
        HRESULT last = 0;
        ASSERT_EQ(m_db.Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last, FALSE),
                  0);
        // Saved in this order, so that their display order (the order of saving) is not their names'.
        m_beta = Save(u"Beta", categoryflag::kForEvents | categoryflag::kColor, RGB(200, 40, 40));
        m_alpha = Save(u"Alpha", categoryflag::kForEvents, RGB(0, 0, 0));
        m_gamma = Save(u"Gamma", categoryflag::kForEvents | categoryflag::kColor, RGB(40, 160, 40));
        // Without kForEvents, so filling for events leaves it out; the tests use it as the
        // category an item has but the list lacks.
        m_contactsOnly = Save(u"Suppliers", categoryflag::kForContacts, RGB(0, 0, 0));
        ASSERT_EQ(m_db.LoadCategories(m_categories, u"DBA"), 0);
        ASSERT_TRUE(m_picker.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{10, 10, 260, 300}, &m_frame, kPickerId));
        m_picker.FillCategories(m_categories, itemkind::kEvent, FALSE);
    }

    // Stores one category and returns its uid, which is read after SaveCategories because the save
    // assigns it. A failed save is reported but does not stop the test.
    UINT Save(const char16_t* name, DWORD flags, COLORREF background)
    {
        CCategoryObj category;
        category.SetName(name);
        category.m_flags = flags;
        category.m_background = background;
        category.m_text = RGB(255, 255, 255);
        EXPECT_EQ(m_db.SaveCategories(category, 0), 0);
        return category.m_uid;
    }

    int IndexOf(UINT uid)
    {
        int index = -1;
        m_picker.FindItemByUid(int(uid), &index);
        return index;
    }
    // The uid has to be listed, because the entry found is dereferenced straight away.
    bool Checked(UINT uid) { return m_picker.FindItemByUid(int(uid), nullptr)->checked != FALSE; }

    // A screen point of the open list: in the entry's check cell, or on its name.
    POINT ListPoint(int index, bool checkCell)
    {
        CWnd& list = m_picker.GetCategoryList();
        const int height = int(list.SendMessage(LB_GETITEMHEIGHT));
        const int top = int(list.SendMessage(LB_GETTOPINDEX));
        // Rows count from the first visible one: index 3 with top index 1 and rows 18 high gives y
        // = 2 * 18 + 9 = 45. A row outside the visible part needs ScrollTo first.
        POINT p{checkCell ? m_picker.GetCheckColumn() / 2 : m_picker.GetCheckColumn() + 40,
                (index - top) * height + height / 2};
        ::ClientToScreen(list.m_hWnd, &p);
        return p;
    }
    // Opens the list; when arming, the pointer rests on the combo box and then leaves it for the list.
    void Open(bool arm = true)
    {
        RECT r;
        m_picker.GetWindowRect(&r);
        if (arm)
            RoutePointer(PointerEvent::Move, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        // Has to come between the two moves: the pointer must be seen on the combo box and then on
        // the list before check cell clicks toggle.
        m_picker.ShowDropDown(TRUE);
        Pump();
        if (arm)
            RoutePointer(PointerEvent::Move, ListPoint(0, false));
    }
    // Scrolls the open list so that the entry is its first row.
    void ScrollTo(int index) { m_picker.GetCategoryList().SendMessage(LB_SETTOPINDEX, WPARAM(index)); }
    // Offers the message to the window tree's pre-translation first, as a message loop would, and
    // sends it to the picker only if it was not taken there; sending it directly would bypass keys
    // handled at that stage.
    void Key(UINT message, WPARAM key)
    {
        MSG msg{m_picker.m_hWnd, message, key, 0, 0, {0, 0}};
        if (!CWnd::WalkPreTranslateTree(m_frame.m_hWnd, &msg))
            m_picker.SendMessage(message, key, 0);
        Pump();
    }
    int SelChanges() const { return m_frame.Count(kPickerId, CBN_SELCHANGE); }

    // Members are destroyed in reverse order, so the picker goes before the categories, and the
    // database object before the directory holding its file.
    testsupport::TempDir m_dir;
    CDbManager m_db;
    CCategoryMan m_categories;
    CCustomComboBoxCategoriesCtrl m_picker;
    UINT m_alpha = 0, m_beta = 0, m_gamma = 0, m_contactsOnly = 0;
};

TEST_F(CategoryPickerTest, TheListHoldsTheKindsCategoriesByNameThenTheClearEntry)
{
    // Asserted first, since an index of -1 would pass the comparison that follows.
    ASSERT_GE(IndexOf(m_alpha), 0);
    EXPECT_LT(IndexOf(m_alpha), IndexOf(m_beta));
    EXPECT_LT(IndexOf(m_beta), IndexOf(m_gamma));
    EXPECT_EQ(IndexOf(m_contactsOnly), -1);
    const int last = m_picker.GetCount() - 1;
    CString clear;
    // Item data holds a pointer to a CategoryListEntry, also for entries that are no category.
    clear = reinterpret_cast<CategoryListEntry*>(m_picker.GetItemData(last))->name;
    EXPECT_EQ(clear, CString(u"Clear All Categories"));
    EXPECT_EQ(m_picker.GetFieldText(), CString(u"No Category"));
    m_picker.FillCategories(m_categories, itemkind::kEvent, TRUE);
    EXPECT_EQ(m_picker.GetFieldText(), CString(u"No Google Labels"));
    EXPECT_EQ(reinterpret_cast<CategoryListEntry*>(m_picker.GetItemData(m_picker.GetCount() - 1))->name,
              CString(u"Clear All Google Labels"));
}

TEST_F(CategoryPickerTest, CheckCellClicksKeepTheListOpenWithOneApplyThatReopeningRemoves)
{
    // Counts the clear entry too. The first check puts "Apply" at count - 1 and pushes the clear
    // entry to count.
    const int count = m_picker.GetCount();
    Open();
    ClickAt(ListPoint(IndexOf(m_alpha), true));
    EXPECT_TRUE(m_picker.IsDroppedDown());
    EXPECT_TRUE(Checked(m_alpha));
    EXPECT_EQ(m_picker.GetCount(), count + 1);
    EXPECT_EQ(reinterpret_cast<CategoryListEntry*>(m_picker.GetItemData(count - 1))->name, CString(u"Apply"));
    ClickAt(ListPoint(IndexOf(m_gamma), true));
    EXPECT_TRUE(m_picker.IsDroppedDown());
    EXPECT_TRUE(Checked(m_gamma));
    EXPECT_EQ(m_picker.GetCount(), count + 1); // still one "Apply"
    EXPECT_EQ(SelChanges(), 2);
    ClickAt(ListPoint(IndexOf(m_alpha), true)); // and off again
    EXPECT_FALSE(Checked(m_alpha));

    m_picker.ShowDropDown(FALSE);
    Pump();
    Open();
    EXPECT_EQ(m_picker.GetCount(), count);
    EXPECT_TRUE(Checked(m_gamma));
}

TEST_F(CategoryPickerTest, ANameClickTogglesAndClosesTheClearEntryUnchecksAll)
{
    Open();
    ClickAt(ListPoint(IndexOf(m_beta), false));
    EXPECT_FALSE(m_picker.IsDroppedDown());
    EXPECT_TRUE(Checked(m_beta));
    EXPECT_EQ(m_picker.GetFieldText(), CString(u"Beta"));

    Open();
    ClickAt(ListPoint(IndexOf(m_gamma), true));
    // Brings the clear entry into view before its point is computed; GetCount is read again
    // because the check cell click has added "Apply".
    ScrollTo(m_picker.GetCount() - 1);
    ClickAt(ListPoint(m_picker.GetCount() - 1, false));
    EXPECT_FALSE(m_picker.IsDroppedDown());
    int primary = -1;
    CUIntArray uids;
    m_picker.GetCheckedCategories(primary, uids, nullptr);
    EXPECT_EQ(uids.GetSize(), 0);
    EXPECT_EQ(primary, 0);
    EXPECT_EQ(m_picker.GetFieldText(), CString(u"No Category"));
}

TEST_F(CategoryPickerTest, ACheckCellPressReleasedOutsideTheListLeavesTheNextClickItsOwn)
{
    Open();
    RoutePointer(PointerEvent::Move, ListPoint(IndexOf(m_alpha), true));
    RoutePointer(PointerEvent::Press, ListPoint(IndexOf(m_alpha), true));
    // The press alone toggles; the release outside must not undo it or toggle again.
    EXPECT_TRUE(Checked(m_alpha));
    RECT list;
    m_picker.GetCategoryList().GetWindowRect(&list);
    RoutePointer(PointerEvent::Move, POINT{list.right + 40, list.top + 10});
    RoutePointer(PointerEvent::Release, POINT{list.right + 40, list.top + 10});
    // A capture left with the list would send it the next click's input wherever that lands.
    EXPECT_NE(GetCapture(), m_picker.GetCategoryList().m_hWnd);
    // The next click on a name toggles it and closes the list, as any name click does.
    ClickAt(ListPoint(IndexOf(m_beta), false));
    EXPECT_FALSE(m_picker.IsDroppedDown());
    EXPECT_TRUE(Checked(m_beta));
    EXPECT_TRUE(Checked(m_alpha));
}

TEST_F(CategoryPickerTest, UntilThePointerLeavesTheComboClicksGetTheListsOwnHandling)
{
    // Opened from the keyboard: the pointer comes to the list without having been on the combo box,
    // so the press on a check cell picks and closes, and toggles nothing.
    Open(false);
    const POINT cell = ListPoint(IndexOf(m_alpha), true);
    // Sent by hand with no Move event, so that the pointer is never seen on the combo box first.
    PointerEvent e;
    e.screen = cell;
    e.kind = PointerEvent::Press;
    RouteInputEvent(e);
    e.kind = PointerEvent::Release;
    RouteInputEvent(e);
    Pump();
    EXPECT_FALSE(m_picker.IsDroppedDown());
    EXPECT_FALSE(Checked(m_alpha));
}

TEST_F(CategoryPickerTest, SpaceTogglesInTheOpenListAndEnterTogglesAndCloses)
{
    Open();
    // Space and Enter act on the selected entry, so the selection stands in for the pointer.
    m_picker.SetCurSel(IndexOf(m_alpha));
    Key(WM_CHAR, u' ');
    EXPECT_TRUE(m_picker.IsDroppedDown());
    EXPECT_TRUE(Checked(m_alpha));
    m_picker.SetCurSel(IndexOf(m_beta));
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(m_picker.IsDroppedDown());
    EXPECT_TRUE(Checked(m_beta));
    // Alpha was checked first, but the field follows display order, and Beta was saved first.
    EXPECT_EQ(m_picker.GetFieldText(), CString(u"Beta, Alpha"));
}

TEST_F(CategoryPickerTest, AnAssignedButUnlistedCategoryIsAddedChecked)
{
    CUIntArray assigned;
    assigned.Add(m_gamma);
    assigned.Add(m_contactsOnly);
    m_picker.SetCheckedCategories(m_categories, nullptr, assigned);
    ASSERT_GE(IndexOf(m_contactsOnly), 0);
    EXPECT_TRUE(Checked(m_contactsOnly));
    EXPECT_TRUE(Checked(m_gamma));
    EXPECT_LT(IndexOf(m_contactsOnly), m_picker.GetCount() - 1); // before the clear entry
    // Setting again unchecks what is not listed.
    CUIntArray one;
    one.Add(m_alpha);
    m_picker.SetCheckedCategories(m_categories, nullptr, one);
    EXPECT_FALSE(Checked(m_gamma));
    EXPECT_TRUE(Checked(m_alpha));
}

TEST_F(CategoryPickerTest, TheFieldJoinsTheNamesInDisplayOrderWithTheLocalesSeparator)
{
    CUIntArray assigned;
    // Added in an order that is neither by name nor by saving, so the expected order cannot come
    // from the input.
    for (UINT uid : {m_gamma, m_alpha, m_beta})
        assigned.Add(uid);
    m_picker.SetCheckedCategories(m_categories, nullptr, assigned);
    const struct {
        const char* locale;
        const char16_t* text;
    } cases[] = {{"en_US", u"Beta, Alpha, Gamma"}, {"de_DE", u"Beta; Alpha; Gamma"}};
    for (const auto& c : cases) {
        platform::SetUserLocaleOverride(c.locale);
        EXPECT_EQ(m_picker.GetFieldText(), CString(c.text)) << c.locale;
    }
    // Clears the override, which is not tied to this picker and would otherwise outlast the test.
    platform::SetUserLocaleOverride("");
    int primary = 0;
    CUIntArray uids;
    m_picker.GetCheckedCategories(primary, uids, nullptr);
    ASSERT_EQ(uids.GetSize(), 3);
    EXPECT_EQ(uids[0], m_beta);
    EXPECT_EQ(uids[1], m_alpha);
    EXPECT_EQ(uids[2], m_gamma);
    // The primary category is the first one in display order, not the first assigned.
    EXPECT_EQ(primary, int(m_beta));
}

TEST_F(CategoryPickerTest, OneColouredCategoryColoursTheFieldSeveralShowSquares)
{
    m_picker.SetColors(Colors());
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    m_picker.GetComboBoxInfo(&info);
    const int middle = (info.rcItem.top + info.rcItem.bottom) / 2;
    CUIntArray one;
    one.Add(m_beta);
    m_picker.SetCheckedCategories(m_categories, nullptr, one);
    ::SetFocus(m_frame.m_hWnd);
    // Near the right edge, far from where a square would be: only a fill of the whole field puts
    // the colour there.
    EXPECT_EQ(Pixel(m_picker.m_hWnd, info.rcItem.right - 4, middle), RGB(200, 40, 40));
    one.Add(m_gamma);
    m_picker.SetCheckedCategories(m_categories, nullptr, one);
    const int square = info.rcItem.left + 2 + 3; // inside the first square, 7 pixels wide at 96 DPI
    EXPECT_EQ(Pixel(m_picker.m_hWnd, square, middle), RGB(200, 40, 40));
    // Squares are 7 wide with a gap of 2, so the second one's inner point is 9 pixels on: 5 + 9 =
    // 14 from the left.
    EXPECT_EQ(Pixel(m_picker.m_hWnd, square + 7 + 2, middle), RGB(40, 160, 40));
    EXPECT_NE(Pixel(m_picker.m_hWnd, info.rcItem.right - 4, middle), RGB(200, 40, 40));
}

} // namespace

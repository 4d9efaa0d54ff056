/*
 * Checks the category record and the category list: lookups, replacement, copying, name
 * formatting, sorting and the mapping between visible categories and their hidden twins. Each test
 * fills its own CCategoryMan, so nothing carries over from one test to the next. Positions follow
 * the order of the AddOrUpdate calls, and the expected indexes depend on that. Small helpers turn
 * literals into the program's containers and back, and the mapping tests run on a fresh item whose
 * uids, primary and change result are then compared with a table row.
 */
#include "items/CCategoryMan.h"

#include "support/items/TestItems.h"

#include <gtest/gtest.h>

#include <vector>

using namespace itemtest;

namespace {

// Only the event order can be given here; a test that needs another kind's order sets it through
// GetAt after the record is in the list.
CCategoryObj Category(UINT uid, const char16_t* name, DWORD flags = 0, int eventOrder = 0)
{
    CCategoryObj category;
    category.m_uid = uid;
    category.SetName(name);
    category.m_flags = flags;
    category.SetOrder(itemkind::kEvent, eventOrder);
    return category;
}

// Both bits are always set together, so these tests say nothing about a record that carries just
// one of them.
constexpr DWORD kHidden = categoryflag::kHidden | categoryflag::kHiddenTwin;
constexpr DWORD kHiddenDefault = kHidden | categoryflag::kDefault;

std::vector<UINT> Uids(const CUIntArray& uids) { return std::vector<UINT>(uids.begin(), uids.end()); }

CCategoryContainer List(std::initializer_list<UINT> uids)
{
    CCategoryContainer list;
    for (UINT uid : uids)
        list.Add(uid);
    return list;
}

// The case tables fill this by position, as in {{2, 4}, 2, TRUE}, so the order of the fields must
// stay as it is.
struct Resolved {
    std::vector<UINT> uids;
    UINT primary;
    BOOL changed;
};

// ResolveCategories edits the item in place, so the uids and the primary are read back only after
// the call. A new item for each call keeps one case from affecting the next.
Resolved Resolve(const CCategoryMan& categories, std::initializer_list<UINT> uids, UINT primary, BOOL toVisible)
{
    TestItem item;
    item.GetCategories().Copy(List(uids));
    item.SetPrimaryCategoryUid(primary);
    BOOL changed = categories.ResolveCategories(item, toVisible);
    return {Uids(item.GetCategories()), item.GetPrimaryCategoryUid(), changed};
}

} // namespace

TEST(CCategoryObj, DefaultsAndOrdersByKind)
{
    CCategoryObj category;
    EXPECT_EQ(category.m_uid, 0u);
    EXPECT_EQ(category.m_background, kNoCategoryColor);
    EXPECT_EQ(category.m_text, 0xFF000000u);
    EXPECT_EQ(category.m_darkBackground, 0xFF000000u);
    EXPECT_EQ(category.m_soundPauseMinutes, 0);
    EXPECT_EQ(category.m_soundPauseSeconds, 30);

    // The values 30 to 60 all differ, so an order stored in the wrong kind's field would show up
    // in the checks below.
    for (int kind : {3, 4, 5, 6})
        EXPECT_EQ(category.SetOrder(kind, kind * 10), TRUE);
    EXPECT_EQ(category.m_orderEvent, 30);
    EXPECT_EQ(category.m_orderContact, 40);
    EXPECT_EQ(category.m_orderNote, 50);
    EXPECT_EQ(category.m_orderTask, 60);
    EXPECT_EQ(category.GetOrder(6), 60);
    // A kind without an order reads as -1, and setting one is refused with FALSE instead of being
    // stored somewhere.
    EXPECT_EQ(category.GetOrder(10), -1);
    EXPECT_EQ(category.SetOrder(2, 5), FALSE);
    EXPECT_EQ(category.GetOrder(2), -1);
    EXPECT_EQ(GetIdOrZero(nullptr), 0u);
}

TEST(CCategoryObj, IsForKindReadsTheKindFlags)
{
    const struct {
        DWORD flag;
        int kind;
    } cases[] = {{categoryflag::kForEvents, 3}, {categoryflag::kForContacts, 4}, {categoryflag::kForNotes, 5},
                 {categoryflag::kForTasks, 6}};
    // Each record carries one flag, and kinds 2 and 10 belong to none of them, so just one kind in
    // the inner loop may answer true.
    for (const auto& c : cases) {
        CCategoryObj category;
        category.m_flags = c.flag;
        for (int kind : {2, 3, 4, 5, 6, 10})
            EXPECT_EQ(category.IsForKind(kind), kind == c.kind) << std::hex << c.flag << " " << kind;
    }
}

TEST(CCategoryMan, LookupsByUidNameAndPrefix)
{
    CCategoryMan categories;
    // The hidden "Work" comes before the visible one on purpose: a visible lookup that returns 1
    // must have passed over index 0.
    categories.AddOrUpdate(Category(1, u"Work", kHidden));
    categories.AddOrUpdate(Category(2, u"Work"));
    categories.AddOrUpdate(Category(3, u"Private"));
    categories.AddOrUpdate(Category(4, u"work"));

    EXPECT_EQ(categories.FindIndex(3), 2);
    EXPECT_EQ(categories.FindIndex(9), -1);
    EXPECT_EQ(categories.FindCategory(9), nullptr);
    // Four records end at index 3, so 4 is the first position past the end; both it and a negative
    // index give null.
    EXPECT_EQ(categories.GetAt(4), nullptr);
    EXPECT_EQ(categories.GetAt(-1), nullptr);
    EXPECT_EQ(categories.FindIndexByName(u"Work"), 1);
    EXPECT_EQ(categories.FindHiddenIndexByName(u"Work"), 0);
    EXPECT_EQ(categories.FindIndexByName(u"work"), 3);
    EXPECT_EQ(categories.FindIndexByName(u"WORK"), -1);
    EXPECT_EQ(categories.FindHiddenIndexByName(u"Private"), -1);
    EXPECT_EQ(categories.FindIndexByPrefix(u"WO"), 1); // case ignored, hidden skipped
    EXPECT_EQ(categories.FindIndexByPrefix(u"pri"), 2);
    EXPECT_EQ(categories.FindIndexByPrefix(u"Privates"), -1);
    // Every name starts with the empty prefix, so the result is the first visible record, not
    // index 0.
    EXPECT_EQ(categories.FindIndexByPrefix(u""), 1);
    // Record 1 is hidden but lacks the default flag, which is not enough to be found here.
    EXPECT_EQ(categories.FindHiddenDefault(), nullptr);
    categories.AddOrUpdate(Category(5, u"Default", kHiddenDefault));
    EXPECT_EQ(GetIdOrZero(categories.FindHiddenDefault()), 5u);
}

TEST(CCategoryMan, AddOrUpdateMovesTheUpdatedRecordToTheEnd)
{
    CCategoryMan categories;
    categories.AddOrUpdate(Category(1, u"A"));
    categories.AddOrUpdate(Category(2, u"B"));
    // The uid decides what is replaced, so the count stays 2 while uid 1 moves from index 0 to 1.
    // An index taken before an update may therefore point at another record afterwards.
    EXPECT_EQ(categories.AddOrUpdate(Category(1, u"A2")), TRUE);
    ASSERT_EQ(categories.GetCount(), 2);
    EXPECT_EQ(categories.GetAt(0)->m_uid, 2u);
    EXPECT_EQ(categories.GetAt(1)->GetName(), CString(u"A2"));

    categories.RemoveCategory(2);
    // An unknown uid is ignored; the count of 1 comes from removing uid 2 alone.
    categories.RemoveCategory(42);
    EXPECT_EQ(categories.GetCount(), 1);
    categories.RemoveAll();
    EXPECT_EQ(categories.GetCount(), 0);
}

TEST(CCategoryMan, AssignAndAddCopiesMakeCopies)
{
    CCategoryMan source;
    source.AddOrUpdate(Category(1, u"A"));
    source.AddOrUpdate(Category(2, u"B"));
    source.SetLoadTime(FILETIME{5, 6});

    CCategoryMan target;
    target.AddOrUpdate(Category(9, u"Old"));
    // Assign replaces the old content, so uid 9 is gone and the count is 2, not 3. The load time
    // comes along with the records.
    target.Assign(source);
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_NE(target.GetAt(0), source.GetAt(0));
    EXPECT_EQ(target.GetAt(1)->GetName(), CString(u"B"));
    EXPECT_EQ(target.GetLoadTime().dwHighDateTime, 6u);
    // Emptying the target before reading the source would lose everything here, because both are
    // the same object.
    target.Assign(target);
    EXPECT_EQ(target.GetCount(), 2);

    COwningPtrArray<CCategoryObj> list;
    EXPECT_EQ(source.AddCopies(list), TRUE);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_NE(list.GetAt(0), source.GetAt(0));
    EXPECT_EQ(list.GetAt(0)->m_uid, 1u);
}

TEST(CCategoryMan, FormatNamesSkipsUnknownUids)
{
    CCategoryMan categories;
    categories.AddOrUpdate(Category(3, u"Three"));
    categories.AddOrUpdate(Category(7, u"Seven"));
    // The text follows the order of the uid list, not of the categories, and the skipped 99 leaves
    // no extra separator.
    EXPECT_EQ(categories.FormatNames(List({7, 99, 3})), CString(u"Seven, Three"));
    EXPECT_EQ(categories.FormatNames(List({})), CString());
    EXPECT_EQ(categories.FormatNames(List({99})), CString());
}

TEST(CCategoryMan, SortByOrderOfTheKindWithTiesByUid)
{
    CCategoryMan categories;
    categories.AddOrUpdate(Category(30, u"C", 0, 2));
    categories.AddOrUpdate(Category(10, u"A", 0, 2));
    categories.AddOrUpdate(Category(20, u"B", 0, 1));
    categories.GetAt(0)->SetOrder(itemkind::kTask, 1);
    categories.GetAt(1)->SetOrder(itemkind::kTask, 3);
    categories.GetAt(2)->SetOrder(itemkind::kTask, 2);

    // By event order uid 20 comes first with 1, then 10 and 30 tie at 2 and go by uid. The unknown
    // 99 is removed from the container, so the later sorts work on three uids.
    CCategoryContainer uids = List({30, 99, 10, 20});
    categories.SortByOrder(uids, itemkind::kEvent);
    EXPECT_EQ(Uids(uids), (std::vector<UINT>{20, 10, 30}));
    categories.SortByOrder(uids, itemkind::kTask);
    EXPECT_EQ(Uids(uids), (std::vector<UINT>{30, 20, 10}));
    // Kinds without an order compare equal: uid order.
    categories.SortByOrder(uids, itemkind::kEventInstance);
    EXPECT_EQ(Uids(uids), (std::vector<UINT>{10, 20, 30}));
}

TEST(CCategoryMan, ResolveToVisible)
{
    CCategoryMan categories;
    // Twins are paired by name: 1 and 2 share "Work", while 3 has no visible partner.
    categories.AddOrUpdate(Category(1, u"Work", kHidden));
    categories.AddOrUpdate(Category(2, u"Work"));
    categories.AddOrUpdate(Category(3, u"Lonely", kHidden));
    categories.AddOrUpdate(Category(4, u"Home"));

    // A replacement takes the place of the uid it stands for, so {1, 4} becomes {2, 4} and the
    // primary goes from 1 to 2. In the last case the list stays the same, yet the result is TRUE
    // because the primary goes from 0 to 4.
    const struct {
        const char* name;
        std::initializer_list<UINT> uids;
        UINT primary;
        Resolved expected;
    } cases[] = {
        {"all visible already", {4, 2}, 4, {{4, 2}, 4, FALSE}},
        {"hidden twin replaced, stays primary", {1, 4}, 1, {{2, 4}, 2, TRUE}},
        {"hidden without twin dropped", {3}, 3, {{}, 0, TRUE}},
        {"dropped primary: the first remaining", {3, 4}, 3, {{4}, 4, TRUE}},
        {"unknown uid dropped", {99, 4}, 4, {{4}, 4, TRUE}},
        {"twin already listed: once", {2, 1}, 2, {{2}, 2, TRUE}},
        {"no primary yet: the first", {4, 2}, 0, {{4, 2}, 4, TRUE}},
    };
    for (const auto& c : cases) {
        Resolved r = Resolve(categories, c.uids, c.primary, TRUE);
        EXPECT_EQ(r.uids, c.expected.uids) << c.name;
        EXPECT_EQ(r.primary, c.expected.primary) << c.name;
        EXPECT_EQ(r.changed, c.expected.changed) << c.name;
    }
}

TEST(CCategoryMan, ResolveToHidden)
{
    CCategoryMan categories;
    categories.AddOrUpdate(Category(1, u"Work", kHidden));
    categories.AddOrUpdate(Category(2, u"Work"));
    categories.AddOrUpdate(Category(4, u"Home"));
    categories.AddOrUpdate(Category(6, u"Other", kHidden));

    // Unlike the other direction, a category without a twin is kept. That case still returns TRUE
    // although {4} and primary 4 come out as they went in, so TRUE does not prove a difference.
    const struct {
        const char* name;
        std::initializer_list<UINT> uids;
        UINT primary;
        Resolved expected;
    } cases[] = {
        {"all hidden already", {1, 6}, 1, {{1, 6}, 1, FALSE}},
        {"visible replaced by its hidden twin", {2, 6}, 2, {{1, 6}, 1, TRUE}},
        {"visible without twin kept", {4}, 4, {{4}, 4, TRUE}},
    };
    for (const auto& c : cases) {
        Resolved r = Resolve(categories, c.uids, c.primary, FALSE);
        EXPECT_EQ(r.uids, c.expected.uids) << c.name;
        EXPECT_EQ(r.primary, c.expected.primary) << c.name;
        EXPECT_EQ(r.changed, c.expected.changed) << c.name;
    }

    // Added only now, because a hidden default changes the result for lists that lack it: 8 goes
    // in at the front and takes over as primary, even though 6 was a valid one.
    categories.AddOrUpdate(Category(8, u"Synced", kHiddenDefault));
    Resolved r = Resolve(categories, {1, 6}, 6, FALSE);
    EXPECT_EQ(r.uids, (std::vector<UINT>{8, 1, 6}));
    EXPECT_EQ(r.primary, 8u);
    EXPECT_EQ(r.changed, TRUE);
    r = Resolve(categories, {6, 8}, 6, FALSE); // the default is there already
    EXPECT_EQ(r.uids, (std::vector<UINT>{6, 8}));
    EXPECT_EQ(r.primary, 6u);
    EXPECT_EQ(r.changed, FALSE);
}

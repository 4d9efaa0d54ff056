/*
 * Checks the two readers that split comma-separated row texts into lists. ReadRowCategories
 * empties its list first and keeps only uids found in the known categories, while ReadRowUsers
 * adds to what the list already holds and skips names it contains.
 */
#include "items/CCategoryMan.h"
#include "procs/DbRowLists.h"

#include <gtest/gtest.h>

namespace {

void AddCategory(CCategoryMan& categories, UINT uid)
{
    auto* category = new CCategoryObj;
    category->m_uid = uid;
    categories.Add(category);
}

std::vector<UINT> Uids(const CCategoryContainer& list) { return list.Std(); }

} // namespace

TEST(DbRowLists, RowCategoriesKeepOnlyKnownUidsInTextOrder)
{
    CCategoryMan known;
    AddCategory(known, 7);
    AddCategory(known, 12);
    AddCategory(known, 40);
    // The position is the index of the first kept category among the known ones, not in the text:
    // 7, 12 and 40 have positions 0, 1 and 2, so "40,7,12," gives 2. With nothing kept, the uid is
    // 0 and the position -1.
    const struct {
        const char16_t* text;
        std::vector<UINT> uids;
        UINT first;
        int16_t position;
    } cases[] = {
        {u"12,0,,99999,", {12}, 12, 1},
        {u"40,7,12,", {40, 7, 12}, 40, 2},
        {u"40,7,12", {40, 7, 12}, 40, 2},
        {u"99999,7,,,", {7}, 7, 0},
        {u"-12,12x,", {12}, 12, 1},
        {u",,,", {}, 0, -1},
        {u"", {}, 0, -1},
        {u"4294967308,", {}, 0, -1}, // 2^32 + 12 is no uid of 12
    };
    for (const auto& c : cases) {
        CCategoryContainer list;
        list.Add(99); // emptied first
        const DbRowCategories result = ReadRowCategories(c.text, known, list);
        EXPECT_EQ(Uids(list), c.uids) << CStringA(CString(c.text)).GetString();
        EXPECT_EQ(result.first, c.first) << CStringA(CString(c.text)).GetString();
        EXPECT_EQ(result.position, c.position) << CStringA(CString(c.text)).GetString();
    }
}

TEST(DbRowLists, RowUsersTakeEachNameBeforeACommaOnce)
{
    // A name counts only once a comma closes it, so "A,B" loses B, whereas the category reader
    // accepts an unclosed last uid. Names differing in case are distinct, and an empty name is
    // kept.
    const struct {
        const char16_t* text;
        std::vector<CString> names;
    } cases[] = {
        {u"A,B,A,", {u"A", u"B"}},
        {u"A,B", {u"A"}},
        {u"a,A,", {u"a", u"A"}},
        {u",A,", {u"", u"A"}},
        {u"", {}},
        {u"Ren\u00e9e,", {u"Ren\u00e9e"}},
    };
    for (const auto& c : cases) {
        CStringArray users;
        ReadRowUsers(c.text, users);
        EXPECT_EQ(users.Std(), c.names) << CStringA(CString(c.text)).GetString();
    }
    // Names already in the list are not added again.
    CStringArray users;
    users.Add(u"B");
    ReadRowUsers(u"A,B,C,", users);
    EXPECT_EQ(users.Std(), (std::vector<CString>{u"B", u"A", u"C"}));
}

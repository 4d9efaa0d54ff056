/*
 * Checks how a kept set of Google folders absorbs a freshly read one, and how folders are ordered
 * for a list. Small builders make heap records that pass into the owning arrays of a storage; a
 * merge then moves the records of one kind from the read storage into the kept one, so the tests
 * look at both sides afterwards. Identifiers, not names, pair the records. The ordering test sorts
 * plain pointers and keeps the ownership elsewhere.
 */
#include "online/CGoogleFoldersStorage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The result is a raw heap record, so the caller has to hand it to an owner at once, here an
// owning array or a unique_ptr. The defaults give an owned, non-primary calendar, which lets a
// test name just the properties it depends on.
CGoogleCalendarInfo* Calendar(const char16_t* id, const char16_t* name = u"", int role = googlerole::kOwner,
                              int primary = 0)
{
    auto* calendar = new CGoogleCalendarInfo;
    calendar->m_googleId = id;
    calendar->m_name = name;
    calendar->m_accessRole = role;
    calendar->m_primary = primary;
    return calendar;
}

CGoogleFolderInfo* TaskList(const char16_t* id, const char16_t* name)
{
    auto* list = new CGoogleFolderInfo;
    list->m_itemKind = googlekind::kTaskList;
    list->m_googleId = id;
    list->m_name = name;
    return list;
}

// An empty slot shows up as a text of its own, because a merge leaves such slots behind in the
// storage it took the records from.
std::vector<CString> Ids(const COwningPtrArray<CGoogleCalendarInfo>& calendars)
{
    std::vector<CString> ids;
    for (const CGoogleCalendarInfo* c : calendars)
        ids.push_back(c ? c->m_googleId : CString(u"<null>"));
    return ids;
}

} // namespace

TEST(GoogleFoldersStorage, MergedCalendarsReplaceTheirNamesakesAndVanishedOnesStayMarkedDeleted)
{
    CGoogleFoldersStorage page;
    page.m_calendars.Add(Calendar(u"work@example.org", u"Work"));
    page.m_calendars.Add(nullptr);
    page.m_calendars.Add(Calendar(u"gone@example.org", u"Gone"));
    page.m_calendars[0]->m_localFolder = 77;

    CGoogleFoldersStorage read;
    read.m_calendars.Add(Calendar(u"Work@example.org", u"Other case"));
    read.m_calendars.Add(Calendar(u"work@example.org", u"Work renamed"));
    CGoogleFolderInfo* list = TaskList(u"tasks", u"Tasks");
    read.m_taskLists.Add(list);
    // The lower-case "work" takes over slot 0, the empty slot disappears, "gone" moves up to index
    // 1 with its deleted mark, and "Work", which differs in case, counts as a new calendar and
    // goes to the end.
    page.MergeFolders(googlekind::kCalendar, read);

    EXPECT_EQ(Ids(page.m_calendars),
              (std::vector<CString>{u"work@example.org", u"gone@example.org", u"Work@example.org"}));
    EXPECT_EQ(page.m_calendars[0]->m_name, u"Work renamed");
    EXPECT_EQ(page.m_calendars[0]->m_deleted, 0);
    EXPECT_EQ(page.m_calendars[0]->m_localFolder, 0);   // the fresh record; the pairing is the page's to carry
    EXPECT_EQ(page.m_calendars[1]->m_deleted, 1);
    EXPECT_EQ(page.m_calendars[2]->m_deleted, 0);
    EXPECT_EQ(Ids(read.m_calendars), (std::vector<CString>{u"<null>", u"<null>"}));
    EXPECT_EQ(read.m_taskLists[0], list);   // another kind stays where it was

    // Merging an empty set is not a no-op: the three calendars stay in place, but each one is
    // marked deleted.
    CGoogleFoldersStorage none;
    page.MergeFolders(googlekind::kCalendar, none);
    ASSERT_EQ(page.m_calendars.GetSize(), 3);
    for (const CGoogleCalendarInfo* c : page.m_calendars)
        EXPECT_EQ(c->m_deleted, 1);
}

TEST(GoogleFoldersStorage, ContactsAndTaskListsMergeByKind)
{
    CGoogleFoldersStorage page;
    page.m_contacts = std::make_unique<CGoogleContactsInfo>();
    page.m_taskLists.Add(TaskList(u"a", u"A"));
    CGoogleFoldersStorage read;
    auto* contacts = new CGoogleContactsInfo;
    read.m_contacts.reset(contacts);
    read.m_taskLists.Add(TaskList(u"a", u"A again"));
    read.m_taskLists.Add(TaskList(u"b", u"B"));
    page.MergeFolders(googlekind::kContacts, read);
    page.MergeFolders(googlekind::kTaskList, read);
    // 9 is none of the kinds used here, and the call changes nothing in either storage that the
    // expectations below look at.
    page.MergeFolders(9, read);
    EXPECT_EQ(page.m_contacts.get(), contacts);
    EXPECT_EQ(read.m_contacts, nullptr);
    ASSERT_EQ(page.m_taskLists.GetSize(), 2);
    EXPECT_EQ(page.m_taskLists[0]->m_name, u"A again");
    EXPECT_EQ(page.m_taskLists[1]->m_name, u"B");

    page.Clear();
    EXPECT_EQ(page.m_contacts, nullptr);
    EXPECT_TRUE(page.m_calendars.IsEmpty());
    EXPECT_TRUE(page.m_taskLists.IsEmpty());
}

TEST(GoogleFoldersStorage, TheListOrderIsContactsPrimaryCalendarRolesNamesThenTaskLists)
{
    CGoogleContactsInfo contacts;
    contacts.m_itemKind = googlekind::kContacts;
    CGoogleFolderInfo unknown;
    // The unique_ptrs stay put in this array while qsort shuffles raw pointers; qsort moves
    // elements as plain bytes, which is not allowed for the owners themselves.
    std::unique_ptr<CGoogleCalendarInfo> owned[] = {
        std::unique_ptr<CGoogleCalendarInfo>(Calendar(u"r", u"Alpha", googlerole::kReader)),
        std::unique_ptr<CGoogleCalendarInfo>(Calendar(u"w", u"Alpha", googlerole::kWriter)),
        std::unique_ptr<CGoogleCalendarInfo>(Calendar(u"o2", u"Beta", googlerole::kOwner)),
        std::unique_ptr<CGoogleCalendarInfo>(Calendar(u"o1", u"Alpha", googlerole::kOwner)),
        std::unique_ptr<CGoogleCalendarInfo>(Calendar(u"p", u"Zed", googlerole::kFreeBusyReader, 1)),
    };
    std::unique_ptr<CGoogleFolderInfo> list(TaskList(u"t", u"Aardvark"));
    std::vector<CGoogleFolderInfo*> folders = {list.get(), owned[0].get(), &contacts, owned[1].get(), owned[2].get(),
                                               &unknown, owned[3].get(), owned[4].get()};
    // "p" leads the calendars as the primary one despite its weak role, "o1" (Alpha) precedes "o2"
    // (Beta) among the owners, and "t" stays last although Aardvark would win by name.
    std::qsort(folders.data(), folders.size(), sizeof(CGoogleFolderInfo*), CompareGoogleFolders);
    std::vector<CString> order;
    for (const CGoogleFolderInfo* f : folders)
        order.push_back(f->m_googleId.IsEmpty() ? CString(f == &contacts ? u"contacts" : u"unknown") : f->m_googleId);
    EXPECT_EQ(order, (std::vector<CString>{u"unknown", u"contacts", u"p", u"o1", u"o2", u"w", u"r", u"t"}));
}

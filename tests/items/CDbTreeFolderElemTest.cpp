/*
 * Checks the nodes of the folder tree: how a parent orders and takes over its children, how
 * searches and collections walk the tree, and how equality and deep copying treat the fields. The
 * tests that need a whole tree build it with BuildSampleTree and then name folders by uid, so the
 * expected uid lists show the order of the walk. Nodes are created with new and handed to
 * AddChild, after which the tests leave them to the parent; DetachChild hands one back. Flags are
 * changed on the live tree, so later checks in a test depend on the steps before them.
 */
#include "items/CDbTreeFolderElem.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/ItemFlags.h"

#include <gtest/gtest.h>

namespace {

// The result is a raw pointer that the tests pass on to AddChild and do not delete. Row fields
// without a parameter here keep their defaults, which is why BuildSampleTree sets m_rootType on
// the two entries afterwards.
CDbTreeFolderElem* MakeElem(int uid, const char16_t* name, int folderType, int kind = folderkind::kFolder,
                            int flags = 0)
{
    CDbTreeFolderElem::Row row;
    row.uid = uid;
    row.name = name;
    row.folderType = folderType;
    row.kind = kind;
    row.flags = flags;
    return new CDbTreeFolderElem(row);
}

std::vector<CString> ChildNames(const CDbTreeFolderElem& parent)
{
    std::vector<CString> names;
    for (int i = 0; i < parent.GetChildCount(); ++i)
        names.push_back(parent.GetChildAt(i)->GetName());
    return names;
}

std::vector<int> Uids(const CArray<CFolderInfo>& folders)
{
    std::vector<int> uids;
    for (const CFolderInfo& f : folders)
        uids.push_back(f.m_uid);
    return uids;
}

// The storage, an "All Folders" entry (1) holding: Calendar (10, events), Contacts (11), Archive
// (12, any kind) with Old events (13, events, deleted) and Trip (14, events); a second entry (2)
// holding Notes (20).
void BuildSampleTree(CDbTreeFolderStorage& storage)
{
    CDbTreeFolderElem* all = MakeElem(1, u"Local", foldertype::kRootEntry, folderkind::kRootEntry);
    all->m_rootType = folderroot::kAllFolders;
    storage.AddChild(all);
    CDbTreeFolderElem* second = MakeElem(2, u"Google", foldertype::kRootEntry, folderkind::kRootEntry);
    second->m_rootType = folderroot::kGoogle;
    storage.AddChild(second);
    all->AddChild(MakeElem(10, u"Calendar", foldertype::kEvents));
    all->AddChild(MakeElem(11, u"Contacts", foldertype::kContacts));
    // Being of any kind, Archive matches searches for a single item kind but is left out by
    // CollectAllFolders, and several expected lists differ by uid 12 for that reason.
    CDbTreeFolderElem* archive = MakeElem(12, u"Archive", foldertype::kAnyItem);
    all->AddChild(archive);
    // Deleted below a parent that is not, so the tests can tell whether a walk looks at the
    // folder's own flag or at its parent's.
    archive->AddChild(MakeElem(13, u"Old events", foldertype::kEvents, folderkind::kFolder, folderflag::kDeleted));
    archive->AddChild(MakeElem(14, u"Trip", foldertype::kEvents));
    second->AddChild(MakeElem(20, u"Notes", foldertype::kNotes));
}

} // namespace

TEST(CDbTreeFolderElem, NewElementsHaveTheDocumentedDefaults)
{
    CDbTreeFolderElem elem;
    EXPECT_EQ(elem.m_uid, 0);
    EXPECT_EQ(elem.m_flags, 0);
    EXPECT_EQ(elem.m_rootType, 255);
    EXPECT_EQ(elem.m_kind, 255);
    EXPECT_EQ(elem.m_folderType, 255);
    // The span takes days, hours, minutes and seconds, so this is 30 minutes and the reminder
    // below is 15 minutes.
    EXPECT_EQ(elem.m_defaultDuration, COleDateTimeSpan(0, 0, 30, 0));
    ASSERT_EQ(elem.m_reminderSpans.GetSize(), 1);
    EXPECT_EQ(elem.m_reminderSpans[0], COleDateTimeSpan(0, 0, 15, 0));
    EXPECT_EQ(elem.GetParent(), nullptr);

    // A row without its own reminder spans gets one of 15 hours; the colours are derived.
    CDbTreeFolderElem::Row row;
    // A COLORREF is laid out as 0x00BBGGRR, so this is pure red.
    row.backgroundColor = 0x000000FF;
    CDbTreeFolderElem fromRow(row);
    ASSERT_EQ(fromRow.m_reminderSpans.GetSize(), 1);
    // Spans count in days: 15 hours / 24 = 0.625. An element built without a row has 15 minutes
    // instead, so the two constructors must not be taken as equivalent.
    EXPECT_DOUBLE_EQ(fromRow.m_reminderSpans[0], 0.625);
    EXPECT_EQ(fromRow.m_darkBackground, GetDarkShade(0x000000FF));
    COLORREF light, dark;
    GetColorShades(0x000000FF, light, dark);
    EXPECT_EQ(fromRow.m_lightShade, light);
    EXPECT_EQ(fromRow.m_darkShade, dark);
    // No background colour: no derived colours either.
    row.backgroundColor = kNoColor;
    CDbTreeFolderElem colourless(row);
    EXPECT_EQ(colourless.m_darkBackground, kNoColor);
    EXPECT_EQ(colourless.m_lightShade, kNoColor);
}

// Typed children are kept in order at insertion, so the order of the AddChild calls does not show
// in the result.
TEST(CDbTreeFolderElem, ChildrenAreSortedByNameAndUntypedOnesGoLast)
{
    CDbTreeFolderElem parent;
    ASSERT_TRUE(parent.AddChild(MakeElem(1, u"b", foldertype::kEvents)));
    ASSERT_TRUE(parent.AddChild(MakeElem(2, u"a", foldertype::kEvents)));
    ASSERT_TRUE(parent.AddChild(MakeElem(3, u"c", foldertype::kEvents)));
    // The digit 0 sorts before any letter, so its last place in the result comes from the folder
    // type alone. The typed "B" added after it still has to go in front.
    ASSERT_TRUE(parent.AddChild(MakeElem(4, u"0 first by name", foldertype::kRootEntry)));
    // Ordinal order: upper case sorts before lower case.
    ASSERT_TRUE(parent.AddChild(MakeElem(5, u"B", foldertype::kTasks)));
    EXPECT_EQ(ChildNames(parent), (std::vector<CString>{u"B", u"a", u"b", u"c", u"0 first by name"}));
    for (int i = 0; i < parent.GetChildCount(); ++i)
        EXPECT_EQ(parent.GetChildAt(i)->GetParent(), &parent);
    // There are five children, so index 5 is the first one past the end; a bad index gives null at
    // either side.
    EXPECT_EQ(parent.GetChildAt(5), nullptr);
    EXPECT_EQ(parent.GetChildAt(-1), nullptr);
    EXPECT_FALSE(parent.AddChild(nullptr));
}

TEST(CDbTreeFolderElem, DetachAndDeleteTakeDirectChildrenOnly)
{
    CDbTreeFolderStorage storage;
    BuildSampleTree(storage);
    CDbTreeFolderElem* all = storage.FindByUid(1);
    // Folder 14 hangs below 12, not directly below 1, and the call does not descend.
    EXPECT_EQ(all->DetachChild(14), nullptr); // a grandchild
    // The detached node belongs to the caller again, and the smart pointer frees it together with
    // the two children it took along.
    std::unique_ptr<CDbTreeFolderElem> archive(all->DetachChild(12));
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->GetParent(), nullptr);
    EXPECT_EQ(archive->GetChildCount(), 2);
    EXPECT_EQ(storage.FindByUid(14), nullptr);
    EXPECT_TRUE(all->DeleteChild(10));
    // The first call removed uid 10, so the second finds nothing and reports false instead of
    // failing.
    EXPECT_FALSE(all->DeleteChild(10));
    EXPECT_EQ(ChildNames(*all), (std::vector<CString>{u"Contacts"}));
}

// The part in brackets lists the ancestors from the top down, joined by slashes, and leaves out
// the storage itself. For Trip that gives Local, then Archive.
TEST(CDbTreeFolderElem, DisplayPathNamesTheAncestorsBelowTheRoot)
{
    CDbTreeFolderStorage storage;
    BuildSampleTree(storage);
    EXPECT_EQ(storage.GetDisplayPath(), CString(u"All Folders [STORAGE]"));
    EXPECT_EQ(storage.FindByUid(1)->GetDisplayPath(), CString(u"Local"));
    EXPECT_EQ(storage.FindByUid(10)->GetDisplayPath(), CString(u"Calendar - [Local]"));
    EXPECT_EQ(storage.FindByUid(14)->GetDisplayPath(), CString(u"Trip - [Local/Archive]"));
    CDbTreeFolderElem* direct = MakeElem(30, u"Loose", foldertype::kEvents);
    storage.AddChild(direct);
    // Both this folder and entry 1 sit directly below the storage, but only the root entry shows
    // its bare name; an ordinary folder keeps the brackets even when they are empty.
    EXPECT_EQ(direct->GetDisplayPath(), CString(u"Loose - []"));
}

TEST(CDbTreeFolderElem, SearchesAndKindTests)
{
    CDbTreeFolderStorage storage;
    BuildSampleTree(storage);
    // The search starts with the element it is called on, and the storage itself has uid 0.
    EXPECT_EQ(storage.FindByUid(0), &storage);
    EXPECT_EQ(storage.FindByUid(20)->GetName(), CString(u"Notes"));
    EXPECT_EQ(storage.FindByUid(99), nullptr);
    EXPECT_EQ(storage.FindChildByRootType(folderroot::kGoogle)->m_uid, 2);
    EXPECT_EQ(storage.FindChildByRootType(folderroot::kInternetCalendars), nullptr);

    const CDbTreeFolderElem* archive = storage.FindByUid(12);
    EXPECT_TRUE(archive->IsForItemType(itemkind::kTask)); // any kind
    EXPECT_TRUE(storage.FindByUid(10)->IsForItemType(itemkind::kEvent));
    EXPECT_FALSE(storage.FindByUid(10)->IsForItemType(itemkind::kContact));
    // An item type of 0 does not match a folder type of 0, so root entries never pass as folders
    // for items.
    EXPECT_FALSE(storage.FindByUid(1)->IsForItemType(0)); // folder type 0

    EXPECT_TRUE(storage.FindByUid(2)->ContainsFolderOfType(itemkind::kNote));
    EXPECT_FALSE(storage.FindByUid(2)->ContainsFolderOfType(itemkind::kEvent));
    EXPECT_FALSE(storage.FindByUid(10)->ContainsFolderOfType(itemkind::kTask));
    // Entry 1 has no task folder, but Archive takes any kind and so answers for tasks.
    EXPECT_TRUE(storage.FindByUid(1)->ContainsFolderOfType(itemkind::kTask)); // through Archive
    // A deleted group hides what it holds; a deleted folder counts for nothing.
    storage.FindByUid(2)->m_flags |= folderflag::kDeleted;
    // Notes itself is not deleted; the flag on its parent ends the search before it is reached.
    EXPECT_FALSE(storage.FindByUid(2)->ContainsFolderOfType(itemkind::kNote));
    storage.FindByUid(12)->m_flags |= folderflag::kDeleted;
    // With 2 and 12 deleted, Calendar and Contacts remain, and neither takes tasks. Trip is hidden
    // along with Archive, so Calendar alone answers for events.
    EXPECT_FALSE(storage.ContainsFolderOfType(itemkind::kTask));
    EXPECT_TRUE(storage.ContainsFolderOfType(itemkind::kEvent)); // Calendar
}

TEST(CDbTreeFolderElem, CollectionsWalkTheTreeInOrder)
{
    CDbTreeFolderStorage storage;
    BuildSampleTree(storage);
    CArray<int, int> ids;
    storage.CollectIds(ids);
    // Each node comes before its children. Archive sorts before Calendar, hence 12, 13, 14 ahead
    // of 10. The root entries are untyped and stay in the order they were added, so Local comes
    // before Google despite the names.
    EXPECT_EQ(ids.Std(), (std::vector<int>{0, 1, 12, 13, 14, 10, 11, 2, 20}));

    CArray<CFolderInfo> folders;
    storage.CollectAllFolders(folders); // not Archive (any kind), not the deleted folder
    EXPECT_EQ(Uids(folders), (std::vector<int>{14, 10, 11, 20}));
    folders.RemoveAll();
    storage.CollectFolders(itemkind::kEvent, folders);
    // Archive counts because it takes any kind, 13 is skipped as deleted, and 14 is still reached
    // below Archive.
    EXPECT_EQ(Uids(folders), (std::vector<int>{12, 14, 10}));
    folders.RemoveAll();
    storage.FindByUid(12)->CollectFolders(itemkind::kEvent, folders); // the element itself counts
    EXPECT_EQ(Uids(folders), (std::vector<int>{12, 14}));

    folders.RemoveAll();
    storage.CollectDeletedFolders(folders); // 13 lies below Archive, which is not deleted
    EXPECT_TRUE(folders.IsEmpty());
    storage.FindByUid(12)->SetDeletedRecursive(true);
    storage.CollectDeletedFolders(folders);
    // The flag was set on the starting element as well as on everything below it.
    EXPECT_EQ(Uids(folders), (std::vector<int>{12, 13, 14}));
    // Clearing is recursive too and does not remember that 13 had been deleted on its own before,
    // so the test has to mark 13 again below.
    storage.FindByUid(12)->SetDeletedRecursive(false);
    EXPECT_FALSE(storage.FindByUid(13)->IsDeleted());

    storage.FindByUid(13)->SetDeletedRecursive(true);
    folders.RemoveAll();
    storage.CollectFoldersByFolderType(foldertype::kEvents, folders); // deleted ones too
    EXPECT_EQ(Uids(folders), (std::vector<int>{13, 14, 10}));
    folders.RemoveAll();
    storage.CollectFoldersByFolderType(foldertype::kAnyItem, folders); // type 2, or deleted
    // Folder 13 holds events and is listed only because it is deleted; 14 is neither deleted nor
    // of type 2.
    EXPECT_EQ(Uids(folders), (std::vector<int>{12, 13}));
}

TEST(CDbTreeFolderElem, EqualityIgnoresFlagsAndSecondIdOnly)
{
    CDbTreeFolderStorage storage;
    BuildSampleTree(storage);
    const CDbTreeFolderElem& original = *storage.FindByUid(10);
    // The copy takes over the parent pointer but no children, and the parent's child list does not
    // gain an entry.
    CDbTreeFolderElem copy(original);
    EXPECT_EQ(copy.GetParent(), original.GetParent());
    EXPECT_EQ(copy.GetChildCount(), 0);
    copy.m_flags = folderflag::kDeleted | folderflag::kReadOnly;
    copy.m_secondId = 77;
    EXPECT_TRUE(copy.IsEqual(original));

    // A rounding error of a tenth of a second in a reminder span does not count; a second does.
    copy.m_reminderSpans[0] = COleDateTimeSpan(copy.m_reminderSpans[0].m_span + 0.1 / 86400);
    EXPECT_TRUE(copy.IsEqual(original));
    copy.m_reminderSpans[0] = COleDateTimeSpan(copy.m_reminderSpans[0].m_span + 1.0 / 86400);
    EXPECT_FALSE(copy.IsEqual(original));

    struct Change {
        const char* what;
        void (*apply)(CDbTreeFolderElem&);
    };
    // Each entry changes one aspect. The default duration gets no tolerance, unlike the reminder
    // spans: 1e-9 of a day is about 86 microseconds and already makes a difference. The name
    // differs in case only.
    const Change changes[] = {
        {"uid", [](CDbTreeFolderElem& e) { e.m_uid++; }},
        {"category", [](CDbTreeFolderElem& e) { e.m_categoryUid++; }},
        {"setting", [](CDbTreeFolderElem& e) { e.m_settings.dso = 1; }},
        {"duration", [](CDbTreeFolderElem& e) { e.m_defaultDuration = COleDateTimeSpan(e.m_defaultDuration.m_span + 1e-9); }},
        {"name", [](CDbTreeFolderElem& e) { e.SetName(u"calendar"); }},
        {"colours", [](CDbTreeFolderElem& e) { e.SetColors(0, 0x123456, 0); }},
        {"parent", [](CDbTreeFolderElem& e) { CDbTreeFolderElem other; e.CopyFields(other); }},
    };
    for (const Change& c : changes) {
        // A fresh copy for each entry keeps an earlier change from hiding that a later one goes
        // unnoticed.
        CDbTreeFolderElem changed(original);
        c.apply(changed);
        EXPECT_FALSE(changed.IsEqual(original)) << c.what;
    }
}

// The status is compared before the length matters: null matches null, invalid matches nothing,
// and null does not match a valid span.
TEST(CDbTreeFolderElem, ReminderSpanStatusesCompareAsDocumented)
{
    ReminderSpanArray a, b;
    COleDateTimeSpan null, invalid;
    null.SetStatus(COleDateTimeSpan::null);
    invalid.SetStatus(COleDateTimeSpan::invalid);
    a.Add(null);
    b.Add(null);
    EXPECT_TRUE(AreReminderSpansEqual(a, b));
    a[0] = invalid;
    b[0] = invalid;
    // Two invalid spans are unequal even to each other, so a list holding one never equals a copy
    // of itself.
    EXPECT_FALSE(AreReminderSpansEqual(a, b));
    a[0] = COleDateTimeSpan(0, 0, 15, 0);
    b[0] = null;
    EXPECT_FALSE(AreReminderSpansEqual(a, b));
    b[0] = a[0];
    b.Add(a[0]);
    // The first spans agree, but one list has two entries and the other has one.
    EXPECT_FALSE(AreReminderSpansEqual(a, b));
}

TEST(CDbTreeFolderElem, CopyTreeMakesAnIndependentDeepCopy)
{
    CDbTreeFolderStorage storage;
    BuildSampleTree(storage);
    const CDbTreeFolderElem& all = *storage.FindByUid(1);
    CDbTreeFolderElem copy;
    // This child must be gone after the copy, which shows that the source's children replace the
    // target's and are not merged with them.
    copy.AddChild(MakeElem(99, u"stale", foldertype::kEvents));
    copy.CopyTree(all);
    EXPECT_TRUE(copy.IsEqual(all));
    EXPECT_TRUE(copy.HasSameFolderSet(all));
    EXPECT_EQ(copy.FindByUid(99), nullptr);
    const CDbTreeFolderElem* trip = copy.FindByUid(14);
    ASSERT_NE(trip, nullptr);
    EXPECT_NE(trip, storage.FindByUid(14));
    EXPECT_EQ(trip->GetParent(), copy.FindByUid(12));
    // The copied chain of parents ends at the target, not at the source element, so nothing in the
    // copy points back into the storage.
    EXPECT_EQ(trip->GetParent()->GetParent(), &copy);

    // A source without children leaves the target's children alone.
    CDbTreeFolderElem leafless;
    leafless.m_uid = 1;
    copy.CopyTree(leafless);
    // The three are Archive, Calendar and Contacts from the copy before.
    EXPECT_EQ(copy.GetChildCount(), 3);

    // Copying again restores matching sets, so the one folder removed next, two levels down, is
    // the only difference left to detect.
    copy.CopyTree(all);
    copy.FindByUid(12)->DeleteChild(13);
    EXPECT_FALSE(copy.HasSameFolderSet(all));
    EXPECT_TRUE(all.HasSameFolderSet(all));
}

/*
 * Checks how a calendar subscription is found, either by its address or by the name of its folder.
 * A subscription stores only the folder's uid, so a search by name needs the folder tree as well.
 */
#include "items/CDbTreeFolderElem.h"
#include "items/CInternetCalendarFoldersStorage.h"
#include "items/ItemFlags.h"

#include <gtest/gtest.h>

namespace {

// The record is allocated here and handed over to the storage by Add; the tests do not delete it.
CInternetCalendarFolderInfo* Subscription(int folderUid, const char16_t* url)
{
    auto* record = new CInternetCalendarFolderInfo;
    record->m_folderUid = folderUid;
    record->m_url = url;
    return record;
}

CDbTreeFolderElem* Folder(int uid, const char16_t* name)
{
    CDbTreeFolderElem::Row row;
    row.uid = uid;
    row.name = name;
    row.folderType = 3;
    row.kind = folderkind::kFolder;
    return new CDbTreeFolderElem(row);
}

} // namespace

TEST(InternetCalendarFoldersStorage, FindByUrlIgnoresCaseAndTheHttpSchemeOnly)
{
    CInternetCalendarFoldersStorage subscriptions;
    // A null entry placed first, so each search has to step over it.
    subscriptions.Add(nullptr);
    CInternetCalendarFolderInfo* holidays = Subscription(10, u"http://Example.org/Holidays.ics");
    subscriptions.Add(holidays);
    CInternetCalendarFolderInfo* feed = Subscription(11, u"webcal://example.org/feed.ics");
    subscriptions.Add(feed);
    // http, https and no scheme at all count as the same address, while webcal has to match. A
    // slash at the end makes a different address.
    const struct {
        const char16_t* url;
        CInternetCalendarFolderInfo* found;
    } cases[] = {
        {u"https://example.org/holidays.ics", holidays},
        {u"HTTP://EXAMPLE.ORG/HOLIDAYS.ICS", holidays},
        {u"example.org/holidays.ics", holidays},
        {u"https://example.org/holidays.ics/", nullptr},
        {u"webcal://example.org/holidays.ics", nullptr},
        {u"http://example.org/feed.ics", nullptr},
        {u"WEBCAL://example.org/feed.ics", feed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(subscriptions.FindByUrl(c.url), c.found) << CStringA(c.url).GetString();
    // The records must not be used through the local pointers after this.
    subscriptions.RemoveAll();
    EXPECT_TRUE(subscriptions.IsEmpty());
}

TEST(InternetCalendarFoldersStorage, FindByFolderNameLooksTheFoldersUpInTheTree)
{
    CDbTreeFolderElem tree;
    tree.AddChild(Folder(10, u"Holidays"));
    tree.AddChild(Folder(11, u"Sports"));
    CInternetCalendarFoldersStorage subscriptions;
    subscriptions.Add(Subscription(99, u"http://gone.example/a.ics"));   // its folder is not in the tree
    CInternetCalendarFolderInfo* sports = Subscription(11, u"http://example.org/sports.ics");
    subscriptions.Add(sports);
    EXPECT_EQ(subscriptions.FindByFolderName(u"sports", tree), sports);
    // The folder is in the tree, but no subscription has uid 10.
    EXPECT_EQ(subscriptions.FindByFolderName(u"Holidays", tree), nullptr);
    // The whole name has to match, apart from its case; a beginning is not enough.
    EXPECT_EQ(subscriptions.FindByFolderName(u"Sport", tree), nullptr);
}

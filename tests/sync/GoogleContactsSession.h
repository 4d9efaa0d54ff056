// A contacts session for the Google contacts storage's tests: the fake People API on a local server,
// the run's categories and contact groups (My Contacts and Starred as system groups, Friends as a user
// group, each bound to a category), and the storage over a test host.
#pragma once

#include "core/dates/FileTimes.h"
#include "items/CCategoryMan.h"
#include "items/CContactObj.h"
#include "items/CCustomColumnMan.h"
#include "sync/CSyncObj.h"
#include "sync/CSyncStorageGoogleContacts.h"
#include "support/TestSupport.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/FakePeopleV1.h"
#include "support/online/ScopedGoogleEndpoints.h"

#include <gtest/gtest.h>
#include "sync/GoogleSyncTestSupport.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace contactstest {

constexpr UINT kFriends = 501, kStarredCategory = 502, kDefaultCategory = 503;

struct ContactsSession {
    testsupport::TempHome home;
    testsupport::FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints{server};
    testsupport::FakePeopleV1 people{server};
    synctest::TestGoogleService service;
    synctest::TestSessionHost host;
    CCategoryMan categories;
    CCustomColumnMan fields;
    GoogleContactGroupList groups;
    std::unique_ptr<CSyncStorageGoogleContacts> storage;

    ContactsSession()
    {
        people.AddGroup("contactGroups/starred", "starred", true);
        people.AddGroup("contactGroups/7ab3", "Friends", false);
        AddCategory(kFriends, u"Friends", 0);
        AddCategory(kStarredCategory, u"Starred", 0);
        AddCategory(kDefaultCategory, u"My Contacts", 0x200 | 0x400);
        AddGroup(u"contactGroups/myContacts", u"My Contacts", kDefaultCategory, 1);
        AddGroup(u"contactGroups/starred", u"Starred", kStarredCategory, 1);
        AddGroup(u"contactGroups/7ab3", u"Friends", kFriends, 0);
        storage = std::make_unique<CSyncStorageGoogleContacts>(2, CGoogleAccountInfo(), &service, nullptr);
        storage->host = &host;
        storage->categories = &categories;
        storage->customFields = &fields;
        storage->contactGroups = &groups;
        EXPECT_EQ(storage->LoadSettings(), 0);
    }
    void AddCategory(UINT uid, const char16_t* name, DWORD flags)
    {
        auto* category = new CCategoryObj();
        category->m_uid = uid;
        category->m_name = name;
        category->m_flags = flags;
        categories.Add(category);
    }
    CGoogleContactGroupInfo& AddGroup(const char16_t* resourceName, const char16_t* name, UINT category, int system)
    {
        auto group = std::make_unique<CGoogleContactGroupInfo>();
        group->m_resourceName = resourceName;
        group->m_name = name;
        group->m_categoryName = name;
        group->m_category = int(category);
        group->m_systemGroup = system;
        groups.push_back(std::move(group));
        return *groups.back();
    }
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const auto& request : server.Requests())
            targets.push_back(request.target);
        return targets;
    }
    // A record of a contact Google knows (or not yet, without id), with a pending action.
    CSyncObj* Record(const std::string& id, BYTE action, const char16_t* name = u"Ada")
    {
        auto* contact = new CContactObj;
        contact->SetName(CString(name));
        auto* record = new CSyncObj(4, int(host.records.size()) + 1, CString(id.c_str()), contact);
        record->remoteAction = action;
        host.records.push_back(record);
        return record;
    }
    // The record bound to the person as Google has it now (etag included).
    CSyncObj* Known(const std::string& resourceName, BYTE action)
    {
        CSyncObj* record = Record(resourceName, action);
        const std::string json = people.PersonJson(resourceName);
        const size_t at = json.find("\"etag\":\"") + 8;
        record->etag = CString(json.substr(at, json.find('"', at) - at).c_str());
        return record;
    }
};

inline FILETIME LocalNow()
{
    const time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return DateTimeToFileTime(COleDateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                                           parts.tm_min, parts.tm_sec));
}

} // namespace contactstest

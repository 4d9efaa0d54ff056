/*
 * Maps a contact's categories to the person's group memberships and back, with the context's
 * groups as the link: a group holds a category number on one side and a resource name on the
 * other. Writing finds the group of each category, tries to repair a category without one, and
 * adds an array element for each group that may be sent. Reading goes from resource name to group
 * to category. Writing can also change the contact's category list and the record's local action,
 * so both may differ after the call. Where the list changes here, the primary category follows its
 * first entry.
 */
#include "sync/GoogleContactMemberships.h"

#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "sync/GooglePersonLog.h"

#include <string>

namespace {

// The category of the default group: hidden and the default.
constexpr DWORD kDefaultGroupFlags = 0x200 | 0x400;

using personjson::Error;
using personjson::Warn;
using personjson::kMyContactsGroup;
using personjson::kStarredGroup;

// The result points into the context's vector, so it holds only while that vector is not resized.
// Null means no group list or no match.
CGoogleContactGroupInfo* FindByCategory(const GooglePersonContext& context, UINT category)
{
    if (!context.groups)
        return nullptr;
    for (CGoogleContactGroupInfo& group : *context.groups) {
        if (UINT(group.m_category) == category)
            return &group;
    }
    return nullptr;
}

CGoogleContactGroupInfo* FindUserGroupByName(const GooglePersonContext& context, const CString& name)
{
    if (!context.groups)
        return nullptr;
    for (CGoogleContactGroupInfo& group : *context.groups) {
        // System groups are passed over, so a category that merely shares a system group's name is
        // not tied to it.
        if (!group.m_systemGroup && group.m_name == name)
            return &group;
    }
    return nullptr;
}

CGoogleContactGroupInfo* FindByResourceName(const GooglePersonContext& context, const CString& resourceName)
{
    if (!context.groups)
        return nullptr;
    for (CGoogleContactGroupInfo& group : *context.groups) {
        if (group.m_resourceName == resourceName)
            return &group;
    }
    return nullptr;
}

// The caller's flag carries the state between calls: the first call opens the array and later ones
// only add elements. The caller closes the array, and only if the flag was set.
void WriteMembership(CWriterJSON& writer, bool& opened, const CString& resourceName)
{
    if (!opened) {
        writer.Name("memberships");
        writer.StartArray();
        opened = true;
    }
    const std::string bytes = WideToUtf8Std(resourceName);
    writer.StartObject();
    writer.Name("contactGroupMembership");
    writer.StartObject();
    writer.Name("contactGroupResourceName");
    writer.String(bytes.c_str(), unsigned(bytes.size()));
    writer.EndObject();
    writer.EndObject();
}

void UpdatePrimaryCategory(CContactObj& contact)
{
    const CCategoryContainer& categories = contact.GetCategories();
    contact.SetPrimaryCategoryUid(categories.GetSize() > 0 ? categories[0] : 0);
}

// A category that lost its group: tied again to the user group of its exact name, the contact's category
// replaced by that group's. Null when there is no such category or group (logged).
CGoogleContactGroupInfo* RepairCategory(CContactObj& contact, int index, CSyncObj& record,
                                        const GooglePersonContext& context)
{
    const UINT id = contact.GetCategories()[index];
    CString text;
    text.Format(u"The category %u has no contact group", id);
    Warn(text, __LINE__);
    const CCategoryObj* category = context.categories ? context.categories->FindCategory(id) : nullptr;
    if (!category) {
        text.Format(u"The category %u is unknown", id);
        Error(text, __LINE__);
        Warn(u"Its membership is not sent", __LINE__);
        return nullptr;
    }
    CGoogleContactGroupInfo* group = FindUserGroupByName(context, category->GetName());
    if (!group) {
        Warn(u"No contact group is named " + category->GetName(), __LINE__);
        return nullptr;
    }
    // The entry is replaced in place, so the list keeps its length and the caller's loop index
    // stays right.
    contact.GetCategories().SetAt(index, UINT(group->m_category));
    if (index == 0)
        contact.SetPrimaryCategoryUid(UINT(group->m_category));
    record.localAction = syncstate::kUpdate;
    return group;
}

void AddDefaultGroupCategory(CContactObj& contact, CSyncObj& record, const GooglePersonContext& context)
{
    // A pending add or update is kept; any other action becomes an update so that the changed
    // categories get stored.
    if (record.localAction != syncstate::kAdd && record.localAction != syncstate::kUpdate)
        record.localAction = syncstate::kUpdate;
    const CCategoryMan* categories = context.categories;
    for (int i = 0; categories && i < categories->GetCount(); ++i) {
        const CCategoryObj* category = categories->GetAt(i);
        // Both bits must be set: flags of 0x200 alone give 0x200 under the mask, not 0x600, and do
        // not match.
        if (category && (category->m_flags & kDefaultGroupFlags) == kDefaultGroupFlags) {
            contact.GetCategories().Add(category->m_uid);
            UpdatePrimaryCategory(contact);
            return;
        }
    }
    Error(u"There is no category of the default contact group", __LINE__);
}

} // namespace

void WriteMemberships(CWriterJSON& writer, CContactObj& contact, CSyncObj& record, const GooglePersonContext& context)
{
    bool opened = false;
    for (int i = 0; i < contact.GetCategories().GetSize(); ++i) {
        // The list is read again on each pass because a repair may have replaced an entry.
        CGoogleContactGroupInfo* group = FindByCategory(context, contact.GetCategories()[i]);
        if (!group)
            group = RepairCategory(contact, i, record, context);
        if (!group)
            continue;
        // A new person can only be put into the system groups Google lets a client choose.
        if (record.IsIdEmpty() && group->m_systemGroup && group->m_resourceName != kMyContactsGroup &&
            group->m_resourceName != kStarredGroup) {
            Warn(u"A new contact is not put into " + group->m_resourceName, __LINE__);
            continue;
        }
        WriteMembership(writer, opened, group->m_resourceName);
    }
    // Still false when the contact has no categories, or when each one was left without a group or
    // skipped above.
    if (opened) {
        writer.EndArray();
        return;
    }
    CString text;
    text.Format(u"The contact %d (%s) belongs to no contact group: it goes into My Contacts", contact.GetUid(),
                contact.BuildFullName().GetString());
    Warn(text, __LINE__);
    // The flag is still false here, so this call opens the array that the next line closes.
    WriteMembership(writer, opened, CString(kMyContactsGroup));
    writer.EndArray();
    if (!record.IsIdEmpty())
        AddDefaultGroupCategory(contact, record, context);
}

void ReadMemberships(const void* person, CContactObj& contact, const GooglePersonContext& context)
{
    const void* array = CParserJSON::GetSubObject(person, "memberships");
    bool logArray = false;
    for (unsigned i = 0; i < CParserJSON::GetArraySize(array); ++i) {
        const void* element = CParserJSON::GetArrayObject(array, i);
        CString resourceName;
        CParserJSON::GetSubObjectStringW(element, "contactGroupMembership", "contactGroupResourceName", resourceName);
        // An element without a group resource name is only noted, so the whole array is logged
        // once after the loop, however many such elements it has.
        if (resourceName.IsEmpty()) {
            logArray = true;
            continue;
        }
        const CGoogleContactGroupInfo* group = FindByResourceName(context, resourceName);
        if (!group) {
            Error(u"A membership of an unknown contact group: " + resourceName, __LINE__);
            continue;
        }
        const CCategoryObj* category =
            context.categories ? context.categories->FindCategory(UINT(group->m_category)) : nullptr;
        if (category)
            contact.GetCategories().Add(category->m_uid);
    }
    if (logArray)
        Warn(u"memberships: " + CParserJSON::WriteDocument(array), __LINE__);
    // Runs even if nothing was added: an empty list gives 0, and categories the contact already
    // had stay ahead of the appended ones.
    UpdatePrimaryCategory(contact);
}

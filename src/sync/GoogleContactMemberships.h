// GoogleContactMemberships: a contact's categories and the person's "memberships" of contact groups,
// both ways. Each contact group of the account is tied to a category. Writing repairs a category that
// lost its group but has the exact name of a user group, and gives a person of no group the membership
// of "contactGroups/myContacts" (a contact Google knows also gets the default group's category locally);
// both mark the record for a database update.
#pragma once

#include "core/text/CWriterJSON.h"
#include "items/CContactObj.h"
#include "sync/CSyncObj.h"
#include "sync/GooglePersonContext.h"

void WriteMemberships(CWriterJSON& writer, CContactObj& contact, CSyncObj& record, const GooglePersonContext& context);
// Appends the categories of the groups the person belongs to; the primary category becomes the first.
void ReadMemberships(const void* person, CContactObj& contact, const GooglePersonContext& context);

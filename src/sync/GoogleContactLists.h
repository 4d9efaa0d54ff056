// GoogleContactLists: a contact's typed lists (e-mail addresses, phone numbers, messenger and web
// addresses, postal addresses) and the person JSON arrays "emailAddresses", "phoneNumbers", "imClients",
// "urls" and "addresses", both ways. Types the program has no field for become custom fields, found or
// made by their label. Entries that cannot be taken are dropped and their array logged as a warning;
// nothing here stops a person from being read or written.
#pragma once

#include "core/text/CWriterJSON.h"
#include "items/CContactObj.h"
#include "sync/GooglePersonContext.h"

// Writes the five arrays of the contact, each only when it has entries.
void WriteContactLists(CWriterJSON& writer, const CContactObj& contact, const GooglePersonContext& context);
// Appends the person's e-mail, phone, messenger and web entries to the contact's lists.
void ReadContactLists(const void* person, CContactObj& contact, const GooglePersonContext& context);
// Appends the person's postal addresses.
void ReadContactAddresses(const void* person, CContactObj& contact, const GooglePersonContext& context);

/*
 * Saves a ready-made contact straight through the item manager, without any window, so that a
 * journey can start with one already stored.
 */
#include "journeys/ContactSteps.h"

#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/FieldIds.h"

#include <gtest/gtest.h>

namespace journey {

int StoreContact(CItemObjMan& items, const char16_t* first, const char16_t* last, const char16_t* email)
{
    const CString user = items.GetDbManager().GetUserName();
    CContactObj contact;
    contact.SetCurrentUser(user);
    contact.SetUserOwner(user);
    contact.AddUser(user);
    contact.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kContacts));
    contact.SetFieldText(contactslot::kFirstName, first);
    contact.SetFieldText(contactslot::kLastName, last);
    if (email)
        contact.GetEmails().Add(new CNamedTextField(fieldid::kPrimaryEmail, email));
    // A failed save is recorded without ending the function, so the caller still gets the uid and
    // has to treat it as meaningless then.
    EXPECT_EQ(items.SaveContact(contact, 0, 0), 0);
    return contact.GetUid();
}

} // namespace journey

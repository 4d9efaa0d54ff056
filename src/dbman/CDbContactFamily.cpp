// CDbContactFamily: the save of a contact (insert or update, with its field values
// and field order), the insert the item-writer interface calls, and the delete.

#include "dbman/CDbContactFamily.h"

#include "dbman/CDbManager.h"

#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "procs/DbContactFieldValues.h"
#include "procs/DbContactWriters.h"

namespace {

// Has each of the low 16 bits except 0x100, so it includes all of kContactFieldValueBits.
constexpr DWORD kContactWriterFieldMask = 0xFEFF;
constexpr DWORD kContactWriterChangeFlags = 0x22F39;
// Field-mask bits of the values kept in the field-value and field-order rows.
constexpr DWORD kContactFieldValueBits = 0xE9;

} // namespace

// Runs in the caller's transaction and returns 0 or throws. It goes straight to the insert,
// without the word preparation, category adjustment and copy preparation of SaveContactIn.
HRESULT CDbContactFamily::InsertContact(CDbTransaction* tr, CContactObj* contact)
{
    InsertContactIn(*tr, *contact, kContactWriterFieldMask, kContactWriterChangeFlags);
    return 0;
}

HRESULT CDbContactFamily::SaveContact(CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    return m_session.RunItemWrite(
        [&](CDbTransaction& tr) { SaveContactIn(tr, contact, fieldMask, changeFlags); }, __FILE__, __LINE__);
}

// The uid decides the way: 0 means a new contact, which is inserted, and any other value an
// update. Categories are adjusted before either, so that the rows written carry the adjusted ones.
void CDbContactFamily::SaveContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    m_session.PrepareSaveWords(contact, fieldMask, changeFlags);
    // A session may have no host, or a host without a tree or categories; the contact then keeps
    // its categories as they are.
    CDbTreeFolderStorage* tree = m_session.m_host ? m_session.m_host->GetFolderTree() : nullptr;
    const CCategoryMan* categories = m_session.m_host ? m_session.m_host->GetCategories() : nullptr;
    if (tree != nullptr && categories != nullptr)
        contact.AdjustCategoriesForFolder(*tree, *categories);
    if (contact.GetUid() != 0) {
        UpdateContactIn(tr, contact, fieldMask, changeFlags);
        return;
    }
    m_session.PrepareNewItemCopies(contact, false, changeFlags);
    InsertContactIn(tr, contact, fieldMask, changeFlags);
}

// The steps hold references to db and contact and a copy of the modifier pointer, so all three
// must outlive the steps, and steps.modifier must be set before this call.
void SetContactRowSteps(ItemSaveSteps& steps, CDbDataBase& db, CContactObj& contact, bool insert)
{
    const CString* modifier = steps.modifier;
    if (insert) {
        steps.writeItem = [&db, &contact, modifier](CDbTransaction& t, DWORD, DWORD) {
            DbExec_I_CONTACT(&db, &t, contact, modifier);
        };
        steps.writeChildRows = [&db, &contact](CDbTransaction& t, DWORD, DWORD) {
            DbExec_I_FIELDVALUE(&db, &t, contact);
            DbExec_I_CONTACT_FIELDORDER(&db, &t, contact);
        };
        return;
    }
    // The field values and their order are rewritten only when the change touches them.
    steps.writeItem = [&db, &contact, modifier](CDbTransaction& t, DWORD mask, DWORD flags) {
        // The contact row is written for any mask, the value rows by the mask: 0x08 & 0xE9 is 0x08
        // and rewrites them, 0x06 & 0xE9 is 0 and leaves them.
        DbExec_U_CONTACT(&db, &t, contact, mask, flags, modifier);
        if ((mask & kContactFieldValueBits) == 0)
            return;
        // Old rows go first; otherwise values taken off the contact would stay beside the new
        // ones.
        DbExec_D_FIELDVALUES(&db, &t, contact.GetUid());
        DbExec_I_FIELDVALUE(&db, &t, contact);
        DbExec_D_CONTACT_FIELDORDERS(&db, &t, contact.GetUid());
        DbExec_I_CONTACT_FIELDORDER(&db, &t, contact);
    };
}

void CDbContactFamily::InsertContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    // The shared steps come first: SetContactRowSteps reads their modifier and adds the contact's
    // own writers to them.
    ItemSaveSteps steps = m_session.AttachmentAndLinkSteps(contact);
    SetContactRowSteps(steps, m_session.GetConnection(), contact, true);
    m_session.InsertItemIn(tr, contact, fieldMask, changeFlags, steps);
}

void CDbContactFamily::UpdateContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    ItemSaveSteps steps = m_session.AttachmentAndLinkSteps(contact);
    SetContactRowSteps(steps, m_session.GetConnection(), contact, false);
    m_session.UpdateItemIn(tr, contact, fieldMask, changeFlags, steps);
}

HRESULT CDbContactFamily::DeleteContact(CContactObj& contact, BOOL forGood)
{
    // The deleted folder's uid is passed as 0 here; a caller with its own transaction gives one to
    // DeleteContactIn.
    return m_session.RunItemWrite(
        [&](CDbTransaction& tr) { DeleteContactIn(tr, 0, contact, forGood); }, __FILE__, __LINE__);
}

void CDbContactFamily::DeleteContactIn(CDbTransaction& tr, int deletedFolderUid, CContactObj& contact, BOOL forGood)
{
    m_session.DeleteItemIn(tr, deletedFolderUid, contact, forGood, TRUE);
}

// The contact operations of CDbManager: the save of a contact (insert or update, with its field values
// and field order) and the insert the item-writer interface calls.

#include "dbman/CDbManager.h"

#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "procs/DbContactFieldValues.h"
#include "procs/DbContactWriters.h"

namespace {

// Saves a contact by giving the shared item save the steps that are special to contacts.
// SaveContact opens a transaction and SaveContactIn picks insert or update by the uid, while
// InsertContact joins the transaction of its caller and uses the two fixed words below. Since
// these words are not zero, the shared save does not replace them with its defaults. Both paths
// start from the common attachment and link steps and add the contact row, the field values and
// the field order.
constexpr DWORD kContactWriterFieldMask = 0xFEFF;
constexpr DWORD kContactWriterChangeFlags = 0x22F39;
// Field-mask bits of the values kept in the field-value and field-order rows.
constexpr DWORD kContactFieldValueBits = 0xE9;

} // namespace

HRESULT CDbManager::InsertContact(CDbTransaction* tr, CContactObj* contact)
{
    // Both pointers are dereferenced unchecked, so the caller must pass valid ones. The 0 says
    // only that nothing was thrown.
    InsertContactIn(*tr, *contact, kContactWriterFieldMask, kContactWriterChangeFlags);
    return 0;
}

HRESULT CDbManager::SaveContact(CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { SaveContactIn(tr, contact, fieldMask, changeFlags); }, __FILE__, __LINE__,
        QRVN_E_UNEXPECTED_EXCEPTION);
}

void CDbManager::SaveContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    PrepareSaveWords(contact, fieldMask, changeFlags);
    CDbTreeFolderStorage* tree = m_host ? m_host->GetFolderTree() : nullptr;
    const CCategoryMan* categories = m_host ? m_host->GetCategories() : nullptr;
    // The adjustment needs both the tree and the categories. Without a host, or with either one
    // absent, the contact keeps its categories as they are.
    if (tree != nullptr && categories != nullptr)
        contact.AdjustCategoriesForFolder(*tree, *categories);
    // A uid of 0 marks a contact that is not stored yet. It goes through PrepareNewItemCopies
    // before the insert.
    if (contact.GetUid() != 0) {
        UpdateContactIn(tr, contact, fieldMask, changeFlags);
        return;
    }
    PrepareNewItemCopies(contact, false, changeFlags);
    InsertContactIn(tr, contact, fieldMask, changeFlags);
}

void CDbManager::InsertContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    ItemSaveSteps steps = AttachmentAndLinkSteps(contact);
    // The lambdas hold the contact by reference, which works because InsertItemIn runs them before
    // it returns. They ignore the mask, as a new contact needs all its rows.
    steps.writeItem = [&](CDbTransaction& t, DWORD, DWORD) { DbExec_I_CONTACT(&GetConnection(), &t, contact); };
    steps.writeChildRows = [&](CDbTransaction& t, DWORD, DWORD) {
        DbExec_I_FIELDVALUE(&GetConnection(), &t, contact);
        DbExec_I_CONTACT_FIELDORDER(&GetConnection(), &t, contact);
    };
    InsertItemIn(tr, contact, fieldMask, changeFlags, steps);
}

void CDbManager::UpdateContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    ItemSaveSteps steps = AttachmentAndLinkSteps(contact);
    // The field values and their order are rewritten only when the change touches them.
    steps.writeItem = [&](CDbTransaction& t, DWORD mask, DWORD flags) {
        DbExec_U_CONTACT(&GetConnection(), &t, contact, mask, flags);
        // A mask of 0x08 shares a bit with 0xE9 and rewrites the rows; 0x06 shares none and stops
        // here.
        if ((mask & kContactFieldValueBits) == 0)
            return;
        // Old rows are deleted before the current ones are inserted, so values removed from the
        // contact do not linger.
        DbExec_D_FIELDVALUES(&GetConnection(), &t, contact.GetUid());
        DbExec_I_FIELDVALUE(&GetConnection(), &t, contact);
        DbExec_D_CONTACT_FIELDORDERS(&GetConnection(), &t, contact.GetUid());
        DbExec_I_CONTACT_FIELDORDER(&GetConnection(), &t, contact);
    };
    UpdateItemIn(tr, contact, fieldMask, changeFlags, steps);
}

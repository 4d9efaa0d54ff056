/*
 * Builds a contact's display names from its field slots, copies contacts, takes over changes from
 * change records and fits the categories to the contact's folder. The name builders join their
 * parts through AppendWord, and BuildFormattedName runs them again to recognise a file-as text
 * they could have produced. The copy constructor, Clone and CopyFrom all end in Copy, so a new
 * member that copies must carry has to be added there.
 */
#include "items/CContactObj.h"

#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CItemChangeRecord.h"
#include "core/log/CoreOptions.h"
#include "items/OccurrenceConversion.h"

namespace {
// "File as" orders of the global options.
constexpr int kFileAsLastNameFirst = 0;
constexpr int kFileAsFirstNameFirst = 1;

// The separator goes in only between two non-empty texts: "Smith" and "Ann" with ", " give "Smith,
// Ann", while an empty text and "Ann" give just "Ann".
void AppendWord(CString& text, const CString& word, const char16_t* separator)
{
    if (word.IsEmpty())
        return;
    if (!text.IsEmpty())
        text += separator;
    text += word;
}
} // namespace

CContactObj::CContactObj() : CBaseObj(itemkind::kContact) { InitFieldCount(contactslot::kCount); }

CContactObj::CContactObj(int uid) : CContactObj() { m_uid = uid; }

// Delegating first sets the item kind and the field slots before Copy fills them.
CContactObj::CContactObj(const CContactObj& other) : CContactObj() { Copy(other); }

CContactObj::~CContactObj() = default;

void CContactObj::Copy(const CContactObj& other)
{
    if (&other == this)
        return;
    CopyBase(other);
    m_pictureColor = other.m_pictureColor;
    m_picture.CopyFrom(other.m_picture);
    m_phones.CopyFrom(other.m_phones);
    m_emails.CopyFrom(other.m_emails);
    m_webAddresses.CopyFrom(other.m_webAddresses);
    m_messengers.CopyFrom(other.m_messengers);
    m_postalAddresses.CopyFrom(other.m_postalAddresses);
}

CString CContactObj::BuildFullName() const
{
    CString name;
    for (int slot : {contactslot::kPrefix, contactslot::kFirstName, contactslot::kMiddleName, contactslot::kLastName,
                     contactslot::kSuffix})
        AppendWord(name, GetFieldText(slot), u" ");
    return name;
}

CString CContactObj::BuildFileAsName(BOOL useCompany) const
{
    return FileAsNameInOrder(GetCoreOptions()->fileAsOrder, useCompany);
}

// Any order but 1 puts the last name first. Smith, Ann, B. gives "Smith, Ann B."; without a last
// name it gives "Ann B.", with no leading comma. The prefix appears in neither order, the suffix
// only in order 1.
CString CContactObj::FileAsNameInOrder(int order, BOOL useCompany) const
{
    CString name;
    if (order == kFileAsFirstNameFirst) {
        for (int slot : {contactslot::kFirstName, contactslot::kMiddleName, contactslot::kLastName, contactslot::kSuffix})
            AppendWord(name, GetFieldText(slot), u" ");
    } else {
        name = GetFieldText(contactslot::kLastName);
        AppendWord(name, GetFieldText(contactslot::kFirstName), u", ");
        AppendWord(name, GetFieldText(contactslot::kMiddleName), u" ");
    }
    if (name.IsEmpty() && useCompany)
        name = GetFieldText(contactslot::kCompany);
    return name;
}

CString CContactObj::BuildFormattedName() const
{
    const CString fullName = BuildFullName();
    const CString fileAs = GetFieldText(contactslot::kFileAs);
    // Either order of the options may have built it, before or after the option was changed.
    const bool built = fileAs.IsEmpty() || fileAs == fullName || fileAs == GetFieldText(contactslot::kCompany) ||
                       fileAs == FileAsNameInOrder(kFileAsFirstNameFirst, FALSE) ||
                       fileAs == FileAsNameInOrder(kFileAsLastNameFirst, FALSE);
    // For Ann Smith a file-as text of "Smith, Ann" counts as built and gives "Ann Smith"; "Smith
    // Ann" matches no form and is returned unchanged.
    return built ? fullName : fileAs;
}

int CContactObj::GetGender() const
{
    const CBaseField* field = GetField(contactslot::kGender);
    return field && !field->IsEmpty() ? field->GetInteger() : 0;
}

void CContactObj::SetPictureBytes(const BYTE* data, size_t size)
{
    // Freed before the test, so null data or size 0 also drops the previous picture.
    m_picture.Free();
    if (data && size > 0)
        m_picture.Write(data, size);
}

void CContactObj::AdjustCategoriesForFolder(const CDbTreeFolderElem& folders, const CCategoryMan& categories)
{
    const CDbTreeFolderElem* folder = folders.FindByUid(m_folderUid);
    if (!folder)
        return;
    if (folder->m_rootType != folderroot::kGoogle) {
        // Hidden twins label the synchronized account's contacts only.
        bool primaryRemoved = false;
        // Runs backwards because RemoveAt shifts the later entries down; going forwards would skip
        // the entry after each removed one.
        for (int i = m_categories.GetSize() - 1; i >= 0; --i) {
            const CCategoryObj* category = categories.FindCategory(m_categories[i]);
            // Uids the category list does not know are kept, not treated as hidden.
            if (!category || !category->IsHidden())
                continue;
            if (m_categories[i] == m_primaryCategoryUid)
                primaryRemoved = true;
            m_categories.RemoveAt(i);
        }
        // The first remaining category takes over: with 7, 9, 12 where 7 is hidden and primary, 9
        // becomes primary; with nothing left it is 0.
        if (primaryRemoved)
            m_primaryCategoryUid = m_categories.IsEmpty() ? 0 : m_categories[0];
        return;
    }
    // A contact that already has a uid keeps its categories in these folders, even when it lacks
    // the hidden default.
    if (m_uid != 0)
        return;
    const CCategoryObj* hiddenDefault = categories.FindHiddenDefault();
    if (!hiddenDefault)
        return;
    if (m_categories.Find(hiddenDefault->m_uid) < 0)
        m_categories.Add(hiddenDefault->m_uid);
    // A primary category already chosen stays; the hidden default only fills the gap.
    if (m_primaryCategoryUid == 0)
        m_primaryCategoryUid = hiddenDefault->m_uid;
}

CString CContactObj::GetName()
{
    // Once a name is kept, later changes to the name fields do not show here until the name is
    // emptied again.
    if (m_name.IsEmpty())
        SetName(BuildFullName());
    return m_name;
}

BOOL CContactObj::ApplyUpdate(const CItemChangeRecord& change)
{
    const CContactObj* source = change.item ? change.item->AsContact() : nullptr;
    if (!source || !source->HasLoadFlags(itemload::kCarriesChange))
        return TRUE;
    m_folderUid = change.folderUid;
    // One branch at most runs, so the order decides when several bits are set: a change flagged as
    // both deleted state and categories takes over the deleted state only.
    if (change.changeFlags & changemask::kChangeDeletedState)
        TakeDeletedState(*source);
    else if (change.changeFlags & (changemask::kChangeCategories | changemask::kChangeFolderOnly))
        TakeCategories(*source);
    else if (change.changeFlags & changemask::kChangeLocked)
        TakeLockedState(*source);
    return TRUE;
}

CBaseObj* CContactObj::Clone() const { return new CContactObj(*this); }

BOOL CContactObj::CopyFrom(const CBaseObj& item)
{
    const CContactObj* contact = item.AsContact();
    if (!contact)
        return FALSE;
    Copy(*contact);
    return TRUE;
}

BOOL CContactObj::ConvertFrom(CBaseObj& source, const COleDateTime& instanceDate, BOOL wholeSeries)
{
    // Without a name of its own the display name is rebuilt from the name fields.
    ConvertToTextItem(*this, source, instanceDate, wholeSeries);
    return TRUE;
}

CString GetGenderText(int gender)
{
    switch (gender) {
    case contactgender::kFemale:
        return u"Female";
    case contactgender::kMale:
        return u"Male";
    default:
        return CString();
    }
}

// The rows and cards of the contact tables.
#include "items/CContactObj.h"

#include "items/CBaseVisualItem.h"
#include "items/CCardVisualItem.h"
#include "items/CCategoryMan.h"
#include "items/CCustomColumnMan.h"
#include "items/CVisualItemRequest.h"
#include "items/FieldIds.h"

#include <memory>
#include <new>

namespace {
// The first and last contact detail identifiers of the address parts (three blocks of seven).
constexpr UINT kFirstAddressPartId = fieldid::kWorkAddressCountry;
constexpr UINT kLastAddressPartId = fieldid::kOtherAddressStreet;
constexpr UINT kAddressBlockSize = 7;
// Indexed by block number, so the last part identifier may lie at most 20 above the first: 20 / 7
// = 2 is the last entry.
const UINT kAddressOfBlock[] = {fieldid::kWorkAddress, fieldid::kHomeAddress, fieldid::kOtherAddress};

// Which named-text list holds a predefined identifier (customfieldgroup numbering); -1 for others.
// The reserved identifiers are telephone kinds (telex, radio, callback, ISDN, car, TTY/TDD).
int GetPredefinedTextGroup(UINT id)
{
    switch (id) {
    case fieldid::kPrimaryEmail:
    case fieldid::kEmail2:
    case fieldid::kEmail3:
    case fieldid::kPersonalEmail:
    case fieldid::kWorkEmail:
        return customfieldgroup::kEmail;
    case fieldid::kWebPage:
    case fieldid::kBlog:
    case fieldid::kHomePage:
    case fieldid::kProfile:
    case fieldid::kWorkPage:
    case fieldid::kFacebook:
    case fieldid::kLinkedIn:
    case fieldid::kTwitter:
        return customfieldgroup::kWeb;
    case fieldid::kGoogleTalk:
    case fieldid::kIcq:
    case fieldid::kJabber:
    case fieldid::kQq:
    case fieldid::kSkype:
    case fieldid::kYahoo:
        return customfieldgroup::kInstantMessaging;
    case fieldid::kWorkAddress:
    case fieldid::kHomeAddress:
    case fieldid::kOtherAddress:
        return customfieldgroup::kAddress;
    default:
        break;
    }
    // Must come after the switch: whatever hashed or reserved identifier is left counts as a
    // telephone. A new predefined e-mail, web, messenger or address identifier needs its own case
    // above, or its text is looked up among the phones.
    if (IsPredefinedHashedFieldId(id) || IsReservedFieldId(id))
        return customfieldgroup::kPhone;
    return -1;
}

// The group of a user-defined field: the first definition with the id in any of the manager's
// lists; -1 when no definition has it.
int GetCustomFieldGroup(const CCustomColumnMan* columns, UINT id)
{
    if (!columns)
        return -1;
    using List = CCustomColumnMan::ColumnList;
    // The order of the lists decides when two definitions share an identifier: the one found first
    // gives the group.
    for (List list : {List::Predefined, List::Stored, List::New}) {
        for (int i = 0; i < columns->GetCount(list); ++i) {
            const CCustomColumnMan::CCustomColumn* column = columns->GetAt(list, i);
            if (column && column->m_fieldId == id)
                return column->m_group;
        }
    }
    return -1;
}

// The slot of a name column 512-520 other than the full name (518).
int GetNameFieldSlot(UINT id)
{
    switch (id) {
    case fieldid::kCompany:
        return contactslot::kCompany;
    case fieldid::kJobTitle:
        return contactslot::kJobTitle;
    default:
        // Works because these identifiers and slots 0 to 5 run in the same order: 514 - 512 = 2,
        // the middle name. Company and job title need their own cases, as their slots 7 and 8 do
        // not come from this subtraction's range.
        return int(id - fieldid::kLastName); // 512 last name ... 517 file as
    }
}
} // namespace

CString CContactObj::GetChildrenText() const
{
    // One child per line; a row shows them in one line. Line breaks written as CR LF (or LF alone)
    // count as one break, as a carriage return alone does.
    CString text = GetFieldText(contactslot::kChildren);
    // The pair goes first; otherwise its LF would become a second carriage return and leave an
    // empty entry between two children.
    text.Replace(u"\r\n", u"\r");
    text.Replace(u'\n', u'\r');
    text.Replace(u"\r", u", ");
    // Removes what a final line break leaves behind: "Ann", CR LF, "Bob", CR LF becomes "Ann, Bob,
    // " and then "Ann, Bob".
    text.TrimRight(u" ,");
    return text;
}

CString CContactObj::GetCustomFieldText(UINT fieldId, const CVisualItemRequest& request) const
{
    // The definition's group alone decides which list is searched; a field without a definition
    // gives an empty text.
    switch (GetCustomFieldGroup(request.customColumns, fieldId)) {
    case customfieldgroup::kPhone:
        return m_phones.GetText(fieldId);
    case customfieldgroup::kEmail:
        return m_emails.GetText(fieldId);
    case customfieldgroup::kWeb:
        return m_webAddresses.GetText(fieldId);
    case customfieldgroup::kInstantMessaging:
        return m_messengers.GetText(fieldId);
    case customfieldgroup::kAddress:
        return m_postalAddresses.GetFullText(fieldId);
    default:
        return CString();
    }
}

// Returns a newly allocated cell, or null when the identifier has no cell of its own here. The
// tests run from single identifiers to ranges to groups, and a field the switch formats specially
// must stay ahead of the range that would otherwise fetch its plain slot text.
CBaseColumnField* CContactObj::MakeRowCell(UINT id, const CVisualItemRequest& request) const
{
    switch (id) {
    case fieldid::kCreated:
        return new CDateTimeColumnField(m_created);
    case fieldid::kOwner:
        return new CTextColumnField(id, m_userOwner);
    case fieldid::kCategories: {
        CString names;
        // Without a category list the cell is still made, with an empty text.
        if (request.categories)
            GetCategoryNames(*request.categories, names);
        return new CTextColumnField(id, names);
    }
    case fieldid::kNotes:
        return new CTextColumnField(id, m_notesText);
    case fieldid::kFullName:
        return new CTextColumnField(id, BuildFullName());
    case fieldid::kBirthday:
    case fieldid::kAnniversary: {
        const CBaseField* field = GetField(id == fieldid::kBirthday ? contactslot::kBirthday : contactslot::kAnniversary);
        COleDateTime date;
        // An empty date still gives a cell, marked null, so that it does not pass for a real date.
        if (field && !field->IsEmpty())
            date = field->GetDateTime();
        else
            date.SetStatus(COleDateTime::null);
        return new CDateTimeColumnField(id, date, TRUE);
    }
    case fieldid::kGender:
        return new CIntegerColumnField(id, GetGender());
    case fieldid::kChildren:
        return new CTextColumnField(id, GetChildrenText());
    default:
        break;
    }
    // The full name lies inside this range but has been answered above, where it is built from its
    // parts; its slot is not used here.
    if (id >= fieldid::kLastName && id <= fieldid::kJobTitle)
        return new CTextColumnField(id, GetFieldText(GetNameFieldSlot(id)));
    // Relies on the identifiers from department to hobbies running in the same order as slots 9 to
    // 19; inserting one in only one of the two sequences would shift the columns after it.
    if (id >= fieldid::kDepartment && id <= fieldid::kHobbies)
        return new CTextColumnField(id, GetFieldText(contactslot::kDepartment + int(id - fieldid::kDepartment)));
    if (id >= kFirstAddressPartId && id <= kLastAddressPartId) {
        UINT offset = id - kFirstAddressPartId;
        // The quotient picks the address and the remainder the part: offset 9 gives 9 / 7 = 1, the
        // home address, and 9 % 7 = 2, its third part.
        UINT address = kAddressOfBlock[offset / kAddressBlockSize];
        int part = int(offset % kAddressBlockSize);
        return new CTextColumnField(id, m_postalAddresses.GetPartText(address, part));
    }
    switch (GetPredefinedTextGroup(id)) {
    case customfieldgroup::kPhone:
        return new CTextColumnField(id, m_phones.GetText(id));
    case customfieldgroup::kEmail:
        return new CTextColumnField(id, m_emails.GetText(id));
    case customfieldgroup::kWeb:
        return new CTextColumnField(id, m_webAddresses.GetText(id));
    case customfieldgroup::kInstantMessaging:
        return new CTextColumnField(id, m_messengers.GetText(id));
    case customfieldgroup::kAddress:
        return new CTextColumnField(id, m_postalAddresses.GetFullText(id));
    default:
        break;
    }
    // The other columns of every item kind (icons, modification and deletion times, ...) are drawn
    // from the row's own members; what remains is a user-defined field, known by its definition.
    if (IsPredefinedFieldId(id) || GetCustomFieldGroup(request.customColumns, id) < 0)
        return nullptr;
    // Reached only when a definition was found, so an empty text here means the contact has no
    // value for the field or its group is none of the five handled.
    return new CTextColumnField(id, GetCustomFieldText(id, request));
}

CBaseVisualItem* CContactObj::BuildListRow(const CVisualItemRequest& request) const
{
    // Held by a unique_ptr until release, so the row is freed if building a cell throws.
    auto row = std::make_unique<CBaseVisualItem>();
    row->TakeItemIdentity(*this, request.categories);
    CUIntArray ids = request.GetRowFieldIds();
    bool hasFullName = false;
    bool wantsFolder = false;
    for (UINT id : ids) {
        // The folder is put off until after the loop because its name comes from the request, not
        // from the contact, and MakeRowCell does not receive it as a contact field.
        if (id == fieldid::kFolder) {
            wantsFolder = true;
            continue;
        }
        // The row keeps the category uids as well as the text cell with their names, which
        // MakeRowCell adds below.
        if (id == fieldid::kCategories)
            row->m_categories.Copy(m_categories);
        if (id == fieldid::kFullName)
            hasFullName = true;
        // Null means that no cell is added, so a row can hold fewer cells than there are requested
        // identifiers.
        if (CBaseColumnField* cell = MakeRowCell(id, request))
            row->AddField(cell);
    }
    // Every row carries the full name, even when that column was not requested.
    if (!hasFullName)
        row->AddField(new CTextColumnField(fieldid::kFullName, BuildFullName()));
    CString folderName;
    // When the request finds no name for the folder, the row gets no folder cell rather than an
    // empty one.
    if (wantsFolder && request.FindFolderName(m_folderUid, folderName))
        row->AddField(new CTextColumnField(fieldid::kFolder, folderName));
    row->m_flags = GetNoteOrContactRowFlags(*this);
    return row.release();
}

BOOL CContactObj::CreateVisualItem(CBaseVisualItem** item, const CVisualItemRequest& request)
{
    return HandOutVisualItem(item, [&]() -> CBaseVisualItem* {
        // Large cards are tested first and win if both tests hold; the two card sizes differ here
        // only in the picture side, and any other request gets a list row.
        if (request.WantsLargeCards())
            return BuildCard(request, kLargeCardPictureSide);
        if (request.WantsSmallCards())
            return BuildCard(request, kSmallCardPictureSide);
        return BuildListRow(request);
    });
}

#include "items/views/ContactVisualItems.h"

#include "items/CContactObj.h"
#include "items/CCategoryMan.h"
#include "items/CCustomColumnMan.h"
#include "items/ContactPictureDecode.h"
#include "items/FieldIds.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CCardVisualItem.h"
#include "items/views/CVisualItemRequest.h"
#include "core/log/CLogMan.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/WindowTypes.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

namespace {
// The first and last contact detail identifiers of the address parts (three blocks of seven).
constexpr UINT kFirstAddressPartId = fieldid::kWorkAddressCountry;
constexpr UINT kLastAddressPartId = fieldid::kOtherAddressStreet;
constexpr UINT kAddressBlockSize = 7;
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
        return int(id - fieldid::kLastName); // 512 last name ... 517 file as
    }
}

// One child per line; a row shows them in one line. Line breaks written as CR LF (or LF alone)
// count as one break, as a carriage return alone does.
CString GetChildrenText(const CContactObj& contact)
{
    CString text = contact.GetFieldText(contactslot::kChildren);
    text.Replace(u"\r\n", u"\r");
    text.Replace(u'\n', u'\r');
    text.Replace(u"\r", u", ");
    text.TrimRight(u" ,");
    return text;
}

CString GetCategoryNamesOf(const CContactObj& contact, const CVisualItemRequest& request)
{
    CString names;
    if (request.categories)
        contact.GetCategoryNames(*request.categories, names);
    return names;
}

// The named text or address of a user-defined field, by the field's group.
CString GetCustomFieldText(const CContactObj& contact, UINT fieldId, const CVisualItemRequest& request)
{
    switch (GetCustomFieldGroup(request.customColumns, fieldId)) {
    case customfieldgroup::kPhone:
        return contact.GetPhones().GetText(fieldId);
    case customfieldgroup::kEmail:
        return contact.GetEmails().GetText(fieldId);
    case customfieldgroup::kWeb:
        return contact.GetWebAddresses().GetText(fieldId);
    case customfieldgroup::kInstantMessaging:
        return contact.GetMessengers().GetText(fieldId);
    case customfieldgroup::kAddress:
        return contact.GetPostalAddresses().GetFullText(fieldId);
    default:
        return CString();
    }
}

// The cell of one column of a list row; null for a column a contact row leaves out.
CBaseColumnField* MakeRowCell(const CContactObj& contact, UINT id, const CVisualItemRequest& request)
{
    switch (id) {
    case fieldid::kCreated:
        return new CDateTimeColumnField(contact.GetCreated());
    case fieldid::kOwner:
        return new CTextColumnField(id, contact.GetUserOwner());
    case fieldid::kCategories:
        return new CTextColumnField(id, GetCategoryNamesOf(contact, request));
    case fieldid::kNotes:
        return new CTextColumnField(id, contact.GetNotesText());
    case fieldid::kFullName:
        return new CTextColumnField(id, contact.BuildFullName());
    case fieldid::kBirthday:
    case fieldid::kAnniversary: {
        const CBaseField* field =
            contact.GetField(id == fieldid::kBirthday ? contactslot::kBirthday : contactslot::kAnniversary);
        COleDateTime date;
        if (field && !field->IsEmpty())
            date = field->GetDateTime();
        else
            date.SetStatus(COleDateTime::null);
        return new CDateTimeColumnField(id, date, TRUE);
    }
    case fieldid::kGender:
        return new CIntegerColumnField(id, contact.GetGender());
    case fieldid::kChildren:
        return new CTextColumnField(id, GetChildrenText(contact));
    default:
        break;
    }
    if (id >= fieldid::kLastName && id <= fieldid::kJobTitle)
        return new CTextColumnField(id, contact.GetFieldText(GetNameFieldSlot(id)));
    if (id >= fieldid::kDepartment && id <= fieldid::kHobbies)
        return new CTextColumnField(id, contact.GetFieldText(contactslot::kDepartment + int(id - fieldid::kDepartment)));
    if (id >= kFirstAddressPartId && id <= kLastAddressPartId) {
        UINT offset = id - kFirstAddressPartId;
        UINT address = kAddressOfBlock[offset / kAddressBlockSize];
        int part = int(offset % kAddressBlockSize);
        return new CTextColumnField(id, contact.GetPostalAddresses().GetPartText(address, part));
    }
    switch (GetPredefinedTextGroup(id)) {
    case customfieldgroup::kPhone:
        return new CTextColumnField(id, contact.GetPhones().GetText(id));
    case customfieldgroup::kEmail:
        return new CTextColumnField(id, contact.GetEmails().GetText(id));
    case customfieldgroup::kWeb:
        return new CTextColumnField(id, contact.GetWebAddresses().GetText(id));
    case customfieldgroup::kInstantMessaging:
        return new CTextColumnField(id, contact.GetMessengers().GetText(id));
    case customfieldgroup::kAddress:
        return new CTextColumnField(id, contact.GetPostalAddresses().GetFullText(id));
    default:
        break;
    }
    // The other columns of every item kind (icons, modification and deletion times, ...) are drawn
    // from the row's own members; what remains is a user-defined field, known by its definition.
    if (IsPredefinedFieldId(id) || GetCustomFieldGroup(request.customColumns, id) < 0)
        return nullptr;
    return new CTextColumnField(id, GetCustomFieldText(contact, id, request));
}

CBaseVisualItem* BuildListRow(const CContactObj& contact, const CVisualItemRequest& request)
{
    auto row = std::make_unique<CBaseVisualItem>();
    row->TakeItemIdentity(contact, request.categories);
    CUIntArray ids = request.GetRowFieldIds();
    bool hasFullName = false;
    bool wantsFolder = false;
    for (UINT id : ids) {
        if (id == fieldid::kFolder) {
            wantsFolder = true;
            continue;
        }
        if (id == fieldid::kCategories)
            row->m_categories.Copy(contact.GetCategories());
        if (id == fieldid::kFullName)
            hasFullName = true;
        if (CBaseColumnField* cell = MakeRowCell(contact, id, request))
            row->AddField(cell);
    }
    if (!hasFullName)
        row->AddField(new CTextColumnField(fieldid::kFullName, contact.BuildFullName()));
    CString folderName;
    if (wantsFolder && request.FindFolderName(contact.GetFolderUid(), folderName))
        row->AddField(new CTextColumnField(fieldid::kFolder, folderName));
    row->m_flags = GetNoteOrContactRowFlags(contact);
    return row.release();
}

// The picture's pixels that a part of the scaled picture covers: span scaled pixels of a side of
// scaledSide that was side pixels long, at least one and at most the whole side.
int SourceSpan(int span, int side, int scaledSide)
{
    const int64_t pixels = (int64_t(span) * side * 2 + scaledSide) / (int64_t(scaledSide) * 2);
    return int(std::clamp<int64_t>(pixels, 1, side));
}

// Scales the picture so that it covers a box of width x height and crops what lies outside the box,
// keeping the middle. Without force a picture that already fits stays as it is. The middle part is
// cut out before it is scaled: scaled first, a long thin picture would become a huge intermediate
// picture only to be cut (47879 x 5 pixels into 52 x 52 would make 25.9 million pixels).
bool FitPictureToBox(CRasterImage& image, bool force, int width, int height)
{
    int w = image.GetWidth();
    int h = image.GetHeight();
    if (!force && w <= width && h <= height)
        return true;
    int shorter = std::min(w, h);
    if (shorter <= 0)
        return false;
    auto scaled = [&](int side, int k) { return int(int64_t(side) * k / shorter); };
    int k = h > w ? height : width;
    int newWidth = scaled(w, k);
    int newHeight = scaled(h, k);
    if (newWidth > width || newHeight <= height) {
        k = w >= h ? height : width;
        newWidth = scaled(w, k);
        newHeight = scaled(h, k);
    }
    newWidth = std::max(newWidth, 1);
    newHeight = std::max(newHeight, 1);
    const int cropWidth = newWidth > width ? SourceSpan(width, w, newWidth) : w;
    const int cropHeight = newHeight > height ? SourceSpan(height, h, newHeight) : h;
    if (cropWidth < w || cropHeight < h) {
        const int left = (w - cropWidth) / 2, top = (h - cropHeight) / 2;
        if (!image.Crop(left, top, left + cropWidth, top + cropHeight))
            return false;
    }
    const int targetWidth = std::min(newWidth, width), targetHeight = std::min(newHeight, height);
    return targetWidth < cropWidth && targetHeight < cropHeight
               ? image.QIShrink(targetWidth, targetHeight)
               : image.Resample2(targetWidth, targetHeight, imageresample::kBilinear, kImageOverflowRepeat);
}

// The card's thumbnail: the picture fitted to a square of the side (at 96 dots per inch) at the
// screen's resolution; null without a picture or when it does not decode or scale (logged).
std::unique_ptr<CRasterImage> MakeThumbnail(const CContactObj& contact, const CVisualItemRequest& request,
                                            int pictureSide)
{
    if (!contact.HasPicture())
        return nullptr;
    // Decoded for the thumbnail's own side: a stored picture is at most a contact picture's side, and a
    // blob that claims far more costs no more than a thumbnail.
    const int side = MulDiv(pictureSide, request.screenDpi, kCardBaseDpi);
    auto thumbnail = std::make_unique<CRasterImage>();
    if (!DecodeContactPicture(contact, *thumbnail, side))
        return nullptr;
    if (FitPictureToBox(*thumbnail, true, side, side))
        return thumbnail;
    CString text = u"The contact picture cannot be made into a thumbnail: ";
    text += CString(thumbnail->GetLastError());
    QLOG_LINE(text, 3);
    return nullptr;
}

CCardVisualItem* BuildCard(const CContactObj& contact, const CVisualItemRequest& request, int pictureSide)
{
    auto card = std::make_unique<CCardVisualItem>();
    card->TakeItemIdentity(contact, request.categories);
    card->AddField(new CTextColumnField(fieldid::kFileAs, contact.GetFieldText(contactslot::kFileAs)));
    card->AddField(new CTextColumnField(fieldid::kFullName, contact.BuildFullName()));
    card->AddField(new CTextColumnField(fieldid::kCompany, contact.GetFieldText(contactslot::kCompany)));
    card->AddField(new CTextColumnField(fieldid::kJobTitle, contact.GetFieldText(contactslot::kJobTitle)));
    // A card shows the work phone and the work e-mail address, as the cards read from the database do:
    // a card made again after a save shows what the list shows after the next start.
    card->AddField(new CTextColumnField(fieldid::kWorkPhone, contact.GetPhones().GetText(fieldid::kWorkPhone)));
    card->AddField(new CTextColumnField(fieldid::kWorkEmail, contact.GetEmails().GetText(fieldid::kWorkEmail)));
    card->m_categories.Copy(contact.GetCategories());
    card->AddField(new CTextColumnField(fieldid::kCategories, GetCategoryNamesOf(contact, request)));
    if (std::unique_ptr<CRasterImage> thumbnail = MakeThumbnail(contact, request, pictureSide))
        card->SetThumbnail(std::move(thumbnail));
    card->m_pictureColor = contact.GetPictureColor();
    card->m_flags = GetNoteOrContactRowFlags(contact);
    return card.release();
}

} // namespace

BOOL CreateContactVisualItem(const CContactObj& contact, CBaseVisualItem** item, const CVisualItemRequest& request)
{
    return HandOutVisualItem(item, [&]() -> CBaseVisualItem* {
        if (request.WantsLargeCards())
            return BuildCard(contact, request, kLargeCardPictureSide);
        if (request.WantsSmallCards())
            return BuildCard(contact, request, kSmallCardPictureSide);
        return BuildListRow(contact, request);
    });
}

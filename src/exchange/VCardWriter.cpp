/*
 * Turns a contact into vCard 3.0 properties and appends them to the card the caller passes in.
 * FillContactVCard drives everything: it reads the contact's fields and lists, has small builders
 * assemble the N, ORG, ADR and date values, and hands the results to the Add helpers, which
 * convert to UTF-8, set TYPE and attach the property. Two lookup tables and a switch map field ids
 * to property names and type words. Escaping happens while a value is built, before its separators
 * are joined in, so a semicolon inside a name can't be taken for a component boundary.
 */
#include "exchange/VCardWriter.h"

#include "core/log/ProductInfo.h"
#include "core/text/Base64.h"
#include "core/text/StringConversions.h"
#include "items/CCategoryMan.h"
#include "items/CContactObj.h"
#include "items/CCustomColumnMan.h"
#include "items/FieldIds.h"
#include "richtext/RichTextConversion.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char16_t* kEscapeAll = u"\\,;";
constexpr int kPictureHeaderBytes = 12;
constexpr int kJpegFormat = 3;

CStringA Utf8(const CString& text)
{
    return WideToUtf8(text);
}

// Takes the text by value, so the replacements work on a copy and the contact's own string stays
// as it was.
CString Escaped(CString text, const char16_t* set = kEscapeAll)
{
    EscapeVCardText(text, set);
    return text;
}

// Line breaks (CR LF, CR or LF) as the two characters backslash and "n", one pair per break.
CString WithEscapedBreaks(CString text)
{
    // CR LF has to go first: were lone CRs replaced before it, "a\r\nb" would become two line
    // feeds and so two breaks. The last step then turns each LF into the two characters.
    text.Replace(u"\r\n", u"\n");
    text.Replace(u"\r", u"\n");
    text.Replace(u"\n", u"\\n");
    return text;
}

// A null property, which is what a failed creation gives, is dropped here, so callers can pass a
// creation result straight on.
void Add(vcard::Component* card, vcard::Property* property)
{
    if (property)
        vcard::component_add_property(card, property);
}

// Passes the value on without escaping it; callers with structured values must have escaped them
// already. The type may hold several words separated by commas, such as "WORK,VOICE".
void AddStandard(vcard::Component* card, int kind, const CString& value, const char* type = nullptr)
{
    vcard::Property* property = vcard::property_new_from_kind(kind, Utf8(value));
    if (property && type)
        vcard::property_set_parameter_from_string(property, "TYPE", type);
    Add(card, property);
}

// The property is created from its value alone and gets its name afterwards. The value is not
// escaped here, so callers must escape it or pass text without special characters.
void AddExtension(vcard::Component* card, const char* name, const CString& value, const char* type = nullptr)
{
    vcard::Property* property = vcard::property_new_x(Utf8(value));
    if (!property)
        return;
    vcard::property_set_x_name(property, name);
    if (type)
        vcard::property_set_parameter_from_string(property, "TYPE", type);
    Add(card, property);
}

void AddIfNotEmpty(vcard::Component* card, int kind, const CString& value)
{
    if (!value.IsEmpty())
        AddStandard(card, kind, value);
}

void AddExtensionIfNotEmpty(vcard::Component* card, const char* name, const CString& value, const char* type = nullptr)
{
    if (!value.IsEmpty())
        AddExtension(card, name, Escaped(value), type);
}

// Gives the slot's date as year-month-day padded with zeros, for example 1980-03-07, or an empty
// string when the field is missing or empty, which callers take as "write no property".
CString DateText(const CContactObj& contact, int slot)
{
    const CBaseField* field = contact.GetField(slot);
    if (!field || field->IsEmpty())
        return {};
    const COleDateTime date = field->GetDateTime();
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return CString(text);
}

CStringA ProductId()
{
    const std::string version = std::to_string(product::kVersionMajor) + "." + std::to_string(product::kVersionMinor);
    return "-//Velmoor Software//" + Utf8(product::kName) + " " + version.c_str() + "//EN";
}

CString Field(const CContactObj& contact, int slot)
{
    return contact.GetFieldText(slot);
}

// Joins the five name parts by position, so an empty part still keeps its semicolon: last name Doe
// and first name Jane with nothing else give "Doe;Jane;;;".
CString NameValue(const CContactObj& contact)
{
    CString value;
    for (int slot : {contactslot::kLastName, contactslot::kFirstName, contactslot::kMiddleName, contactslot::kPrefix,
                     contactslot::kSuffix}) {
        if (slot != contactslot::kLastName)
            value += u';';
        value += Escaped(Field(contact, slot));
    }
    return value;
}

// A department without a company gives ";Sales", which keeps it in second place. With both empty
// the result is empty and the caller leaves ORG out.
CString OrganizationValue(const CContactObj& contact)
{
    CString value = Escaped(Field(contact, contactslot::kCompany));
    const CString department = Field(contact, contactslot::kDepartment);
    if (!department.IsEmpty())
        value += u";" + Escaped(department);
    return value;
}

struct PhoneForm {
    UINT fieldId;
    const char* property;   // "TEL", or an extension or EMAIL written escaped
    const char* type;
};

// AddPhone takes the first row whose id matches. Both work numbers share the same type words, as
// do both home numbers, so the card doesn't mark which was the second.
constexpr PhoneForm kPhoneForms[] = {
    {fieldid::kWorkPhone, "TEL", "WORK,VOICE"},    {fieldid::kWorkPhone2, "TEL", "WORK,VOICE"},
    {fieldid::kHomePhone, "TEL", "HOME,VOICE"},    {fieldid::kHomePhone2, "TEL", "HOME,VOICE"},
    {fieldid::kMobilePhone, "TEL", "CELL,VOICE"},  {fieldid::kCar, "TEL", "CAR,VOICE"},
    {fieldid::kWorkFax, "TEL", "WORK,FAX"},        {fieldid::kHomeFax, "TEL", "HOME,FAX"},
    {fieldid::kOtherFax, "TEL", "FAX"},            {fieldid::kPrimaryPhone, "TEL", "PREF"},
    {fieldid::kPager, "TEL", "PAGER"},             {fieldid::kIsdn, "TEL", "ISDN"},
    {fieldid::kCallback, "X-MS-TEL", "CALLBACK,VOICE"}, {fieldid::kRadio, "X-MS-TEL", "RADIO,VOICE"},
    {fieldid::kTtyTdd, "X-MS-TEL", "TTYTDD"},      {fieldid::kTelex, "EMAIL", "TLX"},
    {fieldid::kCompanyPhone, "X-MS-TEL", "COMPANY"},
};

// The web kinds the reader tells apart: the standard's two, and ours as extension types.
struct WebForm {
    UINT fieldId;
    const char* type;
};

constexpr WebForm kWebForms[] = {
    {fieldid::kHomePage, "HOME"},       {fieldid::kWorkPage, "WORK"},         {fieldid::kBlog, "X-BLOG"},
    {fieldid::kProfile, "X-PROFILE"},   {fieldid::kFacebook, "X-FACEBOOK"},   {fieldid::kLinkedIn, "X-LINKEDIN"},
    {fieldid::kTwitter, "X-TWITTER"},
};

// A field id outside the table leaves the type null, and the address is written as a URL without
// TYPE.
void AddWebAddress(vcard::Component* card, const CNamedTextField& web)
{
    const char* type = nullptr;
    for (const WebForm& form : kWebForms)
        if (form.fieldId == web.GetFieldId())
            type = form.type;
    AddStandard(card, vcard::kUrlProperty, web.GetText(), type);
}

void AddPhone(vcard::Component* card, const CNamedTextField& phone)
{
    const CString text = phone.GetText();
    if (text.IsEmpty())
        return;
    for (const PhoneForm& form : kPhoneForms) {
        if (form.fieldId != phone.GetFieldId())
            continue;
        // The property text in the row picks the route: TEL goes out unescaped, while EMAIL and
        // the extension names have their value escaped here.
        if (std::strcmp(form.property, "TEL") == 0)
            AddStandard(card, vcard::kTelProperty, text, form.type);
        else if (std::strcmp(form.property, "EMAIL") == 0)
            AddStandard(card, vcard::kEmailProperty, Escaped(text), form.type);
        else
            AddExtension(card, form.property, Escaped(text), form.type);
        return;
    }
    // Reached when no row matches: the number is still written, as a TEL without type words.
    AddStandard(card, vcard::kTelProperty, text);
}

void AddAddress(vcard::Component* card, const CPostalAddress& address)
{
    // The two leading semicolons leave post-office box and extended address empty. Escaping must
    // come before the break conversion, or the backslash of each "\n" would be doubled. Street "1
    // Main St" and city "Oslo" alone give ";;1 Main St;Oslo;;;", seven components in all.
    CString value = u";;" + WithEscapedBreaks(Escaped(address.m_street));
    for (const CString* part : {&address.m_city, &address.m_state, &address.m_postalCode, &address.m_country})
        value += u";" + Escaped(*part);
    const char* type = address.m_fieldId == fieldid::kHomeAddress   ? "HOME"
                       : address.m_fieldId == fieldid::kWorkAddress ? "WORK"
                                                                     : nullptr;
    AddStandard(card, vcard::kAdrProperty, value, type);
}

void AddEmail(vcard::Component* card, const CNamedTextField& email)
{
    const char* type = email.GetFieldId() == fieldid::kPersonalEmail ? "INTERNET,HOME"
                       : email.GetFieldId() == fieldid::kWorkEmail   ? "INTERNET,WORK"
                                                                      : "INTERNET";
    AddStandard(card, vcard::kEmailProperty, email.GetText(), type);
}

// Notes keep their line breaks as LF, one per break.
void AddNote(vcard::Component* card, const CContactObj& contact)
{
    const CStringA& rtf = contact.GetNotesRtf();
    CStringA text;
    // A contact without notes, a failed conversion and notes with no plain text all end the same
    // way: no NOTE is added.
    if (rtf.IsEmpty() || !RtfToPlainText(rtf, text, false) || text.IsEmpty())
        return;
    text.Replace("\r\n", "\n");
    text.Replace("\r", "\n");
    Add(card, vcard::property_new_note(text));
}

void AddCategories(vcard::Component* card, const CContactObj& contact, const CCategoryMan* categories)
{
    const CCategoryContainer& uids = contact.GetCategories();
    if (uids.IsEmpty())
        return;
    CString names;
    for (int i = 0; i < uids.GetSize(); ++i) {
        // The contact stores category ids, so each name has to be looked up; an id that finds no
        // category is skipped.
        const CCategoryObj* category = categories ? categories->FindCategory(uids[i]) : nullptr;
        if (!category)
            continue;
        // The joining comma stays unescaped while commas inside a name are escaped: "Work" and
        // "Friends, old" give "Work, Friends\, old".
        if (!names.IsEmpty())
            names += u", ";
        names += Escaped(category->GetName());
    }
    AddStandard(card, vcard::kCategoriesProperty, names);
}

void AddPhoto(vcard::Component* card, const CContactObj& contact)
{
    // The blob must be longer than its header. This keeps the four format bytes below within
    // range, and the size subtraction leaves at least one byte to encode.
    if (!contact.HasPicture() || contact.GetPictureSize() <= size_t(kPictureHeaderBytes))
        return;
    const BYTE* blob = contact.GetPictureData();
    // Reads the first four bytes as a little-endian number: 03 00 00 00 gives 3, which is labelled
    // JPEG below. The cast to unsigned keeps the top byte from being shifted into the sign bit of
    // an int.
    const int format = int(blob[0] | blob[1] << 8 | blob[2] << 16 | unsigned(blob[3]) << 24);
    const std::string base64 =
        Base64EncodeToString(blob + kPictureHeaderBytes, contact.GetPictureSize() - kPictureHeaderBytes);
    if (base64.empty())
        return;
    vcard::Property* property = vcard::property_new_from_kind(vcard::kPhotoProperty, base64.c_str());
    if (!property)
        return;
    vcard::property_set_parameter_from_string(property, "TYPE", format == kJpegFormat ? "JPEG" : "PNG");
    vcard::property_set_parameter_from_string(property, "ENCODING", "BASE64");
    Add(card, property);
}

// Null means the messenger has no property here, and the caller then skips it.
const char* MessengerProperty(const CNamedTextField& messenger, const CCustomColumnMan* columns)
{
    switch (messenger.GetFieldId()) {
    case fieldid::kIcq: return "X-ICQ";
    case fieldid::kSkype: return "X-SKYPE";
    case fieldid::kJabber: return "X-JABBER";
    case fieldid::kYahoo: return "X-YAHOO";
    case fieldid::kGoogleTalk: return "X-GTALK";
    case fieldid::kQq: return "X-QQ";
    default: break;
    }
    if (!columns)
        return nullptr;
    // AIM and MSN are recognised by their column name rather than by a fixed id, so they need the
    // column manager, and the name must match exactly, capitals included.
    const CString name = columns->GetFieldName(messenger.GetFieldId(), false);
    return name == u"AIM" ? "X-AIM" : name == u"MSN" ? "X-MSN" : nullptr;
}

} // namespace

void EscapeVCardText(CString& text, const char16_t* set)
{
    // Order matters because each pass sees the output of the one before. With the backslash first,
    // "a,b" becomes "a\,b"; with the comma first, the later backslash pass would make it "a\\,b"
    // and leave the comma bare.
    for (const char16_t* c = set; *c; ++c) {
        const char16_t plain[2] = {*c, 0};
        const char16_t escaped[3] = {u'\\', *c, 0};
        text.Replace(plain, escaped);
    }
}

// Working byte by byte doesn't split characters: the bytes of a multi-byte UTF-8 character are all
// 0x80 or above, so none equals a character of the set.
void EscapeVCardTextA(CStringA& text)
{
    for (const char* c = "\\,;"; *c; ++c) {
        const char plain[2] = {*c, 0};
        const char escaped[3] = {'\\', *c, 0};
        text.Replace(plain, escaped);
    }
}

void FillContactVCard(vcard::Component* card, const CContactObj& contact, const CCategoryMan* categories,
                      const CCustomColumnMan* columns)
{
    Add(card, vcard::property_new_version("3.0"));
    Add(card, vcard::property_new_prodid(ProductId()));
    // N and FN are added even when empty, unlike the fields below, because vCard 3.0 requires
    // both.
    AddStandard(card, vcard::kNProperty, NameValue(contact));
    AddStandard(card, vcard::kFnProperty, contact.BuildFormattedName());
    AddIfNotEmpty(card, vcard::kNicknameProperty, Field(contact, contactslot::kNickname));
    AddIfNotEmpty(card, vcard::kRoleProperty, Field(contact, contactslot::kProfession));
    AddIfNotEmpty(card, vcard::kTitleProperty, Field(contact, contactslot::kJobTitle));
    AddIfNotEmpty(card, vcard::kOrgProperty, OrganizationValue(contact));
    for (int i = 0; i < contact.GetPhones().GetSize(); ++i)
        if (const CNamedTextField* phone = contact.GetPhones()[i])
            AddPhone(card, *phone);
    for (int i = 0; i < contact.GetPostalAddresses().GetSize(); ++i)
        if (const CPostalAddress* address = contact.GetPostalAddresses()[i])
            AddAddress(card, *address);
    for (int i = 0; i < contact.GetEmails().GetSize(); ++i)
        if (const CNamedTextField* email = contact.GetEmails()[i])
            AddEmail(card, *email);
    for (int i = 0; i < contact.GetWebAddresses().GetSize(); ++i)
        if (const CNamedTextField* web = contact.GetWebAddresses()[i])
            AddWebAddress(card, *web);
    AddIfNotEmpty(card, vcard::kBdayProperty, DateText(contact, contactslot::kBirthday));
    AddNote(card, contact);
    AddCategories(card, contact, categories);
    AddPhoto(card, contact);
    AddExtensionIfNotEmpty(card, "X-MS-ASSISTANT", Field(contact, contactslot::kAssistantName));
    // Shares the name X-MS-TEL with the manager's phone and some rows of the phone table; only the
    // TYPE word tells them apart.
    AddExtensionIfNotEmpty(card, "X-MS-TEL", Field(contact, contactslot::kAssistantPhone), "ASSISTANT");
    AddExtensionIfNotEmpty(card, "X-MS-MANAGER", Field(contact, contactslot::kManagerName));
    AddExtensionIfNotEmpty(card, "X-MS-TEL", Field(contact, contactslot::kManagerPhone), "MANAGER");
    const CString anniversary = DateText(contact, contactslot::kAnniversary);
    // Needs no escaping, as the date text holds only digits and hyphens.
    if (!anniversary.IsEmpty())
        AddExtension(card, "X-MS-ANNIVERSARY", anniversary);
    AddExtensionIfNotEmpty(card, "X-MS-SPOUSE", Field(contact, contactslot::kSpouse));
    const int gender = contact.GetGender();
    // Other gender values write nothing; these two are written as the constant's decimal number.
    if (gender == contactgender::kFemale || gender == contactgender::kMale)
        AddExtension(card, "X-WAB-GENDER", CString(std::to_string(gender).c_str()));
    for (int i = 0; i < contact.GetMessengers().GetSize(); ++i) {
        const CNamedTextField* messenger = contact.GetMessengers()[i];
        // The null check on the list entry comes first, and a null entry also leaves the name
        // null, so the one test below covers both cases.
        const char* name = messenger ? MessengerProperty(*messenger, columns) : nullptr;
        if (name)
            AddExtensionIfNotEmpty(card, name, messenger->GetText());
    }
}

/*
 * Fills a contact from one parsed vCard. ReadContactVCard settles the version first, because
 * unescaping and date formats depend on it, then the name, without which the card is refused, then
 * the group labels that help choose phone, e-mail, web and postal fields. Text values pass through
 * ValueText, which turns bytes into characters, and are unescaped afterwards; N, ADR and ORG are
 * split while still escaped, so an escaped semicolon stays inside its part. One Counters object
 * spreads repeated entries over numbered fields. A failure to apply categories ends the reading
 * with the contact partly filled.
 */
#include "exchange/VCardReader.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/text/Base64.h"
#include "core/text/CNameParser.h"
#include "core/text/StringConversions.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/ICalReaderSupport.h"
#include "exchange/vcard/VCardLibrary.h"
#include "items/CAddressParser.h"
#include "items/CCategoryObj.h"
#include "items/CContactObj.h"
#include "items/CCustomColumnMan.h"
#include "items/CDbTreeFolderElem.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/base/LegacyCodePage.h"
#include "platform/images/CRasterImage.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A picture's Base64 text beyond this is refused before it is decoded: no contact picture comes
// near it, and decoding it would hold the whole file's worth of memory twice.
constexpr size_t kMaxPhotoBase64 = 16 * 1024 * 1024;
// A positive HRESULT, so FAILED() is false for it: a caller has to compare the result with S_OK or
// test for this value to notice a refused card.
constexpr HRESULT kNoName = 1;

// Backslash escapes are undone for 3.0 and 4.0 only. In a 2.1 card, or one of unknown version, a
// text such as "C:\new" keeps its backslash instead of gaining a line break.
bool Escapes(int mode)
{
    return mode == vcardmode::kVersion30 || mode == vcardmode::kVersion40;
}

CString UnescapedIn(int mode, const CString& text)
{
    return Escapes(mode) ? UnescapeVCardText(text) : text;
}

// Takes off blanks and tabs only; line breaks at either end stay.
CString TrimmedBlanks(CString text)
{
    text.Trim(u" \t");
    return text;
}

// A parameter without a value gives an empty string, so callers can build on the result without a
// null check.
std::string ParameterText(vcard::Parameter* parameter)
{
    const char* value = vcard::parameter_get_xvalue(parameter);
    return value ? value : "";
}

// Upper-cases so that callers can compare with plain ==, whatever case the sender used. Text made
// up of blanks alone gives an empty string.
std::string UpperTrimmed(std::string text)
{
    // The cast keeps bytes of 0x80 and above from reaching toupper as negative numbers, for which
    // its behaviour is undefined.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Words of a parameter value: upper-cased, split at commas, each trimmed, empty ones left out.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    const std::string upper = UpperTrimmed(text);
    size_t start = 0;
    while (start <= upper.size()) {
        // Without a further comma find gives npos, and min turns that into the end of the text, so
        // the last word is cut like the others. start then becomes size + 1 and the loop ends.
        // "home,,fax" gives HOME and FAX.
        const size_t comma = std::min(upper.size(), upper.find(',', start));
        std::string word = UpperTrimmed(upper.substr(start, comma - start));
        if (!word.empty())
            words.push_back(word);
        start = comma + 1;
    }
    return words;
}

// The encoding may be given more than once, so each one is looked at. Only the beginning has to
// match, which lets a value with something after QUOTED-PRINTABLE through.
bool IsQuotedPrintable(vcard::Property* property)
{
    for (vcard::Parameter* p = vcard::property_get_first_parameter(property, vcard::kEncodingParameter); p;
         p = vcard::property_get_next_parameter(property, vcard::kEncodingParameter))
        if (UpperTrimmed(ParameterText(p)).rfind("QUOTED-PRINTABLE", 0) == 0)
            return true;
    return false;
}

// The first character set named, upper-cased so that "utf-8" equals the "UTF-8" ValueText compares
// with; empty when the property names none.
std::string Charset(vcard::Property* property)
{
    vcard::Parameter* p = vcard::property_get_first_parameter(property, vcard::kCharsetParameter);
    return p ? UpperTrimmed(ParameterText(p)) : std::string();
}

// The value 0 to 15 of a hex digit in either case, or -1 for another character, which
// DecodeQuotedPrintable uses as its test for a real escape.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Every "=XY" gives its byte; an "=" without two hex digits stays as it is. Soft line breaks were
// joined by the parser.
std::string DecodeQuotedPrintable(const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a lone "=" or "=4" at the end is copied as it
        // is. "=C3=A9" gives the two bytes C3 A9; they become a character only later, in
        // ValueText, once the character set is known.
        if (text[i] == '=' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            bytes += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// The value as text: quoted-printable decoded wherever a property says it is, in the property's
// character set (UTF-8, or the legacy code page for bytes that are not UTF-8, when it names none).
CString ValueText(vcard::Property* property)
{
    // The value comes back still escaped. Whoever splits it at semicolons must do so before
    // unescaping.
    const char* raw = vcard::property_get_value_as_string(property);
    if (!raw)
        return CString();
    std::string bytes = raw;
    if (IsQuotedPrintable(property))
        bytes = DecodeQuotedPrintable(bytes);
    const std::string charset = Charset(property);
    // A named character set is tried first. If the conversion yields nothing, for example because
    // the name is unknown, the bytes fall through to the general decoding below rather than being
    // lost.
    if (!charset.empty() && charset != "UTF-8" && !bytes.empty()) {
        const std::u16string text = platform::LegacyBytesToWide(bytes, charset.c_str());
        if (!text.empty())
            return CString(text.c_str());
    }
    return VCardBytesToWide(bytes.c_str());
}

// "_$!<Mobile>!$_", the form address books write their own labels in, gives "Mobile".
CString ReducedLabel(const CString& label)
{
    // The two marks take four characters each, hence the minimum of 8 and the 8 taken off the
    // length: the 14 characters of "_$!<Mobile>!$_" leave Mid(4, 6).
    if (label.GetLength() >= 8 && label.Left(4) == u"_$!<" && label.Right(4) == u">!$_")
        return label.Mid(4, label.GetLength() - 8);
    return label;
}

// Type words a label stands for: the address books' own labels, and any other label as itself.
CString LabelTypeWords(const CString& label)
{
    // Blanks are removed along with the case, so "Home Fax" finds HOMEFAX and gives "HOME,FAX",
    // which Words later splits like a TYPE value. OTHER gives no words at all, so the entry is
    // treated as one without a type.
    CString upper = label;
    upper.MakeUpper();
    upper.Remove(u' ');
    const struct {
        const char16_t* label;
        const char16_t* words;
    } known[] = {
        {u"MOBILE", u"CELL"}, {u"IPHONE", u"CELL"},     {u"MAIN", u"PREF"}, {u"HOMEFAX", u"HOME,FAX"},
        {u"WORKFAX", u"WORK,FAX"}, {u"OTHERFAX", u"FAX"}, {u"OTHER", u""},
    };
    for (const auto& entry : known)
        if (upper == entry.label)
            return entry.words;
    // An unknown label goes on unchanged. For a phone it ends up as the unrecognised word, from
    // which PhoneFieldId can make a custom column.
    return label;
}

// The key is the part before the dot, in the sender's own spelling: "item1" for "item1.X-ABLabel".
// Lookups in ForEachOfName need the same spelling.
struct GroupedCard {
    std::map<std::string, CString> labels;   // group → label
};

// Labels of the groups ("item1.X-ABLabel"), found before the grouped properties they label.
GroupedCard ReadGroupLabels(vcard::Component* card, int mode)
{
    GroupedCard grouped;
    for (vcard::Property* p = vcard::component_get_first_property(card, vcard::kXProperty); p;
         p = vcard::component_get_next_property(card, vcard::kXProperty)) {
        const std::string name = vcard::property_get_x_name(p) ? vcard::property_get_x_name(p) : "";
        const size_t dot = name.find('.');
        // Ordinary extensions begin with "X-" and belong to no group, even if a dot follows later
        // in their name.
        if (name.rfind("X-", 0) == 0 || dot == std::string::npos)
            continue;
        // The label is unescaped before the marks are taken off, since the writer may have escaped
        // characters in it. A second label for the same group replaces the first.
        if (UpperTrimmed(name.substr(dot + 1)) == "X-ABLABEL")
            grouped.labels[name.substr(0, dot)] = ReducedLabel(UnescapedIn(mode, ValueText(p)));
    }
    return grouped;
}

// Each property of the kind, and each grouped one of that name ("item1.TEL"), in the card's order,
// with the group's label (empty for a plain property).
template <class Visit>
void ForEachOfName(vcard::Component* card, int kind, const char* name, const GroupedCard& grouped, Visit visit)
{
    // The matches are gathered before the first visit, so a visitor never runs while the card's
    // properties are still being iterated. It also keeps plain and grouped entries in one
    // sequence, which decides who gets the first of the numbered fields.
    std::vector<std::pair<vcard::Property*, CString>> found;
    for (vcard::Property* p = vcard::component_get_first_property(card, vcard::kAnyProperty); p;
         p = vcard::component_get_next_property(card, vcard::kAnyProperty)) {
        if (vcard::property_isa(p) == kind) {
            found.emplace_back(p, CString());
            continue;
        }
        if (vcard::property_isa(p) != vcard::kXProperty)
            continue;
        const std::string full = vcard::property_get_x_name(p) ? vcard::property_get_x_name(p) : "";
        const size_t dot = full.find('.');
        // Grouped properties reach this code as extensions with their full name, so the kind
        // cannot tell them apart; the part after the dot has to equal the name exactly.
        if (full.rfind("X-", 0) == 0 || dot == std::string::npos || full.substr(dot + 1) != name)
            continue;
        QLOG_LINE(Utf8ToWide(full.c_str()), 0);
        const auto label = grouped.labels.find(full.substr(0, dot));
        found.emplace_back(p, label == grouped.labels.end() ? CString() : LabelTypeWords(label->second));
    }
    for (auto& [property, label] : found)
        visit(property, label);
}

vcard::Property* First(vcard::Component* card, int kind)
{
    return vcard::component_get_first_property(card, kind);
}

// An unknown or missing version does not end the reading. The mode becomes kNone, under which text
// is taken without unescaping and ParseVCardDate refuses dates, while the other fields are still
// read.
int ReadVersion(vcard::Component* card)
{
    vcard::Property* property = First(card, vcard::kVersionProperty);
    const char* text = property ? vcard::property_get_version(property) : nullptr;
    const std::string version = UpperTrimmed(text ? text : "");
    if (version == "2.1")
        return vcardmode::kVersion21;
    if (version == "3.0")
        return vcardmode::kVersion30;
    if (version == "4.0")
        return vcardmode::kVersion40;
    QLOG_ERROR(HRESULT(0), VCardBytesToWide(text ? text : ""));
    return vcardmode::kNone;
}

// Looks at the five name slots themselves, after ParseVCardName has filled them, because an N
// value such as ";;;;" is not empty and still names nobody.
bool HasNameParts(const CContactObj& contact)
{
    for (int slot : {contactslot::kLastName, contactslot::kFirstName, contactslot::kMiddleName, contactslot::kPrefix,
                     contactslot::kSuffix})
        if (!contact.GetFieldText(slot).IsEmpty())
            return true;
    return false;
}

// Both names are built from the name slots, so this must follow the last change to them.
void FinishName(CContactObj& contact)
{
    contact.SetFieldText(contactslot::kFileAs, contact.BuildFileAsName(FALSE));
    contact.SetName(contact.BuildFullName());
}

// The formatted name split as a person's name is typed: titles, first, middle and last name, suffixes.
void ParseFormattedName(const CString& fullName, CContactObj& contact)
{
    CNameParser parser(fullName);
    parser.Parse();
    contact.SetFieldText(contactslot::kPrefix, parser.GetTitle());
    contact.SetFieldText(contactslot::kFirstName, parser.GetFirstName());
    contact.SetFieldText(contactslot::kMiddleName, parser.GetMiddleName());
    contact.SetFieldText(contactslot::kLastName, parser.GetLastName());
    contact.SetFieldText(contactslot::kSuffix, parser.GetSuffix());
    FinishName(contact);
}

// A formatted name that is not what the name parts give (family name first, as Japanese, Chinese,
// Korean and Hungarian names are written, or any other form the sender chose) is kept as the file-as
// name, which the program shows and writes back as the formatted name.
void KeepFormattedName(const CString& fullName, CContactObj& contact)
{
    // BuildFullName works from the slots, so N has to be parsed first. With the parts First and
    // Last and the formatted name "Last First", the two differ and the sender's form replaces what
    // FinishName stored; the slots keep their values.
    if (fullName.IsEmpty() || fullName == contact.BuildFullName())
        return;
    contact.SetFieldText(contactslot::kFileAs, fullName);
    contact.SetName(fullName);
}

// N, and where it names nobody (vCard 4.0 makes it optional) FN. False when the card names nobody.
bool ReadName(vcard::Component* card, int mode, CContactObj& contact)
{
    // FN is read before N is examined because both outcomes need it: as the sender's preferred
    // form beside a filled N, or as the only source of the name.
    vcard::Property* fn = First(card, vcard::kFnProperty);
    const CString fullName = fn ? TrimmedBlanks(UnescapedIn(mode, ValueText(fn))) : CString();
    vcard::Property* n = First(card, vcard::kNProperty);
    if (n) {
        // Passed on still escaped, since ParseVCardName splits it first and unescapes each part
        // itself.
        const CString value = ValueText(n);
        if (!value.IsEmpty())
            ParseVCardName(value, contact);
        if (HasNameParts(contact)) {
            KeepFormattedName(fullName, contact);
            return true;
        }
    }
    if (!fullName.IsEmpty()) {
        ParseFormattedName(fullName, contact);
        return true;
    }
    // Reached when neither property gave a name. A card that has an N, even a blank one, is
    // accepted with an empty name; one without N is refused.
    return n != nullptr;
}

// How many entries of each sort one card has given so far. A fresh set is needed for each card, or
// the first phone of the next contact would land in a second field.
struct Counters {
    int home = 0;
    int work = 0;
    int other = 0;
    int email = 0;
};

// The second entry gets the second field and the others the first: three home phones become home,
// home 2 and home again. None is dropped, but a field can hold more than one entry.
UINT Numbered(int& counter, UINT first, UINT second)
{
    ++counter;
    return counter == 2 ? second : first;
}

// Chooses a field from most to least specific: the classified type, fax, preferred, a custom
// column, then the numbered "other" fields. It advances counters and may create a column, so it
// must be called once per phone that is really stored.
UINT PhoneFieldId(CImportInfoICAL& context, UINT classified, const VCardTypeWords& words, Counters& counters)
{
    // A fax leaves the counter alone. HOME,FAX followed by two plain HOME numbers therefore still
    // gives home fax, home and home 2.
    if (classified == fieldid::kHomePhone)
        return words.fax ? fieldid::kHomeFax : Numbered(counters.home, fieldid::kHomePhone, fieldid::kHomePhone2);
    if (classified == fieldid::kWorkPhone)
        return words.fax ? fieldid::kWorkFax : Numbered(counters.work, fieldid::kWorkPhone, fieldid::kWorkPhone2);
    if (classified != 0)
        return classified;
    if (words.fax)
        return fieldid::kOtherFax;
    // The preference counts only for a phone without a place: HOME,PREF was classified as home
    // above and stays there.
    if (words.preferred)
        return fieldid::kPrimaryPhone;
    // Without a column manager, with the option off, or when no id comes back, the number is kept
    // as an "other" phone.
    if (context.m_createCustomFields && context.m_columns && !words.unrecognised.IsEmpty()) {
        const CString name = CCustomColumnMan::NormalizeImportedName(WideToUtf8(words.unrecognised));
        const UINT id = context.m_columns->GetOrCreateColumnId(customfieldgroup::kPhone, name, true, true);
        if (id != 0)
            return id;
    }
    return Numbered(counters.other, fieldid::kOtherPhone, fieldid::kOtherPhone2);
}

// Work, home and telex types are returned as they are and use no number. The rest take primary,
// second and third in turn; from the fourth on they are primary again.
UINT EmailFieldId(UINT classified, Counters& counters)
{
    if (classified != 0)
        return classified;
    const UINT sequence[] = {fieldid::kPrimaryEmail, fieldid::kEmail2, fieldid::kEmail3};
    const UINT id = sequence[counters.email < 3 ? counters.email : 0];
    ++counters.email;
    return id;
}

// Empty text adds no entry. The new field is handed to the list, and no pointer to it is kept
// here.
void AppendNamed(CNamedTextFieldContainer& list, UINT fieldId, const CString& text)
{
    if (!text.IsEmpty())
        list.Add(new CNamedTextField(fieldId, text));
}

void ReadPhones(CImportInfoICAL& context, vcard::Component* card, int mode, const GroupedCard& grouped,
                Counters& counters, CContactObj& contact)
{
    ForEachOfName(card, vcard::kTelProperty, "TEL", grouped, [&](vcard::Property* p, const CString& label) {
        VCardTypeWords words;
        const UINT classified = ClassifyVCardTypes(p, vcardclass::kPhone, words, label);
        const CString text = UnescapedIn(mode, ValueText(p));
        // Tested before the call although AppendNamed tests too: PhoneFieldId would otherwise use
        // up a number, or create a column, for an entry that is not stored.
        if (!text.IsEmpty())
            AppendNamed(contact.GetPhones(), PhoneFieldId(context, classified, words, counters), text);
    });
}

void ReadEmails(vcard::Component* card, int mode, const GroupedCard& grouped, Counters& counters,
                CContactObj& contact)
{
    ForEachOfName(card, vcard::kEmailProperty, "EMAIL", grouped, [&](vcard::Property* p, const CString& label) {
        VCardTypeWords words;
        const UINT classified = ClassifyVCardTypes(p, vcardclass::kEmail, words, label);
        const CString text = UnescapedIn(mode, ValueText(p));
        if (text.IsEmpty())
            return;
        // A telex number is written as an e-mail address of type TLX (vCard 2.1).
        if (classified == fieldid::kTelex)
            AppendNamed(contact.GetPhones(), fieldid::kTelex, text);
        else
            AppendNamed(contact.GetEmails(), EmailFieldId(classified, counters), text);
    });
}

void ReadWebAddresses(vcard::Component* card, int mode, const GroupedCard& grouped, CContactObj& contact)
{
    ForEachOfName(card, vcard::kUrlProperty, "URL", grouped, [&](vcard::Property* p, const CString& label) {
        VCardTypeWords words;
        const UINT classified = ClassifyVCardTypes(p, vcardclass::kWeb, words, label);
        // A type of 0 means the property carried no words at all, so the address becomes the
        // general web page.
        AppendNamed(contact.GetWebAddresses(), classified ? classified : fieldid::kWebPage,
                    UnescapedIn(mode, ValueText(p)));
    });
}

void ReadAddresses(vcard::Component* card, const GroupedCard& grouped, CContactObj& contact)
{
    ForEachOfName(card, vcard::kAdrProperty, "ADR", grouped, [&](vcard::Property* p, const CString& label) {
        VCardTypeWords words;
        const UINT classified = ClassifyVCardTypes(p, vcardclass::kAddress, words, label);
        // The value stays escaped on its way to AddVCardAddress, which splits it before
        // unescaping. An address without a known type is filed as "other".
        AddVCardAddress(ValueText(p), classified ? classified : fieldid::kOtherAddress, contact);
    });
}

// Uses only the first property of the kind. An empty value leaves the slot as it was instead of
// clearing it.
void ReadText(vcard::Component* card, int kind, int mode, int slot, CContactObj& contact)
{
    vcard::Property* p = First(card, kind);
    const CString text = p ? UnescapedIn(mode, ValueText(p)) : CString();
    if (!text.IsEmpty())
        contact.SetFieldText(slot, text);
}

// Both ends are included: midnight of 1 January 1601 and of 1 January 4001 are accepted, a later
// moment on that last day is not.
bool InStoredRange(const COleDateTime& date)
{
    return date >= COleDateTime(1601, 1, 1, 0, 0, 0) && date <= COleDateTime(4001, 1, 1, 0, 0, 0);
}

// Text that is no date is logged. A real date outside the stored range is left out without a log
// line, and in both cases the slot keeps its earlier value.
void StoreDate(const CString& text, int mode, int slot, CContactObj& contact)
{
    COleDateTime date;
    if (!ParseVCardDate(text, mode, date)) {
        QLOG_ERROR(HRESULT(0), text);
        return;
    }
    if (InStoredRange(date))
        contact.SetFieldDateTime(slot, date);
}

void ReadOrganization(vcard::Component* card, int mode, CContactObj& contact)
{
    vcard::Property* p = First(card, vcard::kOrgProperty);
    if (!p)
        return;
    const CString value = ValueText(p);
    // Searched in the escaped value, so "Smith\; Sons;Sales" splits at the second semicolon. Only
    // the first separator counts: "Acme;Sales;North" gives the company "Acme" and the department
    // "Sales;North".
    const int semicolon = FindUnescapedSemicolon(value);
    const CString company = TrimmedBlanks(UnescapedIn(mode, semicolon < 0 ? value : value.Left(semicolon)));
    if (semicolon >= 0) {
        const CString department = TrimmedBlanks(UnescapedIn(mode, value.Mid(semicolon + 1)));
        if (!department.IsEmpty())
            contact.SetFieldText(contactslot::kDepartment, department);
    }
    if (!company.IsEmpty())
        contact.SetFieldText(contactslot::kCompany, company);
}

struct PhotoForm {
    bool base64 = false;
    int format = imageformat::kUnknown;
    std::string data;   // the Base64 text
};

// A 4.0 data address: "data:image/jpeg;base64,...".
bool ReadDataAddress(const std::string& value, PhotoForm& form)
{
    // Takes the head up to and including the comma. Without a comma npos + 1 wraps to 0, the head
    // is empty and the value is refused.
    const std::string head = UpperTrimmed(value.substr(0, std::min(value.size(), value.find(',') + 1)));
    if (head.rfind("DATA:IMAGE/", 0) != 0 || head.find(";BASE64,") == std::string::npos)
        return false;
    // "DATA:IMAGE/" is 11 characters long, so the type is what lies between position 11 and the
    // first semicolon: "JPEG" for "data:image/jpeg;base64,".
    const std::string type = head.substr(11, head.find(';') - 11);
    form.format = type == "JPEG" || type == "JPG" ? imageformat::kJpeg
                  : type == "PNG"                 ? imageformat::kPng
                  : type == "GIF"                 ? imageformat::kGif
                                                  : imageformat::kUnknown;
    form.base64 = true;
    // ReadPhotoForm passes form.data itself as value. That works because substr builds a new
    // string before the assignment, so value must not be read after this line. The cut uses the
    // original text, as Base64 depends on upper and lower case.
    form.data = value.substr(value.find(',') + 1);
    return true;
}

PhotoForm ReadPhotoForm(vcard::Property* p)
{
    PhotoForm form;
    const char* raw = vcard::property_get_value_as_string(p);
    form.data = raw ? raw : "";
    // A data address states its own encoding, so the parameters need not be looked at.
    if (ReadDataAddress(form.data, form))
        return form;
    for (vcard::Parameter* parameter = vcard::property_get_first_parameter(p, vcard::kAnyParameter); parameter;
         parameter = vcard::property_get_next_parameter(p, vcard::kAnyParameter)) {
        if (vcard::parameter_isa(parameter) == vcard::kEncodingParameter) {
            if (vcard::parameter_get_encoding(parameter) == vcard::kEncodingBase64)
                form.base64 = true;
            else
                QLOG_LINE(VCardBytesToWide(ParameterText(parameter).c_str()), 2);
            continue;
        }
        // The encoding can also stand as a bare word among the types, so BASE64 is recognised here
        // as well as under the encoding parameter.
        for (const std::string& word : Words(ParameterText(parameter))) {
            if (word == "BASE64")
                form.base64 = true;
            else if (word == "JPEG")
                form.format = imageformat::kJpeg;
            else if (word == "PNG")
                form.format = imageformat::kPng;
            else if (word == "GIF")
                form.format = imageformat::kGif;
            else
                QLOG_LINE(VCardBytesToWide(word.c_str()), 2);
        }
    }
    return form;
}

void ReadPhoto(vcard::Component* card, CContactObj& contact)
{
    vcard::Property* p = First(card, vcard::kPhotoProperty);
    if (!p)
        return;
    PhotoForm form = ReadPhotoForm(p);
    // A picture that is not embedded, such as a web address, is left out; nothing is fetched.
    if (!form.base64)
        return;
    std::string text;
    // Folded lines leave blanks and line breaks in the data. They are removed before the size
    // check, so the limit of 16,777,216 counts Base64 characters only, which is about 12 MB of
    // picture.
    for (char c : form.data)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            text += c;
    if (text.size() > kMaxPhotoBase64) {
        QLOG_ERROR(HRESULT(0x80070057), u"PHOTO: " + CString(std::to_string(text.size()).c_str()) + u" characters");
        return;
    }
    std::vector<BYTE> bytes;
    if (FAILED(Base64DecodeToBytes(text, bytes)) || bytes.empty())
        return;   // logged by the decoder
    // The bytes decide: programs write JPEG data under TYPE=PNG, or a type of their own.
    CRasterImage image;
    // The format is passed as unknown so that the decoder judges by the content. A picture that
    // cannot be decoded is logged and the contact is kept without it.
    if (!image.DecodeFitted(bytes.data(), bytes.size(), imageformat::kUnknown, kContactPictureSide) || !image.IsValid()) {
        QLOG_ERROR(HRESULT(0x80004005), u"PHOTO");
        return;
    }
    contact.SetPicture(image);
}

bool TargetIsSynchronizedContacts(const CImportInfoICAL& context)
{
    // A first target of 0 means no folder is chosen, and there is nothing to look up.
    if (!context.m_folderTree || context.m_targetFolders[0] == 0)
        return false;
    const CDbTreeFolderElem* folder = context.m_folderTree->FindByUid(int(context.m_targetFolders[0]));
    return folder && folder->m_folderType == foldertype::kContacts && folder->m_rootType == folderroot::kGoogle;
}

// A card without categories succeeds without touching the contact. Otherwise the result is that of
// ApplyCategoryNames, and a failure there makes ReadContactVCard stop.
HRESULT ReadCategories(CImportInfoICAL& context, vcard::Component* card, int mode, CContactObj& contact)
{
    const std::string raw = GetVCardCategories(card);
    if (raw.empty())
        return S_OK;
    CString names = UnescapedIn(mode, VCardBytesToWide(raw.c_str()));
    RemoveControlCharacters(names, true);
    return ApplyCategoryNames(context, contact, names, categoryflag::kForContacts, TargetIsSynchronizedContacts(context));
}

// Assistant and manager numbers go to text slots, the other kinds to the phone list. Among several
// words of one sort the last wins, and a phone kind takes precedence over a slot. Without a known
// word the number is not stored.
void ReadMicrosoftPhone(vcard::Property* p, const CString& value, CContactObj& contact)
{
    UINT phone = 0;
    // -1 stands for "no slot found", hence the test for slot >= 0 below.
    int slot = -1;
    for (vcard::Parameter* parameter = vcard::property_get_first_parameter(p, vcard::kAnyParameter); parameter;
         parameter = vcard::property_get_next_parameter(p, vcard::kAnyParameter)) {
        for (const std::string& word : Words(ParameterText(parameter))) {
            if (word == "CALLBACK")
                phone = fieldid::kCallback;
            else if (word == "COMPANY")
                phone = fieldid::kCompanyPhone;
            else if (word == "RADIO")
                phone = fieldid::kRadio;
            else if (word == "TTYTDD")
                phone = fieldid::kTtyTdd;
            else if (word == "ASSISTANT")
                slot = contactslot::kAssistantPhone;
            else if (word == "MANAGER")
                slot = contactslot::kManagerPhone;
        }
    }
    if (phone != 0)
        AppendNamed(contact.GetPhones(), phone, value);
    else if (slot >= 0)
        contact.SetFieldText(slot, value);
}

void ReadExtensions(vcard::Component* card, int mode, CContactObj& contact)
{
    const struct {
        const char* name;
        UINT messenger;
    } messengers[] = {
        {"X-GTALK", fieldid::kGoogleTalk}, {"X-ICQ", fieldid::kIcq},     {"X-JABBER", fieldid::kJabber},
        {"X-QQ", fieldid::kQq},            {"X-SKYPE", fieldid::kSkype}, {"X-YAHOO", fieldid::kYahoo},
    };
    for (vcard::Property* p = vcard::component_get_first_property(card, vcard::kXProperty); p;
         p = vcard::component_get_next_property(card, vcard::kXProperty)) {
        const std::string name = vcard::property_get_x_name(p) ? vcard::property_get_x_name(p) : "";
        const char* raw = vcard::property_get_x(p);
        // Grouped names do not begin with "X-" and are passed over here, as are extensions without
        // a value.
        if (name.rfind("X-", 0) != 0 || !raw || !*raw)
            continue;
        const CString value = UnescapedIn(mode, ValueText(p));
        if (name == "X-MS-ASSISTANT")
            contact.SetFieldText(contactslot::kAssistantName, value);
        else if (name == "X-MS-MANAGER")
            contact.SetFieldText(contactslot::kManagerName, value);
        else if (name == "X-MS-SPOUSE")
            contact.SetFieldText(contactslot::kSpouse, value);
        else if (name == "X-MS-ANNIVERSARY")
            StoreDate(value, mode, contactslot::kAnniversary, contact);
        else if (name == "X-WAB-GENDER") {
            // atoi gives 0 for text that is no number. Only the two known values are stored, so
            // anything else leaves the gender unset.
            const int gender = std::atoi(raw);
            if (gender == contactgender::kFemale || gender == contactgender::kMale)
                contact.SetFieldInteger(contactslot::kGender, gender);
        } else if (name == "X-MS-TEL") {
            ReadMicrosoftPhone(p, value, contact);
        } else {
            for (const auto& messenger : messengers)
                if (name == messenger.name)
                    AppendNamed(contact.GetMessengers(), messenger.messenger, value);
        }
    }
}

// Reads the basic form, "19800512" as 12 May 1980, and ignores what follows the eighth digit. The
// status check refuses dates that do not exist, such as 30 February.
bool ScanDate(const char* text, COleDateTime& date)
{
    int year = 0, month = 0, day = 0;
    if (std::sscanf(text, "%4d%2d%2d", &year, &month, &day) != 3)
        return false;
    date = COleDateTime(year, month, day, 0, 0, 0);
    return date.GetStatus() == COleDateTime::valid;
}

// ISO 8601 extended or basic date, with whatever followed it cut off already.
bool ScanIsoDate(const std::string& text, COleDateTime& date)
{
    int year = 0, month = 0, day = 0;
    char rest = 0;
    // "1980-05-12" matches the first pattern. "19800512" stops there at the missing hyphen after
    // one field and matches the second. The %c is optional, since three fields are enough, and
    // shows whether anything follows the day.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) >= 3 ||
        std::sscanf(text.c_str(), "%4d%2d%2d%c", &year, &month, &day, &rest) >= 3) {
        // A blank may follow because ParseDate30 puts one in place of the "T". Another character,
        // as in "1980-05-123", shows that the day was not complete.
        if (rest != 0 && rest != ' ')
            return false;
        date = COleDateTime(year, month, day, 0, 0, 0);
        return date.GetStatus() == COleDateTime::valid;
    }
    return false;
}

// Reduces a date, with or without a time, to its calendar day. "1980-05-12T10:00:00-05:00" is cut
// to "1980-05-12 10:00:00" and gives 12 May; the zone is dropped without conversion, so the day
// stays as the sender wrote it.
bool ParseDate30(const std::string& whole, COleDateTime& date)
{
    std::string text = whole.substr(0, 63);
    const size_t t = text.find('T');
    if (t != std::string::npos) {
        text[t] = ' ';
        // The search for the zone begins at the "T"; from the start of the text it would find the
        // hyphens of the date itself.
        size_t cut = text.find('+', t);
        if (cut == std::string::npos)
            cut = text.find('-', t);
        if (cut == std::string::npos)
            cut = text.find_first_of("Zz", t);
        if (cut != std::string::npos)
            text.erase(cut);
    }
    const size_t dot = text.find('.');
    if (dot != std::string::npos)
        text.erase(dot);
    return ScanIsoDate(UpperTrimmed(text), date);
}

bool ParseDate40(const std::string& text, COleDateTime& date)
{
    // 16 is the length of the longest form read here, "19800512T100000Z".
    if (text.size() > 16)
        return false;
    if (text.find('T') == std::string::npos)
        return ScanDate(text.c_str(), date);
    // Left without values on purpose of the check below: they are used only once sscanf has filled
    // all eight fields.
    int year, month, day, hour, minute, second;
    char t = 0, z = 0;
    if (std::sscanf(text.c_str(), "%4d%2d%2d%c%2d%2d%2d%c", &year, &month, &day, &t, &hour, &minute, &second, &z) != 8)
        return false;
    if (t != 'T' && z != 'Z')
        return false;
    // The time is checked along with the date, so an hour of 25 refuses the whole value, but only
    // the day is handed back, at midnight.
    const COleDateTime full(year, month, day, hour, minute, second);
    if (full.GetStatus() != COleDateTime::valid)
        return false;
    date = COleDateTime(year, month, day, 0, 0, 0);
    return true;
}

} // namespace

CString VCardBytesToWide(const char* text)
{
    return DecodeICalText(text);
}

// Undoes each escape in one pass from left to right, so an escaped backslash followed by "n" gives
// a backslash and an "n", not a line break. "\," gives a comma, and a character without a special
// meaning stands for itself.
CString UnescapeVCardText(const CString& text)
{
    CString out;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A single backslash at the very end has nothing to escape and is dropped.
        if (++i >= length)
            break;
        const char16_t next = text[i];
        out += next == u'n' || next == u'N' ? u'\n' : next == u'r' || next == u'R' ? u'\r' : next == u't' || next == u'T' ? u'\t' : next;
    }
    return out;
}

int FindUnescapedSemicolon(const CString& text, int start)
{
    int backslashes = 0;
    for (int i = start; i < text.GetLength(); ++i) {
        // An even number of backslashes directly before the semicolon means they escape one
        // another and it does separate. "a\;b;c" gives index 4, while "a\\;b" gives 3. Counting
        // begins at start, which should therefore not lie inside an escape.
        if (text[i] == u';' && backslashes % 2 == 0)
            return i;
        backslashes = text[i] == u'\\' ? backslashes + 1 : 0;
    }
    return -1;
}

namespace {

// The parts of a structured value: trimmed, split at unescaped semicolons into at most count parts,
// blanks after each separator skipped, text after the last separator dropped, each part unescaped.
template <size_t Count>
std::array<CString, Count> SplitStructured(const CString& value)
{
    std::array<CString, Count> parts;
    const CString text = TrimmedBlanks(value);
    int start = 0;
    // start may equal the length, as after the separator in "Last;", which gives an empty last
    // part. Parts not reached stay empty, so callers can use all Count of them: "a;b" split into
    // five gives a, b and three empty ones.
    for (size_t part = 0; part < Count && start <= text.GetLength(); ++part) {
        const int end = FindUnescapedSemicolon(text, start);
        // Unescaped only after the cut, so a semicolon that belongs to the text is not taken for a
        // separator.
        parts[part] = UnescapeVCardText(end < 0 ? text.Mid(start) : text.Mid(start, end - start));
        if (end < 0)
            break;
        start = end + 1;
        while (start < text.GetLength() && (text[start] == u' ' || text[start] == u'\t'))
            ++start;
    }
    return parts;
}

} // namespace

// N is ordered last, first, middle, prefix, suffix: "Last;First;Middle;Dr.;Jr.". All five slots
// are written, empty parts too, so earlier contents do not survive. The parts are unescaped in
// every version, 2.1 included.
void ParseVCardName(const CString& value, CContactObj& contact)
{
    const std::array<CString, 5> parts = SplitStructured<5>(value);
    contact.SetFieldText(contactslot::kPrefix, parts[3]);
    contact.SetFieldText(contactslot::kFirstName, parts[1]);
    contact.SetFieldText(contactslot::kMiddleName, parts[2]);
    contact.SetFieldText(contactslot::kLastName, parts[0]);
    contact.SetFieldText(contactslot::kSuffix, parts[4]);
    FinishName(contact);
}

std::array<CString, 7> SplitVCardAddress(const CString& value)
{
    std::array<CString, 7> parts = SplitStructured<7>(value);
    // The pair has to be replaced first; replacing "\n" alone would turn "\r\n" into two line
    // ends.
    parts[2].Replace(u"\r\n", u"\r");
    parts[2].Replace(u"\n", u"\r");
    return parts;
}

void AddVCardAddress(const CString& value, UINT addressKind, CContactObj& contact)
{
    const std::array<CString, 7> parts = SplitVCardAddress(value);
    CString street;
    // ADR begins with post office box, extended address and street. The contact has one street
    // field, so the ones that are filled become its lines: "PO Box 5;;12 Main St" gives two lines,
    // with no blank one between them.
    for (int i : {0, 1, 2}) {
        if (parts[i].IsEmpty())
            continue;
        if (!street.IsEmpty())
            street += u'\r';
        street += parts[i];
    }
    // An address without any content, such as ";;;;;;", adds nothing to the contact.
    if (street.IsEmpty() && parts[3].IsEmpty() && parts[4].IsEmpty() && parts[5].IsEmpty() && parts[6].IsEmpty())
        return;
    auto* address = new CPostalAddress(addressKind);
    address->m_street = street;
    address->m_city = parts[3];
    address->m_state = parts[4];
    address->m_postalCode = parts[5];
    address->m_country = parts[6];
    // The full text is built from the same parts as the separate fields, so both must be changed
    // together.
    address->m_fullText = CAddressParser::FormatAddress(street, parts[3], parts[4], parts[5], parts[6]);
    contact.GetPostalAddresses().Add(address);
}

// Returns the field the type words name, or 0 to let the caller choose. For phones, fax, preferred
// and unrecognised words are reported through words instead. Some words return at once and leave
// the later ones unread: after CELL, a FAX is not noted.
UINT ClassifyVCardTypes(vcard::Property* property, int propertyClass, VCardTypeWords& words, const CString& extraWords)
{
    std::vector<std::string> all;
    for (vcard::Parameter* p = vcard::property_get_first_parameter(property, vcard::kAnyParameter); p;
         p = vcard::property_get_next_parameter(property, vcard::kAnyParameter))
        for (std::string& word : Words(ParameterText(p)))
            all.push_back(std::move(word));
    // The group label's words come last, so a property's own type wins wherever the first match
    // returns. For HOME and WORK phones the last word wins, and there the label can override it.
    for (std::string& word : Words(WideToUtf8(extraWords).GetString()))
        all.push_back(std::move(word));

    UINT remembered = 0;
    for (const std::string& word : all) {
        switch (propertyClass) {
        case vcardclass::kPhone:
            if (word == "WORK")
                remembered = fieldid::kWorkPhone;
            else if (word == "HOME")
                remembered = fieldid::kHomePhone;
            else if (word == "FAX")
                words.fax = true;
            else if (word == "CELL")
                return fieldid::kMobilePhone;
            else if (word == "PAGER")
                return fieldid::kPager;
            else if (word == "CAR")
                return fieldid::kCar;
            else if (word == "ISDN")
                return fieldid::kIsdn;
            else if (word == "PREF")
                words.preferred = true;
            else if (word != "VOICE")
                words.unrecognised = Utf8ToWide(word.c_str());
            break;
        case vcardclass::kEmail:
            if (word == "TLX")
                return fieldid::kTelex;
            if (word == "WORK")
                return fieldid::kWorkEmail;
            if (word == "HOME")
                return fieldid::kPersonalEmail;
            break;
        case vcardclass::kWeb:
            // The first word alone decides, known or not, so the loop never reaches a second one.
            return word == "WORK"         ? fieldid::kWorkPage
                   : word == "HOME"       ? fieldid::kHomePage
                   : word == "X-BLOG"     ? fieldid::kBlog
                   : word == "X-PROFILE"  ? fieldid::kProfile
                   : word == "X-FACEBOOK" ? fieldid::kFacebook
                   : word == "X-LINKEDIN" ? fieldid::kLinkedIn
                   : word == "X-TWITTER"  ? fieldid::kTwitter
                                          : fieldid::kWebPage;
        case vcardclass::kAddress:
            if (word == "WORK")
                return fieldid::kWorkAddress;
            if (word == "HOME")
                return fieldid::kHomeAddress;
            break;
        default:
            return 0;
        }
    }
    return remembered;
}

// Each version has its own date form, so the text must come with the mode of its card. Empty text
// and an unknown version give false. On false, date may have been overwritten and must not be
// used.
bool ParseVCardDate(const CString& text, int mode, COleDateTime& date)
{
    const std::string narrow = WideToUtf8(text).GetString();
    if (narrow.empty())
        return false;
    switch (mode) {
    case vcardmode::kVersion21: return ScanDate(narrow.c_str(), date);
    case vcardmode::kVersion30: return ParseDate30(narrow, date);
    case vcardmode::kVersion40: return ParseDate40(narrow, date);
    default: return false;
    }
}

// Writes into the contact as it goes, so on any result but S_OK the caller holds one that may be
// partly filled.
HRESULT ReadContactVCard(CImportInfoICAL& context, vcard::Component* component, CContactObj& contact)
{
    vcard::Component* card = vcard::component_get_inner(component);
    if (!card)
        return kNoName;
    const int mode = ReadVersion(card);
    if (!ReadName(card, mode, contact)) {
        QLOG_ERROR(kNoName, CString());
        return kNoName;
    }
    // Must come before the phone, e-mail, web and address readers: a label may stand after the
    // property it belongs to.
    const GroupedCard grouped = ReadGroupLabels(card, mode);
    Counters counters;
    ReadPhones(context, card, mode, grouped, counters, contact);
    ReadEmails(card, mode, grouped, counters, contact);
    ReadWebAddresses(card, mode, grouped, contact);
    ReadAddresses(card, grouped, contact);
    ReadText(card, vcard::kNicknameProperty, mode, contactslot::kNickname, contact);
    if (vcard::Property* birthday = First(card, vcard::kBdayProperty))
        StoreDate(UnescapedIn(mode, ValueText(birthday)), mode, contactslot::kBirthday, contact);
    ReadText(card, vcard::kTitleProperty, mode, contactslot::kJobTitle, contact);
    ReadText(card, vcard::kRoleProperty, mode, contactslot::kProfession, contact);
    ReadOrganization(card, mode, contact);
    if (vcard::Property* access = First(card, vcard::kClassProperty))
        if (vcard::property_get_class(access) == vcard::kClassPrivate)
            contact.SetAccess(itemaccess::kPrivate);
    if (vcard::Property* note = First(card, vcard::kNoteProperty))
        SetNotesFromText(contact, UnescapedIn(mode, ValueText(note)));
    ReadPhoto(card, contact);
    const HRESULT hr = ReadCategories(context, card, mode, contact);
    // Ends the contact before the extensions are read, so messengers, gender, anniversary,
    // assistant and manager are missing then.
    if (FAILED(hr))
        return hr;
    ReadExtensions(card, mode, contact);
    return S_OK;
}

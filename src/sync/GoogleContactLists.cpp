/*
 * Translates a contact's e-mail, phone, messenger, web and postal address lists to and from the
 * arrays of a Google person. Writing looks up the type word of each entry's field in a table and
 * falls back on the custom field's name. Reading goes the other way: ReadTypedArray walks an array
 * while a classifier for each kind picks a built-in field, a custom column or, for manager and
 * assistant phones, a single field of the contact. Unknown types are logged and kept in a custom
 * column if the context can supply one. Postal addresses have loops of their own because they
 * consist of parts.
 */
#include "sync/GoogleContactLists.h"

#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "items/CAddressParser.h"
#include "items/FieldIds.h"
#include "sync/GooglePersonLog.h"

#include <string>

namespace {

// The longest label, in characters, that LabelOf lets through to a custom column.
constexpr int kMaxLabel = 63;

using personjson::Warn;
using personjson::WriteText;

// Pairs a field with its type word. Writing searches a table by field and reading by word, so the
// order of the entries matters only to the reader.
struct TypeName {
    UINT fieldId;
    const char* type;
};

// The type words written for the program's own fields.
constexpr TypeName kEmailTypes[] = {
    {fieldid::kPrimaryEmail, "other"}, {fieldid::kEmail2, "other"},       {fieldid::kEmail3, "other"},
    {fieldid::kPersonalEmail, "home"}, {fieldid::kWorkEmail, "work"},
};
// A word may stand for several fields: both work phones go out as "work", and ReadPhones takes
// each "work" entry as kWorkPhone.
constexpr TypeName kPhoneTypes[] = {
    {fieldid::kWorkPhone, "work"},       {fieldid::kWorkPhone2, "work"},        {fieldid::kWorkFax, "workFax"},
    {fieldid::kHomePhone, "home"},       {fieldid::kHomePhone2, "home"},        {fieldid::kHomeFax, "homeFax"},
    {fieldid::kOtherPhone, "other"},     {fieldid::kOtherPhone2, "other"},      {fieldid::kOtherFax, "otherFax"},
    {fieldid::kPrimaryPhone, "main"},    {fieldid::kCompanyPhone, "company_main"}, {fieldid::kMobilePhone, "mobile"},
    {fieldid::kPager, "pager"},
};
constexpr TypeName kMessengerTypes[] = {
    {fieldid::kGoogleTalk, "googleTalk"}, {fieldid::kIcq, "icq"},     {fieldid::kJabber, "jabber"},
    {fieldid::kQq, "qq"},                 {fieldid::kSkype, "skype"}, {fieldid::kYahoo, "yahoo"},
};
// For writing only. FieldByWord searches in a lower-cased type, where "homePage" with its capital
// could not be found, so reading uses kWebWords.
constexpr TypeName kWebTypes[] = {
    {fieldid::kWorkPage, "work"}, {fieldid::kHomePage, "homePage"}, {fieldid::kBlog, "blog"},
    {fieldid::kProfile, "profile"}, {fieldid::kWebPage, "other"},
};
// Serves both directions, so its words have to stay in lower case for FieldByWord.
constexpr TypeName kAddressTypes[] = {
    {fieldid::kWorkAddress, "work"}, {fieldid::kHomeAddress, "home"}, {fieldid::kOtherAddress, "other"},
};

// Read side: the first table word the lower-cased type contains.
constexpr TypeName kWebWords[] = {
    {fieldid::kWorkPage, "work"}, {fieldid::kHomePage, "home"}, {fieldid::kBlog, "blog"},
    {fieldid::kProfile, "profile"}, {fieldid::kWebPage, "other"},
};

// The type word to write for a field. A field outside the table takes its name from the custom
// fields, and the text is empty when the context has none.
template <size_t N>
CString TypeOf(UINT fieldId, const TypeName (&table)[N], const GooglePersonContext& context)
{
    for (const TypeName& entry : table) {
        if (entry.fieldId == fieldId)
            return CString(entry.type);
    }
    return context.customFields ? context.customFields->GetFieldName(fieldId, false) : CString();
}

void WritePrimaryMarker(CWriterJSON& writer)
{
    writer.Name("metadata");
    writer.StartObject();
    writer.Name("primary");
    writer.String("true");
    writer.EndObject();
}

// "value" and "type" entries; the first carries the primary marker when asked for.
template <size_t N>
void WriteTypedEntries(CWriterJSON& writer, const CNamedTextFieldContainer& list, const TypeName (&table)[N],
                       const GooglePersonContext& context, bool markPrimary)
{
    for (int i = 0; i < list.GetSize(); ++i) {
        const CNamedTextField* entry = list.GetAt(i);
        if (!entry)
            continue;
        writer.StartObject();
        if (markPrimary && i == 0)
            WritePrimaryMarker(writer);
        WriteText(writer, "value", entry->GetTextRef());
        WriteText(writer, "type", TypeOf(entry->GetFieldId(), table, context));
        writer.EndObject();
    }
}

// Writes a number that lives in a field of its own and not in the phone list. PhoneTypeOf ignores
// case, so the lower-case types sent here find their MANAGER and ASSISTANT entries again on
// reading.
void WriteExtraPhone(CWriterJSON& writer, const CString& number, const char* type, const char* formattedType)
{
    if (number.IsEmpty())
        return;
    writer.StartObject();
    WriteText(writer, "value", number);
    WriteText(writer, "type", CString(type));
    WriteText(writer, "formattedType", CString(formattedType));
    writer.EndObject();
}

// AIM and MSN are missing from the table because they are kept as custom columns, so their word is
// the column's name, sent in lower case. Other custom names go out as they are.
CString MessengerProtocolOf(UINT fieldId, const GooglePersonContext& context)
{
    CString protocol = TypeOf(fieldId, kMessengerTypes, context);
    if (protocol.CompareNoCase(u"AIM") == 0 || protocol.CompareNoCase(u"MSN") == 0)
        protocol.MakeLower();
    return protocol;
}

void WriteAddresses(CWriterJSON& writer, const CPostalAddressContainer& addresses, const GooglePersonContext& context)
{
    writer.Name("addresses");
    writer.StartArray();
    for (int i = 0; i < addresses.GetSize(); ++i) {
        const CPostalAddress* address = addresses.GetAt(i);
        if (!address)
            continue;
        writer.StartObject();
        WriteText(writer, "type", TypeOf(address->m_fieldId, kAddressTypes, context));
        WriteText(writer, "formattedValue", address->m_fullText);
        // The members are references into the address, which outlives this table, so no text is
        // copied.
        const struct {
            const char* name;
            const CString& text;
        } parts[] = {{"streetAddress", address->m_street}, {"city", address->m_city}, {"region", address->m_state},
                     {"postalCode", address->m_postalCode}, {"country", address->m_country}};
        // An empty part is left out of the object, while type and formattedValue are passed on
        // whatever they hold.
        for (const auto& part : parts) {
            if (!part.text.IsEmpty())
                WriteText(writer, part.name, part.text);
        }
        writer.EndObject();
    }
    writer.EndArray();
}

// ---- Reading ----

void WarnArray(const char* name, const void* array, int line)
{
    Warn(CString(name) + u": " + CParserJSON::WriteDocument(array), line);
}

// The first non-empty of the texts, cut to a label's length; "Custom" when all are empty.
CString LabelOf(std::initializer_list<CString> candidates)
{
    for (const CString& text : candidates) {
        if (!text.IsEmpty())
            return text.Left(kMaxLabel);
    }
    return CString(u"Custom");
}

// Answers 0 when the context has no custom fields. ReadTypedArray then drops the entry and logs
// the array, so the text is not lost without a trace.
UINT CustomFieldId(const GooglePersonContext& context, int group, const CString& label)
{
    return context.customFields ? context.customFields->GetOrCreateColumnId(group, label, true, true) : 0;
}

void Append(CNamedTextFieldContainer& list, UINT fieldId, const CString& text)
{
    list.Add(new CNamedTextField(fieldId, text));
}

// What one entry of a typed array becomes: appended under fieldId (0: dropped), or already taken into
// a single-valued field of the contact; logArray asks for the whole array in the log.
struct EntryOutcome {
    UINT fieldId = 0;
    // Wins over fieldId: a taken entry is not appended to the list, even with a field set.
    bool taken = false;
    bool logArray = false;
};

// The one reader of the typed arrays: every entry with a non-empty value member is classified by the
// kind and appended to the list; entries without a value, or that nothing takes, log the array.
template <typename Classify>
void ReadTypedArray(const void* person, const char* arrayName, const char* valueName, CNamedTextFieldContainer& list,
                    Classify classify)
{
    const void* array = CParserJSON::GetSubObject(person, arrayName);
    bool logArray = false;
    for (unsigned i = 0; i < CParserJSON::GetArraySize(array); ++i) {
        const void* element = CParserJSON::GetArrayObject(array, i);
        const CString value = CParserJSON::GetStringW(element, valueName);
        // The classifier does not see an entry without a value, so such an entry uses up none of
        // the numbered e-mail fields.
        if (value.IsEmpty()) {
            logArray = true;
            continue;
        }
        const EntryOutcome outcome = classify(element, value);
        // One entry is enough to log the array, and it is logged once, after the loop. An entry
        // that is neither taken nor given a field is about to be dropped, so it always asks for
        // the log.
        logArray = logArray || outcome.logArray || (!outcome.taken && outcome.fieldId == 0);
        if (!outcome.taken && outcome.fieldId != 0)
            Append(list, outcome.fieldId, value);
    }
    if (logArray)
        WarnArray(arrayName, array, __LINE__);
}

void ReadEmails(const void* person, CContactObj& contact, const GooglePersonContext& context)
{
    // The counterpart of the three "other" rows in kEmailTypes. Addresses of that type fill the
    // fields in order of arrival: the first becomes kPrimaryEmail, the third kEmail3, and a fourth
    // goes to a custom column. Writing them in list order therefore brings them back in the same
    // fields.
    const UINT others[] = {fieldid::kPrimaryEmail, fieldid::kEmail2, fieldid::kEmail3};
    int otherCount = 0;
    ReadTypedArray(person, "emailAddresses", "value", contact.GetEmails(), [&](const void* element, const CString&) {
        EntryOutcome outcome;
        const CString type = CParserJSON::GetStringW(element, "type");
        if (type.CompareNoCase(u"other") == 0 && otherCount < 3) {
            outcome.fieldId = others[otherCount++];
        } else if (type.CompareNoCase(u"home") == 0) {
            outcome.fieldId = fieldid::kPersonalEmail;
        } else if (type.CompareNoCase(u"work") == 0) {
            outcome.fieldId = fieldid::kWorkEmail;
        } else {
            // A fourth "other" address also ends up here, but its type is a known one and needs no
            // warning.
            if (type.CompareNoCase(u"other") != 0) {
                Warn(u"An e-mail address of type " + type, __LINE__);
                outcome.logArray = true;
            }
            // The address's own display name is preferred as the label, then Google's formatted
            // type, then the raw type.
            outcome.fieldId = CustomFieldId(context, personjson::kEmailGroup,
                                            LabelOf({CParserJSON::GetStringW(element, "displayName"),
                                                     CParserJSON::GetStringW(element, "formattedType"), type}));
        }
        return outcome;
    });
}

// Field stands for a built-in field. Custom and CustomQuiet both lead to a custom column, the
// first with a warning. Manager and Assistant go to single fields outside the phone list.
enum class PhoneKind { Field, Custom, CustomQuiet, Manager, Assistant };

struct PhoneType {
    const char16_t* type;
    PhoneKind kind;
    UINT fieldId;
};

// The comparison ignores case but not the underscore, so "workFax" and "WORK_FAX" need an entry
// each, while COMPANY_MAIN also matches the "company_main" that is written. The entries with field
// 0 get their place in the switch of ReadPhones.
constexpr PhoneType kPhoneReadTypes[] = {
    {u"home", PhoneKind::Field, fieldid::kHomePhone},
    {u"work", PhoneKind::Field, fieldid::kWorkPhone},
    {u"mobile", PhoneKind::Field, fieldid::kMobilePhone},
    {u"homeFax", PhoneKind::Field, fieldid::kHomeFax},
    {u"workFax", PhoneKind::Field, fieldid::kWorkFax},
    {u"otherFax", PhoneKind::Field, fieldid::kOtherFax},
    {u"pager", PhoneKind::Field, fieldid::kPager},
    {u"workMobile", PhoneKind::Field, fieldid::kWorkPhone2},
    {u"main", PhoneKind::Field, fieldid::kPrimaryPhone},
    {u"googleVoice", PhoneKind::CustomQuiet, 0},
    {u"other", PhoneKind::Field, fieldid::kOtherPhone},
    {u"WORK_FAX", PhoneKind::Field, fieldid::kWorkFax},
    {u"HOME_FAX", PhoneKind::Field, fieldid::kHomeFax},
    {u"OTHER_FAX", PhoneKind::Field, fieldid::kOtherFax},
    {u"COMPANY_MAIN", PhoneKind::Field, fieldid::kCompanyPhone},
    {u"CAR", PhoneKind::Field, fieldid::kCar},
    {u"CALLBACK", PhoneKind::Field, fieldid::kCallback},
    {u"RADIO", PhoneKind::Field, fieldid::kRadio},
    {u"ASSISTANT", PhoneKind::Assistant, 0},
    {u"MANAGER", PhoneKind::Manager, 0},
};

PhoneType PhoneTypeOf(const CString& type)
{
    for (const PhoneType& entry : kPhoneReadTypes) {
        if (type.CompareNoCase(entry.type) == 0)
            return entry;
    }
    // Unlisted types come here, and so does a missing one, since no entry has an empty word.
    return PhoneType{u"", PhoneKind::Custom, 0};
}

// Stores a manager's or assistant's number in its field while that is empty; false when it is taken.
bool StoreSinglePhone(CContactObj& contact, int slot, const CString& number)
{
    if (!contact.GetFieldText(slot).IsEmpty())
        return false;
    contact.SetFieldText(slot, number);
    return true;
}

void ReadPhones(const void* person, CContactObj& contact, const GooglePersonContext& context)
{
    ReadTypedArray(person, "phoneNumbers", "value", contact.GetPhones(), [&](const void* element, const CString& value) {
        EntryOutcome outcome;
        const CString type = CParserJSON::GetStringW(element, "type");
        const PhoneType phone = PhoneTypeOf(type);
        outcome.fieldId = phone.fieldId;
        switch (phone.kind) {
        case PhoneKind::Manager:
        case PhoneKind::Assistant:
            // Set even if the field was already filled: a second manager's number is not appended
            // to the phone list and appears only in the logged array.
            outcome.taken = true;
            outcome.logArray = !StoreSinglePhone(
                contact, phone.kind == PhoneKind::Manager ? contactslot::kManagerPhone : contactslot::kAssistantPhone,
                value);
            break;
        case PhoneKind::Custom:
            Warn(u"A phone number of type " + type, __LINE__);
            outcome.logArray = true;
            // Custom differs from CustomQuiet only by the warning; both need the column chosen
            // below.
            [[fallthrough]];
        case PhoneKind::CustomQuiet:
            outcome.fieldId = CustomFieldId(context, personjson::kPhoneGroup,
                                            LabelOf({CParserJSON::GetStringW(element, "formattedType"), type}));
            break;
        case PhoneKind::Field:
            break;
        }
        return outcome;
    });
}

void ReadMessengers(const void* person, CContactObj& contact, const GooglePersonContext& context)
{
    // Each entry has either a field or a label. NetMeeting, AIM and MSN have no built-in field,
    // and their label sends them to a custom column without a warning.
    const struct {
        const char16_t* protocol;
        UINT fieldId;
        const char16_t* label;
    } known[] = {
        {u"googleTalk", fieldid::kGoogleTalk, nullptr}, {u"GOOGLE_TALK", fieldid::kGoogleTalk, nullptr},
        {u"JABBER", fieldid::kJabber, nullptr},          {u"QQ", fieldid::kQq, nullptr},
        {u"SKYPE", fieldid::kSkype, nullptr},            {u"YAHOO", fieldid::kYahoo, nullptr},
        {u"ICQ", fieldid::kIcq, nullptr},                {u"netMeeting", 0, u"NetMeeting"},
        {u"AIM", 0, u"AIM"},                             {u"MSN", 0, u"MSN"},
    };
    ReadTypedArray(person, "imClients", "username", contact.GetMessengers(), [&](const void* element, const CString&) {
        EntryOutcome outcome;
        const CString protocol = CParserJSON::GetStringW(element, "protocol");
        CString label;
        bool matched = false;
        for (const auto& entry : known) {
            if (protocol.CompareNoCase(entry.protocol) == 0) {
                outcome.fieldId = entry.fieldId;
                label = entry.label ? CString(entry.label) : CString();
                matched = true;
                break;
            }
        }
        if (!matched) {
            Warn(u"A messenger address of protocol " + protocol, __LINE__);
            outcome.logArray = true;
            label = LabelOf({CParserJSON::GetStringW(element, "formattedType"), protocol});
        }
        // The label is set for the entries without a field and for unknown protocols, where
        // LabelOf falls back on "Custom" and so is not empty. For SKYPE it is empty and the
        // built-in field stays.
        if (!label.IsEmpty())
            outcome.fieldId = CustomFieldId(context, personjson::kMessengerGroup, label);
        return outcome;
    });
}

// The field of the first table word the lower-cased type contains; 0 when none.
template <size_t N>
UINT FieldByWord(const CString& type, const TypeName (&table)[N])
{
    CString lower = type;
    lower.MakeLower();
    for (const TypeName& entry : table) {
        // Part of the type is enough: "homePage" becomes "homepage", contains "home" and gives
        // kHomePage. When several words fit, the earlier entry wins.
        if (lower.Find(CString(entry.type)) >= 0)
            return entry.fieldId;
    }
    return 0;
}

void ReadWebAddresses(const void* person, CContactObj& contact, const GooglePersonContext& context)
{
    ReadTypedArray(person, "urls", "value", contact.GetWebAddresses(), [&](const void* element, const CString&) {
        EntryOutcome outcome;
        const CString type = CParserJSON::GetStringW(element, "type");
        outcome.fieldId = FieldByWord(type, kWebWords);
        if (outcome.fieldId == 0) {
            Warn(u"A web address of type " + type, __LINE__);
            outcome.logArray = true;
            outcome.fieldId = CustomFieldId(context, personjson::kWebGroup,
                                            LabelOf({CParserJSON::GetStringW(element, "formattedType"), type}));
        }
        return outcome;
    });
}

CString LinesAsBlanks(CString text)
{
    // Used for the address parts that hold a single line; the street keeps its line breaks.
    text.Replace(u'\n', u' ');
    return text;
}

} // namespace

// Adds members to an object the caller has already opened. An empty list writes no member at all,
// not an empty array.
void WriteContactLists(CWriterJSON& writer, const CContactObj& contact, const GooglePersonContext& context)
{
    if (contact.GetEmails().GetSize() > 0) {
        writer.Name("emailAddresses");
        writer.StartArray();
        WriteTypedEntries(writer, contact.GetEmails(), kEmailTypes, context, true);
        writer.EndArray();
    }
    const CString manager = contact.GetFieldText(contactslot::kManagerPhone);
    const CString assistant = contact.GetFieldText(contactslot::kAssistantPhone);
    // The two single numbers count as well: a contact whose only number is its manager's still
    // needs the array. The test matches the one in WriteExtraPhone.
    if (contact.GetPhones().GetSize() > 0 || !manager.IsEmpty() || !assistant.IsEmpty()) {
        writer.Name("phoneNumbers");
        writer.StartArray();
        // The list goes first and alone can carry the primary marker; the manager's and
        // assistant's numbers follow without one.
        WriteTypedEntries(writer, contact.GetPhones(), kPhoneTypes, context, true);
        WriteExtraPhone(writer, manager, "manager", "Manager");
        WriteExtraPhone(writer, assistant, "assistant", "Assistant");
        writer.EndArray();
    }
    if (contact.GetMessengers().GetSize() > 0) {
        writer.Name("imClients");
        writer.StartArray();
        // Messenger entries use "username" and "protocol" instead of "value" and "type", so
        // WriteTypedEntries does not fit them.
        for (int i = 0; i < contact.GetMessengers().GetSize(); ++i) {
            const CNamedTextField* entry = contact.GetMessengers().GetAt(i);
            if (!entry)
                continue;
            writer.StartObject();
            WriteText(writer, "username", entry->GetTextRef());
            WriteText(writer, "protocol", MessengerProtocolOf(entry->GetFieldId(), context));
            writer.EndObject();
        }
        writer.EndArray();
    }
    if (contact.GetWebAddresses().GetSize() > 0) {
        writer.Name("urls");
        writer.StartArray();
        WriteTypedEntries(writer, contact.GetWebAddresses(), kWebTypes, context, false);
        writer.EndArray();
    }
    if (contact.GetPostalAddresses().GetSize() > 0)
        WriteAddresses(writer, contact.GetPostalAddresses(), context);
}

// Appends to what the contact holds and clears nothing: entries already present stay beside the
// new ones, and a manager's or assistant's number already set is kept. Postal addresses are read
// separately by ReadContactAddresses.
void ReadContactLists(const void* person, CContactObj& contact, const GooglePersonContext& context)
{
    ReadEmails(person, contact, context);
    ReadPhones(person, contact, context);
    ReadMessengers(person, contact, context);
    ReadWebAddresses(person, contact, context);
}

// An address has parts instead of one value member, so ReadTypedArray cannot read it. The rules
// for types are the same: a known word, else a custom column with a warning.
void ReadContactAddresses(const void* person, CContactObj& contact, const GooglePersonContext& context)
{
    const void* array = CParserJSON::GetSubObject(person, "addresses");
    bool logArray = false;
    for (unsigned i = 0; i < CParserJSON::GetArraySize(array); ++i) {
        const void* element = CParserJSON::GetArrayObject(array, i);
        const CString type = CParserJSON::GetStringW(element, "type");
        UINT kind = FieldByWord(type, kAddressTypes);
        if (kind == 0) {
            Warn(u"A postal address of type " + type, __LINE__);
            logArray = true;
            kind = CustomFieldId(context, personjson::kAddressGroup,
                                 LabelOf({CParserJSON::GetStringW(element, "formattedType"), type}));
            // Without a column the address has no field to be stored under, so it is left out and
            // remains only in the logged array.
            if (kind == 0)
                continue;
        }
        auto* address = new CPostalAddress(kind);
        address->m_street = CParserJSON::GetStringW(element, "streetAddress");
        // The street may run over several lines, which the contact separates with carriage
        // returns; the other parts are made single lines.
        address->m_street.Replace(u'\n', u'\r');
        address->m_city = LinesAsBlanks(CParserJSON::GetStringW(element, "city"));
        address->m_state = LinesAsBlanks(CParserJSON::GetStringW(element, "region"));
        address->m_postalCode = LinesAsBlanks(CParserJSON::GetStringW(element, "postalCode"));
        address->m_country = LinesAsBlanks(CParserJSON::GetStringW(element, "country"));
        // Composed from the parts after their line breaks are converted, so the full text agrees
        // with the fields. Google's own formattedValue is not read.
        address->m_fullText = CAddressParser::FormatAddress(address->m_street, address->m_city, address->m_state,
                                                            address->m_postalCode, address->m_country);
        contact.GetPostalAddresses().Add(address);
    }
    if (logArray)
        WarnArray("addresses", array, __LINE__);
}

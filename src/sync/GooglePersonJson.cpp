/*
 * Converts a contact into the JSON of a Google person and back, and builds the body for a new
 * contact group. On the way out PersonToJson hands one CWriterJSON through WritePerson to the
 * Write helpers, and each adds whole members to the object that WritePerson holds open. On the way
 * in JsonToPerson stores the id and the etag, lets ReadMetadata settle deletion and change time,
 * and only then runs the Read helpers over the parsed tree. The code keeps no state of its own:
 * results pass through the record, its contact and the writer. Values that a reader logs and
 * passes over do not make the conversion fail.
 */
#include "sync/GooglePersonJson.h"

#include "core/crypto/Crc32.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CNameParser.h"
#include "core/text/CParserJSON.h"
#include "core/text/CWriterJSON.h"
#include "core/text/StringConversions.h"
#include "items/CContactObj.h"
#include "items/ItemFlags.h"
#include "online/HttpDates.h"
#include "richtext/RichTextConversion.h"
#include "sync/GoogleContactLists.h"
#include "sync/GoogleContactMemberships.h"
#include "sync/GoogleEventText.h"
#include "sync/GooglePersonLog.h"

#include <string>

namespace {

// Longest item name in characters. ReadNames cuts the built full name to this length, while the
// separate name parts are stored uncut.
constexpr int kMaxItemName = 255;

using personjson::Fail;
using personjson::Info;
using personjson::Warn;
using personjson::WriteText;

// Logs the member together with its complete JSON, so that the log still shows values the contact
// did not take. The line is the caller's, which tells the different warnings about one member
// apart.
void WarnMember(const char* name, const void* value, int line)
{
    Warn(CString(name) + u": " + CParserJSON::WriteDocument(value), line);
}

// ---- Writing ----

void WriteTextIfAny(CWriterJSON& writer, const char* name, const CString& text)
{
    // An empty text leaves the member out altogether instead of sending an empty string.
    if (!text.IsEmpty())
        WriteText(writer, name, text);
}

// name: [{ "type": type (when given), "value": text }] for a non-empty text.
void WriteSingleValue(CWriterJSON& writer, const char* name, const CString& text, const char* type = nullptr)
{
    // Returning before the name is written keeps an empty array out of the person. With a text,
    // "nicknames", "Al" and type "DEFAULT" become "nicknames": [{"type": "DEFAULT", "value":
    // "Al"}].
    if (text.IsEmpty())
        return;
    writer.Name(name);
    writer.StartArray();
    writer.StartObject();
    if (type)
        WriteText(writer, "type", CString(type));
    WriteText(writer, "value", text);
    writer.EndObject();
    writer.EndArray();
}

// True only when the slot is filled and its date is valid. The date may have been overwritten even
// when the result is false, so callers use it only after true.
bool DateOfSlot(const CContactObj& contact, int slot, COleDateTime& date)
{
    const CBaseField* field = contact.GetField(slot);
    if (!field || field->IsEmpty())
        return false;
    date = field->GetDateTime();
    return date.GetStatus() == COleDateTime::valid;
}

// Adds "date" to the object the caller has open. Only year, month and day go out, and a time of
// day in the value is dropped.
void WriteDate(CWriterJSON& writer, const COleDateTime& date)
{
    writer.Name("date");
    writer.StartObject();
    writer.Name("year");
    writer.Int(date.GetYear());
    writer.Name("month");
    writer.Int(date.GetMonth());
    writer.Name("day");
    writer.Int(date.GetDay());
    writer.EndObject();
}

// The full name decides whether there is anything to send. Once it is not empty, each part that is
// empty is still left out on its own.
void WriteNames(CWriterJSON& writer, const CContactObj& contact)
{
    if (contact.BuildFullName().IsEmpty())
        return;
    writer.Name("names");
    writer.StartArray();
    writer.StartObject();
    WriteTextIfAny(writer, "givenName", contact.GetFieldText(contactslot::kFirstName));
    WriteTextIfAny(writer, "middleName", contact.GetFieldText(contactslot::kMiddleName));
    WriteTextIfAny(writer, "familyName", contact.GetFieldText(contactslot::kLastName));
    WriteTextIfAny(writer, "honorificPrefix", contact.GetFieldText(contactslot::kPrefix));
    WriteTextIfAny(writer, "honorificSuffix", contact.GetFieldText(contactslot::kSuffix));
    writer.EndObject();
    writer.EndArray();
}

// Both blocks share one date variable, which is fine because each uses it only after its own
// DateOfSlot call has filled it. Google keeps the anniversary as a typed entry of "events", so it
// needs the type that ReadAnniversaries looks for.
void WriteDates(CWriterJSON& writer, const CContactObj& contact)
{
    COleDateTime date;
    if (DateOfSlot(contact, contactslot::kBirthday, date)) {
        writer.Name("birthdays");
        writer.StartArray();
        writer.StartObject();
        WriteDate(writer, date);
        writer.EndObject();
        writer.EndArray();
    }
    if (DateOfSlot(contact, contactslot::kAnniversary, date)) {
        writer.Name("events");
        writer.StartArray();
        writer.StartObject();
        WriteText(writer, "type", CString(u"anniversary"));
        WriteDate(writer, date);
        writer.EndObject();
        writer.EndArray();
    }
}

// All four texts are fetched before anything is written, because the array may be opened only when
// at least one of them is filled.
void WriteOrganization(CWriterJSON& writer, const CContactObj& contact)
{
    const CString company = contact.GetFieldText(contactslot::kCompany);
    const CString department = contact.GetFieldText(contactslot::kDepartment);
    const CString office = contact.GetFieldText(contactslot::kOffice);
    const CString title = contact.GetFieldText(contactslot::kJobTitle);
    if (company.IsEmpty() && department.IsEmpty() && office.IsEmpty() && title.IsEmpty())
        return;
    writer.Name("organizations");
    writer.StartArray();
    writer.StartObject();
    WriteText(writer, "type", CString(u"other"));
    WriteTextIfAny(writer, "name", company);
    WriteTextIfAny(writer, "department", department);
    WriteTextIfAny(writer, "location", office);
    WriteTextIfAny(writer, "title", title);
    writer.EndObject();
    writer.EndArray();
}

// Opens the "relations" array at the first person that is not empty and records that in opened.
// The caller must pass the same flag to each call and close the array itself when the flag is set.
void WriteRelation(CWriterJSON& writer, bool& opened, const CString& person, const char* type)
{
    if (person.IsEmpty())
        return;
    if (!opened) {
        writer.Name("relations");
        writer.StartArray();
        opened = true;
    }
    writer.StartObject();
    WriteText(writer, "person", person);
    WriteText(writer, "type", CString(type));
    writer.EndObject();
}

// Sends spouse, children, manager and assistant as entries of one array, which exists only if one
// of them has a name.
void WriteRelations(CWriterJSON& writer, const CContactObj& contact)
{
    bool opened = false;
    WriteRelation(writer, opened, contact.GetFieldText(contactslot::kSpouse), "spouse");
    const CString children = contact.GetFieldText(contactslot::kChildren);
    int start = 0;
    // The children stand in one text, separated by carriage returns. "Ann\rBob" has length 7: the
    // first pass takes 0 to 3, the second starts at 4, finds no separator and takes the rest up to
    // 7, and start 8 ends the loop. An empty text gives one pass with an empty child, which
    // WriteRelation skips.
    while (start <= children.GetLength()) {
        int end = children.Find(u'\r', start);
        if (end < 0)
            end = children.GetLength();
        CString child = children.Mid(start, end - start);
        child.Trim();
        WriteRelation(writer, opened, child, "child");
        start = end + 1;
    }
    WriteRelation(writer, opened, contact.GetFieldText(contactslot::kManagerName), "manager");
    WriteRelation(writer, opened, contact.GetFieldText(contactslot::kAssistantName), "assistant");
    // Without this test a contact with no relations would close an array that was never opened.
    if (opened)
        writer.EndArray();
}

// Sends the notes as one plain text biography. The checksum is only reset here when nothing is
// sent; for notes that are sent it keeps its value.
void WriteBiography(CWriterJSON& writer, const CContactObj& contact, CSyncObj& record)
{
    if (contact.GetNotesRtf().IsEmpty()) {
        record.notesChecksum = 0;
        return;
    }
    CStringA plain;
    if (!RtfToPlainText(contact.GetNotesRtf().GetString(), plain, true)) {
        // The failure is logged but not returned, so the rest of the person still goes out.
        // Nothing has been written for "biographies" at this point, which keeps the JSON well
        // formed.
        Fail(personjson::kNotesNotConverted, u"The contact's notes cannot be sent", __LINE__);
        record.notesChecksum = 0;
        return;
    }
    // Line ends are turned from carriage returns into line feeds before sending. This is a
    // character for character swap, so the length does not change.
    plain.Replace('\r', '\n');
    writer.Name("biographies");
    writer.StartArray();
    writer.StartObject();
    writer.Name("value");
    writer.String(plain.GetString(), unsigned(plain.GetLength()));
    WriteText(writer, "contentType", CString(u"TEXT_PLAIN"));
    writer.EndObject();
    writer.EndArray();
}

// Writes the members into one object, in a fixed order. The contact and the record are not const
// because the notes and membership steps can change them.
void WritePerson(CWriterJSON& writer, CContactObj& contact, CSyncObj& record, const GooglePersonContext& context)
{
    writer.StartObject();
    // Only a record that already has an id is known to Google, so only then is there an etag to
    // send along.
    if (!record.IsIdEmpty())
        WriteText(writer, "etag", record.etag);
    WriteNames(writer, contact);
    WriteSingleValue(writer, "fileAses", contact.GetFieldText(contactslot::kFileAs));
    WriteSingleValue(writer, "nicknames", contact.GetFieldText(contactslot::kNickname), "DEFAULT");
    WriteDates(writer, contact);
    const int gender = contact.GetGender();
    // Any other gender value writes no "genders" member at all.
    if (gender == contactgender::kFemale || gender == contactgender::kMale)
        WriteSingleValue(writer, "genders", CString(gender == contactgender::kFemale ? u"female" : u"male"));
    WriteSingleValue(writer, "occupations", contact.GetFieldText(contactslot::kProfession));
    WriteOrganization(writer, contact);
    // All hobbies go out as a single interest, even when ReadInterests joined them from several.
    WriteSingleValue(writer, "interests", contact.GetFieldText(contactslot::kHobbies));
    WriteRelations(writer, contact);
    WriteBiography(writer, contact, record);
    WriteContactLists(writer, contact, context);
    // Privacy travels as an Outlook sensitivity keyword, which ReadKeywordsAndClientData turns
    // back into private access. Any other access value is not sent.
    if (contact.GetAccess() == itemaccess::kPrivate) {
        writer.Name("miscKeywords");
        writer.StartArray();
        writer.StartObject();
        WriteText(writer, "type", CString(u"OUTLOOK_SENSITIVITY"));
        WriteText(writer, "value", CString(u"PRIVATE"));
        writer.EndObject();
        writer.EndArray();
    }
    // The lock travels as client data with key "LOCKED" and value "1", the pair
    // ReadKeywordsAndClientData looks for. An unlocked contact is shown by the absence of the
    // entry, not by a "0".
    if (contact.HasStateFlags(itemstate::kLocked)) {
        writer.Name("clientData");
        writer.StartArray();
        writer.StartObject();
        WriteText(writer, "key", CString(u"LOCKED"));
        WriteText(writer, "value", CString(u"1"));
        writer.EndObject();
        writer.EndArray();
    }
    WriteMemberships(writer, contact, record, context);
    writer.EndObject();
}

// ---- Reading ----

// The primary (or first) element of a single-valued member; a member of several is logged.
const void* SingleEntry(const void* person, const char* name)
{
    const void* array = CParserJSON::GetSubObject(person, name);
    unsigned count = 0;
    int found = 0;
    // Found is not needed here: the caller gets the chosen element whether it was marked primary
    // or is just the first.
    const void* entry = FindPrimaryEntry(array, count, found);
    if (count > 1)
        WarnMember(name, array, __LINE__);
    return entry;
}

// A complete, existing calendar date of a "date" object; false otherwise.
bool ReadDate(const void* date, COleDateTime& result)
{
    // The default of -1 makes a missing part fail the test below in the same way as a zero. A
    // birthday without a year is therefore refused as incomplete.
    const int year = CParserJSON::GetInt(date, "year", -1);
    const int month = CParserJSON::GetInt(date, "month", -1);
    const int day = CParserJSON::GetInt(date, "day", -1);
    if (year < 1 || month < 1 || day < 1)
        return false;
    const COleDateTime value(year, month, day, 0, 0, 0);
    // Comparing the parts with what was asked for refuses a day that does not exist, such as 30
    // February, even if the date type moved it to a neighbouring day instead of reporting it
    // invalid. The result is assigned only after this, so it stays untouched on false.
    if (value.GetStatus() != COleDateTime::valid || value.GetYear() != year || value.GetMonth() != month ||
        value.GetDay() != day)
        return false;
    result = value;
    return true;
}

// Reads deletion first and the change time second. For a deleted person it returns 0 with deleted
// set, and the caller must then stop, since nothing else of the person is to be read.
HRESULT ReadMetadata(CSyncObj& record, CContactObj& contact, const void* person, bool& deleted)
{
    const void* metadata = CParserJSON::GetSubObject(person, "metadata");
    deleted = CParserJSON::GetBool(metadata, "deleted", 0) != 0;
    if (deleted) {
        contact.SetStateFlags(itemstate::kDeleted);
        record.remoteState = syncstate::kDeleted;
        return 0;
    }
    const void* sources = CParserJSON::GetSubObject(metadata, "sources");
    // More than two sources are only worth a warning; the search below still goes through them.
    if (CParserJSON::GetArraySize(sources) > 2)
        WarnMember("sources", sources, __LINE__);
    for (unsigned i = 0; i < CParserJSON::GetArraySize(sources); ++i) {
        const void* source = CParserJSON::GetArrayObject(sources, i);
        // Sources of other types, such as a profile, are passed over. If none is of type
        // "CONTACT", the times stay as they were and the result is still 0.
        if (CParserJSON::GetStringW(source, "type") != u"CONTACT")
            continue;
        const CString updated = CParserJSON::GetStringW(source, "updateTime");
        FILETIME time{0, 0};
        // A contact source whose time is missing or cannot be parsed fails the whole person,
        // because the record's remote change time is taken from here.
        if (updated.IsEmpty() || !ParseUtcTimestampToFileTime(updated, time))
            return Fail(QRVN_E_REPLY_VALUE_MISSING, u"An unreadable update time: " + updated, __LINE__);
        // A FILETIME of zero in both halves means no creation time is set. The update time then
        // stands in for it, while an existing creation time is kept.
        if (contact.GetCreated().dwLowDateTime == 0 && contact.GetCreated().dwHighDateTime == 0)
            contact.SetCreated(time);
        contact.SetModified(time);
        record.remoteChangeTime = time;
        // Only the first contact source counts.
        break;
    }
    return 0;
}

// Takes the first plain text biography as the contact's notes and leaves the checksum that belongs
// to them in the record.
void ReadBiography(CSyncObj& record, CContactObj& contact, const void* person)
{
    const void* array = CParserJSON::GetSubObject(person, "biographies");
    if (CParserJSON::GetArraySize(array) == 0) {
        record.notesChecksum = 0;
        return;
    }
    bool taken = false;
    CString text;
    for (unsigned i = 0; i < CParserJSON::GetArraySize(array); ++i) {
        const void* element = CParserJSON::GetArrayObject(array, i);
        const CString type = CParserJSON::GetStringW(element, "contentType");
        // The first plain text entry is the one taken, even if its value is empty. A later plain
        // text entry and any other content type end up in the log.
        if (type == u"TEXT_PLAIN" && !taken) {
            text = CParserJSON::GetStringW(element, "value");
            taken = true;
        } else {
            Warn(u"A biography of type " + type + u" is not taken: " + CParserJSON::WriteDocument(element), __LINE__);
        }
    }
    if (!taken || text.IsEmpty())
        return;
    text = NormaliseDescription(text);
    CStringA rtf;
    if (PlainTextToRtf(text, rtf))
        contact.SetNotesRtf(rtf);
    // The checksum is taken over the UTF-8 text, not the RTF, so the formatting around the text
    // does not influence it.
    std::string bytes = WideToUtf8Std(text);
    const size_t first = bytes.find_first_not_of(" \t\r");
    // Spaces, tabs and carriage returns at both ends are left out of the checksum, though they
    // stay in the notes. For " Hi \r" first is 1 and the last kept character is at 2, so 2 - 1 + 1
    // = 2 bytes, "Hi", are counted. A text of blanks only must be caught first, because substr
    // throws when it starts at npos.
    bytes = first == std::string::npos ? std::string() : bytes.substr(first, bytes.find_last_not_of(" \t\r") - first + 1);
    record.notesChecksum = int(CalcCrc32(bytes.data(), bytes.size(), false));
}

// An empty text leaves whatever the slot already holds instead of clearing it.
void StoreIfAny(CContactObj& contact, int slot, const CString& text)
{
    if (!text.IsEmpty())
        contact.SetFieldText(slot, text);
}

// Fills the name from its parts and falls back on parsing the whole name only if the contact still
// has no full name afterwards.
void ReadNames(CContactObj& contact, const void* person)
{
    const void* name = SingleEntry(person, "names");
    if (!name)
        return;
    StoreIfAny(contact, contactslot::kFirstName, CParserJSON::GetStringW(name, "givenName"));
    StoreIfAny(contact, contactslot::kMiddleName, CParserJSON::GetStringW(name, "middleName"));
    StoreIfAny(contact, contactslot::kLastName, CParserJSON::GetStringW(name, "familyName"));
    StoreIfAny(contact, contactslot::kPrefix, CParserJSON::GetStringW(name, "honorificPrefix"));
    StoreIfAny(contact, contactslot::kSuffix, CParserJSON::GetStringW(name, "honorificSuffix"));
    contact.SetName(contact.BuildFullName().Left(kMaxItemName));
    if (!contact.BuildFullName().IsEmpty())
        return;
    // The name as entered is preferred, and the display name serves only when that is missing.
    CString whole = CParserJSON::GetStringW(name, "unstructuredName");
    if (whole.IsEmpty())
        whole = CParserJSON::GetStringW(name, "displayName");
    if (whole.IsEmpty())
        return;
    Warn(u"A name without its parts: " + whole, __LINE__);
    CNameParser parser(whole);
    parser.Parse();
    // The parts can be set without a test for empty texts, because this point is reached only when
    // the full name is empty.
    contact.SetFieldText(contactslot::kPrefix, parser.GetTitle());
    contact.SetFieldText(contactslot::kFirstName, parser.GetFirstName());
    contact.SetFieldText(contactslot::kMiddleName, parser.GetMiddleName());
    contact.SetFieldText(contactslot::kLastName, parser.GetLastName());
    contact.SetFieldText(contactslot::kSuffix, parser.GetSuffix());
    contact.SetName(contact.BuildFullName().Left(kMaxItemName));
}

// Takes the first nickname that has no type or one of the two accepted types. The others are
// logged, including usable ones that come after it.
void ReadNicknames(CContactObj& contact, const void* person)
{
    const void* array = CParserJSON::GetSubObject(person, "nicknames");
    bool taken = false;
    for (unsigned i = 0; i < CParserJSON::GetArraySize(array); ++i) {
        const void* element = CParserJSON::GetArrayObject(array, i);
        const CString type = CParserJSON::GetStringW(element, "type");
        const bool usable = type.IsEmpty() || type == u"DEFAULT" || type == u"ALTERNATE_NAME";
        if (!usable || taken) {
            Warn(u"A nickname is not taken: " + CParserJSON::WriteDocument(element), __LINE__);
            continue;
        }
        // Set before the value is looked at, so a usable entry with an empty value also uses up
        // the single place.
        taken = true;
        StoreIfAny(contact, contactslot::kNickname, CParserJSON::GetStringW(element, "value"));
    }
}

void ReadBirthday(CContactObj& contact, const void* person)
{
    const void* birthday = SingleEntry(person, "birthdays");
    if (!birthday)
        return;
    const void* date = CParserJSON::GetSubObject(birthday, "date");
    if (date) {
        COleDateTime value;
        // A date that is incomplete or impossible leaves the contact's birthday as it is, and the
        // whole member goes to the log.
        if (ReadDate(date, value))
            contact.SetFieldDateTime(contactslot::kBirthday, value);
        else
            WarnMember("birthdays", CParserJSON::GetSubObject(person, "birthdays"), __LINE__);
    } else if (!CParserJSON::GetStringW(birthday, "text").IsEmpty()) {
        // A birthday given only as free text is not interpreted, just logged.
        WarnMember("birthdays", CParserJSON::GetSubObject(person, "birthdays"), __LINE__);
    }
}

// Unlike most of the readers this one sets its field in every case: a value that is neither
// "female" nor "male", in any letter case, stores 0 and replaces an earlier gender.
void ReadGender(CContactObj& contact, const void* person)
{
    const void* gender = SingleEntry(person, "genders");
    CString value = CParserJSON::GetStringW(gender, "value");
    value.MakeLower();
    contact.SetFieldInteger(contactslot::kGender,
                            value == u"female" ? contactgender::kFemale : value == u"male" ? contactgender::kMale : 0);
}

// Each anniversary with a complete date is stored, so with several of them the last one stays.
// Other events and unreadable dates are logged one by one.
void ReadAnniversaries(CContactObj& contact, const void* person)
{
    const void* array = CParserJSON::GetSubObject(person, "events");
    for (unsigned i = 0; i < CParserJSON::GetArraySize(array); ++i) {
        const void* element = CParserJSON::GetArrayObject(array, i);
        COleDateTime value;
        if (CParserJSON::GetStringW(element, "type") == u"anniversary" &&
            ReadDate(CParserJSON::GetSubObject(element, "date"), value))
            contact.SetFieldDateTime(contactslot::kAnniversary, value);
        else
            Warn(u"An event is not taken: " + CParserJSON::WriteDocument(element), __LINE__);
    }
}

// Reads the profession and then one organization, the primary or first one.
void ReadOrganization(CContactObj& contact, const void* person)
{
    if (const void* occupation = SingleEntry(person, "occupations"))
        contact.SetFieldText(contactslot::kProfession, CParserJSON::GetStringW(occupation, "value"));
    const void* array = CParserJSON::GetSubObject(person, "organizations");
    unsigned count = 0;
    int found = 0;
    // FindPrimaryEntry is called directly instead of SingleEntry, since the warning below has a
    // second condition and should appear only once.
    const void* organization = FindPrimaryEntry(array, count, found);
    if (!organization)
        return;
    StoreIfAny(contact, contactslot::kCompany, CParserJSON::GetStringW(organization, "name"));
    StoreIfAny(contact, contactslot::kJobTitle, CParserJSON::GetStringW(organization, "title"));
    StoreIfAny(contact, contactslot::kDepartment, CParserJSON::GetStringW(organization, "department"));
    StoreIfAny(contact, contactslot::kOffice, CParserJSON::GetStringW(organization, "location"));
    // A missing "current" counts as current through the default of 1. An organization marked as
    // not current has still been taken over; the warning only records it.
    if (count > 1 || CParserJSON::GetBool(organization, "current", 1) == 0)
        WarnMember("organizations", array, __LINE__);
}

// Spreads the relations over the slots for spouse, manager, assistant and children. Entries
// without a name, and further persons for a slot that is already filled, cause one warning for the
// whole array.
void ReadRelations(CContactObj& contact, const void* person)
{
    const void* array = CParserJSON::GetSubObject(person, "relations");
    bool logArray = false;
    CString children = contact.GetFieldText(contactslot::kChildren);
    for (unsigned i = 0; i < CParserJSON::GetArraySize(array); ++i) {
        const void* element = CParserJSON::GetArrayObject(array, i);
        const CString name = CParserJSON::GetStringW(element, "person");
        if (name.IsEmpty()) {
            logArray = true;
            continue;
        }
        const CString type = CParserJSON::GetStringW(element, "type");
        // Stays -1 for children, which are collected separately, and for types that have no slot.
        int slot = -1;
        // A partner shares the spouse's slot, so WriteRelations later sends that person with the
        // type "spouse".
        if (type.CompareNoCase(u"spouse") == 0 || type.CompareNoCase(u"partner") == 0)
            slot = contactslot::kSpouse;
        else if (type.CompareNoCase(u"manager") == 0)
            slot = contactslot::kManagerName;
        else if (type.CompareNoCase(u"assistant") == 0)
            slot = contactslot::kAssistantName;
        if (type.CompareNoCase(u"child") == 0) {
            // Names are appended with a carriage return between them: "Ann" followed by "Bob"
            // gives "Ann\rBob", the form WriteRelations splits again.
            children += children.IsEmpty() ? name : u"\r" + name;
        } else if (slot >= 0) {
            // The first name wins, and so does one the contact held before the reading began.
            if (contact.GetFieldText(slot).IsEmpty())
                contact.SetFieldText(slot, name);
            else
                logArray = true;
        }
    }
    if (!children.IsEmpty())
        contact.SetFieldText(contactslot::kChildren, children);
    if (logArray)
        WarnMember("relations", array, __LINE__);
}

// Joins the interests with commas behind the hobbies the contact already has, so "chess" and
// "sailing" become "chess,sailing". Empty values are skipped and cause one warning for the whole
// array.
void ReadInterests(CContactObj& contact, const void* person)
{
    const void* array = CParserJSON::GetSubObject(person, "interests");
    bool logArray = false;
    CString hobbies = contact.GetFieldText(contactslot::kHobbies);
    for (unsigned i = 0; i < CParserJSON::GetArraySize(array); ++i) {
        const CString value = CParserJSON::GetStringW(CParserJSON::GetArrayObject(array, i), "value");
        if (value.IsEmpty()) {
            logArray = true;
            continue;
        }
        hobbies += hobbies.IsEmpty() ? value : u"," + value;
    }
    if (!hobbies.IsEmpty())
        contact.SetFieldText(contactslot::kHobbies, hobbies);
    if (logArray)
        WarnMember("interests", array, __LINE__);
}

// Reads back the two marks that WritePerson stores in general purpose members: private access and
// the lock. Entries it does not recognise are logged once for each member.
void ReadKeywordsAndClientData(CContactObj& contact, const void* person)
{
    const void* keywords = CParserJSON::GetSubObject(person, "miscKeywords");
    bool logKeywords = false;
    for (unsigned i = 0; i < CParserJSON::GetArraySize(keywords); ++i) {
        const void* element = CParserJSON::GetArrayObject(keywords, i);
        const CString value = CParserJSON::GetStringW(element, "value");
        if (CParserJSON::GetStringW(element, "type") == u"OUTLOOK_SENSITIVITY" && value.CompareNoCase(u"PRIVATE") == 0)
            contact.SetAccess(itemaccess::kPrivate);
        else if (CParserJSON::GetStringW(element, "type") != u"OUTLOOK_SENSITIVITY" ||
                 value.CompareNoCase(u"PUBLIC") != 0)
            logKeywords = true;
    }
    if (logKeywords)
        WarnMember("miscKeywords", keywords, __LINE__);
    const void* clientData = CParserJSON::GetSubObject(person, "clientData");
    bool logData = false;
    for (unsigned i = 0; i < CParserJSON::GetArraySize(clientData); ++i) {
        const void* element = CParserJSON::GetArrayObject(clientData, i);
        // The key may be in any letter case, but the value must be exactly "1".
        if (CParserJSON::GetStringW(element, "key").CompareNoCase(u"LOCKED") == 0 &&
            CParserJSON::GetStringW(element, "value") == u"1")
            contact.SetStateFlags(itemstate::kLocked);
        else
            logData = true;
    }
    if (logData)
        WarnMember("clientData", clientData, __LINE__);
}

// Stores only the address of the photo in the record; no picture is loaded here.
void ReadPhoto(CSyncObj& record, const void* person)
{
    const void* array = CParserJSON::GetSubObject(person, "photos");
    unsigned count = 0;
    int found = 0;
    const void* photo = FindPrimaryEntry(array, count, found);
    // Up to two photos pass without a warning.
    if (count > 2)
        WarnMember("photos", array, __LINE__);
    const CString url = CParserJSON::GetStringW(photo, "url");
    // A photo marked "default" is Google's placeholder and not a picture of the person, so its
    // address is not stored and the record keeps the one it had.
    if (!url.IsEmpty() && !CParserJSON::GetBool(photo, "default", 0))
        record.photoUrl = url;
}

} // namespace

// The first element marked primary ends the search, even if others are marked too.
const void* FindPrimaryEntry(const void* array, unsigned& count, int& found)
{
    count = CParserJSON::GetArraySize(array);
    found = 0;
    for (unsigned i = 0; i < count; ++i) {
        const void* element = CParserJSON::GetArrayObject(array, i);
        if (CParserJSON::GetBool(CParserJSON::GetSubObject(element, "metadata"), "primary", 0)) {
            found = 1;
            return element;
        }
    }
    // The size test matters for an empty array, which has no element 0 to fall back on.
    return count > 0 ? CParserJSON::GetArrayObject(array, 0) : nullptr;
}

// Exceptions from the writers and helpers end here and become an error code. The text is assigned
// to out only after the person is complete, but changes already made to the record or the contact
// are not undone.
HRESULT PersonToJson(CSyncObj& record, const GooglePersonContext& context, CStringA& out)
{
    try {
        CContactObj* contact = record.item ? record.item->AsContact() : nullptr;
        if (!contact)
            return Fail(personjson::kFailed, u"A contact record without its contact", __LINE__);
        CWriterJSON writer(0);
        WritePerson(writer, *contact, record, context);
        out = writer.GetResultString();
        return 0;
    } catch (...) {
        return Fail(personjson::kFailed, u"The person could not be written", __LINE__);
    }
}

// The order matters: identity first, then metadata, then content. The id is stored before the etag
// is checked, so a person refused for its etag still leaves its id in the record.
HRESULT JsonToPerson(CSyncObj& record, const void* person, const GooglePersonContext& context)
{
    CContactObj* contact = record.item ? record.item->AsContact() : nullptr;
    if (!contact)
        return Fail(QRVN_E_INVALID_DATA, u"A contact record without its contact", __LINE__);
    const CString resourceName = CParserJSON::GetStringW(person, "resourceName");
    if (resourceName.IsEmpty())
        return Fail(QRVN_E_REPLY_VALUE_MISSING, u"A person without \"resourceName\"", __LINE__);
    record.SetIdText(resourceName.GetString());
    Info(u"Person " + resourceName, __LINE__);
    const CString etag = CParserJSON::GetStringW(person, "etag");
    if (etag.IsEmpty())
        return Fail(QRVN_E_REPLY_VALUE_MISSING, u"A person without \"etag\": " + resourceName, __LINE__);
    record.etag = etag;
    bool deleted = false;
    // A deleted person leaves here with 0 as well, and its remaining members are not read.
    if (const HRESULT hr = ReadMetadata(record, *contact, person, deleted); hr != 0 || deleted)
        return hr;
    ReadBiography(record, *contact, person);
    ReadNames(*contact, person);
    // Google's own file-as name is stored first, so that the built one below only fills a gap.
    if (const void* fileAs = SingleEntry(person, "fileAses"))
        StoreIfAny(*contact, contactslot::kFileAs, CParserJSON::GetStringW(fileAs, "value"));
    ReadNicknames(*contact, person);
    ReadBirthday(*contact, person);
    ReadGender(*contact, person);
    ReadAnniversaries(*contact, person);
    ReadOrganization(*contact, person);
    // Must stay behind the names and the organization, so that the file-as name is built from a
    // contact that already holds them.
    if (contact->GetFieldText(contactslot::kFileAs).IsEmpty())
        StoreIfAny(*contact, contactslot::kFileAs, contact->BuildFileAsName(TRUE));
    ReadContactLists(person, *contact, context);
    ReadRelations(*contact, person);
    ReadInterests(*contact, person);
    ReadContactAddresses(person, *contact, context);
    ReadKeywordsAndClientData(*contact, person);
    ReadMemberships(person, *contact, context);
    ReadPhoto(record, person);
    return 0;
}

// The name is checked before any writing starts. As in PersonToJson, out changes only when the
// whole body has been written.
HRESULT ContactGroupToJson(const CString& groupName, CStringA& out)
{
    if (groupName.IsEmpty())
        return Fail(QRVN_E_ITEMS_REFUSED, u"A contact group without a name", __LINE__);
    try {
        CWriterJSON writer(0);
        writer.StartObject();
        writer.Name("contactGroup");
        writer.StartObject();
        WriteText(writer, "name", groupName);
        writer.EndObject();
        writer.EndObject();
        out = writer.GetResultString();
        return 0;
    } catch (...) {
        return Fail(personjson::kFailed, u"The contact group could not be written", __LINE__);
    }
}

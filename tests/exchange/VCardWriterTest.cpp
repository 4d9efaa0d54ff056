/*
 * Tests the vCard 3.0 text that a contact is written as. WriteCard fills a component from the
 * contact and returns its text; Body then removes the header and the end line, undoes the folding
 * and turns CR LF into LF, so that the expectations can be plain literals. The first test fixes
 * the complete output and its order and has a Python library read the same text as an independent
 * check. The others look for single lines of the body, or for text that must not be in it.
 */
#include "exchange/ICalTestSupport.h"

#include "core/text/Base64.h"
#include "exchange/VCardWriter.h"
#include "exchange/vcard/VCard.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CContactObj.h"
#include "items/CCustomColumnMan.h"
#include "items/FieldIds.h"
#include "richtext/RichTextConversion.h"
#include "support/items/TestPictures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The lists are needed only to look up the names of categories and of user-defined fields;
// contacts that have neither are written with null for both.
std::string WriteCard(const CContactObj& contact, const CCategoryMan* categories = nullptr,
                      const CCustomColumnMan* columns = nullptr)
{
    vcard::Component* card = vcard::component_new(vcard::kVCardComponent);
    FillContactVCard(card, contact, categories, columns);
    std::string text = vcard::component_as_ical_string(card);
    vcard::component_free(card);
    return text;
}

// The card's lines between PRODID and END, unfolded, each ending in LF.
std::string Body(const std::string& text)
{
    std::string unfolded;
    // Each round takes one line and steps over its CR LF. Text behind the last CR LF would be
    // dropped, so the card has to end with one.
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        // A line that starts with a space continues the one before. Its text without that space
        // goes in front of the LF already appended: "NOTE:ab" and " cd" become "NOTE:abcd" and one
        // LF. This needs a line before it, which BEGIN:VCARD provides.
        if (line.rfind(" ", 0) == 0)
            unfolded.insert(unfolded.size() - 1, line.substr(1));
        else
            unfolded += line + "\n";
    }
    // The body starts behind the LF of the PRODID line. Without a PRODID, find returns npos, and
    // adding 1 gives 0, so the header would stay in the result and a comparison of the whole body
    // would fail.
    const size_t prodId = unfolded.find("PRODID:");
    const size_t body = unfolded.find('\n', prodId) + 1;
    // Searches from the back, so a value that contains END:VCARD does not cut the body short.
    return unfolded.substr(body, unfolded.rfind("END:VCARD") - body);
}

void AddPhone(CContactObj& contact, UINT fieldId, const char16_t* text)
{
    contact.GetPhones().Add(new CNamedTextField(fieldId, text));
}

// Postcode and country are fixed, which is why the expected ADR lines end in 10115;DE. The caller
// passes the new object on to the contact's address list.
CPostalAddress* Address(UINT fieldId, const char16_t* street, const char16_t* city)
{
    auto* address = new CPostalAddress(fieldId);
    address->m_street = street;
    address->m_city = city;
    address->m_postalCode = u"10115";
    address->m_country = u"DE";
    return address;
}

CContactObj FullContact()
{
    CContactObj contact;
    contact.SetFieldText(contactslot::kLastName, u"Berg");
    contact.SetFieldText(contactslot::kFirstName, u"Anna");
    contact.SetFieldText(contactslot::kPrefix, u"Dr.");
    contact.SetFieldText(contactslot::kCompany, u"Velmoor");
    contact.SetFieldText(contactslot::kDepartment, u"R&D");
    contact.SetFieldText(contactslot::kJobTitle, u"Chief, Things");
    contact.SetFieldText(contactslot::kProfession, u"Engineer");
    contact.SetFieldText(contactslot::kNickname, u"Anni");
    contact.SetFieldText(contactslot::kAssistantName, u"Tom");
    // This number sits in a slot and not in the phone list, so it is written as an X-MS-TEL far
    // behind the other phones, after the assistant.
    contact.SetFieldText(contactslot::kManagerPhone, u"+49 30 9");
    contact.SetFieldText(contactslot::kSpouse, u"Ben");
    // The time is there to be lost: BDAY must come out as 1980-02-29 alone.
    contact.SetFieldDateTime(contactslot::kBirthday, COleDateTime(1980, 2, 29, 10, 30, 0));
    contact.SetFieldDateTime(contactslot::kAnniversary, COleDateTime(2005, 6, 1, 0, 0, 0));
    contact.SetFieldInteger(contactslot::kGender, contactgender::kFemale);
    AddPhone(contact, fieldid::kWorkPhone, u"+49 30 1");
    AddPhone(contact, fieldid::kHomeFax, u"+49 30 2");
    // The company and callback numbers are written as X-MS-TEL, the two phones before them as
    // ordinary TEL lines.
    AddPhone(contact, fieldid::kCompanyPhone, u"+49 30 3");
    AddPhone(contact, fieldid::kCallback, u"+49 30 4");
    contact.GetPostalAddresses().Add(Address(fieldid::kWorkAddress, u"Hauptstr. 1\r\nHof", u"Berlin"));
    contact.GetEmails().Add(new CNamedTextField(fieldid::kPersonalEmail, u"anna@example.org"));
    contact.GetWebAddresses().Add(new CNamedTextField(fieldid::kWebPage, u"https://example.org/a?b=1;c"));
    contact.GetMessengers().Add(new CNamedTextField(fieldid::kSkype, u"anna.berg"));
    CStringA rtf;
    EXPECT_TRUE(PlainTextToRtf(u"Zeile 1\r\nZeile 2", rtf));
    contact.SetNotesRtf(rtf);
    return contact;
}

} // namespace

TEST(VCardWriter, AContactGivesItsPropertiesInTheFixedOrder)
{
    const std::string text = WriteCard(FullContact());
    // rfind with position 0 can match only at the very start, so the result 0 means that the text
    // begins with this header.
    EXPECT_EQ(text.rfind("BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Velmoor Software//Quorvane 4.1//EN\r\n", 0), 0u);
    // The whole body is compared, so an extra, missing or moved property fails. Note the escaping:
    // the comma in TITLE gets a backslash, while the semicolon in the URL stays bare because that
    // value is not split into parts.
    EXPECT_EQ(Body(text), "N:Berg;Anna;;Dr.;\n"
                          "FN:Dr. Anna Berg\n"
                          "NICKNAME:Anni\n"
                          "ROLE:Engineer\n"
                          "TITLE:Chief\\, Things\n"
                          "ORG:Velmoor;R&D\n"
                          "TEL;TYPE=WORK,VOICE:+49 30 1\n"
                          "TEL;TYPE=HOME,FAX:+49 30 2\n"
                          "X-MS-TEL;TYPE=COMPANY:+49 30 3\n"
                          "X-MS-TEL;TYPE=CALLBACK,VOICE:+49 30 4\n"
                          "ADR;TYPE=WORK:;;Hauptstr. 1\\nHof;Berlin;;10115;DE\n"
                          "EMAIL;TYPE=INTERNET,HOME:anna@example.org\n"
                          "URL:https://example.org/a?b=1;c\n"
                          "BDAY:1980-02-29\n"
                          "NOTE:Zeile 1\\nZeile 2\n"
                          "X-MS-ASSISTANT:Tom\n"
                          "X-MS-TEL;TYPE=MANAGER:+49 30 9\n"
                          "X-MS-ANNIVERSARY:2005-06-01\n"
                          "X-MS-SPOUSE:Ben\n"
                          "X-WAB-GENDER:1\n"
                          "X-SKYPE:anna.berg\n");
    // Exit code 3 marks a missing vobject module and keeps it apart from a card the library cannot
    // read, where the uncaught Python exception ends with code 1.
    const std::string read = icaltest::ReadWithSystemPython(
        "import sys\n"
        "try:\n"
        "    import vobject\n"
        "except ImportError:\n"
        "    sys.exit(3)\n"
        "card = vobject.readOne(open(sys.argv[1], encoding='utf-8').read())\n"
        "print(card.fn.value, '|', card.n.value.family, '|', card.adr.value.street, '|', card.note.value)\n",
        "card.vcf", text, "python3-vobject");
    // The library has undone the escapes, so the street and the note hold real line breaks here.
    EXPECT_EQ(read, "Dr. Anna Berg | Berg | Hauptstr. 1\nHof | Zeile 1\nZeile 2");
}

TEST(VCardWriter, NamesOrganisationsStreetsAndPhonesTakeTheirEdgeForms)
{
    // Each case fills an empty contact through a lambda without captures, as only those convert to
    // a plain function pointer.
    const struct {
        const char* name;
        void (*fill)(CContactObj&);
        const char* expected;   // a part of the body
        const char* absent;     // null or a text the body must not hold
    } cases[] = {
        {"last name only", [](CContactObj& c) { c.SetFieldText(contactslot::kLastName, u"Berg"); },
         "N:Berg;;;;\nFN:Berg\n", nullptr},
        {"no name at all", [](CContactObj&) {}, "N:;;;;\nFN:\n", nullptr},
        {"a comma in a name part is escaped",
         [](CContactObj& c) { c.SetFieldText(contactslot::kLastName, u"Berg, Jr."); }, "N:Berg\\, Jr.;;;;\n", nullptr},
        {"a semicolon in the company, with a department",
         [](CContactObj& c) {
             // The semicolon inside the name is escaped and the one before the department is not;
             // otherwise a reader could not tell where the company ends.
             c.SetFieldText(contactslot::kCompany, u"A;B");
             c.SetFieldText(contactslot::kDepartment, u"Dept");
         },
         "ORG:A\\;B;Dept\n", nullptr},
        {"a department alone", [](CContactObj& c) { c.SetFieldText(contactslot::kDepartment, u"Dept"); }, "ORG:;Dept\n",
         nullptr},
        {"street lines by CR, by LF and by CR LF each give one break",
         [](CContactObj& c) {
             // Three breaks for four lines: CR LF has to count as one break, not as a CR and an
             // LF.
             c.GetPostalAddresses().Add(Address(fieldid::kHomeAddress, u"a\rb\nc\r\nd, e", u"X"));
         },
         "ADR;TYPE=HOME:;;a\\nb\\nc\\nd\\, e;X;;10115;DE\n", nullptr},
        {"telex is an e-mail of type TLX",
         [](CContactObj& c) { AddPhone(c, fieldid::kTelex, u"12345"); }, "EMAIL;TYPE=TLX:12345\n", "TEL"},
        {"gender 3 is not written", [](CContactObj& c) { c.SetFieldInteger(contactslot::kGender, 3); }, "",
         "X-WAB-GENDER"},
        {"a picture of another format than JPEG is labelled PNG",
         [](CContactObj& c) {
             // The bytes 1, 2, 3 are AQID in Base64, so the expected line shows that the picture
             // data is written without anything added.
             const std::vector<BYTE> blob = itemtest::PictureBlob(2, {1, 2, 3});
             c.SetPictureBytes(blob.data(), blob.size());
         },
         "PHOTO;TYPE=PNG;ENCODING=BASE64:AQID\n", nullptr},
    };
    for (const auto& c : cases) {
        CContactObj contact;
        c.fill(contact);
        const std::string body = Body(WriteCard(contact));
        // An empty expected text is found in every body, so for the gender case the check on the
        // absent text is the one that counts.
        EXPECT_NE(body.find(c.expected), std::string::npos) << c.name << "\n" << body;
        if (c.absent)
            EXPECT_EQ(body.find(c.absent), std::string::npos) << c.name << "\n" << body;
    }
}

// Categories are written by name in the order of the contact, so Family (9) comes before Golf,
// Tennis (7) although the list holds them the other way round. The unknown uid 5 leaves no gap or
// empty name.
TEST(VCardWriter, CategoriesAndUserDefinedMessengersComeFromTheirLists)
{
    CCategoryMan categories;
    for (UINT uid : {7u, 9u}) {
        auto* category = new CCategoryObj;
        category->m_uid = uid;
        category->SetName(uid == 7 ? u"Golf, Tennis" : u"Family");
        categories.Add(category);
    }
    CCustomColumnMan columns;
    // The ids are made from group and name, and the same ids must be used for the column and for
    // the contact's entry, or the writer could not find the name.
    const UINT msn = CCustomColumnMan::MakeColumnId(customfieldgroup::kInstantMessaging, u"MSN");
    const UINT other = CCustomColumnMan::MakeColumnId(customfieldgroup::kInstantMessaging, u"Signal");
    ASSERT_TRUE(columns.AddNewColumn(msn, customfieldgroup::kInstantMessaging, u"MSN"));
    ASSERT_TRUE(columns.AddNewColumn(other, customfieldgroup::kInstantMessaging, u"Signal"));

    CContactObj contact;
    contact.GetCategories().Add(9);
    contact.GetCategories().Add(5);   // no such category
    contact.GetCategories().Add(7);
    contact.GetMessengers().Add(new CNamedTextField(msn, u"anna@msn"));
    contact.GetMessengers().Add(new CNamedTextField(other, u"+49 1"));
    const std::string body = Body(WriteCard(contact, &categories, &columns));
    // The comma between two categories is bare and followed by a space; the one inside a name has
    // a backslash.
    EXPECT_NE(body.find("CATEGORIES:Family, Golf\\, Tennis\n"), std::string::npos) << body;
    EXPECT_NE(body.find("X-MSN:anna@msn\n"), std::string::npos) << body;
    // MSN has a property of its own, Signal has none and is left out. The search is for the
    // number, so it would be found under whatever property name it was written.
    EXPECT_EQ(body.find("+49 1"), std::string::npos) << body;
}

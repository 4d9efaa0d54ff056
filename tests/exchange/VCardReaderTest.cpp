/*
 * Tests what the vCard reader makes of a card: names, phones, e-mails, addresses, dates, notes,
 * pictures and categories. Most tests put a card together as text, pass it through ReadRun, which
 * parses it, removes the parse errors and calls ReadContactVCard, and then compare the lists and
 * slots of the contact. The reader reaches the store, the category list and the column list of a
 * run through the import context, so a test can prepare them beforehand and look at them
 * afterwards. Two tests also call FillContactVCard, to see what a contact that was read writes
 * again, and whether a written one reads back equal.
 */
#include "exchange/ICalTestSupport.h"

#include "core/text/Base64.h"
#include "core/text/StringConversions.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"
#include "exchange/vcard/VCardLibrary.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CContactObj.h"
#include "items/CCustomColumnMan.h"
#include "items/FieldIds.h"
#include "platform/images/CRasterImage.h"
#include "richtext/RichTextConversion.h"
#include "support/CapturedAppLog.h"
#include "support/items/TestPictures.h"
#include "support/vcard/VCardTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One reading with a store, lists, a context and a contact of its own. The context holds pointers
// to the neighbouring members, so a copied ReadRun would still point into the one it was copied
// from; build each run in place.
struct ReadRun {
    icaltest::CollectingStore store;
    CCategoryMan categories;
    CCustomColumnMan columns;
    CImportInfoICAL context;
    CContactObj contact;
    // Stays a failure until Read has run, so a run that was not used cannot pass for a success.
    HRESULT result = E_FAIL;

    ReadRun()
    {
        context.m_store = &store;
        context.m_categories = &categories;
        context.m_columns = &columns;
    }
    HRESULT Read(const std::string& card)
    {
        vcardtest::ComponentPtr parsed = vcardtest::ParseOne(card);
        RemoveVCardParseErrors(parsed.get());
        result = ReadContactVCard(context, parsed.get(), contact);
        return result;
    }
};

// Wraps property lines in a card that already has a name, because a card without one does not give
// S_OK. Each line passed in must end in CR LF itself, since END:VCARD follows directly after the
// last of them.
std::string Card(const char* version, const std::string& lines)
{
    return "BEGIN:VCARD\r\nVERSION:" + std::string(version) + "\r\nN:Berg;Anna;;;\r\n" + lines + "END:VCARD\r\n";
}

// Flattens a list to pairs, so that one comparison covers field id, text and order together.
std::vector<std::pair<UINT, CString>> Entries(const CNamedTextFieldContainer& list)
{
    std::vector<std::pair<UINT, CString>> entries;
    for (int i = 0; i < list.GetSize(); ++i)
        entries.emplace_back(list[i]->GetFieldId(), list[i]->GetText());
    return entries;
}

// The contact keeps its notes as RTF; comparing the plain text leaves the RTF markup out of the
// tests. The check is an EXPECT because a gtest ASSERT can only stand in a function that returns
// void.
CString PlainNotes(const CContactObj& contact)
{
    CStringA plain;
    EXPECT_TRUE(RtfToPlainText(contact.GetNotesRtf(), plain, false));
    return Utf8ToWide(plain);
}

} // namespace

// The first case maps type words, in either spelling (TYPE=CELL or a bare CELL), to field ids. The
// other two show the counters: three HOME numbers give kHomePhone, kHomePhone2 and kHomePhone
// again, as there is no third field. Plain e-mails go to primary, 2 and 3 and then back to
// primary; the WORK address between b and d takes its own field and does not advance the counter,
// so d is still kEmail3.
TEST(VCardReader, TypeWordsAndCountersNameThePhonesAndEmails)
{
    const struct {
        const char* lines;
        std::vector<UINT> phones;
        std::vector<UINT> emails;
    } cases[] = {
        {"TEL;TYPE=WORK,FAX:1\r\nTEL;TYPE=CELL,WORK:2\r\nTEL;WORK;CELL:3\r\nTEL;PREF:4\r\nTEL;PREF;FAX:5\r\n"
         "TEL;ISDN;FAX:6\r\n",
         {fieldid::kWorkFax, fieldid::kMobilePhone, fieldid::kMobilePhone, fieldid::kPrimaryPhone, fieldid::kOtherFax,
          fieldid::kIsdn},
         {}},
        {"TEL;TYPE=HOME:1\r\nTEL;TYPE=HOME:2\r\nTEL;TYPE=HOME:3\r\nTEL:4\r\nTEL:5\r\n",
         {fieldid::kHomePhone, fieldid::kHomePhone2, fieldid::kHomePhone, fieldid::kOtherPhone, fieldid::kOtherPhone2},
         {}},
        {"EMAIL:a\r\nEMAIL:b\r\nEMAIL;TYPE=INTERNET,WORK:c\r\nEMAIL:d\r\nEMAIL:e\r\n",
         {},
         {fieldid::kPrimaryEmail, fieldid::kEmail2, fieldid::kWorkEmail, fieldid::kEmail3, fieldid::kPrimaryEmail}},
    };
    for (const auto& c : cases) {
        // A fresh run for each case, so the lists hold entries of this card alone.
        ReadRun run;
        ASSERT_EQ(run.Read(Card("3.0", c.lines)), S_OK);
        // Just the ids are collected, in list order; the numbers in the cards only tell the lines
        // apart.
        std::vector<UINT> phones, emails;
        for (const auto& [id, text] : Entries(run.contact.GetPhones()))
            phones.push_back(id);
        for (const auto& [id, text] : Entries(run.contact.GetEmails()))
            emails.push_back(id);
        EXPECT_EQ(phones, c.phones) << c.lines;
        EXPECT_EQ(emails, c.emails) << c.lines;
    }
}

// With m_createCustomFields set, the word SATELLITE becomes a column named "Satellite", with its
// capitals reduced to the first letter. With it cleared, the same line falls back to kOtherPhone
// and the number is still kept.
TEST(VCardReader, AnUnknownTypeWordMakesAUserDefinedPhoneFieldOnlyWhenAllowed)
{
    for (int allowed : {1, 0}) {
        ReadRun run;
        run.context.m_createCustomFields = allowed;
        ASSERT_EQ(run.Read(Card("3.0", "TEL;TYPE=SATELLITE:+1\r\n")), S_OK);
        const UINT id = run.contact.GetPhones()[0]->GetFieldId();
        // The id of a new column is no constant, so it is checked through the name that the column
        // list has for it.
        if (allowed)
            EXPECT_EQ(run.columns.GetFieldName(id, false), u"Satellite");
        else
            EXPECT_EQ(id, fieldid::kOtherPhone);
    }
}

// The mode decides which spellings count as a date. Version 2.1 takes 19900517 but not 1990-05-17,
// 3.0 takes both and also a time behind the date, and 4.0 takes a time with Z but refuses the same
// one without it. Without a version nothing is parsed, and 19900230 fails because February has no
// 30th day.
TEST(VCardReader, DatesFollowTheCardsVersion)
{
    const struct {
        int mode;
        const char16_t* text;
        int year;   // 0: fails
    } cases[] = {
        {vcardmode::kVersion21, u"19900517", 1990},       {vcardmode::kVersion21, u"1990-05-17", 0},
        {vcardmode::kVersion30, u"1990-05-17", 1990},     {vcardmode::kVersion30, u"1990-05-17T10:30:00Z", 1990},
        {vcardmode::kVersion30, u"1990-05-17T23:30:00-05:00", 1990},
        {vcardmode::kVersion30, u"19900517", 1990},       {vcardmode::kVersion30, u"17.05.1990", 0},
        {vcardmode::kVersion40, u"19900517T103000Z", 1990}, {vcardmode::kVersion40, u"19900517T103000", 0},
        {vcardmode::kVersion40, u"19900517", 1990},       {vcardmode::kNone, u"19900517", 0},
        {vcardmode::kVersion21, u"19900230", 0},
    };
    for (const auto& c : cases) {
        COleDateTime date;
        const bool parsed = ParseVCardDate(c.text, c.mode, date);
        EXPECT_EQ(parsed, c.year != 0) << CStringA(c.text).GetString() << " " << c.mode;
        // The time and the offset are dropped, not converted: 1990-05-17T23:30:00-05:00 is already
        // 18 May in UTC, yet the result must be midnight of 17 May, the day as written.
        if (parsed && c.year)
            EXPECT_EQ(date, COleDateTime(1990, 5, 17, 0, 0, 0)) << CStringA(c.text).GetString();
    }
}

TEST(VCardReader, QuotedPrintableIsDecodedOnEveryPropertyInItsCharacterSet)
{
    ReadRun run;
    // N declares ISO-8859-1, where the single byte FC is ü. The other properties declare no
    // character set and are read as UTF-8, where ü takes the two bytes C3 BC. In TITLE, =3D stands
    // for the equals sign itself and must not start another escape.
    ASSERT_EQ(run.Read("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                       "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen;;;\r\n"
                       "TITLE;ENCODING=QUOTED-PRINTABLE:Gr=C3=BC=C3=9Fe=3Dja\r\n"
                       "NOTE;ENCODING=QUOTED-PRINTABLE:eins=0D=0Azwei =\r\ndrei\r\n"
                       "ADR;HOME;ENCODING=QUOTED-PRINTABLE:;;Stra=C3=9Fe 1;K=C3=B6ln;;50667;DE\r\n"
                       "END:VCARD\r\n"),
              S_OK);
    EXPECT_EQ(run.contact.GetFieldText(contactslot::kLastName), u"Müller");
    EXPECT_EQ(run.contact.GetFieldText(contactslot::kFirstName), u"Jürgen");
    EXPECT_EQ(run.contact.GetFieldText(contactslot::kJobTitle), u"Grüße=ja");
    // =0D=0A is a real line break and stays. The equals sign at the end of the line is a soft
    // break, which vanishes together with its CR LF, while the space before it remains, so "zwei "
    // and "drei" join to "zwei drei".
    EXPECT_EQ(PlainNotes(run.contact), u"eins\r\nzwei drei");
    ASSERT_EQ(run.contact.GetPostalAddresses().GetSize(), 1);
    EXPECT_EQ(run.contact.GetPostalAddresses()[0]->m_street, u"Straße 1");
    EXPECT_EQ(run.contact.GetPostalAddresses()[0]->m_city, u"Köln");
}

TEST(VCardReader, StructuredValuesSplitAtUnescapedSemicolons)
{
    ReadRun run;
    // In ORG the escaped semicolon belongs to the company name; the first bare one ends it, and
    // whatever follows becomes the department with its semicolons kept. The second ADR has
    // separators but no content.
    ASSERT_EQ(run.Read(Card("3.0", "ORG:A\\;B;Sales;East\r\nADR;TYPE=WORK:PO Box 7;Building 2;Main St 1\\nRear;Town;;1;\r\n"
                                   "ADR:;;;;;;\r\n")),
              S_OK);
    EXPECT_EQ(run.contact.GetFieldText(contactslot::kCompany), u"A;B");
    EXPECT_EQ(run.contact.GetFieldText(contactslot::kDepartment), u"Sales;East");
    ASSERT_EQ(run.contact.GetPostalAddresses().GetSize(), 1);   // the empty address adds nothing
    const CPostalAddress& address = *run.contact.GetPostalAddresses()[0];
    EXPECT_EQ(address.m_fieldId, fieldid::kWorkAddress);
    // Post office box, extended address and street are joined into one field with CR between them.
    // The escaped \n inside the street turns into a CR as well, so three components give four
    // lines.
    EXPECT_EQ(address.m_street, u"PO Box 7\rBuilding 2\rMain St 1\rRear");
}

// N wins over FN where both are filled. FN is split when N is missing or consists of empty parts:
// "Dr. Jane Q. Public" gives first name Jane and last name Public, with neither the title nor the
// initial in these two slots. A card with neither returns 1, which is S_FALSE; the SUCCEEDED macro
// would accept that, so a caller has to compare with S_OK to notice it.
TEST(VCardReader, TheNameComesFromNAndWithoutItFromFN)
{
    const struct {
        std::string card;
        HRESULT result;
        const char16_t* last;
        const char16_t* first;
    } cases[] = {
        {"BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;Dr.;\r\nFN:Other Name\r\nEND:VCARD\r\n", S_OK, u"Berg", u"Anna"},
        {"BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Dr. Jane Q. Public\r\nEND:VCARD\r\n", S_OK, u"Public", u"Jane"},
        {"BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Jane Public\r\nEND:VCARD\r\n", S_OK, u"Public", u"Jane"},
        {"BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:1\r\nEND:VCARD\r\n", HRESULT(1), u"", u""},
    };
    for (const auto& c : cases) {
        ReadRun run;
        EXPECT_EQ(run.Read(c.card), c.result) << c.card;
        EXPECT_EQ(run.contact.GetFieldText(contactslot::kLastName), c.last) << c.card;
        EXPECT_EQ(run.contact.GetFieldText(contactslot::kFirstName), c.first) << c.card;
        // A card without a name leaves nothing to build a stored name from, so this is asked of
        // the named ones alone.
        if (c.result == S_OK)
            EXPECT_FALSE(run.contact.GetStoredName().IsEmpty()) << c.card;
    }
}

// An FN that differs from the name built out of N, such as the family-first "Nagy Anna" or the
// Japanese name, is kept in kFileAs and comes out again as FN. "Dr. Anna Berg" is just what N
// gives with its prefix, so file-as takes the usual "Berg, Anna", the same as when FN is missing.
TEST(VCardReader, AFormattedNameOtherThanNsIsKeptAsFileAsAndWrittenBack)
{
    const struct {
        const char* nAndFn;
        const char16_t* fileAs;
        const char* writtenFn;
    } cases[] = {
        {"N:\xE5\xB1\xB1\xE7\x94\xB0;\xE5\xA4\xAA\xE9\x83\x8E;;;\r\nFN:\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E\r\n",
         u"\u5C71\u7530 \u592A\u90CE", "FN:\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E\r\n"},
        {"N:Nagy;Anna;;;\r\nFN:Nagy Anna\r\n", u"Nagy Anna", "FN:Nagy Anna\r\n"},
        {"N:Berg;Anna;;Dr.;\r\nFN:Dr. Anna Berg\r\n", u"Berg, Anna", "FN:Dr. Anna Berg\r\n"},
        {"N:Berg;Anna;;;\r\n", u"Berg, Anna", "FN:Anna Berg\r\n"},
    };
    for (const auto& c : cases) {
        ReadRun run;
        ASSERT_EQ(run.Read("BEGIN:VCARD\r\nVERSION:3.0\r\n" + std::string(c.nAndFn) + "END:VCARD\r\n"), S_OK);
        EXPECT_EQ(run.contact.GetFieldText(contactslot::kFileAs), c.fileAs) << c.nAndFn;
        vcard::Component* card = vcard::component_new(vcard::kVCardComponent);
        FillContactVCard(card, run.contact, nullptr, nullptr);
        // The text goes into a std::string before the component is freed, so it can be searched
        // and printed afterwards.
        const std::string text = vcard::component_as_ical_string(card);
        vcard::component_free(card);
        // The CR LF in front ties the match to the start of a line, and the one at the end of
        // writtenFn makes sure that nothing follows the name.
        EXPECT_NE(text.find(std::string("\r\n") + c.writtenFn), std::string::npos) << text;
    }
}

// A property and its X-ABLabel belong together through the prefix they share, such as item1. The
// label is understood both inside the _$!<...>!$_ wrapper and as a bare word, and it decides the
// field: item2 has only type=INTERNET, but its label makes it the work e-mail. item4 has no label
// and becomes an other phone.
TEST(VCardReader, GroupedPropertiesAreReadWithTheirLabelAsType)
{
    ReadRun run;
    ASSERT_EQ(run.Read(Card("3.0", "item1.TEL:+1 555 1\r\nitem1.X-ABLabel:_$!<Mobile>!$_\r\n"
                                   "item2.EMAIL;type=INTERNET:anna@work.example\r\nitem2.X-ABLabel:Work\r\n"
                                   "item3.ADR:;;Elm St 2;Springfield;;;\r\nitem3.X-ABLabel:_$!<Home>!$_\r\n"
                                   "item4.TEL:+1 555 4\r\n")),
              S_OK);
    // Compares the entire list, so an X-ABLabel line mistaken for an entry of its own would show
    // up here.
    const std::vector<std::pair<UINT, CString>> phones = {{fieldid::kMobilePhone, u"+1 555 1"},
                                                          {fieldid::kOtherPhone, u"+1 555 4"}};
    EXPECT_EQ(Entries(run.contact.GetPhones()), phones);
    const std::vector<std::pair<UINT, CString>> emails = {{fieldid::kWorkEmail, u"anna@work.example"}};
    EXPECT_EQ(Entries(run.contact.GetEmails()), emails);
    ASSERT_EQ(run.contact.GetPostalAddresses().GetSize(), 1);
    EXPECT_EQ(run.contact.GetPostalAddresses()[0]->m_fieldId, fieldid::kHomeAddress);
}

TEST(VCardReader, PhotosAreDecodedFromBase64ByWhatTheBytesAre)
{
    // One small image encoded twice gives valid bytes in both formats, so the cases can pair
    // either one with a false label.
    CRasterImage image = itemtest::Gradient(40, 30);
    std::vector<BYTE> png, jpeg;
    ASSERT_TRUE(image.Encode(imageformat::kPng, png));
    ASSERT_TRUE(image.Encode(imageformat::kJpeg, jpeg));
    const std::string base64 = Base64EncodeToString(png.data(), png.size());
    const std::string jpegBase64 = Base64EncodeToString(jpeg.data(), jpeg.size());
    // The bytes decide, not the declared type, so mislabelled pictures are still taken. A link is
    // not turned into a picture, and AAAA decodes to three zero bytes, which are no image. The
    // last line has 16 * 1024 * 1024 + 4 characters, a multiple of four and so of valid Base64
    // length, and gives no picture either.
    const struct {
        std::string line;
        bool picture;
    } cases[] = {
        {"PHOTO;ENCODING=b;TYPE=PNG:" + base64, true},
        {"PHOTO;PNG;BASE64:" + base64, true},
        {"PHOTO:data:image/png;base64," + base64, true},
        // A declared type that does not match the bytes, or none the reader knows.
        {"PHOTO;ENCODING=b;TYPE=PNG:" + jpegBase64, true},
        {"PHOTO;ENCODING=b;TYPE=JPEG:" + base64, true},
        {"PHOTO:data:image/jpeg;base64," + base64, true},
        {"PHOTO;ENCODING=b;TYPE=WEBP:" + jpegBase64, true},
        {"PHOTO;ENCODING=b:" + base64, true},
        {"PHOTO;VALUE=uri;TYPE=PNG:http://example.org/a.png", false},
        {"PHOTO;ENCODING=b;TYPE=PNG:AAAA", false},
        {"PHOTO;ENCODING=b;TYPE=PNG:" + std::string(16 * 1024 * 1024 + 4, 'A'), false},
    };
    for (const auto& c : cases) {
        // Declared before the run, so it exists for the whole reading and is destroyed after it.
        testsupport::CapturedAppLog log;
        ReadRun run;
        // S_OK is required for the refused pictures too: a bad photo costs the contact its
        // picture, not the import.
        ASSERT_EQ(run.Read(Card("3.0", c.line + "\r\n")), S_OK);
        // The message shows 60 characters at most, since one of the lines is more than 16 million
        // long.
        EXPECT_EQ(run.contact.HasPicture(), c.picture) << c.line.substr(0, 60);
    }
}

TEST(VCardReader, CategoriesAreCreatedAndAStoringFailureEndsTheCardWithItsCode)
{
    ReadRun run;
    auto* existing = new CCategoryObj;
    existing->m_uid = 7;
    existing->SetName(u"Golf");
    // The list works with this very object, which is why the flag can be checked through the same
    // pointer after the reading.
    run.categories.Add(existing);
    // The reader splits at the escaped comma as well, so this line yields three categories and not
    // two. Golf is found by its name and keeps uid 7; as the first in the line it also becomes the
    // primary category.
    ASSERT_EQ(run.Read(Card("3.0", "CATEGORIES:Golf,New\\, One\r\n")), S_OK);
    ASSERT_EQ(run.contact.GetCategories().GetSize(), 3);
    EXPECT_EQ(run.contact.GetCategories()[0], 7u);
    EXPECT_EQ(run.contact.GetPrimaryCategoryUid(), 7u);
    EXPECT_TRUE(existing->m_flags & categoryflag::kForContacts);
    EXPECT_EQ(run.store.categoryWrites, 3);   // Golf widened, "New" and "One" created
    EXPECT_EQ(run.context.m_categoryWriteCount, 3);

    ReadRun failing;
    // The code of the store must come out of Read unchanged, not replaced by a general failure.
    failing.store.failCategoryWrites = HRESULT(0x80040553);
    EXPECT_EQ(failing.Read(Card("3.0", "CATEGORIES:Fresh\r\n")), HRESULT(0x80040553));
}

TEST(VCardReader, AContactWrittenAndReadBackIsEqualButForTheKnownAsymmetries)
{
    CContactObj original;
    // The values hold the characters vCard treats specially: semicolon, comma and backslash. A
    // missing escape or a missing unescape changes at least one of them.
    original.SetFieldText(contactslot::kLastName, u"Berg; Jr");
    original.SetFieldText(contactslot::kFirstName, u"Anna, Maria");
    original.SetFieldText(contactslot::kPrefix, u"Dr.");
    original.SetFieldText(contactslot::kCompany, u"A;B");
    original.SetFieldText(contactslot::kDepartment, u"R&D");
    original.SetFieldText(contactslot::kJobTitle, u"Chief, Things");
    original.SetFieldText(contactslot::kProfession, u"Engineer\\Tester");
    original.SetFieldText(contactslot::kNickname, u"Anni");
    original.SetFieldText(contactslot::kAssistantName, u"Tom");
    original.SetFieldText(contactslot::kAssistantPhone, u"+49 8");
    original.SetFieldText(contactslot::kManagerName, u"Eva");
    original.SetFieldText(contactslot::kSpouse, u"Ben");
    original.SetFieldDateTime(contactslot::kBirthday, COleDateTime(1980, 2, 29, 0, 0, 0));
    original.SetFieldDateTime(contactslot::kAnniversary, COleDateTime(2005, 6, 1, 0, 0, 0));
    original.SetFieldInteger(contactslot::kGender, contactgender::kMale);
    // Entries compares by position, so the order here counts. The telex number travels as an EMAIL
    // of type TLX and still has to return to the phone list, in fifth place.
    for (const auto& [id, text] : std::vector<std::pair<UINT, const char16_t*>>{
             {fieldid::kWorkPhone, u"+49 1"}, {fieldid::kHomeFax, u"+49 2"}, {fieldid::kMobilePhone, u"+49 3"},
             {fieldid::kOtherPhone, u"+49 9"}, {fieldid::kTelex, u"+49 7"}, {fieldid::kCallback, u"+49 4"},
             {fieldid::kRadio, u"+49 5"}, {fieldid::kCompanyPhone, u"+49 6"}})
        original.GetPhones().Add(new CNamedTextField(id, text));
    original.GetEmails().Add(new CNamedTextField(fieldid::kWorkEmail, u"anna@work.example"));
    for (const auto& [id, text] : std::vector<std::pair<UINT, const char16_t*>>{
             {fieldid::kWebPage, u"https://example.org/?a=1;b"}, {fieldid::kHomePage, u"https://anna.example"},
             {fieldid::kWorkPage, u"https://work.example"}, {fieldid::kBlog, u"https://blog.example"},
             {fieldid::kProfile, u"https://profile.example"}, {fieldid::kFacebook, u"https://facebook.example"},
             {fieldid::kLinkedIn, u"https://linkedin.example"}, {fieldid::kTwitter, u"https://twitter.example"}})
        original.GetWebAddresses().Add(new CNamedTextField(id, text));
    original.GetMessengers().Add(new CNamedTextField(fieldid::kSkype, u"anna.berg"));
    auto* address = new CPostalAddress(fieldid::kHomeAddress);
    address->m_street = u"Hauptstr. 1\rHof, links";
    address->m_city = u"Berlin";
    address->m_postalCode = u"10115";
    address->m_country = u"DE";
    original.GetPostalAddresses().Add(address);
    CStringA rtf;
    // The backslash in C:\temp stands before a letter, so unless it is escaped on writing it could
    // be taken for the start of an escape on reading.
    ASSERT_TRUE(PlainTextToRtf(u"Zeile 1, mit; Zeichen\r\nC:\\temp", rtf));
    original.SetNotesRtf(rtf);

    vcard::Component* card = vcard::component_new(vcard::kVCardComponent);
    FillContactVCard(card, original, nullptr, nullptr);
    const std::string text = vcard::component_as_ical_string(card);
    vcard::component_free(card);
    ReadRun run;
    ASSERT_EQ(run.Read(text), S_OK) << text;
    const CContactObj& read = run.contact;
    // Runs over all slots, including those never set, so a value that lands in the wrong slot
    // fails too. File-as and full name are left out: the original never sets them, while the
    // reader derives file-as from the name.
    for (int slot = 0; slot < contactslot::kCount; ++slot)
        if (slot != contactslot::kFileAs && slot != contactslot::kFullName)
            EXPECT_EQ(read.GetFieldText(slot), original.GetFieldText(slot)) << slot << "\n" << text;
    EXPECT_EQ(Entries(read.GetPhones()), Entries(original.GetPhones())) << text;
    EXPECT_EQ(Entries(read.GetEmails()), Entries(original.GetEmails()));
    EXPECT_EQ(Entries(read.GetWebAddresses()), Entries(original.GetWebAddresses()));
    EXPECT_EQ(Entries(read.GetMessengers()), Entries(original.GetMessengers()));
    ASSERT_EQ(read.GetPostalAddresses().GetSize(), 1);
    // The full text covers street, town, postcode and country in one comparison, including the CR
    // within the street.
    EXPECT_EQ(read.GetPostalAddresses()[0]->GetFullText(), address->GetFullText());
    EXPECT_EQ(read.GetPostalAddresses()[0]->m_fieldId, fieldid::kHomeAddress);
    EXPECT_EQ(PlainNotes(read), u"Zeile 1, mit; Zeichen\r\nC:\\temp");
}

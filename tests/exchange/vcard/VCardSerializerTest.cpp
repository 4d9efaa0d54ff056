/*
 * Checks the text written for a card, in two ways. Some cards are parsed, written and parsed
 * again, and the dumps of both are compared; others are built through the component and property
 * functions and compared with the exact text expected. Built cards are raw pointers that each test
 * frees at its end, while parsed ones free themselves. Lines must end in CR LF and stay within 75
 * octets, and values must be escaped without escaping them twice.
 */
#include "support/vcard/VCardTestSupport.h"

#include "core/text/StringConversions.h"
#include "exchange/vcard/VCard.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using vcardtest::Dump;
using vcardtest::ParseOne;
using vcardtest::Serialize;

namespace {

// Splits written text at CR LF without unfolding it. A lone LF does not split and stays within its
// line.
std::vector<std::string> PhysicalLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // start has moved past the last CR LF, so it equals the size only if nothing follows that line
    // end. Empty text passes and gives no lines.
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

} // namespace

TEST(VCardSerializer, ParsingTheWrittenTextGivesEveryPropertyAndParameterAgain)
{
    const struct {
        const char* name;
        std::string card;
    } cases[] = {
        {"2.1 with bare types and quoted-printable",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8:Berg;Anna;;;\r\nTEL;HOME;FAX:+49 30 1234\r\n"
         "NOTE;ENCODING=QUOTED-PRINTABLE:Zeile 1=0D=0AZeile 2, mit; Zeichen\r\n"
         "ADR;WORK;ENCODING=QUOTED-PRINTABLE:;;Hauptstr. 1=0D=0AHof;Berlin;;10115;DE\r\nEND:VCARD\r\n"},
        {"3.0 with escapes, Base64 and groups",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Public;Jane;Q;Dr;\r\nFN:Dr Jane Q Public\r\nORG:A\\;B;Dept\r\n"
         "NOTE:one\\, two\\; three\\nfour \\\\ five\r\nCATEGORIES:Work,Friends\r\n"
         "PHOTO;ENCODING=b;TYPE=JPEG:QUJDREVG\r\nitem1.TEL;type=CELL:+1 555 0100\r\n"
         "item1.X-ABLabel:_$!<Mobile>!$_\r\nCLASS:PRIVATE\r\nEND:VCARD\r\n"},
        {"4.0 with quoted multi-values and a long value",
         "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ωμέγα Грюße 😀\r\nTEL;TYPE=\"work,voice\";PREF=1:tel:+1-555-0100\r\n"
         "NOTE:" + std::string(300, 'x') + "\r\nEND:VCARD\r\n"},
    };
    for (const auto& c : cases) {
        vcardtest::ComponentPtr first = ParseOne(c.card);
        const std::string written = Serialize(first.get());
        vcardtest::ComponentPtr second = ParseOne(written);
        // The dumps are compared, not the texts, as the writer may fold differently from the
        // input: the note of 300 x arrives on a single line.
        EXPECT_EQ(Dump(second.get()), Dump(first.get())) << c.name << "\n" << written;
        // Writing the reparsed card must change nothing more, so escapes cannot pile up from one
        // round to the next.
        EXPECT_EQ(Serialize(second.get()), written) << c.name;
    }
}

TEST(VCardSerializer, FoldsAt75OctetsWithoutSplittingAUtf8Sequence)
{
    // The units take 2, 4, 3 and 1 bytes. After "NOTE:" the first line has 70 octets left: 17
    // emoji end at octet 73, and an 18th would reach 77, so a plain cut at 75 would split it.
    for (const std::string unit : {"ж", "😀", "€", "a"}) {
        std::string value;
        for (int i = 0; i < 100; ++i)
            value += unit;
        vcard::Component* card = vcard::component_new(vcard::kVCardComponent);
        vcard::component_add_property(card, vcard::property_new_note(value.c_str()));
        const std::string text = Serialize(card);
        std::string unfolded;
        for (const std::string& line : PhysicalLines(text)) {
            EXPECT_LE(line.size(), 75u) << unit;
            EXPECT_EQ(ValidateUtf8Text(line.c_str()), kUtf8WellFormed) << unit << " " << line;
            // Undoes the folding: a line that starts with a blank loses that one blank and joins
            // the line before, and other lines start anew after a line feed.
            unfolded += line.rfind(" ", 0) == 0 ? line.substr(1) : "\n" + line;
        }
        EXPECT_NE(unfolded.find("\nNOTE:" + value + "\n"), std::string::npos) << unit;
        vcard::component_free(card);
    }
}

TEST(VCardSerializer, WriterEscapesAreKeptAndPlainValuesBecomeValid30)
{
    // An escape already in the value stays as it is, while a bare comma, semicolon or line break
    // in a note is escaped. The backslash in C:\temp begins no known escape and is doubled.
    // Separators are kept where the property has them: semicolons in N, ADR and ORG, commas in
    // CATEGORIES. A URL is written unchanged.
    const struct {
        int kind;
        const char* value;
        const char* written;
    } cases[] = {
        {vcard::kNoteProperty, "a\\, b\\; c\\n d\\\\", "NOTE:a\\, b\\; c\\n d\\\\"},
        {vcard::kNoteProperty, "a, b; c\r\nd\ne", "NOTE:a\\, b\\; c\\nd\\ne"},
        {vcard::kNoteProperty, "C:\\temp", "NOTE:C:\\\\temp"},
        {vcard::kNProperty, "Berg;Anna;;;", "N:Berg;Anna;;;"},
        {vcard::kAdrProperty, ";;Street 1\r\nBack;City;;1;Land", "ADR:;;Street 1\\nBack;City;;1;Land"},
        {vcard::kOrgProperty, "A\\;B;Dept", "ORG:A\\;B;Dept"},
        {vcard::kCategoriesProperty, "Work,Home;x", "CATEGORIES:Work,Home\\;x"},
        {vcard::kUrlProperty, "http://a.example/?q=1;2,3", "URL:http://a.example/?q=1;2,3"},
    };
    for (const auto& c : cases) {
        vcard::Component* card = vcard::component_new(vcard::kVCardComponent);
        vcard::component_add_property(card, vcard::property_new_version("3.0"));
        vcard::component_add_property(card, vcard::property_new_from_kind(c.kind, c.value));
        EXPECT_EQ(Serialize(card),
                  std::string("BEGIN:VCARD\r\nVERSION:3.0\r\n") + c.written + "\r\nEND:VCARD\r\n") << c.value;
        vcard::component_free(card);
    }
}

TEST(VCardSerializer, ExtensionPropertiesAndParametersGoOutUnderTheirNames)
{
    vcard::Component* card = vcard::component_new(vcard::kVCardComponent);
    vcard::Property* label = vcard::property_new_x("Home, sweet; home");
    vcard::property_set_x_name(label, "X-MS-TEL");
    vcard::property_set_parameter_from_string(label, "TYPE", "COMPANY");
    vcard::property_set_parameter_from_string(label, "TYPE", "CALLBACK");   // replaces the first
    // The colon in the value would end the parameters early, so the writer puts the value in
    // quotes.
    vcard::property_set_parameter_from_string(label, "X-NOTE", "a:b");
    vcard::component_add_property(card, label);
    // An extension property that never got a name has nothing to be written under: it is left out,
    // and the card goes on with CLASS.
    vcard::Property* unnamed = vcard::property_new_x("lost");
    vcard::component_add_property(card, unnamed);
    vcard::component_add_property(card, vcard::property_new_class(vcard::kClassPrivate));
    EXPECT_EQ(Serialize(card), "BEGIN:VCARD\r\nX-MS-TEL;TYPE=CALLBACK;X-NOTE=\"a:b\":Home, sweet; home\r\n"
                               "CLASS:PRIVATE\r\nEND:VCARD\r\n");
    vcard::component_free(card);
}

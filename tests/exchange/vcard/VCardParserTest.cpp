/*
 * Feeds vCard text to the parser and compares the components it builds. ParseOne and ParseAll give
 * the cards as owning pointers, and Dump turns a card into text in which kinds appear as numbers,
 * so that one string comparison covers names, parameters, values, order and nesting. The first
 * tests cover accepted syntax, the next ones broken lines, missing ENDs and deep nesting, and the
 * last ones long lines and oversized cards. A fault should stay within its line or its card: what
 * follows is checked as well.
 */
#include "support/vcard/VCardTestSupport.h"

#include "exchange/vcard/VCard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using vcardtest::Dump;
using vcardtest::ParseAll;
using vcardtest::ParseOne;

TEST(VCardParser, LinesBecomePropertiesWithTheirParametersAsWritten)
{
    // In the dumps VERSION:3.0 reads 64:3.0, and a parameter follows a semicolon with its own
    // number, as in 86;30 TYPE=HOME. Extension properties have 65 and their full name. Unfolding
    // drops the line break and one blank only: "one " followed by " two" and a tab with "three"
    // gives "one twothree". The Base64 line with two leading blanks therefore keeps one of them.
    const struct {
        const char* name;
        std::string card;
        std::string dump;
    } cases[] = {
        {"folded lines joined",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:one \r\n two\r\n\tthree\r\nEND:VCARD\r\n",
         "BEGIN 22\n64:3.0\n82:one twothree\nEND\n"},
        {"2.1 bare type words, each a TYPE parameter",
         "BEGIN:VCARD\nVERSION:2.1\nTEL;HOME;FAX:+1 555\nEND:VCARD\n",
         "BEGIN 22\n64:2.1\n86;30 TYPE=HOME;30 TYPE=FAX:+1 555\nEND\n"},
        {"2.1 quoted-printable soft breaks joined, the value left encoded",
         "BEGIN:VCARD\nVERSION:2.1\nNOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Gr=C3=BC=\n=C3=9Fe=0D=0Azwei\n"
         "END:VCARD\n",
         "BEGIN 22\n64:2.1\n82;7 ENCODING=QUOTED-PRINTABLE;3 CHARSET=UTF-8:Gr=C3=BC=C3=9Fe=0D=0Azwei\nEND\n"},
        {"2.1 Base64 lines joined up to the blank line, unfolded or not (blanks are the reader's to drop)",
         "BEGIN:VCARD\nVERSION:2.1\nPHOTO;JPEG;BASE64:\n  QUJD\nREVG\n\nFN:A\nEND:VCARD\n",
         "BEGIN 22\n64:2.1\n84;30 TYPE=JPEG;7 ENCODING=BASE64: QUJDREVG\n79:A\nEND\n"},
        {"quoted parameter values keep their colons and semicolons",
         "BEGIN:VCARD\nVERSION:4.0\nTEL;TYPE=\"work,voice\";X-LABEL=\"a:b;c\":tel:+1\nEND:VCARD\n",
         "BEGIN 22\n64:4.0\n86;30 TYPE=work,voice;34 X-LABEL=a:b;c:tel:+1\nEND\n"},
        {"grouped names and unknown names are extension properties with their full name",
         "BEGIN:VCARD\nitem1.TEL:+1\nitem1.X-ABLabel:_$!<Mobile>!$_\nUID:42\nEND:VCARD\n",
         "BEGIN 22\n65 item1.TEL:+1\n65 item1.X-ABLabel:_$!<Mobile>!$_\n65 UID:42\nEND\n"},
        {"names and BEGIN/END without regard to case, known names written upper-case",
         "begin:vcard\nfn:Anna\nEnd:VCard\n", "BEGIN 22\n79:Anna\nEND\n"},
        {"CR alone ends lines, text outside a card is skipped",
         "junk\rBEGIN:VCARD\rFN:A\rEND:VCARD\rmore junk\r", "BEGIN 22\n79:A\nEND\n"},
        {"an embedded card is an inner component",
         "BEGIN:VCARD\nFN:Boss\nAGENT:\nBEGIN:VCARD\nFN:Assistant\nEND:VCARD\nEND:VCARD\n",
         "BEGIN 22\n79:Boss\n65 AGENT:\nBEGIN 22\n79:Assistant\nEND\nEND\n"},
    };
    for (const auto& c : cases) {
        vcardtest::ComponentPtr card = ParseOne(c.card);
        EXPECT_EQ(Dump(card.get()), c.dump) << c.name;
    }
}

TEST(VCardParser, BrokenLinesBecomeErrorPropertiesAndTheCardGoesOn)
{
    // Each body is one faulty line, and errorType is the kind of error expected for it.
    const struct {
        const char* name;
        std::string body;
        int errorType;
    } cases[] = {
        {"no colon", "this line has no value\n", vcard::kPropertyParseError},
        {"not a name", "T E L:1\n", vcard::kPropertyParseError},
        {"parameter without a name", "TEL;=x:1\n", vcard::kParameterNameParseError},
        {"quote never closed", "TEL;TYPE=\"home:1\n", vcard::kParameterValueParseError},
        {"Base64 that does not decode", "PHOTO;ENCODING=b:QUJ*\n", vcard::kValueParseError},
        {"END of another component", "END:VCALENDAR\n", vcard::kComponentParseError},
    };
    for (const auto& c : cases) {
        // The faulty line stands between two good ones. Finding both FN and NOTE afterwards shows
        // that the parser neither dropped the card nor ended it there, not even at the END of
        // another component.
        vcardtest::ComponentPtr card = ParseOne("BEGIN:VCARD\nFN:Before\n" + c.body + "NOTE:After\nEND:VCARD\n");
        ASSERT_TRUE(card) << c.name;
        EXPECT_EQ(vcard::component_count_errors(card.get()), 1) << c.name;
        vcard::Property* error = vcard::component_get_first_property(card.get(), vcard::kErrorProperty);
        ASSERT_TRUE(error) << c.name;
        EXPECT_TRUE(vcard::property_get_xlicerror(error)) << c.name;
        // The kind of error is held in a parameter of the error property, not in its value.
        vcard::Parameter* type = vcard::property_get_first_parameter(error, vcard::kErrorTypeParameter);
        EXPECT_EQ(vcard::parameter_get_xlicerrortype(type), c.errorType) << c.name;
        EXPECT_EQ(vcard::component_count_properties(card.get(), vcard::kFnProperty), 1) << c.name;
        EXPECT_EQ(vcard::component_count_properties(card.get(), vcard::kNoteProperty), 1) << c.name;
    }
}

TEST(VCardParser, CardsEndWhereTheirEndIsAndAnUnendedOneAtTheEndOfTheInput)
{
    std::vector<vcardtest::ComponentPtr> cards =
        ParseAll("BEGIN:VCARD\nFN:One\nEND:VCARD\nBEGIN:VCARD\nFN:Two\nEND:VCARD\nBEGIN:VCARD\nFN:Three\n");
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(vcard::component_count_errors(cards[0].get()), 0);
    // The third card has no END: it is still returned, with one error to mark it.
    EXPECT_EQ(vcard::component_count_errors(cards[2].get()), 1);
    // "BEGIN 22" and its line feed take 9 characters, so FN is the card's first property and the
    // error comes after it.
    EXPECT_EQ(Dump(cards[2].get()).find("79:Three"), 9u);
}

TEST(VCardParser, NestingBeyondTheLimitIsRefusedWithItsContentKeptOutside)
{
    std::string text;
    // The 40 BEGINs are meant to pass the nesting limit. The ENDs match them in number, so the
    // card that follows must come out as a second top-level card.
    for (int i = 0; i < 40; ++i)
        text += "BEGIN:VCARD\n";
    text += "FN:Deep\n";
    for (int i = 0; i < 40; ++i)
        text += "END:VCARD\n";
    text += "BEGIN:VCARD\nFN:Next\nEND:VCARD\n";
    std::vector<vcardtest::ComponentPtr> cards = ParseAll(text);
    ASSERT_EQ(cards.size(), 2u);
    // One error is expected for the whole nest, and FN:Deep, written inside the innermost BEGIN,
    // must still be found in the card.
    EXPECT_EQ(vcard::component_count_errors(cards[0].get()), 1);
    EXPECT_NE(Dump(cards[0].get()).find("79:Deep"), std::string::npos);
    EXPECT_EQ(Dump(cards[1].get()), "BEGIN 22\n79:Next\nEND\n");
}

TEST(VCardParser, LongLinesArriveWholeThroughTheLineReader)
{
    // 200000 is a multiple of four, so the run of A is valid Base64 and causes no value error. The
    // value is compared in its encoded form.
    const std::string photo(200000, 'A');
    vcardtest::ComponentPtr card = ParseOne("BEGIN:VCARD\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + photo + "\r\nEND:VCARD\r\n");
    vcard::Property* property = vcard::component_get_first_property(card.get(), vcard::kPhotoProperty);
    ASSERT_TRUE(property);
    EXPECT_EQ(vcard::property_get_value_as_string(property), photo);
    vcard::Parameter* encoding = vcard::property_get_first_parameter(property, vcard::kEncodingParameter);
    // The short form "b" of version 3.0 and the word BASE64 of 2.1 name the same encoding.
    EXPECT_EQ(vcard::parameter_get_encoding(encoding), vcard::kEncodingBase64);
}

TEST(VCardParser, ALineIsKeptUpToItsBoundAndItsWholeLengthIsTold)
{
    // A note of 5 MB folded into lines of 64 bytes, read by a plain line reader: the parser keeps one
    // byte past the bound and counts the rest; the card's next property still arrives as its own line.
    std::string text = "BEGIN:VCARD\r\nNOTE:";
    // 5 MiB divided by 64 gives 81920 pieces. Each adds 63 x to the value, while its CR LF and the
    // blank after it vanish in unfolding.
    const size_t pieces = (size_t(5) << 20) / 64;
    for (size_t i = 0; i < pieces; ++i)
        text += std::string(63, 'x') + "\r\n ";
    text += "y\r\nFN:After\r\nEND:VCARD\r\n";
    // The stream reads straight from the string's memory, so text must stay unchanged until the
    // stream is closed.
    FILE* stream = fmemopen(text.data(), text.size(), "r");
    ASSERT_TRUE(stream);
    vcard::Parser* parser = vcard::parser_new();
    // The parser hands this pointer to the line reader as its data argument, where it is cast back
    // to the stream.
    vcard::parser_set_gen_data(parser, stream);
    std::vector<std::pair<size_t, size_t>> lengths; // kept and whole
    // At the end of the stream fgets returns null, and that ends the loop below.
    const vcard::LineReader plain = [](char* buffer, size_t size, void* data) {
        return std::fgets(buffer, int(size), static_cast<FILE*>(data));
    };
    while (const char* line = vcard::parser_get_line(parser, plain))
        lengths.emplace_back(std::strlen(line), vcard::parser_get_line_length(parser));
    vcard::parser_free(parser);
    std::fclose(stream);
    // BEGIN, NOTE, FN and END: the folded note counts as one line.
    ASSERT_EQ(lengths.size(), 4u);
    EXPECT_EQ(lengths[1].first, vcard::kMaxLineBytes + 1);
    // 5 for "NOTE:", 81920 times 63 for the pieces and 1 for the y: 5160966 bytes in all, without
    // line breaks and folding blanks.
    EXPECT_EQ(lengths[1].second, 5 + pieces * 63 + 1);
    EXPECT_EQ(lengths[2], std::make_pair(size_t(8), size_t(8)));
}

TEST(VCardParser, ACardPastItsBoundsIsCutAndTheNextCardIsWhole)
{
    // The texts are built by lambdas called on the spot: one passes the limit by the number of
    // lines, the other by size, with five notes of 4 MiB each.
    const struct {
        const char* name;
        std::string lines;
    } cases[] = {
        {"too many lines", [] {
             std::string lines;
             for (size_t i = 0; i < vcard::kMaxCardLines + 5; ++i)
                 lines += "EMAIL:a" + std::to_string(i) + "@example.org\n";
             return lines;
         }()},
        {"too many bytes", [] {
             std::string lines;
             for (int i = 0; i < 5; ++i)
                 lines += "NOTE:" + std::string(size_t(4) << 20, 'n') + "\n";
             return lines;
         }()},
    };
    for (const auto& c : cases) {
        // After the excess lines comes an inner card. Its END must not be taken for the end of the
        // big card, although the inner card itself is no longer stored.
        std::vector<vcardtest::ComponentPtr> cards = ParseAll(
            "BEGIN:VCARD\nFN:Big\n" + c.lines + "BEGIN:VCARD\nFN:Inner\nEND:VCARD\nEND:VCARD\n"
            "BEGIN:VCARD\nFN:Next\nEND:VCARD\n");
        ASSERT_EQ(cards.size(), 2u) << c.name;
        EXPECT_TRUE(vcard::component_was_cut(cards[0].get())) << c.name;
        // The one FN is Big, from before the cut. Inner must not turn up as a property of the
        // outer card either.
        EXPECT_EQ(vcard::component_count_properties(cards[0].get(), vcard::kFnProperty), 1) << c.name;
        EXPECT_EQ(vcard::component_get_first_component(cards[0].get(), vcard::kAnyComponent), nullptr) << c.name;
        EXPECT_FALSE(vcard::component_was_cut(cards[1].get())) << c.name;
        EXPECT_EQ(Dump(cards[1].get()), "BEGIN 22\n79:Next\nEND\n") << c.name;
    }
}

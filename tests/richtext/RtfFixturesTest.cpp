// The RTF that Windows clients and this program write reads to the expected text and runs, and
// survives being written and read again.
#include "richtext/RichTextConversion.h"
#include "richtext/RichTextTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct FixtureCase {
    const char* file;
    // A cell end reads as a tab, except that the last one of a row merges with the row end into
    // one break: two empty cells give "\t\r". A picture adds nothing, so a file with just a
    // picture has empty text.
    const char* text;        // RtfToPlainText with normalise set
    const char* shape;       // rttest::Shape
    // Holds the instruction as stored, with its doubled backslashes and any trailing space.
    const char* instruction; // of the first field, or null
};

const FixtureCase kFixtures[] = {
    {"ansicpg1251.rtf", "Привет, мир!\rcafé\r", "Привет, мир!<p>café", nullptr},
    {"unicode-skips.rtf", "one ж ж zero 日 two 😀 signed \xEF\xBF\xBD unsigned\r",
     "one ж ж zero 日 two 😀 signed \xEF\xBF\xBD unsigned", nullptr},
    {"bin-picture.rtf", "before after\r", "before|#| after", nullptr},
    {"fields.rtf", "See Example and someone@example.org and  end.\r",
     "See |Example{ul1}| and |someone@example.org{ul2}| and  end.", "HYPERLINK \"https://example.org/a?b=1\" "},
    {"table.rtf", "Name\tPhone\rAnna\t555-0100\r\rAfter\r",
     "Name<c>Phone<c><r>Anna<c>555-0100<c><r><p>After", nullptr},
    {"pictures.rtf", "png   jpeg \r", "png |#| |#| jpeg |#", nullptr},
    {"object.rtf", "Sheet:  done\r", "Sheet: |#| done", nullptr},
    {"settext-mail.rtf", "Write to anna@example.org today\r", "Write to |anna@example.org{ul1}| today",
     "HYPERLINK \"mailto:anna@example.org\""},
    {"inserttable.rtf", "\t\r", "<c><c><r>", nullptr},
    {"hyperlink.rtf", "Café notes\r", "Café notes{ul1}", "HYPERLINK \"C:\\\\Notes\\\\café.txt\" "},
    {"insertpicture.rtf", "", "#", nullptr},
};

TEST(RtfFixtures, ReadToTheExpectedTextAndRuns)
{
    for (const FixtureCase& c : kFixtures) {
        const std::string rtf = rttest::Fixture(c.file);
        // An empty string converts successfully to empty text, which is just what
        // insertpicture.rtf expects, so a fixture that came back empty has to be caught here.
        ASSERT_FALSE(rtf.empty()) << c.file;
        CStringA text;
        ASSERT_TRUE(RtfToPlainText(rtf.c_str(), text, true)) << c.file;
        EXPECT_EQ(std::string(text.GetString()), c.text) << c.file;
        const richtext::CRichTextDoc doc = rttest::Read(rtf);
        EXPECT_EQ(rttest::Shape(doc), c.shape) << c.file;
        // Null means that the instruction is not checked, not that the file has no field.
        if (c.instruction) {
            ASSERT_FALSE(doc.fields.empty()) << c.file;
            EXPECT_EQ(rttest::Utf8(doc.fields[0].instruction), c.instruction) << c.file;
        }
    }
}

TEST(RtfFixtures, WritingAndReadingAgainKeepsTheDocumentAndTheBytes)
{
    for (const FixtureCase& c : kFixtures) {
        const richtext::CRichTextDoc doc = rttest::Read(rttest::Fixture(c.file));
        const std::string written = rttest::Write(doc);
        const richtext::CRichTextDoc again = rttest::Read(written);
        // Compares the documents, because the fixtures come from other writers and their bytes
        // need not match ours.
        EXPECT_TRUE(again == doc) << c.file << "\n" << written << "\n" << rttest::Shape(again);
        // The second writing has to repeat the first byte for byte, so saving a note again without
        // an edit does not change it.
        EXPECT_EQ(rttest::Write(again), written) << c.file;
    }
}

TEST(RtfFixtures, PicturesAndObjectsKeepTheirGroupBytes)
{
    const std::string rtf = rttest::Fixture("bin-picture.rtf");
    const richtext::CRichTextDoc doc = rttest::Read(rtf);
    // Run 0 is "before" and run 1 the picture, as in the shape "before|#| after".
    const auto& object = doc.paragraphs[0].runs[1];
    ASSERT_TRUE(object.IsObject());
    const size_t start = rtf.find("{\\pict");
    // The run keeps the group exactly as it stood, from its opening brace to its closing one,
    // including the raw \bin bytes; the text " after" marks where it stops.
    EXPECT_EQ(*object.object, rtf.substr(start, rtf.find(" after") - start));
    EXPECT_NE(rttest::Write(doc).find(*object.object), std::string::npos);

    const richtext::CRichTextDoc pictures = rttest::Read(rttest::Fixture("pictures.rtf"));
    const auto& runs = pictures.paragraphs[0].runs;
    // The shape is "png |#| |#| jpeg |#", so the pictures are runs 1, 3 and 5. rfind from position
    // 0 tests how the group begins.
    EXPECT_EQ(runs[1].object->rfind("{\\pict{\\*\\picprop}\\wmetafile8", 0), 0u);
    EXPECT_EQ(runs[3].object->rfind("{\\pict\\pngblip", 0), 0u); // the alternative without shapes is left out
    EXPECT_EQ(runs[5].object->rfind("{\\pict\\jpegblip", 0), 0u);
    const richtext::CRichTextDoc object2 = rttest::Read(rttest::Fixture("object.rtf"));
    EXPECT_EQ(object2.paragraphs[0].runs[1].object->rfind("{\\object\\objemb", 0), 0u);
}

TEST(RtfFixtures, TablesKeepTheirRowDefinitions)
{
    const richtext::CRichTextDoc doc = rttest::Read(rttest::Fixture("inserttable.rtf"));
    // Paragraphs 0 and 1 are the cells and 2 is the row end. The definition is kept as the RTF
    // words for the row and each cell, borders included, without a leading \trowd.
    EXPECT_EQ(doc.paragraphs[2].RowDefinition(),
              "\\trgaph54\\clbrdrt\\brdrw15\\clbrdrl\\brdrw15\\clbrdrb\\brdrw15\\clbrdrr\\brdrw15\\cellx1000"
              "\\clbrdrt\\brdrw15\\clbrdrl\\brdrw15\\clbrdrb\\brdrw15\\clbrdrr\\brdrw15\\cellx2000");
    EXPECT_TRUE(doc.paragraphs[0].format.inTable);
    // The paragraph after the row is outside the table again; a flag carried over would draw it
    // into the row.
    EXPECT_FALSE(doc.paragraphs[3].format.inTable);
}

TEST(RtfFixtures, CharactersComeFromTheFontsCodePage)
{
    const richtext::CRichTextDoc doc = rttest::Read(rttest::Fixture("ansicpg1251.rtf"));
    ASSERT_EQ(doc.fonts.size(), 2u);
    // Charset 204 is Cyrillic, so the bytes of this font are read in code page 1251.
    EXPECT_EQ(doc.fonts[0].charset, 204);
    EXPECT_EQ(rttest::Utf8(doc.fonts[0].face), "Calibri");
    // 220 twips are 11 points.
    EXPECT_EQ(doc.paragraphs[0].runs[0].format.heightTwips, 220);
    EXPECT_EQ(doc.paragraphs[0].format.spaceAfter, 200);
}

} // namespace

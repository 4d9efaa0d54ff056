/*
 * Checks how ReadPstText turns stored properties of several types into one UTF-16 text, with line
 * breaks kept or flattened. A property that is not text gives an empty string and a log entry,
 * while an absent one throws.
 */
#include "exchange/pst/CStoredPropertyBag.h"
#include "exchange/pst/PstTexts.h"

#include "support/CapturedAppLog.h"

#include <gtest/gtest.h>

TEST(PstTexts, TextPropertiesBecomeOneText)
{
    pst::CStoredPropertyBag bag;
    bag.SetUnicode(0x0037, u"\x0001\x0004" u"RE: Plan");
    bag.SetUnicode(0x0E1D, u"\x0001\x0004" u"kept");        // only the subject loses the marker
    bag.SetMultiUnicode(0x360A, {u"a", u"b"});
    bag.SetMultiString8(0x9000, {"caf\xE9", "x"});
    // CR LF counts as a single break: it becomes one \r in multi-line text and one space
    // otherwise, and a lone CR is treated the same.
    bag.SetUnicode(0x1000, u"one\r\ntwo\rthree");
    bag.SetString8(0x3001, "Gr\xFC\xDF" "e");
    bag.SetLong(0x0E08, 5);
    const struct {
        uint16_t id;
        bool multiLine;
        const char16_t* text;
    } cases[] = {
        {0x0037, false, u"RE: Plan"},
        {0x0E1D, false, u"\x0001\x0004kept"},
        {0x360A, true, u"a\rb\r"},
        {0x9000, true, u"caf\u00e9\rx\r"},
        {0x1000, true, u"one\rtwo\rthree"},
        {0x1000, false, u"one two three"},
        {0x3001, false, u"Gr\u00fc\u00dfe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pst::ReadPstText(bag, c.id, c.multiLine), std::u16string(c.text)) << c.id;

    testsupport::CapturedAppLog log;
    EXPECT_EQ(pst::ReadPstText(bag, 0x0E08, false), u"");
    EXPECT_TRUE(log.Contains("3592 3"));   // the id and the type, as decimal numbers
    EXPECT_THROW(pst::ReadPstText(bag, 0x0E09, false), pst::CPstError);
}

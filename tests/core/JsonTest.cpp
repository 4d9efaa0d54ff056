/*
 * Covers reading JSON text into a document, writing JSON through a streaming writer, and the
 * growing byte buffer. A parse hands out an untyped root handle, and static getters walk from it
 * to members and elements, answering a mismatch with a default, zero, null or empty text. Writer
 * calls are made in document order, and the text can be read at any point between them. Round-trip
 * tests feed the writer's output to the parser, so a change to one side can fail the tests of the
 * other.
 */
#include "core/text/CParserJSON.h"
#include "core/text/CSimpleByteStream.h"
#include "core/text/CWriterJSON.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using testsupport::CapturedAppLog;

namespace {

// Parses a text that must be valid and returns its root.
const void* ParseOk(CParserJSON& parser, const char* text)
{
    // Stays null when the parse fails. The getters accept null, so the calling test goes on and
    // reports its own mismatches too.
    const void* root = nullptr;
    EXPECT_EQ(parser.Parse(text, &root), 1) << text << ": " << (parser.GetParseError() ? parser.GetParseError() : "");
    return root;
}

} // namespace

// ---- parsing ----

TEST(ParserJSON, EmptyTextSucceedsWithANullRootAndLogsAWarning)
{
    // Has to exist before the parse, or the warning would not be captured.
    CapturedAppLog log;
    CParserJSON parser;
    const void* root = nullptr;
    ASSERT_EQ(parser.Parse("", &root), 1);
    // The root is a real handle to a JSON null, not a null pointer. Callers that test only the
    // pointer take empty text for a document, so they need IsObject or IsArray as well.
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(CParserJSON::IsObject(root));
    EXPECT_FALSE(CParserJSON::IsArray(root));
    EXPECT_EQ(CParserJSON::WriteDocument(root), CStringW(u"null"));
    EXPECT_EQ(parser.GetParseError(), nullptr);

    const std::string text = log.Text();
    // The level letter between spaces marks the line as a warning. The parse still counts as a
    // success and sets no error text.
    EXPECT_NE(text.find(" W "), std::string::npos) << text;
    EXPECT_NE(text.find("empty"), std::string::npos) << text;
}

TEST(ParserJSON, InvalidTextsFailWithMessageAndOffset)
{
    // Offsets are zero-based. In {"a":} the closing brace at index 5 stands where a value is due,
    // and in [1,2 the error lies at index 4, just past the last character. Text after a complete
    // document fails as well: the x in "{} x" is at index 3.
    const struct {
        const char* text;
        int offset;
    } cases[] = {
        {"{", 1}, {"{\"a\":}", 5}, {"[1,2", 4}, {"{} x", 3}, {"\"abc", 4}, {"tru", 3},
    };
    for (const auto& c : cases) {
        CParserJSON parser;
        const void* root = &parser;  // must be cleared
        EXPECT_EQ(parser.Parse(c.text, &root), 0) << c.text;
        EXPECT_EQ(root, nullptr) << c.text;
        EXPECT_NE(parser.GetParseError(), nullptr) << c.text;
        EXPECT_EQ(parser.GetErrorOffset(), c.offset) << c.text;
    }
}

TEST(ParserJSON, EachParseReplacesTheDocumentAndItsError)
{
    CParserJSON parser;
    const void* root = nullptr;
    EXPECT_EQ(parser.Parse("[1", &root), 0);
    EXPECT_NE(parser.GetParseError(), nullptr);

    // The same parser is used again after a failure, so the old message and offset must be gone,
    // not merely unused.
    root = ParseOk(parser, "{\"a\": 1}");
    EXPECT_EQ(parser.GetParseError(), nullptr);
    EXPECT_EQ(parser.GetErrorOffset(), 0);
    EXPECT_EQ(CParserJSON::GetInt(root, "a", -1), 1);

    root = ParseOk(parser, "{\"a\": 2}");
    EXPECT_EQ(CParserJSON::GetInt(root, "a", -1), 2);

    // The root still holds the handle of the previous document here. A failed parse has to null
    // it, or the caller would go on with a handle from before.
    EXPECT_EQ(parser.Parse("{\"a\": ", &root), 0);
    EXPECT_EQ(root, nullptr);
}

TEST(ParserJSON, TheTextIsLeftUnchanged)
{
    const char original[] = "{\"a\": \"x\\ny\", \"b\": [1, 2]}";
    char text[sizeof(original)];
    // sizeof counts the terminator, so the comparison at the end also covers the closing zero
    // byte.
    std::memcpy(text, original, sizeof(original));
    CParserJSON parser;
    const void* root = ParseOk(parser, text);
    // The two characters of the \n escape decode to one. A parser that decoded in place would
    // shorten the caller's text, which the comparison below would catch.
    EXPECT_STREQ(CParserJSON::GetStringA(root, "a"), "x\ny");
    EXPECT_EQ(std::memcmp(text, original, sizeof(original)), 0);
}

// Deeply nested values from the network must not exhaust the stack (the library recurses per level).
TEST(ParserJSON, NestingBeyondTheLimitIsRefusedNotACrash)
{
    const unsigned limit = CParserJSON::kMaxNesting;
    // Exactly kMaxNesting open brackets are still accepted, and writing such a document has to
    // work too, since it also descends through each level.
    const std::string atLimit = std::string(limit, '[') + std::string(limit, ']');
    CParserJSON parser;
    const void* root = ParseOk(parser, atLimit.c_str());
    EXPECT_EQ(CParserJSON::GetArraySize(root), 1u);
    EXPECT_FALSE(CParserJSON::WriteDocument(root).IsEmpty());

    const std::string tooDeep = std::string(limit + 1, '[') + std::string(limit + 1, ']');
    EXPECT_EQ(parser.Parse(tooDeep.c_str(), &root), 0);
    EXPECT_EQ(root, nullptr);
    EXPECT_NE(parser.GetParseError(), nullptr);
    // With zero-based offsets, index limit is the bracket numbered limit + 1, the first one too
    // many. The error names that place and not the end of the text.
    EXPECT_EQ(parser.GetErrorOffset(), int(limit));

    // This text is unfinished and would be refused anyway. The point is that the call returns
    // instead of using up the stack on a million levels.
    const std::string hostile = "{\"a\":" + std::string(1000000, '[');
    EXPECT_EQ(parser.Parse(hostile.c_str(), &root), 0);

    // Brackets inside strings are text, not nesting.
    const std::string inString = "[\"" + std::string(2000, '[') + "\\\"{{{\"]";
    root = ParseOk(parser, inString.c_str());
    // The decoded string has the 2000 brackets, the quote without its backslash, and three braces:
    // 2004 bytes.
    EXPECT_EQ(CParserJSON::GetStringLength(CParserJSON::GetArrayObject(root, 0)), 2000u + 4u);
}

// The nesting guard must see strings exactly as the parser does: a quote after a backslash stays
// inside the string, a quote after an escaped backslash ends it.
TEST(ParserJSON, NestingGuardReadsEscapesAsTheParserDoes)
{
    // In the two failing cases the outer array already uses one level, so the last of the limit
    // inner brackets is the one too many. It sits at prefix length + limit - 1, with a prefix of 6
    // characters in the first case and 7 in the second.
    const unsigned limit = CParserJSON::kMaxNesting;
    const std::string deep = std::string(limit, '[') + std::string(limit, ']');
    const struct {
        const char* what;
        std::string prefix;     // an array's first element and its comma
        std::string rest;
        int errorOffset;        // -1: the document parses
    } cases[] = {
        // Read as ending the string, the escaped quote would hide the brackets from the guard.
        {"escaped quote, then too deep", "[\"\\\"\",", deep + "]", int(6 + limit - 1)},
        {"escaped backslash, then too deep", "[\"a\\\\\",", deep + "]", int(7 + limit - 1)},
        {"brackets after an escaped quote are text", "[\"\\\"" + std::string(2000, '[') + "\",", "1]", -1},
    };
    for (const auto& c : cases) {
        const std::string text = c.prefix + c.rest;
        CParserJSON parser;
        const void* root = nullptr;
        const int parsed = parser.Parse(text.c_str(), &root);
        // The third case has two elements, the long string and the 1. The size check shows that
        // the string ended at its own closing quote.
        if (c.errorOffset < 0) {
            EXPECT_EQ(parsed, 1) << c.what << ": " << (parser.GetParseError() ? parser.GetParseError() : "");
            EXPECT_EQ(CParserJSON::GetArraySize(root), 2u) << c.what;
        } else {
            EXPECT_EQ(parsed, 0) << c.what;
            // The exact message matters: a plain syntax error would also return 0, but would not
            // show that the guard was the one to stop it.
            EXPECT_STREQ(parser.GetParseError(), "The document is nested too deeply.") << c.what;
            EXPECT_EQ(parser.GetErrorOffset(), c.errorOffset) << c.what;
        }
    }
}

// A number beyond the range of a double is refused wherever its size comes from: no value reads
// as infinity, and every document the reader takes can be written again.
TEST(ParserJSON, NumbersBeyondTheRangeOfADoubleAreRefused)
{
    // Mantissa and exponent count together. 2222222222221.521E300 is about 2.2e312 and too big
    // although its exponent alone would fit, while the same digits with E290 give about 2.2e302
    // and pass. Numbers that are too small are no error: 1e-400 is accepted. For a negative number
    // the offset is that of the minus sign.
    const struct {
        const char* text;
        int offset; // of the number; -1: the document parses
    } cases[] = {
        {"[1e400]", 1},
        {"[0,2222222222221.521E300,\"e\"]", 3},
        {"{\"a\": -2222222222221.521E300}", 6},
        {"[184467440737095516150000e290]", 1},
        {"[2222222222221.521E290]", -1},
        {"[-1.7976931348623157e308, 4.9e-324, 1e-400]", -1},
    };
    for (const auto& c : cases) {
        CParserJSON parser;
        const void* root = nullptr;
        if (c.offset < 0) {
            ASSERT_EQ(parser.Parse(c.text, &root), 1) << c.text << ": " << parser.GetParseError();
            // Shows the other half of the rule: what was accepted can be written.
            EXPECT_FALSE(CParserJSON::WriteDocument(root).IsEmpty()) << c.text;
            continue;
        }
        EXPECT_EQ(parser.Parse(c.text, &root), 0) << c.text;
        EXPECT_EQ(root, nullptr) << c.text;
        EXPECT_STREQ(parser.GetParseError(), "Number too big to be stored in double.") << c.text;
        EXPECT_EQ(parser.GetErrorOffset(), c.offset) << c.text;
    }
}

// ---- reading values ----

TEST(ParserJSON, MemberGettersFollowTheNumberKindsAsWritten)
{
    CParserJSON parser;
    // The spelling decides the kind: 5 is an integer, while 1.5 and 1e2 are doubles even though
    // 1e2 is a whole number.
    const void* o = ParseOk(parser, R"({"a": 5, "b": "x", "c": 1.5, "d": true, "e": false, "n": -5,
                                        "big": 3000000000, "huge": 18446744073709551615, "exp": 1e2, "nul": null})");
    EXPECT_EQ(CParserJSON::GetInt(o, "a", -1), 5);
    // With a name and a default, GetDouble does not convert integers: 5 gives the default 9.0. The
    // getter that takes just a handle does convert them, so the two forms can't be swapped freely.
    EXPECT_EQ(CParserJSON::GetDouble(o, "a", 9.0), 9.0);
    EXPECT_EQ(CParserJSON::GetDouble(o, "c", 9.0), 1.5);
    EXPECT_EQ(CParserJSON::GetDouble(o, "exp", 9.0), 100.0);
    EXPECT_EQ(CParserJSON::GetInt(o, "exp", -1), -1);
    EXPECT_EQ(CParserJSON::GetInt(o, "b", -1), -1);
    EXPECT_EQ(CParserJSON::GetStringW(o, "z"), CStringW());
    EXPECT_EQ(CParserJSON::GetStringA(o, "z"), nullptr);
    EXPECT_EQ(CParserJSON::GetStringA(o, "a"), nullptr);
    EXPECT_EQ(CParserJSON::GetStringW(o, "b"), CStringW(u"x"));
    EXPECT_EQ(CParserJSON::GetBool(o, "d", 0), 1);
    // The defaults 7 and 9 are values the members don't hold, so a default in the result can't be
    // mistaken for a value that was read.
    EXPECT_EQ(CParserJSON::GetBool(o, "e", 7), 0);
    EXPECT_EQ(CParserJSON::GetBool(o, "a", 7), 7);
    EXPECT_EQ(CParserJSON::GetBool(o, "nul", 7), 7);

    EXPECT_EQ(CParserJSON::GetUint(o, "a", 9u), 5u);
    EXPECT_EQ(CParserJSON::GetInt64(o, "a", 9), 5);
    EXPECT_EQ(CParserJSON::GetUint64(o, "a", 9u), 5u);
    EXPECT_EQ(CParserJSON::GetInt(o, "n", 9), -5);
    EXPECT_EQ(CParserJSON::GetUint(o, "n", 9u), 9u);
    EXPECT_EQ(CParserJSON::GetInt64(o, "n", 9), -5);
    EXPECT_EQ(CParserJSON::GetUint64(o, "n", 9u), 9u);
    // 3000000000 is above the int maximum of 2147483647 but fits an unsigned int. An integer that
    // doesn't fit the requested type gives the default; it is neither cut down nor wrapped.
    EXPECT_EQ(CParserJSON::GetInt(o, "big", 9), 9);
    EXPECT_EQ(CParserJSON::GetUint(o, "big", 9u), 3000000000u);
    EXPECT_EQ(CParserJSON::GetInt64(o, "big", 9), 3000000000);
    EXPECT_EQ(CParserJSON::GetUint64(o, "big", 9u), 3000000000u);
    // 18446744073709551615 is the largest unsigned 64-bit value and has no signed 64-bit form.
    EXPECT_EQ(CParserJSON::GetInt64(o, "huge", 9), 9);
    EXPECT_EQ(CParserJSON::GetUint64(o, "huge", 9u), std::numeric_limits<uint64_t>::max());
}

TEST(ParserJSON, MemberGettersGiveDefaultsWithoutAnObjectOrName)
{
    CParserJSON parser;
    // The element has a member "a", so the array handle in the loop also proves that the getters
    // don't look through an array into its elements.
    const void* array = ParseOk(parser, R"([{"a": 1}])");
    const void* object = CParserJSON::GetArrayObject(array, 0);
    for (const void* handle : {static_cast<const void*>(nullptr), array}) {
        EXPECT_EQ(CParserJSON::GetInt(handle, "a", -1), -1);
        EXPECT_EQ(CParserJSON::GetUint(handle, "a", 7u), 7u);
        EXPECT_EQ(CParserJSON::GetInt64(handle, "a", -1), -1);
        EXPECT_EQ(CParserJSON::GetUint64(handle, "a", 7u), 7u);
        EXPECT_EQ(CParserJSON::GetDouble(handle, "a", 2.5), 2.5);
        EXPECT_EQ(CParserJSON::GetBool(handle, "a", 3), 3);
        EXPECT_EQ(CParserJSON::GetStringA(handle, "a"), nullptr);
        EXPECT_EQ(CParserJSON::GetStringW(handle, "a"), CStringW());
        EXPECT_EQ(CParserJSON::HasMember(handle, "a"), 0);
        EXPECT_EQ(CParserJSON::GetSubObject(handle, "a"), nullptr);
    }
    EXPECT_EQ(CParserJSON::HasMember(object, "a"), 1);
    EXPECT_EQ(CParserJSON::HasMember(object, nullptr), 0);
    EXPECT_EQ(CParserJSON::GetInt(object, nullptr, -1), -1);
    // Names are compared with their case.
    EXPECT_EQ(CParserJSON::HasMember(object, "A"), 0);
}

TEST(ParserJSON, TheFirstOfTwoEqualNamesWins)
{
    CParserJSON parser;
    const void* o = ParseOk(parser, R"({"a": 1, "a": "two"})");
    EXPECT_EQ(CParserJSON::GetInt(o, "a", -1), 1);
    EXPECT_EQ(CParserJSON::GetStringA(o, "a"), nullptr);
}

// Network input of an unexpected shape: the handle-only getters check the kind and answer with
// 0, null or empty instead of reading another kind's storage.
TEST(ParserJSON, HandleGettersOfAnotherKindGiveZeroNullOrEmpty)
{
    CParserJSON parser;
    const void* o = ParseOk(parser, R"({"s": "text", "f": 1.5, "o": {"k": 1}, "a": [1, 2], "t": true,
                                        "z": null, "big": 3000000000, "neg": -5, "i": 7})");
    // GetSubObject returns the handle of a member of any kind, not just of objects, which is what
    // lets the tables below reach strings, numbers and null.
    const auto m = [&](const char* name) { return CParserJSON::GetSubObject(o, name); };

    // One row for each member, one column for each getter. Integers convert to double here (7
    // reads as 7.0), but doubles don't convert to integers (1.5 reads as 0), and numbers don't
    // count as booleans (7 reads as 0). A value outside the range of the type, such as -5 as
    // unsigned, also reads as 0, so the caller can't tell it from a real zero.
    const struct {
        const char* name;
        int asInt;
        unsigned asUint;
        int64_t asInt64;
        uint64_t asUint64;
        double asDouble;
        int asBool;
    } numbers[] = {
        {"s", 0, 0, 0, 0, 0.0, 0},
        {"f", 0, 0, 0, 0, 1.5, 0},
        {"o", 0, 0, 0, 0, 0.0, 0},
        {"a", 0, 0, 0, 0, 0.0, 0},
        {"t", 0, 0, 0, 0, 0.0, 1},
        {"z", 0, 0, 0, 0, 0.0, 0},
        {"big", 0, 3000000000u, 3000000000, 3000000000u, 3e9, 0},
        {"neg", -5, 0, -5, 0, -5.0, 0},
        {"i", 7, 7, 7, 7, 7.0, 0},
    };
    for (const auto& c : numbers) {
        const void* v = m(c.name);
        // A member holding JSON null still has a handle. Only a missing member gives a null
        // pointer.
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(CParserJSON::GetInt(v), c.asInt) << c.name;
        EXPECT_EQ(CParserJSON::GetUint(v), c.asUint) << c.name;
        EXPECT_EQ(CParserJSON::GetInt64(v), c.asInt64) << c.name;
        EXPECT_EQ(CParserJSON::GetUint64(v), c.asUint64) << c.name;
        EXPECT_EQ(CParserJSON::GetDouble(v), c.asDouble) << c.name;
        EXPECT_EQ(CParserJSON::GetBool(v), c.asBool) << c.name;
    }

    // Each of these three loops leaves out the one member whose kind its getters do accept. That
    // member is checked separately, so the getters can't pass by answering nothing at all.
    for (const char* name : {"f", "o", "a", "t", "z", "i"}) {
        const void* v = m(name);
        EXPECT_EQ(CParserJSON::GetStringA(v), nullptr) << name;
        EXPECT_EQ(CParserJSON::GetStringW(v), CStringW()) << name;
        EXPECT_EQ(CParserJSON::GetStringLength(v), 0u) << name;
    }
    EXPECT_STREQ(CParserJSON::GetStringA(m("s")), "text");
    EXPECT_EQ(CParserJSON::GetStringLength(m("s")), 4u);

    for (const char* name : {"s", "f", "a", "t", "z", "i"}) {
        const void* v = m(name);
        EXPECT_EQ(CParserJSON::HasMember(v, "k"), 0) << name;
        EXPECT_EQ(CParserJSON::GetSubObject(v, "k"), nullptr) << name;
        EXPECT_EQ(CParserJSON::IsObject(v), 0) << name;
    }
    for (const char* name : {"s", "f", "o", "t", "z", "i"}) {
        const void* v = m(name);
        EXPECT_EQ(CParserJSON::GetArraySize(v), 0u) << name;
        EXPECT_EQ(CParserJSON::GetArrayObject(v, 0), nullptr) << name;
        EXPECT_EQ(CParserJSON::IsArray(v), 0) << name;
    }
    EXPECT_EQ(CParserJSON::HasMember(m("o"), "k"), 1);
    EXPECT_EQ(CParserJSON::GetArraySize(m("a")), 2u);
}

TEST(ParserJSON, NullHandlesReadAsNothing)
{
    EXPECT_EQ(CParserJSON::IsObject(nullptr), 0);
    EXPECT_EQ(CParserJSON::IsArray(nullptr), 0);
    EXPECT_EQ(CParserJSON::GetArraySize(nullptr), 0u);
    EXPECT_EQ(CParserJSON::GetArrayObject(nullptr, 0), nullptr);
    EXPECT_EQ(CParserJSON::GetBool(nullptr), 0);
    EXPECT_EQ(CParserJSON::GetInt(nullptr), 0);
    EXPECT_EQ(CParserJSON::GetUint(nullptr), 0u);
    EXPECT_EQ(CParserJSON::GetInt64(nullptr), 0);
    EXPECT_EQ(CParserJSON::GetUint64(nullptr), 0u);
    EXPECT_EQ(CParserJSON::GetDouble(nullptr), 0.0);
    EXPECT_EQ(CParserJSON::GetStringA(nullptr), nullptr);
    EXPECT_EQ(CParserJSON::GetStringW(nullptr), CStringW());
    EXPECT_EQ(CParserJSON::GetStringLength(nullptr), 0u);
    EXPECT_EQ(CParserJSON::WriteDocument(nullptr), CStringW());
    // Filled beforehand to show that a result of 0 leaves the caller's string as it was.
    CStringW text(u"unchanged");
    EXPECT_EQ(CParserJSON::GetSubObjectStringW(nullptr, "a", "b", text), 0);
    EXPECT_EQ(text, CStringW(u"unchanged"));
}

TEST(ParserJSON, ArrayElementsInsideTheBoundsOnly)
{
    CParserJSON parser;
    const void* a = ParseOk(parser, "[10, \"x\", {\"k\": 3}]");
    ASSERT_EQ(CParserJSON::GetArraySize(a), 3u);
    EXPECT_EQ(CParserJSON::GetInt(CParserJSON::GetArrayObject(a, 0)), 10);
    EXPECT_STREQ(CParserJSON::GetStringA(CParserJSON::GetArrayObject(a, 1)), "x");
    EXPECT_EQ(CParserJSON::GetInt(CParserJSON::GetArrayObject(a, 2), "k", -1), 3);
    // The index 3 equals the size and is the first one outside. UINT_MAX would wrap to 0 in a
    // check that added one to the index before comparing.
    EXPECT_EQ(CParserJSON::GetArrayObject(a, 3), nullptr);
    EXPECT_EQ(CParserJSON::GetArrayObject(a, UINT_MAX), nullptr);

    // Parsing again replaces the document, so the handle a is not used from here on.
    const void* empty = ParseOk(parser, "[]");
    EXPECT_TRUE(CParserJSON::IsArray(empty));
    EXPECT_EQ(CParserJSON::GetArrayObject(empty, 0), nullptr);
}

TEST(ParserJSON, SubObjectStringCases)
{
    CParserJSON parser;
    const void* o = ParseOk(parser, R"({"start": {"dateTime": "2024-05-01T10:00:00Z", "n": 5}, "s": "x"})");
    // The result tells whether the object's member exists, not whether a string was found. With 1
    // the text is overwritten, with an empty string if there is nothing to read; with 0 it is left
    // alone. So "s", which exists but is no object, gives 1 and an empty text.
    const struct {
        const char* objectName;
        const char* stringName;
        int result;
        const char16_t* text;
    } cases[] = {
        {"start", "dateTime", 1, u"2024-05-01T10:00:00Z"},
        {"start", "n", 1, u""},         // no string
        {"start", "missing", 1, u""},
        {"start", nullptr, 1, u""},
        {"s", "dateTime", 1, u""},      // the member is no object
        {"missing", "dateTime", 0, u"unchanged"},
        {nullptr, "dateTime", 0, u"unchanged"},
    };
    for (const auto& c : cases) {
        CStringW text(u"unchanged");
        EXPECT_EQ(CParserJSON::GetSubObjectStringW(o, c.objectName, c.stringName, text), c.result)
            << (c.objectName ? c.objectName : "null") << "." << (c.stringName ? c.stringName : "null");
        EXPECT_EQ(text, CStringW(c.text));
    }
}

TEST(ParserJSON, EscapesAndNonAsciiTextsDecode)
{
    CParserJSON parser;
    const void* o = ParseOk(parser, R"({"e": "q\"b\\s\/t\tn\nu\u00fc\ud83d\ude00", "raw": "Grüße ✓"})");
    EXPECT_EQ(CParserJSON::GetStringW(o, "e"), CStringW(u"q\"b\\s/t\tn\nu\u00fc\U0001F600"));
    EXPECT_EQ(CParserJSON::GetStringW(o, "raw"), CStringW(u"Grüße ✓"));
    // The length counts UTF-8 bytes, not characters: the 7 characters of this text take 11 bytes.
    EXPECT_EQ(CParserJSON::GetStringLength(CParserJSON::GetSubObject(o, "raw")), std::strlen("Grüße ✓"));
}

TEST(ParserJSON, WriteDocumentIsCompact)
{
    CParserJSON parser;
    // The blanks and the line break between the tokens are there to be dropped, while the ones
    // inside strings would have to stay.
    const void* root = ParseOk(parser, R"( { "a" : [ 1, -2, 2.5, "x\n\u00fc", true, false, null ],
                                            "b" : { }, "c" : [ ] } )");
    EXPECT_EQ(CParserJSON::WriteDocument(root), CStringW(u"{\"a\":[1,-2,2.5,\"x\\n\u00fc\",true,false,null],\"b\":{},\"c\":[]}"));
    EXPECT_EQ(CParserJSON::WriteDocument(CParserJSON::GetSubObject(root, "b")), CStringW(u"{}"));
    // Any handle can be written, not just a root. Element 3 is the string, which comes out with
    // its quotes.
    EXPECT_EQ(CParserJSON::WriteDocument(CParserJSON::GetArrayObject(CParserJSON::GetSubObject(root, "a"), 3)),
              CStringW(u"\"x\\n\u00fc\""));
}

// ---- writing ----

TEST(WriterJSON, NothingWrittenGivesNull)
{
    CWriterJSON writer;
    // Null, not an empty string, so callers have to check before they use the text.
    EXPECT_EQ(writer.GetResultString(), nullptr);
}

TEST(WriterJSON, OneMemberObjectLayout)
{
    CWriterJSON writer;
    writer.StartObject();
    writer.Name("a");
    writer.Int(-3);
    writer.EndObject();
    // Four spaces for each level, one space after the colon and no line break at the end. The
    // tests compare bytes, so any change of layout shows up here.
    EXPECT_STREQ(writer.GetResultString(), "{\n    \"a\": -3\n}");
}

TEST(WriterJSON, NestedLayoutIsByteExact)
{
    CWriterJSON writer;
    writer.StartObject();
    writer.Name("items");
    writer.StartArray();
    writer.Int(1);
    writer.StartObject();
    writer.Name("b");
    writer.Null();
    writer.Name("c");
    writer.StartArray();
    writer.Bool(true);
    writer.Bool(false);
    writer.EndArray();
    writer.EndObject();
    writer.StartArray();
    writer.EndArray();
    // The array has three elements: the 1, the object and the empty array. The other closing calls
    // pass no count and their containers come out in the same layout.
    writer.EndArray(3);
    writer.Name("empty");
    writer.StartObject();
    writer.EndObject();
    writer.Name("s");
    writer.String("x");
    // Three members: items, empty and s.
    writer.EndObject(3);
    EXPECT_STREQ(writer.GetResultString(),
                 "{\n"
                 "    \"items\": [\n"
                 "        1,\n"
                 "        {\n"
                 "            \"b\": null,\n"
                 "            \"c\": [\n"
                 "                true,\n"
                 "                false\n"
                 "            ]\n"
                 "        },\n"
                 "        []\n"
                 "    ],\n"
                 "    \"empty\": {},\n"
                 "    \"s\": \"x\"\n"
                 "}");
}

TEST(WriterJSON, EmptyContainersAtTheRoot)
{
    // An empty container stays on one line, without the line break and indent that a first element
    // would bring.
    CWriterJSON object;
    object.StartObject();
    object.EndObject();
    EXPECT_STREQ(object.GetResultString(), "{}");
    CWriterJSON array;
    array.StartArray();
    array.EndArray();
    EXPECT_STREQ(array.GetResultString(), "[]");
}

TEST(WriterJSON, ScalarValues)
{
    // Doubles keep six significant digits, so 1234567 becomes 1.23457e+06 and does not survive a
    // round trip. A whole double is written without a point: 100.0 gives 100, which reads back as
    // an integer. JSON has no NaN or infinity, so null takes their place. StringEx writes null for
    // empty or missing text where String writes "". With a length given, String stops there, and a
    // zero byte inside that length is escaped rather than ending the text.
    const struct {
        // A plain function pointer suffices because the lambdas capture nothing.
        void (*write)(CWriterJSON&);
        const char* text;
    } cases[] = {
        {[](CWriterJSON& w) { w.Int(INT_MIN); }, "-2147483648"},
        {[](CWriterJSON& w) { w.Int(0); }, "0"},
        {[](CWriterJSON& w) { w.Int64(std::numeric_limits<int64_t>::min()); }, "-9223372036854775808"},
        {[](CWriterJSON& w) { w.Uint(UINT_MAX); }, "4294967295"},
        {[](CWriterJSON& w) { w.Uint64(std::numeric_limits<uint64_t>::max()); }, "18446744073709551615"},
        {[](CWriterJSON& w) { w.Double(0.1); }, "0.1"},
        {[](CWriterJSON& w) { w.Double(100.0); }, "100"},
        {[](CWriterJSON& w) { w.Double(-2.5); }, "-2.5"},
        {[](CWriterJSON& w) { w.Double(1234567.0); }, "1.23457e+06"},
        {[](CWriterJSON& w) { w.Double(3.14159265); }, "3.14159"},
        {[](CWriterJSON& w) { w.Double(0.0001); }, "0.0001"},
        {[](CWriterJSON& w) { w.Double(0.00001); }, "1e-05"},
        {[](CWriterJSON& w) { w.Double(1e20); }, "1e+20"},
        {[](CWriterJSON& w) { w.Double(std::nan("")); }, "null"},
        {[](CWriterJSON& w) { w.Double(-std::numeric_limits<double>::infinity()); }, "null"},
        {[](CWriterJSON& w) { w.Bool(true); }, "true"},
        {[](CWriterJSON& w) { w.Null(); }, "null"},
        {[](CWriterJSON& w) { w.StringEx(""); }, "null"},
        {[](CWriterJSON& w) { w.StringEx(nullptr); }, "null"},
        {[](CWriterJSON& w) { w.StringEx("v"); }, "\"v\""},
        {[](CWriterJSON& w) { w.String(""); }, "\"\""},
        {[](CWriterJSON& w) { w.String(nullptr); }, "\"\""},
        {[](CWriterJSON& w) { w.String("abcdef", 3, true); }, "\"abc\""},
        {[](CWriterJSON& w) { w.String("a\0b", 3); }, "\"a\\u0000b\""},
        {[](CWriterJSON& w) { w.String("q\"b\\t\tn\nr\r\x01/"); }, "\"q\\\"b\\\\t\\tn\\nr\\r\\u0001/\""},
        {[](CWriterJSON& w) { w.String("Grüße ✓ 😀"); }, "\"Grüße ✓ 😀\""},
    };
    for (const auto& c : cases) {
        // A new writer for each case, so that each value stands alone at the root.
        CWriterJSON writer;
        c.write(writer);
        EXPECT_STREQ(writer.GetResultString(), c.text);
    }
}

TEST(WriterJSON, WritingContinuesAfterReadingTheResult)
{
    CWriterJSON writer;
    writer.StartArray();
    writer.Int(1);
    // The text read here is unfinished, with the array still open. The terminator needed for
    // reading must not stay in the output, or the second read would stop after the first 1.
    EXPECT_STREQ(writer.GetResultString(), "[\n    1");
    writer.Int(2);
    writer.EndArray();
    EXPECT_STREQ(writer.GetResultString(), "[\n    1,\n    2\n]");
}

TEST(WriterJSON, LongTextsSpanSeveralGrowthSteps)
{
    // The first text takes 5000 bytes. The second has 700 pairs of 3 bytes, which grow to 4 each
    // once the quote is escaped, so 2800. Both are far above the 300 given to the writer, and the
    // second makes escapes fall on many different positions in the buffer.
    const std::string long1(5000, 'x');
    std::string long2;
    for (int i = 0; i < 700; ++i)
        long2 += "ü\"";
    CWriterJSON writer(300);
    writer.StartObject();
    writer.Name("a");
    writer.String(long1.c_str());
    writer.Name("b");
    writer.String(long2.c_str());
    writer.EndObject();

    CParserJSON parser;
    // Comparing the parsed values finds a byte lost or doubled during growth without spelling out
    // the long output.
    const void* root = ParseOk(parser, writer.GetResultString());
    EXPECT_EQ(CParserJSON::GetStringA(root, "a"), long1);
    EXPECT_EQ(CParserJSON::GetStringA(root, "b"), long2);
}

TEST(WriterJSON, RoundTripThroughTheParser)
{
    CWriterJSON writer;
    writer.StartObject();
    writer.Name("summary");
    writer.String("Grüße, \"Team\"\n\t✓ 😀 \\ /");
    writer.Name("count");
    writer.Int64(-1234567890123);
    writer.Name("ratio");
    // 0.25 is exact in binary and fits in six digits, so it can be compared for equality after the
    // trip.
    writer.Double(0.25);
    writer.Name("none");
    writer.StringEx("");
    writer.Name("list");
    writer.StartArray();
    writer.Uint(7);
    writer.EndArray();
    writer.EndObject();

    CParserJSON parser;
    const void* root = ParseOk(parser, writer.GetResultString());
    EXPECT_EQ(CParserJSON::GetStringW(root, "summary"), CStringW(u"Grüße, \"Team\"\n\t✓ 😀 \\ /"));
    EXPECT_EQ(CParserJSON::GetInt64(root, "count", 0), -1234567890123);
    EXPECT_EQ(CParserJSON::GetDouble(root, "ratio", 0), 0.25);
    // StringEx("") wrote null, so the member is there but has no string to give.
    EXPECT_TRUE(CParserJSON::HasMember(root, "none"));
    EXPECT_EQ(CParserJSON::GetStringA(root, "none"), nullptr);
    EXPECT_EQ(CParserJSON::GetUint(CParserJSON::GetArrayObject(CParserJSON::GetSubObject(root, "list"), 0)), 7u);
}

// A caller's unmatched closing call must neither corrupt the writer nor abort the program.
TEST(WriterJSON, UnmatchedClosingCallsAreRefused)
{
    CWriterJSON writer;
    writer.EndObject();
    writer.EndArray();
    // Closing calls with nothing open add no text at all, so the writer still counts as unused.
    EXPECT_EQ(writer.GetResultString(), nullptr);
    writer.StartArray();
    // The wrong kind of closing call is ignored and the array stays open, which is why the 1 still
    // lands inside it. The second EndArray below finds nothing open and is ignored as well.
    writer.EndObject();
    writer.Int(1);
    writer.EndArray();
    writer.EndArray();
    EXPECT_STREQ(writer.GetResultString(), "[\n    1\n]");
}

// ---- the output buffer ----

TEST(SimpleByteStream, GrowsInWholeStepsAndKeepsTheBytes)
{
    // Steps below 256 are raised to 256; larger ones are kept as given.
    EXPECT_EQ(CSimpleByteStream(10).GetGrowStep(), 256);
    EXPECT_EQ(CSimpleByteStream(1000).GetGrowStep(), 1000);

    CSimpleByteStream stream;
    // Nothing is allocated until the first byte, and asking for a terminator doesn't change that.
    EXPECT_EQ(stream.GetData(), nullptr);
    EXPECT_EQ(stream.ZeroTerminate(), nullptr);
    std::string expected;
    for (int i = 0; i < 256; ++i) {
        stream.Put(char('a' + i % 26));
        expected += char('a' + i % 26);
    }
    // 256 bytes fill the first step exactly. Growth waits for the byte that doesn't fit, and then
    // adds one whole step.
    EXPECT_EQ(stream.GetCapacity(), 256u);
    stream.Put('!');
    expected += '!';
    EXPECT_EQ(stream.GetCapacity(), 512u);
    EXPECT_EQ(std::string(stream.GetData(), stream.GetLength()), expected);
    // Grown space is zero-filled.
    for (size_t i = stream.GetLength(); i < stream.GetCapacity(); ++i)
        ASSERT_EQ(stream.GetData()[i], '\0') << i;
}

TEST(SimpleByteStream, ZeroTerminatingAFullBufferGrowsItWithoutMovingTheCursor)
{
    CSimpleByteStream stream;
    for (int i = 0; i < 256; ++i)
        stream.Put('x');
    const char* text = stream.ZeroTerminate();
    // The terminator needs byte 257, so the buffer grows to 512 while the length stays at 256.
    EXPECT_EQ(std::strlen(text), 256u);
    EXPECT_EQ(stream.GetLength(), 256u);
    EXPECT_EQ(stream.GetCapacity(), 512u);
    // Has to land on the terminator and replace it. Had the cursor moved, a zero byte would cut
    // the text off at 256.
    stream.Put('y');
    std::string expected(256, 'x');
    expected.push_back('y');
    EXPECT_EQ(std::string(stream.ZeroTerminate()), expected);
}

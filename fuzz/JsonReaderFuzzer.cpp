// Fuzzes the JSON reader with the bodies the online services send: a text is parsed, the values are
// read through the accessors, and the document written back must parse again into the same
// document. A parsed document is never nested deeper than the reader promises.
#include "core/text/CParserJSON.h"
#include "fuzz/FuzzInput.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Reads the value and the elements of arrays below it through the accessors, as the services'
// readers do.
void ReadValues(const void* value)
{
    if (CParserJSON::IsArray(value)) {
        const unsigned size = CParserJSON::GetArraySize(value);
        for (unsigned i = 0; i < size; ++i) {
            const void* element = CParserJSON::GetArrayObject(value, i);
            FUZZ_CHECK(element != nullptr);
            ReadValues(element);
        }
        FUZZ_CHECK(CParserJSON::GetArrayObject(value, size) == nullptr);
        return;
    }
    for (const char* name : {"id", "items", "error", "", "a"}) {
        CParserJSON::HasMember(value, name);
        CParserJSON::GetStringW(value, name);
        CParserJSON::GetInt(value, name, 7);
        CParserJSON::GetUint64(value, name, 7);
        CParserJSON::GetDouble(value, name, 7.5);
        CParserJSON::GetBool(value, name, 1);
        CStringW member;
        CParserJSON::GetSubObjectStringW(value, name, "message", member);
        if (const void* sub = CParserJSON::GetSubObject(value, name))
            ReadValues(sub);
    }
    if (const char* text = CParserJSON::GetStringA(value)) {
        FUZZ_CHECK(CParserJSON::GetStringLength(value) >= std::char_traits<char>::length(text));
        CParserJSON::GetStringW(value);
    }
    CParserJSON::GetInt(value);
    CParserJSON::GetInt64(value);
    CParserJSON::GetUint(value);
    CParserJSON::GetDouble(value);
    CParserJSON::GetBool(value);
}

// The writer's compact text with every number replaced by 'n' (a number may come back as another
// nearby double), and the deepest nesting of its objects and arrays. The writer escapes every
// quote and backslash inside strings, so its text can be scanned without ambiguity.
std::u16string ShapeOfWritten(const CStringW& written, unsigned& deepest)
{
    std::u16string shape;
    unsigned depth = 0;
    deepest = 0;
    bool inString = false, escaped = false, inNumber = false;
    for (char16_t c : written.Std()) {
        if (inNumber && ((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.' || c == u'e' || c == u'E'))
            continue;
        inNumber = false;
        if (inString) {
            shape += c;
            if (escaped)
                escaped = false;
            else if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u'[' || c == u'{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == u']' || c == u'}') {
            --depth;
        } else if ((c >= u'0' && c <= u'9') || c == u'-') {
            inNumber = true;
            shape += u'n';
            continue;
        }
        shape += c;
    }
    return shape;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const std::string text = input.TakeRestAsText();
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(text.c_str(), &root)) {
        FUZZ_CHECK(root == nullptr);
        FUZZ_CHECK(parser.GetParseError() != nullptr);
        FUZZ_CHECK(parser.GetErrorOffset() >= 0 && size_t(parser.GetErrorOffset()) <= text.size());
        return 0;
    }
    FUZZ_CHECK(root != nullptr);
    FUZZ_CHECK(parser.GetParseError() == nullptr);
    ReadValues(root);

    const CStringW written = CParserJSON::WriteDocument(root);
    FUZZ_CHECK(!written.IsEmpty());
    unsigned depth = 0;
    const std::u16string shape = ShapeOfWritten(written, depth);
    FUZZ_CHECK(depth <= CParserJSON::kMaxNesting);

    // What the writer makes of a document the reader took is JSON the reader takes again.
    const CStringA utf8(written);
    CParserJSON again;
    const void* rereadRoot = nullptr;
    FUZZ_CHECK(again.Parse(utf8.GetString(), &rereadRoot) == 1);
    unsigned rereadDepth = 0;
    FUZZ_CHECK(ShapeOfWritten(CParserJSON::WriteDocument(rereadRoot), rereadDepth) == shape);
    return 0;
}

// The JSON library must never abort the program over a misuse: its checks are compiled out (as in
// a release build) and this file checks every value's kind itself before reading it. Every file of
// this library that includes the JSON library defines the check the same way.
#define RAPIDJSON_ASSERT(x) ((void)sizeof(!(x)))

#include "core/text/CParserJSON.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/StringConversions.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <new>

namespace {

using Value = rapidjson::Value;

constexpr size_t kParseStackCapacity = 1024;
constexpr size_t kWriteBufferCapacity = 256;
constexpr size_t kNoOffset = static_cast<size_t>(-1);
constexpr const char* kNestingError = "The document is nested too deeply.";

const Value* AsValue(const void* handle) { return static_cast<const Value*>(handle); }

// The member's value, or null when object is no object or lacks the member.
const Value* FindMember(const void* object, const char* name)
{
    const Value* value = AsValue(object);
    if (!value || !value->IsObject() || !name)
        return nullptr;
    const auto member = value->FindMember(name);
    return member == value->MemberEnd() ? nullptr : &member->value;
}

// The library parses nested values recursively, so a text of a few hundred thousand opening
// brackets would overflow the stack. This scan finds the bracket that opens one level too many
// (kNoOffset when there is none); brackets inside strings do not count.
size_t FindExcessiveNesting(const char* text, unsigned maxDepth)
{
    unsigned depth = 0;
    bool inString = false, escaped = false;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return size_t(p - text);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return kNoOffset;
}

// Hands the reader's events on to the document and refuses a number beyond the range of a double.
// The library refuses some of those (1e400) but turns others into infinity (many digits before the
// point and an exponent that fits on its own: 2222222222221.5e300), which no reader of a value
// expects and the writer cannot write; here every one is refused alike.
class FiniteNumbers {
public:
    using Ch = char;
    explicit FiniteNumbers(rapidjson::Document& document) : m_document(document) {}

    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned i) { return m_document.Uint(i); }
    bool Int64(int64_t i) { return m_document.Int64(i); }
    bool Uint64(uint64_t i) { return m_document.Uint64(i); }
    bool Double(double d)
    {
        if (std::isfinite(d))
            return m_document.Double(d);
        m_refusedNumber = true;
        return false;
    }
    bool RawNumber(const Ch* s, rapidjson::SizeType length, bool copy) { return m_document.RawNumber(s, length, copy); }
    bool String(const Ch* s, rapidjson::SizeType length, bool copy) { return m_document.String(s, length, copy); }
    bool StartObject() { return m_document.StartObject(); }
    bool Key(const Ch* s, rapidjson::SizeType length, bool copy) { return m_document.Key(s, length, copy); }
    bool EndObject(rapidjson::SizeType count) { return m_document.EndObject(count); }
    bool StartArray() { return m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { return m_document.EndArray(count); }

    bool RefusedNumber() const { return m_refusedNumber; }

private:
    rapidjson::Document& m_document;
    bool m_refusedNumber = false;
};

// Reads a text into the document it is given (rapidjson::Document::Populate calls it).
struct TextReading {
    const char* text;
    rapidjson::ParseResult result;

    bool operator()(rapidjson::Document& document)
    {
        FiniteNumbers handler(document);
        rapidjson::Reader reader(nullptr, kParseStackCapacity);
        rapidjson::StringStream stream(text);
        result = reader.Parse<rapidjson::kParseNoFlags>(stream, handler);
        // The reader reports the refusal at the number's start, as it reports 1e400.
        if (handler.RefusedNumber() && result.Code() == rapidjson::kParseErrorTermination)
            result.Set(rapidjson::kParseErrorNumberTooBig, result.Offset());
        return !result.IsError();
    }
};

} // namespace

struct CParserJSON::Impl {
    std::unique_ptr<rapidjson::Document> document;
    size_t nestingErrorOffset = kNoOffset;
    rapidjson::ParseResult parseResult;

    // A fresh document for every text: the old one's memory pool is released with it.
    void Reset()
    {
        document.reset();
        nestingErrorOffset = kNoOffset;
        parseResult.Clear();
        document.reset(new (std::nothrow) rapidjson::Document(nullptr, kParseStackCapacity));
    }
};

CParserJSON::CParserJSON() : m_impl(new (std::nothrow) Impl)
{
    if (m_impl)
        m_impl->Reset();
}

CParserJSON::~CParserJSON() = default;

int CParserJSON::Parse(const char* text, const void** root)
{
    if (root)
        *root = nullptr;
    if (!m_impl)
        return 0;
    m_impl->Reset();
    if (!m_impl->document)
        return 0;
    rapidjson::Document& document = *m_impl->document;

    if (!text || !*text) {
        QLOG_LINE(CString(u"CParserJSON::Parse: the text is empty"), 2);
        document.SetNull();
    } else {
        m_impl->nestingErrorOffset = FindExcessiveNesting(text, kMaxNesting);
        if (m_impl->nestingErrorOffset != kNoOffset)
            return 0;
        TextReading reading{text, {}};
        document.Populate(reading);
        m_impl->parseResult = reading.result;
        if (reading.result.IsError())
            return 0;
    }
    if (root)
        *root = static_cast<const Value*>(&document);
    return 1;
}

const char* CParserJSON::GetParseError() const
{
    if (!m_impl || !m_impl->document)
        return nullptr;
    if (m_impl->nestingErrorOffset != kNoOffset)
        return kNestingError;
    if (!m_impl->parseResult.IsError())
        return nullptr;
    return rapidjson::GetParseError_En(m_impl->parseResult.Code());
}

int CParserJSON::GetErrorOffset() const
{
    if (!m_impl || !m_impl->document)
        return 0;
    if (m_impl->nestingErrorOffset != kNoOffset)
        return int(m_impl->nestingErrorOffset);
    return int(m_impl->parseResult.Offset());
}

int CParserJSON::HasMember(const void* object, const char* name) { return FindMember(object, name) ? 1 : 0; }

const void* CParserJSON::GetSubObject(const void* object, const char* name) { return FindMember(object, name); }

int CParserJSON::GetSubObjectStringW(const void* object, const char* objectName, const char* stringName,
                                     CStringW& text)
{
    const Value* subObject = FindMember(object, objectName);
    if (!subObject)
        return 0;
    text = GetStringW(subObject, stringName);
    return 1;
}

int CParserJSON::IsObject(const void* value) { return value && AsValue(value)->IsObject() ? 1 : 0; }

int CParserJSON::IsArray(const void* value) { return value && AsValue(value)->IsArray() ? 1 : 0; }

unsigned CParserJSON::GetArraySize(const void* array)
{
    return IsArray(array) ? AsValue(array)->Size() : 0;
}

const void* CParserJSON::GetArrayObject(const void* array, unsigned index)
{
    if (index >= GetArraySize(array))
        return nullptr;
    return &(*AsValue(array))[index];
}

int CParserJSON::GetBool(const void* value) { return value && AsValue(value)->IsTrue() ? 1 : 0; }

int CParserJSON::GetInt(const void* value) { return value && AsValue(value)->IsInt() ? AsValue(value)->GetInt() : 0; }

unsigned CParserJSON::GetUint(const void* value)
{
    return value && AsValue(value)->IsUint() ? AsValue(value)->GetUint() : 0;
}

int64_t CParserJSON::GetInt64(const void* value)
{
    return value && AsValue(value)->IsInt64() ? AsValue(value)->GetInt64() : 0;
}

uint64_t CParserJSON::GetUint64(const void* value)
{
    return value && AsValue(value)->IsUint64() ? AsValue(value)->GetUint64() : 0;
}

double CParserJSON::GetDouble(const void* value)
{
    return value && AsValue(value)->IsNumber() ? AsValue(value)->GetDouble() : 0.0;
}

const char* CParserJSON::GetStringA(const void* value)
{
    return value && AsValue(value)->IsString() ? AsValue(value)->GetString() : nullptr;
}

CStringW CParserJSON::GetStringW(const void* value)
{
    const char* text = GetStringA(value);
    return text ? Utf8ToWide(text) : CStringW();
}

unsigned CParserJSON::GetStringLength(const void* value)
{
    return value && AsValue(value)->IsString() ? AsValue(value)->GetStringLength() : 0;
}

int CParserJSON::GetBool(const void* object, const char* name, int defaultValue)
{
    const Value* member = FindMember(object, name);
    return member && member->IsBool() ? (member->IsTrue() ? 1 : 0) : defaultValue;
}

int CParserJSON::GetInt(const void* object, const char* name, int defaultValue)
{
    const Value* member = FindMember(object, name);
    return member && member->IsInt() ? member->GetInt() : defaultValue;
}

unsigned CParserJSON::GetUint(const void* object, const char* name, unsigned defaultValue)
{
    const Value* member = FindMember(object, name);
    return member && member->IsUint() ? member->GetUint() : defaultValue;
}

int64_t CParserJSON::GetInt64(const void* object, const char* name, int64_t defaultValue)
{
    const Value* member = FindMember(object, name);
    return member && member->IsInt64() ? member->GetInt64() : defaultValue;
}

uint64_t CParserJSON::GetUint64(const void* object, const char* name, uint64_t defaultValue)
{
    const Value* member = FindMember(object, name);
    return member && member->IsUint64() ? member->GetUint64() : defaultValue;
}

double CParserJSON::GetDouble(const void* object, const char* name, double defaultValue)
{
    const Value* member = FindMember(object, name);
    return member && member->IsDouble() ? member->GetDouble() : defaultValue;
}

const char* CParserJSON::GetStringA(const void* object, const char* name)
{
    return GetStringA(FindMember(object, name));
}

CStringW CParserJSON::GetStringW(const void* object, const char* name)
{
    return GetStringW(FindMember(object, name));
}

CStringW CParserJSON::WriteDocument(const void* value)
{
    if (!value)
        return CStringW();
    try {
        rapidjson::StringBuffer buffer(nullptr, kWriteBufferCapacity);
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        if (AsValue(value)->Accept(writer))
            return Utf8ToWide(buffer.GetString());
        GetAppLog()->LogError(QRVN_E_INVALID_DATA, CString(u"CParserJSON::WriteDocument: the value cannot be written"),
                              CString(), 3, __FILE__, __LINE__);
    } catch (const std::exception& e) {
        GetAppLog()->LogError(QRVN_E_INVALID_DATA, CString(u"CParserJSON::WriteDocument failed"), CString(e.what()), 3,
                              __FILE__, __LINE__);
    } catch (...) {
        GetAppLog()->LogError(QRVN_E_INVALID_DATA, CString(u"CParserJSON::WriteDocument failed"), CString(), 3,
                              __FILE__, __LINE__);
    }
    return CStringW();
}

// The JSON library must never abort the program over a misuse: its checks are compiled out (as in
// a release build) and this file checks what it relies on itself. Every file of this library that
// includes the JSON library defines the check the same way.
#define RAPIDJSON_ASSERT(x) ((void)sizeof(!(x)))

#include "core/text/CWriterJSON.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"

#include <rapidjson/prettywriter.h>

#include <charconv>
#include <cmath>
#include <cstring>

// The library's indenting writer, with a look at its open levels so that closing calls can be checked.
class CWriterJSON::IndentWriter : public rapidjson::PrettyWriter<CSimpleByteStream> {
public:
    explicit IndentWriter(CSimpleByteStream& output) : PrettyWriter(output) { SetIndent(' ', 4); }

    bool InnermostLevelIs(bool array) const
    {
        return !level_stack_.Empty() && level_stack_.template Top<Level>()->inArray == array;
    }
};

CWriterJSON::CWriterJSON(int initialSize)
    : m_output(initialSize), m_writer(std::make_unique<IndentWriter>(m_output))
{
}

CWriterJSON::~CWriterJSON() = default;

void CWriterJSON::Null() { m_writer->Null(); }
void CWriterJSON::Bool(bool value) { m_writer->Bool(value); }
void CWriterJSON::Int(int value) { m_writer->Int(value); }
void CWriterJSON::Int64(int64_t value) { m_writer->Int64(value); }
void CWriterJSON::Uint(unsigned value) { m_writer->Uint(value); }
void CWriterJSON::Uint64(uint64_t value) { m_writer->Uint64(value); }

void CWriterJSON::Double(double value)
{
    if (!std::isfinite(value)) {
        m_writer->Null();
        return;
    }
    // The general format with 6 digits is "%g" in the C locale; unlike printf it cannot pick up a
    // decimal comma from the user's locale, which would break the JSON text.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 6);
    m_writer->RawValue(text, size_t(result.ptr - text), rapidjson::kNumberType);
}

void CWriterJSON::String(const char* text, unsigned length, bool copy)
{
    if (!text) {
        text = "";
        length = 0;
    }
    m_writer->String(text, length, copy);
}

void CWriterJSON::String(const char* text)
{
    if (!text)
        text = "";
    m_writer->String(text, rapidjson::SizeType(std::strlen(text)));
}

void CWriterJSON::Name(const char* text) { String(text); }

void CWriterJSON::StringEx(const char* text)
{
    if (!text || !*text)
        m_writer->Null();
    else
        String(text);
}

void CWriterJSON::StartObject() { m_writer->StartObject(); }

void CWriterJSON::EndObject(unsigned)
{
    if (!m_writer->InnermostLevelIs(false)) {
        QLOG_ERROR(QRVN_E_INTERNAL, CString(u"CWriterJSON::EndObject: no object is open"));
        return;
    }
    m_writer->EndObject();
}

void CWriterJSON::StartArray() { m_writer->StartArray(); }

void CWriterJSON::EndArray(unsigned)
{
    if (!m_writer->InnermostLevelIs(true)) {
        QLOG_ERROR(QRVN_E_INTERNAL, CString(u"CWriterJSON::EndArray: no array is open"));
        return;
    }
    m_writer->EndArray();
}

const char* CWriterJSON::GetResultString() { return m_output.ZeroTerminate(); }

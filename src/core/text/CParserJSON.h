// CParserJSON: reads a UTF-8 JSON text (the request and response bodies of the online services) into
// a document and hands out opaque value handles that the static accessors read. A handle stays valid
// until the next Parse or the parser's destruction. A null handle means "no value" everywhere.
// The texts come from the network, so every accessor checks the value's kind before reading it: a
// value of an unexpected kind reads as the default, 0, null or an empty text, never as garbage.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <cstdint>
#include <memory>

class QRVN_CORE_EXPORT CParserJSON {
public:
    CParserJSON();
    virtual ~CParserJSON();
    CParserJSON(const CParserJSON&) = delete;
    CParserJSON& operator=(const CParserJSON&) = delete;

    // Parses text (left unchanged) and replaces the previous document. 1 on success with *root the
    // root value; 0 on failure with *root null, GetParseError and GetErrorOffset telling why. An empty
    // (or null) text logs a warning and succeeds with a root whose kind is null. Objects and arrays
    // nested deeper than kMaxNesting are refused, as walking them could exhaust the stack.
    int Parse(const char* text, const void** root);
    // The message of the last parse's error; null when it succeeded.
    const char* GetParseError() const;
    // Byte offset of the last parse's error in the text; 0 when it succeeded.
    int GetErrorOffset() const;

    static constexpr unsigned kMaxNesting = 512;

    // Objects and arrays.
    static int HasMember(const void* object, const char* name);
    // The member's handle, or null when object is no object or lacks the member (first match wins).
    static const void* GetSubObject(const void* object, const char* name);
    // 1 when object is an object with a member objectName; text is then that member's string member
    // stringName, or empty when either is missing or of another kind. 0 otherwise, text unchanged.
    static int GetSubObjectStringW(const void* object, const char* objectName, const char* stringName,
                                   CStringW& text);
    static int IsObject(const void* value);
    static int IsArray(const void* value);
    static unsigned GetArraySize(const void* array);              // 0 for no array
    static const void* GetArrayObject(const void* array, unsigned index);  // null out of range

    // Values by handle: 0, null or empty when the value is not of the kind asked for. The integer
    // getters need a number that fits the type exactly; GetDouble converts any number.
    static int GetBool(const void* value);                // 1 only for true
    static int GetInt(const void* value);
    static unsigned GetUint(const void* value);
    static int64_t GetInt64(const void* value);
    static uint64_t GetUint64(const void* value);
    static double GetDouble(const void* value);
    static const char* GetStringA(const void* value);     // UTF-8, owned by the document
    static CStringW GetStringW(const void* value);
    static unsigned GetStringLength(const void* value);   // in bytes

    // Members by name: the default when the object lacks the member or it has another kind. A number
    // counts as a kind it fits exactly as written: 5 is an int (also unsigned, int64, uint64) but not a
    // floating-point number, so GetDouble of 5 gives the default; 1.5 and 1e2 are only floating-point.
    static int GetBool(const void* object, const char* name, int defaultValue);
    static int GetInt(const void* object, const char* name, int defaultValue);
    static unsigned GetUint(const void* object, const char* name, unsigned defaultValue);
    static int64_t GetInt64(const void* object, const char* name, int64_t defaultValue);
    static uint64_t GetUint64(const void* object, const char* name, uint64_t defaultValue);
    static double GetDouble(const void* object, const char* name, double defaultValue);
    static const char* GetStringA(const void* object, const char* name);  // null unless a string
    static CStringW GetStringW(const void* object, const char* name);     // empty unless a string

    // The value as compact JSON (no blanks or line breaks); empty for a null handle or on failure.
    static CStringW WriteDocument(const void* value);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;  // null when it could not be made
};

// CWriterJSON: builds a JSON text call by call (start object, name, value, ..., end object) into a
// growing buffer, laid out with every member and element on its own line, four blanks of indentation
// per level and ": " after a member name; empty objects and arrays are written "{}" and "[]".
// Texts are UTF-8 and escaped as JSON requires. A writer builds one text: read it with
// GetResultString and destroy the writer.
#pragma once

#include "core/LibraryExport.h"
#include "core/text/CSimpleByteStream.h"

#include <cstdint>
#include <memory>

class QRVN_CORE_EXPORT CWriterJSON {
public:
    // The output grows in steps of initialSize bytes, at least 256.
    explicit CWriterJSON(int initialSize = 0);
    virtual ~CWriterJSON();
    CWriterJSON(const CWriterJSON&) = delete;
    CWriterJSON& operator=(const CWriterJSON&) = delete;

    void Null();
    void Bool(bool value);
    void Int(int value);
    void Int64(int64_t value);
    void Uint(unsigned value);
    void Uint64(uint64_t value);
    // As "%g" formats it: at most 6 significant digits, exponent form where "%g" chooses it (0.1 is
    // "0.1", 100.0 is "100", 1e20 is "1e+20"). JSON has no NaN or infinity: those are written as null.
    void Double(double value);

    // A string of length UTF-8 bytes (zero bytes included); copy has no effect.
    void String(const char* text, unsigned length, bool copy = false);
    // A zero-terminated string; null writes "".
    void String(const char* text);
    // A member name (the same as String).
    void Name(const char* text);
    // Like String, but an empty or null text writes null.
    void StringEx(const char* text);

    // The counts are accepted for the caller's convenience and ignored. A closing call that matches
    // no open object (array) is refused and logged, so a caller's slip cannot damage the writer.
    void StartObject();
    void EndObject(unsigned memberCount = 0);
    void StartArray();
    void EndArray(unsigned elementCount = 0);

    // The UTF-8 text written so far, zero-terminated; null before anything has been written. Later
    // writes continue the text (the pointer may then be stale).
    const char* GetResultString();

private:
    class IndentWriter;

    CSimpleByteStream m_output;
    std::unique_ptr<IndentWriter> m_writer;
};

// CCodePageConverter: the crossing between the program's UTF-16 words and a dictionary's 8-bit
// encoding, one converter kept open per dictionary so a look-up costs no converter set-up. Characters
// the encoding cannot hold become its substitute character (the engine then rejects the word).
// Callers serialize their calls (the spell checker's lock); the converter also guards itself.
#pragma once

#include "platform/base/CStringT.h"
#include "spelling/LibraryExport.h"

#include <mutex>
#include <string>
#include <string_view>

struct UConverter;

class QRVN_SPELLING_EXPORT CCodePageConverter {
public:
    CCodePageConverter() = default;
    ~CCodePageConverter();
    CCodePageConverter(const CCodePageConverter&) = delete;
    CCodePageConverter& operator=(const CCodePageConverter&) = delete;

    // Opens the converter of a code page (0: windows-1252); false when there is none.
    bool Open(int codePage);
    void Close();
    bool IsOpen() const { return m_utf8 || m_converter; }

    // False (bytes empty) when the text is empty or nothing could be converted.
    bool WideToCodePage(std::u16string_view text, std::string& bytes);
    // False (text empty) when the bytes are empty or nothing could be converted.
    bool CodePageToWide(std::string_view bytes, CString& text);

private:
    std::mutex m_mutex;
    UConverter* m_converter = nullptr;
    bool m_utf8 = false;  // UTF-8 needs no converter: most dictionaries are UTF-8
};

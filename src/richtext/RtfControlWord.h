// RtfControlWord: how the RTF readers split a control word ("\fs20 ") off the input, shared by the
// document reader and the group scanner so that both agree on where \bin data lies.
#pragma once

#include <cstddef>
#include <string_view>

namespace richtext {

constexpr size_t kMaxControlWordLength = 32; // longer words are read whole but compared by this prefix

struct RtfControlWord {
    std::string_view word;  // the letters (at most kMaxControlWordLength), empty for a control symbol
    char symbol = 0;        // the character of a control symbol ("\'" gives '\'')
    bool hasParam = false;
    int param = 0;          // clamped to the range of int
    size_t next = 0;        // the index after the word, its parameter and its space delimiter
};

// Splits the control word or symbol whose backslash is at rtf[at]. A backslash at the very end gives a
// symbol 0.
RtfControlWord ParseRtfControlWord(std::string_view rtf, size_t at);

// For \binN: the index after the N bytes of data that follow the word, or npos when the input ends
// first.
size_t SkipRtfBinary(std::string_view rtf, const RtfControlWord& word);

} // namespace richtext

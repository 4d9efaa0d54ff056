// Utf8Cut: the sizes of the engine's text buffers and copying a UTF-8 text into a fixed buffer without
// splitting a character.
#pragma once

#include <cstddef>
#include <string>

namespace udf {

// The engine sizes a CSTRING(n) of a UTF8 database in characters: n of up to 4 bytes each, plus the
// terminator. A text of n characters that are not ASCII needs all of it.
constexpr size_t kUtf8CharacterBytes = 4;
constexpr size_t CStringBufferBytes(size_t characters) { return characters * kUtf8CharacterBytes + 1; }

// The number of characters (code points) of a UTF-8 text: the bytes that do not continue a character.
size_t Utf8CharacterCount(const std::string& text);

// Copies as much of the text as fits into bufferSize - 1 bytes and maxCharacters characters, ending
// before a character that would be cut, and terminates it. Nothing is written for a buffer of size 0.
void CopyUtf8Cut(const std::string& text, char* buffer, size_t bufferSize, size_t maxCharacters = size_t(-1));

} // namespace udf

// Utf8Cut: copying a UTF-8 text into a fixed buffer of the engine without splitting a character.
#pragma once

#include <cstddef>
#include <string>

namespace udf {

// Copies as much of the text as fits into bufferSize - 1 bytes, ending before a character that would
// be cut, and terminates it. Nothing is written for a buffer of size 0.
void CopyUtf8Cut(const std::string& text, char* buffer, size_t bufferSize);

} // namespace udf

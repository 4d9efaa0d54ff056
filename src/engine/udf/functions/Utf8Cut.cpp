#include "engine/udf/functions/Utf8Cut.h"

#include <cstring>

namespace udf {

namespace {

bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

} // namespace

size_t Utf8CharacterCount(const std::string& text)
{
    size_t count = 0;
    for (const char byte : text)
        if (!ContinuesCharacter(byte))
            ++count;
    return count;
}

void CopyUtf8Cut(const std::string& text, char* buffer, size_t bufferSize, size_t maxCharacters)
{
    if (buffer == nullptr || bufferSize == 0)
        return;
    size_t length = text.size() < bufferSize - 1 ? text.size() : bufferSize - 1;
    // The character limit: stop at the start of the first character beyond it.
    size_t characters = 0;
    for (size_t at = 0; at < length; ++at)
        if (!ContinuesCharacter(text[at]) && ++characters > maxCharacters) {
            length = at;
            break;
        }
    // Back off continuation bytes so that the cut falls on the start of a character.
    if (length < text.size())
        while (length > 0 && ContinuesCharacter(text[length]))
            --length;
    std::memmove(buffer, text.data(), length);
    buffer[length] = 0;
}

} // namespace udf

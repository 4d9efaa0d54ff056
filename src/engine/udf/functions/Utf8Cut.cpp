#include "engine/udf/functions/Utf8Cut.h"

#include <cstring>

namespace udf {

void CopyUtf8Cut(const std::string& text, char* buffer, size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
        return;
    size_t length = text.size() < bufferSize - 1 ? text.size() : bufferSize - 1;
    // Back off continuation bytes so that the cut falls on the start of a character.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memmove(buffer, text.data(), length);
    buffer[length] = 0;
}

} // namespace udf

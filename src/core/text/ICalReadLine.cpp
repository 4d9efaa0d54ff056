#include "core/text/ICalReadLine.h"

#include <climits>
#include <cstdio>

char* ICalReadLine(char* buffer, size_t size, void* stream)
{
    if (!buffer || size == 0 || size > size_t(INT_MAX) || !stream)
        return nullptr;
    return std::fgets(buffer, int(size), static_cast<FILE*>(stream));
}

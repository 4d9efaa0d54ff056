// AsciiText: comparisons of ASCII texts such as SQL keywords and names, where only A-Z and a-z
// differ by case.
#pragma once

#include <string_view>

#include "core/LibraryExport.h"

// Whether both texts are the same apart from the case of ASCII letters.
QRVN_CORE_EXPORT bool EqualsNoCaseAscii(std::string_view a, std::string_view b);

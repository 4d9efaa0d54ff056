// Graphemes: where a text may be cut so that no user-perceived character is split: not inside a
// surrogate pair (an emoji), between an emoji and its skin tone, inside a joined family, nor between
// a letter and its accent (ICU's character boundaries).
#pragma once

#include <cstddef>
#include <string>

#include "platform/LibraryExport.h"

// The last boundary at or before position (0 for 0; the text's length for a position past it).
QRVN_PLATFORM_EXPORT size_t GraphemeBoundaryAtOrBefore(const std::u16string& text, size_t position);
// The first boundary after position (the text's length when there is none).
QRVN_PLATFORM_EXPORT size_t GraphemeBoundaryAfter(const std::u16string& text, size_t position);

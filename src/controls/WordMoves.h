// WordMoves: how the edit controls move by words (Ctrl+Left, Ctrl+Right, a double click): letters,
// digits, the underscore and the halves of a surrogate pair make words; everything else separates
// them. Positions are UTF-16 offsets; the callers move them to grapheme boundaries.
#pragma once

#include <string_view>

bool IsWordUnit(char16_t c);
// The start of the word at or before the position.
int WordStartBefore(std::u16string_view text, int position);
// The start of the word after the one the position is in (the text's end when there is none).
int NextWordStart(std::u16string_view text, int position);

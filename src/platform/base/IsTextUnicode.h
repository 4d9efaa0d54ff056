// IsTextUnicode: guesses whether a byte buffer holds UTF-16LE text, as the original platform's
// function of that name does for the tests below. Ours is a small heuristic of its own:
//  - the buffer must have an even size; zero units are allowed only at the end (a terminator),
//  - ASCII16: every unit is a zero-extended printable ASCII character (or tab, CR, LF),
//  - STATISTICS: every unit forms well-formed UTF-16 of printable characters, there are at least two
//    of them, their high bytes take fewer distinct values than their low bytes (text of one script
//    shares its high byte), and the bytes are not all printable ASCII (such bytes read as 8-bit text
//    already),
//  - the REVERSE tests are the same on byte-swapped units (UTF-16BE).
// The answer is TRUE when an ASCII16 or STATISTICS test passes and no REVERSE test does. Short texts
// of scripts with many high bytes (a few CJK characters) are not recognized.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

constexpr int IS_TEXT_UNICODE_ASCII16 = 0x0001;
constexpr int IS_TEXT_UNICODE_STATISTICS = 0x0002;
constexpr int IS_TEXT_UNICODE_REVERSE_ASCII16 = 0x0010;
constexpr int IS_TEXT_UNICODE_REVERSE_STATISTICS = 0x0020;

// size is in bytes. tests (may be null: all four tests) names the tests to run and receives the
// ones that passed.
QRVN_PLATFORM_EXPORT BOOL IsTextUnicode(const void* buffer, int size, int* tests);

// ICalReadLine: the line reader handed to the iCalendar and vCard parsers when they read a file.
#pragma once

#include <cstddef>

#include "core/LibraryExport.h"

// The longest line the parsers are given (bytes): they gather a line in memory whatever its length, and a
// file without line ends (or with one line of gigabytes) would take all of it.
inline constexpr size_t kMaxICalLineBytes = size_t(16) << 20;
// The longest unfolded line (a line with the continuation lines that follow it, as a property of a
// description folds) the parsers are given whole: the continuation lines after it are read and
// dropped, so the parser never gathers more than this and one more line, and ICalTakeCutLineLength
// gives the whole length. The readers leave such a property out.
inline constexpr size_t kMaxICalUnfoldedBytes = size_t(4) << 20;

// At most size - 1 bytes up to and including the next line feed, zero-terminated; null at the end of
// the file or on a read error (fgets' contract), and once a line of the stream has run past
// kMaxICalLineBytes, after which ICalLineTooLong says so. `stream` is an open FILE*.
QRVN_CORE_EXPORT char* ICalReadLine(char* buffer, size_t size, void* stream);

// Forgets the line under way (a new file may come at the address of a closed one); OpenImportFile calls it.
QRVN_CORE_EXPORT void ICalReadLineReset();

// Whether the last stream this thread read through ICalReadLine was cut at an over-long line.
QRVN_CORE_EXPORT bool ICalLineTooLong();

// The whole length of the last unfolded line this thread's reading cut at kMaxICalUnfoldedBytes (of the
// one being cut, while its continuation lines are still being dropped); 0 when none was cut since the
// last call.
QRVN_CORE_EXPORT size_t ICalTakeCutLineLength();

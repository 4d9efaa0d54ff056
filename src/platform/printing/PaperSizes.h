// PaperSizes: the paper numbers the program keeps in its print settings ("Paper"), their PWG media
// names (what CUPS calls them) and sizes, and the paper of the user's locale (LC_PAPER).
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"

namespace platform::printing {

constexpr int kPaperLetter = 1;
constexpr int kPaperLegal = 5;
constexpr int kPaperA4 = 9;

struct PaperSize {
    int paper;         // the program's paper number (1 Letter, 5 Legal, 9 A4 ...)
    const char* pwg;   // PWG self-describing media name
    int width;         // hundredths of a millimetre, portrait
    int length;
    const char16_t* name;
};

// The known papers, Letter first.
QRVN_PLATFORM_EXPORT const PaperSize* GetPaperSizes(int& count);
// Null for an unknown number or name.
QRVN_PLATFORM_EXPORT const PaperSize* FindPaper(int paper);
QRVN_PLATFORM_EXPORT const PaperSize* FindPaperByPwg(const char* pwg);
// The paper whose size is within 1 mm of the one given (hundredths of a millimetre); null for none.
QRVN_PLATFORM_EXPORT const PaperSize* FindPaperBySize(int width, int length);
// The paper of LC_PAPER (glibc's paper height and width of the locale): A4 for 210 x 297 mm, Letter
// for 216 x 279 mm; A4 when the locale names no paper the program knows.
QRVN_PLATFORM_EXPORT int GetLocalePaper();
// Whether the user's locale measures in metric units (LC_MEASUREMENT).
QRVN_PLATFORM_EXPORT bool IsMetricLocale();

} // namespace platform::printing

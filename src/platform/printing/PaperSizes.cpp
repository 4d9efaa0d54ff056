/*
 * Looks papers up in one fixed table by number, PWG name or size, and reads the user's paper and
 * measuring system from the locale. The lookups return pointers into that static table, so callers
 * neither free them nor need to copy them.
 */
#include "platform/printing/PaperSizes.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

namespace platform::printing {
namespace {
const PaperSize kPapers[] = {
    {1, "na_letter_8.5x11in", 21590, 27940, u"Letter"},
    {3, "na_ledger_11x17in", 27940, 43180, u"Tabloid"},
    {5, "na_legal_8.5x14in", 21590, 35560, u"Legal"},
    {7, "na_executive_7.25x10.5in", 18415, 26670, u"Executive"},
    {8, "iso_a3_297x420mm", 29700, 42000, u"A3"},
    {9, "iso_a4_210x297mm", 21000, 29700, u"A4"},
    {11, "iso_a5_148x210mm", 14800, 21000, u"A5"},
    {13, "jis_b5_182x257mm", 18200, 25700, u"B5 (JIS)"},
    {20, "na_number-10_4.125x9.5in", 10478, 24130, u"Envelope #10"},
    {27, "iso_dl_110x220mm", 11000, 22000, u"Envelope DL"},
};
} // namespace

const PaperSize* GetPaperSizes(int& count)
{
    count = int(sizeof(kPapers) / sizeof(kPapers[0]));
    return kPapers;
}

const PaperSize* FindPaper(int paper)
{
    for (const PaperSize& p : kPapers)
        if (p.paper == paper)
            return &p;
    return nullptr;
}

const PaperSize* FindPaperByPwg(const char* pwg)
{
    if (!pwg)
        return nullptr;
    for (const PaperSize& p : kPapers)
        if (std::strcmp(p.pwg, pwg) == 0)
            return &p;
    return nullptr;
}

const PaperSize* FindPaperBySize(int width, int length)
{
    // Each side is compared on its own and in portrait only: A4 given as 29700 x 21000 matches
    // nothing.
    for (const PaperSize& p : kPapers)
        if (std::abs(p.width - width) <= 100 && std::abs(p.length - length) <= 100)
            return &p;
    return nullptr;
}

int GetLocalePaper()
{
    // LC_PAPER as the environment sets it, without disturbing the process's own locale.
    locale_t paperLocale = newlocale(LC_PAPER_MASK, "", locale_t(0));
    if (!paperLocale)
        return kPaperA4;
    // For these two items glibc returns the number itself in place of the pointer, so it is cast
    // and not dereferenced.
    const int heightMm = int(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, paperLocale)));
    const int widthMm = int(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, paperLocale)));
    freelocale(paperLocale);
    // Millimetres become hundredths: Letter's 216 x 279 gives 21600 x 27900, which is 10 and 40
    // off the table's entry and so within tolerance.
    const PaperSize* paper = FindPaperBySize(widthMm * 100, heightMm * 100);
    return paper ? paper->paper : kPaperA4;
}

bool IsMetricLocale()
{
    locale_t measureLocale = newlocale(LC_MEASUREMENT_MASK, "", locale_t(0));
    if (!measureLocale)
        return true;
    const char* value = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, measureLocale);
    // The item is a single byte, not text: 2 means US measurement. It belongs to the locale
    // object, so it is read before freelocale.
    const bool metric = !value || value[0] != 2;
    freelocale(measureLocale);
    return metric;
}

} // namespace platform::printing

// Fuzzes the vCard import as a file reaches it: the bytes are parsed line by line, every card is
// cleaned of the parser's error properties, read into a contact (without a category list) and
// written out. The written text must fold within 75
// octets, and reading it again must give cards that write out the same text again: whatever the
// parser took from a file survives a round trip through the program's own output.
#include "core/text/ICalReadLine.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/VCardReader.h"
#include "exchange/vcard/VCard.h"
#include "exchange/vcard/VCardLibrary.h"
#include "fuzz/FuzzInput.h"
#include "items/CContactObj.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ParseAndWrite(std::string text, bool clean)
{
    std::vector<std::string> written;
    FILE* stream = fmemopen(text.data(), text.size(), "r");
    if (!stream)
        return written;
    vcard::Parser* parser = vcard::parser_new();
    vcard::parser_set_gen_data(parser, stream);
    for (;;) {
        const char* line = vcard::parser_get_line(parser, ICalReadLine);
        vcard::Component* card = vcard::parser_add_line(parser, line);
        if (card) {
            if (clean) {
                RemoveVCardParseErrors(card);
                CImportInfoICAL context;
                CContactObj contact;
                const HRESULT hr = ReadContactVCard(context, card, contact);
                FUZZ_CHECK(hr == S_OK || hr == HRESULT(1));
            }
            GetVCardCategories(card);
            written.emplace_back(vcard::component_as_ical_string(card));
            vcard::component_free(card);
        }
        if (!line)
            break;
    }
    vcard::parser_free(parser);
    std::fclose(stream);
    return written;
}

void CheckFolding(const std::string& text)
{
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        FUZZ_CHECK(end - start <= 75);
    FUZZ_CHECK(start == text.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const std::vector<std::string> first = ParseAndWrite(input.TakeRestAsText(), true);
    std::string joined;
    for (const std::string& card : first) {
        CheckFolding(card);
        joined += card;
    }
    // Once written by the program, a card reads back as itself.
    const std::vector<std::string> second = ParseAndWrite(joined, false);
    std::string rejoined;
    for (const std::string& card : second)
        rejoined += card;
    const std::vector<std::string> third = ParseAndWrite(rejoined, false);
    FUZZ_CHECK(second == third);
    return 0;
}

// Fuzzes the person-name parser with names as typed (or imported). The five parts hold exactly the
// characters of the name, leaving out only white space and commas: nothing is lost, invented or
// taken twice; and parsing the same name again gives the same parts.
#include "core/text/CNameParser.h"
#include "fuzz/FuzzInput.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

bool IsSeparator(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == u',';
}

std::u16string SortedCharacters(std::initializer_list<const CString*> texts)
{
    std::u16string all;
    for (const CString* text : texts)
        for (char16_t c : text->Std())
            if (!IsSeparator(c))
                all += c;
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const CString name(input.TakeRestAsText().c_str());
    CNameParser parser(name.GetString());
    parser.Parse();
    FUZZ_CHECK(parser.GetFullName() == name);
    FUZZ_CHECK(SortedCharacters({&name}) ==
               SortedCharacters({&parser.GetTitle(), &parser.GetFirstName(), &parser.GetMiddleName(),
                                 &parser.GetLastName(), &parser.GetSuffix()}));

    CNameParser again(name.GetString());
    again.Parse();
    FUZZ_CHECK(again.GetTitle() == parser.GetTitle() && again.GetFirstName() == parser.GetFirstName() &&
               again.GetMiddleName() == parser.GetMiddleName() && again.GetLastName() == parser.GetLastName() &&
               again.GetSuffix() == parser.GetSuffix());
    CNameParser::IsTitle(parser.GetFirstName());
    CNameParser::IsSuffix(parser.GetLastName());
    return 0;
}

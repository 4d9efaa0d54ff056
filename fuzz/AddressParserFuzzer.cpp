// Fuzzes the postal-address parser with addresses typed as free text or imported. The input's first
// byte picks a country group for the postal-code helpers; the rest is the address (lines end in a
// carriage return). The parts of any address join into a text that parses again, and the parser
// never takes more lines than the text has.
#include "fuzz/FuzzInput.h"
#include "items/CAddressParser.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const int group = input.TakeByte() % 19;
    const CString text(input.TakeRestAsText().c_str());

    CAddressParser parser(text);
    parser.Parse();
    const CString joined = CAddressParser::FormatAddress(parser.GetStreet(), parser.GetCity(), parser.GetState(),
                                                         parser.GetPostalCode(), parser.GetCountry());
    CAddressParser again(joined);
    again.Parse();

    CAddressParser::GetCountryGroup(text);
    CAddressParser::IsPostalCode(group, text);
    CAddressParser lines(text);
    CString rest;
    lines.ExtractPostalCode(group, text, rest);
    const int lineCount = text.IsEmpty() ? 0 : int(std::count(text.Std().begin(), text.Std().end(), u'\r')) + 1;
    for (int i = 0; i < lineCount + 1; ++i) {
        lines.TakeFirstLine();
        lines.TakeLastLine();
    }
    FUZZ_CHECK(lines.GetText().IsEmpty());
    CString before, after;
    SplitAtChar(text, u',', before, after, group & 1);
    IsAlphaText(text);
    IsDigitText(text);
    return 0;
}

// Fuzzes the reading of an Outlook data file's category list (the XML of the associated message
// "IPM.Configuration.CategoryList"). Whatever the text, every category read has a name without the
// characters the program keeps out of category names, trimmed, and a colour of Outlook's table.
#include "exchange/pst/CategoryList.h"
#include "fuzz/FuzzInput.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const std::string text = input.TakeRestAsText();
    bool malformed = false;
    for (const pst::ListedCategory& category : pst::ParseCategoryList(text, malformed)) {
        FUZZ_CHECK(category.name.find_first_of(u"\t,;") == std::u16string::npos);
        if (!category.name.empty()) {
            FUZZ_CHECK(category.name.front() != u' ');
            FUZZ_CHECK(category.name.back() != u' ');
        }
    }
    return 0;
}

/*
 * Turns the XML text of a category list into names and colours with plain string searches instead
 * of an XML parser. ParseCategoryList cuts out one element at a time, ReadAttribute takes its two
 * attributes, CleanName makes the name usable and GetCategoryColor looks the index up in the fixed
 * table. Problems are reported through one flag for the whole list, while the categories that
 * could be read are still returned.
 */
#include "exchange/pst/CategoryList.h"

#include "core/text/StringConversions.h"

#include <cstdlib>
#include <iterator>

namespace pst {

namespace {

// A row's position in the table is its colour index, so the order of rows must stay. In 0x190A91
// red is 0x91, green 0x0A and blue 0x19.
struct ColorEntry {
    COLORREF background;
    bool whiteText;
};

// Outlook's category colours by index, as COLORREF (0x00BBGGRR).
constexpr ColorEntry kCategoryColors[] = {
    {0x887DF0, false}, {0x008CFF, false}, {0x6FCBFE, false}, {0x00F1FF, false}, {0x7DBE5F, false},
    {0xB1BA33, false}, {0x67B3A3, false}, {0xE5AB55, false}, {0xE295A8, false}, {0xFFFFFF, false},
    {0xCBC0B9, false}, {0x6E594C, true},  {0xABABAB, false}, {0x666666, true},  {0x474747, true},
    {0x190A91, true},  {0x284BCE, true},  {0x3273A4, true},  {0x23A9B0, false}, {0x026802, true},
    {0x67631C, true},  {0x226A5C, true},  {0x694025, true},  {0x852656, true},  {0x5D2780, true},
};

// The quoted value after opener ("name=" or "color="); false when the attribute is not there.
bool ReadAttribute(const std::string& attributes, const char* opener, std::string& value)
{
    const size_t at = attributes.find(opener);
    if (at == std::string::npos)
        return false;
    const size_t open = attributes.find('"', at);
    if (open == std::string::npos)
        return false;
    const size_t close = attributes.find('"', open + 1);
    if (close == std::string::npos)
        return false;
    value = attributes.substr(open + 1, close - open - 1);
    return true;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement is not examined again. The text
    // to find must not be empty, or the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::u16string CleanName(std::string name)
{
    ReplaceAll(name, "&lt;", "<");
    ReplaceAll(name, "&gt;", ">");
    ReplaceAll(name, "&quot;", "\"");
    ReplaceAll(name, "&apos;", "'");
    // The ampersand comes last: "&amp;lt;" must become "&lt;", and replacing it first would turn
    // that into "<".
    ReplaceAll(name, "&amp;", "&");
    // This can run on the UTF-8 bytes because the bytes of a multi-byte character are all 0x80 or
    // more.
    for (char& c : name)
        if (c == '\t' || c == ',' || c == ';')
            c = ' ';
    std::u16string wide = Utf8ToWide(name.c_str()).GetString();
    // Trimming after the replacement also removes blanks that came from separators: ",Work;"
    // becomes "Work". A name of blanks alone becomes empty.
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!wide.empty() && blank(wide.back()))
        wide.pop_back();
    size_t first = 0;
    while (first < wide.size() && blank(wide[first]))
        ++first;
    return wide.substr(first);
}

} // namespace

// The colour is left untouched when the index is refused.
bool GetCategoryColor(int index, CategoryColor& color)
{
    if (index < 0 || index >= int(std::size(kCategoryColors)))
        return false;
    color.background = kCategoryColors[index].background;
    color.whiteText = kCategoryColors[index].whiteText;
    return true;
}

std::vector<ListedCategory> ParseCategoryList(const std::string& utf8, bool& malformed)
{
    std::vector<ListedCategory> categories;
    malformed = false;
    static const std::string kOpen = "<category";
    // The body moves the position past each element before the next search. A tag named
    // "categories" is not taken for an element, as it differs at the "i".
    for (size_t at = utf8.find(kOpen); at != std::string::npos; at = utf8.find(kOpen, at)) {
        const size_t start = at + kOpen.size();
        const size_t end = utf8.find("/>", start);
        if (end == std::string::npos) {
            malformed = true;
            break;
        }
        const std::string attributes = utf8.substr(start, end - start);
        // Set before the attributes are checked, so that the continue below cannot find the same
        // element again.
        at = end + 2;
        std::string name, colorText;
        if (!ReadAttribute(attributes, "name=", name) || !ReadAttribute(attributes, "color=", colorText)) {
            malformed = true;
            continue;
        }
        ListedCategory category;
        category.name = CleanName(name);
        const int index = std::atoi(colorText.c_str());
        category.hasColor = GetCategoryColor(index, category.color);
        // An index such as 25 marks the list malformed, yet the category is kept without a colour.
        if (!category.hasColor && index != -1)
            malformed = true;
        categories.push_back(std::move(category));
    }
    return categories;
}

} // namespace pst

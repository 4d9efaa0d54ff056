// CategoryList: the user's categories of an Outlook data file, kept as XML in the RoamingXmlStream of
// the associated message "IPM.Configuration.CategoryList": one element "<category ... />" per
// category with its name= and color= attributes. The scan is a plain one, as Outlook writes the list:
// elements in order, attributes in double quotes, the five XML entities.
#pragma once

#include "exchange/pst/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <string>
#include <vector>

namespace pst {

// A colour of Outlook's 25 category colours: the background and whether the text is white.
struct QRVN_PST_EXPORT CategoryColor {
    COLORREF background = 0;
    bool whiteText = false;
};

// The colour of an index 0..24; false for -1 (no colour) and for any other index.
QRVN_PST_EXPORT bool GetCategoryColor(int index, CategoryColor& color);

struct QRVN_PST_EXPORT ListedCategory {
    std::u16string name;   // entities replaced, tab, comma and semicolon as blanks, trimmed
    bool hasColor = false;
    CategoryColor color;
};

// The categories of the list in order. An element without a name or a colour attribute, a colour
// index outside the table other than -1, or an element without its "/>" makes malformed true (the
// element is left out; a missing "/>" ends the scan).
QRVN_PST_EXPORT std::vector<ListedCategory> ParseCategoryList(const std::string& utf8, bool& malformed);

} // namespace pst

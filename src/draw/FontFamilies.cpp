/*
 * Asks fontconfig for every scalable font and reduces the answer to one entry per family, whose
 * outline and symbol flags come from the first font listed for it. A separate lookup tells which
 * family a face name ends up drawn with, using CFontLibrary's name mapping.
 */
#include "draw/FontFamilies.h"

#include "draw/CFontLibrary.h"
#include "platform/base/CStringT.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <set>

std::vector<ScreenFontFamily> ListScreenFontFamilies()
{
    std::vector<ScreenFontFamily> families;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_CHARSET, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    std::set<std::u16string> seen;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        // The strings and the character set still belong to the font set, so the face is converted
        // into its own string before the set is destroyed below.
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family)
            continue;
        ScreenFontFamily one;
        one.face = platform::Utf8ToUtf16(reinterpret_cast<const char*>(family));
        FcChar8* format = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch && format)
            one.postScriptOutlines = std::strcmp(reinterpret_cast<const char*>(format), "CFF") == 0 ||
                                     std::strcmp(reinterpret_cast<const char*>(format), "Type 1") == 0;
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch && charset)
            one.symbol = !FcCharSetHasChar(charset, 'A');
        // A family comes back once for each distinct format and character set, so later entries
        // with a known face are dropped.
        if (seen.insert(one.face).second)
            families.push_back(std::move(one));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return families;
}

std::u16string DrawnFamilyName(const std::u16string& face)
{
    const std::string family = CFontLibrary::MapFaceName(face);
    // The symbol face is drawn by name; every other name maps to a family the library loads.
    return family == "Marlett" ? face : platform::Utf8ToUtf16(family);
}

/*
 * Holds the themes in one constant table and finds them by position or by base colour. Both
 * lookups hand out the table's own rows, so a result stays valid while the library is loaded.
 */
#include "ui/common/ColorThemeTable.h"

namespace {
constexpr COLORREF N = kNoThemeColor;

// Colours are COLORREF values with red in the lowest byte: 0x00DEA110 is red 0x10, green 0xA1,
// blue 0xDE. With fewer rows than kColorThemeCount the rest would be zero-filled, giving a black
// key and a null name.
constexpr ColorThemeEntry kThemes[kColorThemeCount] = {
    {0x00FFFFFF, N, N, 1, u"White (default)"},
    {0x00F1F1F1, N, N, 1, u"Light"},
    {0x00E2E4E5, N, 0x005F6669, 1, u"Platinum"},
    {0x00DCDCDC, N, N, 1, u"Gainsboro"},
    {0x00D3D3D3, N, N, 1, u"Light gray"},
    {0x00606060, 0x00DEA110, N, 1, u"Dim gray"},
    {0x00555555, 0x00DEA110, N, 1, u"Davy's gray"},
    {0x00453E3D, 0x00DEA110, N, 1, u"Dark"},
    {0x00232323, 0x00DEA110, 0x00F0F0F0, 1, u"Very Dark"},
    {0x00ECF0F4, N, 0x0053718E, 0, u"Isabelline"},
    {0x00FFF4F8, N, 0x00FF5595, 0, u"Magnolia"},
    {0x00FAFAFF, N, 0x005B5BFF, 0, u"Snow"},
    {0x00EEECF1, N, 0x006B5E80, 0, u"Brown"},
    {0x00E6F0FA, N, N, 0, u"Linen"},
    {0x00FFF8F8, N, 0x00FF5959, 0, u"Ghost white"},
    {0x00C1474E, N, N, 1, u"Majorelle blue"},
    {0x00786879, N, N, 1, u"Old lavender"},
    {0x00474C67, N, N, 1, u"Medium taupe"},
    {0x00414270, N, N, 1, u"Deep coffee"},
    {0x00908070, N, N, 1, u"Slate gray"},
    {0x006A715E, N, N, 1, u"Gray green"},
    {0x004F4536, N, N, 1, u"Charcoal"},
    {0x004C4A41, N, N, 1, u"Outer space"},
    {0x004D4050, N, N, 1, u"Purple taupe"},
    {0x004F4B53, N, N, 1, u"Liver"},
};
} // namespace

const ColorThemeEntry& GetColorThemeEntry(int index)
{
    // The caller keeps the index within the table; the kColorThemeCount that FindColorTheme stores
    // for an unknown key must not be passed here.
    return kThemes[index];
}

const ColorThemeEntry* FindColorTheme(COLORREF key, int* index)
{
    for (int i = 0; i < kColorThemeCount; ++i) {
        // All four bytes are compared, so kNoThemeColor matches no row.
        if (kThemes[i].key == key) {
            if (index)
                *index = i;
            return &kThemes[i];
        }
    }
    if (index)
        *index = kColorThemeCount;
    return nullptr;
}

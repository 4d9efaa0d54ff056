/*
 * Keeps the one shared colour pick and builds a palette object from the folder background colours.
 */
#include "ui/controls/FolderColorPick.h"

#include "draw/CGdiObject.h"
#include "items/FolderColorPalette.h"

#include <vector>

FolderColorPick& SharedFolderColorPick()
{
    static FolderColorPick pick;
    return pick;
}

void ResetFolderColorPick()
{
    FolderColorPick& pick = SharedFolderColorPick();
    pick.background = kNoColorPicked;
    pick.text = kNoColorPicked;
    pick.customChosen = false;
}

BOOL CreateColorPalette(CPalette& palette)
{
    // An existing palette is kept as it is, so repeated calls are harmless.
    if (palette.GetSafeHandle())
        return TRUE;
    // LOGPALETTE already contains one entry, so room is added for one fewer than the palette size.
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + (kFolderPaletteSize - 1) * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(buffer.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = kFolderPaletteSize;
    for (int i = 0; i < kFolderPaletteSize; ++i) {
        COLORREF background = 0, text = 0;
        GetColorPaletteEntry(i, background, text);
        // Only the background goes into the palette; the text colour is fetched along with it and
        // dropped.
        logical->palPalEntry[i] = PALETTEENTRY{GetRValue(background), GetGValue(background), GetBValue(background), 0};
    }
    return palette.CreatePalette(logical);
}

// FolderColorPalette: the fixed palette of 18 background and text colour pairs that folders and
// categories are painted with, and the folder colour index that hands its entries to new folders in
// turn. The index is process-wide: it starts from the profile value "FCI" of the section "Common" the
// first time it is read (3 when there is none) and the callers that used an entry move it on and write
// it back. It is guarded, so the user-interface thread and an import thread may both take entries.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

constexpr int kFolderPaletteSize = 18;

// The pair of entry 0..17: its background, and its text colour (an automatic text colour is white on a
// dark background, else the background with a quarter of its lightness). False with both -1 for any
// other index.
QRVN_ITEMS_EXPORT bool GetColorPaletteEntry(int index, COLORREF& background, COLORREF& text);

// The entry the next new folder or category gets.
QRVN_ITEMS_EXPORT int GetFolderColorIndex();
// Replaces the index (the application's start-up and the settings reload: a value that names no entry
// gives 0, -1 leaves the index as it is).
QRVN_ITEMS_EXPORT void SetFolderColorIndex(int index);
// Moves the index to the next entry (after 17 back to 0) and returns the new index; the caller writes it
// to the profile (WriteFolderColorIndex).
QRVN_ITEMS_EXPORT int AdvanceFolderColorIndex();
// Writes the index to the profile value "FCI" of the section "Common".
QRVN_ITEMS_EXPORT void WriteFolderColorIndex(int index);
// Forgets the index, so the next read takes the profile value again (tests).
QRVN_ITEMS_EXPORT void ResetFolderColorIndexForTesting();

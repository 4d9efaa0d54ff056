// What the navigation pane's tests share: the themes its pictures are taken in, a key pressed the way
// the program's message loop hands it on, and a calendar folder in a colour as the new-folder dialog
// makes one.
#pragma once

#include "core/windowing/ColorShades.h"
#include "dbman/CDbManager.h"
#include "framework/CWnd.h"
#include "items/CDbTreeFolderElem.h"

#include <gtest/gtest.h>

namespace navigationtest {

struct LookTheme {
    const char* name;
    COLORREF base;
};
// White, dark and "Majorelle blue".
inline constexpr LookTheme kLookThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", RGB(96, 80, 220)}};

// The key goes down in the focus window through the pre-translation of the frame's windows, as the
// message loop passes it; the caller pumps what it set off.
inline void PressKey(HWND frame, HWND focus, WORD key)
{
    ::SetFocus(focus);
    MSG down{focus, WM_KEYDOWN, key, 0, 0, {0, 0}};
    if (!CWnd::WalkPreTranslateTree(frame, &down)) {
        ::TranslateMessage(&down);
        ::DispatchMessageW(&down);
    }
}

// A folder of the type below the parent in the next colour of a small palette (made counts them).
inline int NewColouredFolder(CDbManager& db, int parent, const char16_t* name, int type, int& made)
{
    static const COLORREF palette[] = {RGB(219, 68, 55), RGB(15, 157, 88), RGB(244, 180, 0), RGB(171, 71, 188)};
    CDbTreeFolderElem folder;
    folder.m_kind = folderkind::kFolder;
    folder.m_folderType = type;
    folder.SetName(name);
    EXPECT_EQ(db.CreateFolder(folder, parent), 0);
    const COLORREF colour = palette[made++ % 4];
    folder.SetColors(RGB(255, 255, 255), colour, GetDarkShade(colour));
    EXPECT_EQ(db.SaveFolderUserSettings(folder), 0);
    return folder.m_uid;
}

} // namespace navigationtest

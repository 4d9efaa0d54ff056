// GTK's theme at the start. GTK reads its whole theme (Adwaita: some 200 KB of CSS, about a sixth of a
// start's CPU on screen) when its settings are first made, and needs it only for what it draws itself:
// the file, font and colour choosers and the fallback tray icon; the program draws its own windows.
// So GTK opens with an empty theme of the program's, and the desktop's theme is put back before GTK
// first draws anything of its own. A theme the user names in GTK_THEME is GTK's from the start.
#pragma once

namespace gtkstart {

// Around gtk_init: the empty theme is chosen before and GTK's settings made with it after, and
// GTK_THEME is cleared again, so that nothing started later inherits it and GTK's settings read the
// desktop's theme from then on.
void ChooseStartTheme();
void EndStartTheme(bool opened);
// Puts the desktop's theme back (once; nothing when the start kept the user's own): called before
// GTK draws a widget of its own.
void RestoreDesktopTheme();

} // namespace gtkstart

// CEditorIconWarmUp: renders the pictures of the editors' commands ahead of the first editor, one icon a
// step, at the sides the editors' ribbons draw them at the DPI (a small button's side and a large
// button's picture). The first editor of a process otherwise reads and renders each of its icon files
// while it paints; the program runs the steps at idle moments after its main window is on screen.
#pragma once

#include "ui/editors/LibraryExport.h"

#include <cstddef>

class QRVN_UIEDITORS_EXPORT CEditorIconWarmUp {
public:
    explicit CEditorIconWarmUp(int dpi);

    // Prepares the next icon; false once every icon is prepared (and then at every further call).
    bool PrepareNext();
    // The sides prepared at the DPI: a small button's picture and a large button's.
    static int SmallSide(int dpi);
    static int LargeSide(int dpi);

private:
    int m_dpi;
    size_t m_next = 0;
};

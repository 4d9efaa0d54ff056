// RtfRowGeometry: where a table row's cells stand, read from the row's definition words
// ("\trgaph54\trleft-54\clbrdrt\brdrw15\cellx1000 ..."). Positions are twips from the text's left
// edge; a cell's right edge is its \cellx, its left edge the previous cell's right edge (the first
// cell's is the row's \trleft).
#pragma once

#include "richtext/LibraryExport.h"

#include <string_view>
#include <vector>

namespace richtext {

struct RtfRowCell {
    int right = 0;       // twips
    bool bordered = false; // any \clbrdr word before the cell's \cellx
};

struct RtfRowGeometry {
    int left = 0; // \trleft
    int gap = 0;  // \trgaph: the space inside each side of a cell
    std::vector<RtfRowCell> cells;
};

// Reads the words of a row definition; words it does not know are passed over, and right edges that do
// not grow are kept as written (the layout gives such cells no width).
QRVN_RICHTEXT_EXPORT RtfRowGeometry ReadRowGeometry(std::string_view definition);

} // namespace richtext

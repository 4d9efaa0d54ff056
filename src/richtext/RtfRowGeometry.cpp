/*
 * Walks the control words of a table row's definition and collects its left edge, gap and cells; a
 * border word applies to the cell whose \cellx comes next.
 */
#include "richtext/RtfRowGeometry.h"

#include "richtext/RtfControlWord.h"

namespace richtext {

RtfRowGeometry ReadRowGeometry(std::string_view definition)
{
    RtfRowGeometry row;
    bool bordered = false;
    size_t at = definition.find('\\');
    while (at != std::string_view::npos) {
        const RtfControlWord word = ParseRtfControlWord(definition, at);
        if (word.word == "trgaph" && word.hasParam)
            row.gap = word.param < 0 ? 0 : word.param;
        else if (word.word == "trleft" && word.hasParam)
            row.left = word.param;
        else if (word.word.substr(0, 6) == "clbrdr")
            bordered = true;
        else if (word.word == "cellx" && word.hasParam) {
            row.cells.push_back({word.param, bordered});
            // Borders do not carry over: the next cell needs border words of its own.
            bordered = false;
        }
        at = definition.find('\\', word.next > at ? word.next : at + 1);
    }
    return row;
}

} // namespace richtext

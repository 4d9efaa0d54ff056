/*
 * Expands the command list through a macro into one constant array and hands it out as a span.
 */
#include "ui/richedit/RichEditCommands.h"

namespace {

constexpr CommandRow kRows[] = {
#define QRVN_COMMAND(id, name, label, tip, icon, art, viewFirst) {id, u## #name, label, tip, icon, art, viewFirst},
#include "ui/richedit/RichEditCommands.inc"
#undef QRVN_COMMAND
};

} // namespace

std::span<const CommandRow> RichEditCommandTable()
{
    return kRows;
}

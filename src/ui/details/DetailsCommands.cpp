/*
 * Expands DetailsCommands.inc through a local macro into one constant table and hands out a view
 * of it, not a copy.
 */
#include "ui/details/DetailsCommands.h"

namespace {

constexpr CommandRow kRows[] = {
#define QRVN_COMMAND(id, name, label, tip, icon, art, viewFirst) {id, u## #name, label, tip, icon, art, viewFirst},
#include "ui/details/DetailsCommands.inc"
#undef QRVN_COMMAND
};

} // namespace

std::span<const CommandRow> DetailsCommandTable()
{
    return kRows;
}

/*
 * Expands MainCommands.inc into one constant array, an entry per QRVN_COMMAND, and hands out a
 * view of it.
 */
#include "ui/extensions/MainCommands.h"

namespace {

constexpr CommandRow kRows[] = {
#define QRVN_COMMAND(id, name, label, tip, icon, art, viewFirst) {id, u## #name, label, tip, icon, art, viewFirst},
#include "ui/extensions/MainCommands.inc"
#undef QRVN_COMMAND
};

} // namespace

std::span<const CommandRow> MainCommandTable()
{
    return kRows;
}

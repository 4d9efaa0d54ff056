/*
 * Builds the editors' command table by including EditorCommands.inc under two row macros: one
 * takes a numeric id, the other looks its id up in cmd and leaves viewFirst false.
 */
#include "ui/editors/EditorCommands.h"

#include "ui/extensions/MainCommands.h"

namespace {

constexpr CommandRow kRows[] = {
#define QRVN_COMMAND(id, name, label, tip, icon, art, viewFirst) {id, u## #name, label, tip, icon, art, viewFirst},
#define QRVN_COMMAND_ALSO(name, label, tip, icon, art) {cmd::name, u## #name, label, tip, icon, art, false},
#include "ui/editors/EditorCommands.inc"
#undef QRVN_COMMAND_ALSO
#undef QRVN_COMMAND
};

} // namespace

std::span<const CommandRow> EditorCommandTable()
{
    return kRows;
}

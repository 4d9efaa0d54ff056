# Writes the names header of a command table: `inline constexpr UINT <name> = <id>;` in namespace cmd for
# each QRVN_COMMAND(id, name, ...) row of TABLE, into OUT. The file is rewritten only when the names or ids
# changed, so a label, tip or icon edited in the table rebuilds the table's own source and nothing that
# only names a command. Run as cmake -DTABLE=<.inc> -DOUT=<.h> -P CommandNames.cmake.
file(STRINGS "${TABLE}" _rows REGEX "^QRVN_COMMAND\\(")
get_filename_component(_table_name "${TABLE}" NAME)
set(_text "// The command names of ${_table_name}, made from it by the build (cmake/CommandNames.cmake).\n")
string(APPEND _text "#pragma once\n\n#include \"platform/base/PlatformTypes.h\"\n\nnamespace cmd {\n")
foreach(_row IN LISTS _rows)
    # A label holding ';' splits its row in the list: only the part that opens the row names the command.
    if(_row MATCHES "^QRVN_COMMAND\\(([0-9]+), *([A-Za-z0-9_]+),")
        string(APPEND _text "inline constexpr UINT ${CMAKE_MATCH_2} = ${CMAKE_MATCH_1};\n")
    endif()
endforeach()
string(APPEND _text "} // namespace cmd\n")
set(_old "")
if(EXISTS "${OUT}")
    file(READ "${OUT}" _old)
endif()
if(NOT _old STREQUAL _text)
    file(WRITE "${OUT}" "${_text}")
endif()

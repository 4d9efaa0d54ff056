# Writes the C++ header of the schema's text widths: for each character domain of the domains file
# (CREATE DOMAIN <name> AS VARCHAR(<n>) or CHAR(<n>)) a constant with its length in characters, the
# width a statement binds for a parameter or column of that domain:
# cmake -DDOMAINS=<02_domains.sql> -DOUTPUT=<DomainWidths.h> -P WriteDomainWidths.cmake.
#
# The constant's name is k + the domain's name in mixed case, with NAME and MAX as words of their own:
# SYSNAME31 gives kSysName31, TEXT1023 kText1023, TEXTMAX kTextMax. The header is replaced only when
# its text changes, so that a comment edited in the domains file rebuilds nothing.
cmake_minimum_required(VERSION 3.25) # script mode: the policies of if(IN_LIST) and file(COPY_FILE)
if(NOT DOMAINS OR NOT OUTPUT)
    message(FATAL_ERROR "WriteDomainWidths.cmake needs DOMAINS and OUTPUT")
endif()

set(_pattern "^[ \t]*CREATE[ \t]+DOMAIN[ \t]+([A-Z][A-Z0-9_]*)[ \t]+AS[ \t]+(VAR)?CHAR[ \t]*\\([ \t]*([0-9]+)[ \t]*\\)")
file(STRINGS "${DOMAINS}" _lines REGEX "${_pattern}")
if(NOT _lines)
    message(FATAL_ERROR "No character domains in ${DOMAINS}")
endif()

get_filename_component(_source "${DOMAINS}" NAME)
set(_out "// Written by WriteDomainWidths.cmake from the schema's ${_source} at build time.\n")
string(APPEND _out "// DomainWidths: the length in characters of each text domain of the schema, the width a statement\n")
string(APPEND _out "// binds for a parameter or column of that domain.\n#pragma once\n\n")
set(_names "")
foreach(_line IN LISTS _lines)
    string(REGEX MATCH "${_pattern}" _ "${_line}")
    set(_domain "${CMAKE_MATCH_1}")
    set(_width "${CMAKE_MATCH_3}")
    string(TOLOWER "${_domain}" _name)
    string(REPLACE "name" "Name" _name "${_name}")
    string(REPLACE "max" "Max" _name "${_name}")
    string(SUBSTRING "${_name}" 0 1 _first)
    string(SUBSTRING "${_name}" 1 -1 _rest)
    string(TOUPPER "${_first}" _first)
    set(_name "k${_first}${_rest}")
    if(_name IN_LIST _names)
        message(FATAL_ERROR "Two domains of ${DOMAINS} give the constant ${_name}")
    endif()
    list(APPEND _names "${_name}")
    string(APPEND _out "constexpr int ${_name} = ${_width}; // ${_domain}\n")
endforeach()

file(WRITE "${OUTPUT}.new" "${_out}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")

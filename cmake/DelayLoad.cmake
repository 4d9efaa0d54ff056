# qrvn_delay_load(<library target> <description file>): a system library opened at its first use instead
# of at the program's start (platform/kernel/CDelayLoadLibrary.h). The description, beside the sources
# that use the library, is the one list of what the program calls:
#   # comment lines
#   binding Curl                 the name of the binding: LoadCurl(), CurlLibrary(), CurlLibrary.h
#   soname libcurl.so.4          the file opened
#   include <curl/curl.h>        the library's headers (one line each)
#   curl_easy_init               then the functions called, one a line
# From it the configure writes <binding>Library.h (the table, the loader's declarations and a
# redirection of each listed name to its entry) and <binding>Library.cpp (the table's definition) under
# generated/<the description's folder>/, and adds the source to the library. The library then needs only the headers of
# the system library: link PkgConfig::<prefix>_HEADERS (qrvn_pkg_headers) instead of PkgConfig::<prefix>.
function(qrvn_delay_load target description)
    set(_file ${CMAKE_CURRENT_SOURCE_DIR}/${description})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_file})
    file(STRINGS ${_file} _lines)
    set(_binding)
    set(_soname)
    set(_includes)
    set(_functions)
    foreach(_line IN LISTS _lines)
        string(STRIP "${_line}" _line)
        if(_line STREQUAL "" OR _line MATCHES "^#")
            continue()
        elseif(_line MATCHES "^binding +([A-Za-z0-9]+)$")
            set(_binding ${CMAKE_MATCH_1})
        elseif(_line MATCHES "^soname +([^ ]+)$")
            set(_soname ${CMAKE_MATCH_1})
        elseif(_line MATCHES "^include +(<[^>]+>)$")
            list(APPEND _includes ${CMAKE_MATCH_1})
        elseif(_line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
            list(APPEND _functions ${_line})
        else()
            message(FATAL_ERROR "${description}: cannot read the line '${_line}'")
        endif()
    endforeach()
    if(NOT _binding OR NOT _soname OR NOT _functions)
        message(FATAL_ERROR "${description}: a binding, a soname and at least one function are needed")
    endif()
    # The binding lies in the description's folder (a sub-folder of the library's, or its own).
    file(RELATIVE_PATH _library_folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(_description_folder ${_file} DIRECTORY)
    get_filename_component(_description_name ${_file} NAME)
    file(RELATIVE_PATH _folder ${CMAKE_SOURCE_DIR}/src ${_description_folder})
    string(REGEX REPLACE "^qrvn_" "" _short ${target})
    string(TOUPPER "QRVN_${_short}_EXPORT" _export)
    string(TOUPPER "QRVN_${_binding}_FUNCTIONS" _list)
    set(_made "made by the build from ${_folder}/${_description_name} (cmake/DelayLoad.cmake)")

    set(_h "// ${_binding}Library: ${_soname}, opened at its first use; ${_made}.\n")
    string(APPEND _h "// Call Load${_binding}() at the start of every feature that needs it (platform/kernel/CDelayLoadLibrary.h).\n")
    string(APPEND _h "#pragma once\n\n#include \"${_library_folder}/LibraryExport.h\"\n#include \"platform/kernel/CDelayLoadLibrary.h\"\n\n")
    foreach(_include IN LISTS _includes)
        string(APPEND _h "#include ${_include}\n")
    endforeach()
    string(APPEND _h "\n#define ${_list}(X)")
    foreach(_function IN LISTS _functions)
        string(APPEND _h " \\\n    X(${_function})")
    endforeach()
    string(APPEND _h "\n\nQRVN_DELAY_LOAD_DECLARE(${_binding}, ${_list}, ${_export})\n\n")
    # A library header may define a macro of a function's name (libcurl's type checks): the call goes
    # through the table all the same.
    foreach(_function IN LISTS _functions)
        string(APPEND _h "#undef ${_function}\n#define ${_function}(...) QRVN_DELAY_LOAD_CALL(${_binding}, ${_function})(__VA_ARGS__)\n")
    endforeach()
    set(_cpp "// ${_made}.\n#include \"${_folder}/${_binding}Library.h\"\n\n")
    string(APPEND _cpp "QRVN_DELAY_LOAD_DEFINE(${_binding}, \"${_soname}\", ${_list})\n")

    set(_out ${QRVN_GENERATED_DIR}/${_folder})
    foreach(_kind h cpp)
        set(_path ${_out}/${_binding}Library.${_kind})
        set(_old "")
        if(EXISTS ${_path})
            file(READ ${_path} _old)
        endif()
        if(NOT _old STREQUAL _${_kind})
            file(WRITE ${_path} "${_${_kind}}")
        endif()
    endforeach()
    target_sources(${target}_objects PRIVATE ${_out}/${_binding}Library.cpp)
    # The uninstrumented copy that the sanitized builds give the engine modules has it too.
    if(TARGET ${target}_plain)
        target_sources(${target}_plain PRIVATE ${_out}/${_binding}Library.cpp)
    endif()
    # The package declares them itself (cmake/Install.cmake): no library dependency names them.
    set_property(GLOBAL APPEND PROPERTY QRVN_DELAY_LOADED_SONAMES ${_soname})
endfunction()

# qrvn_pkg_headers(<prefix> <modules...>): PkgConfig::<prefix>_HEADERS, the compile flags of the modules
# without their libraries, for a library bound with qrvn_delay_load.
function(qrvn_pkg_headers prefix)
    qrvn_pkg_modules(${prefix} ${ARGN})
    if(NOT TARGET PkgConfig::${prefix}_HEADERS)
        add_library(PkgConfig::${prefix}_HEADERS INTERFACE IMPORTED GLOBAL)
        get_target_property(_dirs PkgConfig::${prefix} INTERFACE_INCLUDE_DIRECTORIES)
        get_target_property(_options PkgConfig::${prefix} INTERFACE_COMPILE_OPTIONS)
        set_target_properties(PkgConfig::${prefix}_HEADERS PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_dirs}"
            INTERFACE_COMPILE_OPTIONS "${_options}")
    endif()
endfunction()

# Helpers that keep every subsystem's build file a few lines long.

# qrvn_pkg_modules(<prefix> [QUIET] <modules...>): the imported target PkgConfig::<prefix> with the
# modules' compile and link flags as pkg-config gives them, visible to the whole build, and <prefix>_FOUND.
# pkg_check_modules asks pkg-config some twenty questions a call (every kind of flag, their static forms,
# the modules' variables) and then looks for every library file: most of a configure's time. This asks
# two, and a prefix already made is taken as it is (the same modules under the same name in several
# folders).
function(qrvn_pkg_modules prefix)
    cmake_parse_arguments(ARG "QUIET" "" "" ${ARGN})
    if(TARGET PkgConfig::${prefix})
        get_target_property(_modules PkgConfig::${prefix} QRVN_PKG_MODULES)
        if(NOT _modules STREQUAL "${ARG_UNPARSED_ARGUMENTS}")
            message(FATAL_ERROR "PkgConfig::${prefix} is made of ${_modules}, not ${ARG_UNPARSED_ARGUMENTS}")
        endif()
        set(${prefix}_FOUND TRUE PARENT_SCOPE)
        return()
    endif()
    foreach(_kind cflags libs)
        execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --${_kind} ${ARG_UNPARSED_ARGUMENTS}
            OUTPUT_VARIABLE _${_kind} ERROR_VARIABLE _error RESULT_VARIABLE _status
            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
        if(NOT _status EQUAL 0)
            set(${prefix}_FOUND FALSE PARENT_SCOPE)
            if(NOT ARG_QUIET)
                message(FATAL_ERROR "pkg-config found no ${ARG_UNPARSED_ARGUMENTS}: ${_error}")
            endif()
            return()
        endif()
    endforeach()
    separate_arguments(_cflags UNIX_COMMAND "${_cflags}")
    separate_arguments(_libs UNIX_COMMAND "${_libs}")
    # As pkg_check_modules makes them: -I folders as include folders, any other compile flag (-D, -pthread)
    # as a compile option; libraries, their folders, and any other link flag as a link option.
    set(_include_dirs)
    set(_compile_options)
    foreach(_flag ${_cflags})
        if(_flag MATCHES "^-I(.+)")
            list(APPEND _include_dirs ${CMAKE_MATCH_1})
        else()
            list(APPEND _compile_options ${_flag})
        endif()
    endforeach()
    set(_link_libraries)
    set(_link_dirs)
    set(_link_options)
    foreach(_flag ${_libs})
        if(_flag MATCHES "^-l.")
            list(APPEND _link_libraries ${_flag})
        elseif(_flag MATCHES "^-L(.+)")
            list(APPEND _link_dirs ${CMAKE_MATCH_1})
        else()
            list(APPEND _link_options ${_flag})
        endif()
    endforeach()
    add_library(PkgConfig::${prefix} INTERFACE IMPORTED GLOBAL)
    set_target_properties(PkgConfig::${prefix} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_include_dirs}"
        INTERFACE_COMPILE_OPTIONS "${_compile_options}" INTERFACE_LINK_LIBRARIES "${_link_libraries}"
        INTERFACE_LINK_DIRECTORIES "${_link_dirs}" INTERFACE_LINK_OPTIONS "${_link_options}"
        QRVN_PKG_MODULES "${ARG_UNPARSED_ARGUMENTS}")
    set(${prefix}_FOUND TRUE PARENT_SCOPE)
endfunction()

# Unity builds compile a target's sources in batches, so the headers they share are parsed once a batch
# instead of once a file. A source that cannot share a unit with others is named in its folder's
# CMakeLists.txt with qrvn_unity_exclude. QRVN_UNITY_BUILD=OFF gives one unit a file (handy while
# editing one file over and over). A folder whose sources are each heavy (the windows of the user
# interface, which include most of the tree) sets QRVN_UNITY_FOLDER_BATCH_SIZE smaller before its
# library, so that no unit of it takes much longer than the others: on a small machine the last long
# unit holds up the whole build.
option(QRVN_UNITY_BUILD "Compile sources in batches" ON)
set(QRVN_UNITY_BATCH_SIZE 12 CACHE STRING "Sources in one unity unit")

function(qrvn_unity_build target)
    if(QRVN_UNITY_BUILD)
        set(_batch ${QRVN_UNITY_BATCH_SIZE})
        if(QRVN_UNITY_FOLDER_BATCH_SIZE AND QRVN_UNITY_FOLDER_BATCH_SIZE LESS _batch)
            set(_batch ${QRVN_UNITY_FOLDER_BATCH_SIZE})
        endif()
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${_batch})
        # A batch includes its sources, so g++ takes a test fixture of a source's anonymous namespace
        # for one declared in a header and warns about every test deriving from it.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
endfunction()

# qrvn_balance_unity_batches(<target>): the target's batches of even size, as many as its batch size
# makes. CMake fills the batches in order, so 13 sources make a unit of 12 and one of 1: the long unit
# holds up the end of a build on a small machine while the short one saves nothing. Deferred to the
# end of the folder, when its sources compiled alone are known.
function(qrvn_balance_unity_batches target)
    get_target_property(_batch ${target} UNITY_BUILD_BATCH_SIZE)
    get_target_property(_sources ${target} SOURCES)
    set(_count 0)
    foreach(_source ${_sources})
        if(NOT _source MATCHES "\\.(cpp|cc|cxx)$")
            continue()
        endif()
        get_source_file_property(_alone ${_source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
        if(NOT _alone)
            math(EXPR _count "${_count} + 1")
        endif()
    endforeach()
    if(_count GREATER _batch)
        math(EXPR _units "(${_count} + ${_batch} - 1) / ${_batch}")
        math(EXPR _even "(${_count} + ${_units} - 1) / ${_units}")
        set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${_even})
    endif()
endfunction()

# qrvn_unity_exclude(<file names...>): sources of the calling folder compiled alone.
function(qrvn_unity_exclude)
    foreach(_file ${ARGN})
        set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${_file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
endfunction()

# Sources of the calling folder and its sub-folders, leaving out sub-folders that build a library of
# their own (those that hold a CMakeLists.txt).
function(qrvn_collect_sources out_var)
    file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${ARGN})
    file(GLOB_RECURSE _nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(_list ${_nested})
        get_filename_component(_dir ${_list} DIRECTORY)
        list(FILTER _all EXCLUDE REGEX "^${_dir}/")
    endforeach()
    set(${out_var} ${_all} PARENT_SCOPE)
endfunction()

# The chain of libraries is written once, in the link dependencies of the targets under src/. Each
# library and deliverable is recorded with its folder; qrvn_write_layers (at the end of src/) writes
# every one with the libraries of ours it links and the file it builds to layers.json in the build
# folder, which scripts/check-layers reads.
# qrvn_record_layer(<target> [DEPS <libraries...>] [HEADER_DEPS <libraries...>]): DEPS for an archive
# whose layer libraries are left to whoever links it; HEADER_DEPS for libraries whose headers only are
# read (the interface of a module loaded at run time).
function(qrvn_record_layer target)
    cmake_parse_arguments(ARG "" "" "DEPS;HEADER_DEPS" ${ARGN})
    file(RELATIVE_PATH _folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY QRVN_LAYERS ${target})
    set_target_properties(${target} PROPERTIES QRVN_LAYER_FOLDER "${_folder}"
        QRVN_LAYER_DEPS "${ARG_DEPS}" QRVN_LAYER_HEADER_DEPS "${ARG_HEADER_DEPS}")
endfunction()

# Our libraries among a list of link items, by the name of their shared form.
function(qrvn_layer_names out_var)
    set(_names)
    foreach(_item ${ARGN})
        if(_item MATCHES "^(qrvn_[A-Za-z0-9]+)(_static|_plain)?$")
            list(APPEND _names ${CMAKE_MATCH_1})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES _names)
    set(${out_var} ${_names} PARENT_SCOPE)
endfunction()

function(qrvn_json_list out_var)
    set(_items)
    foreach(_item ${ARGN})
        list(APPEND _items "\"${_item}\"")
    endforeach()
    list(JOIN _items ", " _joined)
    set(${out_var} "[${_joined}]" PARENT_SCOPE)
endfunction()

function(qrvn_write_layers)
    get_property(_targets GLOBAL PROPERTY QRVN_LAYERS)
    set(_entries)
    set(_separator)
    foreach(_target ${_targets})
        get_target_property(_folder ${_target} QRVN_LAYER_FOLDER)
        get_target_property(_type ${_target} TYPE)
        get_target_property(_declared ${_target} QRVN_LAYER_DEPS)
        get_target_property(_headers ${_target} QRVN_LAYER_HEADER_DEPS)
        get_target_property(_links ${_target} LINK_LIBRARIES)
        if(NOT _declared)
            set(_declared)
        endif()
        if(NOT _headers)
            set(_headers)
        endif()
        if(NOT _links)
            set(_links)
        endif()
        qrvn_layer_names(_deps ${_declared} ${_links})
        list(REMOVE_ITEM _deps ${_target})
        qrvn_json_list(_deps_json ${_deps})
        qrvn_json_list(_headers_json ${_headers})
        string(APPEND _entries "${_separator}\n  \"${_target}\": {\"folder\": \"${_folder}\", \"type\": \"${_type}\", "
            "\"file\": \"$<TARGET_FILE:${_target}>\",\n    \"deps\": ${_deps_json}, \"header_deps\": ${_headers_json}}")
        set(_separator ",")
    endforeach()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers.json CONTENT "{${_entries}\n}\n")
endfunction()

# A shared layer library exports its face only: what its headers that others include declare, marked
# with its macro QRVN_<NAME>_EXPORT from "<folder>/LibraryExport.h", which configure writes under
# generated/ in the build folder. Everything else (file-local helpers, private headers' classes, the
# inline functions compiled where they are used) stays inside the library.
include(GenerateExportHeader)
set(QRVN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
function(qrvn_export_macro name objects)
    file(RELATIVE_PATH _folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "^qrvn_" "" _short ${name})
    string(TOUPPER "QRVN_${_short}" _base)
    generate_export_header(${objects} BASE_NAME ${_base} EXPORT_MACRO_NAME ${_base}_EXPORT
        EXPORT_FILE_NAME ${QRVN_GENERATED_DIR}/${_folder}/LibraryExport.h)
endfunction()

# Precompiled headers. Every library compiles with one of two, each made once and reused by the
# libraries' units (GCC reads a precompiled header only where the flags and the macros it was made with
# match; -Winvalid-pch names a compile that could not):
#  - the platform library's: the standard headers most sources use, the platform's basic types and strings;
#  - the window framework's: the same and the window class with what it brings (the platform's window
#    messages and kinds, the drawing calls, the command targets and message maps), which nearly every
#    unit of the libraries that stand on the framework reads.
# A unit above the framework spends more time reading headers than compiling its own code: each header
# set read once per build instead of once per unit is most of their cost.
set(QRVN_PLATFORM_PCH_HEADERS
    <cstdint> <cstring> <string> <string_view> <vector> <array> <map> <set> <unordered_map> <deque>
    <memory> <functional> <optional> <mutex> <condition_variable> <atomic> <chrono> <cmath> <algorithm>
    ${CMAKE_SOURCE_DIR}/src/platform/base/PlatformTypes.h
    ${CMAKE_SOURCE_DIR}/src/platform/base/CStringT.h)
set(QRVN_WINDOW_PCH_HEADERS ${QRVN_PLATFORM_PCH_HEADERS} ${CMAKE_SOURCE_DIR}/src/framework/CWnd.h)

# qrvn_library_pch(<name> <objects target>): the precompiled header a layer library compiles with.
function(qrvn_library_pch name objects)
    if(name STREQUAL "qrvn_platform")
        target_precompile_headers(${objects} PRIVATE ${QRVN_PLATFORM_PCH_HEADERS})
    elseif(name STREQUAL "qrvn_framework")
        target_precompile_headers(${objects} PRIVATE ${QRVN_WINDOW_PCH_HEADERS})
    else()
        qrvn_links_library(_windowing ${objects} qrvn_framework)
        if(_windowing)
            qrvn_reuse_pch(${objects} qrvn_framework_objects)
        else()
            qrvn_reuse_pch(${objects} qrvn_platform_objects)
        endif()
    endif()
endfunction()

# qrvn_reuse_pch(<target> <objects target>): the target compiles with the precompiled header of a layer
# library's objects (the platform's or the framework's). The header keeps the visibility it was made
# with, so the target compiles hidden like the libraries.
function(qrvn_reuse_pch target from)
    target_precompile_headers(${target} REUSE_FROM ${from})
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# qrvn_reuse_platform_pch(<target>): the target compiles with the platform library's precompiled header.
function(qrvn_reuse_platform_pch target)
    qrvn_reuse_pch(${target} qrvn_platform_objects)
endfunction()

# qrvn_drop_thread_flag(<imported targets...>): glib's pkg-config flags (GTK's, cairo's, pango's,
# librsvg's, libnotify's, libcurl's) ask for -pthread, which defines _REENTRANT: a unit that sees it
# cannot read the precompiled headers, made without it. The platform links the thread library already,
# and the macro changes nothing in glibc's headers.
function(qrvn_drop_thread_flag)
    foreach(_target ${ARGN})
        get_target_property(_options ${_target} INTERFACE_COMPILE_OPTIONS)
        if(_options)
            list(REMOVE_ITEM _options -pthread)
            set_target_properties(${_target} PROPERTIES INTERFACE_COMPILE_OPTIONS "${_options}")
        endif()
    endforeach()
endfunction()

# qrvn_add_library(<name> DEPS <targets...> [PRIVATE_DEPS <targets...>] [HEADER_DEPS <targets...>] [ENGINE])
# A layer library of all sources in the calling folder and its sub-folders. The sources compile once
# (<name>_objects) into two forms:
#  - <name>, a shared library, which the program, the libraries it loads at run time and the test
#    programs link, so the whole process shares one copy of the log, the options, kernel objects and
#    windows;
#  - <name>_static, an archive for the two modules the database engine loads: they link private copies
#    whose symbols stay hidden (built only when such a module asks for it).
# DEPS name the shared forms of the libraries below; the static form follows them with their _static
# forms. HEADER_DEPS name libraries whose headers only it reads (see qrvn_record_layer). ENGINE marks a
# library that exists only inside an engine module (and its tests): it is an archive whose layer
# dependencies are left to whoever links it, so a module can take the static copies and a test program
# the shared ones.
function(qrvn_add_library name)
    cmake_parse_arguments(ARG "ENGINE" "" "DEPS;PRIVATE_DEPS;HEADER_DEPS" ${ARGN})
    qrvn_collect_sources(_sources ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    if(NOT _sources)
        # A subsystem whose first files are still to come.
        file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp "")
        set(_sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    endif()
    set(_layer_deps)
    set(_other_deps)
    foreach(_dep ${ARG_DEPS})
        if(_dep MATCHES "^qrvn_")
            list(APPEND _layer_deps ${_dep})
        else()
            list(APPEND _other_deps ${_dep})
        endif()
    endforeach()

    set(_objects ${name}_objects)
    add_library(${_objects} OBJECT ${_sources})
    # src/ is the only include root: every include names its library's folder; the headers the build
    # writes (the export macros, the domain widths) lie in the same folders under generated/.
    target_include_directories(${_objects} PUBLIC ${CMAKE_SOURCE_DIR}/src ${QRVN_GENERATED_DIR})
    if(NOT ARG_ENGINE)
        qrvn_export_macro(${name} ${_objects})
    endif()
    set_target_properties(${_objects} PROPERTIES
        CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${_objects} PUBLIC ${_other_deps} PRIVATE ${ARG_PRIVATE_DEPS})
    if(ARG_ENGINE)
        # The layer libraries' compile settings without linking them (the module picks the copies).
        foreach(_dep ${_layer_deps})
            target_include_directories(${_objects} PUBLIC $<TARGET_PROPERTY:${_dep},INTERFACE_INCLUDE_DIRECTORIES>)
        endforeach()
    else()
        # Object libraries link nothing: this passes on the compile settings of the libraries below.
        target_link_libraries(${_objects} PUBLIC ${_layer_deps})
    endif()
    qrvn_library_pch(${name} ${_objects})
    qrvn_unity_build(${_objects})
    if(QRVN_PLAIN_ENGINE_MODULES)
        qrvn_add_plain_twin(${name} "${_sources}" "${ARG_DEPS}" "${ARG_PRIVATE_DEPS}")
    endif()

    if(ARG_ENGINE)
        add_library(${name} STATIC $<TARGET_OBJECTS:${_objects}>)
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${QRVN_GENERATED_DIR})
        target_link_libraries(${name} PUBLIC ${_other_deps} PRIVATE ${ARG_PRIVATE_DEPS})
        qrvn_record_layer(${name} DEPS ${_layer_deps} HEADER_DEPS ${ARG_HEADER_DEPS})
        return()
    endif()

    add_library(${name} SHARED $<TARGET_OBJECTS:${_objects}>)
    qrvn_beside_program(${name})
    target_link_libraries(${name} PUBLIC ${_layer_deps} ${_other_deps} PRIVATE ${ARG_PRIVATE_DEPS})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${QRVN_GENERATED_DIR})
    # Every symbol a library uses comes from itself or the libraries below it: a use of a library above
    # fails the link instead of waiting for the program.
    target_link_options(${name} PRIVATE ${QRVN_SHARED_LIBRARY_LINK_CHECK})
    qrvn_record_layer(${name} HEADER_DEPS ${ARG_HEADER_DEPS})

    add_library(${name}_static STATIC EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${_objects}>)
    set(_static_deps)
    foreach(_dep ${_layer_deps})
        list(APPEND _static_deps ${_dep}_static)
    endforeach()
    target_link_libraries(${name}_static PUBLIC ${_static_deps} ${_other_deps} ${ARG_PRIVATE_DEPS})
    target_include_directories(${name}_static PUBLIC ${CMAKE_SOURCE_DIR}/src ${QRVN_GENERATED_DIR})
endfunction()

# qrvn_beside_program(<target>): a library the program loads at its start lies in the build's bin folder
# beside the program, as it lies beside it when installed, and finds the others there through $ORIGIN
# alone: the loader then looks in that one folder for each library instead of along every folder of the
# build (forty, each tried for every system library before the system's own places, with an empty entry at
# the end that made it try the current folder too).
function(qrvn_beside_program target)
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "MODULE_LIBRARY")
        set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    else()
        set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    endif()
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN")
endfunction()

# The shared layer libraries the link items give, directly or through the libraries they link, each after
# the libraries it links (the order their initialisers run in): the global property QRVN_LAYER_ORDER.
function(qrvn_visit_layer item)
    if(NOT item MATCHES "^qrvn_[A-Za-z0-9]+$" OR NOT TARGET ${item})
        return()
    endif()
    get_target_property(_type ${item} TYPE)
    get_property(_seen GLOBAL PROPERTY QRVN_LAYER_SEEN)
    if(NOT _type STREQUAL "SHARED_LIBRARY" OR item IN_LIST _seen)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY QRVN_LAYER_SEEN ${item})
    qrvn_visit_layer_links(${item})
    set_property(GLOBAL APPEND PROPERTY QRVN_LAYER_ORDER ${item})
endfunction()
function(qrvn_visit_layer_links target)
    get_target_property(_links ${target} LINK_LIBRARIES)
    if(_links)
        foreach(_link ${_links})
            qrvn_visit_layer(${_link})
        endforeach()
    endif()
endfunction()

# qrvn_layer_closure(<out_var> LAYERS <layer libraries...> LINKED_BY <targets...>): the named layers and
# those the named targets link, with all the layers below them, lowest first.
function(qrvn_layer_closure out_var)
    cmake_parse_arguments(ARG "" "" "LAYERS;LINKED_BY" ${ARGN})
    set_property(GLOBAL PROPERTY QRVN_LAYER_SEEN)
    set_property(GLOBAL PROPERTY QRVN_LAYER_ORDER)
    foreach(_layer ${ARG_LAYERS})
        qrvn_visit_layer(${_layer})
    endforeach()
    foreach(_target ${ARG_LINKED_BY})
        if(TARGET ${_target})
            qrvn_visit_layer_links(${_target})
        endif()
    endforeach()
    get_property(_order GLOBAL PROPERTY QRVN_LAYER_ORDER)
    set(${out_var} ${_order} PARENT_SCOPE)
endfunction()

# qrvn_link_layers_into(<program> LAYERS <layer libraries...> SHARED_WITH <libraries...>): the program takes
# the objects of the layers into itself instead of loading each as a shared library. Every shared library
# costs the start its loading, its relocations and a search of the longer list of loaded libraries for
# each symbol any library binds, and the program's start loaded forty of them. The layers that libraries
# the program loads at run time link too (the synchronization library, the older product's import) stay
# shared, so that the process keeps one copy of their state (the log, the windows, the kernel objects).
# The objects come lowest layer first, so that their initialisers run in the order the shared libraries'
# did. Decided once every target exists (at the end of the top folder).
function(qrvn_link_layers_into program)
    cmake_parse_arguments(ARG "" "" "LAYERS;SHARED_WITH" ${ARGN})
    set_target_properties(${program} PROPERTIES QRVN_PROGRAM_LAYERS "${ARG_LAYERS}"
        QRVN_PROGRAM_SHARED_WITH "${ARG_SHARED_WITH}")
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL qrvn_link_layers_into_now [[${program}]])")
endfunction()
function(qrvn_link_layers_into_now program)
    get_target_property(_roots ${program} QRVN_PROGRAM_LAYERS)
    get_target_property(_modules ${program} QRVN_PROGRAM_SHARED_WITH)
    qrvn_layer_closure(_shared LINKED_BY ${_modules})
    qrvn_layer_closure(_all LAYERS ${_roots})
    set(_inside ${_all})
    if(_shared)
        list(REMOVE_ITEM _inside ${_shared})
    endif()
    set(_links)
    foreach(_layer ${_inside})
        target_sources(${program} PRIVATE $<TARGET_OBJECTS:${_layer}_objects>)
        get_target_property(_layer_links ${_layer} LINK_LIBRARIES)
        foreach(_link ${_layer_links})
            if(NOT _link IN_LIST _inside AND NOT _link IN_LIST _links)
                list(APPEND _links ${_link})
            endif()
        endforeach()
    endforeach()
    target_link_libraries(${program} PRIVATE ${_links})
endfunction()

# Seconds a test case may take before ctest stops it: a guard against hangs, not a speed target (the
# slowest cases take a minute or more on a small, busy machine; sanitized builds run several times slower).
set(QRVN_TEST_TIMEOUT 300 CACHE STRING "Seconds a test case may run before ctest stops it")

# qrvn_test_code_options(<target>): the compile options of code that only tests (test programs, the
# fuzz targets' replays of their corpora).
function(qrvn_test_code_options target)
    # Test programs compile without optimisation: their own code is set-up and assertions, not hot paths
    # (the libraries under test keep their optimisation, and speed is measured in bench/), and unoptimised
    # they compile about three times faster, which is most of a cold build.
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
endfunction()

# qrvn_test_compile_settings(<target>): how a test program compiles and what every one links.
function(qrvn_test_compile_settings target)
    target_link_libraries(${target} PRIVATE qrvn_testsupport GTest::gtest GTest::gtest_main)
    qrvn_unity_build(${target})
    qrvn_test_code_options(${target})
    # Every one compiles with -pthread, which the window system's flags bring to some of them: the
    # macro it defines must match the shared precompiled header's, or GCC reads the header as text.
    target_compile_options(${target} PRIVATE -pthread)
endfunction()

# qrvn_add_test_pch(): the precompiled header of every test program (the test framework, the platform's
# basic types and strings, the tests' support), made once by a program of its own that holds no tests.
# Executables compile as position-independent executables and the libraries as shared-ready code: a
# precompiled header cannot serve both, so the tests' header is made by an executable, with the test
# programs' flags (GCC takes a header only where the flags and the macros it reads match; -Winvalid-pch
# names a compile that could not).
function(qrvn_add_test_pch)
    set(_source ${CMAKE_CURRENT_BINARY_DIR}/qrvn_test_pch.cpp)
    file(WRITE ${_source} "")
    add_executable(qrvn_test_pch ${_source})
    qrvn_test_compile_settings(qrvn_test_pch)
    target_precompile_headers(qrvn_test_pch PRIVATE <gtest/gtest.h>
        "${CMAKE_SOURCE_DIR}/src/platform/base/PlatformTypes.h" "${CMAKE_SOURCE_DIR}/src/platform/base/CStringT.h"
        "${CMAKE_SOURCE_DIR}/tests/support/TestSupport.h")
endfunction()

# qrvn_test_support_code(<library>): a static library of test helpers that no benchmark times compiles
# like the test programs: without optimisation, in unity batches, with their shared precompiled header
# (and so with their flags: -pthread, and code for executables, which are all that link such a library).
# Helpers a benchmark runs inside its timed loop (a fake server, a window host, a query) stay in a
# library of the build's own flags, so the benchmark measures the same code.
function(qrvn_test_support_code target)
    qrvn_test_code_options(${target})
    qrvn_unity_build(${target})
    # The header's own includes and the test framework's settings.
    target_link_libraries(${target} PRIVATE qrvn_testsupport)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${target} PRIVATE -fPIE -pthread)
    target_precompile_headers(${target} REUSE_FROM qrvn_test_pch)
endfunction()

# qrvn_add_test_support_library(<name> [TIMED] SOURCES <files...> DEPS <targets...>): sources of the
# calling test folder that other test programs, helper programs and benchmarks use too, compiled once
# into a static library instead of once in every program that uses them. TIMED: a benchmark measures
# through them, and they keep the build's own flags; otherwise they compile as test code
# (qrvn_test_support_code). The folder's own test program (qrvn_add_tests after this) links the
# library in place of compiling them.
function(qrvn_add_test_support_library name)
    cmake_parse_arguments(ARG "TIMED" "" "SOURCES;DEPS" ${ARGN})
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} qrvn_testsupport)
    if(NOT ARG_TIMED)
        qrvn_test_support_code(${name})
    endif()
    set_property(DIRECTORY APPEND PROPERTY QRVN_TEST_LIBRARY_SOURCES ${ARG_SOURCES})
    set_property(DIRECTORY APPEND PROPERTY QRVN_TEST_LIBRARIES ${name})
endfunction()

# qrvn_add_tests(<name> DEPS <targets...>)
# One test program of all test sources in the calling folder (sub-folders with a CMakeLists.txt of
# their own aside); every test case is its own CTest test, found when ctest runs (so the build never
# has to run the program).
function(qrvn_add_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    qrvn_collect_sources(_sources ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    get_property(_library_sources DIRECTORY PROPERTY QRVN_TEST_LIBRARY_SOURCES)
    get_property(_libraries DIRECTORY PROPERTY QRVN_TEST_LIBRARIES)
    if(_library_sources)
        list(REMOVE_ITEM _sources ${_library_sources})
    endif()
    if(NOT _sources)
        return()
    endif()
    add_executable(${name} ${_sources})
    target_link_libraries(${name} PRIVATE ${_libraries} ${ARG_DEPS})
    qrvn_test_compile_settings(${name})
    if(QRVN_UNITY_BUILD)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL qrvn_balance_unity_batches [[${name}]])")
    endif()
    # Every test program compiles with the same flags, so one precompiled header serves them all.
    target_precompile_headers(${name} REUSE_FROM qrvn_test_pch)
    # Once the folder has given the program all its libraries: a program that runs the database engine
    # answers the engine's search for ICU as the program does (src/db/loads).
    cmake_language(EVAL CODE "cmake_language(DEFER CALL qrvn_link_engine_library_loads [[${name}]])")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${QRVN_TEST_TIMEOUT})
    # A case that makes no temporary home of its own reads and writes the build's scratch home, never the
    # home of whoever runs the tests (their profile, their data, the machine-wide settings of root).
    set(_home ${CMAKE_BINARY_DIR}/test-home)
    file(MAKE_DIRECTORY ${_home})
    qrvn_test_environment(${name} "QRVN_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}" "FIREBIRD=${QRVN_FIREBIRD_ROOT}"
        "FIREBIRD_LOCK=${QRVN_FIREBIRD_ROOT}/tmp" "FIREBIRD_TMP=${QRVN_FIREBIRD_ROOT}/tmp"
        "HOME=${_home}" "XDG_CONFIG_HOME=${_home}/.config" "XDG_DATA_HOME=${_home}/.local/share"
        "XDG_CACHE_HOME=${_home}/.cache" "XDG_STATE_HOME=${_home}/.local/state"
        "QRVN_MACHINE_CONFIG_DIR=${_home}/machine/etc" "QRVN_MACHINE_DATA_DIR=${_home}/machine/var")
endfunction()

# qrvn_test_environment(<test program> <NAME=value>...): the environment of every test case of the program
# (found when ctest runs). Not through gtest_discover_tests' PROPERTIES: they pass through several list
# expansions on their way to the test file, so a list value arrives cut up, each variable after the first
# read as the name of a property. Called after the program's gtest_discover_tests, so the cases exist
# when it applies.
function(qrvn_test_environment program)
    set(_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_environment.cmake)
    # The discovered cases' names are in <program>_TESTS; a program not built yet has none. The bracket
    # argument keeps the variables one list.
    file(WRITE ${_file} "if(${program}_TESTS)\n"
        "  set_tests_properties(\${${program}_TESTS} PROPERTIES ENVIRONMENT [==[${ARGN}]==])\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_file})
endfunction()

# Whether the target links the library, directly or through the libraries it links (targets of the
# build only: imported ones link none of ours).
function(qrvn_links_library out_var target library)
    set(_queue ${target})
    set(_seen)
    while(_queue)
        list(POP_FRONT _queue _item)
        if(_item STREQUAL library)
            set(${out_var} TRUE PARENT_SCOPE)
            return()
        endif()
        if(NOT TARGET ${_item} OR _item IN_LIST _seen)
            continue()
        endif()
        list(APPEND _seen ${_item})
        get_target_property(_imported ${_item} IMPORTED)
        if(_imported)
            continue()
        endif()
        get_target_property(_type ${_item} TYPE)
        set(_properties INTERFACE_LINK_LIBRARIES)
        if(NOT _type STREQUAL "INTERFACE_LIBRARY")
            list(APPEND _properties LINK_LIBRARIES)
        endif()
        foreach(_property ${_properties})
            get_target_property(_links ${_item} ${_property})
            if(_links)
                list(APPEND _queue ${_links})
            endif()
        endforeach()
    endwhile()
    set(${out_var} FALSE PARENT_SCOPE)
endfunction()

# qrvn_link_engine_library_loads(<test program>): the program's dlopen, which answers the engine's search
# for ICU at once, for a test program that links the database client (each test case is a process of
# its own, and the search would otherwise cost every one of them a good part of a second).
function(qrvn_link_engine_library_loads program)
    qrvn_links_library(_runs_engine ${program} qrvn_db)
    if(_runs_engine)
        target_link_libraries(${program} PRIVATE qrvn_engine_library_loads)
    endif()
endfunction()

# qrvn_test_timeout(<test program> <seconds> <test names...>): a longer timeout for the named cases of a
# test program (found when ctest runs): loops that run a whole operation once per failure point can pass
# the common timeout on a busy machine. Called after qrvn_add_tests, so the cases exist when it applies.
function(qrvn_test_timeout program seconds)
    set(_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_timeouts.cmake)
    set(_text "")
    foreach(_test ${ARGN})
        string(APPEND _text "set_tests_properties(\"${_test}\" PROPERTIES TIMEOUT ${seconds})\n")
    endforeach()
    file(WRITE ${_file} "${_text}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_file})
endfunction()

# The build runs Python for every resource script and picture it makes (standard library only). A version
# manager's shim first on PATH (pyenv's) is a shell script that starts the manager, which then starts the
# interpreter: some two CPU-seconds a run, against a fifth of one for the system's interpreter, which the
# build so takes where there is one (Python3_EXECUTABLE chooses another). The tests that read documents
# with Debian's Python modules run it too.
find_program(QRVN_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(QRVN_SYSTEM_PYTHON3 AND NOT Python3_EXECUTABLE)
    set(Python3_EXECUTABLE ${QRVN_SYSTEM_PYTHON3} CACHE FILEPATH "The Python interpreter the build runs")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# qrvn_add_resources(<target>): the resource scripts (resources/*.rc) of the calling folder compiled by
# tools/rescompile.py into sources of the target, which register the dialogs, menus, accelerator
# tables and strings by id when the target loads.
function(qrvn_add_resources target)
    file(GLOB _scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/*.rc)
    foreach(_script ${_scripts})
        get_filename_component(_name ${_script} NAME_WE)
        set(_out ${CMAKE_CURRENT_BINARY_DIR}/resources/${_name}.rc.cpp)
        add_custom_command(OUTPUT ${_out}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/resources
            COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/rescompile.py ${_script} ${_out}
            DEPENDS ${_script} ${CMAKE_SOURCE_DIR}/tools/rescompile.py
            COMMENT "Compiling resources ${_name}.rc"
            VERBATIM)
        target_sources(${target} PRIVATE ${_out})
        set_source_files_properties(${_out} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
endfunction()

# qrvn_path_definitions(<target> <NAME=value>...): definitions whose values name a path of the build
# folder or of the tree (a helper program, a fixture folder) go only to the target's sources that use
# them, found by name: a source uses a definition when it names it, or includes a header of its folder
# that names it. The compiler cache hashes every definition, so such a path on the whole target would
# make each of its units and its precompiled header miss the cache in any other build folder or clone;
# this way only the few sources that embed the path are compiled again there. They compile outside the
# unity units (a unit's definitions are its target's).
function(qrvn_path_definitions target)
    get_target_property(_dir ${target} SOURCE_DIR)
    get_target_property(_sources ${target} SOURCES)
    file(GLOB _headers ${_dir}/*.h)
    foreach(_definition ${ARGN})
        string(REGEX REPLACE "=.*" "" _name "${_definition}")
        # The names a user of the definition may contain: the definition's, or a header that uses it.
        set(_marks ${_name})
        foreach(_header ${_headers})
            file(STRINGS ${_header} _hits REGEX "${_name}")
            if(_hits)
                get_filename_component(_header_name ${_header} NAME)
                list(APPEND _marks "${_header_name}")
            endif()
        endforeach()
        set(_users)
        foreach(_source ${_sources})
            if(NOT IS_ABSOLUTE ${_source})
                set(_source ${_dir}/${_source})
            endif()
            if(NOT _source MATCHES "\\.(cpp|cc|c)$" OR NOT EXISTS ${_source})
                continue()
            endif()
            file(READ ${_source} _text)
            foreach(_mark ${_marks})
                string(FIND "${_text}" "${_mark}" _at)
                if(_at GREATER -1)
                    list(APPEND _users ${_source})
                    break()
                endif()
            endforeach()
        endforeach()
        if(NOT _users)
            message(FATAL_ERROR "qrvn_path_definitions: no source of ${target} uses ${_name}")
        endif()
        set_property(SOURCE ${_users} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS "${_definition}")
        set_property(SOURCE ${_users} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
endfunction()

# qrvn_command_names(<target> <table .inc> <names header>): the small header of a command table's names
# (cmd::k...), made from the table under generated/ at configure time and again when the table changes,
# rewritten only when a name or an id changed: the units that only name commands do not read the labels,
# tips and icons, and are not rebuilt when one of those is edited.
function(qrvn_command_names target table header)
    file(RELATIVE_PATH _folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set(_out ${QRVN_GENERATED_DIR}/${_folder}/${header})
    set(_script ${CMAKE_SOURCE_DIR}/cmake/CommandNames.cmake)
    set(_table ${CMAKE_CURRENT_SOURCE_DIR}/${table})
    execute_process(COMMAND ${CMAKE_COMMAND} -DTABLE=${_table} -DOUT=${_out} -P ${_script})
    add_custom_command(OUTPUT ${_out}
        COMMAND ${CMAKE_COMMAND} -DTABLE=${_table} -DOUT=${_out} -P ${_script}
        DEPENDS ${_table} ${_script}
        COMMENT "Command names of ${_folder}/${table}")
    target_sources(${target} PRIVATE ${_out})
endfunction()

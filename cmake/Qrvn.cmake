# Helpers that keep every subsystem's build file a few lines long.

# _qrvn_glob_sources(<out> <patterns...>)
# The files of the calling folder and its sub-folders that match the patterns (relative to the
# folder), leaving out every sub-folder that holds a CMakeLists.txt of its own: that folder builds a
# target of its own, and its sources must not land in the parent's target too.
function(_qrvn_glob_sources out)
    set(_patterns)
    foreach(_pattern ${ARGN})
        list(APPEND _patterns ${CMAKE_CURRENT_SOURCE_DIR}/${_pattern})
    endforeach()
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${_patterns})
    file(GLOB_RECURSE _build_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(_build_file ${_build_files})
        get_filename_component(_folder ${_build_file} DIRECTORY)
        set(_kept)
        foreach(_file ${_found})
            string(FIND "${_file}" "${_folder}/" _at)
            if(NOT _at EQUAL 0)
                list(APPEND _kept ${_file})
            endif()
        endforeach()
        set(_found ${_kept})
    endforeach()
    set(${out} ${_found} PARENT_SCOPE)
endfunction()

# qrvn_add_library(<name> DEPS <targets...>)
# A static library of all sources in the calling folder and its sub-folders (but those of a
# sub-folder with its own CMakeLists.txt, which is a library of its own).
function(qrvn_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    _qrvn_glob_sources(_sources *.cpp *.c)
    if(NOT _sources)
        # A subsystem whose first files are still to come.
        file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp "")
        set(_sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    endif()
    add_library(${name} STATIC ${_sources})
    # src/ is the only include root: every include names its library's folder.
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    if(NOT name STREQUAL "qrvn_platform")
        target_precompile_headers(${name} REUSE_FROM qrvn_platform)
    endif()
endfunction()

# qrvn_add_tests(<name> DEPS <targets...>)
# One test program of all test sources in the calling folder (sub-folders with a CMakeLists.txt of
# their own aside); every test case is its own CTest test, found when ctest runs (so the build never
# has to run the program).
function(qrvn_add_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    _qrvn_glob_sources(_sources *.cpp)
    if(NOT _sources)
        return()
    endif()
    add_executable(${name} ${_sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} qrvn_testsupport GTest::gtest GTest::gtest_main)
    # Executables compile as position-independent executables, the libraries as shared-ready
    # code: a precompiled header cannot serve both, so each test program gets its own.
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>
        "${CMAKE_SOURCE_DIR}/src/platform/base/PlatformTypes.h" "${CMAKE_SOURCE_DIR}/src/platform/base/CStringT.h"
        "${CMAKE_SOURCE_DIR}/tests/support/TestSupport.h")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 120 ENVIRONMENT "QRVN_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR};FIREBIRD=${QRVN_FIREBIRD_ROOT};FIREBIRD_LOCK=${QRVN_FIREBIRD_ROOT}/tmp;FIREBIRD_TMP=${QRVN_FIREBIRD_ROOT}/tmp")
endfunction()

# Helpers that keep every subsystem's build file a few lines long.

# qrvn_add_library(<name> DEPS <targets...>)
# A static library of all sources in the calling folder and its sub-folders.
function(qrvn_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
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
    if(QRVN_PLAIN_ENGINE_MODULES)
        qrvn_add_plain_twin(${name} "${_sources}" "${ARG_DEPS}" "${ARG_PRIVATE_DEPS}")
    endif()
endfunction()

# Seconds a test case may take; sanitized builds (scripts/sanitize) run several times slower.
set(QRVN_TEST_TIMEOUT 120 CACHE STRING "Seconds a test case may run before ctest stops it")

# qrvn_add_tests(<name> DEPS <targets...>)
# One test program of all test sources in the calling folder; every test case is its own CTest
# test, found when ctest runs (so the build never has to run the program).
function(qrvn_add_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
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
        PROPERTIES TIMEOUT ${QRVN_TEST_TIMEOUT} ENVIRONMENT "QRVN_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR};FIREBIRD=${QRVN_FIREBIRD_ROOT};FIREBIRD_LOCK=${QRVN_FIREBIRD_ROOT}/tmp;FIREBIRD_TMP=${QRVN_FIREBIRD_ROOT}/tmp")
endfunction()

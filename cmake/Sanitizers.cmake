# Sanitized builds (scripts/sanitize), with clang: QRVN_SANITIZER=asan instruments everything with
# AddressSanitizer and UndefinedBehaviorSanitizer (any undefined behaviour ends the program), tsan with
# ThreadSanitizer. Empty, the default, is the ordinary build.
#
# The engine modules (function library, page-encryption plug-in) are also loaded by the Firebird
# server and tools the tests start, which are not built by us:
# - asan: the modules are instrumented and take the sanitizer runtime from the process that loads
#   them. A sanitized test program carries it; the server and tools get the shared runtime preloaded
#   (QRVN_SANITIZER_PRELOAD, see tests/support/db/PrivateServer.cpp).
# - tsan: clang 14's shared ThreadSanitizer runtime crashes at start-up in any program here, so it
#   cannot be preloaded. The modules are built uninstrumented instead, from uninstrumented twins
#   (<library>_plain) of the libraries they link; the same code is checked where the tests link it
#   directly.
set(QRVN_SANITIZER "" CACHE STRING "Sanitizer build: asan (address and undefined behaviour), tsan (threads) or empty")
set_property(CACHE QRVN_SANITIZER PROPERTY STRINGS "" asan tsan)
set(QRVN_SANITIZER_PRELOAD "")
set(QRVN_PLAIN_ENGINE_MODULES OFF)
set(QRVN_SANITIZE_FLAGS "")
# The engine modules are linked with every symbol resolved, except when they are instrumented and
# leave the sanitizer runtime's symbols to the loading process.
set(QRVN_ENGINE_MODULE_LINK_CHECK -Wl,--no-undefined)
# Our shared libraries are linked the same way, except in sanitized and fuzz builds: there the
# sanitizer runtime lives in the program, so its symbols are left to it.
if(QRVN_FUZZ OR NOT QRVN_SANITIZER STREQUAL "")
    set(QRVN_SHARED_LIBRARY_LINK_CHECK "")
else()
    set(QRVN_SHARED_LIBRARY_LINK_CHECK -Wl,--no-undefined)
endif()

# Links an engine module with the static libraries of its code: those libraries themselves, or their
# uninstrumented twins where the module must be built uninstrumented.
function(qrvn_link_engine_module module)
    if(QRVN_PLAIN_ENGINE_MODULES)
        set(_libraries ${ARGN})
        list(TRANSFORM _libraries REPLACE "_static$" "")
        list(TRANSFORM _libraries APPEND "_plain")
        target_link_libraries(${module} PRIVATE ${_libraries})
        qrvn_remove_sanitizer(${module})
    else()
        target_link_libraries(${module} PRIVATE ${ARGN})
    endif()
endfunction()

# Takes the sanitizer's compile and link options off a target.
function(qrvn_remove_sanitizer target)
    foreach(_property COMPILE_OPTIONS LINK_OPTIONS)
        get_target_property(_options ${target} ${_property})
        if(_options)
            list(REMOVE_ITEM _options ${QRVN_SANITIZE_FLAGS})
            set_target_properties(${target} PROPERTIES ${_property} "${_options}")
        endif()
    endforeach()
endfunction()

# An uninstrumented copy <name>_plain of one of our libraries, linking the twins of our libraries it
# links; built only when an engine module needs it.
function(qrvn_add_plain_twin name sources deps private_deps)
    list(TRANSFORM deps REPLACE "^(qrvn_.+)$" "\\1_plain")
    list(TRANSFORM private_deps REPLACE "^(qrvn_.+)$" "\\1_plain")
    add_library(${name}_plain STATIC EXCLUDE_FROM_ALL ${sources})
    target_include_directories(${name}_plain PUBLIC ${CMAKE_SOURCE_DIR}/src ${QRVN_GENERATED_DIR})
    target_link_libraries(${name}_plain PUBLIC ${deps} PRIVATE ${private_deps})
    set_target_properties(${name}_plain PROPERTIES
        CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    qrvn_remove_sanitizer(${name}_plain)
endfunction()

if(QRVN_SANITIZER STREQUAL "")
    return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QRVN_SANITIZER needs clang (scripts/sanitize configures clang-14)")
endif()

if(QRVN_SANITIZER STREQUAL "asan")
    # Debian's RapidJSON 1.1.0 applies offsets to null pointers in every parse; its headers alone are
    # left out of the undefined-behaviour checks.
    set(QRVN_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/cmake/SanitizerIgnorelist.txt)
    set(QRVN_ENGINE_MODULE_LINK_CHECK "")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
        OUTPUT_VARIABLE QRVN_SANITIZER_PRELOAD OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${QRVN_SANITIZER_PRELOAD}" OR NOT EXISTS "${QRVN_SANITIZER_PRELOAD}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no shared AddressSanitizer runtime (package libclang-rt-14-dev)")
    endif()
elseif(QRVN_SANITIZER STREQUAL "tsan")
    set(QRVN_SANITIZE_FLAGS -fsanitize=thread)
    set(QRVN_PLAIN_ENGINE_MODULES ON)
else()
    message(FATAL_ERROR "QRVN_SANITIZER is asan, tsan or empty, not '${QRVN_SANITIZER}'")
endif()

add_compile_options(${QRVN_SANITIZE_FLAGS} -fno-omit-frame-pointer)
add_link_options(${QRVN_SANITIZE_FLAGS})
message(STATUS "Sanitizer build (${QRVN_SANITIZER}); runtime preloaded into the Firebird server and tools: "
               "${QRVN_SANITIZER_PRELOAD}; uninstrumented engine modules: ${QRVN_PLAIN_ENGINE_MODULES}")

# Sanitized builds (scripts/sanitize), with clang: QRVN_SANITIZER=asan instruments everything with
# AddressSanitizer and UndefinedBehaviorSanitizer (any undefined behaviour ends the program), tsan with
# ThreadSanitizer. Empty, the default, is the ordinary build.
#
# The engine modules (function library, page-encryption plug-in) are instrumented too and take the
# sanitizer runtime from the process that loads them: a sanitized test program carries it, and the
# Firebird server and tools the tests start get the shared runtime preloaded
# (QRVN_SANITIZER_PRELOAD), since they are not built by us.
set(QRVN_SANITIZER "" CACHE STRING "Sanitizer build: asan (address and undefined behaviour), tsan (threads) or empty")
set_property(CACHE QRVN_SANITIZER PROPERTY STRINGS "" asan tsan)
set(QRVN_SANITIZER_PRELOAD "")
# The engine modules are linked with every symbol resolved, except in sanitized builds, where the
# sanitizer runtime's symbols are left to the loading process.
set(QRVN_ENGINE_MODULE_LINK_CHECK -Wl,--no-undefined)

if(QRVN_SANITIZER STREQUAL "")
    return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QRVN_SANITIZER needs clang (scripts/sanitize configures clang-14)")
endif()

if(QRVN_SANITIZER STREQUAL "asan")
    # Debian's RapidJSON 1.1.0 applies offsets to null pointers in every parse; its headers alone are
    # left out of the undefined-behaviour checks.
    set(_qrvn_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/cmake/SanitizerIgnorelist.txt)
    set(_qrvn_runtime_name libclang_rt.asan-x86_64.so)
elseif(QRVN_SANITIZER STREQUAL "tsan")
    set(_qrvn_sanitize_flags -fsanitize=thread)
    set(_qrvn_runtime_name libclang_rt.tsan-x86_64.so)
else()
    message(FATAL_ERROR "QRVN_SANITIZER is asan, tsan or empty, not '${QRVN_SANITIZER}'")
endif()

add_compile_options(${_qrvn_sanitize_flags} -fno-omit-frame-pointer)
set(QRVN_ENGINE_MODULE_LINK_CHECK "")
add_link_options(${_qrvn_sanitize_flags})

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_qrvn_runtime_name}
    OUTPUT_VARIABLE QRVN_SANITIZER_PRELOAD OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT IS_ABSOLUTE "${QRVN_SANITIZER_PRELOAD}" OR NOT EXISTS "${QRVN_SANITIZER_PRELOAD}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${_qrvn_runtime_name} (package libclang-rt-14-dev)")
endif()
message(STATUS "Sanitizer build (${QRVN_SANITIZER}); runtime for outside processes: ${QRVN_SANITIZER_PRELOAD}")

# The process heap: tcmalloc's small-object allocator where it is installed (scripts/setup installs it).
# Reading a calendar or an address book makes and frees hundreds of thousands of small blocks (the parser's
# components and properties, the items, the statements' parameters) between the engine's own allocations;
# glibc's heap spends a tenth of an import consolidating and trimming them, tcmalloc's per-thread caches
# do not. Every program links it (the program, its tools, the tests and the benchmarks run on one heap),
# ahead of the C library, so the libraries and the embedded engine allocate from it too.
# QRVN_ALLOCATOR=system keeps glibc's; sanitized and fuzzing builds always do (their run-time replaces
# malloc itself).
set(QRVN_ALLOCATOR "" CACHE STRING "Heap of the programs: tcmalloc or system (empty: tcmalloc where installed)")
set_property(CACHE QRVN_ALLOCATOR PROPERTY STRINGS "" tcmalloc system)

set(_allocator ${QRVN_ALLOCATOR})
if(QRVN_FUZZ OR NOT QRVN_SANITIZER STREQUAL "")
    set(_allocator system)
endif()
if(NOT _allocator STREQUAL "system")
    # The run-time package alone has no unversioned name for the linker: its file is named in full.
    find_library(QRVN_TCMALLOC_LIBRARY NAMES tcmalloc_minimal libtcmalloc_minimal.so.4)
    if(QRVN_TCMALLOC_LIBRARY)
        # No symbol of it is referenced: without --no-as-needed a linker that drops unused libraries
        # would drop it.
        string(APPEND CMAKE_EXE_LINKER_FLAGS
               " -Wl,--push-state,--no-as-needed ${QRVN_TCMALLOC_LIBRARY} -Wl,--pop-state")
        message(STATUS "Heap: tcmalloc (${QRVN_TCMALLOC_LIBRARY})")
    elseif(_allocator STREQUAL "tcmalloc")
        message(FATAL_ERROR "QRVN_ALLOCATOR=tcmalloc, but libtcmalloc_minimal is not installed")
    else()
        message(STATUS "Heap: the C library's (tcmalloc not installed)")
    endif()
endif()

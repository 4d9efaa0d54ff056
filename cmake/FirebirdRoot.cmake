# The program's own Firebird root, prepared in the build tree: links to the system's engine plug-ins,
# character sets, client library folder and message file, a copy of plugins.conf (our plug-ins are
# added to it later), a udf folder with the engine's fbudf module under the name the schema uses, and a
# firebird.conf that allows external functions from that folder only. The program and the tests set
# FIREBIRD to this folder before the first client call.
set(QRVN_FIREBIRD_SYSTEM_ROOT "/usr/lib/x86_64-linux-gnu/firebird/3.0" CACHE PATH "Debian's Firebird 3 folder")
set(QRVN_FIREBIRD_ROOT "${CMAKE_BINARY_DIR}/firebird")

find_path(FIREBIRD_INCLUDE_DIR ibase.h REQUIRED)
find_library(FIREBIRD_CLIENT_LIBRARY NAMES fbclient REQUIRED)
add_library(Firebird::Client UNKNOWN IMPORTED)
set_target_properties(Firebird::Client PROPERTIES
    IMPORTED_LOCATION "${FIREBIRD_CLIENT_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${FIREBIRD_INCLUDE_DIR}")

file(MAKE_DIRECTORY "${QRVN_FIREBIRD_ROOT}/udf" "${QRVN_FIREBIRD_ROOT}/tmp")
foreach(_entry plugins intl lib firebird.msg)
    file(CREATE_LINK "${QRVN_FIREBIRD_SYSTEM_ROOT}/${_entry}" "${QRVN_FIREBIRD_ROOT}/${_entry}" SYMBOLIC)
endforeach()
configure_file("${QRVN_FIREBIRD_SYSTEM_ROOT}/plugins.conf" "${QRVN_FIREBIRD_ROOT}/plugins.conf" COPYONLY)
# A symbolic link to a UDF module is refused by the engine; a copy is accepted.
configure_file("${QRVN_FIREBIRD_SYSTEM_ROOT}/UDF/fbudf.so" "${QRVN_FIREBIRD_ROOT}/udf/FBUDF.so" COPYONLY)
file(WRITE "${QRVN_FIREBIRD_ROOT}/firebird.conf"
    "# Written by the build: the program's private engine configuration.\n"
    "UdfAccess = Restrict ${QRVN_FIREBIRD_ROOT}/udf\n"
    "RemoteBindAddress = localhost\n")

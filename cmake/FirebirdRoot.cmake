# The program's own Firebird root, prepared in the build tree: links to the system's engine plug-ins,
# character sets, client library folder and message file, the system's plugins.conf with our
# page-encryption plug-in and key holder added, a udf folder with the engine's fbudf module under the
# name the schema uses and our function library (copied there after each build), and a firebird.conf
# that allows external functions from that folder only and names our key holder. The program and the
# tests set FIREBIRD to this folder before the first client call.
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
# plugins.conf: the system's entries, then the page-encryption plug-in and its key holder, which live
# in one library loaded from where the build puts it (the plugins entry is a link to the system's
# folder). ALTER DATABASE ENCRYPT WITH upper-cases the name, and plug-in names are case-sensitive: the
# engine asks for VLCRYPTENGINE, which maps to the name the library registers. "Auto" on and a key
# text in "Value" would let the plug-in make its key itself, without the program's key callback.
set(QRVN_CRYPT_PLUGIN_TARGET VLCryptEngine_AES)
set(QRVN_KEY_HOLDER_NAME VLKeyHolder)
file(READ "${QRVN_FIREBIRD_SYSTEM_ROOT}/plugins.conf" _qrvn_system_plugins)
file(GENERATE OUTPUT "${QRVN_FIREBIRD_ROOT}/plugins.conf" CONTENT "${_qrvn_system_plugins}
Plugin = VLCRYPTENGINE {
	Module = $<TARGET_FILE:${QRVN_CRYPT_PLUGIN_TARGET}>
	RegisterName = VLCryptEngine
	Config = VLCryptEngine_config
}

Plugin = ${QRVN_KEY_HOLDER_NAME} {
	Module = $<TARGET_FILE:${QRVN_CRYPT_PLUGIN_TARGET}>
}

Config = VLCryptEngine_config {
	Auto = false
}
")
# A symbolic link to a UDF module is refused by the engine; a copy is accepted.
configure_file("${QRVN_FIREBIRD_SYSTEM_ROOT}/UDF/fbudf.so" "${QRVN_FIREBIRD_ROOT}/udf/FBUDF.so" COPYONLY)
file(WRITE "${QRVN_FIREBIRD_ROOT}/firebird.conf"
    "# Written by the build: the program's private engine configuration.\n"
    "UdfAccess = Restrict ${QRVN_FIREBIRD_ROOT}/udf\n"
    "KeyHolderPlugin = ${QRVN_KEY_HOLDER_NAME}\n"
    "RemoteBindAddress = localhost\n"
    "# The program's servers listen on 16040: connection strings without a port mean that port.\n"
    "RemoteServicePort = 16040\n")

# Puts a built function library into the root's udf folder after each build. A copy, since the
# engine refuses a symbolic link there; written beside and renamed, so a process that has the old
# file loaded keeps its mapping intact.
function(qrvn_firebird_root_add_udf_module target)
    set(_target_file "${QRVN_FIREBIRD_ROOT}/udf/$<TARGET_FILE_NAME:${target}>")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:${target}>" "${_target_file}.new"
        COMMAND ${CMAKE_COMMAND} -E rename "${_target_file}.new" "${_target_file}"
        VERBATIM)
endfunction()

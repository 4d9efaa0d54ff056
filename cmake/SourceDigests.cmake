# Run by the build (cmake -P): writes to OUTPUT one C++ table row per folder of FOLDERS ("|" between
# them, each relative to ROOT): {"folder", "digest"}, the digest a SHA-256 over the name and SHA-256 of
# every .h and .cpp file directly in the folder, by name. The file is rewritten only when a row changed,
# so that what includes it compiles again only then.
string(REPLACE "|" ";" _folders "${FOLDERS}")
set(_rows "")
foreach(_folder IN LISTS _folders)
    file(GLOB _files RELATIVE "${ROOT}/${_folder}" "${ROOT}/${_folder}/*.h" "${ROOT}/${_folder}/*.cpp")
    list(SORT _files)
    set(_listing "")
    foreach(_file IN LISTS _files)
        file(SHA256 "${ROOT}/${_folder}/${_file}" _hash)
        string(APPEND _listing "${_file} ${_hash}\n")
    endforeach()
    string(SHA256 _digest "${_listing}")
    string(APPEND _rows "{\"${_folder}\", \"${_digest}\"},\n")
endforeach()
set(_old "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" _old)
endif()
if(NOT _rows STREQUAL _old)
    file(WRITE "${OUTPUT}" "${_rows}")
endif()

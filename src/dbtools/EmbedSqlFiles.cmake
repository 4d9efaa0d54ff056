# Writes a C++ source that holds the schema's SQL files as string literals, in name order (the order in
# which a new database is made): cmake -DSOURCE_DIR=<folder of the .sql files> -DOUTPUT=<file.cpp>
# -P EmbedSqlFiles.cmake.
if(NOT SOURCE_DIR OR NOT OUTPUT)
    message(FATAL_ERROR "EmbedSqlFiles.cmake needs SOURCE_DIR and OUTPUT")
endif()

file(GLOB _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.sql")
list(SORT _files)
if(NOT _files)
    message(FATAL_ERROR "No .sql files in ${SOURCE_DIR}")
endif()

set(_delimiter "QRVNSQL")
set(_out "// Written by EmbedSqlFiles.cmake from the files of src/dbtools/sql at build time.\n")
string(APPEND _out "#include \"dbtools/SchemaSourceFiles.h\"\n\nnamespace {\n\nconst SchemaSourceFile kFiles[] = {\n")
foreach(_file IN LISTS _files)
    file(READ "${SOURCE_DIR}/${_file}" _text)
    string(FIND "${_text}" ")${_delimiter}\"" _clash)
    if(NOT _clash EQUAL -1)
        message(FATAL_ERROR "${_file} contains the literal delimiter )${_delimiter}\"")
    endif()
    string(APPEND _out "    {\"${_file}\", R\"${_delimiter}(${_text})${_delimiter}\"},\n")
endforeach()
string(APPEND _out "};\n\n} // namespace\n\n")
string(APPEND _out "const SchemaSourceFile* GetSchemaSourceFiles(size_t& count)\n{\n")
string(APPEND _out "    count = sizeof(kFiles) / sizeof(kFiles[0]);\n    return kFiles;\n}\n")

file(WRITE "${OUTPUT}" "${_out}")

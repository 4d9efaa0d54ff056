// SchemaSourceFiles: the schema's SQL files (src/dbtools/sql), which the build compiles into the program
// (EmbedSqlFiles.cmake writes the table from the files themselves), so that making or upgrading a
// database needs no file beside the program. The files come in name order, which is creation order.
#pragma once

#include <cstddef>

struct SchemaSourceFile {
    const char* name; // the file name, e.g. "04_tables.sql"
    const char* text; // its whole content
};

// The embedded files; count receives their number.
const SchemaSourceFile* GetSchemaSourceFiles(size_t& count);

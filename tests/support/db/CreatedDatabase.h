// Databases as the program's creation code makes them, from the template database the build makes.
// The template is read-only and, like every database file, opened by one process at a time: tests
// use copies of it.
#pragma once

#include <string>

namespace dbtest {

// The template database the build made.
std::string BuiltTemplatePath();
// The template's size and time, which name the databases made from it (empty without a template). The
// build makes the template anew whenever the schema or the creation code changes.
std::string TemplateKey();

// Writes the install setting "TemplatePath" that creation reads (HKEY_LOCAL_MACHINE, under the
// current home).
void SetTemplatePath(const std::string& path);

// Copies the built template to path (replacing what is there) and names the copy in the install
// setting; fails the test when it cannot.
void UseTemplateCopy(const std::string& path);

// Copies a database made by the program's creation code (DbCreateDatabase, embedded, as DBA, UTF8)
// to path, replacing what is there. The database is made once per built template, in a temporary
// home of its own (DatabaseCache.h).
void CopyCreatedDatabase(const std::string& path);

// Puts such a database where the program's start looks for its default one in the current home, unless
// a file is there already: the start that follows opens it as a second start does, and a test whose
// program starts again keeps what the first run stored. The first start's own tests make theirs.
void PlaceCreatedDefaultDatabase();

// The same as a member, placed before the started program's.
struct CreatedDefaultDatabase {
    CreatedDefaultDatabase() { PlaceCreatedDefaultDatabase(); }
};

} // namespace dbtest

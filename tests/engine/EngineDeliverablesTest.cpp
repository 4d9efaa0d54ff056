// The two libraries as the engine finds them: what they export, and their version records.
#include "platform/kernel/ModuleVersionRecord.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace {

// Loads each built library with dlopen and looks names up with dlsym, to check that the entry
// points the engine needs are visible while a sample of internal or foreign names is not. The
// version records are read separately, from the library's path.
const std::string kFunctionLibrary = std::string(QRVN_TEST_UDF_FOLDER) + "/libQRVNFUNC.so";
const std::string kCryptPlugin = QRVN_TEST_CRYPT_PLUGIN;

// A symbol of the program's code that both libraries carry inside.
const char* const kInternalSymbol = "_Z9GetAppLogv";

// RTLD_NOW resolves every function at load time, so a missing one fails the dlopen and not a later
// call. Tests assert the handle before using Find, because glibc's dlsym takes a null handle as a
// search of the global scope.
struct Library {
    explicit Library(const std::string& path) : handle(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle)
            ::dlclose(handle);
    }
    void* Find(const char* name) const { return ::dlsym(handle, name); }
    void* handle;
};

} // namespace

TEST(EngineDeliverables, FunctionLibraryExportsItsTenFunctionsOnly)
{
    Library library(kFunctionLibrary);
    ASSERT_NE(library.handle, nullptr) << ::dlerror();
    for (const char* name : {"FN_CHECKINSTANCE", "FN_CHECKRANGE", "FN_CRC32", "FN_GETLIBVERSION", "FN_GETLONG",
                             "FN_GETTEXT", "FN_HEXS2INTS", "FN_INT2HEX", "FN_LOADFILE", "FN_M2D"})
        EXPECT_NE(library.Find(name), nullptr) << name;
    // dlsym needs the mangled C++ name. It must find nothing here, although the code is linked in.
    EXPECT_EQ(library.Find(kInternalSymbol), nullptr) << "the program code inside stays hidden";
    EXPECT_EQ(library.Find("firebird_plugin"), nullptr);
    auto version = reinterpret_cast<int (*)()>(library.Find("FN_GETLIBVERSION"));
    ASSERT_NE(version, nullptr);
    // The same number that FGETLIBVERSION() gives through SQL.
    EXPECT_EQ(version(), 0x03050000);
}

TEST(EngineDeliverables, CryptPluginExportsItsEntryPointOnly)
{
    Library library(kCryptPlugin);
    ASSERT_NE(library.handle, nullptr) << ::dlerror();
    EXPECT_NE(library.Find("firebird_plugin"), nullptr);
    EXPECT_EQ(library.Find(kInternalSymbol), nullptr);
    EXPECT_EQ(library.Find("FN_M2D"), nullptr);
}

TEST(EngineDeliverables, BothCarryTheProductsVersionRecord)
{
    const struct {
        std::string path;
        const char* description;
    } cases[] = {
        {kFunctionLibrary, "Quorvane database functions"},
        {kCryptPlugin, "Quorvane database page encryption"},
    };
    for (const auto& c : cases) {
        platform::ModuleVersionRecord record{};
        DWORD error = 0;
        // A failed read ends the test here, since the comparisons below would see an empty record.
        ASSERT_TRUE(platform::ReadModuleVersionRecord(c.path, record, error)) << c.path << " " << error;
        EXPECT_STREQ(record.fileDescription, c.description);
        EXPECT_STREQ(record.productName, "Quorvane");
        EXPECT_EQ(record.fileVersion[0], 4);
    }
}

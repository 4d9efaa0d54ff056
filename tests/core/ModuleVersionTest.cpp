/*
 * Checks how version numbers are packed, how they are read from a record inside a file, and how a
 * library is loaded and released. The version tests build small files around a record, or use the
 * test program's own record and a real versioned library. The loader tests share that library, and
 * its loaded state belongs to the whole process, so they have to leave it unloaded when they end.
 * Output parameters are often preset to a wrong value, which makes a function that forgets to
 * write them fail.
 */
#include "support/CapturedAppLog.h"
#include "core/log/CDllLoader.h"
#include "core/log/CFileVersionReader.h"
#include "core/log/ModuleVersion.h"
#include "platform/kernel/ModuleVersionRecord.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

// The test program's own version record, as the program has it, read by the tests of "the program's
// own file".
QRVN_DEFINE_PRODUCT_VERSION("core tests");

namespace {

const CString kModuleFolder(QRVN_TEST_MODULE_DIR);
const CString kModuleName(u"libqrvn_versioned_module.so");

// A file holding a version record among other bytes, as a built library holds it.
std::string FileWithRecord(const testsupport::TempDir& dir, const std::string& name, const char* specialBuild,
                           platform::ModuleVersionNumbers file = {4, 1, 2, 3})
{
    platform::ModuleVersionRecord record =
        platform::MakeModuleVersionRecord(file, {4, 1, 0, 0}, specialBuild, "Velmoor Software", "test", "Quorvane");
    // The record starts at offset 1000 because of this filler. The damaged-record test counts from
    // the same offset, so a change of this length must be made there too.
    std::string bytes(1000, '\x90');
    bytes += std::string(reinterpret_cast<const char*>(&record), sizeof record);
    bytes += std::string(500, '\0');
    testsupport::WriteFileBytes(dir.File(name), bytes);
    return dir.File(name);
}

// Asks the dynamic loader whether the library is already in the process. RTLD_NOLOAD keeps the
// question from loading it, but a successful answer still adds a reference.
bool IsLoaded(const CString& path)
{
    void* handle = ::dlopen(CStringA(path).GetString(), RTLD_NOW | RTLD_NOLOAD);
    // Gives back the reference taken by the question; without this the library would stay loaded
    // and later checks would be wrong.
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

} // namespace

TEST(ModuleVersion, PackingAndBuildKinds)
{
    // Each number takes one byte with the major number highest: 4, 1, 2, 3 becomes 0x04010203, and
    // four times 255 fills the 32 bits without spilling over.
    EXPECT_EQ(PackModuleVersion(4, 1, 0, 0), 0x04010000u);
    EXPECT_EQ(PackModuleVersion(4, 1, 2, 3), 0x04010203u);
    EXPECT_EQ(PackModuleVersion(255, 255, 255, 255), 0xFFFFFFFFu);
    // The whole text has to be "beta" in any letter case; a longer text that merely begins with
    // it, such as "beta2", is not a beta build.
    const struct {
        const char16_t* text;
        bool beta;
    } kinds[] = {{u"beta", true}, {u"Beta", true}, {u"BETA", true}, {u"beta2", false}, {u"", false}, {u"release", false}};
    for (const auto& k : kinds)
        EXPECT_EQ(IsBetaBuild(k.text), k.beta) << CStringA(CString(k.text)).GetString();
}

TEST(ModuleVersion, VersionsAreReadFromTheFilesRecord)
{
    testsupport::TempDir dir;
    const struct {
        const char* specialBuild;
        bool beta;
    } cases[] = {{"Beta", true}, {"beta2", false}, {"", false}};
    int n = 0;
    for (const auto& c : cases) {
        CString path(FileWithRecord(dir, "lib" + std::to_string(n++) + ".so", c.specialBuild).c_str());
        // Starts as the opposite of the expected answer, so a flag that is left unwritten fails
        // for beta and other builds alike.
        bool beta = !c.beta;
        EXPECT_EQ(GetModuleVersion(path, &beta), 0x04010203u);
        EXPECT_EQ(beta, c.beta) << c.specialBuild;
        beta = !c.beta;
        EXPECT_EQ(GetModuleProductVersion(path, &beta), 0x04010000u);
        EXPECT_EQ(beta, c.beta) << c.specialBuild;
        // The beta flag is optional: null may be passed by a caller that needs just the number.
        EXPECT_EQ(GetModuleVersion(path, nullptr), 0x04010203u);
    }
}

TEST(ModuleVersion, AFileWithoutVersionGivesZeroAndIsLogged)
{
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("plain.so"), std::string(2000, 'x'));
    // A damaged record (its checksum no longer matches) counts as none.
    std::string damaged = testsupport::ReadFileBytes(FileWithRecord(dir, "damaged.so", "beta"));
    // Flips one bit 24 bytes into the record, leaving its length and place as they were, so what
    // gives the damage away is the checksum.
    damaged[1000 + 24] ^= 1;
    testsupport::WriteFileBytes(dir.File("damaged.so"), damaged);
    testsupport::CapturedAppLog log;
    for (const char* name : {"plain.so", "damaged.so"}) {
        // Preset to true to show that a failed read clears the flag instead of leaving the
        // caller's old value.
        bool beta = true;
        EXPECT_EQ(GetModuleVersion(CString(dir.File(name).c_str()), &beta), 0u) << name;
        EXPECT_FALSE(beta);
    }
    EXPECT_TRUE(log.Contains("0x00000715")) << log.Text(); // 1813: no version information
    bool beta = true;
    EXPECT_EQ(GetModuleProductVersion(dir.WFile("missing.so"), &beta), 0u);
    EXPECT_FALSE(beta);
    EXPECT_TRUE(log.Contains("0x00000001")) << "a failed product-version read is logged with 1";
    // A path of 261 characters, one slash and 260 letters, also ends in 0 instead of a crash or a
    // cut path.
    EXPECT_EQ(GetModuleVersion(u"/" + CString(u'x', 260), &beta), 0u);
}

TEST(ModuleVersion, TheProgramsOwnVersion)
{
    bool beta = true;
    EXPECT_EQ(GetModuleVersion(nullptr, &beta), 0x04010000u);
    EXPECT_FALSE(beta);
    EXPECT_EQ(GetModuleProductVersion(nullptr, nullptr), 0x04010000u);
    CString text = GetProgramVersionText();
    EXPECT_EQ(text.Left(17), CString(u"4.1.0.0 release /"));
    EXPECT_NE(text.Find(u"core_tests"), -1);

    // The version text that the synchronization module must match is made of the same record.
    char16_t path[4096];
    ASSERT_GT(GetModuleFileNameW(nullptr, path, 4096), 0u);
    CFileVersionReader reader(path);
    ASSERT_TRUE(reader.Load());
    CFileVersionReader::VersionNumbers v;
    reader.GetProductVersion(v);
    CString special;
    reader.GetString(u"SpecialBuild", special);
    CString versionText;
    versionText.Format(u"%d.%d.%d.%d%c", int(v.major), int(v.minor), int(v.build), int(v.revision),
                       IsBetaBuild(special) ? u'b' : u'r');
    EXPECT_EQ(versionText, CString(product::kVersionText));

    CFileVersionReader none(nullptr);
    EXPECT_FALSE(none.Load());
    // The old text shows that a failed GetString empties its output, even on a reader that has
    // loaded nothing.
    CString value = u"stale";
    EXPECT_FALSE(none.GetString(u"SpecialBuild", value));
    EXPECT_EQ(value, CString());
}

TEST(ModuleVersion, TheReaderGivesTheVersionStrings)
{
    CFileVersionReader reader(kModuleFolder + u"/" + kModuleName);
    ASSERT_TRUE(reader.Load());
    CFileVersionReader::VersionNumbers file, product;
    reader.GetFileVersion(file);
    reader.GetProductVersion(product);
    EXPECT_EQ((std::vector<int>{file.major, file.minor, file.build, file.revision}), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(product.major, 4);
    // String names are found without regard to case, as the two spellings of SpecialBuild show. A
    // name the record lacks, such as Comments below, returns false.
    const struct {
        const char16_t* name;
        const char16_t* value;
    } strings[] = {{u"SpecialBuild", u"Beta"},       {u"specialbuild", u"Beta"},   {u"CompanyName", u"Velmoor Software"},
                   {u"ProductName", u"Quorvane"},     {u"FileVersion", u"2.3.4.5"}, {u"ProductVersion", u"4.1.0.0"},
                   {u"FileDescription", u"Versioned test module"}};
    for (const auto& s : strings) {
        CString value;
        EXPECT_TRUE(reader.GetString(s.name, value));
        EXPECT_EQ(value, CString(s.value));
    }
    CString value;
    EXPECT_FALSE(reader.GetString(u"Comments", value));
}

TEST(DllLoader, AFolderIsSearchedForTheLoadOnly)
{
    // The library must not be loaded yet, or the bare name could be found without the search
    // folder and the test would prove nothing.
    EXPECT_FALSE(IsLoaded(kModuleName));
    {
        CDllLoader loader(kModuleName, kModuleFolder, TRUE);
        ASSERT_NE(loader.GetModule(), nullptr);
        EXPECT_EQ(GetDllDirectory(), CString()) << "the search folder is cleared after the load";
        auto answer = reinterpret_cast<int (*)()>(GetProcAddress(loader, "QrvnTestModuleAnswer"));
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer(), 42);
        bool beta = false;
        char16_t path[1024];
        ASSERT_GT(GetModuleFileNameW(loader, path, 1024), 0u);
        EXPECT_EQ(GetModuleVersion(path, &beta), 0x02030405u);
        EXPECT_TRUE(beta);
    }
    EXPECT_FALSE(IsLoaded(kModuleFolder + u"/" + kModuleName)) << "an owning loader frees the module";

    testsupport::CapturedAppLog log;
    // The same bare name with no folder has to fail, which also shows that the folder of the first
    // loader is no longer searched. The code is 126, logged as 0x0000007e together with the name.
    CDllLoader without(kModuleName, u"", TRUE);
    EXPECT_EQ(without.GetModule(), nullptr) << "the module lies only in its own folder";
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_TRUE(log.Contains("0x0000007e libqrvn_versioned_module.so")) << log.Text();
}

TEST(DllLoader, ALoaderThatDoesNotOwnTheModuleLeavesItLoaded)
{
    const CString path = kModuleFolder + u"/" + kModuleName;
    HMODULE module = nullptr;
    {
        CDllLoader loader(path, u"", FALSE);
        module = loader.GetModule();
        ASSERT_NE(module, nullptr);
        // For a loader that does not own the module, Free neither unloads it nor forgets the
        // handle.
        loader.Free();
        EXPECT_EQ(loader.GetModule(), module);
    }
    EXPECT_TRUE(IsLoaded(path));
    // The loader left its reference behind, so the test drops it here; otherwise the library would
    // stay in the process and the check for an unloaded module in the other loader test could
    // fail.
    FreeLibrary(module);
}

// SpellingFixture: a spelling test's world: a temporary HOME (profile, all-users, user and data
// folders) and a system Hunspell folder of its own, so no test sees the machine's dictionaries except
// those it links in.
#pragma once

#include "spelling/CSpellChecker.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "platform/files/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class SpellingFixture : public ::testing::Test {
protected:
    static constexpr int kAllUsers = CSpellChecker::kFolderAllUsers, kUser = CSpellChecker::kFolderUser,
                         kSystem = CSpellChecker::kFolderSystem, kDownloads = CSpellChecker::kFolderDownloads;

    SpellingFixture() : m_hunspellDir("QRVN_HUNSPELL_DIR", m_system.Path()) {}

    // A dictionaries folder of a kind, created.
    static std::string Folder(int kind)
    {
        CString folder = CSpellChecker::GetDictionaryFolder(kind);
        SHCreateDirectoryExW(nullptr, folder, nullptr);
        return std::string(CStringA(folder).GetString());
    }
    static std::string FixturePath(const std::string& name)
    {
        const char* data = std::getenv("QRVN_TEST_DATA");
        return std::string(data ? data : ".") + "/dictionaries/" + name;
    }
    // Copies a fixture dictionary (its .dic and, when there is one, its .aff) into a folder kind,
    // optionally under another base name.
    static void InstallFixture(int kind, const std::string& base, const std::string& as = std::string())
    {
        namespace fs = std::filesystem;
        const std::string target = as.empty() ? base : as;
        for (const char* extension : {".dic", ".aff"})
            if (fs::exists(FixturePath(base + extension)))
                fs::copy_file(FixturePath(base + extension), Folder(kind) + "/" + target + extension,
                              fs::copy_options::overwrite_existing);
    }
    // An empty pair of files: listed by the scan, not loadable.
    static void InstallEmpty(int kind, const std::string& base)
    {
        testsupport::WriteFileBytes(Folder(kind) + "/" + base + ".dic", "");
        testsupport::WriteFileBytes(Folder(kind) + "/" + base + ".aff", "");
    }
    // Links one of Debian's dictionaries into the system folder.
    void LinkDebian(const std::string& base)
    {
        namespace fs = std::filesystem;
        for (const char* extension : {".dic", ".aff"})
            fs::create_symlink("/usr/share/hunspell/" + base + extension, m_system.File(base + extension));
    }
    static CString DicPath(int kind, const std::string& base)
    {
        return CString((Folder(kind) + "/" + base + ".dic").c_str());
    }

    testsupport::TempHome m_home;
    testsupport::CapturedAppLog m_log;
    testsupport::TempDir m_system;
    testsupport::ScopedEnv m_hunspellDir;
};

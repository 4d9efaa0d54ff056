// The database password on the program's session: the key it becomes, and the manager sets it on the
// database it is connected to (leaving the dated protected copy when the options ask for it) and removes it again.
#include "dbman/CDbManager.h"

#include "core/log/CoreOptions.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "support/ScopedCoreOptions.h"
#include "db/DatabasePassword.h"
#include "core/crypto/EncryptedContainer.h"
#include "db/ProtectedDatabaseCopy.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace sessiontest;

namespace {

const char16_t* const kPassword = u"open sesame";

// The files of a folder whose names start with prefix and end with suffix.
std::vector<std::string> FilesLike(const std::string& folder, const std::string& prefix, const std::string& suffix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    return names;
}

// Connects a manager with or without a key and reports the result.
HRESULT ConnectWithKey(const std::string& path, const char16_t* password)
{
    CDbManager manager;
    if (password != nullptr) {
        EXPECT_EQ(manager.SetCryptKey(password), 0);
    }
    const HRESULT hr = ConnectLocal(manager, path);
    manager.Disconnect(FALSE);
    return hr;
}

struct KeepCopyOption {
    explicit KeepCopyOption(bool keep)
        : m_options([keep](CCoreOptions& options) { options.keepProtectedCopyOnPassword = keep; })
    {
    }
    ScopedCoreOptions m_options;
};

} // namespace

TEST(DbManagerPassword, TheKeyPasswordBecomesTheKey)
{
    CDbManager manager;
    EXPECT_EQ(manager.SetCryptKey(u"secret"), 0);
    EXPECT_TRUE(manager.HasCryptKey());
    EXPECT_EQ(manager.GetCryptKeyPassword(), CString(u"secret"));
    EXPECT_EQ(manager.SetCryptKey(CString(u'x', 256)), kDbKeyPasswordUnusable);
    EXPECT_FALSE(manager.HasCryptKey());
    EXPECT_EQ(manager.SetCryptKey(CString()), 0);
    EXPECT_FALSE(manager.HasCryptKey());
}

TEST(DbManagerPassword, SetAndRemoveOnTheConnectedDatabase)
{
    for (const bool keepCopy : {true, false}) {
        SessionEnvironment env;
        testsupport::TempDir temp;
        testsupport::ScopedEnv tmpdir{"TMPDIR", temp.Path()};
        const KeepCopyOption option(keepCopy);
        const std::string path = env.NewDatabase("Cal.fdb");
        const size_t plainSize = testsupport::ReadFileBytes(path).size();

        CDbManager manager;
        ASSERT_EQ(ConnectLocal(manager, path), 0) << env.Log();
        EXPECT_EQ(manager.RemoveDatabasePassword(), QRVN_E_NOT_IMPLEMENTED) << "no key yet";
        ASSERT_EQ(manager.SetDatabasePassword(kPassword), 0) << env.Log();
        ASSERT_EQ(manager.GetConnection().GetCryptState(), 0);
        // The session goes on, on its new attachment.
        EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM SETTINGS"), 1);
        EXPECT_EQ(manager.Disconnect(FALSE), 0);
        EXPECT_TRUE(std::filesystem::is_empty(temp.Path())) << "nothing left in the temporary folder";

        // The dated copy is the plain database in a container of the password's container form.
        const std::vector<std::string> copies = FilesLike(env.Dir().Path(), "Cal-(", ").fde");
        ASSERT_EQ(copies.size(), keepCopy ? 1u : 0u);
        if (keepCopy) {
            const std::string plain = env.Dir().File("plain.fdb");
            ASSERT_EQ(DecryptFileWithPassword(CString(env.Dir().File(copies[0]).c_str()).GetString(),
                                              CString(plain.c_str()).GetString(),
                                              MakeProtectedContainerPassword(kPassword).GetString()),
                      0);
            EXPECT_EQ(testsupport::ReadFileBytes(plain).size(), plainSize);
            EXPECT_EQ(ConnectWithKey(plain, nullptr), 0) << "the copy needs no key";
        }

        EXPECT_EQ(ConnectWithKey(path, nullptr), QRVN_E_PASSWORD_NEEDED);
        ASSERT_EQ(ConnectLocal(manager, path), 0) << "the manager keeps its key";
        ASSERT_EQ(manager.RemoveDatabasePassword(), 0) << env.Log();
        ASSERT_EQ(manager.GetConnection().GetCryptState(), 0);
        EXPECT_EQ(manager.Disconnect(FALSE), 0);
        EXPECT_EQ(ConnectWithKey(path, nullptr), 0) << "decrypted";
    }
}

// An encrypted database synchronizes through the loaded library with its key password; a wrong key
// password fails at the connection and nothing is written.
#include "core/sync/SyncEntryPoint.h"
#include "dbman/CDbManager.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

using namespace sessiontest;

namespace {

constexpr const char16_t* kKeyPassword = u"Geheim-2026";

// The engine encrypts the pages on a thread of its own, which shows as a further attachment until it is
// done. An attachment made meanwhile is refused, and one made by a session that waits for its key is
// never answered: the test goes on only once the engine is through.
void WaitUntilPagesEncrypted(CDbDataBase& db)
{
    const std::string others = "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                               "AND MON$SYSTEM_FLAG = 0";
    for (int round = 0; round < 600; ++round) {
        if (QueryInt(db, "SELECT COALESCE(MON$CRYPT_PAGE, 0) FROM MON$DATABASE") == 0 &&
            QueryInt(db, others) == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the engine did not finish encrypting";
}

} // namespace

TEST(SynchronizeEncrypted, TheKeyPasswordOpensTheDatabaseAndAWrongOneWritesNothing)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase("Cal.fdb");
    {
        CDbManager encrypter;
        ASSERT_EQ(ConnectLocal(encrypter, path), 0) << env.Log();
        ASSERT_EQ(encrypter.SetDatabasePassword(kKeyPassword), 0) << env.Log();
        WaitUntilPagesEncrypted(encrypter.GetConnection());
        encrypter.Disconnect(FALSE);
    }

    void* library = dlopen(QRVN_SYNC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<SynchronizePFunction>(dlsym(library, syncentry::kSymbolName));
    ASSERT_NE(entry, nullptr);
    const std::string logPath = env.Dir().File("sync.log");
    const int logFile = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(logFile, 0);
    const std::u16string widePath(CString(path.c_str()).GetString());
    auto run = [&](const char16_t* keyPassword) {
        uint32_t flags = 0;
        uint64_t time = 0;
        return entry(nullptr, 0x04010000, u"", widePath.c_str(), u"DBA", u"", keyPassword, 4, 16040,
                     reinterpret_cast<void*>(intptr_t(logFile)), syncentry::kModeManual, 1, 0, &flags, &time);
    };
    auto results = [&]() {
        CDbManager reader;
        EXPECT_EQ(reader.SetCryptKey(kKeyPassword), 0);
        EXPECT_EQ(ConnectLocal(reader, path), 0) << env.Log();
        const long long count = QueryInt(reader.GetConnection(), "SELECT COUNT(*) FROM S_RESULT WHERE DEVICETYPE = 1 AND RESULT = 0");
        reader.Disconnect(FALSE);
        return count;
    };

    EXPECT_NE(run(u"wrong"), 0u);
    EXPECT_NE(testsupport::ReadFileBytes(logPath).find("Failed to connect"), std::string::npos);
    EXPECT_EQ(results(), 0) << "nothing written";

    EXPECT_EQ(run(kKeyPassword), 0u) << testsupport::ReadFileBytes(logPath);
    EXPECT_EQ(results(), 1);
    ::close(logFile);
    dlclose(library);
}

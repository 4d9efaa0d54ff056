// The program the crash test of the synchronization starts and kills: on a local database file whose
// calendar is paired with the account, it runs a first session that sends the calendar to an in-memory
// Google side and says "bound"; then Google changes both events and adds 2,000 of its own, and the
// second session says "half" when half of its records are written inside the one transaction of the
// database side, and waits there to be killed.
//     qrvn_sync_apply_child <database file> <calendar folder>
#include "sync/SyncEngineSupport.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

void Say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The events manager that stops in the middle of writing the database side.
class HaltingManager : public synctest::TestEventsManager {
public:
    using TestEventsManager::TestEventsManager;
    void ShowProgressItem(const CString& text) override
    {
        // The database side clears the progress item after every record it wrote.
        if (text.IsEmpty() && ++m_written == kHalf) {
            Say("half");
            for (;;)
                ::pause();
        }
    }

private:
    static constexpr int kHalf = 1000;
    int m_written = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    CWorkerSyncDllApp module;
    SetSyncModule(&module);
    CDbManagerSync session(u"DBA", std::atoi(argv[2]));
    session.SetCryptKey(CString());
    if (session.Connect(u"", CString(argv[1]), u"DBA", u"", u"STANDARD", u"UTF8", 1, nullptr, 1) != 0)
        return 3;
    std::map<std::u16string, synctest::RemoteEvent> remote;
    int nextId = 1;
    if (synctest::NewEngineManager(session, remote, nextId)->RunSession() != 0)
        return 4;
    Say("bound");

    for (auto& [id, event] : remote) {
        event.name += u" (moved)";
        event.modified = synctest::LocalNowPlus(5);
        ++event.version;
    }
    for (int i = 0; i < 2000; ++i)
        remote[u"g-" + std::u16string(CString(std::to_string(i).c_str()).GetString())] =
            synctest::RemoteEvent{u"Google event", synctest::LocalNowPlus(5), false, 1};
    auto* database = new CSyncStorageDatabase(syncside::kProviderGoogle, syncside::kDatabase, &session, nullptr);
    auto* google = new synctest::InMemoryGoogleSide();
    google->events = &remote;
    google->nextId = &nextId;
    HaltingManager manager(database, google);
    const HRESULT hr = manager.RunSession();
    std::printf("finished %#x\n", unsigned(hr));
    return 5;
}

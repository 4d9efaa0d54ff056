// The program the crash test of a calendar session starts and kills: on a local database file whose
// calendar is paired with the account, it runs one session against the fake Calendar v3 at the address
// given, says "sent" once Google has taken the session's changes, and waits there, before the local
// side is written, to be killed.
//     qrvn_calendar_run_child <database file> <calendar folder> <server address> <tzi.ini>
#include "sync/GoogleSyncTestSupport.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CoreOptions.h"
#include "items/CCategoryMan.h"
#include "online/GoogleEndpoints.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncManGoogleEvents.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CSyncStorageGoogleEvents.h"
#include "sync/CWorkerSyncDllApp.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

// The event manager that stops between the Google step and the local one.
class HaltingManager : public CSyncManGoogleEvents {
public:
    using CSyncManGoogleEvents::CSyncManGoogleEvents;
    HRESULT ApplyDatabaseChanges(CSyncCounters&) override
    {
        std::fputs("sent\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    CWorkerSyncDllApp module;
    SetSyncModule(&module);
    auto zones = std::make_shared<CTimeZoneInfoStorage>();
    zones->Load();
    zones->SetTziIniPath(CString(argv[4]));
    ChangeCoreOptions([&zones](CCoreOptions& options) { options.timeZones = zones; });
    const CStringA base(argv[3]);
    SetGoogleEndpoints(GoogleEndpoints{base, base, base, base});

    CDbManagerSync session(u"DBA", std::atoi(argv[2]));
    session.SetCryptKey(CString());
    if (session.Connect(u"", CString(argv[1]), u"DBA", u"", u"STANDARD", u"UTF8", 1, nullptr, 1) != 0)
        return 3;
    synctest::TestGoogleService service;
    CGoogleAccountInfo account;
    account.m_deviceRow = 8001;
    account.m_email = u"anna@example.org";
    CCategoryMan categories;
    auto* database = new CSyncStorageDatabase(syncside::kProviderGoogle, syncside::kDatabase, &session, &categories);
    auto* google = new CSyncStorageGoogleEvents(account, &service);
    google->collectionId = u"primary";
    HaltingManager manager(nullptr, database, google, &categories);
    const HRESULT hr = manager.RunSession();
    std::printf("finished %#x\n", unsigned(hr));
    return 4;
}

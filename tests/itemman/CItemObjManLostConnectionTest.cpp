// A connection lost for real: a private server killed in the middle of a save (after the n-th statement)
// and started again, and a private server whose event port another program holds.
#include "itemman/CItemObjMan.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "db/StatementHook.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "support/db/PrivateServer.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Kills the server (and starts it again) when the n-th statement from now is about to run, once.
class KillAtStatement {
public:
    // The hook captures this object and the server by reference, so both have to stay in place for
    // as long as it is installed. The tests keep the object in a block around a single save.
    KillAtStatement(dbtest::PrivateServer& server, int n)
    {
        SetStatementHook([this, &server, n]() -> HRESULT {
            // The count is raised before it is compared, so n is one-based: with n = 2 the first
            // statement passes and the second meets a dead server. The count runs on after the
            // restart, so a repeated save sees 3, 4 and so on and is not killed again.
            if (++m_count == n && !m_done) {
                m_done = true;
                m_restarted = server.KillAndRestart();
            }
            // The result is 0 even for the statement that triggered the kill. The failure the save
            // sees therefore comes from the broken connection itself and not from the hook.
            return 0;
        });
    }
    // An empty hook replaces the one that points at this object; otherwise the next statement
    // would count into a destroyed object.
    ~KillAtStatement() { SetStatementHook({}); }
    bool Killed() const { return m_done; }
    bool Restarted() const { return m_restarted; }

private:
    int m_count = 0;
    bool m_done = false;
    bool m_restarted = false;
};

// Builds an unsaved one-hour event with two new attachments. The caller's GUID makes the row easy
// to find afterwards, even if a repeated save were to write it twice under different identifiers.
CEventObj NewEventWithFiles(CItemObjMan& manager, const std::string& file, const char16_t* guid)
{
    CEventObj event;
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetGuid(guid);
    event.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(u"Board meeting");
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    EXPECT_TRUE(event.SetTimes(FALSE, COleDateTime(2030, 3, 10, 10, 0, 0), COleDateTime(2030, 3, 10, 11, 0, 0), &zone,
                               &zone, u"", u"", u"UTC", u"UTC"));
    // Both entries name the same file, so a correct save leaves exactly two content rows, which
    // tells a complete save from one that lost or doubled attachments.
    for (int i = 0; i < 2; ++i) {
        CAttachmentInfo attachment;
        attachment.m_state = attachstate::kNew;
        attachment.m_name = CString(file.c_str());
        event.GetAttachments().Add(attachment);
    }
    return event;
}

// A listening socket on a free loopback port, which the server then cannot take.
class TakenPort {
public:
    // The port in the zeroed address is 0, so the system picks a free one and getsockname reads it
    // back. If any of the calls fails, m_port stays 0, which the test checks before it goes on.
    TakenPort()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(m_socket, 1) == 0 && ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    // The port is free again from here on, so this object has to outlive the server that is meant
    // to find it taken.
    ~TakenPort() { ::close(m_socket); }
    int Port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

} // namespace

TEST(ItemObjManLostConnection, ARestoredConnectionStoresTheItemOnce)
{
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server";
    // Two kill points break the save at different depths, each with its own environment and
    // server, so nothing from the first round can satisfy the counts of the second.
    for (const int n : {2, 4}) {
        SessionEnvironment env;
        WriteProfileInt(u"Common", u"UFBE", 1); // changes are polled: the server has no event port to lose
        ItemManSession session(env, false);
        ServedDatabase served(env);
        ASSERT_TRUE(served.Ready()) << served.Server().Failure();
        ASSERT_EQ(session.item.OpenDatabase(kAdminPassword, CString(), FALSE), 0) << env.Log();
        // Forgets what opening the database reported to the host, so the "tray:1" counted at the
        // end can only come from the restored connection.
        session.host.calls.clear();
        const std::string file = env.Dir().File("agenda.txt");
        std::ofstream(file) << "agenda";
        CEventObj event = NewEventWithFiles(session.item, file, u"lost-connection-event");

        // The answer is queued before the save because the question comes up in the middle of it,
        // when the test has no chance to reply.
        env.Boxes().QueueReply(IDYES);
        HRESULT hr = 0;
        {
            // The block takes the hook away before the queries below run, so they are neither
            // counted nor killed.
            KillAtStatement kill(served.Server(), n);
            hr = session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0);
            ASSERT_TRUE(kill.Killed()) << n;
            ASSERT_TRUE(kill.Restarted()) << served.Server().Failure();
        }
        EXPECT_EQ(hr, 0) << n << env.Log();
        // One box means that the user was asked once and that the repeated save brought up no
        // further message.
        ASSERT_EQ(env.Boxes().Boxes().size(), 1u) << env.Log();
        EXPECT_NE(env.Boxes().Boxes().front().text.Find(u"Connection to database has been lost."), -1);
        CDbDataBase& db = session.item.GetDbManager().GetConnection();
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM BASE WHERE GUID = 'lost-connection-event'"), 1) << n;
        // The object must carry the identifier of the row that was really stored, not one handed
        // out by the attempt that was lost.
        EXPECT_EQ(QueryInt(db, "SELECT MAX(UID) FROM BASE WHERE GUID = 'lost-connection-event'"), event.GetUid());
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM ATTACHMENTCONTENT WHERE UID = " + std::to_string(event.GetUid())),
                  2)
            << "the attachments as they were before the first attempt";
        EXPECT_TRUE(session.item.IsConnected());
        EXPECT_EQ(session.host.Count("tray:1"), 1);
    }
}

// The same loss as above, but the user answers No. The save then fails with a code saying the
// error was already shown, the session is closed, and the event is left as an unsaved one.
TEST(ItemObjManLostConnection, DecliningToRestoreClosesTheSessionWithWarningsOnly)
{
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server";
    SessionEnvironment env;
    WriteProfileInt(u"Common", u"UFBE", 1);
    ItemManSession session(env, false);
    ServedDatabase served(env);
    ASSERT_TRUE(served.Ready()) << served.Server().Failure();
    ASSERT_EQ(session.item.OpenDatabase(kAdminPassword, CString(), FALSE), 0) << env.Log();
    const std::string file = env.Dir().File("agenda.txt");
    std::ofstream(file) << "agenda";
    CEventObj event = NewEventWithFiles(session.item, file, u"declined-event");

    env.Boxes().QueueReply(IDNO);
    // Only what is logged after this length belongs to the save, so lines from opening the
    // database cannot affect the checks.
    const size_t logBefore = env.Log().size();
    {
        KillAtStatement kill(served.Server(), 3);
        EXPECT_EQ(session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), QRVN_E_DB_ERROR_SHOWN);
    }
    const std::string log = env.Log().substr(logBefore);
    EXPECT_TRUE(Contains(log, " W 0x14000196")) << log;
    // The failing statement itself is reported by the database layer; the item manager adds no error.
    for (size_t at = log.find(" * "); at != std::string::npos; at = log.find(" * ", at + 1)) {
        const size_t lineEnd = log.find('\n', at);
        EXPECT_EQ(log.substr(at, lineEnd - at).find("CItemObjMan"), std::string::npos) << log;
    }
    EXPECT_EQ(session.host.Count("close:800405a1:11"), 1);
    EXPECT_EQ(session.item.GetDbManager().m_closedAfterLoss, 1);
    // No identifier remains in the object, so a later save would insert the event and not update a
    // row that was never kept.
    EXPECT_EQ(event.GetUid(), 0);
}

TEST(ItemObjManLostConnection, ATakenEventPortLeavesTheSessionPolling)
{
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server";
    SessionEnvironment env;
    // Declared before the served database and so destroyed after it: the port stays occupied for
    // the server's whole life.
    TakenPort taken;
    ASSERT_NE(taken.Port(), 0);
    ItemManSession session(env, false);
    // RemoteAuxPort is the Firebird setting for the port of the event connection. Fixing it to the
    // occupied port makes event registration fail while ordinary statements still work.
    ServedDatabase served(env, "RemoteAuxPort = " + std::to_string(taken.Port()) + "\n");
    ASSERT_TRUE(served.Ready()) << served.Server().Failure();
    ASSERT_EQ(session.item.OpenDatabase(kAdminPassword, CString(), FALSE), 0) << env.Log();
    // Opening still returns 0; the missing events are reported through the host as a pending error
    // and do not fail the open.
    EXPECT_EQ(session.host.pendingError, QRVN_E_EVENTS_NOT_REGISTERED);
    EXPECT_TRUE(session.item.IsConnected());
    EXPECT_FALSE(session.item.GetDbManager().GetConnection().AreEventsEnabled());
    EXPECT_TRUE(Contains(env.Log(), "Disable the secondary connection")) << env.Log();
    // The timer is fired by hand, so the test need not wait for it, and the log then has to show
    // the five-second interval of polling.
    session.item.OnTimer(session.frame.Window(), sessiontimer::kStart - 2);
    EXPECT_TRUE(Contains(env.Log(), "Periodic timer 5000 ms")) << env.Log();
}

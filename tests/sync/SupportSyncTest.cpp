// The result block a session writes into the run's log, the service names, and the occurrence data kept
// with a synchronized exception.
#include "sync/CSyncExtraInfo.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/SupportSync.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A run log registered for the test's thread, as the entry point registers its own.
class RunLog {
public:
    RunLog()
    {
        SetSyncModule(&m_module);
        EXPECT_EQ(m_log.OpenLogFile(m_dir.WFile("run.log"), 's', FALSE, 0), 0);
        m_module.Threads().Register(&m_log);
    }
    ~RunLog()
    {
        m_module.Threads().Unregister(&m_log);
        SetSyncModule(nullptr);
    }
    // The texts of the lines, without the prefix of thread, time and level nor the source position.
    std::vector<std::string> Texts()
    {
        m_log.Flush();
        std::vector<std::string> texts;
        std::istringstream lines(testsupport::ReadFileBytes(m_dir.File("run.log")));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t marker = line.find(" - ");
            std::string text = marker == std::string::npos ? line : line.substr(marker + 3);
            const size_t position = text.find("[SupportSync");
            if (position != std::string::npos) {
                const size_t last = text.find_last_not_of(' ', position - 1);
                // A line of one blank is all blanks up to the position.
                text = last == std::string::npos ? std::string(" ") : text.substr(0, last + 1);
            }
            texts.push_back(text);
        }
        return texts;
    }

private:
    testsupport::TempDir m_dir;
    CWorkerSyncDllApp m_module;
    CLogMan m_log;
};

const std::string kRule(84, '#');

} // namespace

TEST(SupportSync, AStoppedOrSkippedSessionWritesOneWord)
{
    const struct {
        HRESULT code;
        const char* word;
    } cases[] = {{HRESULT(0x80040740), "STOPPED"}, {HRESULT(0x80040725), "SKIPPED"}};
    for (const auto& c : cases) {
        RunLog log;
        SyncSessionMessage session{HRESULT(0x80040552), u"never shown"};
        LogSyncResult(c.code, &session);
        EXPECT_EQ(log.Texts(), (std::vector<std::string>{c.word}));
    }
}

TEST(SupportSync, ASessionMessageStandsFramedLineByLine)
{
    RunLog log;
    SyncSessionMessage session{HRESULT(0x80040552), u"First line\nSecond line"};
    LogSyncResult(HRESULT(0x80040705), &session);
    const std::vector<std::string> texts = log.Texts();
    const std::vector<std::string> frame = {" ", kRule, kRule, "### First line", "### Second line", kRule, kRule, " "};
    ASSERT_GE(texts.size(), frame.size() + 3);
    // The session's own code comes first (an error line), then the frame, then the failure line.
    EXPECT_NE(texts[0].find("0x80040552"), std::string::npos) << texts[0];
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.begin() + 1 + long(frame.size())), frame);
    EXPECT_EQ(texts[frame.size() + 2], "Synchronization failed [0x80040552]");
}

TEST(SupportSync, TheServicesAreNamedByKindAndProvider)
{
    const struct {
        int kind, provider;
        const char16_t* name;
    } cases[] = {{3, 1, u"Google Calendar"}, {4, 4, u"CardDAV Contacts"}, {6, 4, u"CalDAV Tasks"}, {6, 2, u"Tasks"},
                 {5, 1, u""}};
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(GetSyncServiceName(c.kind, c.provider)), std::u16string(c.name)) << c.kind;
    EXPECT_EQ(std::u16string(GetDatabaseServiceName(4)), u"Database");
}

TEST(SyncExtraInfo, ASequenceNeverGoesBack)
{
    CSyncExtraInfo unknown;
    unknown.SetFlags(syncextra::kCancelledOnGoogle | syncextra::kGuestsCanModify);
    unknown.m_occurrenceChecksum = 0xCA6598D0;
    std::unique_ptr<CBaseExtraInfo> clone(unknown.Clone());
    const auto* copy = dynamic_cast<CSyncExtraInfo*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_sequence, 0);
    EXPECT_EQ(copy->m_occurrenceChecksum, 0xCA6598D0u);
    EXPECT_TRUE(copy->TestFlags(syncextra::kCancelledOnGoogle | syncextra::kGuestsCanModify));
    EXPECT_FALSE(copy->TestFlags(syncextra::kCancelledOnGoogle | syncextra::kMissingOnGoogle));

    CSyncExtraInfo newer;
    newer.m_sequence = 7;
    CSyncExtraInfo older;
    older.m_sequence = 3;
    older.m_colour = 5;
    newer = older;
    EXPECT_EQ(newer.m_sequence, 7);
    EXPECT_EQ(newer.m_colour, 5);
    older = newer;
    EXPECT_EQ(older.m_sequence, 7);
}

/*
 * Checks what the support mail job does when a mail program takes the message, when it refuses it,
 * and when there is none. A recording launcher stands in for the real one, answers the desktop
 * helpers from two settable fields and keeps the argument vectors. A test sets those fields first,
 * then calls Run, which starts the job on its worker and waits for its end. Only then does it look
 * at the recorded calls, the job's message and the thread's message queue.
 */
#include "core/log/CThreadSendEmail.h"

#include "core/paths/Profile.h"
#include "core/text/StringConversions.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using platform::ArgumentVector;

// The desktop's helpers as the job meets them: the mail handler xdg-mime names, and how xdg-email
// ends. Nothing is started for real.
struct FakeMailDesktop {
    std::string mailHandler; // empty: no mail program set up
    int mailHelperExit = 0;
    platform::CRecordingProcessLauncher launcher;

    FakeMailDesktop()
    {
        // The callback reads the fields through this at the time of each call, so a test may
        // change them after construction, but the object must stay where it is.
        launcher.onRun = [this](const ArgumentVector& argv, platform::ProcessResult& r) {
            // The size is checked first because the answer depends on the fourth element; a query
            // for another type gets an empty answer.
            if (argv[0] == "xdg-mime" && argv.size() > 3 && argv[2] == "default")
                r.output = argv[3] == "x-scheme-handler/mailto" ? mailHandler : "";
            if (argv[0] == "xdg-email")
                r.exitCode = mailHelperExit;
            // The launch itself succeeds in each case; a refusal shows only in the exit code.
            return DWORD(ERROR_SUCCESS);
        };
    }
    // The argument vectors of the programs run or started whose first element is the name.
    std::vector<ArgumentVector> Calls(const std::string& name) const
    {
        std::vector<ArgumentVector> calls;
        // The launcher keeps two lists, and a caller of this helper need not know which of them a
        // program went into.
        for (const auto& list : {launcher.Ran(), launcher.Started()})
            for (const auto& argv : list)
                if (argv[0] == name)
                    calls.push_back(argv);
        return calls;
    }
    // The address opened for the user, if any.
    std::string OpenedAddress() const
    {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        for (const auto& argv : launcher.Started())
            for (const auto& arg : argv)
                if (arg.rfind("mailto:", 0) == 0 || arg.rfind("https://", 0) == 0)
                    return arg;
        return std::string();
    }
};

class SupportMail : public ::testing::Test {
protected:
    SupportMail()
    {
        CThreadBase::SetDefaultStartDelay(0);
        std::filesystem::create_directories(m_home.Dir().File("Quorvane Log Files"));
        m_archive = m_home.Dir().File("Quorvane Log Files/qrvn-logs-2026-12-15-0200.zip");
        // Two bytes are enough, as the tests check the archive's path and not its contents.
        testsupport::WriteFileBytes(m_archive, "PK");
    }

    ~SupportMail() override { CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay); }

    // Runs the job as the log command does, on its worker, and waits for its end.
    void Run(int kind, const CString& body = CString())
    {
        MSG msg;
        // Looking with PM_NOREMOVE creates the queue without taking anything out of it; a message
        // posted to a thread without a queue would be lost.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // the requesting thread has its message queue
        CStringArray files;
        files.Add(CString(Utf8ToWide(m_archive.c_str())));
        // The job gets this thread's id, and MessageReadyPosted later looks in this thread's
        // queue.
        m_job.Setup(GetCurrentThreadId(), kind, &files, nullptr, &body);
        ASSERT_TRUE(m_job.StartOnce());
        m_job.WaitForMailClient();
        // After this the job no longer runs, so its message and the recorded calls can be read
        // without a race.
        WaitForSingleObject(m_job.GetThreadHandle(), INFINITE);
    }

    bool MessageReadyPosted()
    {
        MSG msg;
        // The filter admits WM_APP alone. The message is removed, so each notice is counted once.
        return PeekMessageW(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE) && msg.wParam == kMailMessageReady;
    }

    testsupport::TempHome m_home;
    testsupport::CapturedAppLog m_log;
    FakeMailDesktop m_desktop;
    platform::CScopedProcessLauncher m_installLauncher{m_desktop.launcher};
    CScriptedMessageBoxPresenter m_boxes;
    CScopedMessageBoxPresenter m_installBoxes{m_boxes};
    std::string m_archive;
    // Declared last and so destroyed first, while the fake launcher and message boxes it may use
    // are still installed.
    CThreadSendEmail m_job;
};

TEST_F(SupportMail, AMailProgramTakesTheArchiveAttachedAndNothingElseOpens)
{
    m_desktop.mailHandler = "mailer.desktop";
    Run(mailrequest::kFeedback);
    const auto mails = m_desktop.Calls("xdg-email");
    ASSERT_EQ(mails.size(), 1u);
    const ArgumentVector& argv = mails[0];
    EXPECT_EQ(argv.back(), "support@velmoor.example");
    EXPECT_NE(std::find(argv.begin(), argv.end(), "Feedback for Quorvane 4.1"), argv.end());
    // The path must follow the switch as an argument of its own, so the blanks in the folder name
    // need no quoting. The address comes last, so there is an element after the switch to read.
    const auto attach = std::find(argv.begin(), argv.end(), "--attach");
    ASSERT_NE(attach, argv.end());
    EXPECT_EQ(*(attach + 1), m_archive);
    EXPECT_TRUE(m_desktop.OpenedAddress().empty());
    // On success the user's mail window speaks for itself: no message is kept and no notice
    // posted.
    EXPECT_TRUE(m_job.GetMessage().IsEmpty());
    EXPECT_FALSE(MessageReadyPosted());
}

TEST_F(SupportMail, WhenTheMailProgramRefusesALinkCarriesTheTextIntactAndTheUserIsTold)
{
    m_desktop.mailHandler = "mailer.desktop";
    m_desktop.mailHelperExit = 3;
    // The body holds characters that have a meaning in a link. Left as they are, "&" would begin a
    // new field and "#" would cut the text off.
    Run(mailrequest::kSupport, u"Tom & Jerry #1 at 100%?");
    const std::string address = m_desktop.OpenedAddress();
    // Each special character becomes its byte in hex: "&" is %26, "#" is %23, "%" is %25, "?" is
    // %3F and a blank is %20.
    EXPECT_EQ(address.rfind("mailto:support@velmoor.example?Subject=Support%20Request%20for%20Quorvane%204.1"
                            "&body=Tom%20%26%20Jerry%20%231%20at%20100%25%3F%20Please%20%2Aattach%2A",
                            0),
              0u)
        << address;
    // A line break goes in as CR and LF, %0D%0A.
    EXPECT_NE(address.find("%0D%0AUse%20File%20Explorer"), std::string::npos) << address;
    EXPECT_NE(address.find("Quorvane%20Log%20Files"), std::string::npos) << "the path with its blanks";
    EXPECT_TRUE(MessageReadyPosted());
    EXPECT_NE(std::string(WideToUtf8(m_job.GetMessage().GetString()).GetString())
                  .find("qrvn-logs-2026-12-15-0200.zip to an email, and then send it to support@velmoor.example"),
              std::string::npos);
}

TEST_F(SupportMail, WithoutAMailProgramTheSupportPageOpens)
{
    // The mail handler was left empty, so the job must not even try xdg-email.
    Run(mailrequest::kBugReport);
    const std::string address = m_desktop.OpenedAddress();
    EXPECT_EQ(address.rfind("https://www.velmoor.example/t/qrvn-support?&version=4%2E1%2E0%2E0&ins=", 0), 0u)
        << address;
    EXPECT_NE(address.find("&m=0&os="), std::string::npos) << address;
    EXPECT_NE(address.find("&pa=x64"), std::string::npos) << address;
    EXPECT_TRUE(m_desktop.Calls("xdg-email").empty());
}

} // namespace

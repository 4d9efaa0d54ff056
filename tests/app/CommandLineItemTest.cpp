// A command-line item in the running program, with a host standing in for the windows and the
// session that the user interface will give.
#include "app/CommandLine.h"
#include "app/ActivationWait.h"
#include "app/CommandLineItem.h"
#include "items/CInternetCalendarFoldersStorage.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Answers the questions about window and session from plain fields and records each request, so a
// test can set the conditions first and read afterwards what was asked for. As it starts, both a
// main window and a writable session are there.
class RecordingHost : public ICommandLineItemHost {
public:
    bool MainWindowExists() override { return mainWindow; }
    bool HasWritableSession() override { return writable; }
    void BringUpMainWindow() override { ++broughtUp; }
    HRESULT ImportFile(int kind, const CString& path) override
    {
        imports.push_back({kind, path});
        return S_OK;
    }
    HRESULT EnumICalFolders(CInternetCalendarFoldersStorage& subscriptions) override
    {
        // Makes one entry for each address in subscribed, which is how a test plays a calendar
        // already in the database.
        for (const auto& url : subscribed) {
            auto* info = new CInternetCalendarFolderInfo();
            info->m_url = url;
            info->m_name = u"Subscribed";
            subscriptions.Add(info);
        }
        return S_OK;
    }
    void SubscribeToInternetCalendar(const CString& url) override { subscriptions.push_back(url); }

    bool mainWindow = true;
    bool writable = true;
    int broughtUp = 0;
    std::vector<std::pair<int, CString>> imports;
    std::vector<CString> subscribed;
    std::vector<CString> subscriptions;
};

} // namespace

TEST(CommandLineItem, WebcalAddressesBecomeHttpAndTheUserIsAskedAboutThatAddress)
{
    // The scheme is matched without regard to case, and its final s decides between https and
    // http. An address that is already https passes unchanged.
    EXPECT_EQ(WebcalToHttp(u"WEBCALS://x.org/a.ics"), CString(u"https://x.org/a.ics"));
    EXPECT_EQ(WebcalToHttp(u"webcal://x.org/a.ics"), CString(u"http://x.org/a.ics"));
    EXPECT_EQ(WebcalToHttp(u"https://x.org/a.ics"), CString(u"https://x.org/a.ics"));

    testsupport::CapturedAppLog log;
    CScriptedMessageBoxPresenter presenter;
    // The presenter is a local object, so the previous one is put back before the test ends.
    IMessageBoxPresenter* previous = SetMessageBoxPresenter(&presenter);
    presenter.QueueReply(IDYES);
    RecordingHost host;
    // The blanks and quotes around the address are removed before it is shown or subscribed to.
    OpenCommandLineItem(host, cmdline::kSubscribe, u"  \"webcals://x.org/a.ics\" ");
    // Already subscribed (without the scheme the addresses are the same): the user is told.
    host.subscribed.push_back(u"http://x.org/b.ics");
    presenter.QueueReply(IDYES);
    OpenCommandLineItem(host, cmdline::kSubscribeToo, u"https://x.org/b.ics");
    presenter.QueueReply(IDNO);
    OpenCommandLineItem(host, cmdline::kSubscribe, u"webcal://x.org/c.ics");
    SetMessageBoxPresenter(previous);

    // Of the three addresses only the first gets through: the second is already there and the
    // third is declined.
    EXPECT_EQ(host.subscriptions, std::vector<CString>{CString(u"https://x.org/a.ics")});
    const auto boxes = presenter.Boxes();
    // Three questions and one notice. The notice is the third box, after the second question, so a
    // known address is found only once the user has said yes.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, CString(u"Do you want to subscribe to this internet calendar?\n\nhttps://x.org/a.ics"));
    EXPECT_EQ(boxes[2].text, CString(u"The internet calendar already exists in the database."));
    // Once for each call, including the one the user declines.
    EXPECT_EQ(host.broughtUp, 3);
}

TEST(CommandLineItem, FilesAreImportedByKindOnlyWhenTheyExistAndTheUserAgrees)
{
    testsupport::TempDir dir;
    // The blank in the name shows that the path reaches the host in one piece.
    testsupport::WriteFileBytes(dir.File("a b.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    testsupport::WriteFileBytes(dir.File("c.vcf"), "BEGIN:VCARD\r\nEND:VCARD\r\n");
    testsupport::CapturedAppLog log;
    CScriptedMessageBoxPresenter presenter;
    IMessageBoxPresenter* previous = SetMessageBoxPresenter(&presenter);
    RecordingHost host;
    presenter.QueueReply(IDYES);
    OpenCommandLineItem(host, cmdline::kImportICalendar, dir.WFile("a b.ics"));
    presenter.QueueReply(IDYES);
    OpenCommandLineItem(host, cmdline::kImportVCard, dir.WFile("c.vcf"));
    // Cancel counts as a refusal: the question is shown, but no third import follows.
    presenter.QueueReply(IDCANCEL);
    OpenCommandLineItem(host, cmdline::kImportVCard, dir.WFile("c.vcf"));
    OpenCommandLineItem(host, cmdline::kImportICalendar, dir.WFile("missing.ics")); // no question
    OpenCommandLineItem(host, cmdline::kImportICalendar, u" \"\" ");                 // empty: nothing
    // The file is the one imported above, so only the missing write access can hold this call
    // back.
    host.writable = false;
    OpenCommandLineItem(host, cmdline::kImportICalendar, dir.WFile("a b.ics")); // read-only: nothing
    SetMessageBoxPresenter(previous);

    ASSERT_EQ(host.imports.size(), 2u);
    // The host receives 2 for an iCalendar file and 3 for a vCard.
    EXPECT_EQ(host.imports[0], std::make_pair(2, dir.WFile("a b.ics")));
    EXPECT_EQ(host.imports[1], std::make_pair(3, dir.WFile("c.vcf")));
    EXPECT_EQ(presenter.Boxes().size(), 3u);
    // The three calls that ask a question and the one with the missing file; the window comes up
    // before the file is looked for.
    EXPECT_EQ(host.broughtUp, 4);
}

TEST(ActivationWait, TheActivationsMessageEndsTheWaitAfterTheMessagesBeforeIt)
{
    testsupport::CapturedAppLog log;
    MSG none;
    // PostThreadMessageW fails for a thread that has no message queue yet; peeking creates one and
    // removes nothing.
    PeekMessageW(&none, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue
    // WM_APP is the message that ends the wait. The other one is posted first to show that earlier
    // messages are still handed on.
    PostThreadMessageW(GetCurrentThreadId(), WM_APP + 5, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    std::vector<UINT> seen;
    EXPECT_EQ(WaitForActivation([&](MSG& msg) {
                  seen.push_back(msg.message);
                  return msg.hwnd == nullptr; // thread messages are the framework's
              }),
              kActivationArrived);
    // The ending message goes through the callback too, after the one before it.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_APP + 5, WM_APP}));
    EXPECT_TRUE(log.Contains("0x00008000")) << log.Text();
}

TEST(ActivationWait, WithoutAnyMessageTheWaitEndsAtItsLimit)
{
    testsupport::CapturedAppLog log;
    // The callback may be null, and the short limit keeps the test quick.
    EXPECT_EQ(WaitForActivation(nullptr, 10), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(log.Contains("0x80040502")) << log.Text();
}

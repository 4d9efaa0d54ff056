// The Synchronization page inside the options dialog, over a real session and a fake Google on
// 127.0.0.1: the account read when the page is first shown, a grant filling the folder list, ticks
// and OK storing the account and its folders, the automatic box alone writing "GFA", the missing log,
// and the item manager's synchronization held while the page is open.
#include "ui/options/OptionsSession.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "core/paths/SyncSupport.h"
#include "framework/ControlMessages.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "itemman/CThreadSync.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/db/DbQueries.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "ui/options/COptionsMainDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <cairo.h>

#include <string>
#include <vector>

using testsupport::FakeGoogleServer;
using Page = COptionsSynchronizationPage;

namespace {

// Builds one calendar as Google's list returns it. The arguments go into the JSON unescaped, so
// they must hold no quotes or backslashes. The role decides the access shown: "owner" is expected
// as Read and Write, "reader" as Read Only.
std::string Calendar(const std::string& id, const std::string& name, const std::string& role, bool primary = false)
{
    return "{\"id\":\"" + id + "\",\"summary\":\"" + name + "\",\"accessRole\":\"" + role + "\"" +
           (primary ? ",\"primary\":true" : "") + ",\"backgroundColor\":\"#9fe1e7\",\"foregroundColor\":\"#000000\"}";
}

// Handles what is waiting in this thread's queue and returns once it is empty; it does not wait
// for later messages. Tests call it where posted messages must have been handled before they look
// at the windows.
void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// A left click at the middle of a control, through the pointer's routing as the desktop feeds it.
void Click(HWND control)
{
    // The time runs on from click to click so that two clicks are not taken for a double click.
    // The first click moves at 2000, presses at 2050 and releases at 2070; the next one starts at
    // 3070.
    static DWORD s_time = 1000;
    s_time += 1000;
    RECT rect{};
    ::GetWindowRect(control, &rect);
    PointerEvent event;
    event.screen = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    event.time = s_time;
    // Sent with the event's initial kind before the press, so the pointer has arrived at the
    // control when the button goes down.
    RouteInputEvent(event);
    event.kind = PointerEvent::Press;
    event.time += 50;
    RouteInputEvent(event);
    event.kind = PointerEvent::Release;
    event.time += 20;
    RouteInputEvent(event);
    s_time = event.time;
    Pump();
}

// A test calls OpenPage, works the page through real clicks and ends with OK or by closing the
// dialog. The answers of the fake server, the stored tables and the recorded boxes then tell what
// happened. Tests that need an account from an earlier session call StoreAnnasAccount before
// OpenPage.
class OptionsSyncPage : public ::testing::Test {
protected:
    OptionsSyncPage()
    {
        // The code must be the one in RecordingOptionsHost::authorizationCode, as that is what
        // RunAuthorization trades for tokens.
        server.SetTokenGrant("4/code", "1//refresh-anna");
        // The id of the primary calendar is the address that the tests expect as the account's
        // name. "Team" is there for a folder that can only be read.
        server.SetPagedList("/calendar/v3/users/me/calendarList", "items",
                            {{Calendar("anna@example.org", "Anna", "owner", true), Calendar("team@example.org", "Team", "reader")}});
        // There are no contact groups, so contacts come down to the single "Contacts" row.
        server.SetResource("/v1/contactGroups", R"({"totalItems":0,"nextSyncToken":"cg-1","contactGroups":[]})");
        server.SetResource("/tasks/v1/users/@me/lists/@default", R"({"id":"MDk","title":"My Tasks"})");
        server.SetPagedList("/tasks/v1/users/@me/lists", "items", {{R"({"id":"MDk","title":"My Tasks"})"}});
    }
    // Closing the window also ends the page's hold on synchronization, so it happens while the
    // session and the server still exist.
    ~OptionsSyncPage() override
    {
        if (dialog.GetSafeHwnd())
            dialog.DestroyWindow();
    }
    // The dialog on screen with the Synchronization page shown and read.
    Page& OpenPage()
    {
        EXPECT_TRUE(dialog.Create(COptionsMainDlg::kTemplateId, nullptr));
        dialog.ShowWindow(SW_SHOW);
        // Page 5 reads the account when it is first shown, so an account the test wants to see
        // must be stored before this.
        dialog.ShowPage(5);
        // Set on the page's own service object, after the page has been shown and before a click
        // can make it talk to the fake server.
        dialog.m_syncPage.Options().m_service.m_secure = 0;
        Pump();
        return dialog.m_syncPage;
    }
    HWND Control(int id) { return ::GetDlgItem(dialog.m_syncPage.m_hWnd, id); }
    // A click on a control of the page, scrolled into view first as a person would.
    void ClickOnPage(int id)
    {
        // Click aims at the control's rectangle on the screen, so the scrolling and its messages
        // must be finished before that rectangle is taken.
        dialog.m_syncPage.ScrollControlIntoView(id);
        Pump();
        Click(Control(id));
    }
    // Texts longer than 255 characters are cut, which is enough for the status lines compared
    // here.
    CString Text(int id)
    {
        char16_t text[256] = {};
        ::GetWindowTextW(Control(id), text, 256);
        return text;
    }
    // Gives each row as name and access, such as "Anna | Read and Write". Comparing the whole list
    // checks the order and the number of rows as well.
    std::vector<CString> Lines()
    {
        std::vector<CString> lines;
        CListCtrl& list = dialog.m_syncPage.GetList();
        for (int item = 0; item < list.GetItemCount(); ++item)
            lines.push_back(list.GetItemText(item, 0) + u" | " + list.GetItemText(item, 1));
        return lines;
    }
    // Asks over the session's own connection, the database that OK writes to.
    long long Query(const std::string& sql) { return dbtest::QueryInt(s.session.item.GetDbManager().GetConnection(), sql); }
    // Anna's account granted and stored with her calendar ticked, in a dialog opened and closed with
    // OK before the test's own.
    void StoreAnnasAccount()
    {
        // A dialog of its own, so that the fixture's dialog is still unopened and reads the
        // account from the database as it would at the next start.
        COptionsMainDlg first{s.host, nullptr};
        ASSERT_TRUE(first.Create(COptionsMainDlg::kTemplateId, nullptr));
        first.ShowWindow(SW_SHOW);
        first.ShowPage(5);
        first.m_syncPage.Options().m_service.m_secure = 0;
        Pump();
        // The button's command is sent straight to the page, because Control and ClickOnPage work
        // on the fixture's dialog.
        const HWND grant = ::GetDlgItem(first.m_syncPage.m_hWnd, Page::kGrant);
        ::SendMessageW(first.m_syncPage.m_hWnd, WM_COMMAND, MAKEWPARAM(Page::kGrant, BN_CLICKED), LPARAM(grant));
        // Row 0 is "Contacts", so row 1 is Anna's calendar.
        first.m_syncPage.GetList().SetCheck(1, TRUE);
        // The question comes up while OK is being handled, so its answer must be waiting by then.
        s.env.Boxes().QueueReply(IDNO); // not as default folders
        first.SendMessage(WM_COMMAND, IDOK);
        Pump();
        // OK may already have destroyed the window.
        if (first.GetSafeHwnd())
            first.DestroyWindow();
        // Forgets the question shown here, so a test's own TakeBoxes starts from an empty list.
        s.TakeBoxes();
        ASSERT_EQ(Query("SELECT COUNT(*) FROM S_DEVICE WHERE SZ_ID = 'anna@example.org'"), 1);
    }
    // The text of a row does not tell its group, so each row is asked for its group id alone, in
    // the same order as Lines.
    std::vector<int> GroupIds()
    {
        std::vector<int> ids;
        CListCtrl& list = dialog.m_syncPage.GetList();
        for (int item = 0; item < list.GetItemCount(); ++item) {
            LVITEMW info{};
            info.mask = LVIF_GROUPID;
            info.iItem = item;
            list.GetItem(&info);
            ids.push_back(info.iGroupId);
        }
        return ids;
    }

    // The order matters: the endpoints point at the server and the dialog works on the session, so
    // both come after what they use and are destroyed before it.
    optionstest::OptionsSession s;
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints{server};
    COptionsMainDlg dialog{s.host, nullptr};
};

} // namespace

TEST_F(OptionsSyncPage, GrantFillsTheListAndOkStoresTheTickedFoldersAsDefaults)
{
    Page& page = OpenPage();
    EXPECT_TRUE(page.Options().m_loaded) << "read when first shown";
    // Before a grant the page offers just the way to one: the Revoke button is visible but
    // disabled, and so is the list.
    EXPECT_EQ(Text(Page::kStatus), CString(u"Click \"Grant Access...\""));
    EXPECT_FALSE(::IsWindowEnabled(Control(Page::kStatus)));
    EXPECT_TRUE(::IsWindowVisible(Control(Page::kRevoke)));
    EXPECT_FALSE(::IsWindowEnabled(Control(Page::kRevoke)));
    EXPECT_FALSE(::IsWindowEnabled(Control(Page::kList)));

    ClickOnPage(Page::kGrant);
    EXPECT_EQ(s.host.authorizations, 1);
    EXPECT_EQ(Text(Page::kStatus), CString(u"Access granted (anna@example.org)"));
    EXPECT_TRUE(::IsWindowEnabled(Control(Page::kRevoke)));
    EXPECT_TRUE(::IsWindowEnabled(Control(Page::kList)));
    // Contacts come first, then the calendars in the server's order, then the task lists.
    EXPECT_EQ(Lines(), (std::vector<CString>{u"Contacts | Read and Write", u"Anna | Read and Write", u"Team | Read Only",
                                             u"My Tasks | Read and Write"}));
    EXPECT_TRUE(page.GetList().IsGroupViewEnabled());
    EXPECT_EQ(GroupIds(), (std::vector<int>{Page::kContactsGroup, Page::kCalendarsGroup, Page::kCalendarsGroup,
                                            Page::kTaskListsGroup}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM S_DEVICE"), 0) << "nothing stored before OK";

    CListCtrl& list = page.GetList();
    // All four rows are set explicitly, so the result does not depend on what the grant ticked.
    // Anna and Team stay ticked, which gives the two folders counted at the end.
    const BOOL ticks[] = {FALSE, TRUE, TRUE, FALSE};
    for (int item = 0; item < 4; ++item)
        list.SetCheck(item, ticks[item]);
    s.env.Boxes().QueueReply(IDYES); // "Do you want to mark Google folders as default folders for new items?"
    dialog.SendMessage(WM_COMMAND, IDOK);
    Pump();
    const std::vector<CString> boxes = s.TakeBoxes();
    // One box means that storing the account asked the question and reported no error.
    ASSERT_EQ(boxes.size(), 1u) << s.env.Log();
    EXPECT_EQ(boxes[0], CString(u"Do you want to mark Google folders as default folders for new items?"));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM S_DEVICE WHERE SZ_ID = 'anna@example.org'"), 1);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM S_FOLDER WHERE UIDFOLDER IS NOT NULL"), 2) << "the two calendars left ticked";
}

TEST_F(OptionsSyncPage, TheAutomaticBoxWritesGfaAndTheMissingLogIsNamed)
{
    // Written before the page opens, so the box must show the tick even though it cannot be
    // changed without an account.
    WriteProfileInt(u"Sync", u"GFA", 1);
    OpenPage();
    EXPECT_EQ(::SendMessageW(Control(Page::kAutomatic), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(Control(Page::kAutomatic))) << "no account yet";
    ClickOnPage(Page::kViewLog);
    const std::vector<CString> boxes = s.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // No synchronization has run in this temporary home, so there is no log, and the message has
    // to name the full path that was looked for.
    EXPECT_EQ(boxes[0], u"The file does not exist.\n\n" + GetFullSyncLogName());

    // The grant enables the automatic box, so it has to come first; the next click then takes the
    // tick away.
    ClickOnPage(Page::kGrant);
    ClickOnPage(Page::kAutomatic);
    dialog.SendMessage(WM_COMMAND, IDOK);
    // The default is 1, so a 0 can come only from a stored value.
    EXPECT_EQ(GetProfileInt(u"Sync", u"GFA", 1), 0u);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM S_DEVICE"), 1);
}

TEST_F(OptionsSyncPage, SynchronizationWaitsWhileThePageIsOpen)
{
    CItemObjMan& items = s.session.item;
    // Gives the item manager a flag that the page can take away and must later give back.
    items.ExchangeGoogleSyncFlag(1);
    OpenPage();
    EXPECT_FALSE(items.HasGoogleSyncFolders()) << "held at 0 while the page is open";
    EXPECT_EQ(items.GetSyncActivity(), 1);
    // Closed without OK: the hold must end with the window, however the dialog is left, or
    // synchronization would stay stopped.
    dialog.DestroyWindow();
    EXPECT_TRUE(items.HasGoogleSyncFolders()) << "given back";
    EXPECT_EQ(items.GetSyncActivity(), 0);
    // The log must have both the mark of the beginning and that of the end of the hold.
    EXPECT_NE(s.env.Log().find("OSSTART"), std::string::npos);
    EXPECT_NE(s.env.Log().find("OSEND"), std::string::npos);
}

namespace {

// What the test saw of the menu of "&Refresh List...": how many, where, whether its item was checked.
struct SeenMenu {
    int shown = 0;
    RECT rect{};
    bool checked = false;
};
// Global because a timer procedure gets no pointer to the test's own data.
SeenMenu g_seen;

// While the menu is up: looks at it, then Down and Enter choose its only item.
void CALLBACK AnswerMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND windows[1] = {};
    // The timer may fire before the menu is on the screen. It then does nothing and tries again at
    // the next tick, until exactly one menu window is up.
    if (GetTrackedMenuWindows(windows, 1) != 1)
        return;
    ::KillTimer(nullptr, timer);
    // Reached once for each timer, which was stopped just above, so shown counts menus and not
    // ticks.
    ++g_seen.shown;
    ::GetWindowRect(windows[0], &g_seen.rect);
    HMENU menu = HMENU(::SendMessageW(windows[0], MN_GETHMENU, 0, 0));
    // Read before the keys are posted, since choosing the item closes the menu and changes what
    // the mark stands for.
    g_seen.checked = (::GetMenuState(menu, Page::kResynchronizeAll, MF_BYCOMMAND) & MF_CHECKED) != 0;
    ::PostMessageW(windows[0], WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageW(windows[0], WM_KEYDOWN, VK_RETURN, 0);
}

// A right click at the middle of a control, through the pointer's routing.
void RightClick(HWND control)
{
    RECT rect{};
    ::GetWindowRect(control, &rect);
    PointerEvent event;
    event.screen = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    RouteInputEvent(event);
    // Button 1 is the right one. It is set after the first event, which merely brings the pointer
    // to the control.
    event.button = 1;
    event.kind = PointerEvent::Press;
    RouteInputEvent(event);
    event.kind = PointerEvent::Release;
    RouteInputEvent(event);
    Pump();
}

} // namespace

TEST_F(OptionsSyncPage, TheRefreshButtonsMenuResynchronizesAllItemsOnlyWithAccess)
{
    // The menu's item stands for three settings at once and is checked if all three are 1. Two out
    // of three must therefore show it unchecked, and choosing it then sets the missing one too.
    WriteProfileInt(u"Sync", u"SAC", 1);
    WriteProfileInt(u"Sync", u"SAA", 1);
    WriteProfileInt(u"Sync", u"SAT", 0);
    OpenPage();
    // g_seen outlives a test, so counting starts from a fresh value.
    g_seen = SeenMenu();
    // Without access the button has no menu.
    ::SendMessageW(dialog.m_syncPage.m_hWnd, WM_CONTEXTMENU, WPARAM(Control(Page::kRefresh)), LPARAM(-1));
    EXPECT_EQ(g_seen.shown, 0);

    ClickOnPage(Page::kGrant);
    ASSERT_TRUE(::IsWindowEnabled(Control(Page::kRefresh)));
    // Started before the click, because the menu runs its own message loop and the click does not
    // return until the menu is closed. Without the timer nobody would answer it.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, AnswerMenu);
    dialog.m_syncPage.ScrollControlIntoView(Page::kRefresh);
    Pump();
    RightClick(Control(Page::kRefresh));
    ::KillTimer(nullptr, timer);
    ASSERT_EQ(g_seen.shown, 1);
    EXPECT_FALSE(g_seen.checked) << "two of three set";
    RECT button{};
    ::GetWindowRect(Control(Page::kRefresh), &button);
    // The menu is placed by the button and not by the pointer: it was opened from the button's
    // middle, yet its right edge and top are those of the button's lower right corner.
    EXPECT_EQ(g_seen.rect.right, button.right) << "right-aligned to the button";
    EXPECT_EQ(g_seen.rect.top, button.bottom) << "under it";
    for (const char16_t* key : {u"SAC", u"SAA", u"SAT"})
        EXPECT_EQ(GetProfileInt(u"Sync", key, 0), 1u) << "all three asked for";

    // Checked now: choosing it again takes the request back.
    const UINT_PTR again = ::SetTimer(nullptr, 0, 20, AnswerMenu);
    ::SendMessageW(dialog.m_syncPage.m_hWnd, WM_CONTEXTMENU, WPARAM(Control(Page::kRefresh)), LPARAM(-1));
    ::KillTimer(nullptr, again);
    // g_seen was not reset in between, so the second menu makes it 2.
    EXPECT_EQ(g_seen.shown, 2);
    EXPECT_TRUE(g_seen.checked);
    // With 1 as the default, a 0 shows that the value was stored and not merely missing.
    for (const char16_t* key : {u"SAC", u"SAA", u"SAT"})
        EXPECT_EQ(GetProfileInt(u"Sync", key, 1), 0u);
}

TEST_F(OptionsSyncPage, AReadOnlyUserSeesTheStoredAccountButCannotGrantAndStartsOnTheLogButton)
{
    // Stored while the user still has full rights; a reader could not grant access.
    StoreAnnasAccount();
    CDbManager& db = s.session.item.GetDbManager();
    const DWORD rights = db.GetRights();
    // Set before the dialog opens, because the page decides when it is shown which controls a
    // reader may use. The former rights are put back at the end.
    db.SetRights(kDbRightsReader);
    OpenPage();
    // The focus goes to the log button, which a reader can still use, since the Grant button is
    // disabled.
    EXPECT_EQ(::GetFocus(), Control(Page::kViewLog));
    EXPECT_EQ(Text(Page::kStatus), CString(u"Access granted (anna@example.org)"));
    EXPECT_FALSE(::IsWindowEnabled(Control(Page::kGrant)));
    for (int id : {Page::kList, Page::kAutomatic, Page::kRefresh, Page::kRevoke})
        EXPECT_TRUE(::IsWindowEnabled(Control(id))) << id << ": enabled again for a usable account";
    db.SetRights(rights);
}

TEST_F(OptionsSyncPage, ExpiredAccessSaysSoUntilAccessIsGrantedAgain)
{
    StoreAnnasAccount();
    Page& page = OpenPage();
    // Google no longer takes the stored grant: the access token is stale and the refresh token refused.
    server.RequireBearer(true);
    // The server now gives out a new refresh token, so the one stored by the first grant is no
    // longer good.
    server.SetTokenGrant("4/code", "1//refresh-anna-2");
    CString account, access, refresh;
    page.Options().m_service.GetTokens(account, access, refresh);
    // Only the access token is replaced. The refresh then fails on the stale token first and on
    // the old refresh token next, which is what makes access count as expired and not merely as
    // due for renewal.
    page.Options().m_service.SetTokens(account, u"ya29.stale", refresh);
    ClickOnPage(Page::kRefresh);
    EXPECT_EQ(Text(Page::kStatus), CString(u"Access expired. Click \"Grant Access...\" (anna@example.org)")) << s.env.Log();
    // The status line is enabled in this state, unlike before a first grant, where it is expected
    // disabled.
    EXPECT_TRUE(::IsWindowEnabled(Control(Page::kStatus)));
    EXPECT_FALSE(s.TakeBoxes().empty()) << "the reader told why";

    // Granting again (the same account) clears it.
    ClickOnPage(Page::kGrant);
    EXPECT_EQ(Text(Page::kStatus), CString(u"Access granted (anna@example.org)"));
    EXPECT_TRUE(s.TakeBoxes().empty()) << "the same account: nothing asked";
}

TEST_F(OptionsSyncPage, AnotherAccountAnsweredNoLeavesAllAsBefore)
{
    StoreAnnasAccount();
    Page& page = OpenPage();
    // The rows and the tokens are kept before the grant, to compare them with what is left after
    // the answer No.
    const std::vector<CString> before = Lines();
    CString account, access, refresh;
    page.Options().m_service.GetTokens(account, access, refresh);
    // The browser signs in as Bob this time.
    server.SetTokenGrant("4/code", "1//refresh-bob");
    // Bob's calendar is now the primary one, and that is how the page can tell that another
    // account has signed in.
    server.SetPagedList("/calendar/v3/users/me/calendarList", "items", {{Calendar("bob@example.org", "Bob", "owner", true)}});
    s.env.Boxes().QueueReply(IDNO);
    ClickOnPage(Page::kGrant);
    const std::vector<CString> boxes = s.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], CString(u"You already granted access to anna@example.org.\n\nAre you sure you want to grant access to "
                                u"another Google Account?\n\nAll synchronized Google folders and items will be permanently "
                                u"deleted from Quorvane."));
    EXPECT_EQ(Text(Page::kStatus), CString(u"Access granted (anna@example.org)"));
    // By the time of the question the service has already been through Bob's sign-in. No must
    // therefore bring back the account and both tokens, not just the text on the page.
    EXPECT_EQ(Lines(), before);
    CString account2, access2, refresh2;
    page.Options().m_service.GetTokens(account2, access2, refresh2);
    EXPECT_EQ(account2, account);
    EXPECT_EQ(access2, access);
    EXPECT_EQ(refresh2, refresh);
    // A refused grant must not leave the default folders question waiting for the next OK.
    EXPECT_FALSE(page.Options().m_askDefaultFolders);
    dialog.SendMessage(WM_COMMAND, IDOK);
    Pump();
    EXPECT_TRUE(s.TakeBoxes().empty()) << "no default-folders question after No";
    // OK after No keeps Anna's account as it was stored and adds nothing of Bob.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM S_DEVICE WHERE SZ_ID = 'anna@example.org'"), 1);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM S_DEVICE WHERE SZ_ID = 'bob@example.org'"), 0);
}

TEST_F(OptionsSyncPage, TheDefaultFoldersQuestionIsAskedOnceForAGrant)
{
    Page& page = OpenPage();
    ClickOnPage(Page::kGrant);
    // A calendar is ticked so that there is a folder to ask about.
    page.GetList().SetCheck(1, TRUE);
    s.env.Boxes().QueueReply(IDYES);
    // The page is left twice and OK is pressed once. That makes three chances to ask, and the
    // first must use up the question.
    dialog.ShowPage(0); // leaving the page asks
    dialog.ShowPage(5);
    dialog.ShowPage(0);
    dialog.ShowPage(5);
    dialog.SendMessage(WM_COMMAND, IDOK);
    Pump();
    const std::vector<CString> boxes = s.TakeBoxes();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), CString(u"Do you want to mark Google folders as default folders for new items?")), 1)
        << boxes.size();
}

TEST_F(OptionsSyncPage, OnlyTheAutomaticBoxChangedWritesGfaAndTheOptionAlone)
{
    StoreAnnasAccount();
    WriteProfileInt(u"Sync", u"GFA", 1);
    // Switched on beforehand, so that the false expected below shows that OK passed the box on to
    // the synchronization thread.
    s.session.item.SetSyncAfterChanges(true);
    OpenPage();
    // Counted before the click, to show that a change of the box alone leaves the stored folders
    // untouched.
    const long long folders = Query("SELECT COUNT(*) FROM S_FOLDER");
    ClickOnPage(Page::kAutomatic);
    dialog.SendMessage(WM_COMMAND, IDOK);
    Pump();
    EXPECT_EQ(GetProfileInt(u"Sync", u"GFA", 1), 0u);
    EXPECT_FALSE(s.session.item.GetSyncThread().SyncsAfterChanges()) << "the mirrored option";
    EXPECT_EQ(Query("SELECT COUNT(*) FROM S_FOLDER"), folders);
    EXPECT_TRUE(s.TakeBoxes().empty());
}

// For the eye, in build/look/options/: the page with access granted (the folders in their three
// groups, two ticked) and with access expired, in the white and dark themes at 96 and 144 DPI; the
// granted page in both themes at 96 DPI is guarded by golden images (the groups' headers and rules).
TEST_F(OptionsSyncPage, GrantedAndExpiredPicturesInTheWhiteAndDarkThemes)
{
    StoreAnnasAccount();
    CVLMFCVisualManagerFlat manager;
    // Two themes, two DPIs and two states make eight pictures, two of which are compared: the
    // granted page at 96 DPI in white and in dark.
    for (const auto& [theme, base] : {std::pair{"white", 0xFFFFFF}, std::pair{"dark", 0}}) {
        WriteProfileInt(u"Colors", u"B", base);
        manager.OnUpdateSystemColors();
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            const std::string suffix = std::string("-") + theme + "-" + std::to_string(dpi);
            for (const char* state : {"granted", "expired"}) {
                // Each picture gets a new dialog, created after the theme and the DPI have been
                // set.
                COptionsMainDlg shown{s.host, nullptr};
                ASSERT_TRUE(shown.Create(COptionsMainDlg::kTemplateId, nullptr));
                shown.ShowWindow(SW_SHOW);
                shown.ShowPage(5);
                Pump();
                Page& page = shown.m_syncPage;
                // Row 2 is "Team". With Anna's calendar ticked from the stored account, the
                // picture shows two ticks.
                page.GetList().SetCheck(2, TRUE);
                if (std::string(state) == "expired") {
                    // The state is set by hand, without a refused request. The status is worked
                    // out from the flag first, and then ShowState brings it to the controls.
                    page.Options().m_accessExpired = 1;
                    page.Options().UpdateAccessStatus();
                    page.ShowState();
                }
                Pump();
                const std::string name = std::string("options-synchronization-") + state + suffix;
                const std::string path = testsupport::LookPath("options/" + name + ".png");
                std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                ASSERT_TRUE(testsupport::RenderWindowToPng(shown.GetSafeHwnd(), path)) << path;
                if (dpi == 96 && std::string(state) == "granted") {
                    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
                    EXPECT_LE(testsupport::CompareWithGolden(picture, name + ".png", 8), 200) << name;
                    cairo_surface_destroy(picture);
                }
                // Closed without OK, so the tick on "Team" is not stored and the next picture
                // starts from the same account.
                shown.DestroyWindow();
                s.TakeBoxes();
            }
        }
    }
    // The colours and the DPI hold for the whole process, so the tests that follow get white and
    // 96 back.
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    manager.OnUpdateSystemColors();
    SetScreenDpi(96, 96);
}

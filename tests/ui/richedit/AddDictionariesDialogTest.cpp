// The dictionary download dialog against a local server on 127.0.0.1 speaking the web service's JSON:
// an empty offer list, an installed offer checked and locked, a second offer whose second file fails
// (the first offer installed, the second's first file gone, the user told, the installed list
// rescanned by the opener), the opener's messages when the list cannot be had, and the check box
// size by resolution.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/ListViewStyles.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "online/CServiceHttpGet.h"
#include "platform/window/MessageBoxPresenter.h"
#include "spelling/CSpellChecker.h"
#include "support/TestSupport.h"
#include "support/framework/DialogAnswerer.h"
#include "support/framework/KeyScript.h"
#include "support/net/LocalHttpServer.h"
#include "ui/richedit/CAddDictionariesDlg.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

#include <filesystem>
#include <set>

using namespace themedtest;
using testsupport::LocalHttpServer;

namespace {

using CScriptedDownload = testsupport::CScriptedDialog<CAddDictionariesDlg>;

// m_server answers in place of the web service and m_system holds the only system dictionary. What
// the opener takes no parameter for (checker, address, HTTP factory) is set through statics that
// outlive a test, so TearDown must undo each setting made in SetUp.
class AddDictionariesDialogTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        m_pause = GetWorkerCompletionPause();
        // The pause is a global setting. The old value is kept in m_pause because later tests
        // would otherwise run with zero.
        SetWorkerCompletionPause(0);
        // The system's dictionaries are those the test links in: en_US alone.
        std::filesystem::create_symlink("/usr/share/hunspell/en_US.dic", m_system.File("en_US.dic"));
        // Hunspell needs the word list and the affix rules together, so both halves are linked
        // under the same base name.
        std::filesystem::create_symlink("/usr/share/hunspell/en_US.aff", m_system.File("en_US.aff"));
        // Has to follow both links: the scan only finds what is already in the folder, and the
        // test of the installed offer relies on en_US being found.
        m_checker.FindDictionaries();
        // The control class keeps a plain pointer to a member of this fixture, so TearDown clears
        // it before m_checker is destroyed.
        CRichEdit20Ctrl::SetSpellChecker(&m_checker);
        CAddDictionariesDlg::SetServiceAddress(CString(m_server.Url("").c_str()), true);
        CAddDictionariesDlg::SetHttpServiceFactory([] { return std::make_unique<CServiceHttpGet>(); });
    }
    void TearDown() override
    {
        // The statics are cleared while the server and the checker still exist, and the base
        // fixture goes last because it was set up first.
        CAddDictionariesDlg::SetHttpServiceFactory(nullptr);
        CAddDictionariesDlg::SetServiceAddress(CString(), false);
        CRichEdit20Ctrl::SetSpellChecker(nullptr);
        SetWorkerCompletionPause(m_pause);
        ThemedControlsTest::TearDown();
    }
    // Sets the reply that LoadDictionaryList and OpenFrom receive, so it has to be called before
    // either of them.
    void Offer(const std::string& list) { m_server.Set("/download/dictionaries/list", {200, list, false}); }
    static std::set<std::string> Files(const CString& folder)
    {
        std::set<std::string> names;
        const std::string path(CStringA(folder).GetString());
        // directory_iterator throws on a folder that does not exist, so a folder never created
        // counts as empty.
        if (std::filesystem::exists(path))
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.path().extension() != ".cdict")
                    names.insert(entry.path().filename().string());
        // Being a set, the result can be compared with a fixed list although a directory is read
        // in no particular order. The .cdict files are left out, so an expectation names only the
        // .dic and .aff files.
        return names;
    }
    std::vector<CString> BoxTexts() const
    {
        std::vector<CString> texts;
        for (const MessageBoxRequest& box : m_boxes.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    // Declaration order matters here: m_hunspellDir reads m_system.Path() in its initializer and
    // m_installBoxes refers to m_boxes, so each must come after the member it uses. Destruction
    // runs in reverse, which withdraws the variable and the presenter first.
    testsupport::TempDir m_system;
    testsupport::ScopedEnv m_hunspellDir{"QRVN_HUNSPELL_DIR", m_system.Path()};
    LocalHttpServer m_server;
    CSpellChecker m_checker;
    CScriptedMessageBoxPresenter m_boxes;
    CScopedMessageBoxPresenter m_installBoxes{m_boxes};
    DWORD m_pause = 0;
};

} // namespace

TEST(AddDictionariesCheckBox, TheSizeFollowsTheResolution)
{
    // The sizes are not plain scaling: 13 at 96 dpi would make 39 at 288, but 40 is expected. A
    // resolution without a size of its own, such as 100, gives 0.
    const struct {
        int dpi, size;
    } cases[] = {{96, 13}, {120, 16}, {144, 20}, {192, 26}, {240, 32}, {288, 40}, {100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckBoxSizeForDpi(c.dpi), c.size) << c.dpi;
}

TEST_F(AddDictionariesDialogTest, AnEmptyListHasNothingNewToDownload)
{
    Offer(R"({"items": []})");
    CServiceHttpGet http;
    CScriptedDownload dialog(http, &m_checker, &m_frame, CString(m_server.Url("").c_str()));
    dialog.GetDownload().AllowLoopbackHttp(true);
    DWORD status = 0;
    // The list is fetched before the dialog is shown, and DoModal then displays what was loaded.
    ASSERT_EQ(dialog.LoadDictionaryList(status), S_OK);
    // The lambda is only stored here and runs once DoModal has opened the window. It must end with
    // IDCANCEL, since OK without a selection leaves the dialog open and DoModal would not return.
    dialog.script.Check([&] {
        EXPECT_EQ(dialog.GetList().GetItemCount(), 0);
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << "the dialog stays open";
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.DoModal();
    ASSERT_EQ(BoxTexts(), std::vector<CString>{u"There are no new dictionaries selected."});
    EXPECT_EQ(m_boxes.Boxes()[0].caption, CString(u"Quorvane"));
}

TEST_F(AddDictionariesDialogTest, AnInstalledOfferIsCheckedAndLocked)
{
    // Only the names matter in this test. The dialog is cancelled, so the addresses are never
    // fetched; en-US counts as installed because en_US was found in SetUp.
    Offer(R"({"items": [{"name": "en-US", "url1": "https://x/en_US.dic", "url2": "https://x/en_US.aff"},
                        {"name": "de-DE", "url1": "https://x/de_DE.dic", "url2": "https://x/de_DE.aff"}]})");
    CServiceHttpGet http;
    CScriptedDownload dialog(http, &m_checker, &m_frame, CString(m_server.Url("").c_str()));
    DWORD status = 0;
    ASSERT_EQ(dialog.LoadDictionaryList(status), S_OK);
    dialog.script.Check([&] {
        CListCtrl& list = dialog.GetList();
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_CHECKBOXES);
        int english = -1, german = -1;
        // Rows are sorted by shown name, so a row number is not an offer number. The item data
        // holds the index into GetOffers(), and -1 remains if a name turns up in no row.
        for (int i = 0; i < 2; ++i)
            (dialog.GetDownload().GetOffers()[list.GetItemData(i)].name == u"en-US" ? english : german) = i;
        ASSERT_GE(english, 0);
        ASSERT_GE(german, 0);
        EXPECT_LT(list.GetItemText(0, 0).Compare(list.GetItemText(1, 0)), 0) << "sorted by the shown names";
        EXPECT_TRUE(list.GetCheck(english));
        EXPECT_FALSE(list.GetCheck(german));
        // Unchecking the installed row has to be refused, which is why the check is read back.
        list.SetCheck(english, FALSE);
        EXPECT_TRUE(list.GetCheck(english)) << "locked";
        // The counterpart to the lock: a row that is not installed still takes a check, so the
        // lock applies to single rows and not to the list.
        list.SetCheck(german, TRUE);
        EXPECT_TRUE(list.GetCheck(german));
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.DoModal();
}

TEST_F(AddDictionariesDialogTest, AFailedSecondOfferLeavesTheFirstInstalledAndRescans)
{
    // Three of the four files get a reply. nl_NL.dic gets none, so the second offer fails on its
    // url2 after its url1 has already been fetched.
    m_server.Set("/d/de_AT.dic", {200, "2\nHaus\nMaus\n", false});
    m_server.Set("/d/de_AT.aff", {200, "SET UTF-8\n", false});
    m_server.Set("/d/nl_NL.aff", {200, "SET UTF-8\n", false});
    // The raw string is broken up to splice in the server's own addresses, as its port is known
    // only at run time.
    Offer(R"({"items": [{"name": "de-AT", "url1": ")" + m_server.Url("/d/de_AT.aff") + R"(", "url2": ")" +
          m_server.Url("/d/de_AT.dic") + R"("}, {"name": "nl-NL", "url1": ")" + m_server.Url("/d/nl_NL.aff") +
          R"(", "url2": ")" + m_server.Url("/d/nl_NL.dic") + R"("}]})");
    // Taken before the download so that the final comparison does not depend on how many
    // dictionaries the checker already knew.
    const int installedBefore = int(m_checker.GetInstalledDictionaries().GetSize());
    // The editors' command: the list, the dialog, both checked and downloaded, the rescan.
    CDialogAnswerer answerer;
    // OpenFrom creates the dialog itself, so the test has no object to script and works on the
    // window handle with messages. The answer must be registered before OpenFrom, which returns
    // only when the dialog has closed.
    answerer.Answer([&](HWND dialog) {
        HWND list = ::GetDlgItem(dialog, CAddDictionariesDlg::kList);
        for (int i = 0; i < 2; ++i) {
            LVITEMW item{};
            item.stateMask = LVIS_STATEIMAGEMASK;
            // A list view keeps its check box as a state image: 1 is unchecked, 2 is checked. The
            // macro shifts the 2 into bits 12 to 15, giving 0x2000, and the mask leaves selection
            // and focus alone.
            item.state = INDEXTOSTATEIMAGEMASK(2);
            ::SendMessageW(list, LVM_SETITEMSTATE, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        }
        ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    const BOOL rescanned = CAddDictionariesDlg::OpenFrom(m_frame, false);
    const bool sawDialog = answerer.Asked();
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(rescanned);
    // One message covers the failure, and the offer that succeeded is not mentioned.
    EXPECT_EQ(BoxTexts(), std::vector<CString>{u"Unable to download some of the selected dictionaries."});
    const CString downloads = CSpellChecker::GetDictionaryFolder(CSpellChecker::kFolderDownloads);
    EXPECT_EQ(Files(downloads), (std::set<std::string>{"de_AT.aff", "de_AT.dic"})) << "the second's first file is gone";
    // Only de_AT adds to the count; a leftover half of nl_NL must not.
    EXPECT_EQ(int(m_checker.GetInstalledDictionaries().GetSize()), installedBefore + 1) << "rescanned";
}

TEST_F(AddDictionariesDialogTest, TheOpenerSaysWhyThereIsNoList)
{
    // Three different failures in turn: a reply that is not JSON, an HTTP error status, and a port
    // where nothing listens. Each call adds one box, so the texts at the end are compared in the
    // order of the calls.
    m_server.Set("/download/dictionaries/list", {200, "not json", false});
    EXPECT_FALSE(CAddDictionariesDlg::OpenFrom(m_frame, false));
    m_server.Set("/download/dictionaries/list", {500, "", false});
    EXPECT_FALSE(CAddDictionariesDlg::OpenFrom(m_frame, true));
    CAddDictionariesDlg::SetServiceAddress(CString(("http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort())).c_str()), true);
    EXPECT_FALSE(CAddDictionariesDlg::OpenFrom(m_frame, false));
    EXPECT_EQ(BoxTexts(), (std::vector<CString>{u"The data is invalid.", u"Unable to get data from the server.  Error 500.",
                                                u"Please connect to the internet to load dictionaries."}));
}

/*
 * Runs the dictionary downloader against an HTTP server on this machine. A test publishes an offer
 * list, loads it, and then marks or downloads the offers that the load left in the downloader,
 * checking result codes, the user's warning and the files that remain in a temporary folder. The
 * shared fixture permits plain HTTP to the loopback address, without which the local server could
 * not be used; tests of the address rules, the proxy or a refused connection build a downloader of
 * their own. The last tests cover the job without a dialog and the check box size.
 */
#include "spelling/CDictionaryDownload.h"

#include "online/CServiceHttpGet.h"
#include "spelling/SpellingFixture.h"
#include "core/log/ProductInfo.h"
#include "core/paths/Profile.h"
#include "support/net/LocalHttpServer.h"
#include "core/text/StringConversions.h"
#include "core/windowing/RunWorkerWithProgress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using testsupport::LocalHttpServer;

class DictionaryDownload : public SpellingFixture {
protected:
    DictionaryDownload()
    {
        m_download.AllowLoopbackHttp(true);
        m_download.SetTargetFolder(CString(m_target.Path().c_str()));
        // The pause is held outside this object, so the old value is kept and the destructor puts
        // it back for later tests.
        m_pause = GetWorkerCompletionPause();
        SetWorkerCompletionPause(0);
    }
    ~DictionaryDownload() override { SetWorkerCompletionPause(m_pause); }

    void Offer(const std::string& list) { m_server.Set("/download/dictionaries/list", {200, list, true}); }
    std::string Url(const std::string& path) const { return m_server.Url(path); }
    std::set<std::string> TargetFiles() const
    {
        // A set makes the comparison independent of the order in which the directory is read.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_target.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }
    // An offer list of one dictionary with two file addresses.
    std::string OneOffer(const std::string& name, const std::string& url1, const std::string& url2) const
    {
        // The addresses go into the JSON as they are, so a caller must escape a backslash itself.
        return R"({"items": [{"name": ")" + name + R"(", "url1": ")" + url1 + R"(", "url2": ")" + url2 + R"("}]})";
    }

    LocalHttpServer m_server;
    CServiceHttpGet m_http;
    // Members are built in the order of declaration, so the server and the HTTP object must stand
    // above this line.
    CDictionaryDownload m_download{m_http, CString(m_server.Url("").c_str())};
    testsupport::TempDir m_target;
    DWORD m_pause = 0;
};

TEST_F(DictionaryDownload, TheListIsRequestedWithItsValidationValue)
{
    // Three entries give three offers: a number as name, or an entry that is no object, leaves
    // fields empty instead of dropping the offer, so offer positions match list positions.
    Offer(R"({"items": [{"name": "de_AT", "url1": "https://x/de_AT.dic", "url2": "https://x/de_AT.aff"},
                        {"name": 5, "url1": "u"}, "not an object"]})");
    DWORD status = 0;
    EXPECT_EQ(m_download.LoadDictionaryList(status), S_OK);
    EXPECT_EQ(status, 200u);
    const auto& offers = m_download.GetOffers();
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[0].name, CString(u"de_AT"));
    EXPECT_EQ(offers[0].url1, CString(u"https://x/de_AT.dic"));
    EXPECT_EQ(offers[0].url2, CString(u"https://x/de_AT.aff"));
    EXPECT_EQ(offers[1].name, CString());
    EXPECT_EQ(offers[1].url1, CString(u"u"));
    EXPECT_EQ(offers[2].url1, CString());

    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // The header carries the SHA-256 of the full list address, 32 bytes written as 64 hex digits.
    EXPECT_EQ(requests[0].headers["vl-val"],
              std::string(CalcSha256Hex(Url("/download/dictionaries/list").c_str()).GetString()));
    EXPECT_EQ(requests[0].headers["vl-val"].size(), 64u);
    EXPECT_NE(requests[0].headers["accept-encoding"].find("gzip"), std::string::npos);
}

TEST_F(DictionaryDownload, AnswersThatGiveNoList)
{
    // Valid JSON without a usable items array is a success with no offers, while text that is not
    // JSON gives 0x80040552. In the last case the body is valid JSON, but status 500 decides and
    // gives 0x800407A0.
    const struct {
        const char* body;
        int status;
        HRESULT result;
    } cases[] = {
        {R"({"items": []})", 200, S_OK},
        {R"({"items": {}})", 200, S_OK},
        {"[1, 2]", 200, S_OK},
        {"<html>maintenance</html>", 200, static_cast<HRESULT>(0x80040552)},
        {"{}", 500, static_cast<HRESULT>(0x800407A0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        m_server.Set("/download/dictionaries/list", {c.status, c.body, false});
        DWORD status = 0;
        EXPECT_EQ(m_download.LoadDictionaryList(status), c.result);
        EXPECT_EQ(status & 0xFFFF, DWORD(c.status));
        EXPECT_TRUE(m_download.GetOffers().empty());
    }
    EXPECT_FALSE(m_download.HasNewChecked({}));
}

TEST_F(DictionaryDownload, ARefusedConnectionAsksForTheInternet)
{
    CDictionaryDownload download(m_http, CString(("http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort())).c_str()));
    // The permission belongs to one downloader, so the fixture's setting does not reach this one.
    download.AllowLoopbackHttp(true);
    DWORD status = 0;
    EXPECT_EQ(download.LoadDictionaryList(status), static_cast<HRESULT>(0x800407A1));
    EXPECT_EQ(TransferCodeOf(status), 7u);
}

TEST_F(DictionaryDownload, InstalledOffersAreMarkedByTheirNormalizedNames)
{
    InstallEmpty(CSpellChecker::kFolderAllUsers, "en_US");
    InstallEmpty(CSpellChecker::kFolderSystem, "de_DE");
    CSpellChecker checker;
    checker.FindDictionaries();
    // The offer de-DE must match the installed de_DE, as names are compared in normalized form. An
    // empty name matches nothing.
    Offer(R"({"items": [{"name": "en_US"}, {"name": "de-DE"}, {"name": "fr_FR"}, {"name": ""}]})");
    DWORD status = 0;
    ASSERT_EQ(m_download.LoadDictionaryList(status), S_OK);
    m_download.MarkInstalled(checker.GetInstalledDictionaries());
    const auto& offers = m_download.GetOffers();
    ASSERT_EQ(offers.size(), 4u);
    EXPECT_EQ(offers[0].installed, 1);
    EXPECT_EQ(offers[1].installed, 1);
    EXPECT_EQ(offers[2].installed, 0);
    EXPECT_EQ(offers[3].installed, 0);
    // The numbers are offer indices. Offers 0 and 1 are installed, so nothing is new; index 2,
    // fr_FR, makes the next answer true.
    EXPECT_FALSE(m_download.HasNewChecked({0, 1}));
    EXPECT_TRUE(m_download.HasNewChecked({0, 2}));
}

TEST_F(DictionaryDownload, AFailedSecondFileTakesItsOfferAwayWhole)
{
    m_server.Set("/d/de_AT.dic", {200, "2\nHaus\nMaus\n", true});
    m_server.Set("/d/de_AT.aff", {200, "SET UTF-8\n", false});
    m_server.Set("/d/nl_NL.aff", {200, "SET UTF-8\n", false});
    Offer(R"({"items": [{"name": "de_AT", "url1": ")" + Url("/d/de_AT.aff") + R"(", "url2": ")" + Url("/d/de_AT.dic") +
          R"("}, {"name": "xx", "url1": "https://x/xx.dic"}, {"name": "nl_NL", "url1": ")" + Url("/d/nl_NL.aff") +
          R"(", "url2": ")" + Url("/d/nl_NL.dic") + R"("}]})");
    DWORD status = 0;
    ASSERT_EQ(m_download.LoadDictionaryList(status), S_OK);
    CString warning;
    // Offers 0 and 2 are checked. The server has nl_NL.aff but no reply for nl_NL.dic, so that
    // pair fails and its .aff must not stay behind. A partial failure still returns S_OK; the
    // warning is what tells the user.
    EXPECT_EQ(m_download.DownloadCheckedDictionaries(nullptr, {0, 2}, warning), S_OK);
    EXPECT_EQ(warning, CString(u"Unable to download some of the selected dictionaries."));
    EXPECT_TRUE(m_download.IsDownloaded());
    EXPECT_EQ(TargetFiles(), (std::set<std::string>{"de_AT.aff", "de_AT.dic"}));
    EXPECT_EQ(testsupport::ReadFileBytes(m_target.File("de_AT.dic")), "2\nHaus\nMaus\n");
    ASSERT_EQ(m_download.GetOffers().size(), 2u) << "only the checked offers stay";

    // The downloaded pair is a dictionary the spell checker can use.
    CSpellingDictionary dictionary;
    // Load takes the .aff first. The leading 2 in the .dic is the word count, so Haus and Maus are
    // its words.
    EXPECT_EQ(dictionary.Load(m_target.File("de_AT.aff").c_str(), m_target.File("de_AT.dic").c_str()), 1);
    EXPECT_EQ(dictionary.Spell(u"Maus"), 1);
}

TEST_F(DictionaryDownload, NothingDownloadedSaysSo)
{
    Offer(OneOffer("xx", Url("/none/xx.dic"), Url("/none/xx.aff")));
    DWORD status = 0;
    ASSERT_EQ(m_download.LoadDictionaryList(status), S_OK);
    CString warning;
    // The result is S_OK even when no dictionary arrives; the warning and IsDownloaded carry the
    // outcome.
    EXPECT_EQ(m_download.DownloadCheckedDictionaries(nullptr, {0}, warning), S_OK);
    EXPECT_EQ(warning, CString(u"Unable to download dictionaries."));
    EXPECT_FALSE(m_download.IsDownloaded());
    EXPECT_TRUE(TargetFiles().empty());
}

TEST_F(DictionaryDownload, RefusedOffersWriteNothing)
{
    // These paths have a reply, so an empty target folder comes from the refusal and not from
    // missing files.
    for (const char* path : {"/d/x.dic", "/d/x.aff", "/d/x.so", "/d/..%2Fx.dic", "/d/..\\x.dic", "/d/y.aff"})
        m_server.Set(path, {200, "data", false});
    // In order: an encoded slash, a backslash, a relative address, an extension other than .dic
    // and .aff, two different base names, the same file twice, a foreign host, and a foreign host
    // for the second file alone. In that last case the first address would do by itself, yet its
    // file must not stay either.
    const std::pair<std::string, std::string> cases[] = {
        {Url("/d/..%2Fx.dic"), Url("/d/x.aff")},
        {Url("/d/..\\\\x.dic"), Url("/d/x.aff")},  // JSON for a backslash in the name
        {"../x.dic", Url("/d/x.aff")},
        {Url("/d/x.so"), Url("/d/x.aff")},
        {Url("/d/x.dic"), Url("/d/y.aff")},
        {Url("/d/x.dic"), Url("/d/x.dic")},
        {"http://localhost.example/x.dic", "http://localhost.example/x.aff"},
        {Url("/d/x.dic"), "http://example.invalid/x.aff"},
    };
    for (const auto& [url1, url2] : cases) {
        SCOPED_TRACE(url1 + " " + url2);
        Offer(OneOffer("x", url1, url2));
        DWORD status = 0;
        ASSERT_EQ(m_download.LoadDictionaryList(status), S_OK);
        EXPECT_EQ(m_download.DownloadSelected(), 1);
        EXPECT_TRUE(TargetFiles().empty());
    }
    EXPECT_FALSE(m_download.IsDownloaded());
}

TEST_F(DictionaryDownload, AnOversizedBodyIsRefused)
{
    // One byte over the limit. The .aff is within it, but the pair counts as a whole, so neither
    // file stays.
    m_server.Set("/d/big.dic", {200, std::string(CDictionaryDownload::kMaxBody + 1, 'a'), false});
    m_server.Set("/d/big.aff", {200, "SET UTF-8\n", false});
    Offer(OneOffer("big", Url("/d/big.aff"), Url("/d/big.dic")));
    DWORD status = 0;
    ASSERT_EQ(m_download.LoadDictionaryList(status), S_OK);
    EXPECT_EQ(m_download.DownloadSelected(), 1);
    EXPECT_TRUE(TargetFiles().empty());
}

TEST_F(DictionaryDownload, PlainHttpIsRefusedUnlessAllowedForThisMachine)
{
    CDictionaryDownload download(m_http, CString(m_server.Url("").c_str()));
    EXPECT_FALSE(download.IsAllowedAddress(u"http://127.0.0.1:80/x.dic"));
    EXPECT_TRUE(download.IsAllowedAddress(u"HTTPS://example.org/x.dic"));
    DWORD status = 0;
    // The refusal comes before any connection, so the server sees no request.
    EXPECT_EQ(download.LoadDictionaryList(status), static_cast<HRESULT>(0x800407A0));
    EXPECT_TRUE(m_server.Requests().empty());
    download.AllowLoopbackHttp(true);
    EXPECT_TRUE(download.IsAllowedAddress(u"http://127.0.0.1:80/x.dic"));
    EXPECT_FALSE(download.IsAllowedAddress(u"http://127.0.0.10/x.dic"));
    EXPECT_FALSE(download.IsAllowedAddress(u"http://127.0.0.1.example/x.dic"));
    EXPECT_FALSE(download.IsAllowedAddress(u"ftp://127.0.0.1/x.dic"));
}

// The user's proxy carries the dictionary requests as it carries every other request of the program.
TEST(DictionaryDownloadService, TheRequestsGoThroughTheUsersProxy)
{
    testsupport::TempHome home;
    LocalHttpServer proxy;
    LocalHttpServer direct;
    const std::string listAddress = direct.Url("/download/dictionaries/list");
    // A client sends a proxy the full address in the request line, so the reply is stored under
    // that address. The direct server has no reply set, so the list can come from the proxy alone.
    proxy.Set(listAddress, {200, R"({"items": []})", false});
    WriteProfileInt(u"Sync", u"GSPT", 2);
    WriteProfileString(u"Sync", u"GSPS", u"127.0.0.1");
    WriteProfileInt(u"Sync", u"GSPP", proxy.Port());
    CServiceHttpGet http;
    CDictionaryDownload download(http, CString(direct.Url("").c_str()));
    download.AllowLoopbackHttp(true);
    DWORD status = 0;
    EXPECT_EQ(download.LoadDictionaryList(status), S_OK);
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(proxy.Requests()[0].path, listAddress);
    EXPECT_TRUE(direct.Requests().empty());
}

TEST(DictionaryDownloadService, TheListComesFromTheMakersSiteOverHttps)
{
    testsupport::TempHome home;
    CServiceHttpGet http;
    CDictionaryDownload download(http);
    // No loopback permission is given, so true here also means that the site address uses https.
    EXPECT_TRUE(download.IsAllowedAddress(CString(product::kWebSite) + CDictionaryDownload::kListPath));
}

TEST(DictionaryDownloadJob, WithoutADialogTheJobReportsInvalidData)
{
    EXPECT_EQ(DownloadDictionariesJob(nullptr, nullptr), static_cast<HRESULT>(0x80040552));
}

TEST(DictionaryDownloadCheckBox, SizeFollowsTheResolution)
{
    // Known resolutions run from 96 to 288 in steps of 24, and neighbours can share a size: 144
    // and 168 both give 20. Others, such as 72 and 100, give 0 and are not rounded to a neighbour.
    const std::pair<int, int> cases[] = {{96, 13}, {120, 16}, {144, 20}, {168, 20}, {192, 26}, {216, 26},
                                         {240, 32}, {264, 32}, {288, 40}, {72, 0}, {100, 0}};
    for (const auto& [dpi, size] : cases)
        EXPECT_EQ(CheckBoxSizeForDpi(dpi), size) << dpi;
}

} // namespace

/*
 * Follows spelling from start to end: the profile and the user's locale are turned into a plan of
 * dictionary paths and a word list path, a loader thread carries the plan out on the checker, and
 * the end saves the user's words. A test waits for the loader's thread before it looks at the
 * checker, and takes the checker's lock where another thread may be using it or where it adds
 * words. Start delay and locale override are static settings that outlast a test, so the fixture
 * puts them back.
 */
#include "spelling/SpellingStartup.h"

#include "spelling/CThreadLoadDictionaries.h"
#include "spelling/SpellingFixture.h"
#include "core/paths/Profile.h"
#include "platform/base/LocaleData.h"
#include "platform/kernel/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class SpellingStartup : public SpellingFixture {
protected:
    // The loaders of these tests start their job at once.
    SpellingStartup() { CThreadBase::SetDefaultStartDelay(0); }
    // Clearing both here, not in the tests, also covers a test that an ASSERT ends early.
    ~SpellingStartup() override
    {
        platform::SetUserLocaleOverride("");
        CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay);
    }
    // Waits for the loader's run to end (a stop would win over a job that has not begun).
    static void AwaitLoad(CThreadBase& loader) { WaitForSingleObject(loader.GetThreadHandle(), INFINITE); }
    static std::vector<CString> Paths(const SpellingStartupPlan& plan) { return plan.dictionaryPaths.Std(); }
    // Only builds the path from the test's own system folder; unlike DicPath it creates nothing.
    CString SystemDic(const std::string& base) const { return CString(m_system.File(base + ".dic").c_str()); }
};

TEST_F(SpellingStartup, TheUsersLocaleChoosesTheFirstDictionary)
{
    InstallEmpty(kUser, "pt_BR");  // the start-up choice does not look in the user's folder
    // Stays in place for the whole table, since the loop below removes only pt_BR and en_US.
    InstallEmpty(kSystem, "de_DE");
    // The first case finds no file and still names the all-users en_US path. The de_AT cases show
    // that de_DE does not stand in for another country's German: the choice falls to en_US, and
    // with en_US in both folders the all-users one wins over the system one.
    const struct {
        const char* locale;
        std::vector<std::pair<int, const char*>> present;
        CString expected;
    } cases[] = {
        {"pt_BR.UTF-8", {}, DicPath(kAllUsers, "en_US")},
        {"pt_BR", {{kAllUsers, "pt_BR"}}, DicPath(kAllUsers, "pt_BR")},
        {"de_DE.UTF-8", {}, SystemDic("de_DE")},
        {"de_AT", {{kSystem, "en_US"}}, SystemDic("en_US")},
        {"de_AT", {{kSystem, "en_US"}, {kAllUsers, "en_US"}}, DicPath(kAllUsers, "en_US")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Takes away what the case before installed; removing a file that is not there is no
        // error.
        for (int kind : {kAllUsers, kSystem})
            for (const char* name : {"pt_BR", "en_US"})
                std::filesystem::remove(Folder(kind) + "/" + name + ".dic");
        for (const auto& [kind, name] : c.present)
            InstallEmpty(kind, name);
        platform::SetUserLocaleOverride(c.locale);
        CSpellChecker checker;
        SpellingStartupPlan plan = PrepareSpellingStartup(checker);
        EXPECT_EQ(Paths(plan), std::vector<CString>{c.expected});
        EXPECT_EQ(plan.wordListPath, CSpellChecker::GetDictionaryFolder(kDownloads) + u"/common.cdict");
        EXPECT_TRUE(std::filesystem::is_directory(Folder(kDownloads)));
    }
}

TEST_F(SpellingStartup, TheProfileChoosesWhenItSays)
{
    WriteProfileString(u"Spellcheck", u"Dict", u"/somewhere/xx_XX.dic");
    WriteProfileString(u"Spellcheck", u"Dict2", u"/elsewhere/yy.dic");
    CSpellChecker checker;
    // Neither file exists: the plan takes over the profile's paths in their order without looking
    // for them.
    EXPECT_EQ(Paths(PrepareSpellingStartup(checker)), (std::vector<CString>{u"/somewhere/xx_XX.dic", u"/elsewhere/yy.dic"}));
    EXPECT_EQ(checker.GetScriptTest(), 1);

    // Dict2 is still set from above, so "none" as the first dictionary switches off the second as
    // well.
    WriteProfileString(u"Spellcheck", u"Dict", u"none");
    EXPECT_TRUE(Paths(PrepareSpellingStartup(checker)).empty());
}

TEST_F(SpellingStartup, NoneLoadsNothingAndLogsNoError)
{
    WriteProfileString(u"Spellcheck", u"Dict", u"none");
    CSpellChecker checker;
    auto loader = StartSpelling(checker);
    // A loader is started even with no dictionary to load.
    ASSERT_NE(loader, nullptr);
    AwaitLoad(*loader);
    EXPECT_EQ(loader->GetResult(), S_OK);
    EXPECT_EQ(checker.GetLoadedCount(), 0);
    // Without a dictionary nothing can be judged wrong, so a made-up word passes as correct and
    // gets no suggestions.
    EXPECT_EQ(checker.IsCorrect(u"qwzx"), 1);
    CStringArray list;
    EXPECT_EQ(checker.Suggest(list, u"qwzx"), 0);
    EXPECT_FALSE(m_log.Contains(" * ")) << m_log.Text();
}

TEST_F(SpellingStartup, AMissingFirstDictionaryLeavesTheSecondCurrent)
{
    InstallFixture(kAllUsers, "ru_RU");
    WriteProfileString(u"Spellcheck", u"Dict", DicPath(kAllUsers, "gone"));
    WriteProfileString(u"Spellcheck", u"Dict2", DicPath(kAllUsers, "ru_RU"));
    CSpellChecker checker;
    auto loader = StartSpelling(checker);
    ASSERT_NE(loader, nullptr);
    AwaitLoad(*loader);
    // A dictionary that cannot be found is logged but does not make the run fail; the second one
    // is loaded and becomes current.
    EXPECT_EQ(loader->GetResult(), S_OK);
    ASSERT_TRUE(checker.IsDictionaryLoaded());
    EXPECT_EQ(checker.GetCurrentDictionary()->GetLocaleName(), CString(u"ru-RU"));
    EXPECT_TRUE(m_log.Contains("gone.dic"));
}

TEST_F(SpellingStartup, ALookUpWaitsForTheLoaderAndThenSeesItsDictionary)
{
    InstallFixture(kAllUsers, "ru_RU");
    // The word list is a pipe: the loader, holding the lock with its dictionary loaded, waits on it
    // until the test has written the words.
    const std::string wordList = Folder(kDownloads) + "/common.cdict";
    // Opening a pipe for reading waits for a writer and reading it waits for data, which holds the
    // loader at a known point without any sleeping.
    ASSERT_EQ(::mkfifo(wordList.c_str(), 0600), 0);
    CStringArray paths;
    paths.Add(DicPath(kAllUsers, "ru_RU"));
    CSpellChecker checker;
    CThreadLoadDictionaries loader(checker, paths, CString(wordList.c_str()));
    ASSERT_TRUE(loader.CreateSyncObjects());
    ASSERT_TRUE(loader.Start());
    int writer = ::open(wordList.c_str(), O_WRONLY);  // returns once the loader has opened the list
    ASSERT_GE(writer, 0);

    std::atomic<bool> done{false};
    // Starts at -1, which is neither answer of IsCorrect, so a look-up that never ran cannot pass
    // for one.
    int misspelled = -1, ownWord = -1;
    std::thread lookUp([&] {
        CSingleLock lock(&checker.GetLock(), TRUE);
        misspelled = checker.IsCorrect(u"прибет");
        ownWord = checker.IsCorrect(u"кворвейн");
        done = true;
    });
    // The loader cannot get past the pipe before the write below, so the look-up must still be
    // waiting for the lock.
    EXPECT_FALSE(done.load()) << "the loader holds the lock";
    const std::string words = "\xD0\xBA\xD0\xB2\xD0\xBE\xD1\x80\xD0\xB2\xD0\xB5\xD0\xB9\xD0\xBD\n";  // UTF-8
    // The close that follows gives the reader its end of file; without it the loader would go on
    // waiting and the join below would not return.
    ASSERT_EQ(::write(writer, words.data(), words.size()), ssize_t(words.size()));
    ::close(writer);
    // The two results are plain ints, so they may be read only after the join.
    lookUp.join();
    AwaitLoad(loader);
    EXPECT_EQ(loader.GetResult(), S_OK);
    // The misspelling is judged by the dictionary, while the made-up word passes only because it
    // came through the pipe.
    EXPECT_EQ(misspelled, 0);
    EXPECT_EQ(ownWord, 1);
}

TEST_F(SpellingStartup, ALoaderAfterTheEndDoesNothing)
{
    InstallFixture(kAllUsers, "ru_RU");
    // The length is passed because the text holds a zero byte, and the literal is split so that
    // the "a" is not read as part of the hex escape.
    testsupport::WriteFileBytes(Folder(kDownloads) + "/common.cdict", std::string("\xFF\xFE" "a\0", 4));
    CStringArray paths;
    paths.Add(DicPath(kAllUsers, "ru_RU"));
    CSpellChecker checker;
    ExitSpelling(checker);
    EXPECT_FALSE(checker.IsAlive());
    CThreadLoadDictionaries loader(checker, paths, CString((Folder(kDownloads) + "/common.cdict").c_str()));
    ASSERT_TRUE(loader.CreateSyncObjects());
    ASSERT_TRUE(loader.Start());
    AwaitLoad(loader);
    // 1 instead of S_OK tells that the job was not done: the checker had already ended, so neither
    // the dictionary nor the word list was taken, though both files are there.
    EXPECT_EQ(loader.GetResult(), 1);
    EXPECT_EQ(checker.GetLoadedCount(), 0);
    EXPECT_TRUE(checker.GetUserWords().IsEmpty());
}

TEST_F(SpellingStartup, TheEndSavesTheWordList)
{
    CSpellChecker checker;
    auto loader = StartSpelling(checker);
    ASSERT_NE(loader, nullptr);
    AwaitLoad(*loader);
    {
        CSingleLock lock(&checker.GetLock(), TRUE);
        // The second argument 0 makes a word for the file and 1 one for the session, so only Zebra
        // is expected on disk. The block releases the lock before ExitSpelling.
        EXPECT_EQ(checker.AddWord(u"Zebra", 0), 1);
        EXPECT_EQ(checker.AddWord(u"ignored", 1), 1);
    }
    ExitSpelling(checker);
    EXPECT_FALSE(checker.IsAlive());
    // 16 bytes: two for the mark and two for each of the seven units of Zebra, CR and LF. The
    // explicit length keeps the zero bytes.
    EXPECT_EQ(testsupport::ReadFileBytes(Folder(kDownloads) + "/common.cdict"),
              std::string("\xFF\xFEZ\0e\0b\0r\0a\0\r\0\n\0", 16));
}

} // namespace

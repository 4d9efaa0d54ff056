/*
 * Runs the custom word list against real files: a test puts common.cdict into a folder of its own
 * or leaves it out, loads it, adds words and compares what Save leaves on disk byte for byte. A
 * written list is expected as UTF-16 with its mark and CRLF line ends, whatever encoding was read.
 * Words come in two kinds, saved and session-only, and only the first kind makes the list
 * modified. The later tests cover input that cannot be read in full and a save that fails, where
 * nothing the user had may be lost.
 */
#include "spelling/CSpellingDictionaryCustom.h"

#include "core/log/ResultCodeBasics.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unordered_map>

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

std::string Utf16Le(const std::u16string& text)
{
    std::string bytes;
    // The low byte goes first, so u"a" gives 61 00. The braces build a string of exactly two
    // characters, which keeps the zero byte; parentheses would mean a count and a fill character.
    for (char16_t unit : text)
        bytes += std::string{char(unit & 0xFF), char(unit >> 8)};
    return bytes;
}

const std::string kBom = "\xFF\xFE";

// The false marks the word as one for the file, where true would keep it for the session only.
// Returns what Add returns: 1 for a change, 0 for a word already there.
int AddSaved(CSpellingDictionaryCustom& list, const char16_t* word)
{
    return list.Add(CSpellingDictionaryCustom::KeyOf(word), word, false);
}

// The log has its own temporary folder, so app.log never turns up beside the word list when a test
// counts the files in m_dir.
class WordList : public ::testing::Test {
protected:
    CString Path() const { return m_dir.WFile("common.cdict"); }
    std::string Bytes() const { return ReadFileBytes(m_dir.File("common.cdict")); }

    testsupport::CapturedAppLog m_log;
    TempDir m_dir;
};

TEST_F(WordList, KeyIsThePlainCrc32OfTheUtf16Units)
{
    // A fixed number, because the other tests take their keys from KeyOf itself and would hardly
    // notice a change in how it is computed.
    EXPECT_EQ(CSpellingDictionaryCustom::KeyOf(u"abc"), 0x1C57DB13u);
}

TEST_F(WordList, SavedWordsAreSortedWithoutRegardToCase)
{
    CSpellingDictionaryCustom list;
    // Load returns 1 even though there is no file yet: a missing list counts as an empty one.
    ASSERT_EQ(list.Load(Path()), 1);
    for (const char16_t* word : {u"Zebra", u"apple", u"Mango"})
        EXPECT_EQ(AddSaved(list, word), 1);
    EXPECT_EQ(list.Save(), S_OK);
    // Plain code unit order would put Mango and Zebra before apple, since capitals have the lower
    // values.
    EXPECT_EQ(Bytes(), kBom + Utf16Le(u"apple\r\nMango\r\nZebra\r\n"));
    EXPECT_FALSE(list.IsModified());
    // Nothing new: nothing written.
    std::filesystem::remove(m_dir.File("common.cdict"));
    EXPECT_EQ(list.Save(), QRVN_S_NOTHING_DONE);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("common.cdict")));
}

TEST_F(WordList, LinesWithBlanksAndEmptyLinesAreSkipped)
{
    // Mixes CRLF and LF and leaves the last line without an end, so "three" also shows that the
    // end of the file closes a word.
    WriteFileBytes(m_dir.File("common.cdict"), kBom + Utf16Le(u"one\r\ntwo words\r\n\r\ntab\there\nthree"));
    CSpellingDictionaryCustom list;
    ASSERT_EQ(list.Load(Path()), 1);
    EXPECT_TRUE(list.Contains(u"one"));
    EXPECT_TRUE(list.Contains(u"three"));
    EXPECT_FALSE(list.Contains(u"two words"));
    EXPECT_FALSE(list.Contains(u"two"));
    EXPECT_FALSE(list.Contains(u"tab\there"));
    // Skipping lines does not count as a change.
    EXPECT_FALSE(list.IsModified());
    EXPECT_EQ(list.GetSavedWords(), (std::vector<CString>{u"one", u"three"}));
    EXPECT_EQ(list.Load(Path()), 0) << "a list with entries is read once";
}

TEST_F(WordList, OnlySessionWordsWriteNoFile)
{
    CSpellingDictionaryCustom list;
    list.Load(Path());
    // The word is new, hence the 1, but a session word leaves the list unmodified, so Save has no
    // reason to create the file.
    EXPECT_EQ(list.Add(CSpellingDictionaryCustom::KeyOf(u"ignored"), u"ignored", true), 1);
    EXPECT_TRUE(list.Contains(u"ignored"));
    EXPECT_FALSE(list.IsModified());
    EXPECT_EQ(list.Save(), QRVN_S_NOTHING_DONE);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("common.cdict")));
}

TEST_F(WordList, AWordIgnoredFirstIsSavedWhenAddedLater)
{
    CSpellingDictionaryCustom list;
    list.Load(Path());
    const DWORD key = CSpellingDictionaryCustom::KeyOf(u"Quorvane");
    EXPECT_EQ(list.Add(key, u"Quorvane", true), 1);
    // Turning a session word into a saved one is a change and returns 1. The next two calls return
    // 0: the word is already saved, and a later session-only Add does not take it back out of the
    // file.
    EXPECT_EQ(list.Add(key, u"Quorvane", false), 1);
    EXPECT_EQ(list.Add(key, u"Quorvane", false), 0);
    EXPECT_EQ(list.Add(key, u"Quorvane", true), 0);
    EXPECT_EQ(list.Save(), S_OK);
    EXPECT_EQ(Bytes(), kBom + Utf16Le(u"Quorvane\r\n"));
}

TEST_F(WordList, WordsSharingAKeyAreBothKept)
{
    // Two words of one CRC-32, found among pseudo-random words of seven to nine letters (their
    // differences span more than 32 bits, so collisions exist; some 300,000 words bring one).
    std::unordered_map<DWORD, std::u16string> seen;
    std::u16string first, second;
    // The fixed seed gives the same words in every run, so the pair found is the same too.
    uint32_t state = 12345;
    for (int i = 0; i < 1000000 && first.empty(); ++i) {
        std::u16string word;
        for (int length = 7 + i % 3; length > 0; --length) {
            // The state wraps at 32 bits. The letter comes from the top byte because the low bits
            // of such a generator repeat after short periods.
            state = state * 1664525u + 1013904223u;
            word += char16_t(u'a' + (state >> 24) % 26);
        }
        auto [it, inserted] = seen.emplace(CSpellingDictionaryCustom::KeyOf(word), word);
        // A failed insertion may also mean that the same word came up twice, which is no
        // collision; hence the comparison of the words themselves.
        if (!inserted && it->second != word) {
            first = it->second;
            second = word;
        }
    }
    ASSERT_FALSE(first.empty());
    CSpellingDictionaryCustom list;
    list.Load(Path());
    EXPECT_EQ(AddSaved(list, first.c_str()), 1);
    EXPECT_TRUE(list.Contains(first));
    EXPECT_FALSE(list.Contains(second)) << "membership compares the word, not only its key";
    EXPECT_EQ(AddSaved(list, second.c_str()), 1);
    EXPECT_TRUE(list.Contains(second));
    EXPECT_EQ(list.GetSavedWords().size(), 2u);
}

TEST_F(WordList, Utf8ListsAreReadAndSurviveASave)
{
    // One round without a mark and one with the UTF-8 mark. Each needs a new list, because a list
    // with entries does not load again.
    for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")}) {
        // The literal is split before the "e" because a hex escape takes in every hex digit that
        // follows it.
        WriteFileBytes(m_dir.File("common.cdict"), mark + "Stra\xC3\x9F" "e\r\nK\xC3\xB6ln\n");
        CSpellingDictionaryCustom list;
        ASSERT_EQ(list.Load(Path()), 1);
        EXPECT_TRUE(list.Contains(u"Straße"));
        EXPECT_TRUE(list.Contains(u"Köln"));
        EXPECT_EQ(AddSaved(list, u"apple"), 1);
        EXPECT_EQ(list.Save(), S_OK);
        EXPECT_EQ(Bytes(), kBom + Utf16Le(u"apple\r\nKöln\r\nStraße\r\n"));
        // The list was read in full, so replacing it loses nothing and no .bak is made.
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("common.cdict.bak")));
    }
}

TEST_F(WordList, AListThatCannotBeReadIsKeptBeforeTheFirstSave)
{
    // E9 would open a three-byte UTF-8 sequence, but the CR after it cannot continue one.
    const std::string unreadable = "caf\xE9\r\nna\xEFve\r\n";  // neither UTF-16 nor UTF-8
    WriteFileBytes(m_dir.File("common.cdict"), unreadable);
    CSpellingDictionaryCustom list;
    ASSERT_EQ(list.Load(Path()), 1);
    EXPECT_EQ(AddSaved(list, u"new"), 1);
    EXPECT_EQ(list.Save(), S_OK);
    EXPECT_EQ(ReadFileBytes(m_dir.File("common.cdict.bak")), unreadable);
    EXPECT_EQ(Bytes(), kBom + Utf16Le(u"new\r\n"));
    // Only before the first save: the next one replaces our own file.
    EXPECT_EQ(AddSaved(list, u"newer"), 1);
    EXPECT_EQ(list.Save(), S_OK);
    // Had the second save made a backup too, this file would now hold the list with "new" instead
    // of the user's bytes.
    EXPECT_EQ(ReadFileBytes(m_dir.File("common.cdict.bak")), unreadable);
}

TEST_F(WordList, AListCutShortByAZeroIsKeptToo)
{
    // The two zero bytes form one zero unit, where reading stops: "second" is missing from the
    // saved list and survives only in the .bak. They are built by count, since a literal would end
    // at its first zero.
    const std::string cut = kBom + Utf16Le(u"first\r\n") + std::string(2, '\0') + Utf16Le(u"second\r\n");
    WriteFileBytes(m_dir.File("common.cdict"), cut);
    CSpellingDictionaryCustom list;
    ASSERT_EQ(list.Load(Path()), 1);
    EXPECT_TRUE(list.Contains(u"first"));
    EXPECT_EQ(AddSaved(list, u"new"), 1);
    EXPECT_EQ(list.Save(), S_OK);
    EXPECT_EQ(ReadFileBytes(m_dir.File("common.cdict.bak")), cut);
    EXPECT_EQ(Bytes(), kBom + Utf16Le(u"first\r\nnew\r\n"));
}

TEST_F(WordList, AFailedRenameKeepsTheWordsToSave)
{
    CSpellingDictionaryCustom list;
    ASSERT_EQ(list.Load(Path()), 1);
    // A folder with content where the file should go: the rename cannot replace it.
    std::filesystem::create_directory(m_dir.File("common.cdict"));
    WriteFileBytes(m_dir.File("common.cdict/keep"), "x");
    EXPECT_EQ(AddSaved(list, u"word"), 1);
    EXPECT_TRUE(FAILED(list.Save()));
    // The flag has to outlast the failure, or the next Save would find nothing to do and the word
    // would be lost.
    EXPECT_TRUE(list.IsModified());
    EXPECT_TRUE(m_log.Contains("Failed to move file"));
    // The iterator does not go into subfolders, so "keep" is not counted and a leftover temporary
    // file would be.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 0) << "the temporary file is removed";

    std::filesystem::remove_all(m_dir.File("common.cdict"));
    // The same list saves now without another Add, as the failed attempt left it modified.
    EXPECT_EQ(list.Save(), S_OK);
    EXPECT_EQ(Bytes(), kBom + Utf16Le(u"word\r\n"));
}

} // namespace

/*
 * Drives the spell checker from the folder scan to the verdict on a single word. The fixture's
 * helpers put dictionary files into the folders the checker reads; a test then scans them and
 * selects by index, or hands over a .dic path directly. The selected dictionary is remembered in
 * the profile under Spellcheck, and LoadSettings reads options from the same section, so a test
 * writes an option before calling it. Words are looked up in the current dictionary, or in the
 * loaded ones together when SCA is 1, and a word in a script that none of these covers counts as
 * correct.
 */
#include "spelling/CSpellChecker.h"

#include "spelling/IDictionaryMenu.h"
#include "spelling/SpellingFixture.h"
#include "core/paths/Profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

struct MenuItem {
    int position;
    UINT id;
    CString text;
    bool checked;
};

// Takes the place of a real menu and keeps the items in the order of the calls, so that a test can
// compare them afterwards.
class RecordingMenu : public IDictionaryMenu {
public:
    void InsertItem(int position, UINT commandId, const CString& text, bool checked) override
    {
        items.push_back({position, commandId, text, checked});
    }
    std::vector<MenuItem> items;
};

using SpellChecker = SpellingFixture;

TEST_F(SpellChecker, TheScanListsEachLocaleOnceSortedByDisplayName)
{
    InstallEmpty(kAllUsers, "en_US");
    InstallEmpty(kUser, "en_US");       // hidden by the all-users one
    InstallEmpty(kUser, "de_DE");
    InstallEmpty(kSystem, "fr_FR");
    InstallFixture(kUser, "fr_FR", "it_IT");  // a .dic without its .aff
    InstallEmpty(kSystem, "de_de");     // the same locale as the user's de_DE: the system folder wins
    // Links to files that do not exist, and below them a directory with a .dic name: these turn up
    // in a directory listing but are no dictionaries.
    std::filesystem::create_symlink(m_system.File("missing.dic"), m_system.File("nl_NL.dic"));
    std::filesystem::create_symlink(m_system.File("missing.aff"), m_system.File("nl_NL.aff"));
    std::filesystem::create_directory(m_system.File("dir.dic"));

    CSpellChecker checker;
    EXPECT_EQ(checker.FindDictionaries(), 1);
    const auto& installed = checker.GetInstalledDictionaries();
    ASSERT_EQ(installed.GetSize(), 3);
    // English comes from the all-users folder and German from the system folder, ahead of the
    // user's copies. The locale name is normalized but the file name keeps its own spelling, so
    // de_de.dic goes with de-DE.
    const struct { int kind; const char16_t* locale; const char16_t* file; const char16_t* display; } expected[] = {
        {kAllUsers, u"en-US", u"en_US.dic", u"English (United States)"},
        {kSystem, u"fr-FR", u"fr_FR.dic", u"French (France)"},
        {kSystem, u"de-DE", u"de_de.dic", u"German (Germany)"},
    };
    // Ordinal order of the display names: "English" < "French" < "German".
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(installed[i].folderKind, expected[i].kind) << i;
        EXPECT_EQ(installed[i].flag, 1);
        EXPECT_EQ(installed[i].localeName, CString(expected[i].locale)) << i;
        EXPECT_EQ(installed[i].fileName, CString(expected[i].file)) << i;
        EXPECT_EQ(installed[i].displayName, CString(expected[i].display)) << i;
    }
}

TEST_F(SpellChecker, DownloadsOfAConfiguredDataFolderAreListed)
{
    testsupport::TempDir data;
    // The downloads folder follows this setting, so it must be written before the fixture is
    // copied there.
    WriteProfileString(u"Database", u"DDF", CString(data.Path().c_str()));
    InstallFixture(kDownloads, "ru_RU");
    EXPECT_EQ(Folder(kDownloads), data.Path() + "/Dictionaries");
    CSpellChecker checker;
    checker.FindDictionaries();
    ASSERT_EQ(checker.GetInstalledDictionaries().GetSize(), 1);
    EXPECT_EQ(checker.GetInstalledDictionaries()[0].folderKind, kDownloads);
    EXPECT_EQ(checker.SelectDictionary(0), 1);
    EXPECT_EQ(GetProfileString(u"Spellcheck", u"Dict"), DicPath(kDownloads, "ru_RU"));
}

TEST_F(SpellChecker, DisplayNamesSortOrdinally)
{
    // Code unit by code unit, upper case before lower case: "Tatar" < "aa-XX" (no country XX, so
    // the name stays).
    InstallEmpty(kAllUsers, "aa_xx");
    InstallEmpty(kAllUsers, "tt");
    CSpellChecker checker;
    checker.FindDictionaries();
    ASSERT_EQ(checker.GetInstalledDictionaries().GetSize(), 2);
    // A sort that ignored case would put aa-XX first.
    EXPECT_EQ(checker.GetInstalledDictionaries()[0].displayName, CString(u"Tatar"));
    EXPECT_EQ(checker.GetInstalledDictionaries()[1].displayName, CString(u"aa-XX"));
}

TEST_F(SpellChecker, TheMenuHasAnItemADictionaryUpToSeventy)
{
    // Together with ru_RU this makes 76 dictionaries, six more than the menu takes.
    for (int i = 0; i < 75; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "x%02d", i);
        InstallEmpty(kAllUsers, name);
    }
    InstallFixture(kAllUsers, "ru_RU");
    CSpellChecker checker;
    checker.FindDictionaries();
    ASSERT_EQ(checker.GetInstalledDictionaries().GetSize(), 76);
    // The 1 makes the dictionary current, which gives its menu item the check mark.
    ASSERT_EQ(checker.AddDictionary(DicPath(kAllUsers, "ru_RU"), 1), 1);
    RecordingMenu menu;
    // The ids run from 33901 to 33970, the base plus the position.
    EXPECT_EQ(checker.FillDictionaryMenu(menu, 33901), 70);
    ASSERT_EQ(menu.items.size(), 70u);
    for (int i = 0; i < 70; ++i) {
        EXPECT_EQ(menu.items[size_t(i)].position, i);
        EXPECT_EQ(menu.items[size_t(i)].id, 33901u + UINT(i));
        EXPECT_EQ(menu.items[size_t(i)].text, checker.GetInstalledDictionaries()[i].displayName);
        EXPECT_EQ(menu.items[size_t(i)].checked, checker.GetInstalledDictionaries()[i].localeName == u"ru-RU");
    }
    EXPECT_EQ(std::count_if(menu.items.begin(), menu.items.end(), [](const MenuItem& m) { return m.checked; }), 1);
}

TEST_F(SpellChecker, SelectingADictionary)
{
    InstallFixture(kUser, "ru_RU");
    InstallFixture(kAllUsers, "th_TH");  // listed, but its encoding is not one the checker knows
    CSpellChecker checker;
    checker.FindDictionaries();
    ASSERT_EQ(checker.GetInstalledDictionaries().GetSize(), 2);
    // There are two entries, so 1 - russian is the Thai one whichever way they sort.
    const int russian = checker.GetInstalledDictionaries()[0].localeName == u"ru-RU" ? 0 : 1;

    EXPECT_EQ(checker.SelectDictionary(russian), 1);
    EXPECT_EQ(GetProfileString(u"Spellcheck", u"Dict"), DicPath(kUser, "ru_RU"));
    EXPECT_EQ(checker.GetCurrentDictionary()->GetLocaleName(), CString(u"ru-RU"));

    // A marker: a write by the calls below would replace it. Selecting the dictionary that is
    // already current returns 0 and saves nothing.
    WriteProfileString(u"Spellcheck", u"Dict", u"untouched");
    EXPECT_EQ(checker.SelectDictionary(russian), 0);
    EXPECT_EQ(GetProfileString(u"Spellcheck", u"Dict"), CString(u"untouched"));

    // Failures return -1, whether the dictionary does not load or the index is out of range, and
    // they keep both the current dictionary and the saved choice.
    EXPECT_EQ(checker.SelectDictionary(1 - russian), -1) << "the Thai dictionary does not load";
    EXPECT_EQ(checker.SelectDictionary(2), -1);
    EXPECT_EQ(checker.SelectDictionary(-2), -1);
    EXPECT_EQ(checker.GetCurrentDictionary()->GetLocaleName(), CString(u"ru-RU"));
    EXPECT_EQ(GetProfileString(u"Spellcheck", u"Dict"), CString(u"untouched"));

    // The index -1 is a choice of its own, namely no dictionary. It is saved as none, the Russian
    // one stays loaded, and with nothing current even qwzx counts as correct.
    EXPECT_EQ(checker.SelectDictionary(-1), 1);
    EXPECT_EQ(checker.GetCurrentDictionary(), nullptr);
    EXPECT_EQ(checker.GetLoadedCount(), 1);
    EXPECT_EQ(GetProfileString(u"Spellcheck", u"Dict"), CString(u"none"));
    EXPECT_EQ(checker.IsCorrect(u"qwzx"), 1);

    // A loaded dictionary is made current again without a second load.
    EXPECT_EQ(checker.SelectDictionary(russian), 1);
    EXPECT_EQ(checker.GetLoadedCount(), 1);
}

TEST_F(SpellChecker, DictionariesThatCannotBeUsedAreNotLoaded)
{
    InstallFixture(kAllUsers, "th_TH");  // an encoding outside the table
    InstallFixture(kAllUsers, "fr_FR");  // no .aff
    CSpellChecker checker;
    EXPECT_EQ(checker.AddDictionary(DicPath(kAllUsers, "th_TH"), 1), 0);
    EXPECT_EQ(checker.AddDictionary(DicPath(kAllUsers, "fr_FR"), 1), 0);
    // The word none is what the profile holds when no dictionary is chosen, so it must not be
    // taken for a path.
    EXPECT_EQ(checker.AddDictionary(CString(u"none"), 1), 0);
    EXPECT_EQ(checker.GetLoadedCount(), 0);
    EXPECT_FALSE(checker.IsDictionaryLoaded());
    CStringArray list;
    // This entry shows that Suggest leaves the list alone when no dictionary is loaded.
    list.Add(u"kept");
    EXPECT_EQ(checker.IsCorrect(u"anything"), 1);
    EXPECT_EQ(checker.Suggest(list, u"anything"), 0);
    EXPECT_EQ(list.GetSize(), 1);
}

TEST_F(SpellChecker, AKoi8DictionaryChecksAndSuggestsCyrillicWords)
{
    InstallFixture(kAllUsers, "ru_RU");
    CSpellChecker checker;
    ASSERT_EQ(checker.AddDictionary(DicPath(kAllUsers, "ru_RU"), 1), 1);
    const CSpellingDictionary* russian = checker.GetCurrentDictionary();
    // Code page 20866 is KOI8-R, so the UTF-16 words have to be converted for the lookup.
    EXPECT_EQ(russian->GetCodePage(), 20866);
    EXPECT_EQ(russian->GetScriptTag(), CString(u"Cyrl;"));
    EXPECT_EQ(russian->GetDisplayName(), CString(u"Russian (Russia)"));
    EXPECT_EQ(checker.IsCorrect(u"привет"), 1);
    EXPECT_EQ(checker.IsCorrect(u"прибет"), 0);
    // An empty word is not correct, whereas a word in another script, further down, is.
    EXPECT_EQ(checker.IsCorrect(u""), 0);
    CStringArray list;
    EXPECT_GE(checker.Suggest(list, u"прибет"), 1);
    ASSERT_GE(list.GetSize(), 1);
    EXPECT_EQ(list[0], CString(u"привет"));
    // Latin words are another script's: not judged, not suggested for.
    EXPECT_EQ(checker.IsCorrect(u"hello"), 1);
    EXPECT_EQ(checker.Suggest(list, u"hello"), 0);
}

TEST_F(SpellChecker, PathsReachHunspellInUtf8)
{
    const std::string folder = m_system.File("Wörterbücher");
    std::filesystem::create_directory(folder);
    // The checker is given the .dic path alone and needs the .aff of the same name beside it, so
    // both are copied.
    for (const char* extension : {".dic", ".aff"})
        std::filesystem::copy_file(FixturePath(std::string("ru_RU") + extension), folder + "/ru_RU" + extension);
    CSpellChecker checker;
    ASSERT_EQ(checker.AddDictionary(CString((folder + "/ru_RU.dic").c_str()), 1), 1);
    EXPECT_EQ(checker.IsCorrect(u"собака"), 1);
}

TEST_F(SpellChecker, EnglishAndGermanFromDebian)
{
    LinkDebian("en_US");
    LinkDebian("de_DE");
    CSpellChecker checker;
    checker.LoadSettings();
    ASSERT_EQ(checker.AddDictionary(CString(m_system.File("en_US.dic").c_str()), 1), 1);
    EXPECT_EQ(checker.IsCorrect(u"colour"), 0);
    EXPECT_EQ(checker.IsCorrect(u"color"), 1);
    CStringArray list;
    EXPECT_GT(checker.Suggest(list, u"colour"), 0);
    // Searched for anywhere in the list, as the rank of a suggestion depends on the installed
    // dictionary.
    EXPECT_NE(std::find(list.Std().begin(), list.Std().end(), CString(u"color")), list.Std().end());

    // With German now current, a word wholly in another script passes without a lookup, but two
    // scripts in one word, or none as in 1234, make it wrong.
    ASSERT_EQ(checker.AddDictionary(CString(m_system.File("de_DE.dic").c_str()), 1), 1);
    EXPECT_EQ(checker.GetCurrentDictionary()->GetScriptTag(), CString(u"Latn;"));
    EXPECT_EQ(checker.IsCorrect(u"Straße"), 1);
    EXPECT_EQ(checker.IsCorrect(u"Strasze"), 0);
    EXPECT_EQ(checker.IsCorrect(u"привет"), 1) << "another script is not looked up";
    EXPECT_EQ(checker.IsCorrect(u"qwzxпривет"), 0) << "two scripts";
    EXPECT_EQ(checker.IsCorrect(u"1234"), 0) << "no script";
    EXPECT_EQ(checker.Suggest(list, u"привет"), 0);
}

TEST_F(SpellChecker, AllDictionariesModeUnitesThem)
{
    LinkDebian("en_US");
    LinkDebian("de_DE");
    InstallFixture(kAllUsers, "ru_RU");
    WriteProfileInt(u"Spellcheck", u"SCA", 1);
    CSpellChecker checker;
    checker.LoadSettings();
    ASSERT_EQ(checker.AddDictionary(CString(m_system.File("en_US.dic").c_str()), 1), 1);
    // With 0 the dictionary is loaded and takes part in checking, but en-US stays current.
    ASSERT_EQ(checker.AddDictionary(CString(m_system.File("de_DE.dic").c_str()), 0), 1);
    ASSERT_EQ(checker.AddDictionary(DicPath(kAllUsers, "ru_RU"), 0), 1);
    EXPECT_EQ(checker.GetCurrentDictionary()->GetLocaleName(), CString(u"en-US"));
    EXPECT_EQ(checker.IsCorrect(u"color"), 1);
    EXPECT_EQ(checker.IsCorrect(u"Straße"), 1);
    EXPECT_EQ(checker.IsCorrect(u"привет"), 1);
    EXPECT_EQ(checker.IsCorrect(u"прибет"), 0) << "a Cyrillic dictionary is there to judge it";
    EXPECT_EQ(checker.IsCorrect(u"καλημέρα"), 1) << "no Greek dictionary: not checked";
    EXPECT_EQ(checker.IsCorrect(u"Hallo"), 1);

    CStringArray english, german, both;
    // Separate copies give the suggestions of the two dictionaries on their own, from which the
    // expected union is built. The Russian one adds nothing, since Hause is a Latin word.
    CSpellingDictionary en, de;
    ASSERT_EQ(en.Load(m_system.File("en_US.aff").c_str(), m_system.File("en_US.dic").c_str()), 1);
    ASSERT_EQ(de.Load(m_system.File("de_DE.aff").c_str(), m_system.File("de_DE.dic").c_str()), 1);
    en.Suggest(english, u"Hause");
    de.Suggest(german, u"Hause");
    int count = checker.Suggest(both, u"Hause");
    EXPECT_EQ(count, both.GetSize());
    std::vector<CString> expected(english.Std());
    expected.insert(expected.end(), german.Std().begin(), german.Std().end());
    // Case is ignored first, and words that differ in case alone, such as Hause and hause, are
    // then put in ordinal order. Without that second step identical words from the two lists might
    // not end up side by side, and unique removes neighbours only.
    std::sort(expected.begin(), expected.end(), [](const CString& a, const CString& b) {
        int order = a.CompareNoCase(b);
        return order != 0 ? order < 0 : a < b;
    });
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(both.Std(), expected);
}

TEST_F(SpellChecker, TheUserWordsCountAsCorrectAndAreNeverSuggested)
{
    LinkDebian("en_US");
    WriteProfileInt(u"Spellcheck", u"SCT", 1);
    CSpellChecker checker;
    checker.LoadSettings();
    ASSERT_EQ(checker.AddDictionary(CString(m_system.File("en_US.dic").c_str()), 1), 1);
    // AddWord returns 1 when it stores something new and 0 for a word already saved. The second
    // argument 0 means that the word is saved.
    EXPECT_EQ(checker.AddWord(u"quorvane", 0), 1);
    EXPECT_EQ(checker.IsCorrect(u"quorvane"), 1);
    EXPECT_EQ(checker.IsCorrect(u"Quorvane"), 1) << "the title-case form came along";
    EXPECT_EQ(checker.AddWord(u"Velmoor", 0), 1);
    EXPECT_EQ(checker.IsCorrect(u"velmoor"), 0) << "only an all-lower-case word brings another form";
    EXPECT_EQ(checker.AddWord(u"quorvane", 0), 0);
    // The saved words are sorted without regard to case, with the capital first on a tie.
    EXPECT_EQ(checker.GetUserWords().GetSavedWords(), (std::vector<CString>{u"Quorvane", u"quorvane", u"Velmoor"}));

    // With 1 the word is ignored but not saved: it counts as correct, and adding it with 0
    // afterwards is still new.
    EXPECT_EQ(checker.AddWord(u"zyxt", 1), 1);
    EXPECT_EQ(checker.IsCorrect(u"zyxt"), 1);
    EXPECT_EQ(checker.AddWord(u"zyxt", 0), 1) << "Add to Dictionary after Ignore All saves the word";
    // Quorvane, quorvane and Velmoor, plus zyxt and its title-case form, make five.
    EXPECT_EQ(checker.GetUserWords().GetSavedWords().size(), 5u);
}

} // namespace

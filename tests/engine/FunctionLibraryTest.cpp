// The function library as the engine calls it: through SQL on a real database (the library file the
// engine loads from the private root), and a few of its functions directly for what SQL cannot show.
#include "engine/EngineTestSupport.h"
#include "engine/udf/functions/LoadFileFunction.h"
#include "platform/registry/Registry.h"
#include "engine/udf/functions/RegistryFunctions.h"
#include "engine/udf/functions/TextFunctions.h"
#include "core/crypto/Crc32.h"
#include "core/text/StringConversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

using enginetest::FunctionLibraryDatabase;
using enginetest::QueryBlobSegments;
using dbtest::QueryDouble;
using dbtest::QueryInt;
using dbtest::QueryText;

namespace {

std::string Select(const std::string& expression)
{
    return "SELECT " + expression + " FROM RDB$DATABASE";
}

void SetRegistryText(HKEY root, const char16_t* key, const char16_t* name, const std::u16string& text)
{
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             DWORD((text.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(handle);
}

void SetRegistryNumber(HKEY root, const char16_t* key, const char16_t* name, DWORD value)
{
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(handle);
}

// A file of the given size whose bytes tell their position.
std::string PatternBytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

std::string MakeFolder(const std::string& path)
{
    std::filesystem::create_directories(path);
    return path;
}

} // namespace

TEST(FunctionLibrary, NumberAndTextFunctionsAnswerThroughSql)
{
    FunctionLibraryDatabase database;
    CDbDataBase& db = database.Db();
    const struct {
        const char* expression;
        const char* text;
    } texts[] = {
        {"FINT2HEX(-1, '')", "FFFFFFFF"},
        {"FINT2HEX(255, '')", "000000FF"},
        {"FINT2HEX(-2147483648, '')", "80000000"},
        {"FHEXS2INTS('ff', 250, '')", "255"},
        {"FHEXS2INTS('  0x1A', 250, '')", "26"},
        {"FHEXS2INTS('FFFFFFFFFFFFFFFE', 250, '')", "18446744073709551614"},
        {"FHEXS2INTS('FFFFFFFFFFFFFFFF', 250, '')", ""},      // the value that stands for "none"
        {"FHEXS2INTS('1FFFFFFFFFFFFFFFF', 250, '')", ""},     // beyond 64 bits
        {"FHEXS2INTS('xyz', 250, '')", ""},
        {"FHEXS2INTS('ff', 4, '')", "255"},
        {"FHEXS2INTS('ff', 3, '')", ""},                      // digits and terminator do not fit
        {"FHEXS2INTS('ff', -5, '')", ""},
        {"FHEXS2INTS('ff', 100000, '')", "255"},              // the size is capped at the real buffer
    };
    for (const auto& c : texts)
        EXPECT_EQ(QueryText(db, Select(c.expression)), c.text) << c.expression;

    const struct {
        const char* expression;
        long long value;
    } numbers[] = {
        {"FGETLIBVERSION()", 0x03050000},
        {"FCRC32('a', 1)", int32_t(0x3D3F4819u)},          // CRC-32 of the bytes 61 00
        {"FCRC32('a', 0)", int32_t(0x7CE65AE6u)},          // register from 0, not inverted
        {"FCRC32('123456789', 7)", int32_t(0xA290E877u)},
        {"FCRC32('été 😀', 1)", int32_t(0x2AC85AAFu)},      // UTF-8 in, UTF-16 (a surrogate pair) counted
        {"FCRC32('', 1)", 0},
        {"FCRC32('', 0)", 0},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(QueryInt(db, Select(c.expression)), c.value) << c.expression;

    EXPECT_DOUBLE_EQ(QueryDouble(db, Select("FM2D(90)")), 0.0625);
    EXPECT_DOUBLE_EQ(QueryDouble(db, Select("FM2D(-1440)")), -1.0);
}

TEST(FunctionLibrary, HexConversionNeverWritesBeyondTheRealBuffer)
{
    // The engine's buffer of CSTRING(250), inside a guarded area.
    std::string area(udf::kHexTextBuffer + 64, '#');
    char* result = area.data();
    const int hugeSize = 1 << 20;
    EXPECT_STREQ(udf::HexToDecimalText("FFFFFFFFFFFFFFFE", &hugeSize, result), "18446744073709551614");
    EXPECT_EQ(area.substr(21), std::string(area.size() - 21, '#')) << "nothing after the terminator";
    const std::string longText(400, 'f'); // longer than the argument's buffer: read only within it
    EXPECT_STREQ(udf::HexToDecimalText(longText.c_str(), &hugeSize, result), "");
}

TEST(FunctionLibrary, LoadFileWritesSegmentsOf32769Bytes)
{
    testsupport::TempHome home;
    const std::string folder = MakeFolder(std::string(std::getenv("QRVN_MACHINE_DATA_DIR")) + "/Velmoor Software/Quorvane");
    const std::string content = PatternBytes(70000);
    testsupport::WriteFileBytes(folder + "/big.bin", content);
    testsupport::WriteFileBytes(folder + "/small.bin", "abc");
    testsupport::WriteFileBytes(folder + "/empty.bin", "");
    FunctionLibraryDatabase database;

    std::string bytes;
    EXPECT_EQ(QueryBlobSegments(database.Db(), Select("FLOADFILE('%ALLUSERSPROFILE%\\Velmoor Software\\Quorvane\\big.bin') AS BDATA"), &bytes),
              (std::vector<size_t>{32769, 32769, 4462}));
    EXPECT_TRUE(bytes == content);
    bytes.clear();
    EXPECT_EQ(QueryBlobSegments(database.Db(), Select("FLOADFILE('" + folder + "/small.bin') AS BDATA"), &bytes),
              (std::vector<size_t>{3}));
    EXPECT_EQ(bytes, "abc");
    EXPECT_TRUE(QueryBlobSegments(database.Db(), Select("FLOADFILE('" + folder + "/empty.bin') AS BDATA")).empty());
}

TEST(FunctionLibrary, LoadFileReadsOnlyTheProgramsMachineFolderAndNeverADatabase)
{
    testsupport::TempHome home;
    const std::string machine = MakeFolder(std::string(std::getenv("QRVN_MACHINE_DATA_DIR")) + "/Velmoor Software/Quorvane");
    const std::string user = MakeFolder(std::string(std::getenv("XDG_DATA_HOME")) + "/Velmoor Software/Quorvane");
    const std::string lookalike = MakeFolder(std::string(std::getenv("QRVN_MACHINE_DATA_DIR")) + "/Velmoor Software/QuorvaneX");
    MakeFolder(machine + "/sub");
    const std::string outside = home.Dir().File("outside.txt");
    testsupport::WriteFileBytes(machine + "/in.txt", "machine");
    testsupport::WriteFileBytes(user + "/in.txt", "user");
    testsupport::WriteFileBytes(lookalike + "/in.txt", "lookalike");
    testsupport::WriteFileBytes(outside, "secret");
    // What the engine writes at the start of a database (header page, on-disk structure 12) and of a backup.
    std::string databaseHead(1024, '\0');
    databaseHead[0] = 1;
    databaseHead[18] = 0x0C;
    databaseHead[19] = char(0x80);
    const std::string backupHead("\x00\x02\x04\x0a\x00\x00\x00", 7);
    testsupport::WriteFileBytes(machine + "/shared.data", databaseHead);
    testsupport::WriteFileBytes(machine + "/old.data", backupHead + "rows");
    for (const char* name : {"/qrvn.fdb", "/qrvn-01.FBK", "/Cal-(2024-03-07-0905).fde", "/x.gdb", "/x.delta"})
        testsupport::WriteFileBytes(machine + name, "plain text");
    std::filesystem::create_symlink(outside, machine + "/link.txt");
    std::filesystem::create_symlink(machine + "/in.txt", user + "/inside-link.txt");
    FunctionLibraryDatabase database;

    const struct {
        std::string path;
        const char* content;
    } cases[] = {
        {"%ALLUSERSPROFILE%/Velmoor Software/Quorvane/in.txt", "machine"},
        {"%allusersprofile%\\Velmoor Software\\Quorvane\\in.txt", "machine"},
        {"%XDG_DATA_HOME%\\Velmoor Software\\Quorvane\\in.txt", ""}, // the user's folder holds the database
        {user + "/in.txt", ""},
        {user + "/inside-link.txt", "machine"},          // a link that leads into the folder
        {machine + "/shared.data", ""},                  // a database under another name
        {machine + "/old.data", ""},                     // a backup under another name
        {machine + "/qrvn.fdb", ""},
        {machine + "/qrvn-01.FBK", ""},
        {machine + "/Cal-(2024-03-07-0905).fde", ""},
        {machine + "/x.gdb", ""},
        {machine + "/x.delta", ""},
        {outside, ""},
        {"/etc/hostname", ""},
        {machine + "/../../outside.txt", ""},
        {machine + "/sub/../in.txt", ""},                // ".." is refused even when it stays inside
        {machine + "/link.txt", ""},                     // a link that leads outside
        {lookalike + "/in.txt", ""},                     // a folder whose name only starts like ours
        {"in.txt", ""},
        {machine, ""},
        {machine + "/sub", ""},
        {machine + "/missing.txt", ""},
    };
    for (const auto& c : cases) {
        std::string bytes;
        QueryBlobSegments(database.Db(), Select("FLOADFILE('" + c.path + "') AS BDATA"), &bytes);
        EXPECT_EQ(bytes, c.content) << c.path;
    }
}

TEST(FunctionLibrary, RegistryFunctionsReadOnlyTheProgramsOwnKey)
{
    testsupport::TempHome home;
    const char16_t* install = u"SOFTWARE\\Velmoor Software\\Quorvane\\Install";
    SetRegistryText(HKEY_LOCAL_MACHINE, install, u"TemplatePath", u"/opt/qrvn/template.fdb");
    SetRegistryNumber(HKEY_LOCAL_MACHINE, install, u"Count", 42);
    SetRegistryText(HKEY_CURRENT_USER, u"Software\\Velmoor Software\\Quorvane\\Options", u"Name", u"\u00E9t\u00E9");
    SetRegistryText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Other", u"Secret", u"hidden");
    SetRegistryNumber(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\QuorvaneX", u"Count", 7);
    FunctionLibraryDatabase database;
    CDbDataBase& db = database.Db();

    const struct {
        const char* expression;
        const char* text;
    } texts[] = {
        {"FGETTEXT(2, 'SOFTWARE\\Velmoor Software\\Quorvane\\Install', 'TemplatePath', '')", "/opt/qrvn/template.fdb"},
        {"FGETTEXT(7, 'software\\velmoor software\\quorvane\\install', 'templatepath', '')", "/opt/qrvn/template.fdb"},
        {"FGETTEXT(1, 'Software\\Velmoor Software\\Quorvane\\Options', 'Name', '')", "\u00E9t\u00E9"},
        {"FGETTEXT(2, 'SOFTWARE\\Velmoor Software\\Quorvane\\Install', 'Missing', 'fallback')", "fallback"},
        {"FGETTEXT(1, 'SOFTWARE\\Velmoor Software\\Quorvane\\Install', 'TemplatePath', 'other root')", "other root"},
        {"FGETTEXT(2, 'SOFTWARE\\Other', 'Secret', 'no')", "no"},
        // A number read as text: its bytes as 16-bit units up to the first zero (42 is '*').
        {"FGETTEXT(2, 'SOFTWARE\\Velmoor Software\\Quorvane\\Install', 'Count', '')", "*"},
    };
    for (const auto& c : texts)
        EXPECT_EQ(QueryText(db, Select(c.expression)), c.text) << c.expression;

    const struct {
        const char* expression;
        long long value;
    } numbers[] = {
        {"FGETLONG(2, 'SOFTWARE\\Velmoor Software\\Quorvane\\Install', 'Count', 5)", 42},
        {"FGETLONG(7, 'SOFTWARE\\Velmoor Software\\Quorvane\\Install', 'Count', 5)", 42}, // any other root: local machine
        {"FGETLONG(2, 'SOFTWARE\\Velmoor Software\\Quorvane\\Install', 'Missing', 5)", 5},
        {"FGETLONG(2, 'SOFTWARE\\Velmoor Software\\QuorvaneX', 'Count', 5)", 5},
        {"FGETLONG(2, 'SOFTWARE\\Velmoor Software\\Quorvane\\Install', 'TemplatePath', 5)", 5}, // too long for 4 bytes
    };
    for (const auto& c : numbers)
        EXPECT_EQ(QueryInt(db, Select(c.expression)), c.value) << c.expression;
}

TEST(FunctionLibrary, RegistryTextIsCutAtItsDeclaredCharactersNotBytes)
{
    testsupport::TempHome home;
    const char16_t* key = u"SOFTWARE\\Velmoor Software\\Quorvane";
    const std::u16string grinning = u"\U0001F600"; // 4 bytes of UTF-8, a surrogate pair in the registry
    std::u16string emoji;
    for (int i = 0; i < 1100; ++i)
        emoji += grinning;
    const struct {
        const char16_t* name;
        std::u16string value;
        size_t bytes;
    } cases[] = {
        {u"Accents", std::u16string(700, u'\u00E9'), 1400},   // whole: 700 characters fit
        {u"Long", std::u16string(1500, u'\u00E9'), 2046},     // 1023 characters
        {u"Emoji", emoji, 4092},                              // 1023 characters of 4 bytes
        {u"Ascii", std::u16string(1500, u'x'), 1023},
    };
    for (const auto& c : cases)
        SetRegistryText(HKEY_LOCAL_MACHINE, key, c.name, c.value);
    const int root = 2;
    const char* keyText = "SOFTWARE\\Velmoor Software\\Quorvane";
    // The default's buffer is the engine's and sized by the database's character set: never written.
    std::string defaultBuffer(64, '#');
    defaultBuffer[0] = 0;
    for (const auto& c : cases) {
        const std::string name(CStringA(CString(c.name)).GetString());
        const std::string text(udf::ReadRegistryText(&root, keyText, name.c_str(), defaultBuffer.data()));
        EXPECT_EQ(text.size(), c.bytes) << name;
        EXPECT_EQ(CString(Utf8ToWide(text.c_str())).GetLength(), int(std::min<size_t>(c.value.size(), name == "Emoji" ? 2046 : 1023)))
            << name;
        EXPECT_EQ(defaultBuffer.substr(1), std::string(63, '#')) << name;
    }

    FunctionLibraryDatabase database;
    for (const auto& c : cases) {
        const std::string name(CStringA(CString(c.name)).GetString());
        EXPECT_EQ(QueryText(database.Db(), Select("FGETTEXT(2, 'SOFTWARE\\Velmoor Software\\Quorvane', '" + name + "', '')")).size(),
                  c.bytes)
            << name;
    }
}

TEST(FunctionLibrary, TextsOfManyBytesReachTheFunctionsWhole)
{
    testsupport::TempHome home;
    const std::string machine = MakeFolder(std::string(std::getenv("QRVN_MACHINE_DATA_DIR")) + "/Velmoor Software/Quorvane");
    // A path of 80 four-byte characters (a folder of 50, a file of 30): 320 bytes of them, beyond the
    // declared 260 if it counted bytes, while the path is 126 characters long.
    const auto repeat = [](const char* unit, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += unit;
        return text;
    };
    const std::string emojiName = repeat("\xF0\x9F\x98\x80", 50) + "/" + repeat("\xF0\x9F\x98\x80", 30);
    MakeFolder(machine + "/" + repeat("\xF0\x9F\x98\x80", 50));
    testsupport::WriteFileBytes(machine + "/" + emojiName, "emoji");
    FunctionLibraryDatabase database;
    CDbDataBase& db = database.Db();

    std::string bytes;
    QueryBlobSegments(db, Select("FLOADFILE('%ALLUSERSPROFILE%/Velmoor Software/Quorvane/" + emojiName + "') AS BDATA"), &bytes);
    EXPECT_EQ(bytes, "emoji");

    // The checksum of a text counts all of it: 600 accented letters are not 512, nor 1023 emoji 1000.
    const auto crc = [&](const std::string& text) { return QueryInt(db, Select("FCRC32('" + text + "', 1)")); };
    EXPECT_NE(crc(repeat("\xC3\xA9", 600)), crc(repeat("\xC3\xA9", 512)));
    EXPECT_NE(crc(repeat("\xF0\x9F\x98\x80", 1023)), crc(repeat("\xF0\x9F\x98\x80", 1000)));
    // The whole text, as the program's own checksum of its UTF-16 form gives it.
    const std::string longest = repeat("\xF0\x9F\x98\x80", 1023);
    EXPECT_EQ(crc(longest), int32_t(CalcCrc32W(Utf8ToWide(longest.c_str()).GetString(), true)));
    // A key path of 1,000 bytes below the program's key (three keys of 150 accented letters) is read
    // like any other.
    const std::u16string part(150, u'\u00E9');
    const std::u16string longKey =
        u"SOFTWARE\\Velmoor Software\\Quorvane\\" + part + u"\\" + part + u"\\" + part;
    SetRegistryNumber(HKEY_LOCAL_MACHINE, longKey.c_str(), u"Count", 9);
    const std::string utf8Part = repeat("\xC3\xA9", 150);
    EXPECT_EQ(QueryInt(db, Select("FGETLONG(2, 'SOFTWARE\\Velmoor Software\\Quorvane\\" + utf8Part + "\\" + utf8Part +
                                  "\\" + utf8Part + "', 'Count', 5)")),
              9);
}

TEST(FunctionLibrary, ProgramKeyMatchesWholeNamesOnly)
{
    EXPECT_TRUE(udf::IsProgramRegistryKey(u"SOFTWARE\\Velmoor Software\\Quorvane"));
    EXPECT_TRUE(udf::IsProgramRegistryKey(u"Software\\Velmoor Software\\Quorvane\\Install"));
    EXPECT_FALSE(udf::IsProgramRegistryKey(u"SOFTWARE\\Velmoor Software\\QuorvaneX"));
    EXPECT_FALSE(udf::IsProgramRegistryKey(u"SOFTWARE\\Velmoor Software"));
    EXPECT_FALSE(udf::IsProgramRegistryKey(u"\\SOFTWARE\\Velmoor Software\\Quorvane"));
    EXPECT_FALSE(udf::IsProgramRegistryKey(u""));
}

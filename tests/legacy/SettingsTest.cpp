/*
 * Checks that item types, locations, print styles and web settings load from data files of several
 * versions, and that records built for saving have the right size. WithSettings describes the
 * content, OpenedFile writes it to a temporary directory and opens it through CDbManager, and the
 * settings class under test then loads from that manager. The format check runs before the
 * loading. Wrong counts of icons or print styles must give QRVN_E_LEGACY_BAD_FORMAT.
 */
#include "core/log/ResultCodesLegacy.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/CItemTypeMan.h"
#include "legacy/SharedFiles/CLocationMan.h"
#include "legacy/SharedFiles/CPrintingSettings.h"
#include "legacy/SharedFiles/CWebSettings.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "legacy/SharedFiles/RecordHelpers.h"
#include "support/TestSupport.h"
#include "support/legacy/OldDataFileWriter.h"

#include <gtest/gtest.h>

using namespace pvra;
using namespace pvra::testing;
using namespace testsupport;

namespace {

// Content shared by the tests, with values chosen to collide: both item types carry 0x100 while
// only the second carries 0x10, and two locations have the same text but different numbers. Tests
// that need something else change the returned copy.
OldFileContent WithSettings(DWORD version)
{
    OldFileContent content;
    content.version = version;
    content.writeSettings = true;
    CTypeObj meeting, call;
    meeting.SetName(u"Meeting");
    meeting.flags = 0x68 | 0x100 | 0x01;
    meeting.valueA = 5;
    meeting.valueB = 6;
    meeting.font[0] = 16; // 16 screen pixels before 7.0
    call.SetName(u"Call");
    call.flags = 0x68 | 0x10 | 0x100 | 0x80;
    call.word = 9;
    call.text = u"phone";
    content.itemTypes = {meeting, call};
    content.locations = {{1, u"b"}, {2, u"a"}, {3, u"a"}};
    content.printHeaders = std::vector<CString>(8, CString(u"Head"));
    return content;
}

// The directory is declared before the manager, so it is destroyed after it and the file is closed
// before its directory goes. The checks are EXPECT because the ASSERT macros return from the
// function, which a constructor does not allow.
struct OpenedFile {
    TempDir dir;
    CDbManager manager;
    explicit OpenedFile(const OldFileContent& content)
    {
        EXPECT_EQ(WriteOldDataFile(dir.WFile("f.pv"), content), 0);
        EXPECT_EQ(manager.Open(dir.WFile("f.pv"), true), 0);
        manager.CheckFormat();
    }
};

} // namespace

// Both types are stored with 0x100, but loading leaves it on the first one alone, so flag100Index
// is 0. The marker 0x10 is found on the second type, index 1.
TEST(ItemTypes, EveryVersionLoadsTypesIconsAndOneCarrierOfEachMarker)
{
    for (DWORD version : {0x10001u, 0x10004u, 0x20005u, 0x50000u, 0x60000u, 0x70000u, 0xB0000u}) {
        OpenedFile file(WithSettings(version));
        CItemTypeMan types;
        ASSERT_EQ(types.Load(file.manager), 0) << std::hex << version;
        ASSERT_EQ(types.types.size(), 2u);
        EXPECT_EQ(types.types[0].name, CString(u"Meeting"));
        EXPECT_EQ(types.smallIcons.images.size(), 2u);
        EXPECT_EQ(types.largeIcons.images[1][0], 0xFF405061u);
        EXPECT_EQ(types.flag10Index, 1);
        EXPECT_EQ(types.flag100Index, 0);
        EXPECT_FALSE(types.types[1].flags & 0x100) << "only the first carrier keeps 0x100";
        // Before 0x70000 the stored height of 16 pixels is converted on loading: 16 * 72 / 96 =
        // 12, with a negative sign. From 0x70000 on, the number is taken as it stands.
        EXPECT_EQ(int32_t(Get32(types.types[0].font.data())), version < 0x70000 ? -12 : 16) << std::hex << version;
        // The lookup is case-sensitive, so "call" does not find "Call".
        EXPECT_EQ(types.FindByName(u"call"), nullptr);
        ASSERT_NE(types.FindByName(u"Call"), nullptr);
        // The oldest version is left out because its kept text is not expected to come back.
        if (version != 0x10001) {
            EXPECT_EQ(types.keptText, CString(u"kept"));
        }
    }
}

TEST(ItemTypes, AShortIconListIsAFormatViolation)
{
    TempDir dir;
    ASSERT_EQ(WriteOldDataFile(dir.WFile("f.pv"), OldFileContent()), 0);
    CDbManager manager;
    ASSERT_EQ(manager.Open(dir.WFile("f.pv"), false), 0);
    ASSERT_EQ(manager.CheckFormat(), 0);
    // The record has two item types but is built with 1 as the last argument, which leaves the
    // icon list short. It replaces the record of a file that is otherwise good, so only Load can
    // refuse it.
    std::vector<BYTE> record = ItemTypesRecordOfVersion(WithSettings(0xB0000).itemTypes, 0xB0000, 1);
    ASSERT_EQ(manager.WriteFixed(CDbManager::kItemTypesRecord, record), 0);
    CItemTypeMan types;
    EXPECT_EQ(types.Load(manager), QRVN_E_LEGACY_BAD_FORMAT);
}

TEST(ItemTypes, SavingAnEmptyListWritesWholeBlocks)
{
    CItemTypeMan types;
    types.Clear();
    std::vector<BYTE> record = types.BuildRecord();
    // Twelve bytes stand before the padded part, which must fill whole 16-byte blocks even with no
    // types. The total length is stored at 4 and again at 16, and both must equal the real size.
    EXPECT_EQ((record.size() - 12) % 16, 0u);
    EXPECT_EQ(Get32(record.data() + 4), record.size());
    EXPECT_EQ(Get32(record.data() + 16), record.size());
}

// Loading sorts by text, which moves "b" from first to last. The two entries "a" must stay in the
// order 2, 3, so the sort has to be stable.
TEST(Locations, EqualTextsKeepTheirRecordOrder)
{
    for (DWORD version : {0x50000u, 0x60000u, 0xB0000u}) {
        OpenedFile file(WithSettings(version));
        CLocationMan locations;
        ASSERT_EQ(locations.Load(file.manager), 0) << std::hex << version;
        ASSERT_EQ(locations.Entries().size(), 3u);
        EXPECT_EQ(locations.Entries()[0].value, 2);
        EXPECT_EQ(locations.Entries()[1].value, 3);
        EXPECT_EQ(locations.Entries()[2].text, CString(u"b"));
    }
}

TEST(PrintStyles, OnlyEightStylesAreAccepted)
{
    // One style fewer and one more are both refused; a short list is not filled up and a long one
    // is not cut.
    const struct { size_t count; HRESULT result; } cases[] = {{8, 0}, {7, QRVN_E_LEGACY_BAD_FORMAT}, {9, QRVN_E_LEGACY_BAD_FORMAT}};
    for (DWORD version : {0x50000u, 0xB0000u}) {
        for (const auto& c : cases) {
            OldFileContent content = WithSettings(version);
            content.printHeaders.resize(c.count, CString(u"Head"));
            OpenedFile file(content);
            CPrintingSettings printing;
            EXPECT_EQ(printing.Load(file.manager), c.result) << c.count << " " << std::hex << version;
            // The styles are looked at only after a successful load. Index 7 is the last of the
            // eight.
            if (c.result == 0) {
                EXPECT_EQ(printing.styles[7].texts[0], CString(u"Head"));
            }
        }
    }
}

TEST(WebSettings, RecordsAreCarriedAndTheProfileGivesItsDefaults)
{
    OpenedFile file(WithSettings(0x70000));
    CWebSettings web;
    ASSERT_EQ(web.Load(file.manager), 0);
    // This font name comes from the record in the file; the profile default for the same index,
    // checked below, is Arial.
    EXPECT_EQ(web.Text(39), CString(u"Verdana"));

    // The temporary home has to exist before LoadFromProfile, or the user's real settings would
    // take the place of the defaults.
    TempHome home; // an empty profile
    CWebSettings fromProfile;
    fromProfile.LoadFromProfile();
    EXPECT_EQ(fromProfile.Text(39), CString(u"Arial"));
    EXPECT_EQ(fromProfile.Number(44), 12u);
    EXPECT_EQ(fromProfile.Number(47), 420u);
    EXPECT_EQ(fromProfile.Number(61), 0xC0C0C0u);
    std::vector<BYTE> record = fromProfile.BuildRecord();
    EXPECT_EQ((record.size() - 12) % 16, 0u);
}

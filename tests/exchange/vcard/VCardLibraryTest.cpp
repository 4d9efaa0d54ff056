/*
 * Checks the vCard library's binding and the helpers built on it. Loads and releases share one
 * process-wide count, so a test that loads must release as often, or the next test starts with the
 * library still bound. Load failures are provoked through a fault that is also global and is put
 * back by a scope object. The other tests parse a short card and look at what cleaning, joining
 * categories or removing properties leaves of it.
 */
#include "support/vcard/VCardTestSupport.h"

#include "exchange/vcard/VCardLibrary.h"
#include "support/CapturedAppLog.h"

#include <gtest/gtest.h>

using vcardtest::ParseOne;

namespace {

// Sets the load fault for one scope. The destructor puts back None, also when a failed ASSERT
// leaves the test early, so that later loads are not affected.
struct ScopedVCardLoadFault {
    ScopedVCardLoadFault(LibraryLoadFault fault, DWORD version = 0) { SetVCardLoadFaultForTest(fault, version); }
    ~ScopedVCardLoadFault() { SetVCardLoadFaultForTest(LibraryLoadFault::None); }
};

} // namespace

TEST(VCardLibrary, LoadsAreCountedAndTheLastReleaseUnbinds)
{
    EXPECT_EQ(ReleaseVCardLibrary(), 0);   // without a load: nothing
    EXPECT_FALSE(IsVCardLibraryLoaded());
    LoadVCardLibrary();
    LoadVCardLibrary();
    EXPECT_EQ(GetVCardLoadCount(), 2);
    // Two loads need two releases: the first only lowers the count and returns 0, the second
    // unbinds and returns 1.
    EXPECT_EQ(ReleaseVCardLibrary(), 0);
    EXPECT_TRUE(IsVCardLibraryLoaded());
    EXPECT_EQ(ReleaseVCardLibrary(), 1);
    EXPECT_FALSE(IsVCardLibraryLoaded());
}

TEST(VCardLibrary, ALibraryOfAnotherVersionIsRefusedWithItsCode)
{
    // The version is logged with 0x and eight digits, but zero as ten plain digits. Status 126 is
    // 0x7e in the log line.
    const struct {
        LibraryLoadFault fault;
        DWORD version;
        DWORD status;
        const char* logged;
    } cases[] = {
        {LibraryLoadFault::NoVersionFunction, 0, 0x80040588, "0000000000 vCard library version found"},
        {LibraryLoadFault::OtherVersion, 0x1000002, 0x80040589, "0x01000002 vCard library version found"},
        {LibraryLoadFault::FileMissing, 0, 126, "0x0000007e libqrvn_vcard"},
    };
    for (const auto& c : cases) {
        testsupport::CapturedAppLog log;
        ScopedVCardLoadFault fault(c.fault, c.version);
        LoadVCardLibrary();
        EXPECT_FALSE(IsVCardLibraryLoaded());
        EXPECT_EQ(GetVCardLoadStatus(), c.status);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

TEST(VCardLibrary, CleaningKeepsAndLogsValueErrorsOnlyInEveryComponent)
{
    testsupport::CapturedAppLog log;
    vcardtest::ComponentPtr card = ParseOne("BEGIN:VCARD\nFN:A\nno value here\nTEL;=x:1\nPHOTO;ENCODING=b:Q*\n"
                                            "BEGIN:VCARD\nFN:Inner\nbroken\nEND:VCARD\nEND:VCARD\n");
    ASSERT_TRUE(card);
    // Three errors stand in the outer card (no colon, a parameter without a name, Base64 with an
    // asterisk) and one in the inner card, so the count takes in nested components.
    EXPECT_EQ(vcard::component_count_errors(card.get()), 4);
    RemoveVCardParseErrors(card.get());
    EXPECT_EQ(vcard::component_count_errors(card.get()), 1);
    vcard::Property* kept = vcard::component_get_first_property(card.get(), vcard::kErrorProperty);
    EXPECT_EQ(vcard::parameter_get_xlicerrortype(vcard::property_get_first_parameter(kept, vcard::kErrorTypeParameter)),
              vcard::kValueParseError);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    EXPECT_TRUE(log.Contains("PHOTO: the Base64 value does not decode")) << log.Text();
    // Only the error property for the nameless parameter went; the TEL it was found in is still
    // there.
    EXPECT_EQ(vcard::component_count_properties(card.get(), vcard::kTelProperty), 1);
}

TEST(VCardLibrary, CategoriesOfAllCategoryPropertiesAreJoined)
{
    vcardtest::ComponentPtr card =
        ParseOne("BEGIN:VCARD\nCATEGORIES:Work,Golf\nFN:A\nCATEGORIES:Family\nEND:VCARD\n");
    EXPECT_EQ(GetVCardCategories(card.get()), "Work,Golf,Family");
    vcardtest::ComponentPtr none = ParseOne("BEGIN:VCARD\nFN:A\nEND:VCARD\n");
    EXPECT_EQ(GetVCardCategories(none.get()), "");

    // The empty result is the same for a card without categories, a null card and another
    // component. The error number tells the last two apart, so it is cleared first.
    vcard::set_errno(vcard::kNoError);
    EXPECT_EQ(GetVCardCategories(nullptr), "");
    EXPECT_EQ(vcard::get_errno(), vcard::kBadArgument);
    vcardtest::ComponentPtr other = ParseOne("BEGIN:VCALENDAR\nEND:VCALENDAR\n");
    EXPECT_EQ(GetVCardCategories(other.get()), "");
    EXPECT_EQ(vcard::get_errno(), vcard::kMalformedData);
}

TEST(VCardLibrary, APropertyMayBeRemovedAfterTheNextOneIsFetched)
{
    vcardtest::ComponentPtr card = ParseOne("BEGIN:VCARD\nTEL:1\nFN:A\nTEL:2\nTEL:3\nEND:VCARD\n");
    for (vcard::Property* tel = vcard::component_get_first_property(card.get(), vcard::kTelProperty); tel;) {
        // The card holds the position of the walk, so the next TEL must be fetched while the
        // current one is still in the list.
        vcard::Property* next = vcard::component_get_next_property(card.get(), vcard::kTelProperty);
        vcard::component_remove_property(card.get(), tel);
        tel = next;
    }
    EXPECT_EQ(vcardtest::Dump(card.get()), "BEGIN 22\n79:A\nEND\n");
}

// The preview pane's details dialogs on one core, as the pane refills them for each item a person
// selects: a contact with twenty card entries and a 1024 x 1024 photo (decoded, fitted to the picture
// button and shown, the card's RTF built and read), and an event in another zone (both zone rows).
#include "bench/BenchAims.h"

#include "controls/CommonControls.h"
#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "framework/CWnd.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/FieldIds.h"
#include "platform/dates/TimeZones.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/Display.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "ui/details/CDetailsContactDlgBar.h"
#include "ui/details/CDetailsEventDlgBar.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Both benchmarks follow one path. The first call to Environment builds the process-wide setup,
// then the item and its dialog are made, and the timed loop does nothing but call ShowItem on that
// one dialog with the same item. Creation and teardown therefore stay outside the measured time.
// The dialogs are children of the environment's host window, so the environment has to exist
// before MakeDialog runs and must outlive them.
QRVN_BENCH_AIM("BM_ContactWithPhotoShown", "cpu_time < 8");
QRVN_BENCH_AIM("BM_EventWithZonesShown", "cpu_time < 3");

namespace {

struct DetailsEnvironment {
    DetailsEnvironment()
    {
        // mkdtemp overwrites the six X characters in place, so the template needs a writable
        // string, which holds the real directory name afterwards.
        std::string dir = (std::filesystem::temp_directory_path() / "qrvn-details-XXXXXX").string();
        home = mkdtemp(dir.data()) ? dir : std::string("/tmp");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&init);
        InitDateTimeFormats();
        SetDisplayMonitors({DisplayMonitor{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}});
        // Comes after HOME and XDG_CONFIG_HOME are set, so the profile is written under the
        // temporary home, and before OnUpdateSystemColors, so the colour is already stored when
        // the manager refreshes.
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        manager.OnUpdateSystemColors();
        SetMessageBoxPresenter(&boxes);
        host.CreateEx(0, u"Static", u"Details", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 800), nullptr, 0);
    }
    ~DetailsEnvironment()
    {
        // The window goes first, while the visual manager and the message box presenter still
        // exist. The presenter pointer is then cleared because boxes is a member and dies with
        // this object.
        host.DestroyWindow();
        SetMessageBoxPresenter(nullptr);
        std::filesystem::remove_all(home);
    }
    std::string home;
    CVLMFCVisualManagerFlat manager;
    CScriptedMessageBoxPresenter boxes;
    CWnd host;
};

DetailsEnvironment& Environment()
{
    // Built on the first call and destroyed at process exit, so whichever benchmark runs first
    // pays for the setup, before its loop starts.
    static DetailsEnvironment environment;
    return environment;
}

// A contact as another program may store it: twenty card entries and a 1024 x 1024 JPEG photo.
CContactObj MakeContact()
{
    CContactObj contact;
    contact.SetFieldText(contactslot::kFirstName, u"Zoë");
    contact.SetFieldText(contactslot::kLastName, u"Ångström-Núñez");
    contact.SetFieldText(contactslot::kCompany, u"Nordlicht Handels GmbH");
    // Eight phones, four e-mail addresses, four web addresses, two messengers and two postal
    // addresses make the twenty entries.
    const UINT phones[] = {fieldid::kWorkPhone, fieldid::kWorkPhone2, fieldid::kHomePhone, fieldid::kHomePhone2,
                           fieldid::kMobilePhone, fieldid::kOtherPhone, fieldid::kWorkFax, fieldid::kPager};
    for (UINT id : phones)
        contact.GetPhones().Add(new CNamedTextField(id, u"+49 40 1234 5678"));
    for (UINT id : {fieldid::kPrimaryEmail, fieldid::kEmail2, fieldid::kEmail3, fieldid::kWorkEmail})
        contact.GetEmails().Add(new CNamedTextField(id, u"zoe.angstrom@nordlicht.example"));
    for (UINT id : {fieldid::kWebPage, fieldid::kBlog, fieldid::kHomePage, fieldid::kLinkedIn})
        contact.GetWebAddresses().Add(new CNamedTextField(id, u"https://nordlicht.example/team/zoe"));
    for (UINT id : {fieldid::kSkype, fieldid::kJabber})
        contact.GetMessengers().Add(new CNamedTextField(id, u"zoe.nordlicht"));
    for (UINT id : {fieldid::kWorkAddress, fieldid::kHomeAddress}) {
        auto* address = new CPostalAddress(id);
        address->SetPart(addresspart::kStreet, u"Speicherstadt 12");
        address->SetPart(addresspart::kCity, u"Hamburg");
        address->SetPart(addresspart::kPostalCode, u"20457");
        address->SetPart(addresspart::kCountry, u"Germany");
        contact.GetPostalAddresses().Add(address);
    }
    // Every seventh column gets a gradient over the flat background, which gives the JPEG detail
    // to decode. Components wrap at 256: the pixel at x = 259, y = 300 starts with 3 and 44.
    CRasterImage photo;
    photo.Create(1024, 1024, {200, 160, 120, 255});
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; x += 7)
            photo.SetPixel(x, y, {BYTE(x % 256), BYTE(y % 256), 90, 255});
    std::vector<BYTE> encoded;
    photo.Encode(imageformat::kJpeg, encoded);
    std::vector<BYTE> blob;
    // The picture bytes open with a 12-byte header of three 32-bit values, low byte first: format,
    // image size, encoded length. A value of 0x00012345 is stored as 45 23 01 00. The JPEG data
    // follows directly.
    for (uint32_t value : {uint32_t(imageformat::kJpeg), uint32_t(photo.GetSize()), uint32_t(encoded.size())})
        for (int i = 0; i < 4; ++i)
            blob.push_back(BYTE(value >> (8 * i)));
    blob.insert(blob.end(), encoded.begin(), encoded.end());
    contact.SetPictureBytes(blob.data(), blob.size());
    return contact;
}

// SetLayout comes before Create and InitDetails after it, when the window exists. The caller owns
// the result and must call DestroyWindow and then delete it.
template <typename Dialog>
Dialog* MakeDialog(UINT templateId)
{
    auto* dialog = new Dialog();
    dialog->SetLayout(0);
    dialog->Create(&Environment().host, templateId, 0x2000, CDetailsBaseDlgBar::kBarId);
    dialog->InitDetails();
    return dialog;
}

void BM_ContactWithPhotoShown(benchmark::State& state)
{
    Environment();
    const CContactObj contact = MakeContact();
    CDetailsContactDlgBar* dialog = MakeDialog<CDetailsContactDlgBar>(CDetailsContactDlgBar::kWideTemplate);
    for (auto _ : state)
        dialog->ShowItem(&contact, COleDateTime(), FALSE);
    dialog->DestroyWindow();
    delete dialog;
}
BENCHMARK(BM_ContactWithPhotoShown)->Unit(benchmark::kMillisecond);

void BM_EventWithZonesShown(benchmark::State& state)
{
    Environment();
    CEventObj event;
    TIME_ZONE_INFORMATION tokyo{};
    platform::MakeZoneRecord("Asia/Tokyo", u"Tokyo Standard Time", u"Tokyo Daylight Time", tokyo);
    // Start and end both carry the Tokyo record, so on a computer set to Tokyo time the event
    // would no longer lie in another zone.
    event.SetTimes(FALSE, COleDateTime(2030, 3, 6, 1, 0, 0), COleDateTime(2030, 3, 6, 2, 30, 0), &tokyo, &tokyo, u"",
                   u"", u"", u"");
    event.SetName(u"Quarterly planning with the 東京 office");
    event.SetLocation(u"Conference room Ωmega");
    CDetailsEventDlgBar* dialog = MakeDialog<CDetailsEventDlgBar>(CDetailsEventDlgBar::kWideTemplate);
    for (auto _ : state)
        dialog->ShowItem(&event, COleDateTime(), FALSE);
    dialog->DestroyWindow();
    delete dialog;
}
BENCHMARK(BM_EventWithZonesShown)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

/*
 * Moves fonts between the profile and LOGFONTW as raw bytes, makes square pens and lets the user
 * pick a colour. Loading copies the stored bytes first and then corrects height, weight, face and
 * quality, so the later steps serve stored and missing values alike. The installed dialog pointer
 * is the only state kept here, and PickColor reads it on each call.
 */
#include "ui/common/FontSettings.h"

#include "core/log/CoreOptions.h"
#include "core/log/WindowsVersion.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "platform/base/LegacyCodePage.h"
#include "platform/window/ColorDialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW is kept in the settings byte for byte");

namespace {
constexpr size_t kLogFontWSize = 92;
constexpr size_t kLogFontASize = 60;
constexpr size_t kLogFontHeadSize = 28; // the fields before the face name
constexpr BYTE kClearTypeNatural = 6;
} // namespace

// An option of 0 or less gives ClearType, 1 to 5 are passed on as the quality itself, and anything
// above 5 becomes 6.
BYTE ProgramFontQuality()
{
    int option = GetCoreOptions()->fontQuality;
    if (option <= 0)
        return CLEARTYPE_QUALITY;
    return option > 5 ? kClearTypeNatural : BYTE(option);
}

void LoadLogFontSetting(LOGFONTW& font, LPCWSTR section, LPCWSTR entry, int defaultHeight, int defaultWeight)
{
    // The 60-byte branch fills only the first 28 bytes and the face, and relies on these zeros for
    // the face's terminator.
    std::memset(&font, 0, sizeof(font));
    std::vector<BYTE> value;
    bool read = GetProfileBinary(section, entry, value);
    if (read && value.size() == kLogFontWSize) {
        std::memcpy(&font, value.data(), kLogFontWSize);
        // A damaged value may lack the terminator: the name ends at the last unit in any case.
        font.lfFaceName[LF_FACESIZE - 1] = 0;
    } else if (read && value.size() == kLogFontASize) {
        std::memcpy(&font, value.data(), kLogFontHeadSize);
        const char* face = reinterpret_cast<const char*>(value.data() + kLogFontHeadSize);
        // The length is bounded because the stored face may fill all its 32 bytes: 28 + 32 = 60 is
        // the end of the value.
        std::u16string wide = platform::LegacyBytesToWide(std::string_view(face, strnlen(face, LF_FACESIZE)));
        wide.resize(std::min(wide.size(), size_t(LF_FACESIZE - 1)));
        std::copy(wide.begin(), wide.end(), font.lfFaceName);
    } else {
        // A value of another size must also take the default weight and character set below.
        read = false;
    }
    if (font.lfHeight == 0)
        font.lfHeight = defaultHeight;
    else if (font.lfHeight < 5)
        font.lfHeight = 5;
    if (!read) {
        font.lfWeight = defaultWeight;
        font.lfCharSet = DEFAULT_CHARSET;
    }
    if (font.lfFaceName[0] == 0) {
        const char16_t* face = GetWindowsVersionClass() < 3 ? u"Tahoma" : u"Segoe UI";
        std::u16string_view name(face);
        std::copy(name.begin(), name.end(), font.lfFaceName);
    }
    font.lfQuality = ProgramFontQuality();
}

BOOL SaveLogFontSetting(const LOGFONTW& font, LPCWSTR section, LPCWSTR entry)
{
    LOGFONTW stored = font;
    // A height of -20 at 96 DPI is stored as 15, the positive form that LoadLogFontSetting
    // expects.
    stored.lfHeight = -MulDiv(font.lfHeight, 72, GetScreenDpiY());
    return WriteProfileBinary(section, entry, reinterpret_cast<const BYTE*>(&stored), UINT(sizeof(stored)));
}

void CreateSquarePen(CPen& pen, int width, COLORREF color)
{
    pen.DeleteObject();
    const LOGBRUSH brush{BS_SOLID, color, 0};
    // End caps and joins of this kind need a geometric pen, whose width is in logical units.
    pen.Attach(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, DWORD(width), &brush, 0, nullptr));
}

namespace {
ProgramColorDialog g_programColorDialog = nullptr;
} // namespace

ProgramColorDialog SetProgramColorDialog(ProgramColorDialog dialog)
{
    ProgramColorDialog previous = g_programColorDialog;
    g_programColorDialog = dialog;
    return previous;
}

int PickColor(COLORREF& color, HWND owner)
{
    // Without an installed dialog the system's is shown even when the option is off; its custom
    // colours then start white and are not stored.
    if (!GetCoreOptions()->systemColorDialog && g_programColorDialog)
        return g_programColorDialog(color, owner) ? 1 : 0;
    COLORREF custom[16];
    for (COLORREF& c : custom)
        c = 0xFFFFFF;
    bool systemDialog = GetCoreOptions()->systemColorDialog;
    if (systemDialog) {
        std::vector<BYTE> stored;
        if (GetProfileBinary(u"Common", u"CCS", stored) && stored.size() == sizeof(custom))
            std::memcpy(custom, stored.data(), sizeof(custom));
    }
    CHOOSECOLORW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    request.rgbResult = color;
    request.lpCustColors = custom;
    request.Flags = CC_RGBINIT | (systemDialog ? CC_FULLOPEN | CC_ANYCOLOR : 0);
    // Cancelling leaves both the caller's colour and the stored custom colours as they were.
    if (!ChooseColorW(&request))
        return 0;
    color = request.rgbResult;
    if (systemDialog)
        WriteProfileBinary(u"Common", u"CCS", reinterpret_cast<const BYTE*>(custom), UINT(sizeof(custom)));
    return 1;
}

// The themes the editors' pictures are taken in (white, dark and the custom "Majorelle blue") and the
// switch between them: the base colour in the profile, the flat visual manager's colours worked out again,
// the screen's DPI. Leaving restores white at 96 DPI for the tests that follow.
#pragma once

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/MessageCore.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <cstdlib>
#include <string>

namespace editorlook {

struct LookTheme {
    const char* name;
    COLORREF base;
};

inline constexpr LookTheme kWhite{"white", 0xFFFFFF};
inline constexpr LookTheme kLookThemes[] = {kWhite, {"dark", 0}, {"majorelle", RGB(96, 80, 220)}};

class CLookThemes {
public:
    CLookThemes() = default;
    ~CLookThemes() { Use(kWhite, 96); }
    CLookThemes(const CLookThemes&) = delete;
    CLookThemes& operator=(const CLookThemes&) = delete;

    void Use(const LookTheme& theme, int dpi)
    {
        SetScreenDpi(dpi, dpi);
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        m_visualManager.OnUpdateSystemColors();
    }
    // "<theme>-<dpi>.png", the end of every picture's name.
    static std::string Suffix(const LookTheme& theme, int dpi)
    {
        return std::string(theme.name) + "-" + std::to_string(dpi) + ".png";
    }

private:
    CVLMFCVisualManagerFlat m_visualManager;
};

// How many pixels of the control's client area, as last painted, have the colour (within a small distance):
// a text or an icon drawn in it.
inline int PixelsOf(HWND control, COLORREF color)
{
    RECT client;
    ::GetClientRect(control, &client);
    int count = 0;
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x) {
            const COLORREF pixel = testsupport::WindowPixel(control, POINT{x, y});
            const int distance = std::abs(GetRValue(pixel) - GetRValue(color)) +
                                 std::abs(GetGValue(pixel) - GetGValue(color)) +
                                 std::abs(GetBValue(pixel) - GetBValue(color));
            count += distance < 24 ? 1 : 0;
        }
    return count;
}

} // namespace editorlook

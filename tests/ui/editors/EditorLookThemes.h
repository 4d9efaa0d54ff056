// The themes the editors' pictures are taken in (white, dark and the custom "Majorelle blue") and the
// switch between them: the base colour in the profile, the flat visual manager's colours worked out again,
// the screen's DPI. Leaving restores white at 96 DPI for the tests that follow.
#pragma once

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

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

} // namespace editorlook

// Fields under a colour theme that colours them (the dark theme hands its colours over): the date
// picker and the hot key field write in the theme's field text on the theme's field, as the combo
// box does, not in the system's black on white.
#include "controls/ControlTestParent.h"

#include "controls/DateTimeControl.h"
#include "controls/HotKeyControl.h"
#include "controls/Themes.h"
#include "platform/base/LocaleData.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace controlstest;

namespace {
ThemePartColors DarkFields()
{
    ThemePartColors dark;
    dark.field = RGB(25, 25, 25);
    dark.fieldDisabled = RGB(35, 35, 35);
    dark.frame = RGB(90, 90, 90);
    dark.frameDisabled = RGB(60, 60, 60);
    dark.frameHot = RGB(150, 150, 150);
    dark.frameActive = RGB(0, 120, 215);
    dark.mark = RGB(230, 230, 230);
    dark.markDisabled = RGB(149, 149, 149);
    dark.text = RGB(240, 240, 240);
    dark.textDisabled = RGB(140, 140, 140);
    return dark;
}

bool Light(COLORREF p) { return (GetRValue(p) * 3 + GetGValue(p) * 6 + GetBValue(p)) / 10 > 160; }
} // namespace

TEST(ThemedFields, TheDatePickerAndTheHotKeyFieldWriteInTheThemesColours)
{
    platform::SetUserLocaleOverride("en-US");
    const ThemePartColors dark = DarkFields();
    SetThemePartColors(dark);
    const SYSTEMTIME date{2026, 12, 6, 19, 0, 0, 0, 0};
    const struct {
        const char* name;
        LPCWSTR className;
        DWORD style;
        std::function<void(HWND)> fill;
    } cases[] = {
        {"date", DATETIMEPICK_CLASSW, 0,
         [&](HWND c) { SendMessageW(c, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date)); }},
        {"date with a check box", DATETIMEPICK_CLASSW, DTS_SHOWNONE,
         [&](HWND c) { SendMessageW(c, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date)); }},
        {"hot key", HOTKEY_CLASSW, WS_BORDER,
         [](HWND c) { SendMessageW(c, HKM_SETHOTKEY, MAKEWORD('E', HOTKEYF_CONTROL | HOTKEYF_ALT), 0); }},
    };
    for (const auto& c : cases) {
        CTestParent parent;
        HWND control = parent.Add(c.className, u"", c.style | WS_TABSTOP, 400, RECT{10, 10, 210, 34});
        ASSERT_TRUE(control) << c.name;
        c.fill(control);
        int light = 0, field = 0; // left of a drop button, whose arrow is light already
        for (const COLORREF p : testsupport::WindowPixels(control, RECT{2, 2, 150, 20})) {
            light += Light(p) ? 1 : 0;
            field += p == dark.field ? 1 : 0;
        }
        EXPECT_GT(light, 20) << c.name << ": the text in light ink";
        EXPECT_GT(field, 500) << c.name << ": on the theme's field";
    }
    SetThemePartColors(ThemePartColors{});
    platform::SetUserLocaleOverride("");
}

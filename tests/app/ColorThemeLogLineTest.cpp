// The start-up's line naming the colour theme: the options' name of the stored base colour with the
// look it gives, "Custom" for a colour of no listed theme, and high contrast over any theme; and the line
// in the log of a real start with a dark theme stored.
#include "app/ColorThemeLogLine.h"
#include "app/StartedProgram.h"
#include "core/log/CLogMan.h"
#include "core/log/ProgramLogPath.h"
#include "core/paths/Profile.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "ui/extensions/ColorThemeMode.h"

#include <gtest/gtest.h>

TEST(ColorThemeLogLine, NamesTheListedThemeOrCustomWithTheColoursItGives)
{
    const struct {
        COLORREF base;
        int mode;
        bool highContrast;
        const char16_t* line;
    } cases[] = {
        {0xFFFFFF, kColorThemeWhite, false, u"Colour theme: White (default), white colours"},
        {0x232323, kColorThemeDark, false, u"Colour theme: Very Dark, dark colours"},
        {0x453E3D, kColorThemeCustom, false, u"Colour theme: Dark, custom colours"},
        {0xC1474E, kColorThemeCustom, false, u"Colour theme: Majorelle blue, custom colours"},
        {0x123456, kColorThemeCustom, false, u"Colour theme: Custom, custom colours"},
        {0x000000, kColorThemeDark, false, u"Colour theme: Custom, dark colours"},
        {0x232323, kColorThemeDark, true, u"Colour theme: High contrast, the system's colours"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorThemeLogLine(c.base, c.mode, c.highContrast), CString(c.line)) << std::hex << c.base;
}

TEST(ColorThemeLogLine, TheStartUpLogsTheThemeItStartsWith)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    WriteProfileInt(u"Common", u"MSS", 0);
    WriteProfileInt(u"Colors", u"B", 0x232323);
    dbtest::PlaceCreatedDefaultDatabase();
    // The log is the process's: a program started earlier in this process left it open on its own file.
    GetAppLog()->Close();
    {
        StartedApp run;
        ASSERT_TRUE(run.started);
    }
    const std::string log = testsupport::ReadFileBytes(platform::Utf16ToUtf8(GetProgramLogPath().GetString()));
    const size_t line = log.find("Colour theme: Very Dark, dark colours");
    EXPECT_NE(line, std::string::npos) << log;
    // Named once the visual manager has read the colours, before the settings are loaded.
    EXPECT_LT(log.find("Colours: base"), line);
}

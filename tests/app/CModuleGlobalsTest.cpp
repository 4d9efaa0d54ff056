/*
 * Checks the lifetime of the program's global objects and the window messages registered with
 * them. The first test records the order of construction, hangs steps on chosen slots and lets the
 * object go out of scope, so that the steps report the order of release. The second compares the
 * message numbers with a fresh registration of their names.
 */
#include "app/CModuleGlobals.h"
#include "platform/window/MessageCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ModuleGlobals, MadeInTheirOrderAndReleasedInTheReverseOrderAfterTheirOwners)
{
    using Slot = CModuleGlobals::Slot;
    // Declared outside the block because the exit steps write to it while globals is being
    // destroyed.
    std::vector<std::string> exits;
    {
        CModuleGlobals globals;
        EXPECT_EQ(GetModuleGlobals(), &globals);
        std::vector<Slot> expected;
        // The slots are expected in the order of their enum, with Count as the end mark.
        for (int s = 0; s < int(Slot::Count); ++s)
            expected.push_back(Slot(s));
        EXPECT_EQ(globals.ConstructionOrder(), expected);
        EXPECT_EQ(GetUiResources(), &globals.UiResources()); // the empty resources are the ones in use
        EXPECT_EQ(globals.UiResources().m_itemColorsInStatusBars, 1);
        EXPECT_EQ(globals.UiResources().m_highContrast, 0);
        EXPECT_EQ(globals.UiResources().m_imageLists[0], nullptr);

        // The step asks for the UI resources at the moment it runs, which shows on which side of
        // their release this slot falls.
        globals.SetExitStep(Slot::NotificationLibrary, [&] {
            exits.push_back(std::string("notification library, resources ") + (GetUiResources() ? "there" : "gone"));
        });
        globals.SetExitStep(Slot::FontCombo, [&] {
            exits.push_back(std::string("font combo, resources ") + (GetUiResources() ? "there" : "gone"));
        });
        globals.SetExitStep(Slot::CrashHandler, [&] { exits.push_back("crash handler"); });
        globals.SetExitStep(Slot::EditActionLists, [&] { exits.push_back("edit actions"); });
    }
    EXPECT_EQ(exits, (std::vector<std::string>{"notification library, resources there", "font combo, resources gone",
                                                "crash handler", "edit actions"}));
    EXPECT_EQ(GetModuleGlobals(), nullptr);
}

TEST(ModuleGlobals, RegisteredMessagesAreTheNumbersOfTheirNames)
{
    CModuleGlobals globals;
    const struct { UINT number; const char16_t* name; } cases[] = {
        {globals.m_taskbarCreated, u"TaskbarCreated"},
        {globals.m_notificationPopup, u"zt_dc_tool_32"},
        {globals.m_notifyEvent, u"NotifyEvent"},
        {globals.m_findReplace, u"commdlg_FindReplace"},
    };
    std::vector<UINT> seen;
    for (const auto& c : cases) {
        // RegisterWindowMessageW gives numbers from 0xC000 up and 0 on failure, so this also
        // catches a failed registration.
        EXPECT_GE(c.number, 0xC000u);
        EXPECT_EQ(c.number, RegisterWindowMessageW(c.name));
        for (UINT other : seen)
            EXPECT_NE(c.number, other);
        seen.push_back(c.number);
    }
    // The serialisable classes not yet part of the program have no entry.
    EXPECT_EQ(globals.m_runtimeClasses.size(), std::size(CModuleGlobals::kSerialisableClasses));
}

// PrintingLooks: the looks the printing pictures are taken in: the white and the dark theme, each at
// 96 and 144 DPI.
#pragma once

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <string>
#include <utility>

// Runs the body once per look with its name ("white-96" ... "dark-144"); the white look at 96 DPI after.
template <typename Body>
inline void ForEachLook(Body&& body)
{
    CVLMFCVisualManagerFlat visualManager;
    for (const auto& [theme, base] : {std::pair{"white", 0xFFFFFF}, std::pair{"dark", 0}}) {
        WriteProfileInt(u"Colors", u"B", base);
        visualManager.OnUpdateSystemColors();
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            body(std::string(theme) + "-" + std::to_string(dpi));
        }
    }
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    visualManager.OnUpdateSystemColors();
    SetScreenDpi(96, 96);
}

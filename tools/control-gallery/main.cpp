// control-gallery: the contact sheet of the standard controls and a themed list with drawn scroll
// bars on screen, at the desktop's DPI, for
// looking at them as a user would (hover, press, type, resize). Exits when the window is closed.
#include "control-gallery/ControlSheet.h"
#include "control-gallery/PickerSheet.h"
#include "control-gallery/RibbonSheet.h"
#include "control-gallery/SharedControlsSheet.h"
#include "control-gallery/ThemedListSheet.h"

#include "backend/gtk/CGtkBackend.h"

#include <cstdio>
#include <string>

int main()
{
    std::string error;
    auto backend = CGtkBackend::Open(error);
    if (!backend) {
        std::fprintf(stderr, "control-gallery: %s\n", error.c_str());
        return 1;
    }
    CControlSheet sheet(backend->Dpi(), POINT{40 * backend->Scale(), 40 * backend->Scale()});
    // Beside it, a long list with drawn scroll bars; keys 1, 2, 3 switch white, dark, "Majorelle blue".
    CThemedListSheet list(backend->Dpi(), POINT{780 * backend->Scale(), 40 * backend->Scale()});
    // Below them, a frame with the program's ribbon (Alt or F10 for its key tips).
    gallery::CRibbonFrame ribbon;
    const int scale = backend->Scale();
    ribbon.Open(RECT{40 * scale, 560 * scale, 1000 * scale, 820 * scale});
    // Beside the ribbon, the value pickers of an event (start time, reminder, date) in the dark theme.
    CPickerSheet pickers(backend->Dpi(), POINT{1020 * backend->Scale(), 560 * backend->Scale()});
    // Below the pickers, a check list of categories under a search bar.
    CSharedControlsSheet lists(backend->Dpi(), POINT{1020 * backend->Scale(), 780 * backend->Scale()});
    MSG msg;
    while (IsWindow(sheet.Hwnd()) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (CWnd::WalkPreTranslateTree(nullptr, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

// The main window of the mainframe tests with the real section buttons in place of its plain strip.
#pragma once

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "ui/mainframe/CPlainMainWindowParts.h"
#include "ui/mainframe/MainWindowFixture.h"
#include "ui/navigation/CSectionsBar.h"

namespace navigationtest {

// Counts the customizations asked for instead of sending the command.
class CRecordingSectionsBar : public CSectionsBar {
public:
    int customized = 0;

protected:
    void OnCustomize() override { ++customized; }
};

class CNavigationParts : public CPlainMainWindowParts {
public:
    std::unique_ptr<ISectionsBar> CreateSectionsBar(IMainFrame&) override
    {
        return std::make_unique<CRecordingSectionsBar>();
    }
};

class SectionsBarTest : public mainframetest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetMainWindowParts(&m_parts);
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SetMainWindowParts(nullptr);
    }
    CRecordingSectionsBar& Bar() { return *dynamic_cast<CRecordingSectionsBar*>(m_window->GetSectionsBar()); }
    // The main window opened afresh in the colour theme and at the DPI, on the section the profile's
    // "Common" entry names.
    void OpenInTheme(COLORREF base, int dpi, const char16_t* sectionEntry, int section)
    {
        SetScreenDpi(dpi, dpi);
        WriteProfileInt(u"Colors", u"B", int(base));
        m_manager.OnUpdateSystemColors();
        WriteProfileString(u"Window", nullptr, nullptr);
        WriteProfileInt(u"Common", sectionEntry, section);
        Open();
    }
    void Close()
    {
        m_window->DestroyWindow();
        m_window.reset();
    }
    int PaneWidth()
    {
        CRect rect;
        Bar().GetClientRect(&rect);
        return rect.Width();
    }
    // The middle of the button in screen coordinates.
    POINT ButtonCentre(int index)
    {
        POINT at = CRect(Bar().GetButton(index)->rect).CenterPoint();
        ::ClientToScreen(Bar().GetSafeHwnd(), &at);
        return at;
    }
    void Pointer(PointerEvent::Kind kind, POINT screen)
    {
        PointerEvent event;
        event.kind = kind;
        event.screen = screen;
        RouteInputEvent(event);
        Pump();
    }
    void Click(POINT screen)
    {
        for (auto kind : {PointerEvent::Move, PointerEvent::Press, PointerEvent::Release})
            Pointer(kind, screen);
    }

    CNavigationParts m_parts;
};

} // namespace navigationtest

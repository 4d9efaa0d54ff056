// JourneyProgram: the real program started in the test's process as `qrvn` starts it (its own
// start-up on the test's temporary profile and database, display-less, its automatic backups off unless
// the test chose otherwise: ProgramStartAccount.h; the database is there as the first start made it),
// and the hands of the person who uses it: keys and clicks fed through the same routing the desktop
// backend feeds.
#pragma once

#include "app/CApp.h"

#include <initializer_list>

class CMainWnd;
class CMFCRibbonBar;
class CWnd;

namespace journey {

struct JourneyProgram {
    JourneyProgram();
    // Closes the hidden frame (and with it the program) and ends the instance.
    ~JourneyProgram();
    JourneyProgram(const JourneyProgram&) = delete;
    JourneyProgram& operator=(const JourneyProgram&) = delete;

    // A click on the notification-area icon: the main window, opened or brought back.
    CMainWnd* OpenFromTray();
    // Dispatches what is queued, through the program's own translation.
    void Pump();
    // The message loop's idle moment once the queue is empty: the windows' bars show what their
    // commands offer now.
    void Idle();
    // The modifier held while the key is pressed; each key is taken before the next, as a person
    // presses them. A modifier of 0 presses the key alone.
    void Chord(WORD modifier, WORD key);
    // The keys pressed in order and let go in reverse, each taken before the next.
    void Keys(std::initializer_list<WORD> keys);
    // Typed as a person types: each character its key, with Shift for capitals, each taken before the next.
    void Type(const char16_t* text);
    // A left click at the screen point.
    void Click(POINT screen);
    // A right click there (the pointer comes over the place first, as for Click).
    void RightClick(POINT screen);
    // The left button pressed at from, the pointer moved past the drag threshold and on to to, the
    // button let go there.
    void Drag(POINT from, POINT to);
    // Clicks the ribbon's button of the command, on the tab that holds it; false when no shown tab does.
    bool ClickRibbon(CMainWnd& window, UINT command);
    // The same on any window's ribbon (an item editor's).
    bool ClickRibbon(CMFCRibbonBar& ribbon, UINT command);
    static POINT ToScreen(CWnd& wnd, POINT point);

    CApp app;
    BOOL started = FALSE;
};

// Types the character into the next menu the program tracks, as soon as it is open (its item of that
// mnemonic is chosen); MenuKeyTyped tells afterwards whether a menu took it.
void TypeIntoNextMenu(char16_t key);
bool MenuKeyTyped();

} // namespace journey

// XSession: a private X server for the on-screen smoke test and a second X client that acts as the
// user and the other programs: Xvfb started with -displayfd (the test waits for the display number it
// writes, never for time), synthetic keys and clicks through XTest, a look at the root window. Kept
// apart from the platform's headers, whose names Xlib's macros would clash with.
#pragma once

#include "backend/gtk/smoke/SessionServices.h"

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace gtksmoke {

struct RootImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, rows top down
};

class CXSession {
public:
    // Starts Xvfb at the DPI with a screen of the size; an empty Display() when it failed (error says why).
    CXSession(int width, int height, int dpi);
    ~CXSession();
    CXSession(const CXSession&) = delete;
    CXSession& operator=(const CXSession&) = delete;

    const std::string& Display() const { return m_display; }
    const std::string& Error() const { return m_error; }

    // Sets the X resources' font DPI (Xft.dpi), as a desktop without a settings daemon does.
    void SetFontDpi(int dpi);
    // Gives spare key codes the characters the server's US layout lacks, so TypeText can type them.
    void MapCharacters(const std::u32string& characters);
    // Types the text with the keys of the server's layout (Shift where the character needs it).
    bool TypeText(const std::u32string& text);
    // Presses and releases a key of a key value (X keysym), with the modifier keys (keysyms) held.
    void PressKey(unsigned long keysym, const std::vector<unsigned long>& modifiers);
    // Grabs a key with Ctrl and Alt on the root window, as another program holding a hot key does.
    void GrabControlAltKey(unsigned long keysym);
    void Click(int x, int y, int button = 1);
    // Presses the button at the point and holds it; Release lets it go where the pointer is.
    void Press(int x, int y, int button = 1);
    void Release(int button = 1);
    void MovePointer(int x, int y);
    void Flush();
    // Owns the screen's compositing-manager selection for the session's life, as a compositor does:
    // programs then count on their windows being blended. Call before GTK opens the display.
    void ClaimCompositorSelection();
    RootImage Screenshot();

private:
    int KeyCodeOf(unsigned long keysym, bool& shifted);

    CChild m_server;
    std::string m_display;
    std::string m_error;
    _XDisplay* m_x = nullptr;
};

// Reads the CLIPBOARD selection as UTF8_STRING through a connection of its own (call it on a thread
// of its own: the owner must answer meanwhile); empty when nobody offers text.
std::string ReadClipboardText(const std::string& display);

// Acts as the user of a dialog through a connection of its own (call it on a thread of its own): waits
// for a window of the title to be mapped (or finds it mapped already), gives it the keyboard, types the
// text and presses Enter (accept) or Escape.
bool AnswerDialogWhenMapped(const std::string& display, const std::string& title, const std::u32string& text,
                            bool accept = true);
// As the user of a dialog: waits for the window of the title, gives it the keyboard and presses the
// button of the mnemonic letter (Alt and the letter).
bool PressMnemonicWhenMapped(const std::string& display, const std::string& title, char letter);

// What another program's drag saw of the window it dropped on.
struct XdndResult {
    bool found = false;     // a window taking drags was under the point
    int reads = 0;          // how often it read the offer
    bool accepted = false;  // it accepted the drop at the point
    bool finished = false;  // it said it was done
    bool succeeded = false; // and that it took the data
};
// Acts as another program dragging data of the MIME type onto the root point and dropping it there
// (XDND, through a connection of its own: call it on a thread of its own). It waits for the target to
// accept before dropping, asking again after each refusal; after 200 refusals it leaves.
XdndResult DropWithXdnd(const std::string& display, int rootX, int rootY, const std::string& mimeType,
                        const std::string& bytes);

// Writes the image as a PNG; false on failure.
bool WritePng(const RootImage& image, const std::string& path);

} // namespace gtksmoke

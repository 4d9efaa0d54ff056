// ControlTestParent: a visible top-level window that holds the controls under test and records, in
// order, every notification they send it (WM_COMMAND codes and WM_NOTIFY codes, with the sender's
// id), so a test compares the whole sequence. Helpers send the mouse and key messages a user makes.
#pragma once

#include "controls/ControlStyles.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace controlstest {

struct Note {
    int id;
    int code; // WM_COMMAND: the notification code; WM_NOTIFY: the NMHDR code
    bool operator==(const Note& o) const { return id == o.id && code == o.code; }
};
std::string Describe(const std::vector<Note>& notes);

class CTestParent {
public:
    CTestParent(int width = 400, int height = 300);
    ~CTestParent();
    CTestParent(const CTestParent&) = delete;
    CTestParent& operator=(const CTestParent&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    HWND Add(LPCWSTR className, LPCWSTR text, DWORD style, int id, RECT r);
    std::vector<Note>& Notes();

    // Brush answered to WM_CTLCOLOR* (null: no answer), with the text colour it sets.
    void AnswerColors(HBRUSH brush, COLORREF text);

private:
    HWND m_hwnd = nullptr;
};

// Pointer and key input as the window core delivers it to the control.
void MouseDown(HWND control, int x, int y);
void MouseMove(HWND control, int x, int y);
void MouseUp(HWND control, int x, int y);
void DoubleClick(HWND control, int x, int y);
void KeyDown(HWND control, int key);
void KeyUp(HWND control, int key);
void KeyPress(HWND control, int key); // down and up
// Holds the keys (VK_SHIFT, VK_CONTROL ...) while the control handles the key.
void KeyWith(HWND control, int key, std::initializer_list<int> held);
// Each UTF-16 unit as a WM_CHAR, as typing delivers a surrogate pair.
void Type(HWND control, const std::u16string& text);
std::u16string TextOf(HWND hwnd);

} // namespace controlstest

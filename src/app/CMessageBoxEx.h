// CMessageBoxEx: the program's message box for the questions that carry a Cancel, Retry or Abort
// button. It attaches itself to the box's window while the box is made, so that a Yes/No/Cancel
// question shows only Yes and No at the right edge (Escape and the close box still answer Cancel),
// and it gives a question without an icon the warning icon. CAppMessageBoxPresenter puts it behind the
// program's message dialog, and the plain box behind the system's, for a program with a display.
#pragma once

#include "app/LibraryExport.h"
#include "framework/CWnd.h"
#include "platform/window/MessageBoxPresenter.h"

#include <functional>

class QRVN_APP_EXPORT CMessageBoxEx : public CWnd {
public:
    // A null or empty caption shows the program's name.
    CMessageBoxEx(CWnd* owner, LPCWSTR text, LPCWSTR caption, UINT type);

    // Shows the box modally and returns the button chosen, or 0 when the box could not be shown.
    // onIdle, when set, is called with the box whenever its queue runs empty (tests answer there).
    int DoModal(const std::function<void(HWND box)>& onIdle = {});

    // The box type as shown: the warning icon added to OK, OK/Cancel, Yes/No/Cancel and Yes/No
    // questions that ask for no icon.
    static UINT TypeShown(UINT type);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowOnlyYesAndNo();

    CString m_caption;
    CString m_text;
    CWnd* m_owner;
    UINT m_type;
};

class QRVN_APP_EXPORT CAppMessageBoxPresenter : public IMessageBoxPresenter {
public:
    int Show(const MessageBoxRequest& request) override;
    // The warning sounds are the desktop's event sounds (none without a sound device); each is counted.
    void Beep(UINT type) override;
    std::function<void(HWND box)> onIdle;
    int beeps = 0;
};

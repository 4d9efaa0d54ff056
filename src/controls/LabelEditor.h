// LabelEditor: the in-place "Edit" that the tree view and the list view put over an item's label.
// Enter or the loss of focus ends it keeping the text, Escape ends it without; the owner hears once,
// through the callback, before the editor goes away, and then gets the focus back if the editor had it.
#pragma once

#include "platform/window/MessageCore.h"

#include <functional>
#include <string>

class CLabelEditor {
public:
    using EndHandler = std::function<void(bool keep, const std::u16string& text)>;

    CLabelEditor() = default;
    ~CLabelEditor();
    CLabelEditor(const CLabelEditor&) = delete;
    CLabelEditor& operator=(const CLabelEditor&) = delete;

    // Creates the editor as a child of the owner over the rectangle with the text selected, and
    // gives it the focus; null when the window cannot be made.
    HWND Begin(HWND owner, const RECT& rect, const std::u16string& text, HFONT font, EndHandler onEnd);
    // Ends an edit under way (nothing otherwise).
    void End(bool keep);
    HWND Window() const { return m_edit; }
    bool Active() const { return m_edit != nullptr; }

private:
    static LRESULT Procedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_owner = nullptr;
    HWND m_edit = nullptr;
    WNDPROC m_base = nullptr;
    EndHandler m_onEnd;
};

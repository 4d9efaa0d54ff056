// CEdit: the framework's object of an "Edit" control.
#pragma once

#include "controls/ControlStyles.h"
#include "controls/LibraryExport.h"
#include "framework/CWnd.h"

// Text, selection, undo state and limit belong to the window; this object only sends messages, so
// it can be used once the control exists.
class QRVN_CONTROLS_EXPORT CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    // Without a selection the text goes in at the caret. The default makes a change from code one
    // that the user cannot undo.
    void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, WPARAM(canUndo), reinterpret_cast<LPARAM>(text)); }
    // Zero asks for the largest limit; text that is already longer is not cut.
    void SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit); }
    UINT GetLimitText() const { return UINT(SendMessage(EM_GETLIMITTEXT)); }
    BOOL CanUndo() const { return BOOL(SendMessage(EM_CANUNDO)); }
    BOOL Undo() { return BOOL(SendMessage(EM_UNDO)); }
    void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
    BOOL GetModify() const { return BOOL(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, WPARAM(modified)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, WPARAM(readOnly))); }
    int GetLineCount() const { return int(SendMessage(EM_GETLINECOUNT)); }
    // The hint shows while the control is empty; whenFocused keeps it visible even when the
    // control has the focus.
    BOOL SetCueBanner(LPCWSTR text, BOOL whenFocused = FALSE)
    {
        return BOOL(SendMessage(EM_SETCUEBANNER, WPARAM(whenFocused), reinterpret_cast<LPARAM>(text)));
    }
    // One LPARAM carries both margins, left in the low word and right in the high: 4 and 6 give
    // 0x00060004. Each is cut to 16 bits.
    void SetMargins(UINT left, UINT right) { SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, LPARAM(MAKELONG(WORD(left), WORD(right)))); }
    void Cut() { SendMessage(WM_CUT); }
    void Copy() { SendMessage(WM_COPY); }
    void Paste() { SendMessage(WM_PASTE); }
    // Deletes the selection, not the whole text.
    void Clear() { SendMessage(WM_CLEAR); }
};

/*
 * Themes a plain edit by answering its colour requests and drawing its frame, while the edit
 * itself still handles text, caret and scrolling. SetColors stores the colour set and builds the
 * brushes that CtlColor returns; changes of focus, enabled state and pointer then trigger a frame
 * redraw that reads the current state afresh. The edit commands are turned into messages to the
 * window, and their update handlers enable them from the selection, the read-only style and the
 * undo state.
 */
#include "ui/controls/CCustomEdit.h"

#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "framework/CCmdUI.h"
#include "framework/StandardCommands.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/ThemedControlState.h"
#include "ui/extensions/FlatPalette.h"

IMPLEMENT_DYNAMIC(CCustomEdit, CEdit)

BEGIN_MESSAGE_MAP(CCustomEdit, CEdit)
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_NCPAINT, OnNcPaint)
    ON_MESSAGE(WM_SETFOCUS, OnFocusChange)
    ON_MESSAGE(WM_KILLFOCUS, OnFocusChange)
    ON_MESSAGE(WM_ENABLE, OnFocusChange)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_CTLCOLOR_REFLECT()
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedsSelectionAndWrite)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateNeedsSelectionAndWrite)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateNeedsWrite)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateRedo)
END_MESSAGE_MAP()

CCustomEdit::~CCustomEdit() = default;

// The brushes are rebuilt from the set's colours on each call, so a set whose colours change must
// be passed again to refresh them. Null leaves no brushes and restores the standard drawing.
void CCustomEdit::SetColors(const ControlColorSet* colors)
{
    m_pColors = colors;
    m_brush.DeleteObject();
    m_brushDisabled.DeleteObject();
    if (colors) {
        m_brush.CreateSolidBrush(colors->editBackground);
        m_brushDisabled.CreateSolidBrush(colors->editBackgroundDisabled);
    }
    if (m_hWnd)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

BOOL CCustomEdit::OnEraseBkgnd(CDC* dc)
{
    // A set that is stored but not in force leaves erasing to the standard edit.
    if (!m_pColors || !m_pColors->inForce)
        return BOOL(Default());
    RECT client;
    GetClientRect(&client);
    FillSolid(*dc, client, m_pColors->editBackground);
    return TRUE;
}

// Needs a colour set; the callers reach it only after checking for one.
COLORREF CCustomEdit::FrameColor() const
{
    return ThemedFrameColor(*m_pColors, IsWindowEnabled(), ::GetFocus() == m_hWnd, IsPointerOver(m_hWnd, false));
}

// The frame is drawn only for a client edge: an edit without one has no frame to theme.
void CCustomEdit::PaintFrame()
{
    if (!(GetExStyle() & WS_EX_CLIENTEDGE))
        return;
    HDC dc = GetWindowDC(m_hWnd);
    RECT window;
    GetWindowRect(&window);
    // A window DC has its origin at the window's corner, not the client's, so the frame starts at
    // 0,0 and takes only its size from the screen rectangle.
    RECT frame{0, 0, RectWidth(window), RectHeight(window)};
    FillSolid(dc, frame, IsWindowEnabled() ? m_pColors->editBackground : m_pColors->editBackgroundDisabled);
    DrawRoundRectFrame(dc, frame, FrameColor(), ::GetFocus() == m_hWnd ? 2 : 1);
    ReleaseDC(m_hWnd, dc);
}

LRESULT CCustomEdit::OnNcPaint(WPARAM, LPARAM)
{
    if (!m_pColors)
        return Default();
    // The standard handler is skipped, as it would draw the system's client edge over the themed
    // frame.
    PaintFrame();
    return 0;
}

// Focus, enabling and the pointer change the frame, which the plain edit does not repaint itself.
LRESULT CCustomEdit::OnFocusChange(WPARAM, LPARAM)
{
    // The base class goes first, so that the redraw sees the state after the change.
    const LRESULT result = Default();
    if (m_pColors)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return result;
}

// The frame that shows the pointer is the edit's own, or that of the combo box the edit belongs to.
void CCustomEdit::RedrawHotFrame()
{
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    // Looks up an existing window object without creating a temporary one, which could not be
    // recognised as a CCustomComboBox.
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (parent && parent->IsKindOf(RUNTIME_CLASS(CCustomComboBox)))
        parent->Invalidate(FALSE);
}

void CCustomEdit::OnMouseMove(UINT, CPoint)
{
    Default();
    // The flag limits this to the first move after the pointer enters, so the frame is not redrawn
    // on each move. If the tracking request fails it stays false, and the next move tries again.
    if (m_pColors && !m_trackingLeave) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        m_trackingLeave = TrackMouseEvent(&track) != FALSE;
        RedrawHotFrame();
    }
}

LRESULT CCustomEdit::OnMouseLeave(WPARAM, LPARAM)
{
    // Windows ends a leave request once it has delivered this message, so the next move must make
    // a new one.
    m_trackingLeave = false;
    const LRESULT result = Default();
    if (m_pColors)
        RedrawHotFrame();
    return result;
}

// The plain edit paints its text, selection and caret with what this answers, so the themed field
// keeps the plain one's text position, scrolling and caret.
HBRUSH CCustomEdit::CtlColor(CDC* dc, UINT)
{
    if (!m_pColors)
        return nullptr;
    const bool enabled = IsWindowEnabled();
    const bool focused = ::GetFocus() == m_hWnd;
    dc->SetBkColor(enabled ? m_pColors->editBackground : m_pColors->editBackgroundDisabled);
    // The disabled text colour is used when the edit is both disabled and without focus.
    dc->SetTextColor(!enabled && !focused ? m_pColors->editTextDisabled : m_pColors->editText);
    // The brush matches the background colour set above; otherwise the text would stand on patches
    // of another colour.
    return enabled ? m_brush : m_brushDisabled;
}

// Equal ends mean just a caret, with nothing selected.
bool CCustomEdit::HasSelection() const
{
    int start = 0, end = 0;
    GetSel(start, end);
    return start != end;
}

bool CCustomEdit::IsReadOnly() const
{
    return (GetStyle() & ES_READONLY) != 0;
}

// These commands go through the window's own messages, so the edit applies its own rules for
// clipboard, read-only state and undo.
void CCustomEdit::OnEditCopy() { SendMessage(WM_COPY); }
void CCustomEdit::OnEditCut() { SendMessage(WM_CUT); }
void CCustomEdit::OnEditPaste() { SendMessage(WM_PASTE); }
void CCustomEdit::OnEditClear() { SendMessage(WM_CLEAR); }
void CCustomEdit::OnEditSelectAll()
{
    // 0 to -1 selects the whole text; the second message then scrolls the caret into view.
    SendMessage(EM_SETSEL, 0, -1);
    SendMessage(EM_SCROLLCARET);
}
void CCustomEdit::OnEditUndo() { SendMessage(EM_UNDO); }

void CCustomEdit::OnUpdateNeedsSelection(CCmdUI* cmdUI) { cmdUI->Enable(HasSelection()); }
void CCustomEdit::OnUpdateNeedsSelectionAndWrite(CCmdUI* cmdUI) { cmdUI->Enable(!IsReadOnly() && HasSelection()); }
void CCustomEdit::OnUpdateNeedsWrite(CCmdUI* cmdUI) { cmdUI->Enable(!IsReadOnly()); }
void CCustomEdit::OnUpdateAlways(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }
void CCustomEdit::OnUpdateUndo(CCmdUI* cmdUI) { cmdUI->Enable(SendMessage(EM_CANUNDO) != 0); }
// The plain edit has no redo message, and a second EM_UNDO reverses the first, so redo stays
// disabled.
void CCustomEdit::OnUpdateRedo(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }

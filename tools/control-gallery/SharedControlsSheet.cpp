/*
 * Builds a popup window with a search bar, a check list and a list whose rows can be dragged, and
 * records what they notify. The constructor creates and fills the controls. OnCommand counts check
 * changes, while OnNotify keeps row moves and search codes in order of arrival, and both still
 * call the base class. The font and a manager made here are released only after the window is
 * gone.
 */
#include "control-gallery/SharedControlsSheet.h"

#include "controls/CommonControls.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

CSharedControlsSheet::CSharedControlsSheet(int dpi, POINT origin)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    m_manager = CVLMFCVisualManagerFlat::GetActive();
    // Only a manager made here is marked as owned, so one that was already active survives this
    // window.
    if (!m_manager) {
        m_manager = new CVLMFCVisualManagerFlat();
        m_ownsManager = true;
        m_manager->OnUpdateSystemColors();
    }
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    CreateEx(0, nullptr, u"Lists", WS_POPUP | WS_VISIBLE | WS_CAPTION, RECT{origin.x, origin.y, origin.x + s(540), origin.y + s(240)},
             nullptr, 0);
    m_font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    m_search.Create(this, CEditSearchDialogBar::kTemplateId, WS_CHILD | WS_VISIBLE, kSearchBarId);
    m_search.InitSearchBar();
    m_search.MoveWindow(RECT{s(20), s(16), s(280), s(42)});
    m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_HASSTRINGS | LBS_NOTIFY,
                  RECT{s(20), s(56), s(280), s(220)}, this, kListId);
    m_list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    m_list.SetCheckStyle(BS_AUTOCHECKBOX);
    for (const char16_t* name : {u"Business", u"Holiday", u"Key customer", u"Personal", u"Ideas", u"Travel"})
        m_list.AddString(name);
    m_order.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                       LVS_NOCOLUMNHEADER,
                   RECT{s(300), s(16), s(520), s(220)}, this, kOrderId);
    m_order.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    // The check boxes must be switched on before SetCheck below, since a row has no check state to
    // set without them.
    m_order.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    // Report view shows rows only when there is a column, even with the header hidden.
    m_order.InsertColumn(0, u"Column", LVCFMT_LEFT, s(190));
    int row = 0;
    for (const char16_t* name : {u"Start", u"Subject", u"Location", u"Categories", u"Reminder"}) {
        m_order.InsertItem(row, name);
        // Rows 0 to 2, Start, Subject and Location, begin checked; Categories and Reminder do not.
        m_order.SetCheck(row, row < 3);
        ++row;
    }
}

CSharedControlsSheet::~CSharedControlsSheet()
{
    DestroyWindow();
    DeleteObject(m_font);
    if (m_ownsManager)
        delete m_manager;
}

BOOL CSharedControlsSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kListId && HIWORD(wParam) == CCheckListBoxEx::kCheckChange)
        ++m_checkChanges;
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CSharedControlsSheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The cast to NMDRAGLISTMOVE holds only for this id and code; other notifications carry
    // different records.
    if (header->idFrom == kOrderId && header->code == CDragListCtrl::kRowMoved)
        m_moves.push_back(reinterpret_cast<const NMDRAGLISTMOVE*>(lParam)->iNewIndex);
    // Codes from the bar and from its edit field go into the same list, without a mark of which
    // one sent them.
    if (header->idFrom == kSearchBarId || header->idFrom == UINT_PTR(CEditSearchDialogBar::kEditId))
        m_searchNotes.push_back(header->code);
    return CWnd::OnNotify(wParam, lParam, result);
}

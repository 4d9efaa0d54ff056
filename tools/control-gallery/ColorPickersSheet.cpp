/*
 * Shows one owner-drawn drop-down of folder colours in a popup window, drawn with the active flat
 * manager or with one made here. The combo's notifications arrive in OnCommand, which counts them
 * and passes them on.
 */
#include "control-gallery/ColorPickersSheet.h"

#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "items/FolderColorPalette.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

CColorPickersSheet::CColorPickersSheet(int dpi, POINT origin)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    m_manager = CVLMFCVisualManagerFlat::GetActive();
    // A manager made here is also deleted here; one found active is left to its owner.
    if (!m_manager) {
        m_manager = new CVLMFCVisualManagerFlat();
        m_ownsManager = true;
        m_manager->OnUpdateSystemColors();
    }
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    CreateEx(0, nullptr, u"Colours", WS_POPUP | WS_VISIBLE | WS_CAPTION,
             RECT{origin.x, origin.y, origin.x + s(240), origin.y + s(260)}, nullptr, 0);
    // Nine points: 12 pixels at 96 DPI, 18 at 144. The minus sign asks for character height.
    m_font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    m_combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                   RECT{s(20), s(16), s(150), s(40)}, this, kComboId);
    m_combo.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    m_combo.SetOfferNone(TRUE);
    COLORREF background = 0, text = 0;
    GetColorPaletteEntry(0, background, text);
    m_combo.SetFolderColors(background, text);
}

CColorPickersSheet::~CColorPickersSheet()
{
    // The window goes first, since its combo still uses the font and the manager may still be
    // drawing it.
    DestroyWindow();
    DeleteObject(m_font);
    if (m_ownsManager)
        delete m_manager;
}

BOOL CColorPickersSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Focus changes aside: the combo tells its owner nothing of a colour.
    if (LOWORD(wParam) == kComboId && HIWORD(wParam) != CBN_SETFOCUS && HIWORD(wParam) != CBN_KILLFOCUS)
        ++m_comboNotes;
    return CWnd::OnCommand(wParam, lParam);
}

/*
 * Makes a bold font from the dialog's own and sets it on each heading. The font is created once,
 * and it must outlive the headings that use it.
 */
#include "ui/richedit/DialogHeadings.h"

#include "draw/Gdi.h"

void BoldenHeadings(CWnd& dialog, CFont& bold, std::initializer_list<CWnd*> headings)
{
    LOGFONTW font{};
    HFONT dialogFont = reinterpret_cast<HFONT>(dialog.SendMessage(WM_GETFONT));
    if (!dialogFont || !::GetObjectW(dialogFont, sizeof font, &font))
        return;
    font.lfWeight = FW_BOLD;
    if (!HFONT(bold) && !bold.CreateFontIndirect(&font))
        return;
    for (CWnd* heading : headings)
        heading->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(HFONT(bold)), TRUE);
}

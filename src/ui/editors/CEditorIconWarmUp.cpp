#include "ui/editors/CEditorIconWarmUp.h"

#include "platform/window/WindowTypes.h"
#include "ui/common/CSymbolicIcons.h"
#include "ui/editors/EditorCommandIcons.h"

CEditorIconWarmUp::CEditorIconWarmUp(int dpi) : m_dpi(dpi > 0 ? dpi : 96) {}

// The visual manager draws a ribbon button's picture at its image's side, a large button's (32 at
// 96 DPI) at 24: the symbolic icons are drawn on a 16-pixel grid.
int CEditorIconWarmUp::SmallSide(int dpi) { return MulDiv(16, dpi, 96); }
int CEditorIconWarmUp::LargeSide(int dpi) { return MulDiv(24, dpi, 96); }

bool CEditorIconWarmUp::PrepareNext()
{
    const auto icons = EditorCommandIcons();
    // The program's own art (resource icons) is loaded by size alone and cheap: only named icons count.
    while (m_next < icons.size() && !icons[m_next].name)
        ++m_next;
    if (m_next >= icons.size())
        return false;
    const char16_t* name = icons[m_next++].name;
    CSymbolicIcons& cache = CSymbolicIcons::Instance();
    cache.Prepare(name, SmallSide(m_dpi));
    cache.Prepare(name, LargeSide(m_dpi));
    return true;
}

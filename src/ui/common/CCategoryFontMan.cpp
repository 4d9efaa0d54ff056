/*
 * Holds fonts in owned sets and answers which font and height to use. A set measures its text
 * heights once, while it takes the fonts over, so reading a height later needs no device context.
 * The manager owns its sets, so replacing or clearing one deletes its fonts; pointers from Find
 * and GetDefault end with that set.
 */
#include "ui/common/CCategoryFontMan.h"

#include "draw/GdiText.h"

#include <algorithm>
#include <iterator>

namespace {

int TextHeight(HDC dc, HFONT font)
{
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The font must leave the context again, because a font that is still selected must not be
    // deleted.
    SelectObject(dc, old);
    return metrics.tmHeight;
}

} // namespace

void CCategoryFontObj::Set(HDC dc, HFONT main, HFONT mainStruckOut, HFONT small, HFONT smallStruckOut)
{
    // The old fonts are deleted first, so no argument may be a handle this set already holds.
    Release();
    m_main = main;
    m_mainStruckOut = mainStruckOut;
    m_small = small;
    m_smallStruckOut = smallStruckOut;
    m_mainHeight = main ? TextHeight(dc, main) : 0;
    m_smallHeight = small ? TextHeight(dc, small) : m_mainHeight;
}

HFONT CCategoryFontObj::GetFont(bool struckOut) const
{
    if (!struckOut)
        return m_small ? m_small : m_main;
    // Size outranks the strike line: with small and mainStruckOut but no smallStruckOut, the plain
    // small font is returned.
    for (HFONT font : {m_smallStruckOut, m_small, m_mainStruckOut})
        if (font)
            return font;
    return m_main;
}

void CCategoryFontObj::Release()
{
    // A caller without a distinct struck-out or small font may pass one font in two places: each
    // handle is deleted once.
    HFONT* fonts[] = {&m_main, &m_mainStruckOut, &m_small, &m_smallStruckOut};
    for (size_t i = 0; i < std::size(fonts); ++i) {
        HFONT font = *fonts[i];
        if (font && std::none_of(fonts, fonts + i, [font](const HFONT* earlier) { return *earlier == font; }))
            DeleteObject(font);
    }
    // Cleared only after the loop above, which still compares the earlier handles.
    for (HFONT* font : fonts)
        *font = nullptr;
    m_mainHeight = m_smallHeight = 0;
}

void CCategoryFontMan::RemoveAll()
{
    m_fonts.clear();
    m_default.reset();
    m_mainHeight = m_smallHeight = 0;
}

void CCategoryFontMan::SetDefault(std::unique_ptr<CCategoryFontObj> fonts)
{
    m_default = std::move(fonts);
    m_mainHeight = m_default ? m_default->m_mainHeight : 0;
    m_smallHeight = m_default ? m_default->m_smallHeight : 0;
}

CCategoryFontObj* CCategoryFontMan::Find(int key) const
{
    auto found = m_fonts.find(key);
    return found != m_fonts.end() ? found->second.get() : nullptr;
}

void CCategoryFontMan::Set(int key, std::unique_ptr<CCategoryFontObj> fonts)
{
    m_fonts[key] = std::move(fonts);
}

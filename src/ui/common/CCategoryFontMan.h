// CCategoryFontMan: the font cache of a table: the default font set of its device context and a font
// set per key (a category id) for categories that have fonts of their own. A font set
// (CCategoryFontObj) owns four fonts, any of which may be missing: main, main struck out, small (the
// reduced font) and small struck out, and the text heights of its main and small font.
#pragma once

#include "draw/Gdi.h"
#include "ui/common/LibraryExport.h"

#include <map>
#include <memory>

class QRVN_UICOMMON_EXPORT CCategoryFontObj {
public:
    CCategoryFontObj() = default;
    CCategoryFontObj(const CCategoryFontObj&) = delete; // the fonts are owned
    CCategoryFontObj& operator=(const CCategoryFontObj&) = delete;
    ~CCategoryFontObj() { Release(); }

    // Takes ownership of the four fonts (each may be null); the heights are the text heights of the
    // main and the small font in the device context (the small one the main height without it).
    void Set(HDC dc, HFONT main, HFONT mainStruckOut, HFONT small, HFONT smallStruckOut);
    // Without struckOut the small font, else the main font; with it the small struck-out font, else
    // the small font, else the main struck-out font, else the main font: the first that exists.
    HFONT GetFont(bool struckOut) const;
    // Deletes the four fonts (a font held twice once) and sets both heights to 0.
    void Release();

    HFONT Main() const { return m_main; }
    HFONT MainStruckOut() const { return m_mainStruckOut; }
    HFONT Small() const { return m_small; }
    HFONT SmallStruckOut() const { return m_smallStruckOut; }
    int m_mainHeight = 0;
    int m_smallHeight = 0;

private:
    HFONT m_main = nullptr;
    HFONT m_mainStruckOut = nullptr;
    HFONT m_small = nullptr;
    HFONT m_smallStruckOut = nullptr;
};

class QRVN_UICOMMON_EXPORT CCategoryFontMan {
public:
    CCategoryFontMan() = default;
    CCategoryFontMan(const CCategoryFontMan&) = delete;
    CCategoryFontMan& operator=(const CCategoryFontMan&) = delete;
    ~CCategoryFontMan() { RemoveAll(); }

    // Deletes every font set with its fonts, the default one included, and sets both heights to 0.
    void RemoveAll();
    // Replaces the default font set; its heights become the manager's.
    void SetDefault(std::unique_ptr<CCategoryFontObj> fonts);
    CCategoryFontObj* GetDefault() const { return m_default.get(); }
    // The font set of the key, or null.
    CCategoryFontObj* Find(int key) const;
    // Replaces the font set of the key.
    void Set(int key, std::unique_ptr<CCategoryFontObj> fonts);

    int m_mainHeight = 0;
    int m_smallHeight = 0;

private:
    std::unique_ptr<CCategoryFontObj> m_default;
    std::map<int, std::unique_ptr<CCategoryFontObj>> m_fonts;
};

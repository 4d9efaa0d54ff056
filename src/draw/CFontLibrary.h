// CFontLibrary: the faces the program draws with, as pango fonts over a private fontconfig
// configuration that loads only the program's font files (Open Sans, the Liberation faces, DejaVu
// Sans), with fixed rendering options, so text looks the same on every machine and in every test.
// The Windows face names map to them: "Segoe UI", "Tahoma", "MS Shell Dlg", "MS Sans Serif" and
// unknown names to Open Sans; "Arial", "Courier New", "Times New Roman" to the Liberation faces;
// DejaVu Sans supplies glyphs the others lack. "Marlett" is the program's own symbol face (see
// MarlettGlyphs.h).
#pragma once

#include "draw/GdiTypes.h"

#include <pango/pango.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

// A face at one pixel size, with the platform's metrics in device pixels.
struct CFontFace {
    PangoFontDescription* description = nullptr;
    std::string family; // the face drawn with
    bool marlett = false;
    int em = 0;         // pixels
    TEXTMETRICW metrics{};
    int underlinePosition = 0;  // pixels below the baseline
    int underlineThickness = 1;
    int strikeoutPosition = 0;  // pixels above the baseline
    bool underline = false;
    bool strikeOut = false;
    std::u16string faceName; // as the program asked for it
    ~CFontFace();
};

class CFontLibrary {
public:
    static CFontLibrary& Get();

    // The face of a LOGFONT whose height is already in device pixels; never null (a face that cannot
    // be loaded draws with Open Sans). Faces live as long as the process.
    const CFontFace* Face(const LOGFONTW& font, int deviceHeight);
    // The context layouts are made in (fixed options, one per thread).
    PangoContext* Context();
    // The family a Windows face name maps to.
    static std::string MapFaceName(const std::u16string& face);
    // Whether every font file of the configuration was found.
    bool AllFilesLoaded() const { return m_missing.empty(); }
    const std::string& MissingFiles() const { return m_missing; }

private:
    CFontLibrary();
    struct UnitMetrics {
        int unitsPerEm = 2048;
        int winAscent = 0, winDescent = 0, avgWidth = 0, maxWidth = 0, lineGap = 0;
        int hheaAscent = 0, hheaDescent = 0;
        int underlinePosition = 0, underlineThickness = 0, strikeoutPosition = 0;
    };
    UnitMetrics LoadUnitMetrics(PangoFontDescription* description);

    std::mutex m_lock; // guards the face and metrics caches
    PangoFontMap* m_fontMap = nullptr;
    std::string m_missing;
    std::map<std::string, UnitMetrics> m_units;
    std::map<std::u16string, std::unique_ptr<CFontFace>> m_faces;
};

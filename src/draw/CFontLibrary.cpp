#include "draw/CFontLibrary.h"

#include "core/log/CLogMan.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace {
// The program's font files, under the system's font folder (QRVN_FONT_DIR replaces it).
const char* const kFontFiles[] = {
    "open-sans/OpenSans-Regular.ttf",        "open-sans/OpenSans-Bold.ttf",
    "open-sans/OpenSans-Italic.ttf",         "open-sans/OpenSans-BoldItalic.ttf",
    "open-sans/OpenSans-Semibold.ttf",       "open-sans/OpenSans-SemiboldItalic.ttf",
    "open-sans/OpenSans-Light.ttf",          "open-sans/OpenSans-LightItalic.ttf",
    "liberation2/LiberationSans-Regular.ttf", "liberation2/LiberationSans-Bold.ttf",
    "liberation2/LiberationSans-Italic.ttf",  "liberation2/LiberationSans-BoldItalic.ttf",
    "liberation2/LiberationSerif-Regular.ttf", "liberation2/LiberationSerif-Bold.ttf",
    "liberation2/LiberationSerif-Italic.ttf", "liberation2/LiberationSerif-BoldItalic.ttf",
    "liberation2/LiberationMono-Regular.ttf", "liberation2/LiberationMono-Bold.ttf",
    "liberation2/LiberationMono-Italic.ttf",  "liberation2/LiberationMono-BoldItalic.ttf",
    "dejavu/DejaVuSans.ttf",                  "dejavu/DejaVuSans-Bold.ttf",
};
// Fallbacks for the scripts none of the faces above covers (Chinese, Japanese, Korean): taken when
// present, so that a subject in those scripts shows its characters instead of empty boxes. Pango asks
// them only for characters the chosen face lacks.
const char* const kFallbackFontFiles[] = {"droid/DroidSansFallbackFull.ttf"};
constexpr const char* kFallbackFamily = "DejaVu Sans";
constexpr const char* kUiFamily = "Open Sans";

std::string FoldAscii(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += (c >= u'A' && c <= u'Z') ? char(c - u'A' + 'a') : (c < 0x80 ? char(c) : '?');
    return out;
}

int Round(double v)
{
    return int(std::floor(v + 0.5));
}

cairo_font_options_t* FixedOptions()
{
    static cairo_font_options_t* options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        return o;
    }();
    return options;
}

// Text as it may stand in fontconfig's configuration.
std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

// The font files the configuration holds for the program.
std::set<std::string> AddedFiles(FcConfig* config)
{
    std::set<std::string> added;
    if (FcFontSet* set = FcConfigGetFonts(config, FcSetApplication))
        for (int i = 0; i < set->nfont; ++i)
            if (FcChar8* file = nullptr; FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                added.insert(reinterpret_cast<const char*>(file));
    return added;
}

// The program's font files, taken from their folders' fontconfig caches: what the system's fc-cache
// wrote for a folder is read as it stands (mapped, not parsed), and of each folder only the program's
// files are accepted. Scanning the files instead measures every face of every file at each start of
// the program, the large fallback face above all. A folder whose cache is missing or out of date is
// scanned once and cached in the user's cache folder (listed first: fontconfig writes into the first
// it may: the user's, not the system's); a file that still did not come (an unreadable
// configuration) is added on its own. The folders come in the order of the files, as the faces did.
void AddFontFiles(FcConfig* config, const std::vector<std::string>& files)
{
    std::string xml = "<?xml version=\"1.0\"?><fontconfig>"
                      "<cachedir prefix=\"xdg\">fontconfig</cachedir><cachedir>/var/cache/fontconfig</cachedir>"
                      "<selectfont><acceptfont>";
    std::vector<std::string> folders;
    for (const std::string& file : files) {
        xml += "<glob>" + XmlEscaped(file) + "</glob>";
        if (std::find(folders.begin(), folders.end(), FolderOf(file)) == folders.end())
            folders.push_back(FolderOf(file));
    }
    xml += "</acceptfont><rejectfont>";
    for (const std::string& folder : folders)
        xml += "<glob>" + XmlEscaped(folder) + "/*</glob>";
    xml += "</rejectfont></selectfont></fontconfig>";
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse))
        for (const std::string& folder : folders)
            FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str()));
    const std::set<std::string> added = AddedFiles(config);
    for (const std::string& file : files)
        if (!added.contains(file) && !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())))
            QLOG_LINE(CString(("Font file not read: " + file).c_str()), 3);
}
} // namespace

CFontFace::~CFontFace()
{
    if (description)
        pango_font_description_free(description);
}

CFontLibrary& CFontLibrary::Get()
{
    static CFontLibrary* library = new CFontLibrary; // process-long, as fontconfig's own state
    return *library;
}

CFontLibrary::CFontLibrary()
{
    const char* dir = std::getenv("QRVN_FONT_DIR");
    std::string root = dir && *dir ? dir : "/usr/share/fonts/truetype";
    const auto present = [](const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    };
    std::vector<std::string> files;
    for (const char* file : kFontFiles) {
        const std::string path = root + "/" + file;
        if (present(path))
            files.push_back(path);
        else
            m_missing += (m_missing.empty() ? "" : " ") + path;
    }
    if (!m_missing.empty())
        QLOG_LINE(CString(("Font files missing: " + m_missing).c_str()), 3);
    for (const char* file : kFallbackFontFiles) {
        const std::string path = root + "/" + file;
        if (present(path))
            files.push_back(path);
        else
            QLOG_LINE(CString(("Fallback font file missing (CJK text shows as boxes): " + path).c_str()), 3);
    }
    FcConfig* config = FcConfigCreate();
    AddFontFiles(config, files);
    m_fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(m_fontMap), config);
    FcConfigDestroy(config); // the font map holds its own reference
}

PangoContext* CFontLibrary::Context()
{
    thread_local PangoContext* context = [this] {
        PangoContext* c = pango_font_map_create_context(m_fontMap);
        pango_cairo_context_set_font_options(c, FixedOptions());
        pango_cairo_context_set_resolution(c, 96);
        pango_context_set_round_glyph_positions(c, TRUE);
        return c;
    }();
    return context;
}

std::string CFontLibrary::MapFaceName(const std::u16string& face)
{
    std::string name = FoldAscii(face);
    if (name == "arial" || name == "helvetica" || name == "microsoft sans serif")
        return "Liberation Sans";
    if (name == "courier new" || name == "courier" || name == "consolas" || name == "lucida console")
        return "Liberation Mono";
    if (name == "times new roman" || name == "times")
        return "Liberation Serif";
    if (name == "marlett")
        return "Marlett";
    if (name == "dejavu sans")
        return kFallbackFamily;
    // The library's own faces by their own names (a note written here names them so).
    if (name == "liberation sans")
        return "Liberation Sans";
    if (name == "liberation serif")
        return "Liberation Serif";
    if (name == "liberation mono")
        return "Liberation Mono";
    return kUiFamily; // Segoe UI, Tahoma, MS Shell Dlg, MS Sans Serif and any other name
}

CFontLibrary::UnitMetrics CFontLibrary::LoadUnitMetrics(PangoFontDescription* description)
{
    UnitMetrics m;
    PangoFont* font = pango_font_map_load_font(m_fontMap, Context(), description);
    if (!font)
        return m;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    FT_Face face = PANGO_IS_FC_FONT(font) ? pango_fc_font_lock_face(PANGO_FC_FONT(font)) : nullptr;
    if (face) {
        m.unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        if (os2 && os2->version != 0xFFFF) {
            m.winAscent = os2->usWinAscent;
            m.winDescent = os2->usWinDescent;
            m.avgWidth = os2->xAvgCharWidth;
            m.strikeoutPosition = os2->yStrikeoutPosition;
        } else {
            m.winAscent = face->ascender;
            m.winDescent = -face->descender;
            m.avgWidth = face->max_advance_width / 2;
        }
        if (hhea) {
            m.hheaAscent = hhea->Ascender;
            m.hheaDescent = hhea->Descender;
            m.lineGap = hhea->Line_Gap;
        }
        m.maxWidth = int(face->bbox.xMax - face->bbox.xMin);
        m.underlinePosition = face->underline_position;
        m.underlineThickness = face->underline_thickness;
        pango_fc_font_unlock_face(PANGO_FC_FONT(font));
    }
#pragma GCC diagnostic pop
    g_object_unref(font);
    return m;
}

const CFontFace* CFontLibrary::Face(const LOGFONTW& font, int deviceHeight)
{
    std::u16string faceName(font.lfFaceName, std::char_traits<char16_t>::length(font.lfFaceName));
    std::lock_guard<std::mutex> lock(m_lock);
    std::u16string key = faceName;
    for (LONG v : {LONG(deviceHeight), font.lfWeight, LONG(font.lfItalic), LONG(font.lfUnderline), LONG(font.lfStrikeOut)})
        key += u"|" + std::u16string(1, char16_t(v & 0xFFFF)) + char16_t((v >> 16) & 0xFFFF);
    if (auto it = m_faces.find(key); it != m_faces.end())
        return it->second.get();

    auto face = std::make_unique<CFontFace>();
    face->faceName = faceName;
    face->family = MapFaceName(faceName);
    face->marlett = face->family == "Marlett";
    face->underline = font.lfUnderline != 0;
    face->strikeOut = font.lfStrikeOut != 0;
    std::string family = face->marlett ? kUiFamily : face->family;
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, (family + "," + kFallbackFamily).c_str());
    LONG weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
    pango_font_description_set_weight(d, PangoWeight(std::clamp<LONG>(weight, 100, 1000)));
    pango_font_description_set_style(d, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(d, 12 * PANGO_SCALE);

    std::string unitsKey = family + "|" + std::to_string(weight) + "|" + std::to_string(font.lfItalic);
    auto units = m_units.find(unitsKey);
    if (units == m_units.end())
        units = m_units.emplace(unitsKey, LoadUnitMetrics(d)).first;
    const UnitMetrics& u = units->second;
    int cellUnits = std::max(1, u.winAscent + u.winDescent);

    // The platform's heights: negative is the em, positive the cell, 0 a default of 12-pixel em.
    int em = deviceHeight < 0 ? -deviceHeight
             : deviceHeight > 0 ? std::max(1, Round(double(deviceHeight) * u.unitsPerEm / cellUnits))
                                : 12;
    face->em = em;
    pango_font_description_set_absolute_size(d, double(em) * PANGO_SCALE);
    face->description = d;

    TEXTMETRICW& tm = face->metrics;
    double scale = double(em) / u.unitsPerEm;
    if (face->marlett) {
        tm.tmAscent = em;
        tm.tmDescent = 0;
    } else {
        // Rounded up, as hinted outlines may reach the next pixel row: the cell holds all the ink.
        tm.tmAscent = int(std::ceil(u.winAscent * scale - 1e-9));
        tm.tmDescent = int(std::ceil(u.winDescent * scale - 1e-9));
    }
    if (!face->marlett) {
        // Hinting may lift accents or drop descenders a pixel beyond the scaled win metrics (the
        // platform reads such sizes from the face's device metrics table): the cell grows to hold
        // the ink of the tallest and deepest letters.
        PangoLayout* probe = pango_layout_new(Context());
        pango_layout_set_font_description(probe, d);
        pango_layout_set_text(probe, "\xC3\x85\xC3\x89\xC3\x87\xC3\x81gjpqy|", -1);
        PangoRectangle ink;
        pango_layout_get_pixel_extents(probe, &ink, nullptr);
        int baseline = PANGO_PIXELS(pango_layout_get_baseline(probe));
        g_object_unref(probe);
        tm.tmAscent = std::max<LONG>(tm.tmAscent, baseline - ink.y);
        tm.tmDescent = std::max<LONG>(tm.tmDescent, ink.y + ink.height - baseline);
    }
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - em);
    int gap = u.lineGap - (cellUnits - (u.hheaAscent - u.hheaDescent));
    tm.tmExternalLeading = std::max(0, Round(gap * scale));
    tm.tmAveCharWidth = std::max(1, Round(u.avgWidth * scale));
    tm.tmMaxCharWidth = std::max(tm.tmAveCharWidth, Round(u.maxWidth * scale));
    tm.tmWeight = weight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = font.lfItalic ? 1 : 0;
    tm.tmUnderlined = font.lfUnderline ? 1 : 0;
    tm.tmStruckOut = font.lfStrikeOut ? 1 : 0;
    bool fixed = face->family == "Liberation Mono";
    // TMPF_FIXED_PITCH set means variable pitch; vector and TrueType outlines.
    tm.tmPitchAndFamily = BYTE((fixed ? 0 : 1) | 0x02 | 0x04 | (fixed ? FF_MODERN : face->family == "Liberation Serif" ? FF_ROMAN : FF_SWISS));
    tm.tmCharSet = face->marlett ? SYMBOL_CHARSET : 0;
    face->underlinePosition = std::max(1, Round(-u.underlinePosition * scale));
    face->underlineThickness = std::max(1, Round(u.underlineThickness * scale));
    face->strikeoutPosition = std::max(1, Round(u.strikeoutPosition * scale));

    const CFontFace* result = face.get();
    m_faces.emplace(key, std::move(face));
    return result;
}

// The table base's settings, fonts and colours: what LoadSettings reads from the profile section,
// the fonts CreateFonts makes for a device context, the font and colours of each drawn item, and the
// print-time settings.
#include "ui/tables/CBaseTable.h"

#include "core/paths/Profile.h"
#include "core/windowing/ColorShades.h"
#include "draw/ColorContrast.h"
#include "draw/GdiText.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/ItemFlags.h"
#include "platform/window/SystemColors.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/FixedNameTable.h"
#include "ui/common/FontSettings.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/tables/TableSettings.h"

#include <cstdlib>
#include <cstring>

namespace {

// Reads a table's options, fonts, colours and sorting columns from the profile and picks the font
// and colours of each item. LoadSettings serves the table on screen and InitForPrinting a print
// job; they fill many of the same members, so the later call wins, and neither saves or sorts when
// it sets the sorting columns. CreateFonts uses the reduced-font percentage, so it has to run
// after one of them, and it makes the font set from which ChooseItemFont picks. GetItemColors
// falls back to the colours that UpdateColors set and follows its dimming switch.
constexpr char16_t kCommonSection[] = u"Common";
constexpr char16_t kPrintingSection[] = u"Printing";

// The reduced font's percentage: the "SFN" switch and "FNP" of "Common", each overridden by the
// section's own value; 0 when the switch is off.
int ReadReducedFontPercent(const CString& common, const CString& section)
{
    const int commonOn = int(GetProfileInt(common, u"SFN", 0));
    if (int(GetProfileInt(section, u"SFN", commonOn)) == 0)
        return 0;
    const int commonPercent = int(GetProfileInt(common, u"FNP", 75));
    // The percentage is returned as stored; EffectiveReducedFontPercent brings it into range when
    // the fonts are made. With 60 in "Common" and nothing in the section the result is 60.
    return int(GetProfileInt(section, u"FNP", commonPercent));
}

// The description is copied, so the height and strike-out set here don't reach the caller's next
// font.
HFONT NewFont(const LOGFONTW& description, int height, bool struckOut)
{
    LOGFONTW font = description;
    font.lfHeight = height;
    font.lfStrikeOut = struckOut ? 1 : 0;
    return CreateFontIndirectW(&font);
}

// The result is negative because a negative lfHeight asks for a character height, not a cell
// height. At 96 dpi, 10 points give 10 * 96 / 72 = 13 pixels, so -13. Without a device context 96
// dpi is assumed.
int PointsToHeight(HDC dc, int points)
{
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    int pixels = MulDiv(points, dpi > 0 ? dpi : 96, 72);
    // A printer's context counts 0.1 mm: the height in its logical units.
    if (dc && GetMapMode(dc) != MM_TEXT) {
        // Two points are converted and subtracted so that the context's origin cancels out, and
        // abs covers mapping modes whose y axis points up. In tenths of a millimetre at 600 dpi,
        // 83 pixels become about 35 units.
        POINT ends[2] = {{0, 0}, {0, pixels}};
        DPtoLP(dc, ends, 2);
        pixels = std::abs(ends[1].y - ends[0].y);
    }
    return -pixels;
}

void TakeFiveColors(COLORREF text, COLORREF fill, COLORREF frame, COLORREF light, COLORREF dark, COLORREF& outText,
                    COLORREF& outFill, COLORREF& outFrame, COLORREF& outGradient1, COLORREF& outGradient2)
{
    // A stored text colour that hardly reads on its fill (white on a light green, under 3:1) shows in
    // black or white, whichever reads better there; for display only.
    outText = text;
    // A missing colour (kNoColor) has no contrast to measure, so the text colour then passes
    // through as it is. White on white has a ratio of 1 and becomes black.
    if (text != kNoColor && fill != kNoColor && ColorContrastRatio(text, fill) < 3.0)
        outText = ColorContrastRatio(RGB(0, 0, 0), fill) >= ColorContrastRatio(RGB(255, 255, 255), fill) ? RGB(0, 0, 0)
                                                                                                       : RGB(255, 255, 255);
    outFill = fill;
    outFrame = frame;
    outGradient1 = light;
    outGradient2 = dark;
}

// A folder counts as coloured just when both its text and its background colour are set. A null
// folder gives false, so callers can pass a failed lookup straight in.
bool HasMainColors(const CDbTreeFolderElem* folder)
{
    return folder && IsFolderColor(folder->m_textColor) && IsFolderColor(folder->m_backgroundColor);
}

} // namespace

int DefaultTableFontPoints(bool printTable, int viewKind)
{
    if (printTable)
        return 8;
    return viewKind == 61 || viewKind == 62 || viewKind == 68 ? 10 : 8;
}

int EffectiveReducedFontPercent(int percent)
{
    // A value outside 25 to 75 isn't moved to the nearer limit but replaced by 75: both 10 and 90
    // give 75.
    return percent >= 25 && percent <= 75 ? percent : 75;
}

// Tells InitForPrinting under which table kind a print style's sorting columns are stored. 0 means
// the style has none; styles 6 and 7 use the kind of the calendar view being printed.
int PrintStyleSortingKind(int style, int calendarViewKind)
{
    switch (style) {
    case 1:
        return 68;
    case 2:
        return 71;
    case 3:
        return 72;
    case 4:
        return 73;
    case 6:
    case 7:
        return calendarViewKind;
    default:
        return 0;
    }
}

bool CBaseTable::ReadStoredSortingColumns(const CString& section, std::vector<CSortingColumnInfo>& columns)
{
    // False means that no value is stored, and columns is then left untouched. A stored value too
    // short for one record gives true and an empty list, so LoadSettings doesn't put the defaults
    // in its place.
    std::vector<BYTE> value;
    if (!GetProfileBinary(section, u"SFA", value))
        return false;
    columns.clear();
    // Each record takes 12 bytes, three 32-bit numbers of which the first is skipped. A cut-off
    // record at the end is ignored: 30 bytes give two columns.
    for (size_t offset = 0; offset + 12 <= value.size(); offset += 12) {
        int32_t record[3];
        std::memcpy(record, value.data() + offset, sizeof(record));
        CSortingColumnInfo column;
        column.m_nColumn = record[1];
        column.m_nDirection = record[2];
        columns.push_back(column);
    }
    return true;
}

// Explicit records {0, field, direction}: nothing of the object's memory reaches the profile.
void CBaseTable::WriteStoredSortingColumns(const CString& section, const std::vector<CSortingColumnInfo>& columns)
{
    // Two columns make 24 bytes, the second starting at 12. The layout must stay in step with
    // ReadStoredSortingColumns.
    std::vector<BYTE> value(columns.size() * 12);
    for (size_t i = 0; i < columns.size(); ++i) {
        const int32_t record[3] = {0, columns[i].m_nColumn, columns[i].m_nDirection};
        std::memcpy(value.data() + i * 12, record, sizeof(record));
    }
    WriteProfileBinary(section, u"SFA", value.data(), UINT(value.size()));
}

void CBaseTable::LoadSettings(int)
{
    const CString section = SectionName();
    m_nOptionC = int(GetProfileInt(section, u"C", 1));
    m_nReserved1 = m_nReserved2 = 0;
    m_bShowStartTime = GetProfileInt(section, u"ST", 0);
    m_bShowEndTime = GetProfileInt(section, u"ET", 0);
    m_bShowCategories = GetProfileInt(section, u"CG", 0);
    m_bShowLocation = GetProfileInt(section, u"SL", 1);
    m_bShowNotes = GetProfileInt(section, u"SN", 0);
    m_bShowAvailability = GetProfileInt(section, u"SA", 0) != 0;
    UpdateColors();
    m_bSettingsLoaded = FALSE;
    m_nReducedFontPercent = ReadReducedFontPercent(kCommonSection, section);
    m_nOptionTIE = int(GetProfileInt(section, u"TIE", 0));
    m_bGradient = FALSE;

    // Stored columns win over the defaults. They are neither written back nor used to sort at this
    // point, since both flags are FALSE.
    std::vector<CSortingColumnInfo> columns;
    if (!ReadStoredSortingColumns(section, columns))
        GetDefaultSortingColumns(columns);
    SetSortingColumns(columns, FALSE, FALSE);
}

void CBaseTable::CreateFonts(HDC dc, const CString& section)
{
    const bool struckOut = GetProfileInt(kCommonSection, u"CTS", 1) != 0;
    LOGFONTW description;
    // lfHeight comes back as a size in points, not in device units. It stays so until it is
    // overwritten further down, because NewFont works on copies.
    LoadLogFontSetting(description, section, u"Font", DefaultTableFontPoints(IsPrintTable(), m_nViewKind), FW_NORMAL);
    const int points = std::abs(int(description.lfHeight));
    const int height = PointsToHeight(dc, points);

    auto fonts = std::make_unique<CCategoryFontObj>();
    HFONT normal = NewFont(description, height, false);
    HFONT reduced = nullptr;
    // The percentage is multiplied in before the conversion and divided out after it, so no
    // fraction of a point is lost. 10 points at 75 percent and 96 dpi go through 750 points and
    // 1000 pixels to -10, while 7 whole points would give -9.
    if (m_nReducedFontPercent != 0)
        reduced = NewFont(description, PointsToHeight(dc, points * EffectiveReducedFontPercent(m_nReducedFontPercent)) / 100,
                          false);
    // With "CTS" off both struck-out fonts stay null, and ChooseItemFont falls back to the plain
    // ones.
    HFONT normalStruck = struckOut ? NewFont(description, height, true) : nullptr;
    HFONT reducedStruck = struckOut && reduced ? NewFont(description, PointsToHeight(dc, points *
                                                 EffectiveReducedFontPercent(m_nReducedFontPercent)) / 100, true)
                                               : nullptr;
    fonts->Set(dc, normal, normalStruck, reduced, reducedStruck);
    // The old sets were made for the previous context or size, so they are all dropped and one
    // default set takes their place.
    m_categoryFonts.RemoveAll();
    m_categoryFonts.SetDefault(std::move(fonts));

    description.lfHeight = height;
    // These two fonts force their weight, while the set above keeps the weight of the stored font.
    description.lfWeight = FW_NORMAL;
    m_fontNormal.DeleteObject();
    m_fontNormal.CreateFontIndirect(&description);
    description.lfWeight = FW_BOLD;
    m_fontBold.DeleteObject();
    m_fontBold.CreateFontIndirect(&description);
}

HFONT CBaseTable::ChooseItemFont(const CBaseVisualItem* item, BOOL plain, bool reduced)
{
    const CCategoryFontObj* set = nullptr;
    if (item && item->m_categoryUid != 0)
        set = m_categoryFonts.Find(int(item->m_categoryUid));
    // Items without a category, or whose category has no set of its own, use the default set.
    // Without that the result is null, which callers must expect before CreateFonts has run.
    if (!set)
        set = m_categoryFonts.GetDefault();
    if (!set)
        return nullptr;
    const bool completed = !plain && item && item->HasFlags(rowflag::kTaskCompleted);
    if (!reduced)
        return completed && set->MainStruckOut() ? set->MainStruckOut() : set->Main();
    // Size goes before strike-out: a completed item takes the small plain font before the large
    // struck-out one. With no font here, the line below decides.
    if (completed)
        for (HFONT font : {set->SmallStruckOut(), set->Small(), set->MainStruckOut()})
            if (font)
                return font;
    return set->Small() ? set->Small() : set->Main();
}

HFONT CBaseTable::GetItemFont(const CBaseVisualItem* item, BOOL plain)
{
    return ChooseItemFont(item, plain, false);
}

HFONT CBaseTable::GetItemFontEx(const CBaseVisualItem* item, BOOL plain)
{
    return ChooseItemFont(item, plain, true);
}

void CBaseTable::UpdateColors()
{
    // Print and report tables leave the colour members as they are and just switch the dimming
    // off.
    if (IsPrintTable() || IsReportTable()) {
        m_bDimPastItems = FALSE;
        return;
    }
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    m_clrBackground = manager ? manager->m_clrCalBackground : GetSysColor(COLOR_WINDOW);
    m_clrText = manager ? manager->m_clrCalText : GetSysColor(COLOR_WINDOWTEXT);
    // The contrast colour is white on a dark background and black on a light one. The shaded
    // colour starts from it and moves 120 towards the background.
    const bool dark = !IsLightColor(m_clrBackground);
    m_clrContrast = dark ? 0xFFFFFF : 0;
    m_clrShaded = AdjustColorLightness(dark ? -120 : 120, m_clrContrast);
    m_bDimPastItems = GetProfileInt(kCommonSection, u"LPI", 0) != 0;
}

void CBaseTable::GetItemColors(HDC, const CBaseVisualItem* item, BOOL& hasColor, COLORREF& text, COLORREF& fill,
                               COLORREF& frame, COLORREF& gradient1, COLORREF& gradient2)
{
    // Without an item hasColor is the one output written, so the caller's colours keep their
    // values.
    hasColor = FALSE;
    if (!item)
        return;
    const CCategoryObj* category =
        m_bUseCategoryColors && m_pCategories ? m_pCategories->GetAt(item->m_categoryFontIndex) : nullptr;
    if (category && (category->m_flags & categoryflag::kColor)) {
        TakeFiveColors(category->m_text, category->m_background, category->m_darkBackground, category->m_lightShade,
                       category->m_darkShade, text, fill, frame, gradient1, gradient2);
        hasColor = TRUE;
    } else {
        const CDbTreeFolderElem* folder = nullptr;
        // The category's colours were tried first; the item's own folder comes next, if folder
        // colours are on for the table or for events.
        if (m_pFolderTree && (m_bUseFolderColors || (m_bUseFolderColorsForEvents && item->m_kind == itemkind::kEvent)))
            folder = m_pFolderTree->FindByUid(item->m_folderUid);
        // Some notes and tasks borrow the colours of a default folder, even with folder colours
        // switched off. Notes do so in calendar tables, tasks there and, with
        // m_bUseFolderColorsForAllTypes, in the task pad.
        if (!HasMainColors(folder) && m_pFolderTree) {
            folder = nullptr;
            if (item->m_kind == itemkind::kNote && IsCalendarTable())
                folder = m_pFolderTree->GetDefaultFolder(foldertype::kCalendarNotes, false);
            else if (item->m_kind == itemkind::kTask &&
                     (IsCalendarTable() || (m_nTableType == tabletype::kTaskPad && m_bUseFolderColorsForAllTypes)))
                folder = m_pFolderTree->GetDefaultFolder(foldertype::kCalendarTasks, false);
        }
        if (HasMainColors(folder)) {
            TakeFiveColors(folder->m_textColor, folder->m_backgroundColor, folder->m_darkBackground,
                           folder->m_lightShade, folder->m_darkShade, text, fill, frame, gradient1, gradient2);
            hasColor = TRUE;
        } else {
            // The table's own colours are filled in, but hasColor stays FALSE, so the caller can
            // tell them from an item's colours.
            text = m_clrText;
            fill = m_clrBackground;
            frame = GetDarkShade(m_clrBackground);
            gradient1 = gradient2 = m_clrBackground;
        }
    }
    if (!m_bDimPastItems || !item->HasFlags(rowflag::kPast))
        return;
    // A past item with its own colours has its text, fill and gradients lightened, while its frame
    // stays. White text gets a fixed light grey.
    if (hasColor) {
        text = text == 0xFFFFFF ? 0xF0F0F0 : LightenColor(IsLightColor(text) ? 60 : 120, text);
        fill = LightenColor(120, fill);
        gradient1 = LightenColor(120, gradient1);
        gradient2 = LightenColor(120, gradient2);
    } else {
        // Without own colours the fill stays, and text and frame share one shade made from it: 60
        // darker on a light fill, 180 lighter on a dark one.
        text = frame = IsLightColor(fill) ? DarkenColor(60, fill) : LightenColor(180, fill);
    }
}

void CBaseTable::InitForPrinting(const CTablePrintJob& job)
{
    // The fallback section is "Printing", not "Common", so a reduced font on screen doesn't carry
    // over to paper. The times have keys of their own too, "PT" and "PE", and the start time is
    // shown by default.
    m_nReducedFontPercent = ReadReducedFontPercent(kPrintingSection, job.section);
    m_nOptionTIE = int(GetProfileInt(job.section, u"TIE", 0));
    m_bShowStartTime = GetProfileInt(job.section, u"PT", 1);
    m_bShowEndTime = GetProfileInt(job.section, u"PE", 0);
    m_bShowCategories = GetProfileInt(job.section, u"CG", 0);
    m_bShowLocation = GetProfileInt(job.section, u"SL", 1);
    m_bShowNotes = GetProfileInt(job.section, u"SN", 0);
    m_bShowAvailability = FALSE;

    const int kind = PrintStyleSortingKind(job.style, job.calendarViewKind);
    // The table keeps the sorting columns it already has.
    if (kind == 0)
        return;
    std::vector<CSortingColumnInfo> columns;
    // Styles 6 and 7 sort by field 15, ascending, when nothing is stored. The other styles pass on
    // an empty list, which clears the table's sorting columns.
    if (!ReadStoredSortingColumns(GetKindSectionName(kind), columns) && (job.style == 6 || job.style == 7)) {
        CSortingColumnInfo title;
        title.m_nColumn = 15;
        title.m_nDirection = kSortAscending;
        columns.push_back(title);
    }
    SetSortingColumns(columns, FALSE, FALSE);
}

CString GetKindSectionName(int kind)
{
    // Kinds above 584 share the name of 584, so 600 reads the same section as 584.
    return CString(GetFixedName(kind > 584 ? 584 : kind));
}

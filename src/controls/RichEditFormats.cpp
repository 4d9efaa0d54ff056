/*
 * Converts format records to the rich-text core's format types and back. Reading goes bit by bit
 * through the record's mask: a member whose bit is clear leaves the caller's value alone, and the
 * returned core mask names the groups that were touched. Writing fills the members and sets their
 * bits; the KeepSharedMembers overloads then clear the bits of members that differ, which lets a
 * range be folded into one record. Character records come in two lengths told apart by cbSize, so
 * the caller must set it first. Nothing is kept between calls, and the underline and numbering
 * tables serve both directions.
 */
#include "controls/RichEditFormats.h"

#include "draw/GdiTypes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace richedit {
namespace {
using richtext::Alignment;
using richtext::Numbering;
using richtext::RtfColor;
using richtext::Underline;

// How far superscript raises and subscript lowers, in half-points.
constexpr int kScriptOffset = 6;

// Guards the Long() casts below: a caller may pass the short record, whose memory ends before the
// weight, underline type and back colour.
bool HasLongMembers(const CHARFORMATW& record) { return record.cbSize >= sizeof(CHARFORMAT2W); }
// The cast checks nothing itself, so call it only after HasLongMembers has answered true.
CHARFORMAT2W& Long(CHARFORMATW& record) { return static_cast<CHARFORMAT2W&>(record); }
const CHARFORMAT2W& Long(const CHARFORMATW& record) { return static_cast<const CHARFORMAT2W&>(record); }

RtfColor ColorOf(COLORREF color) { return RtfColor::Rgb(GetRValue(color), GetGValue(color), GetBValue(color)); }
// An automatic colour has no COLORREF of its own; callers test the automatic flag before coming
// here.
COLORREF RefOf(const RtfColor& color) { return RGB(color.red, color.green, color.blue); }

// Underline kinds in the record's numbering, in the order of Underline.
constexpr BYTE kUnderlineTypes[] = {CFU_UNDERLINENONE,     CFU_UNDERLINE,        CFU_UNDERLINEWORD,
                                    CFU_UNDERLINEDOUBLE,   CFU_UNDERLINEDOTTED,  CFU_UNDERLINEDASH,
                                    CFU_UNDERLINEDASHDOT,  CFU_UNDERLINEDASHDOTDOT, CFU_UNDERLINETHICK,
                                    CFU_UNDERLINEWAVE,     CFU_UNDERLINEWAVE,    CFU_UNDERLINEWAVE};

// The first match wins. The wave type fills the table's last three places, so all three kinds are
// written as wave but read back as the first of them, index 9. A type the table lacks becomes a
// single underline.
Underline UnderlineOfType(BYTE type)
{
    for (size_t i = 0; i < std::size(kUnderlineTypes); ++i)
        if (kUnderlineTypes[i] == type)
            return Underline(i);
    return Underline::Single;
}

void SetEffect(DWORD& effects, DWORD bit, bool on) { effects = on ? (effects | bit) : (effects & ~bit); }

// Ties a numbering style to the text around the number, so the style can be found from the texts
// and the texts from the style.
struct NumberingText {
    WORD style;
    const char16_t* before;
    const char16_t* after;
};
constexpr NumberingText kNumberingTexts[] = {
    {PFNS_PAREN, u"", u")"}, {PFNS_PARENS, u"(", u")"}, {PFNS_PERIOD, u"", u"."}, {PFNS_PLAIN, u"", u""}};
} // namespace

// Where two mask bits feed one value, the later block wins: weight over bold, underline type over
// underline, script over offset. Keep the blocks in this order.
uint32_t CharValuesFromRecord(const CHARFORMATW& record, richtext::CharFormatValues& values)
{
    using namespace richtext;
    const DWORD m = record.dwMask, e = record.dwEffects;
    uint32_t mask = 0;
    if (m & CFM_FACE) {
        // The search stops at 32 units, so a name that fills the whole array without a terminator
        // is still read within bounds.
        values.font.face.assign(record.szFaceName, std::find(record.szFaceName, record.szFaceName + 32, u'\0'));
        mask |= kCharFont;
    }
    // Face and charset share kCharFont, so a record that sets just one of them still reports the
    // whole font. The other half must already be right in the values passed in.
    if (m & CFM_CHARSET) {
        values.font.charset = record.bCharSet;
        mask |= kCharFont;
    }
    if (m & CFM_SIZE) {
        values.heightTwips = int(record.yHeight);
        mask |= kCharSize;
    }
    if (m & CFM_BOLD) {
        values.bold = (e & CFE_BOLD) != 0;
        mask |= kCharBold;
    }
    // With both bits in the mask the weight decides: CFE_BOLD together with a weight of 400 ends
    // up not bold.
    if ((m & CFM_WEIGHT) && HasLongMembers(record)) {
        values.bold = Long(record).wWeight >= 600;
        mask |= kCharBold;
    }
    if (m & CFM_ITALIC) {
        values.italic = (e & CFE_ITALIC) != 0;
        mask |= kCharItalic;
    }
    if (m & CFM_UNDERLINE) {
        values.underline = (e & CFE_UNDERLINE) ? Underline::Single : Underline::None;
        mask |= kCharUnderline;
    }
    // Replaces what CFE_UNDERLINE chose, so CFU_UNDERLINENONE removes the underline even when that
    // effect bit is set.
    if ((m & CFM_UNDERLINETYPE) && HasLongMembers(record)) {
        values.underline = UnderlineOfType(Long(record).bUnderlineType);
        mask |= kCharUnderline;
    }
    if (m & CFM_STRIKEOUT) {
        values.strike = (e & CFE_STRIKEOUT) != 0;
        mask |= kCharStrike;
    }
    if (m & CFM_PROTECTED) {
        values.protect = (e & CFE_PROTECTED) != 0;
        mask |= kCharProtect;
    }
    if (m & CFM_HIDDEN) {
        values.hidden = (e & CFE_HIDDEN) != 0;
        mask |= kCharHidden;
    }
    if (m & CFM_OFFSET) {
        // The record counts in twips, ten to a half-point: 60 becomes 6, and 65 also becomes 6
        // because the division drops the rest.
        values.offsetHalfPoints = int(record.yOffset / 10);
        mask |= kCharOffset;
    }
    // Overrides yOffset when both bits are set. With neither effect bit on, the text goes back to
    // the baseline.
    if (m & CFM_SUPERSCRIPT) {
        values.offsetHalfPoints = (e & CFE_SUPERSCRIPT) ? kScriptOffset : (e & CFE_SUBSCRIPT) ? -kScriptOffset : 0;
        mask |= kCharOffset;
    }
    if (m & CFM_COLOR) {
        values.textColor = (e & CFE_AUTOCOLOR) ? RtfColor{} : ColorOf(record.crTextColor);
        mask |= kCharTextColor;
    }
    if ((m & CFM_BACKCOLOR) && HasLongMembers(record)) {
        values.backColor = (e & CFE_AUTOBACKCOLOR) ? RtfColor{} : ColorOf(Long(record).crBackColor);
        mask |= kCharBackColor;
    }
    return mask;
}

// An index outside the document's tables is tolerated: the font or colour then keeps its default
// value.
richtext::CharFormatValues CharValuesOf(const richtext::CRichTextDoc& doc, const richtext::RtfCharFormat& format)
{
    richtext::CharFormatValues values;
    if (format.font >= 0 && size_t(format.font) < doc.fonts.size())
        values.font = doc.fonts[size_t(format.font)];
    // Index 0 is never looked up; it yields the default colour, just as an index past the table
    // does.
    auto color = [&](int index) { return index > 0 && size_t(index) < doc.colors.size() ? doc.colors[size_t(index)] : RtfColor{}; };
    values.heightTwips = format.heightTwips;
    values.bold = format.bold;
    values.italic = format.italic;
    values.strike = format.strike;
    values.hidden = format.hidden;
    values.protect = format.protect;
    values.underline = format.underline;
    values.underlineColor = color(format.underlineColor);
    values.textColor = color(format.textColor);
    values.backColor = color(format.backColor);
    values.offsetHalfPoints = format.offsetHalfPoints;
    return values;
}

// Reads cbSize to learn how much it may write, and does not set it.
void RecordFromCharValues(const richtext::CharFormatValues& values, CHARFORMATW& record)
{
    record.dwMask = CFM_FACE | CFM_CHARSET | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT
        | CFM_PROTECTED | CFM_HIDDEN | CFM_OFFSET | CFM_COLOR;
    DWORD e = 0;
    SetEffect(e, CFE_BOLD, values.bold);
    SetEffect(e, CFE_ITALIC, values.italic);
    SetEffect(e, CFE_UNDERLINE, values.underline != Underline::None);
    SetEffect(e, CFE_STRIKEOUT, values.strike);
    SetEffect(e, CFE_PROTECTED, values.protect);
    SetEffect(e, CFE_HIDDEN, values.hidden);
    SetEffect(e, CFE_AUTOCOLOR, values.textColor.automatic);
    SetEffect(e, CFE_SUPERSCRIPT, values.offsetHalfPoints > 0);
    SetEffect(e, CFE_SUBSCRIPT, values.offsetHalfPoints < 0);
    // One mask bit pattern covers both script effects, so a zero offset is reported as valid too,
    // with both effects off.
    record.dwMask |= CFM_SUPERSCRIPT;
    record.yHeight = values.heightTwips;
    record.yOffset = values.offsetHalfPoints * 10;
    record.crTextColor = values.textColor.automatic ? 0 : RefOf(values.textColor);
    record.bCharSet = BYTE(values.font.charset);
    record.bPitchAndFamily = 0;
    // At most 31 units are copied, which leaves the last of the 32 for the terminator.
    const size_t n = std::min<size_t>(values.font.face.size(), 31);
    std::copy_n(values.font.face.data(), n, record.szFaceName);
    record.szFaceName[n] = 0;
    if (HasLongMembers(record)) {
        CHARFORMAT2W& more = Long(record);
        record.dwMask |= CFM_WEIGHT | CFM_UNDERLINETYPE | CFM_BACKCOLOR;
        SetEffect(e, CFE_AUTOBACKCOLOR, values.backColor.automatic);
        more.wWeight = values.bold ? 700 : 400;
        more.crBackColor = values.backColor.automatic ? 0 : RefOf(values.backColor);
        more.bUnderlineType = kUnderlineTypes[size_t(values.underline)];
    }
    // Stored last because the long branch may still add CFE_AUTOBACKCOLOR to the effects.
    record.dwEffects = e;
}

// Only the mask of the first record changes, never its values. Folding in run after run therefore
// compares each with the first one, and a bit once cleared stays cleared.
void KeepSharedMembers(CHARFORMATW& into, const CHARFORMATW& other)
{
    DWORD& m = into.dwMask;
    const DWORD differing = into.dwEffects ^ other.dwEffects;
    // Two effect bits stand behind one mask value here, so a difference in either has to clear the
    // whole of it.
    if (differing & (CFE_SUPERSCRIPT | CFE_SUBSCRIPT))
        m &= ~CFM_SUPERSCRIPT;
    // Works because these mask bits have the same values as their effect bits: a bit that differs
    // in the effects is the very bit to drop from the mask.
    m &= ~(differing & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_HIDDEN | CFM_LINK));
    // The views end at the terminator, so leftovers behind it do not count as a difference. Both
    // names must be terminated.
    if (std::u16string_view(into.szFaceName) != std::u16string_view(other.szFaceName))
        m &= ~CFM_FACE;
    if (into.bCharSet != other.bCharSet)
        m &= ~CFM_CHARSET;
    if (into.yHeight != other.yHeight)
        m &= ~CFM_SIZE;
    if (into.yOffset != other.yOffset)
        m &= ~CFM_OFFSET;
    // The automatic flag is compared as well as the colour, because an automatic colour is written
    // as 0, which is also plain black.
    if ((differing & CFE_AUTOCOLOR) || into.crTextColor != other.crTextColor)
        m &= ~CFM_COLOR;
    if (HasLongMembers(into) && HasLongMembers(other)) {
        const CHARFORMAT2W &a = Long(into), &b = Long(other);
        if (a.wWeight != b.wWeight)
            m &= ~CFM_WEIGHT;
        if (a.bUnderlineType != b.bUnderlineType)
            m &= ~CFM_UNDERLINETYPE;
        if ((differing & CFE_AUTOBACKCOLOR) || a.crBackColor != b.crBackColor)
            m &= ~CFM_BACKCOLOR;
    }
}

// Starts from the paragraph's present format, which matters for the indents: members the record
// leaves out are worked out from it.
uint32_t ApplyParaRecord(const PARAFORMAT2& record, richtext::RtfParaFormat& format)
{
    using namespace richtext;
    const DWORD m = record.dwMask;
    uint32_t mask = 0;
    if (m & PFM_ALIGNMENT) {
        format.alignment = record.wAlignment == PFA_RIGHT    ? Alignment::Right
            : record.wAlignment == PFA_CENTER                ? Alignment::Center
            : record.wAlignment == PFA_JUSTIFY               ? Alignment::Justify
                                                             : Alignment::Left;
        mask |= kParaAlignment;
    }
    if (m & (PFM_STARTINDENT | PFM_OFFSETINDENT | PFM_OFFSET | PFM_RIGHTINDENT)) {
        // The record counts the first line's indent from the edge and the other lines' from it.
        int start = format.leftIndent + format.firstIndent, offset = -format.firstIndent;
        // Both bits read dxStartIndent: as an absolute indent for the first, as a change for the
        // second. The absolute one wins, and a change cannot take the start below 0.
        if (m & PFM_STARTINDENT)
            start = int(record.dxStartIndent);
        else if (m & PFM_OFFSETINDENT)
            start = std::max(0, start + int(record.dxStartIndent));
        if (m & PFM_OFFSET)
            offset = int(record.dxOffset);
        if (m & PFM_RIGHTINDENT)
            format.rightIndent = int(record.dxRightIndent);
        format.firstIndent = -offset;
        format.leftIndent = start + offset;
        mask |= kParaIndents;
    }
    if (m & (PFM_SPACEBEFORE | PFM_SPACEAFTER)) {
        if (m & PFM_SPACEBEFORE)
            format.spaceBefore = int(record.dySpaceBefore);
        if (m & PFM_SPACEAFTER)
            format.spaceAfter = int(record.dySpaceAfter);
        mask |= kParaSpacing;
    }
    if (m & PFM_TABSTOPS) {
        format.tabs.clear();
        // The count is clamped to the array's size. Each entry packs the position in its low 24
        // bits and the kind in the next four: 0x010002D0 is position 720, kind 1.
        for (int i = 0; i < std::clamp<int>(record.cTabCount, 0, MAX_TAB_STOPS); ++i)
            format.tabs.push_back(RtfTabStop{int(record.rgxTabs[i] & 0xFFFFFF), uint8_t((record.rgxTabs[i] >> 24) & 0xF)});
        mask |= kParaTabs;
    }
    if (m & (PFM_NUMBERING | PFM_NUMBERINGSTART | PFM_NUMBERINGSTYLE | PFM_NUMBERINGTAB)) {
        if (m & PFM_NUMBERING)
            format.numbering = record.wNumbering <= PFN_UCROMAN ? Numbering(record.wNumbering) : Numbering::Arabic;
        if (m & PFM_NUMBERINGSTART)
            format.numberingStart = record.wNumberingStart;
        if (m & PFM_NUMBERINGTAB)
            format.numberingIndent = record.wNumberingTab;
        // A style not in the table leaves the texts before and after the number as they were.
        if (m & PFM_NUMBERINGSTYLE)
            for (const NumberingText& text : kNumberingTexts)
                if (text.style == (record.wNumberingStyle & 0x0F00)) {
                    format.numberingBefore = text.before;
                    format.numberingAfter = text.after;
                }
        mask |= kParaNumbering;
    }
    return mask;
}

void RecordFromParaFormat(const richtext::RtfParaFormat& format, PARAFORMAT2& record)
{
    using namespace richtext;
    record.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_SPACEBEFORE | PFM_SPACEAFTER
        | PFM_TABSTOPS | PFM_NUMBERING | PFM_NUMBERINGSTART | PFM_NUMBERINGSTYLE | PFM_NUMBERINGTAB;
    // Indexed by Alignment, so the entries must follow that enum's order; the PFA values
    // themselves are ordered differently.
    static constexpr WORD kAlign[] = {PFA_LEFT, PFA_CENTER, PFA_RIGHT, PFA_JUSTIFY};
    record.wAlignment = kAlign[size_t(format.alignment)];
    // The reverse of ApplyParaRecord: left 720 and first -360 are written as start 360 and offset
    // 360.
    record.dxStartIndent = format.leftIndent + format.firstIndent;
    record.dxOffset = -format.firstIndent;
    record.dxRightIndent = format.rightIndent;
    record.dySpaceBefore = format.spaceBefore;
    record.dySpaceAfter = format.spaceAfter;
    record.cTabCount = SHORT(std::min<size_t>(format.tabs.size(), MAX_TAB_STOPS));
    for (int i = 0; i < record.cTabCount; ++i)
        record.rgxTabs[i] = LONG(format.tabs[size_t(i)].position | (int(format.tabs[size_t(i)].kind) << 24));
    record.wNumbering = WORD(format.numbering);
    record.wNumberingStart = WORD(format.numberingStart);
    record.wNumberingTab = WORD(format.numberingIndent);
    // Stays in place when the texts around the number match no pair in the table.
    record.wNumberingStyle = PFNS_PAREN;
    for (const NumberingText& text : kNumberingTexts)
        if (format.numberingBefore == text.before && format.numberingAfter == text.after)
            record.wNumberingStyle = text.style;
}

// As with character records, only the mask shrinks, so several paragraphs can be folded in one
// after another.
void KeepSharedMembers(PARAFORMAT2& into, const PARAFORMAT2& other)
{
    DWORD& m = into.dwMask;
    auto keep = [&](DWORD bit, bool same) {
        if (!same)
            m &= ~bit;
    };
    keep(PFM_ALIGNMENT, into.wAlignment == other.wAlignment);
    keep(PFM_STARTINDENT, into.dxStartIndent == other.dxStartIndent);
    keep(PFM_OFFSET, into.dxOffset == other.dxOffset);
    keep(PFM_RIGHTINDENT, into.dxRightIndent == other.dxRightIndent);
    keep(PFM_SPACEBEFORE, into.dySpaceBefore == other.dySpaceBefore);
    keep(PFM_SPACEAFTER, into.dySpaceAfter == other.dySpaceAfter);
    // The counts are compared first, so the entries compared are in use in both records.
    keep(PFM_TABSTOPS, into.cTabCount == other.cTabCount
                           && std::equal(into.rgxTabs, into.rgxTabs + into.cTabCount, other.rgxTabs));
    keep(PFM_NUMBERING, into.wNumbering == other.wNumbering);
    keep(PFM_NUMBERINGSTART, into.wNumberingStart == other.wNumberingStart);
    keep(PFM_NUMBERINGSTYLE, into.wNumberingStyle == other.wNumberingStyle);
    keep(PFM_NUMBERINGTAB, into.wNumberingTab == other.wNumberingTab);
}

} // namespace richedit

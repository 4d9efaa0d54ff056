// RichEditFormat: the character format and background colour messages of the Rich Edit control,
// which the program's edit windows standing for one answer too.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowMessages.h"

// The character format of EM_SETCHARFORMAT: the members dwMask names are valid.
struct QRVN_PLATFORM_EXPORT CHARFORMATW {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    WCHAR szFaceName[32];
};

// The longer record (cbSize tells which one came): weight, background and underline kind too.
struct QRVN_PLATFORM_EXPORT CHARFORMAT2W : CHARFORMATW {
    WORD wWeight;
    SHORT sSpacing;
    COLORREF crBackColor;
    DWORD lcid;
    DWORD dwCookie;
    SHORT sStyle;
    WORD wKerning;
    BYTE bUnderlineType;
    BYTE bAnimation;
    BYTE bRevAuthor;
    BYTE bUnderlineColor;
};

constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_PROTECTED = 0x00000010;
constexpr DWORD CFM_LINK = 0x00000020;
constexpr DWORD CFM_HIDDEN = 0x00000100;
constexpr DWORD CFM_WEIGHT = 0x00400000;
constexpr DWORD CFM_UNDERLINETYPE = 0x00800000;
constexpr DWORD CFM_BACKCOLOR = 0x04000000;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFM_SUBSCRIPT = 0x00030000; // with CFM_SUPERSCRIPT: the one mask of both effects
constexpr DWORD CFM_SUPERSCRIPT = CFM_SUBSCRIPT;
constexpr DWORD CFE_SUBSCRIPT = 0x00010000;
constexpr DWORD CFE_SUPERSCRIPT = 0x00020000;
constexpr DWORD CFE_BOLD = CFM_BOLD;
constexpr DWORD CFE_ITALIC = CFM_ITALIC;
constexpr DWORD CFE_UNDERLINE = CFM_UNDERLINE;
constexpr DWORD CFE_STRIKEOUT = CFM_STRIKEOUT;
constexpr DWORD CFE_PROTECTED = CFM_PROTECTED;
constexpr DWORD CFE_LINK = CFM_LINK;
constexpr DWORD CFE_HIDDEN = CFM_HIDDEN;
constexpr DWORD CFE_AUTOBACKCOLOR = CFM_BACKCOLOR;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000; // the system's window text colour instead of crTextColor
// bUnderlineType values.
constexpr BYTE CFU_UNDERLINENONE = 0, CFU_UNDERLINE = 1, CFU_UNDERLINEWORD = 2, CFU_UNDERLINEDOUBLE = 3,
               CFU_UNDERLINEDOTTED = 4, CFU_UNDERLINEDASH = 5, CFU_UNDERLINEDASHDOT = 6, CFU_UNDERLINEDASHDOTDOT = 7,
               CFU_UNDERLINEWAVE = 8, CFU_UNDERLINETHICK = 9;
constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_WORD = 0x0002; // with SCF_SELECTION: an empty selection takes the word at the caret
constexpr WPARAM SCF_ALL = 0x0004;
// wParam nonzero: the system's window colour; else lParam is the colour. Answers the previous colour.
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
// wParam SCF_DEFAULT or SCF_SELECTION, lParam CHARFORMATW*: fills the members it can and leaves in
// dwMask those that are valid (a control that does not answer leaves the record as it was).
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
// wParam SCF_*, lParam CHARFORMATW*; answers nonzero when taken.
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;

// The paragraph format of EM_SETPARAFORMAT / EM_GETPARAFORMAT (twips): the start indent is the first
// line's, the offset where the following lines stand from it.
constexpr int MAX_TAB_STOPS = 32;
struct QRVN_PLATFORM_EXPORT PARAFORMAT2 {
    UINT cbSize;
    DWORD dwMask;
    WORD wNumbering;
    WORD wEffects;
    LONG dxStartIndent;
    LONG dxRightIndent;
    LONG dxOffset;
    WORD wAlignment;
    SHORT cTabCount;
    LONG rgxTabs[MAX_TAB_STOPS]; // the low 24 bits the position, the next 4 the kind
    LONG dySpaceBefore;
    LONG dySpaceAfter;
    LONG dyLineSpacing;
    SHORT sStyle;
    BYTE bLineSpacingRule;
    BYTE bOutlineLevel;
    WORD wShadingWeight;
    WORD wShadingStyle;
    WORD wNumberingStart;
    WORD wNumberingStyle;
    WORD wNumberingTab;
    WORD wBorderSpace;
    WORD wBorderWidth;
    WORD wBorders;
};
constexpr DWORD PFM_STARTINDENT = 0x00000001;
constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
constexpr DWORD PFM_OFFSET = 0x00000004;
constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr DWORD PFM_TABSTOPS = 0x00000010;
constexpr DWORD PFM_NUMBERING = 0x00000020;
constexpr DWORD PFM_SPACEBEFORE = 0x00000040;
constexpr DWORD PFM_SPACEAFTER = 0x00000080;
constexpr DWORD PFM_NUMBERINGSTYLE = 0x00002000;
constexpr DWORD PFM_NUMBERINGTAB = 0x00004000;
constexpr DWORD PFM_NUMBERINGSTART = 0x00008000;
constexpr DWORD PFM_OFFSETINDENT = 0x80000000; // the start indent moves by dxStartIndent
constexpr WORD PFA_LEFT = 1, PFA_RIGHT = 2, PFA_CENTER = 3, PFA_JUSTIFY = 4;
constexpr WORD PFN_BULLET = 1, PFN_ARABIC = 2, PFN_LCLETTER = 3, PFN_UCLETTER = 4, PFN_LCROMAN = 5, PFN_UCROMAN = 6;
// wNumberingStyle: what follows the number.
constexpr WORD PFNS_PAREN = 0x0000, PFNS_PARENS = 0x0100, PFNS_PERIOD = 0x0200, PFNS_PLAIN = 0x0300;
// wParam 0, lParam PARAFORMAT2*: the selection's paragraphs (mixed members left out of dwMask).
constexpr UINT EM_GETPARAFORMAT = WM_USER + 61;
constexpr UINT EM_SETPARAFORMAT = WM_USER + 71;
// wParam 0, lParam the most characters the user may type (0 the default 32,767; -1 none).
constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;

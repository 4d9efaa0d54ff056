// GdiTypes: the structures, handle types and constants of the drawing calls, with the original
// platform's values (they are stored in settings, passed in messages and compared in tests).
#pragma once

#include "draw/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/RegionBands.h"
#include "platform/window/WindowTypes.h"

QRVN_DECLARE_HANDLE(HPEN);
QRVN_DECLARE_HANDLE(HBITMAP);
QRVN_DECLARE_HANDLE(HRGN);
QRVN_DECLARE_HANDLE(HPALETTE);
using HGDIOBJ = void*;

// RGB fills only the low 24 bits, so a value with all 32 bits set can't clash with a real colour.
// CLR_NONE has the same value, so a test can't tell the two apart.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
// The cast keeps the bits, so as an int this is -1.
constexpr int GDI_ERROR = static_cast<int>(0xFFFFFFFF);

// Objects.
constexpr int OBJ_PEN = 1;
constexpr int OBJ_BRUSH = 2;
constexpr int OBJ_DC = 3;
// The type numbers have gaps (4 and 9 are not defined here), so don't index a dense table with
// them or loop over the range.
constexpr int OBJ_PAL = 5;
constexpr int OBJ_FONT = 6;
constexpr int OBJ_BITMAP = 7;
constexpr int OBJ_REGION = 8;
constexpr int OBJ_MEMDC = 10;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
// The same value as NULL_BRUSH, so a switch with a case for both names won't compile.
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// Pens.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
// Once end caps, joins and a pen type are or-ed in, a style has to be masked before it is
// compared. PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH is 0x00010201: this mask gives 1 (PS_DASH),
// PS_ENDCAP_MASK gives 0x200 and PS_TYPE_MASK gives 0x10000.
constexpr int PS_STYLE_MASK = 0x0000000F;
// ExtCreatePen: end caps, joins and the pen type, or-ed into the style.
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_ENDCAP_MASK = 0x00000F00;
// Round joins, round caps and the cosmetic type are all 0, so they can't be found with a bit test;
// mask the field and compare it for equality.
constexpr int PS_JOIN_ROUND = 0x00000000;
constexpr int PS_JOIN_BEVEL = 0x00001000;
constexpr int PS_JOIN_MITER = 0x00002000;
constexpr int PS_JOIN_MASK = 0x0000F000;
constexpr int PS_COSMETIC = 0x00000000;
constexpr int PS_GEOMETRIC = 0x00010000;
constexpr int PS_TYPE_MASK = 0x000F0000;

struct QRVN_DRAW_EXPORT LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth; // x is the width
    COLORREF lopnColor;
};

// Brushes.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

struct QRVN_DRAW_EXPORT LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    // An integer as wide as a pointer, so it can carry a bitmap handle. Check lbStyle before
    // reading it: BS_HATCHED makes it an HS_ value, BS_PATTERN a handle.
    uintptr_t lbHatch; // HS_ value, or the pattern bitmap
};

// Fonts.
constexpr int LF_FACESIZE = 32;
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
// The default is 1 and not 0, so a LOGFONTW that was merely zeroed asks for character set 0; set
// lfCharSet explicitly.
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
// The FF_ families use the high four bits and the pitch values the low two, because both share
// lfPitchAndFamily. FF_MODERN | FIXED_PITCH is 0x31.
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;

struct QRVN_DRAW_EXPORT LOGFONTW {
    LONG lfHeight; // negative: character (em) height, positive: cell height, 0: default
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // The size includes the terminating null, so a name has at most 31 characters.
    WCHAR lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTW;

struct QRVN_DRAW_EXPORT TEXTMETRICW {
    // Equals tmAscent + tmDescent. Taking tmInternalLeading off gives the em height, which is what
    // a negative lfHeight asks for; tmExternalLeading lies outside this height.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using TEXTMETRIC = TEXTMETRICW;

// Bitmaps.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

struct QRVN_DRAW_EXPORT BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes from one row to the next, padding included, so it can be more than the pixels need. A
    // monochrome bitmap 17 pixels wide with rows padded to 16 bits has 4 bytes per row.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};

// ImageLists.cpp fills this structure by position with eleven values, so the order and number of
// the fields must stay as they are. biSize has to hold the size of this header.
struct QRVN_DRAW_EXPORT BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // positive: rows from the bottom; negative: rows from the top
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// Blue comes first, the reverse of PALETTEENTRY, so entries can't be copied from one to the other
// as raw bytes.
struct QRVN_DRAW_EXPORT RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// A logical palette: its version (0x300) and entries, as CreatePalette takes it.
struct QRVN_DRAW_EXPORT PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct QRVN_DRAW_EXPORT LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    // The first of palNumEntries entries; the rest follow in the same allocation. A palette of 256
    // colours needs sizeof(LOGPALETTE) plus 255 more entries, so a LOGPALETTE on the stack has
    // room for one.
    PALETTEENTRY palPalEntry[1];
};

struct QRVN_DRAW_EXPORT BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // The first element of a table that continues past the structure, as in LOGPALETTE. An 8-bit
    // bitmap with a full table needs room for 255 more.
    RGBQUAD bmiColors[1];
};

struct QRVN_DRAW_EXPORT DIBSECTION {
    // Has to stay first, so that the start of a DIBSECTION can be read as a plain BITMAP.
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// Raster operations (ternary: pattern, source, destination).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
// Bits 16 to 23 of each code are a truth table, indexed by pattern * 4 + source * 2 + destination.
// Here the result is 1 only at indexes 3 and 7, where source and destination are both 1, which
// gives 0x88.
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
// 0xAA has a 1 wherever the destination bit is 1, so the destination stays as it is.
constexpr DWORD DSTCOPY = 0x00AA0029;

// Binary raster operations of pens and brushes.
constexpr int R2_BLACK = 1;
// The value less one is a truth table indexed by pen * 2 + destination. R2_COPYPEN is 13, and 12
// is binary 1100: the result is 1 where the pen is 1. The modes start at 1, so 0 is not a mode.
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Background modes, text alignment, stretch and fill modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// Contains the bit of TA_RIGHT (6 is 4 + 2), so testing that bit alone also matches centred text.
// Mask with TA_CENTER and compare.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
// Contains the bit of TA_BOTTOM (24 is 16 + 8), so it needs the same masking.
constexpr UINT TA_BASELINE = 24;
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int ALTERNATE = 1;
// For two nested squares drawn in the same direction, ALTERNATE leaves the inner one empty, while
// WINDING fills it.
constexpr int WINDING = 2;

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

// Device capabilities.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
// Turns points into a font height: 9 points at 96 pixels per inch are 9 * 96 / 72 = 12 pixels, so
// lfHeight is -12.
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
// A bit within the RASTERCAPS value, not an index to query.
constexpr int RC_PALETTE = 0x0100;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
constexpr UINT ETO_PDY = 0x2000; // the dx array holds pairs of x and y advances

// Gradients and alpha blending.
struct QRVN_DRAW_EXPORT TRIVERTEX {
    LONG x;
    LONG y;
    WORD Red; // 16-bit channels; the high byte counts
    // An 8-bit channel goes in shifted left by 8, so 255 becomes 0xFF00.
    WORD Green;
    WORD Blue;
    WORD Alpha;
};
// The members are indexes into the array of TRIVERTEX passed along with it, not coordinates.
struct QRVN_DRAW_EXPORT GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
};
constexpr ULONG GRADIENT_FILL_RECT_H = 0;
constexpr ULONG GRADIENT_FILL_RECT_V = 1;
struct QRVN_DRAW_EXPORT BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};
constexpr BYTE AC_SRC_OVER = 0;
// The source's colours must already be multiplied by their alpha.
constexpr BYTE AC_SRC_ALPHA = 1;

// Painting.
struct QRVN_DRAW_EXPORT PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

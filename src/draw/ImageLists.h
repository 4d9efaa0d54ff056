// ImageLists: lists of same-sized images with masks, the platform's image lists. Images keep their
// alpha (32-bit lists) or take a mask from a colour or a monochrome bitmap; drawing blends them with
// their alpha. Also the drawing of icons and the loading of bitmap resources.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"
#include "platform/images/CRasterImage.h"

QRVN_DECLARE_HANDLE(HIMAGELIST);

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;

constexpr UINT LR_CREATEDIBSECTION = 0x00002000;
constexpr UINT LR_LOADTRANSPARENT = 0x00000020;

struct QRVN_DRAW_EXPORT IMAGEINFO {
    HBITMAP hbmImage; // the list's images side by side (owned by the list)
    HBITMAP hbmMask;  // monochrome: white where the image is transparent
    int Unused1;
    int Unused2;
    RECT rcImage;     // the image's cell in both bitmaps
};

QRVN_DRAW_EXPORT HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
QRVN_DRAW_EXPORT BOOL ImageList_Destroy(HIMAGELIST list);
QRVN_DRAW_EXPORT int ImageList_GetImageCount(HIMAGELIST list);
QRVN_DRAW_EXPORT BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Adds the cells of a bitmap (as many as its width holds); the mask is monochrome (white =
// transparent) or null. The index of the first image added, -1 on failure.
QRVN_DRAW_EXPORT int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The same with the pixels of one colour transparent (CLR_NONE: none).
QRVN_DRAW_EXPORT int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// Replaces image i with the icon's pixels, or adds it for -1; the index, -1 on failure.
QRVN_DRAW_EXPORT int ImageList_ReplaceIcon(HIMAGELIST list, int i, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
// Adds a picture scaled to nothing: it must have the list's size.
QRVN_DRAW_EXPORT int ImageList_AddImage(HIMAGELIST list, const CRasterImage& image);
QRVN_DRAW_EXPORT BOOL ImageList_Remove(HIMAGELIST list, int i); // -1: all
QRVN_DRAW_EXPORT BOOL ImageList_Draw(HIMAGELIST list, int i, HDC dc, int x, int y, UINT style);
QRVN_DRAW_EXPORT BOOL ImageList_GetImageInfo(HIMAGELIST list, int i, IMAGEINFO* info);
QRVN_DRAW_EXPORT HICON ImageList_GetIcon(HIMAGELIST list, int i, UINT flags);
// The pixels of an image (straight alpha).
QRVN_DRAW_EXPORT bool ImageList_GetImagePixels(HIMAGELIST list, int i, CRasterImage& image);
// Loads a bitmap resource into a new list of cells cx wide (the resource's height high).
QRVN_DRAW_EXPORT HIMAGELIST ImageList_LoadImageW(HINSTANCE instance, LPCWSTR name, int cx, int grow, COLORREF mask, UINT type,
                                UINT flags);

// A 32-bit DIB section of a bitmap resource (its picture's alpha kept), null for none.
QRVN_DRAW_EXPORT HBITMAP LoadBitmapResource(UINT id);
// A 32-bit DIB section of a picture, and a picture of any bitmap (opaque unless 32-bit with alpha).
QRVN_DRAW_EXPORT HBITMAP CreateBitmapFromImage(const CRasterImage& image);
QRVN_DRAW_EXPORT bool GetBitmapImage(HBITMAP bitmap, CRasterImage& image);

constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
// Draws an icon's pixels blended at the size (0: its own).
QRVN_DRAW_EXPORT BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH background, UINT flags);
QRVN_DRAW_EXPORT BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

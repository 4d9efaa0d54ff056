// CImageListStream: the image-list stream of the common controls, as item-type records hold their
// icons: a 28-byte head ("IL", version 0x101, image count, capacity, growth, icon width and height,
// background colour, flags word at byte 18, four overlay indexes), then the colour bitmap and, with
// the mask flag (0x1), the monochrome mask, each as a BMP file image. Icons lie four to a row of
// the bitmaps. Our own codec: it reads 1, 4, 8, 24 and 32-bit uncompressed bitmaps and writes 32-bit
// colour with a mask, the form every reader of the format takes.
#pragma once

#include "platform/base/PlatformTypes.h"

#include <vector>

namespace pvra {

class CByteStream;

struct CImageListData {
    static constexpr WORD kFlagMask = 0x1, kFlagColor32 = 0x20;

    int cx = 16, cy = 16, grow = 1;
    DWORD background = 0xFFFFFFFF;
    WORD flags = kFlagColor32 | kFlagMask;
    int bitCount = 32;                      // of the colour bitmap as read
    std::vector<std::vector<DWORD>> images; // cx * cy pixels, 0xAARRGGBB, top row first
    std::vector<std::vector<BYTE>> masks;   // cx * cy, 1 = transparent

    // Throws the archive's exceptions on a stream that breaks the format; never reads outside it.
    void Read(CByteStream& stream);
    void Write(CByteStream& stream) const;
    // The list as 32-bit colour with a mask (what a read list of fewer bits per pixel becomes).
    void MakeColor32();
};

} // namespace pvra

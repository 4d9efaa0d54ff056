// RichEditPictures: the pictures a note carries as RTF picture groups ("{\pict ...}"): their kind and
// the size they are shown at (the goal size, scaled; else their pixels; a box for anything else), and
// PNG or JPEG data decoded for drawing. Reading the size looks only at the group's control words, not
// at its data.
#pragma once

#include "controls/LibraryExport.h"
#include "draw/GdiTypes.h"
#include "platform/images/CRasterImage.h"

#include <string>
#include <vector>

namespace richedit {

// A static picture: a Windows metafile whose one StretchDIB record holds the picture.
constexpr int kStaticMetafile = 100;

struct QRVN_CONTROLS_EXPORT PictureGroup {
    int format = imageformat::kUnknown; // kPng, kJpeg, kStaticMetafile, else a kind the control does not draw
    int goalWidth = 0, goalHeight = 0;  // twips, 0 when not given
    int width = 0, height = 0;          // pixels (\picw, \pich); a metafile's in hundredths of a millimetre
    int scaleX = 100, scaleY = 100;     // percent
    size_t data = std::string::npos;    // where the hexadecimal data begins
};

QRVN_CONTROLS_EXPORT PictureGroup ReadPictureGroup(const std::string& group);
// The shown size in pixels at the DPI; an object that is no picture is a box of a third of an inch.
QRVN_CONTROLS_EXPORT SIZE PictureShownSize(const PictureGroup& picture, int dpi);
// The picture's PNG or JPEG data, or a static metafile's StretchDIB picture, decoded; false for other
// kinds and damaged data.
QRVN_CONTROLS_EXPORT bool DecodePictureGroup(const std::string& group, const PictureGroup& picture, CRasterImage& image);
// A static picture's group ("{\pict\wmetafile8 ...}"): the picture as a 24-bit DIB in one StretchDIB
// record of a metafile whose extents are the picture's size at the DPI.
QRVN_CONTROLS_EXPORT std::string BuildStaticPictureGroup(const CRasterImage& image, int dpi);
// A PNG or JPEG picture's group holding its own data, shown at its pixel size (15 twips a pixel).
QRVN_CONTROLS_EXPORT std::string BuildEncodedPictureGroup(const std::vector<unsigned char>& encoded, int width, int height,
                                                          bool jpeg);

} // namespace richedit

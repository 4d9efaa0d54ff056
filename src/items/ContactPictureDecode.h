// ContactPictureDecode: the contact's stored picture (format code, decoded size, length, encoded
// picture) decoded for a use of a known size: a large JPEG at a reduced scale, and nothing past what a
// picture fitted into that side may hold (CRasterImage::DecodeFitted). A card's thumbnail asks for its
// own side, so a damaged or hostile blob never costs more than a thumbnail's worth.
#pragma once

#include "items/LibraryExport.h"

class CContactObj;
class CRasterImage;

// False (logged) when there is no picture, the blob is damaged or the picture does not decode.
QRVN_ITEMS_EXPORT bool DecodeContactPicture(const CContactObj& contact, CRasterImage& image, int side);

// The contact's picture: storing an image as the picture blob, and decoding the blob again (the
// cards of the contact tables show it).
#include "items/CContactObj.h"
#include "items/ContactPictureDecode.h"

#include "core/log/CLogMan.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/WindowTypes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
constexpr size_t kPictureHeaderSize = 12; // format code, decoded size, encoded length

// The order in which the picture is encoded: JPEG keeps photographs small; PNG and GIF are the
// fall-backs when the JPEG encoder fails.
constexpr int kPictureFormats[] = {imageformat::kJpeg, imageformat::kPng, imageformat::kGif};

void LogImageError(const CString& what, const CRasterImage& image)
{
    CString text = what;
    text += u": ";
    text += CString(image.GetLastError());
    QLOG_LINE(text, 3);
}

void AppendInt32(std::vector<BYTE>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(BYTE(value >> shift));
}

uint32_t ReadInt32(const BYTE* data)
{
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

} // namespace

BOOL CContactObj::SetPicture(const CRasterImage& source)
{
    m_picture.Free();
    if (!source.IsValid()) {
        LogImageError(u"The contact picture is not a valid image", source);
        return FALSE;
    }

    CRasterImage image = source;
    int width = image.GetWidth();
    int height = image.GetHeight();
    int longer = std::max(width, height);
    int newWidth = MulDiv(width, kContactPictureSide, longer);
    int newHeight = MulDiv(height, kContactPictureSide, longer);
    bool scaled = newWidth < width && newHeight < height
                      ? image.QIShrink(newWidth, newHeight)
                      : image.Resample2(newWidth, newHeight, imageresample::kBilinear, kImageOverflowRepeat);
    if (!scaled) {
        LogImageError(u"The contact picture cannot be scaled", image);
        return FALSE;
    }

    std::vector<BYTE> encoded;
    int format = 0;
    for (int candidate : kPictureFormats) {
        if (image.Encode(candidate, encoded)) {
            format = candidate;
            break;
        }
        CString what;
        what.Format(u"The contact picture cannot be encoded in format %d", candidate);
        LogImageError(what, image);
    }
    if (format == 0)
        return FALSE;

    std::vector<BYTE> blob;
    blob.reserve(kPictureHeaderSize + encoded.size());
    AppendInt32(blob, uint32_t(format));
    AppendInt32(blob, image.GetSize());
    AppendInt32(blob, uint32_t(encoded.size()));
    blob.insert(blob.end(), encoded.begin(), encoded.end());
    SetPictureBytes(blob.data(), blob.size());
    return TRUE;
}

bool CContactObj::GetPictureImage(CRasterImage& image) const
{
    return DecodeContactPicture(*this, image, kContactPictureSide);
}

bool DecodeContactPicture(const CContactObj& contact, CRasterImage& image, int side)
{
    size_t size = contact.GetPictureSize();
    const BYTE* data = contact.GetPictureData();
    if (size < kPictureHeaderSize)
        return false;
    int format = int(ReadInt32(data));
    size_t length = ReadInt32(data + 8);
    // A blob whose length field claims more than it holds is damaged: never read past it.
    if (length > size - kPictureHeaderSize) {
        QLOG_LINE(CString(u"The contact picture is damaged: its length exceeds the stored bytes."), 3);
        return false;
    }
    if (!image.DecodeFitted(data + kPictureHeaderSize, length, format, side)) {
        LogImageError(u"The contact picture cannot be decoded", image);
        return false;
    }
    return true;
}

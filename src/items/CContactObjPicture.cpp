// The contact's picture: storing an image as the picture blob, and decoding the blob again for the
// cards.
#include "items/CContactObj.h"

#include "items/CCardVisualItem.h"
#include "items/CCategoryMan.h"
#include "core/log/CLogMan.h"
#include "platform/images/CRasterImage.h"
#include "items/CVisualItemRequest.h"
#include "items/FieldIds.h"
#include "platform/window/WindowTypes.h"

#include <algorithm>
#include <cstdint>
#include <memory>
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

// The picture's pixels that a part of the scaled picture covers: span scaled pixels of a side of
// scaledSide that was side pixels long, at least one and at most the whole side.
int SourceSpan(int span, int side, int scaledSide)
{
    const int64_t pixels = (int64_t(span) * side * 2 + scaledSide) / (int64_t(scaledSide) * 2);
    return int(std::clamp<int64_t>(pixels, 1, side));
}

// Scales the picture so that it covers a box of width x height and crops what lies outside the box,
// keeping the middle. Without force a picture that already fits stays as it is. The middle part is
// cut out before it is scaled: scaled first, a long thin picture would become a huge intermediate
// picture only to be cut (47879 x 5 pixels into 52 x 52 would make 25.9 million pixels).
bool FitPictureToBox(CRasterImage& image, bool force, int width, int height)
{
    int w = image.GetWidth();
    int h = image.GetHeight();
    if (!force && w <= width && h <= height)
        return true;
    int shorter = std::min(w, h);
    if (shorter <= 0)
        return false;
    auto scaled = [&](int side, int k) { return int(int64_t(side) * k / shorter); };
    int k = h > w ? height : width;
    int newWidth = scaled(w, k);
    int newHeight = scaled(h, k);
    if (newWidth > width || newHeight <= height) {
        k = w >= h ? height : width;
        newWidth = scaled(w, k);
        newHeight = scaled(h, k);
    }
    newWidth = std::max(newWidth, 1);
    newHeight = std::max(newHeight, 1);
    const int cropWidth = newWidth > width ? SourceSpan(width, w, newWidth) : w;
    const int cropHeight = newHeight > height ? SourceSpan(height, h, newHeight) : h;
    if (cropWidth < w || cropHeight < h) {
        const int left = (w - cropWidth) / 2, top = (h - cropHeight) / 2;
        if (!image.Crop(left, top, left + cropWidth, top + cropHeight))
            return false;
    }
    const int targetWidth = std::min(newWidth, width), targetHeight = std::min(newHeight, height);
    return targetWidth < cropWidth && targetHeight < cropHeight
               ? image.QIShrink(targetWidth, targetHeight)
               : image.Resample2(targetWidth, targetHeight, imageresample::kBilinear, kImageOverflowRepeat);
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
    size_t size = GetPictureSize();
    const BYTE* data = GetPictureData();
    if (size < kPictureHeaderSize)
        return false;
    int format = int(ReadInt32(data));
    size_t length = ReadInt32(data + 8);
    // A blob whose length field claims more than it holds is damaged: never read past it.
    if (length > size - kPictureHeaderSize) {
        QLOG_LINE(CString(u"The contact picture is damaged: its length exceeds the stored bytes."), 3);
        return false;
    }
    if (!image.Decode(data + kPictureHeaderSize, length, format)) {
        LogImageError(u"The contact picture cannot be decoded", image);
        return false;
    }
    return true;
}

CCardVisualItem* CContactObj::BuildCard(const CVisualItemRequest& request, int pictureSide) const
{
    auto card = std::make_unique<CCardVisualItem>();
    card->TakeItemIdentity(*this, request.categories);
    card->AddField(new CTextColumnField(fieldid::kFileAs, GetFieldText(contactslot::kFileAs)));
    card->AddField(new CTextColumnField(fieldid::kFullName, BuildFullName()));
    card->AddField(new CTextColumnField(fieldid::kCompany, GetFieldText(contactslot::kCompany)));
    card->AddField(new CTextColumnField(fieldid::kJobTitle, GetFieldText(contactslot::kJobTitle)));
    // A card shows one phone number and one e-mail address, whichever the contact lists first.
    const CNamedTextField* phone = m_phones.IsEmpty() ? nullptr : m_phones.GetAt(0);
    card->AddField(new CTextColumnField(fieldid::kWorkPhone, phone ? phone->GetTextRef() : CString()));
    const CNamedTextField* email = m_emails.IsEmpty() ? nullptr : m_emails.GetAt(0);
    card->AddField(new CTextColumnField(fieldid::kWorkEmail, email ? email->GetTextRef() : CString()));
    card->m_categories.Copy(m_categories);
    CString names;
    if (request.categories)
        GetCategoryNames(*request.categories, names);
    card->AddField(new CTextColumnField(fieldid::kCategories, names));

    if (HasPicture()) {
        auto thumbnail = std::make_unique<CRasterImage>();
        int side = MulDiv(pictureSide, request.screenDpi, kCardBaseDpi);
        if (GetPictureImage(*thumbnail)) {
            if (FitPictureToBox(*thumbnail, true, side, side))
                card->SetThumbnail(std::move(thumbnail));
            else
                LogImageError(u"The contact picture cannot be made into a thumbnail", *thumbnail);
        }
    }
    card->m_pictureColor = m_pictureColor;
    card->m_flags = GetNoteOrContactRowFlags(*this);
    return card.release();
}

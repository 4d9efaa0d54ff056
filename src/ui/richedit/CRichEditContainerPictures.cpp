// The note editor's pictures: a chosen file's PNG or JPEG picture put into the note as RTF picture data.
#include "ui/richedit/CRichEditContainer.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "core/text/StringConversions.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/images/CRasterImage.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {
constexpr int kTwipsPerPixel = 15;

int FormatBySignature(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
        return imageformat::kPng;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        return imageformat::kJpeg;
    if (bytes.size() >= 4 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' && bytes[3] == '8')
        return imageformat::kGif;
    return imageformat::kUnknown;
}
} // namespace

std::string CRichEditContainer::BuildPictureRtf(const std::vector<unsigned char>& encoded, int width, int height, bool jpeg)
{
    char head[160];
    std::snprintf(head, sizeof head, "{\\rtf1 {\\pict\\picwgoal%d\\pichgoal%d%s\\picw%d\\pich%d ", width * kTwipsPerPixel,
                  height * kTwipsPerPixel, jpeg ? "\\jpegblip" : "\\pngblip", width, height);
    std::string rtf = head;
    rtf += BytesToHex(encoded.data(), encoded.size()).GetString();
    rtf += "}}";
    return rtf;
}

BOOL CRichEditContainer::InsertPictureFile(const CString& path)
{
    std::ifstream file(WideToUtf8Std(path), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const int format = FormatBySignature(bytes);
    CRasterImage picture;
    std::vector<unsigned char> encoded;
    if (format == imageformat::kUnknown || !picture.Decode(bytes.data(), bytes.size(), format) || !picture.IsValid()) {
        QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"Insert Picture: not a picture it can read ") + path);
        WarningMessageBox(CString(u"Unknown or invalid format."), m_hWnd);
        return FALSE;
    }
    // PNG and JPEG go in as their own data; other pictures, or one that cannot be encoded again, as a
    // static picture.
    if (format == imageformat::kGif || !picture.Encode(format, encoded)) {
        m_richEdit.InsertPictureAsMetafile(&picture);
        return TRUE;
    }
    const std::string rtf = BuildPictureRtf(encoded, picture.GetWidth(), picture.GetHeight(), format == imageformat::kJpeg);
    m_richEdit.InsertRtf(rtf.c_str(), rtf.size());
    return TRUE;
}

// The note editor's pictures: a chosen file's picture put into the note as RTF picture data (PNG, JPEG,
// a bitmap as PNG) or as a static picture (GIF, TIFF, or any with the option set).
#include "ui/richedit/CRichEditContainer.h"

#include "controls/RichEditPictures.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/paths/ShellLaunch.h"
#include "platform/files/FileDialogs.h"
#include "platform/window/Cursors.h"
#include "core/text/StringConversions.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/images/CRasterImage.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {
// OFN_SHAREAWARE: a file another program holds open can still be chosen (always so here).
constexpr DWORD kShareAware = 0x00004000;

// The global option to insert every picture as a static picture ("IIM").
bool InsertsPicturesAsMetafiles() { return GetProfileInt(u"Common", u"IIM", 0) != 0; }
} // namespace

std::string CRichEditContainer::BuildPictureRtf(const std::vector<unsigned char>& encoded, int width, int height, bool jpeg)
{
    return "{\\rtf1 " + richedit::BuildEncodedPictureGroup(encoded, width, height, jpeg) + "}";
}

BOOL CRichEditContainer::InsertPictureFile(const CString& path)
{
    std::ifstream file(WideToUtf8Std(path), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const int format = CRasterImage::FormatOf(bytes.data(), bytes.size());
    CRasterImage picture;
    std::vector<unsigned char> encoded;
    if (format == imageformat::kUnknown || !picture.Decode(bytes.data(), bytes.size(), format) || !picture.IsValid()) {
        QLOG_ERROR(QRVN_E_INVALID_DATA, CString(picture.GetLastError()) + u" " + path);
        WarningMessageBox(CString(u"Unknown or invalid format."), m_hWnd);
        return FALSE;
    }
    // PNG and JPEG go in as their own data, a bitmap as PNG; other pictures, all of them when the option
    // asks for it, or one that cannot be encoded, as a static picture.
    const int embedded = format == imageformat::kBmp ? imageformat::kPng : format;
    const bool asData = !InsertsPicturesAsMetafiles() && (embedded == imageformat::kPng || embedded == imageformat::kJpeg);
    if (!asData || !picture.Encode(embedded, encoded)) {
        m_richEdit.InsertPictureAsMetafile(&picture);
        return TRUE;
    }
    const std::string rtf = BuildPictureRtf(encoded, picture.GetWidth(), picture.GetHeight(), embedded == imageformat::kJpeg);
    m_richEdit.InsertRtf(rtf.c_str(), rtf.size());
    return TRUE;
}

void CRichEditContainer::OnInsertPicture()
{
    if (!IsFormatCommandEnabled())
        return;
    const CString path = PromptOpenFileName(
        m_hWnd, CString(u"Insert Picture"),
        CString(u"All Pictures (*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff)|*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff||"),
        CString(u"bmp"), OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | kShareAware);
    if (path.IsEmpty())
        return;
    HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    if (InsertPictureFile(path))
        QLOG_LINE(CString(u"Insert Picture: ") + path, 0);
    ::SetCursor(previous);
}

#include "draw/FontDialog.h"

#include "core/windowing/WindowHelpers.h"
#include "platform/window/FontDialogPresenter.h"

#include <algorithm>

namespace {
constexpr int kDefaultPointTenths = 100;

// A character height in pixels at the DPI as tenths of a point; a cell height (positive) counts as
// the character height, the nearest the dialog can show.
int PointTenthsOf(LONG height, int dpi)
{
    if (height == 0)
        return kDefaultPointTenths;
    return std::max(10, MulDiv(height < 0 ? -height : height, 720, dpi));
}

FontDialogRequest RequestOf(const CHOOSEFONTW& in, int dpi)
{
    FontDialogRequest request;
    request.owner = in.hwndOwner;
    request.effects = (in.Flags & CF_EFFECTS) != 0;
    if (in.Flags & CF_LIMITSIZE) {
        request.minPoints = std::max(0, in.nSizeMin);
        request.maxPoints = std::max(0, in.nSizeMax);
    }
    FontDialogChoice& font = request.font;
    if (in.Flags & CF_INITTOLOGFONTSTRUCT) {
        const LOGFONTW& lf = *in.lpLogFont;
        font.face = CString(lf.lfFaceName, int(std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0') - lf.lfFaceName));
        font.pointTenths = PointTenthsOf(lf.lfHeight, dpi);
        font.weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
        font.italic = lf.lfItalic != 0;
        font.underline = lf.lfUnderline != 0;
        font.strikeOut = lf.lfStrikeOut != 0;
    }
    font.color = in.rgbColors;
    return request;
}

// Writes the choice into the caller's LOGFONT; the fields the dialog does not choose (width,
// escapement, character set, quality) stay as the caller had them.
void WriteChoice(const FontDialogRequest& request, CHOOSEFONTW& out, int dpi)
{
    FontDialogChoice font = request.font;
    int tenths = font.pointTenths;
    if (request.maxPoints > 0)
        tenths = std::min(tenths, request.maxPoints * 10);
    tenths = std::max({tenths, request.minPoints * 10, 10});
    LOGFONTW& lf = *out.lpLogFont;
    lf.lfHeight = -MulDiv(tenths, dpi, 720);
    lf.lfWeight = std::clamp<LONG>(font.weight, 1, 1000);
    lf.lfItalic = font.italic ? 1 : 0;
    if (request.effects) {
        lf.lfUnderline = font.underline ? 1 : 0;
        lf.lfStrikeOut = font.strikeOut ? 1 : 0;
        out.rgbColors = font.color;
    }
    // The face is cut to what the structure holds, never inside a surrogate pair.
    int length = std::min(font.face.GetLength(), LF_FACESIZE - 1);
    if (length > 0 && length < font.face.GetLength() && font.face[length - 1] >= 0xD800 && font.face[length - 1] < 0xDC00)
        --length;
    std::fill(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0');
    std::copy(font.face.GetString(), font.face.GetString() + length, lf.lfFaceName);
    out.iPointSize = tenths;
    out.nFontType = WORD(SCREEN_FONTTYPE | (lf.lfWeight >= FW_BOLD ? BOLD_FONTTYPE : 0) |
                         (lf.lfItalic ? ITALIC_FONTTYPE : 0) |
                         (lf.lfWeight < FW_BOLD && !lf.lfItalic ? REGULAR_FONTTYPE : 0));
}
} // namespace

BOOL ChooseFontW(CHOOSEFONTW* request)
{
    if (!request || request->lStructSize != sizeof(CHOOSEFONTW) || !request->lpLogFont)
        return FALSE;
    IFontDialogPresenter* presenter = GetFontDialogPresenter();
    if (!presenter)
        return FALSE;
    const int dpi = GetScreenDpiY();
    FontDialogRequest asked = RequestOf(*request, dpi);
    if (!presenter->Show(asked))
        return FALSE;
    WriteChoice(asked, *request, dpi);
    return TRUE;
}

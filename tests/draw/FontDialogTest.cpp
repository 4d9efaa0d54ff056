#include "core/windowing/WindowHelpers.h"
#include "draw/FontDialog.h"
#include "platform/window/FontDialogPresenter.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Records what it was asked and answers with a set choice (or cancels).
class CAnsweringFontDialog : public IFontDialogPresenter {
public:
    bool answer = true;
    FontDialogChoice choice;
    FontDialogRequest asked;
    bool Show(FontDialogRequest& request) override
    {
        asked = request;
        if (answer)
            request.font = choice;
        return answer;
    }
};

class ScopedPresenter {
public:
    explicit ScopedPresenter(IFontDialogPresenter* presenter) : m_previous(SetFontDialogPresenter(presenter)) {}
    ~ScopedPresenter() { SetFontDialogPresenter(m_previous); }

private:
    IFontDialogPresenter* m_previous;
};

class ScopedDpi {
public:
    explicit ScopedDpi(int dpi) { SetScreenDpi(dpi, dpi); }
    ~ScopedDpi() { SetScreenDpi(96, 96); }
};

LOGFONTW FontOf(const char16_t* face, LONG height, LONG weight, bool italic)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfCharSet = 1;
    std::u16string name(face);
    std::copy(name.begin(), name.end(), font.lfFaceName);
    return font;
}

CHOOSEFONTW RequestOf(LOGFONTW& font, DWORD flags)
{
    CHOOSEFONTW request{};
    request.lStructSize = sizeof(request);
    request.lpLogFont = &font;
    request.Flags = flags;
    request.rgbColors = RGB(10, 20, 30);
    return request;
}
} // namespace

// The LOGFONT's pixel height is a point size at the screen's DPI on the way in, and the chosen point
// size a negative pixel height at the same DPI on the way out, with the size and the font type.
TEST(ChooseFont, HeightsArePointsAtTheScreenDpiBothWays)
{
    const struct { int dpi; LONG heightIn; int tenthsAsked; int tenthsChosen; LONG heightOut; } cases[] = {
        {96, -16, 120, 90, -12}, {144, -24, 120, 90, -18}, {192, 32, 120, 105, -28}, {96, 0, 100, 120, -16},
    };
    for (const auto& c : cases) {
        ScopedDpi dpi(c.dpi);
        CAnsweringFontDialog dialog;
        dialog.choice.face = u"DejaVu Serif";
        dialog.choice.pointTenths = c.tenthsChosen;
        dialog.choice.weight = 700;
        dialog.choice.italic = true;
        ScopedPresenter scoped(&dialog);
        LOGFONTW font = FontOf(u"DejaVu Sans", c.heightIn, 400, false);
        CHOOSEFONTW request = RequestOf(font, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
        ASSERT_TRUE(ChooseFontW(&request)) << c.dpi;
        EXPECT_EQ(dialog.asked.font.face, CString(u"DejaVu Sans"));
        EXPECT_EQ(dialog.asked.font.pointTenths, c.tenthsAsked) << c.dpi << " " << c.heightIn;
        EXPECT_EQ(font.lfHeight, c.heightOut) << c.dpi;
        EXPECT_EQ(request.iPointSize, c.tenthsChosen);
        EXPECT_EQ(std::u16string(font.lfFaceName), u"DejaVu Serif");
        EXPECT_EQ(font.lfWeight, 700);
        EXPECT_EQ(font.lfItalic, 1);
        EXPECT_EQ(font.lfCharSet, 1); // what the dialog does not choose stays
        EXPECT_EQ(request.nFontType, SCREEN_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE);
    }
}

// Effects (underline, strike-out, colour) travel only with CF_EFFECTS; CF_LIMITSIZE bounds the size
// whatever the dialog answers; a long face is cut to the structure, never inside a surrogate pair.
TEST(ChooseFont, EffectsLimitsAndLongFacesFollowTheFlags)
{
    CAnsweringFontDialog dialog;
    dialog.choice.underline = true;
    dialog.choice.strikeOut = true;
    dialog.choice.color = RGB(200, 0, 0);
    dialog.choice.pointTenths = 720;
    std::u16string longFace(30, u'A');
    longFace += u"\U0001F600tail"; // the pair would straddle the 31st unit
    dialog.choice.face = CString(longFace.c_str());
    ScopedPresenter scoped(&dialog);

    LOGFONTW plain = FontOf(u"Sans", -12, 400, false);
    CHOOSEFONTW request = RequestOf(plain, CF_INITTOLOGFONTSTRUCT);
    ASSERT_TRUE(ChooseFontW(&request));
    EXPECT_FALSE(dialog.asked.effects);
    EXPECT_EQ(plain.lfUnderline, 0);
    EXPECT_EQ(plain.lfStrikeOut, 0);
    EXPECT_EQ(request.rgbColors, RGB(10, 20, 30));
    EXPECT_EQ(std::u16string(plain.lfFaceName), std::u16string(30, u'A'));
    EXPECT_EQ(request.iPointSize, 720);

    LOGFONTW effects = FontOf(u"Sans", -12, 400, false);
    request = RequestOf(effects, CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_LIMITSIZE);
    request.nSizeMin = 8;
    request.nSizeMax = 36;
    ASSERT_TRUE(ChooseFontW(&request));
    EXPECT_TRUE(dialog.asked.effects);
    EXPECT_EQ(dialog.asked.minPoints, 8);
    EXPECT_EQ(dialog.asked.maxPoints, 36);
    EXPECT_EQ(effects.lfUnderline, 1);
    EXPECT_EQ(effects.lfStrikeOut, 1);
    EXPECT_EQ(request.rgbColors, RGB(200, 0, 0));
    EXPECT_EQ(request.iPointSize, 360);
    EXPECT_EQ(effects.lfHeight, -48);
}

// Without a display (no presenter), a cancel or a malformed structure, nothing changes.
TEST(ChooseFont, CancelNoDisplayAndMalformedRequestsChangeNothing)
{
    LOGFONTW font = FontOf(u"Sans", -12, 400, false);
    CHOOSEFONTW request = RequestOf(font, CF_INITTOLOGFONTSTRUCT);
    {
        ScopedPresenter none(nullptr);
        EXPECT_FALSE(ChooseFontW(&request));
    }
    CAnsweringFontDialog dialog;
    dialog.choice.face = u"Other";
    ScopedPresenter scoped(&dialog);
    dialog.answer = false;
    EXPECT_FALSE(ChooseFontW(&request));
    dialog.answer = true;
    CHOOSEFONTW wrongSize = request;
    wrongSize.lStructSize = 12;
    EXPECT_FALSE(ChooseFontW(&wrongSize));
    CHOOSEFONTW noFont = request;
    noFont.lpLogFont = nullptr;
    EXPECT_FALSE(ChooseFontW(&noFont));
    EXPECT_FALSE(ChooseFontW(nullptr));
    EXPECT_EQ(std::u16string(font.lfFaceName), u"Sans");
    EXPECT_EQ(font.lfHeight, -12);
}

// CMenuImages: the framework's small glyphs of menus and drop-down buttons (arrows, check), drawn
// in one colour the visual manager sets for the whole program.
#pragma once

#include "draw/GdiTypes.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMenuImages {
public:
    enum IMAGES_IDS { IdArrowDown = 0, IdArrowRight, IdCheck, IdArrowLeft, IdArrowUp };
    enum IMAGE_STATE { ImageBlack = 0, ImageGray, ImageLtGray, ImageWhite, ImageDkGray };

    // The colour of ImageBlack; CLR_DEFAULT (0xFF000000) gives the default, black.
    static void SetColor(IMAGE_STATE state, COLORREF color);
    static COLORREF GetColor(IMAGE_STATE state);
    // The glyph centred in the rectangle, its size by the rectangle's height.
    static void Draw(HDC dc, IMAGES_IDS id, const RECT& rect, IMAGE_STATE state = ImageBlack);
    // The glyph in a colour of its own.
    static void DrawInColor(HDC dc, IMAGES_IDS id, const RECT& rect, COLORREF color);
};

// ContactCircle: the round picture of a contact in the people rows and on the business cards: a circle
// filled with the picture background (or the contact's own colour, the letter then white), the
// contact's picture at its own size centred on it, or else the upper-cased first character of its
// "file as" name in the circle font; outside the circle the square is the row's background again and
// an anti-aliased ring of that background smooths the edge.
#pragma once

#include "draw/GdiTypes.h"
#include "platform/base/CStringT.h"
#include "ui/contacts/LibraryExport.h"

class CCardVisualItem;
class CRasterImage;

struct QRVN_UICONTACTS_EXPORT ContactCircleLook {
    COLORREF background = 0;      // the row or card behind the circle
    COLORREF pictureFill = 0;     // the circle without a contact colour
    COLORREF letter = 0;          // the letter on pictureFill
    bool useContactColor = true;  // "CPB"
    int letterRaise = 0;          // pixels the letter's box is moved up
};

// The letter a card or row shows without a picture: the first character of the name, upper-cased.
QRVN_UICONTACTS_EXPORT CString ContactInitial(const CString& fileAs);

// Draws the circle of the card's contact in the square.
QRVN_UICONTACTS_EXPORT void DrawContactCircle(HDC dc, const RECT& square, const CCardVisualItem* card,
                                              const CString& fileAs, HFONT letterFont, const ContactCircleLook& look);

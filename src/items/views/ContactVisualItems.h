// ContactVisualItems: the cards and rows of the contact tables. A table that shows cards gets a card
// (CCardVisualItem) with the contact's names, company, job title, first phone number and e-mail
// address, categories, picture colour and a thumbnail of its picture; a list table gets a row with
// one cell per column it shows (the full name always among them).
#pragma once

#include "items/views/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CBaseVisualItem;
class CContactObj;
class CVisualItemRequest;

// Card thumbnails at 96 dots per inch, in pixels.
constexpr int kLargeCardPictureSide = 52;
constexpr int kSmallCardPictureSide = 38;

// A card (large or small, as the table shows them) or a list row; the caller owns it. 0 and a null
// item when memory runs out.
QRVN_ITEMVIEWS_EXPORT BOOL CreateContactVisualItem(const CContactObj& contact, CBaseVisualItem** item, const CVisualItemRequest& request);

/*
 * Copies contact cards so that each owns its own thumbnail; a null thumbnail stays null.
 */
#include "items/views/CCardVisualItem.h"

CCardVisualItem::CCardVisualItem(const CCardVisualItem& other)
    : CBaseVisualItem(other), m_pictureColor(other.m_pictureColor),
      m_thumbnail(other.m_thumbnail ? std::make_unique<CRasterImage>(*other.m_thumbnail) : nullptr)
{
}

CCardVisualItem::~CCardVisualItem() = default;

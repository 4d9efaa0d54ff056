// CCardVisualItem: a contact card of the contact tables: the row members (CBaseVisualItem) with the
// contact's picture colour and a thumbnail of its picture (null when the contact has none or it
// could not be decoded), owned by the card.
#pragma once

#include "items/views/CBaseVisualItem.h"
#include "items/views/LibraryExport.h"
#include "platform/images/CRasterImage.h"

#include <memory>

class QRVN_ITEMVIEWS_EXPORT CCardVisualItem : public CBaseVisualItem {
public:
    CCardVisualItem() = default;
    // Copies the record with its own copy of the thumbnail.
    CCardVisualItem(const CCardVisualItem& other);
    ~CCardVisualItem() override;

    CBaseVisualItem* Clone() const override { return new CCardVisualItem(*this); }
    BOOL IsCardItem() const override { return TRUE; }

    const CRasterImage* GetThumbnail() const { return m_thumbnail.get(); }
    void SetThumbnail(std::unique_ptr<CRasterImage> thumbnail) { m_thumbnail = std::move(thumbnail); }

    DWORD m_pictureColor = 0xFF000000; // none

private:
    std::unique_ptr<CRasterImage> m_thumbnail;
};

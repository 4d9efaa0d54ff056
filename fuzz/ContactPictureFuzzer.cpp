// Fuzzes the opening of a contact's stored picture, the path a card takes to its thumbnail: the
// input is the picture blob as the database holds it (format code, decoded size, length, encoded
// picture). A card gets either no thumbnail or one that fills its square exactly.
#include "fuzz/FuzzInput.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CCardVisualItem.h"
#include "items/CContactObj.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/ContactVisualItems.h"
#include "items/views/IVisualItemTable.h"
#include "platform/base/Containers.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <memory>

namespace {

// A contact table that shows cards of one size.
class CardTable : public IVisualItemTable {
public:
    explicit CardTable(bool large) : m_large(large) {}
    bool IsListTable() const override { return true; }
    void GetColumnFieldIds(CUIntArray& ids) const override { ids.RemoveAll(); }
    void GetSortingFieldIds(CUIntArray& ids) const override { ids.RemoveAll(); }
    bool ShowsLargeCards() const override { return m_large; }
    bool ShowsSmallCards() const override { return !m_large; }

private:
    bool m_large;
};

void CheckCard(CContactObj& contact, bool large, int dpi)
{
    CardTable table(large);
    CVisualItemRequest request;
    request.table = &table;
    request.screenDpi = dpi;
    CBaseVisualItem* item = nullptr;
    FUZZ_CHECK(CreateContactVisualItem(contact, &item, request));
    std::unique_ptr<CCardVisualItem> card(static_cast<CCardVisualItem*>(item));
    const CRasterImage* thumbnail = card->GetThumbnail();
    if (!thumbnail)
        return;
    const int side = MulDiv(large ? kLargeCardPictureSide : kSmallCardPictureSide, dpi, kCardBaseDpi);
    FUZZ_CHECK(thumbnail->GetWidth() == side && thumbnail->GetHeight() == side);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CContactObj contact;
    contact.SetPictureBytes(data, size);
    CRasterImage picture;
    const bool decoded = contact.GetPictureImage(picture);
    FUZZ_CHECK(decoded == picture.IsValid());
    CheckCard(contact, true, 96);
    CheckCard(contact, false, 144);
    return 0;
}

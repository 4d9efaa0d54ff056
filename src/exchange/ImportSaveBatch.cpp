/*
 * Collects finished items with their save arguments and passes them to the store in the order they
 * came. Add flushes by itself only when the capacity is reached and the destructor stores nothing,
 * so the owner must call Flush after the last Add. The store is held by reference and must outlive
 * the batch.
 */
#include "exchange/ImportSaveBatch.h"

#include "exchange/IImportItemStore.h"
#include "items/CBaseObj.h"
#include "items/CEventObj.h"

#include <utility>

struct ImportSaveBatch::PendingSave {
    std::unique_ptr<CBaseObj> item;
    COleDateTime instanceDate;
    int isException = 0;
    DWORD overrideFlags = 0;
    std::vector<std::unique_ptr<CEventObj>> extraDates;
};

// A capacity of 0 becomes 1, so that each Add stores its item at once.
ImportSaveBatch::ImportSaveBatch(IImportItemStore& store, size_t capacity)
    : m_store(store), m_capacity(capacity > 0 ? capacity : 1)
{
    m_pending.reserve(m_capacity);
}

ImportSaveBatch::~ImportSaveBatch() = default;

size_t ImportSaveBatch::Pending() const
{
    return m_pending.size();
}

void ImportSaveBatch::Add(std::unique_ptr<CBaseObj> item, const COleDateTime& instanceDate, int isException,
                          DWORD overrideFlags, std::vector<std::unique_ptr<CEventObj>> extraDates)
{
    if (!item)
        return;
    m_pending.push_back({std::move(item), instanceDate, isException, overrideFlags, std::move(extraDates)});
    if (m_pending.size() >= m_capacity)
        Flush();
}

void ImportSaveBatch::Flush()
{
    // Taken out first: a store that throws leaves nothing behind to be stored twice.
    std::vector<PendingSave> saves;
    saves.swap(m_pending);
    m_pending.reserve(m_capacity);
    for (PendingSave& save : saves) {
        m_store.SaveImportedItem(*save.item, save.instanceDate, save.isException, save.overrideFlags);
        // Extra dates are saved as plain single events: date 0, no exception, no override flags.
        for (auto& single : save.extraDates)
            m_store.SaveImportedItem(*single, COleDateTime(0.0), importexception::kNone, 0);
        save.item.reset(); // the stored item's memory goes back while the next ones are stored
        save.extraDates.clear();
    }
}
